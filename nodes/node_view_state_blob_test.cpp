/*
 * Tests the blob format of the saved flag state from three sides: exact bytes for a small state,
 * round trips for compressed ones, and refusal of damaged input. States are built through a small
 * owning wrapper and encoded into vectors, which the tests then patch at known header offsets.
 * Most refusal cases alter one field so that a particular check has to catch them. The last test
 * feeds pseudo-random bytes to the decoder and to the block codec directly.
 */
#include "nodes/node_view_state_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "nodes/block_codec.h"

namespace orrery {
namespace {

// Owns a NodeViewState for one scope, so a failing ASSERT that leaves the test early still frees
// the entries.
struct State {
    NodeViewState state;
    State() { NodeViewState_Init(&state); }
    ~State() { NodeViewState_Free(&state); }
    void Add(int32_t index, int32_t generation, uint32_t flags) {
        // The padding is set to 0 because the tests compare whole 16-byte entries with memcmp.
        LabeledArray_PushBack(state.entries, NodeViewStateEntry{{index, generation}, flags, 0});
    }
};

std::vector<uint8_t> Encode(const NodeViewState& state) {
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, kMemoryLabelTemp);
    NodeViewState_Encode(state, &bytes);
    std::vector<uint8_t> blob(bytes.begin(), bytes.end());
    LabeledArray_FreeAndReset(bytes);
    return blob;
}

// Overwrites four bytes in place; the blob must already reach at + 4.
void Put32(std::vector<uint8_t>& blob, size_t at, uint32_t value) { std::memcpy(blob.data() + at, &value, 4); }

TEST(NodeViewStateBlob, ThreeEntriesAreStoredAsTheyAre) {
    State sample;
    // The codec does not judge handles, so an entry with index -1 is stored and loaded like the
    // others.
    sample.Add(-1, 0, 0);
    sample.Add(0, 1, 0);
    sample.Add(0, 0, 2);
    const std::vector<uint8_t> blob = Encode(sample.state);
    // The 12 bytes not listed are zero and match the state words, which NodeViewState_Init
    // cleared. The size field is 12 + 3 × 16 = 60.
    const uint8_t header[32] = {0x7A, 0xDA, 0xEE, 0x72, 2, 0, 0, 0, 20, 0, 0, 0, 60, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_EQ(blob.size(), 80u);
    EXPECT_EQ(std::memcmp(blob.data(), header, 32), 0);
    EXPECT_EQ(std::memcmp(blob.data() + 32, sample.state.entries.data, 48), 0);
    State loaded;
    ASSERT_TRUE(NodeViewState_Decode(blob, &loaded.state));
    ASSERT_EQ(loaded.state.entries.count, 3u);
    EXPECT_EQ(std::memcmp(loaded.state.entries.data, sample.state.entries.data, 48), 0);
}

TEST(NodeViewStateBlob, FourEntriesAndMoreAreCompressedAndLoadBackEqual) {
    // Four entries are 64 bytes, the smallest compressed size; 300 entries are 4800.
    for (const int count : {4, 5, 300}) {
        State saved;
        saved.state.stateWordA = 0x0102030405060708ull;
        saved.state.stateWordB = 0xA0B0C0D0u;
        for (int i = 0; i < count; ++i) saved.Add(i + 2, 1 + i % 3, i % 5 == 0 ? 0x3u : 0x1u);
        const std::vector<uint8_t> blob = Encode(saved.state);
        uint32_t payload;
        std::memcpy(&payload, blob.data() + 12, 4);
        EXPECT_EQ(payload + 20u, blob.size());
        // Compressed entries: the library-format block of n × 16 bytes.
        std::vector<uint8_t> entries(static_cast<size_t>(count) * 16);
        // Payload minus the 12 bytes of state words is the length of the compressed block alone.
        EXPECT_EQ(BlockDecompress(blob.data() + 32, entries.data(), static_cast<int32_t>(payload - 12),
                                  static_cast<int32_t>(entries.size())),
                  static_cast<int32_t>(entries.size()));
        State loaded;
        ASSERT_TRUE(NodeViewState_Decode(blob, &loaded.state)) << count;
        EXPECT_EQ(loaded.state.stateWordA, saved.state.stateWordA);
        EXPECT_EQ(loaded.state.stateWordB, saved.state.stateWordB);
        ASSERT_EQ(loaded.state.entries.count, static_cast<uint64_t>(count));
        EXPECT_EQ(std::memcmp(loaded.state.entries.data, saved.state.entries.data, entries.size()), 0);
    }
}

TEST(NodeViewStateBlob, RefusedBlobsLoadAsTheEmptyState) {
    State three;
    three.Add(5, 1, 1);
    three.Add(6, 1, 1);
    three.Add(7, 1, 1);
    three.state.stateWordB = 9;
    const std::vector<uint8_t> good = Encode(three.state);
    State many;
    for (int i = 0; i < 10; ++i) many.Add(i + 2, 1, 1);
    const std::vector<uint8_t> compressed = Encode(many.state);

    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
    };
    std::vector<Case> cases;
    cases.push_back({"19 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 19)});
    // The good blob has 80 bytes and p = 60. With p = 61 the sum is 81; 0xFFFFFFF0 reads as -16
    // and sums to 4; a count of 2 expects 32 raw bytes where 48 are stored.
    for (const auto& [what, at, value] :
         {std::tuple{"wrong magic", 0, 0x72EEDA7Bu}, std::tuple{"version 1", 4, 1u}, std::tuple{"header 24", 8, 24u},
          std::tuple{"p too large", 12, 61u}, std::tuple{"p wrapping", 12, 0xFFFFFFF0u},
          std::tuple{"raw count mismatch", 16, 2u}}) {
        std::vector<uint8_t> blob = good;
        Put32(blob, static_cast<size_t>(at), value);
        cases.push_back({what, blob});
    }
    // A 32-byte blob claiming 2^31 − 1 entries must not ask for memory.
    std::vector<uint8_t> hostile(good.begin(), good.begin() + 32);
    // With p = 12 the length check passes and no entry bytes remain, so the refusal must come from
    // the test of the claimed count.
    Put32(hostile, 12, 12);
    Put32(hostile, 16, 0x7FFFFFFF);
    cases.push_back({"hostile count", hostile});
    std::vector<uint8_t> shortWords(good.begin(), good.begin() + 24);
    // 4 + 20 matches the 24 bytes, so only the check on the state words can refuse this one.
    Put32(shortWords, 12, 4);
    cases.push_back({"payload shorter than the words", shortWords});
    // A back-reference to before the first byte.
    std::vector<uint8_t> corrupt(compressed.begin(), compressed.begin() + 32);
    corrupt.insert(corrupt.end(), {0x14, 'a', 0x05, 0x00, 0x10, 'b'});
    // p agrees with the 38 bytes of the blob, which takes the case past the length check and on to
    // the entries.
    Put32(corrupt, 12, 12 + 6);
    cases.push_back({"corrupt compressed entries", corrupt});
    std::vector<uint8_t> otherSize = compressed;
    // The block expands to 10 × 16 = 160 bytes, but a count of 11 asks for 176.
    Put32(otherSize, 16, 11);
    cases.push_back({"expands to another size", otherSize});

    for (const Case& c : cases) {
        State loaded;
        // The target starts out filled, so the zeros below show that a refusal clears old content.
        loaded.Add(1, 1, 1);
        loaded.state.stateWordA = 4;
        EXPECT_FALSE(NodeViewState_Decode(c.blob, &loaded.state)) << c.what;
        EXPECT_EQ(loaded.state.entries.count, 0u) << c.what;
        EXPECT_EQ(loaded.state.stateWordA, 0u) << c.what;
    }
}

// Random and mutated blobs: decoding never reads or writes out of bounds
// (the sanitizer build checks) and accepts only consistent sizes.
TEST(NodeViewStateBlob, RandomAndMutatedBlobsNeverCrash) {
    State many;
    for (int i = 0; i < 40; ++i) many.Add(i + 2, 1, static_cast<uint32_t>(i));
    const std::vector<uint8_t> seed = Encode(many.state);
    // The fixed seed repeats the same blobs on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::vector<uint8_t> blob;
        if (iteration % 4 == 0) {
            blob.resize(random() % 96);
            for (uint8_t& byte : blob) byte = static_cast<uint8_t>(random());
            // Random bytes would hardly ever pass the first three header checks; setting these
            // fields lets the run reach the size checks.
            if (blob.size() >= 12) Put32(blob, 0, kNodeViewStateMagic), Put32(blob, 4, 2), Put32(blob, 8, 20);
        } else {
            blob = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            // The edits come before the cut, because the cut may leave an empty blob and a
            // remainder by size 0 is undefined.
            for (int e = 0; e < edits; ++e) blob[random() % blob.size()] = static_cast<uint8_t>(random());
            if (random() % 3 == 0) blob.resize(random() % (blob.size() + 1));
        }
        State loaded;
        if (NodeViewState_Decode(blob, &loaded.state)) {
            uint32_t payload;
            std::memcpy(&payload, blob.data() + 12, 4);
            EXPECT_EQ(payload + 20u, blob.size());
        }
        std::vector<uint8_t> out(700);
        // The whole blob, header included, is handed over as if it were a compressed block,
        // whether or not it was accepted above. The limit of 640 is the size of the 40 seed
        // entries.
        const int32_t produced = BlockDecompress(blob.data(), out.data(), static_cast<int32_t>(blob.size()), 640);
        EXPECT_LE(produced, 640);
    }
}

}  // namespace
}  // namespace orrery
