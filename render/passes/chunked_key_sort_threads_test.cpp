// The chunked sort over worker jobs gives the same order as one std::sort,
// for counts that leave a short last chunk and for any job count.
#include "render/passes/chunked_key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace orrery {
namespace {

// Ties of the second word break on the first (the key's own index).
bool ByFirstWord(const SortKey32& a, const SortKey32& b, const void*) { return a.words[0] < b.words[0]; }

TEST(ChunkedKeySortThreads, SameOrderAsOneSortWhateverTheChunks) {
    std::mt19937 random(7);
    for (const size_t count : {size_t{0}, size_t{100}, size_t{5000}, size_t{40961}}) {
        std::vector<SortKey32> keys(count);
        for (size_t i = 0; i < count; ++i) {
            keys[i] = {};
            keys[i].words[0] = uint32_t(i);
            // Few distinct words, some unset (top 20 bits set) with low bits that differ.
            const uint32_t pick = random() % 8;
            keys[i].words[1] = pick == 0 ? 0xFFFFF000u | (random() & 0xFFFu) : pick * 1000u;
        }
        std::vector<SortKey32> expected = keys;
        std::sort(expected.begin(), expected.end(), [](const SortKey32& a, const SortKey32& b) {
            const int order = SortKey32_CompareSecondWord(&a, &b);
            return order != 0 ? order < 0 : a.words[0] < b.words[0];
        });
        for (const uint32_t jobs : {1u, 3u, 8u}) {
            std::vector<SortKey32> sorted = keys;
            SortKeys32_ParallelChunked(sorted.data(), count, jobs, ByFirstWord, nullptr);
            ASSERT_TRUE(count == 0 ||
                        std::memcmp(sorted.data(), expected.data(), count * sizeof(SortKey32)) == 0)
                << count << " keys, " << jobs << " jobs";
        }
    }
}

}  // namespace
}  // namespace orrery
