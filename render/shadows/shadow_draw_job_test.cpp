/*
 * Checks how the shadow ranges of one split are divided among draw jobs, how draw keys are built
 * and sorted, which mask bits each light type gets, and when temporary arrays move to the heap.
 * SplitFixture owns plain vectors and exposes them through borrowed views, so the job tests can
 * compare slice pointers with known storage. The key tests append draws into one caller-owned
 * array, carry the running count from call to call, and then sort. CollectKeys is checked last,
 * because it combines split filtering, key building and sorting.
 */
#include "render/shadows/shadow_draw_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/shadows/shadow_map_render.h"

namespace orrery {
namespace {

// The views point into the vectors and Ranges() hands out the addresses of the views, so the
// fixture has to stay in place while jobs made from it are inspected. A copy would still carry
// views into the source's vectors.
struct SplitFixture {
    std::vector<ShadowDrawRange> shared, own;
    std::vector<uint8_t> bytes;
    LabeledArray<ShadowDrawRange> sharedView, ownView;
    LabeledArray<uint8_t> bytesView;
    SplitFixture(uint32_t sharedCount, uint32_t ownCount) {
        for (uint32_t i = 0; i < sharedCount; ++i) shared.push_back({i, i, i + 1});
        // Own items are numbered from 1000, which keeps their item indices apart from the shared
        // ones for the counts used here.
        for (uint32_t i = 0; i < ownCount; ++i) own.push_back({1000 + i, i, i + 1});
        bytes.assign(sharedCount, 1);
        LabeledArray_AssignView(sharedView, shared.data(), shared.data() + shared.size());
        LabeledArray_AssignView(ownView, own.data(), own.data() + own.size());
        LabeledArray_AssignView(bytesView, bytes.data(), bytes.data() + bytes.size());
    }
    ShadowSplitRanges Ranges() const { return {&sharedView, &bytesView, &ownView}; }
};

template <class T>
void ExpectBorrowedSlice(const LabeledArray<T>& view, const T* expectedData, uint64_t expectedCount) {
    EXPECT_EQ(view.count, expectedCount);
    // The capacity word is twice the count plus one, so a view of 80 elements carries 161. The odd
    // value is part of the contract for a borrowed slice.
    EXPECT_EQ(view.capacityWord, expectedCount * 2 + 1);
    // The data pointer of an empty slice is left unspecified, so callers must not rely on where it
    // points.
    if (expectedCount != 0) {
        EXPECT_EQ(view.data, expectedData);
    }
}

// 160 ranges over two jobs give 80 each. Job 0 is filled from the shared ranges, and job 1 takes
// the remaining 20 shared ranges followed by the 60 own ones. The split bytes must be cut at the
// same offsets as the shared ranges, since they are matched by index.
TEST(ShadowDrawJobsTest, SharedRangesComeFirstAndTheLastJobTakesTheRest) {
    SplitFixture split(100, 60);
    ShadowDrawJob jobs[2];
    ShadowMap_CreateDrawJobs(split.Ranges(), 3, 0, 2, jobs);
    ExpectBorrowedSlice(jobs[0].sharedRanges, split.shared.data(), 80);
    ExpectBorrowedSlice(jobs[0].sharedSplitBytes, split.bytes.data(), 80);
    ExpectBorrowedSlice(jobs[0].ownRanges, split.own.data(), 0);
    ExpectBorrowedSlice(jobs[1].sharedRanges, split.shared.data() + 80, 20);
    ExpectBorrowedSlice(jobs[1].sharedSplitBytes, split.bytes.data() + 80, 20);
    ExpectBorrowedSlice(jobs[1].ownRanges, split.own.data(), 60);
    for (const ShadowDrawJob& job : jobs) {
        EXPECT_EQ(job.split, 3);
        EXPECT_EQ(job.perDrawOption, 0);
        EXPECT_EQ(job.refCount, 1);
        EXPECT_EQ(job.label, 2);
    }
}

// Job sizes are the total divided by the job count, rounded down, with the remainder going to the
// last job: 129 gives 64 and 65, and 1000 capped at 3 jobs gives 333, 333 and 334. With 50 shared
// and 79 own ranges, job 0 crosses the boundary and holds 50 shared and 14 own.
TEST(ShadowDrawJobsTest, JobSizesAndCounts) {
    const struct {
        uint32_t shared, own, deviceMax;
        std::vector<uint64_t> sizes;  // ranges per job, shared + own
    } cases[] = {
        {0, 130, 8, {65, 65}}, {129, 0, 8, {64, 65}},         {50, 79, 8, {64, 65}},
        {0, 1, 8, {1}},        {0, 1000, 3, {333, 333, 334}}, {0, 0, 8, {}},
    };
    for (const auto& c : cases) {
        SplitFixture split(c.shared, c.own);
        const uint32_t k = ShadowMap_DrawJobCount(c.shared + c.own, c.deviceMax);
        ASSERT_EQ(k, c.sizes.size()) << c.shared << "+" << c.own;
        // No ranges means no jobs, so there is nothing to create or inspect.
        if (k == 0) continue;
        std::vector<ShadowDrawJob> jobs(k);
        ShadowMap_CreateDrawJobs(split.Ranges(), 0, 1, k, jobs.data());
        uint64_t covered = 0;
        for (uint32_t j = 0; j < k; ++j) {
            EXPECT_EQ(jobs[j].sharedRanges.count + jobs[j].ownRanges.count, c.sizes[j]) << j;
            covered += c.sizes[j];
        }
        EXPECT_EQ(covered, c.shared + c.own);
    }
}

TEST(ShadowDrawKeysTest, SortGroupsDrawsByStateAsUnsigned) {
    std::vector<ShadowCasterDraw> draws(4, ShadowCasterDraw{});
    draws[0].sortWord = 0xFF000000u | 0x800001u;  // top state bit: would be negative as signed
    draws[1].sortWord = 0xFF000000u | 0x000002u;
    draws[2].sortWord = 0xFF000000u | 0x800001u;
    draws[3].sortWord = 0xFF000000u | 0x000002u;
    ShadowDrawKey keys[5];
    uint32_t n = ShadowDrawKeys_Append({7, 0, 2}, draws.data(), false, 0, keys);
    // The count returned by the first call is the write position of the second, so the two items
    // end up in one contiguous key array.
    n = ShadowDrawKeys_Append({9, 2, 4}, draws.data(), true, n, keys);
    ASSERT_EQ(n, 4u);
    ShadowDrawKeys_Sort(keys, n);
    // The smaller sort word 0x000002 comes first for both items. Within one sort word the plain
    // draw precedes the alternate one, because the bias bit makes its key larger.
    const struct {
        uint32_t item, draw;
        bool alternate;
    } expected[] = {{7, 1, false}, {9, 3, true}, {7, 0, false}, {9, 2, true}};
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(keys[i].itemIndex, expected[i].item) << i;
        EXPECT_EQ(keys[i].drawIndex, expected[i].draw) << i;
        EXPECT_EQ((keys[i].key & kShadowKeyAlternateBias) != 0, expected[i].alternate) << i;
    }
    // Neighbours with one sort word differ in the state part only by the bias bit.
    EXPECT_EQ(ShadowDrawKey_State(keys[0].key) >> 1, ShadowDrawKey_State(keys[1].key) >> 1);
    // The bias is the lowest bit of the state part: shifting it out makes the neighbours equal,
    // while leaving it in keeps them in separate states.
    EXPECT_NE(ShadowDrawKey_State(keys[0].key), ShadowDrawKey_State(keys[1].key));
}

// Both sort paths (comparison below the radix threshold, radix above),
// with keys that differ only in the top bit or only in one middle byte.
TEST(ShadowDrawKeysTest, SortOrdersLargeAndSmallKeySetsLikeAnUnsignedSort) {
    for (const size_t count : {size_t{3}, size_t{255}, size_t{256}, size_t{5000}}) {
        std::vector<ShadowDrawKey> keys(count);
        // A fixed seed gives the same key sequence on each run, so a failure can be reproduced.
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < count; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The top three bits choose the kind of key. Value 0 sets bit 63 plus bits 16 to 23,
            // value 1 sets just those middle bits, and the other six values use the whole state.
            const uint64_t pick = state >> 61;
            const uint64_t key = pick == 0   ? (1ull << 63) | (state & 0xFF0000)
                                 : pick == 1 ? (state & 0xFF0000)
                                             : state;
            // The draw index repeats the low half of the key, so a payload separated from its key
            // is noticed. Equal keys have equal draw indices, which makes the check independent of
            // the order among duplicates.
            keys[i] = ShadowDrawKey{key, static_cast<uint32_t>(i), static_cast<uint32_t>(key)};
        }
        std::vector<uint64_t> expected;
        for (const ShadowDrawKey& k : keys) expected.push_back(k.key);
        std::sort(expected.begin(), expected.end());
        ShadowDrawKeys_Sort(keys.data(), keys.size());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(keys[i].key, expected[i]) << count << " at " << i;
            ASSERT_EQ(keys[i].drawIndex, static_cast<uint32_t>(keys[i].key)) << "payload moved with its key";
        }
    }
}

// Type 2 uses bits 0 to 5 and type 1 uses bits 6 to 9, one per split: type 1, split 3 gives 0x40
// << 3 = 0x200. The remaining types share 0x400 per split, but types 3, 4 and 7 have a separate
// whole mask, 0x800.
TEST(ShadowSplitMaskTest, MasksPerLightType) {
    const struct {
        int32_t type, split;
        ShadowSplitMask perSplit, whole;
    } cases[] = {
        {2, 0, 0x1, 0x3F},    {2, 5, 0x20, 0x3F},   {1, 0, 0x40, 0x3C0},  {1, 1, 0x80, 0x3C0},
        {1, 3, 0x200, 0x3C0}, {0, 0, 0x400, 0x400}, {5, 0, 0x400, 0x400}, {6, 0, 0x400, 0x400},
        {3, 0, 0x400, 0x800}, {4, 0, 0x400, 0x800}, {7, 0, 0x400, 0x800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadowSplitMask_ForSplit(c.type, c.split), c.perSplit) << c.type << "/" << c.split;
        EXPECT_EQ(ShadowSplitMask_Whole(c.type), c.whole) << c.type;
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(ShadowDrawJobsTest, AJobDrawsOnlyTheSharedRangesOfItsSplitAndAllItsOwn) {
    ShadowCasterDraw draws[5] = {};
    const uint32_t sortWords[5] = {9, 8, 7, 1, 5};
    for (int d = 0; d < 5; ++d) draws[d].sortWord = 0xFF000000u | sortWords[d];
    ShadowDrawRange shared[2] = {{0, 0, 2}, {1, 2, 4}};
    // Bit s of a byte admits its shared range to split s. Item 0 therefore belongs to split 0 and
    // item 1 to split 1, while split 2 is left with the own range alone.
    uint8_t bytes[2] = {0b01, 0b10};
    ShadowDrawRange own[1] = {{2, 4, 5}};
    ShadowDrawJob job;
    LabeledArray_AssignView(job.sharedRanges, shared, shared + 2);
    LabeledArray_AssignView(job.sharedSplitBytes, bytes, bytes + 2);
    LabeledArray_AssignView(job.ownRanges, own, own + 1);

    struct Case {
        int32_t split;
        std::vector<uint32_t> drawOrder;  // by ascending sort word
    };
    const Case cases[] = {{0, {4, 1, 0}}, {1, {3, 4, 2}}, {2, {4}}};
    for (const Case& c : cases) {
        job.split = c.split;
        ShadowDrawKey keys[5];
        // The order is checked straight after this call, so the keys must come back already
        // sorted. For split 0, draws 0, 1 and 4 have sort words 9, 8 and 5 and return as 4, 1, 0.
        const uint32_t count = ShadowDrawJob_CollectKeys(job, draws, false, keys);
        ASSERT_EQ(count, c.drawOrder.size()) << c.split;
        for (uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(keys[k].drawIndex, c.drawOrder[k]) << c.split << " at " << k;
            // Items 0 and 1 cover two consecutive draws each and item 2 covers draw 4, so halving
            // the draw index yields the item.
            EXPECT_EQ(keys[k].itemIndex, c.drawOrder[k] / 2) << c.split << " at " << k;
        }
    }
}

// 499 words take 1996 bytes and stay on the stack, while 500 take 2000 and move to the heap. For
// 16-byte keys, 124 take 1984 bytes plus 7 of slack, which still fits, and 125 reach 2000.
TEST(ShadowTempArrayTest, LeavesTheStackAtTwoThousandBytesWithAlignmentSlack) {
    const struct {
        size_t count;
        bool heap;
    } words[] = {{0, false}, {499, false}, {500, true}, {100000, true}};
    for (const auto& c : words) {
        ShadowTempArray<uint32_t> array(c.count);
        EXPECT_EQ(array.OnHeap(), c.heap) << c.count;
        if (c.count != 0) array[c.count - 1] = 7;  // the whole count is usable
    }
    const struct {
        size_t count;
        bool heap;
    } keys[] = {{124, false}, {125, true}};  // 16-byte keys with 7 bytes of slack
    for (const auto& c : keys) EXPECT_EQ(ShadowTempArray<ShadowDrawKey>(c.count).OnHeap(), c.heap) << c.count;
}

}  // namespace
}  // namespace orrery
