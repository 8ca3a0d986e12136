// What the fuzz targets share: reading an input as a fixed block of parameters then the
// payload, and buffers whose bytes are addressable exactly from `data` to `data + size`
// whatever their alignment, so AddressSanitizer reports any access outside them.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

namespace nacre::fuzz {

// Consumes an input front to back; past its end every read gives zeros.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <class T>
    T Get()
    {
        static_assert(std::is_integral_v<T>);
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && position_ < size_; ++i) bytes[i] = data_[position_++];
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::span<const uint8_t> Take(size_t n)
    {
        const size_t k = n < size_ - position_ ? n : size_ - position_;
        std::span<const uint8_t> out(data_ + position_, k);
        position_ += k;
        return out;
    }
    std::span<const uint8_t> Rest() { return Take(size_ - position_); }

    // Reads every field of a parameter block in declaration order (see Fields below).
    template <class Params>
    Params Read()
    {
        Params p{};
        p.Fields([&](auto& field) { field = this->template Get<std::remove_reference_t<decltype(field)>>(); });
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The bytes of a parameter block as FuzzInput::Read takes them back (for the seed maker).
template <class Params>
void AppendParams(std::vector<uint8_t>& out, Params p)
{
    p.Fields([&out](auto& field) {
        uint8_t bytes[sizeof(field)];
        std::memcpy(bytes, &field, sizeof(field));
        out.insert(out.end(), bytes, bytes + sizeof(field));
    });
}

// `size` addressable bytes starting `phase` bytes past a 64-byte boundary; the bytes
// before them in the same allocation are poisoned, the allocator's red zone follows them.
class ExactBuffer {
public:
    ExactBuffer(size_t size, size_t phase, uint8_t fill = 0) : size_(size), phase_(phase)
    {
        void* p = nullptr;
        if (posix_memalign(&p, 64, phase + size + (phase + size == 0)) != 0) throw std::bad_alloc();
        storage_ = static_cast<uint8_t*>(p);
        std::memset(storage_ + phase, fill, size);
        ASAN_POISON_MEMORY_REGION(storage_, phase);
    }
    ~ExactBuffer()
    {
        ASAN_UNPOISON_MEMORY_REGION(storage_, phase_);
        std::free(storage_);
    }
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;

    uint8_t* data() const { return storage_ + phase_; }
    size_t size() const { return size_; }

private:
    uint8_t* storage_ = nullptr;
    size_t size_;
    size_t phase_;
};

// The byte every destination is filled with before a decode.
inline constexpr uint8_t kDestinationFill = 0xA5;

// What every decode must leave alone inside the destination (AddressSanitizer watches what
// lies outside it): the padding of each of `rows` rows, the bytes from the row's real
// length to its stride, filled with kDestinationFill. A decode that changes one is a
// fault, reported as a crash.
inline void CheckRowPadding(const ExactBuffer& dst, int32_t rows, uint64_t realRow, uint64_t stride)
{
    for (int32_t y = 0; y < rows; ++y)
        for (uint64_t i = realRow; i < stride; ++i)
            if (dst.data()[uint64_t(y) * stride + i] != kDestinationFill) {
                std::fprintf(stderr, "decode wrote byte %llu of row %d, in the row's padding (real length %llu, stride %llu)\n",
                             (unsigned long long)i, int(y), (unsigned long long)realRow, (unsigned long long)stride);
                std::abort();
            }
}

// A destination row stride from a raw parameter byte: bits 0-5 padding past the real row
// size, bit 6 the stride then rounded up to a multiple of 16 (what the dispatchers' SSE2
// gate asks), bit 7 bottom-up (a negative rowBytes).
struct Stride {
    uint64_t bytes;
    bool bottomUp;
    int32_t RowBytes() const { return bottomUp ? -int32_t(bytes) : int32_t(bytes); }
};
inline Stride FuzzStride(uint8_t raw, uint64_t realRow)
{
    uint64_t bytes = realRow + (raw & 0x3F);
    if (raw & 0x40) bytes = (bytes + 15) & ~uint64_t{15};
    return {bytes, (raw & 0x80) != 0};
}

// Dimensions from raw parameter bytes: a signed 16-bit width (zero and negative widths
// test the refusals) and a height from -2 to 253, the height then cut so that the
// destination stays under `maxBytes` at `bytesPerRow`.
inline int32_t FuzzWidth(uint16_t raw) { return int32_t(int16_t(raw)); }
inline int32_t FuzzHeight(uint8_t raw) { return int32_t(raw) - 2; }
inline int32_t CapHeight(int32_t height, uint64_t bytesPerRow, uint64_t maxBytes)
{
    if (height <= 0 || bytesPerRow == 0) return height;
    const uint64_t most = maxBytes / bytesPerRow;
    return most == 0 ? 1 : (uint64_t(height) > most ? int32_t(most) : height);
}

}  // namespace nacre::fuzz
