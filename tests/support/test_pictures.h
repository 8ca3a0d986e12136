// Pictures for the test encoder: samples per pixel per channel, and generators.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nacre::testenc {

// Channel slots of a pixel. RGB families use R, G, B, A; Y'CbCr families use
// Y, Cb, Cr, A in the same slots.
enum Channel : int { kR = 0, kG = 1, kB = 2, kA = 3, kY = 0, kCb = 1, kCr = 2 };
inline constexpr int kChannels = 4;

// Every pixel holds four samples of `bitDepth` bits; a family codes the channels
// it has and ignores the others (an RGB source ignores A).
struct Picture {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  std::vector<uint16_t> samples;  // (y * width + x) * 4 + channel

  uint16_t& At(int x, int y, int channel) {
    return samples[(static_cast<std::size_t>(y) * width + x) * kChannels + channel];
  }
  uint16_t At(int x, int y, int channel) const {
    return samples[(static_cast<std::size_t>(y) * width + x) * kChannels + channel];
  }
  uint16_t& R(int x, int y) { return At(x, y, kR); }
  uint16_t& G(int x, int y) { return At(x, y, kG); }
  uint16_t& B(int x, int y) { return At(x, y, kB); }
  uint16_t& A(int x, int y) { return At(x, y, kA); }
  uint16_t R(int x, int y) const { return At(x, y, kR); }
  uint16_t G(int x, int y) const { return At(x, y, kG); }
  uint16_t B(int x, int y) const { return At(x, y, kB); }
  uint16_t A(int x, int y) const { return At(x, y, kA); }

  uint16_t MaxSample() const { return static_cast<uint16_t>((1u << bitDepth) - 1); }
};

// All samples 0.
Picture MakePicture(int width, int height, int bitDepth = 8);

// Every pixel the same four samples (slot order R/Y, G/Cb, B/Cr, A).
Picture MakeSolidPicture(int width, int height, std::array<uint16_t, kChannels> pixel,
                         int bitDepth = 8);

// Smooth gradients that differ per channel plus a little noise (a few code
// values), as a camera picture would give: coded rows come out well below raw.
Picture MakeSyntheticPicture(int width, int height, uint32_t seed, int bitDepth = 8);

// Every sample uniformly random: coded rows come out longer than raw rows, so a
// frame of coded rows passes the decoders' worst-case frame size.
Picture MakeNoisePicture(int width, int height, uint32_t seed, int bitDepth = 8);

// Each channel a walk along the row whose steps have log-uniform sizes (a step under 2
// as likely as one of 256 to 511), wrapping at the sample range, as texture and edges in
// a photograph give: short and long codewords follow each other in every order, so a
// reader's bit budget between refills meets its worst cases, not only all-short or
// all-long runs.
Picture MakeMixedStepPicture(int width, int height, uint32_t seed, int bitDepth = 8);

// One row of 10-bit samples whose pixels take turns as residuals from the left: one keeps
// channel 0 and steps channels 1 and 2 by half the sample range (their codewords the
// longest), the next steps channel 0 by 100 to 359 and the other two by 3 to 24 more (a
// long first codeword, short ones after it: as many bits as a decoder's lookup windows
// take). `sums`: the source codes channels 1 and 2 as the differences from the channel
// before (RGB 10-bit), else each on its own (Y'CbCr). Alpha stays at 700.
Picture MakeAlternatingStepsPicture(int width, uint32_t seed, bool sums);

// Small deterministic generator (splitmix64), the same on every platform and
// standard library.
struct TestRandom {
  uint64_t state;
  explicit TestRandom(uint64_t seed) : state(seed) {}
  uint64_t Next();
  // Uniform in [0, bound), bound > 0.
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
};

}  // namespace nacre::testenc
