// What the host program does with decoded destinations: the destination formats
// it knows (their row sizes and whether a picture can be made of them), the
// conversion of a decoded destination into RGB(A) samples a person can look at,
// and PNG files written whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/nacre_decoder.h"

namespace nacre::host {

struct DestinationFormat {
    uint32_t code;    // as QuickTime names it (what the component is asked for)
    uint32_t layout;  // the decoders' own format whose bytes it holds
    std::string name;
    bool viewable;  // a PNG can be made of it
};

// A destination pixel format by its name: "32", "24", "16", or four characters ("2vuy", "v210").
std::optional<DestinationFormat> FindDestinationFormat(const std::string& name);
// Every name FindDestinationFormat knows, for messages.
std::string KnownDestinationNames();
std::string FormatName(uint32_t code);

// Bytes a decoder stores in one row, and the row bytes the host gives a destination
// (rows 16-byte aligned; 'v210' rows a multiple of 128 bytes, as QuickTime lays them out).
uint64_t RealRowBytes(uint32_t layout, int32_t width);
uint64_t DestinationRowBytes(uint32_t layout, int32_t width);

struct Picture {
    int32_t width = 0, height = 0;
    int channels = 3;               // 3 (RGB) or 4 (RGBA)
    int bitDepth = 8;               // 8 or 16
    std::vector<uint16_t> samples;  // row by row, channel by channel
};

// The decoded destination as RGB(A); Y'CbCr destinations are converted with the
// colour space's coefficients at video levels.
Picture ToPicture(const DestinationFormat& format, const uint8_t* base, int64_t rowBytes, int32_t width, int32_t height,
                  ColorSpace colorSpace);

// Writes the file beside its final name and renames it into place; false and a
// message when anything fails, leaving no file behind.
bool WritePng(const std::string& path, const Picture& picture, std::string* error);
bool WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace nacre::host
