// The reader that reloads its buffer reads what BitReader reads: the same bits after every
// refill and consume, zeros at and past the frame's real end without touching a byte there
// (the bytes end where their allocation does, for AddressSanitizer), and it hands back the
// position BitReader reaches, from starts within the frame, at its end and far past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoders/common/bit_reader.h"
#include "decoders/common/reloading_bit_reader.h"

namespace nacre {
namespace {

TEST(ReloadingBitReader, ReadsWhatBitReaderReads)
{
    uint32_t state = 2026;
    const auto random = [&] { return state = state * 1664525u + 1013904223u, state >> 8; };
    for (const size_t length : {0, 1, 7, 8, 9, 15, 16, 61, 300}) {
        // Not a vector: no frame's address is null, and an empty vector's may be.
        const std::unique_ptr<uint8_t[]> frame(new uint8_t[length]);
        for (size_t i = 0; i < length; ++i) frame[i] = uint8_t(random());
        const uint8_t* const bytes = frame.get();
        std::vector<uint64_t> starts;
        for (uint64_t bit = 0; bit < 8 * length + 72; ++bit) starts.push_back(bit);
        starts.push_back(uint64_t(0x40000000) * 32 + 5);  // a word index past any 32-bit address space
        for (const uint64_t start : starts) {
            SCOPED_TRACE(std::to_string(length) + " bytes from bit " + std::to_string(start));
            BitReader expected(bytes, length, start / 32 * 4, uint32_t(start % 32));
            BitReader handed = expected;
            ReloadingBitReader reader(handed);
            // Up to 56 bits consumed between refills, in steps of 0 to 31, the valid bits compared.
            for (int refill = 0; refill < 24; ++refill) {
                expected.Refill();
                reader.Refill();
                for (unsigned used = 0;;) {
                    const unsigned valid = std::min(32u, 56 - used);
                    if (valid)
                        ASSERT_EQ(reader.Peek(valid), expected.Peek(valid)) << "refill " << refill << ", " << used << " bits on";
                    const unsigned n = random() % 32;
                    if (used + n > 56) break;
                    used += n;
                    expected.Consume(n);
                    reader.Consume(n);
                }
            }
            reader.HandBack(handed);
            ASSERT_EQ(handed.BitPosition(), expected.BitPosition());
            handed.Refill();
            expected.Refill();
            ASSERT_EQ(handed.Peek(32), expected.Peek(32));
        }
    }
}

}  // namespace
}  // namespace nacre
