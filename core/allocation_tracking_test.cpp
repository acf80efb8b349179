/*
 * Checks the bucket folding, the counter changes with their statuses, and the leak report with its
 * reset. The fixture gives each test a new table and mode 0, because both are process-wide globals
 * that one test would otherwise hand to the next. Counts are read straight from the table's cells,
 * so an expectation has to name the bucket its pointer folds to.
 */
#include "core/allocation_tracking.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

const void* Address(uintptr_t value) { return reinterpret_cast<const void*>(value); }

class AllocationTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocationTracking_CreateTable();
        g_trackingMode = 0;
    }
    void TearDown() override {
        AllocationTracking_DestroyTable();
        g_trackingMode = 0;
    }
    static uint64_t Count(int32_t kind, int32_t bucket) {
        return g_allocationTrackingTable->kinds[kind][bucket].value.load();
    }
};

// 0x80000000 folds to 0x7FFF8000, 0x7F807F80, then 0x78787878, giving bucket 8; 0xABCD00000000001F
// keeps only 0x1F, which becomes 0x1E and gives 14.
TEST_F(AllocationTrackingTest, BucketsFoldTheSignedLowWordWithArithmeticShifts) {
    struct Case {
        uintptr_t pointer;
        int32_t bucket;
    };
    // Expected values folded apart from this code; the high word is ignored, and a low word
    // with its sign bit set shifts ones in.
    const Case cases[] = {
        {0x12345678, 8}, {0x0, 0}, {0x10, 1}, {0xFFFFFFFF, 0}, {0x80000000, 8}, {0xABCD00000000001F, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(Tracking_Bucket(Address(c.pointer)), c.bucket) << std::hex << c.pointer;
}

TEST_F(AllocationTrackingTest, CountsMoveByOneNeverBelowZeroWithStatusesInOrder) {
    EXPECT_EQ(Tracking_Add(Address(0x12345678), 2), kTrackingOk);
    EXPECT_EQ(Count(2, 8), 1u);
    EXPECT_EQ(Tracking_Remove(Address(0x12345678), 2), kTrackingOk);
    // The count is already 0 here; the extra remove still answers kTrackingOk.
    EXPECT_EQ(Tracking_Remove(Address(0x12345678), 2), kTrackingOk);
    EXPECT_EQ(Count(2, 8), 0u);

    struct Case {
        uintptr_t pointer;
        int32_t kind;
        int32_t status;
    };
    const Case cases[] = {
        {0, 9, kTrackingNullPointer},  // the null test comes first
        {0x10, 9, kTrackingKindOutOfRange},
        {0x10, -1, kTrackingKindOutOfRange},
        {0x10, 8, kTrackingOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tracking_Add(Address(c.pointer), c.kind), c.status) << c.kind;
        EXPECT_EQ(Tracking_Remove(Address(c.pointer), c.kind), c.status) << c.kind;
    }

    g_trackingMode = kTrackingModeOff;
    // Null and kind 99 would both be refused, but the mode is tested before any argument.
    EXPECT_EQ(Tracking_Add(nullptr, 99), kTrackingOk);
    EXPECT_EQ(Tracking_Add(Address(0x10), 1), kTrackingOk);
    EXPECT_EQ(Count(1, 1), 0u);
    // Tracking must be on again, or the last add would answer kTrackingOk without looking for the
    // table.
    g_trackingMode = 0;

    AllocationTracking_DestroyTable();
    EXPECT_EQ(Tracking_Add(Address(0x10), 1), kTrackingNoTable);
}

TEST_F(AllocationTrackingTest, LeaksAreReportedPerKindAndResetClearsTheLiveCounts) {
    Tracking_Add(Address(0x12345678), 2);
    Tracking_Add(Address(0x10), 5);
    // 0x10 and 0x20 fall in buckets 1 and 2, so kind 5 reaches its total of 2 only by summing
    // buckets.
    Tracking_Add(Address(0x20), 5);
    {
        LogCapture log;
        Tracking_ReportLeaks();
        ASSERT_EQ(log.Count(), 2u);
        const auto entries = log.Entries();
        EXPECT_EQ(entries[0].kind, 4);
        EXPECT_EQ(entries[0].line, 524);
        EXPECT_NE(entries[0].message.find(std::string("'") + Tracking_KindName(2) + "' leaked: 1"), std::string::npos)
            << entries[0].message;
        EXPECT_NE(entries[1].message.find(": 2"), std::string::npos) << entries[1].message;
    }
    {
        g_trackingMode = kTrackingModeSecondFormat;
        LogCapture log;
        Tracking_ReportLeaks();
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_NE(log.Entries()[0].message.find("Leak check: 1 "), std::string::npos);
        g_trackingMode = 0;
    }
    // Set by hand, since Tracking_Add never touches the further rows.
    g_allocationTrackingTable->further[3][15].value = 7;
    {
        LogCapture log;
        // Three adds were recorded; the 7 set above is cleared but not part of the answer.
        EXPECT_EQ(Tracking_Reset(), 3);
        EXPECT_EQ(log.Count(), 2u) << "the reset reports first";
    }
    EXPECT_EQ(Count(2, 8), 0u);
    EXPECT_EQ(Count(5, 1), 0u);
    EXPECT_EQ(g_allocationTrackingTable->further[3][15].value.load(), 0u);
    LogCapture quiet;
    Tracking_ReportLeaks();
    EXPECT_EQ(quiet.Count(), 0u);
    g_trackingMode = kTrackingModeOff;
    // The recorded total is still 3, but with tracking off it is not read.
    EXPECT_EQ(Tracking_Reset(), 0);
}

}  // namespace
}  // namespace orrery
