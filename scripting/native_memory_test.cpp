/*
 * Checks NativeMemory_ReplicateBytes against a pattern computed byte by byte, with 0xEE filler
 * showing any write outside the expected range.
 */
#include "scripting/native_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orrery {
namespace {

// The destination holds count copies of the block and nothing past them.
TEST(NativeMemoryReplicate, WritesTheBlockRepeatedExactly) {
    struct Case {
        int32_t size;
        int32_t count;
    };
    // The sizes reach different paths: 3 doubles many times and ends on a partial chunk, 600
    // doubles once to 1200, 1500 never doubles, and a count of 1 leaves nothing to repeat.
    const Case cases[] = {{3, 1000}, {1500, 3}, {16, 65536}, {1, 1}, {7, 2}, {1024, 5}, {600, 7}};
    for (const Case& c : cases) {
        std::vector<uint8_t> block(static_cast<size_t>(c.size));
        // Multiplying by 7, an odd number, gives 256 different byte values before any repeats, so
        // a shifted copy shows up.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
        const size_t total = static_cast<size_t>(c.size) * static_cast<size_t>(c.count);
        std::vector<uint8_t> destination(total + 8, 0xEE);
        NativeMemory_ReplicateBytes(destination.data(), block.data(), c.size, c.count);
        size_t wrong = 0;
        for (size_t i = 0; i < total; ++i) wrong += destination[i] != block[i % block.size()];
        EXPECT_EQ(wrong, 0u) << c.size << " x " << c.count;
        for (size_t i = total; i < destination.size(); ++i) ASSERT_EQ(destination[i], 0xEE) << c.size << " x " << c.count;
    }
}

TEST(NativeMemoryReplicate, NegativeOrZeroSizesAndCountsWriteNothing) {
    std::vector<uint8_t> destination(16, 0xEE);
    const uint8_t block[4] = {1, 2, 3, 4};
    for (auto [size, count] : {std::pair{4, 0}, {4, -3}, {0, 4}, {-4, 2}}) {
        NativeMemory_ReplicateBytes(destination.data(), block, size, count);
        for (uint8_t byte : destination) ASSERT_EQ(byte, 0xEE) << size << " x " << count;
    }
}

}  // namespace
}  // namespace orrery
