/*
 * Checks the block codec against itself and against the LZ4 library, which serves as a second
 * reader and writer of the same format. One set of inputs is packed by each codec and unpacked by
 * the other. The remaining tests cover the packed size of a run, capacities that are too small,
 * and hand-made broken blocks.
 */
#include "nodes/block_codec.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace orrery {
namespace {

// The fixed seed repeats the same bytes on each run, so a failure can be reproduced. Bytes lie in
// 0 to alphabet − 1: an alphabet of 3 gives only 0, 1 and 2, which makes repeats frequent.
std::vector<uint8_t> Sample(size_t size, int alphabet, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % static_cast<uint32_t>(alphabet));
    return bytes;
}

struct Input {
    const char* what;
    std::vector<uint8_t> bytes;
};

std::vector<Input> Inputs() {
    std::vector<uint8_t> runs(5000, 7);
    std::vector<uint8_t> entries;
    // Entries of 16 bytes that differ in few places: i = 0 gives {1, 1, 2, 0}, i = 1 gives {2, 1,
    // 0, 0}. Forty of them make 640 bytes of short, near-regular matches.
    for (int32_t i = 0; i < 40; ++i) {
        const int32_t entry[4] = {i + 1, 1, i % 3 == 0 ? 2 : 0, 0};
        entries.insert(entries.end(), reinterpret_cast<const uint8_t*>(entry),
                       reinterpret_cast<const uint8_t*>(entry) + 16);
    }
    return {{"empty", {}},
            {"short", {1, 2, 3}},
            {"one long run", runs},
            {"flag entries", entries},
            {"random bytes", Sample(3000, 256, 1)},
            {"few symbols", Sample(3000, 3, 2)}};
}

TEST(BlockCodec, RoundTripsAndAgreesWithTheLz4Library) {
    for (const Input& input : Inputs()) {
        const auto size = static_cast<int32_t>(input.bytes.size());
        std::vector<uint8_t> packed(static_cast<size_t>(BlockCompress_Bound(size)));
        const int32_t packedSize =
            BlockCompress(input.bytes.data(), packed.data(), size, static_cast<int32_t>(packed.size()));
        // Holds for the empty input too, whose block still needs a token. It stops the test on
        // failure because packedSize is the source length of the calls below.
        ASSERT_GT(packedSize, 0) << input.what;
        // The 8 spare bytes give even the empty input a real buffer; the capacity passed on is
        // still the exact size.
        std::vector<uint8_t> back(input.bytes.size() + 8);
        if (size > 0) {
            EXPECT_EQ(BlockDecompress(packed.data(), back.data(), packedSize, size), size) << input.what;
            EXPECT_TRUE(std::equal(input.bytes.begin(), input.bytes.end(), back.begin())) << input.what;
        }
        // The library reads ours, and we read the library's.
        std::vector<char> theirs(input.bytes.size() + 8);
        EXPECT_EQ(LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), theirs.data(), packedSize, size),
                  size)
            << input.what;
        std::vector<char> libraryPacked(static_cast<size_t>(LZ4_compressBound(size)));
        const int libraryPackedSize = LZ4_compress_default(reinterpret_cast<const char*>(input.bytes.data()),
                                                           libraryPacked.data(), size,
                                                           static_cast<int>(libraryPacked.size()));
        ASSERT_GT(libraryPackedSize, 0) << input.what;
        std::vector<uint8_t> ours(input.bytes.size() + 8);
        EXPECT_EQ(BlockDecompress(libraryPacked.data(), ours.data(), libraryPackedSize, size), size) << input.what;
        EXPECT_TRUE(std::equal(input.bytes.begin(), input.bytes.end(), ours.begin())) << input.what;
    }
}

TEST(BlockCodec, RepeatsCompress) {
    const std::vector<uint8_t> runs(5000, 7);
    std::vector<uint8_t> packed(static_cast<size_t>(BlockCompress_Bound(5000)));
    // A match length grows by at most 255 per extension byte, so 5000 equal bytes need about 5000
    // / 255 ≈ 20 of them, well under 100.
    EXPECT_LT(BlockCompress(runs.data(), packed.data(), 5000, static_cast<int32_t>(packed.size())), 100);
}

TEST(BlockCodec, OutputThatWouldNotFitIsRefusedWithoutWritingPastTheCapacity) {
    const std::vector<uint8_t> runs(600, 9);
    std::vector<uint8_t> packed(static_cast<size_t>(BlockCompress_Bound(600)));
    const int32_t packedSize = BlockCompress(runs.data(), packed.data(), 600, static_cast<int32_t>(packed.size()));
    // Sixteen guard bytes follow the 100 allowed ones. Their value differs from the 9s being
    // unpacked, so a stray write shows.
    std::vector<uint8_t> small(100 + 16, 0xEE);
    EXPECT_LE(BlockDecompress(packed.data(), small.data(), packedSize, 100), 0);
    for (size_t i = 100; i < small.size(); ++i) EXPECT_EQ(small[i], 0xEE);
    EXPECT_EQ(BlockCompress(runs.data(), packed.data(), 600, 3), 0);
}

TEST(BlockCodec, MalformedBlocksAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A token's high half counts literals and its low half is the match length less 4. 0x14 thus
    // means one literal and an 8-byte match, and an offset of 5 then points before the single byte
    // produced.
    const Case cases[] = {
        {"offset before the output", {0x14, 'a', 0x05, 0x00, 0x00}},
        {"offset zero", {0x14, 'a', 0x00, 0x00, 0x00}},
        {"literals past the source", {0x50, 'a', 'b'}},
        {"length extension past the source", {0xF0, 255, 255}},
        {"offset cut short", {0x10, 'a', 0x01}},
        {"ends on a match", {0x14, 'a', 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        // Room for the 9 bytes a 0x14 token describes, so those cases cannot be refused merely for
        // lack of space.
        uint8_t out[64];
        EXPECT_LE(BlockDecompress(c.bytes.data(), out, static_cast<int32_t>(c.bytes.size()), sizeof out), 0)
            << c.what;
    }
    uint8_t out[4];
    EXPECT_LE(BlockDecompress(nullptr, out, 0, 4), 0);
    EXPECT_LE(BlockDecompress(out, out, -1, 4), 0);
}

}  // namespace
}  // namespace orrery
