// Range splitting: ranges are contiguous, in order, cover every item and
// never number more than sixteen.
#include <gtest/gtest.h>

#include <vector>

#include "services/jobs/job_system.h"

namespace orrery {
namespace {

// Runs both splitters over tables of cases and compares the range sizes with expected lists.
// Counts walks the ranges, checks that each starts where the one before ended, and returns their
// sizes, so a gap, an overlap or a lost item shows up.
std::vector<int32_t> Counts(const JobRange* ranges, uint32_t n) {
    std::vector<int32_t> counts;
    uint32_t next = 0;
    for (uint32_t j = 0; j < n; ++j) {
        EXPECT_EQ(ranges[j].start, next) << "range " << j << " does not follow the one before";
        next += static_cast<uint32_t>(ranges[j].count);
        counts.push_back(ranges[j].count);
    }
    return counts;
}

TEST(JobRanges, SplitByMaximumCapsAtSixteenRanges) {
    struct Case {
        uint32_t items, perRange;
        std::vector<int32_t> counts;
    };
    // For 34 items by 2, the size per range is raised to (34 + 15) / 16 = 3, which gives eleven
    // ranges of 3 and one of 1.
    const Case cases[] = {
        {100, 25, {25, 25, 25, 25}},
        {1, 500, {1}},
        {7, 3, {3, 3, 1}},
        {0, 10, {}},
        {34, 2, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1}},  // 17 ranges of 2 would be too many
    };
    for (const Case& c : cases) {
        JobRange ranges[kMaxJobRanges] = {};
        const uint32_t n = JobRanges_Split(ranges, c.items, c.perRange);
        EXPECT_EQ(Counts(ranges, n), c.counts) << c.items << " items by " << c.perRange;
        // The first range carries the number of ranges; with no items nothing is written.
        if (n > 0) {
            EXPECT_EQ(ranges[0].extra, n);
        }
    }
}

TEST(JobRanges, SplitEvenGivesTheWantedNumberOfNearEqualRanges) {
    struct Case {
        uint32_t items, wanted;
        std::vector<int32_t> counts;
    };
    // The wanted number is held between 1 and 16 and then to the item count: 99 becomes 16, 0
    // becomes 1, and 2 items give 2 ranges.
    const Case cases[] = {
        {600, 3, {200, 200, 200}},
        {10, 4, {2, 3, 2, 3}},  // range j ends at (j + 1) * 10 / 4
        {2, 5, {1, 1}},
        {40, 99, std::vector<int32_t>{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3}},
        {5, 0, {5}},
    };
    for (const Case& c : cases) {
        JobRange ranges[kMaxJobRanges] = {};
        const uint32_t n = JobRanges_SplitEven(ranges, c.items, c.wanted);
        EXPECT_EQ(Counts(ranges, n), c.counts) << c.items << " items into " << c.wanted;
    }
}

}  // namespace
}  // namespace orrery
