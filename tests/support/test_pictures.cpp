/*
 * Builds repeatable pictures for the encoder tests. MakePicture sizes and zeroes the sample store,
 * and the other generators start from it and overwrite the samples row by row. The random ones
 * draw from a local TestRandom, so equal arguments give equal pictures; adding, dropping or
 * reordering a draw shifts those that follow and changes the picture.
 */
#include "support/test_pictures.h"

namespace nacre::testenc {

uint64_t TestRandom::Next() {
  // The state moves on by a fixed odd step and only the copy is mixed; unsigned arithmetic wraps
  // modulo 2^64, so any seed works, 0 included.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Picture MakePicture(int width, int height, int bitDepth) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.bitDepth = bitDepth;
  // The cast comes first so that the product is computed in size_t and not in int.
  picture.samples.assign(static_cast<std::size_t>(width) * height * kChannels, 0);
  return picture;
}

Picture MakeSolidPicture(int width, int height, std::array<uint16_t, kChannels> pixel,
                         int bitDepth) {
  Picture picture = MakePicture(width, height, bitDepth);
  // Values beyond the depth are masked, not clamped: 300 at 8 bits becomes 44.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < kChannels; ++c) picture.At(x, y, c) = pixel[c] & picture.MaxSample();
  return picture;
}

Picture MakeSyntheticPicture(int width, int height, uint32_t seed, int bitDepth) {
  Picture picture = MakePicture(width, height, bitDepth);
  TestRandom random(seed);
  const int max = picture.MaxSample();
  // Each channel ramps across the whole range in its own direction, so rising
  // and falling neighbours and both ends of the range occur. The noise is
  // mostly shared by the channels, as sensor noise on a grey level would be.
  const int spanX = width > 1 ? width - 1 : 1;
  const int spanY = height > 1 ? height - 1 : 1;
  // Needs a depth of at least 8, or the shift count is negative; at 10 bits the noise is 4.
  const int noise = 1 << (bitDepth - 8);  // one code value at 8 bits
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int base[kChannels] = {
          (x * max) / spanX,
          (y * max) / spanY,
          ((x + y) * max) / (spanX + spanY),
          max - (x * max) / (2 * spanX),
      };
      const int shared = static_cast<int>(random.Below(2 * noise + 1)) - noise;
      for (int c = 0; c < kChannels; ++c) {
        // One sample in eight on average gets noise of its own, from -noise to +noise.
        const int own = random.Below(8) == 0 ? static_cast<int>(random.Below(2 * noise + 1)) - noise : 0;
        int value = base[c] + shared + own;
        value = value < 0 ? 0 : (value > max ? max : value);
        picture.At(x, y, c) = static_cast<uint16_t>(value);
      }
    }
  }
  return picture;
}

Picture MakeNoisePicture(int width, int height, uint32_t seed, int bitDepth) {
  Picture picture = MakePicture(width, height, bitDepth);
  TestRandom random(seed);
  for (uint16_t& sample : picture.samples) sample = static_cast<uint16_t>(random.Below(1u << bitDepth));
  return picture;
}

Picture MakeMixedStepPicture(int width, int height, uint32_t seed, int bitDepth) {
  Picture picture = MakePicture(width, height, bitDepth);
  TestRandom random(seed);
  const uint32_t mask = picture.MaxSample();
  for (int y = 0; y < height; ++y) {
    uint32_t value[kChannels];
    for (uint32_t& v : value) v = random.Below(mask + 1);
    uint32_t sizeBits[kChannels] = {}, stretch = 0;
    for (int x = 0; x < width; ++x) {
      // Each channel steps by up to 2^sizeBits, its own sizeBits drawn anew for stretches
      // of 1 to 4 pixels: flat stretches, texture and edges in every combination.
      if (stretch-- == 0) {
        for (uint32_t& bits : sizeBits) bits = random.Below(static_cast<uint32_t>(bitDepth) + 1);
        stretch = random.Below(4);
      }
      for (int c = 0; c < kChannels; ++c) {
        const uint32_t magnitude = random.Below(1u << sizeBits[c]);
        // Unsigned wrap and the mask keep the walk in range: at 8 bits, 3 - 5 gives 254.
        value[c] = (random.Below(2) ? value[c] + magnitude : value[c] - magnitude) & mask;
        picture.At(x, y, c) = static_cast<uint16_t>(value[c]);
      }
    }
  }
  return picture;
}

Picture MakeAlternatingStepsPicture(int width, uint32_t seed, bool sums) {
  TestRandom random(seed);
  Picture picture = MakePicture(width, 1, 10);
  uint32_t value[3] = {random.Below(1024), random.Below(1024), random.Below(1024)};
  for (int x = 0; x < width; ++x) {
    uint32_t d[3] = {0, 512, 512};
    if (x % 2) d[0] = 100 + random.Below(260), d[1] = 3 + random.Below(22), d[2] = 3 + random.Below(22);
    uint32_t step = 0;
    for (int c = 0; c < 3; ++c) {
      // With `sums` the even pixels step by 0, 512 and 1024, whose successive differences are
      // again 0, 512 and 512.
      step = sums ? step + d[c] : d[c];
      value[c] += step;
      picture.At(x, 0, c) = static_cast<uint16_t>(value[c] & 1023);
    }
    picture.A(x, 0) = 700;
  }
  return picture;
}

}  // namespace nacre::testenc
