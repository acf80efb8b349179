/*
 * Tests construction, reporting and resetting of the striped counters through the global callback
 * lists. Tests write stripes directly, then run a list or call the report, and read the sums and
 * captured log lines back. Reports and resets take no block argument, so a test must publish its
 * block before using them.
 */
#include "core/threading/striped_counter_block.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/containers/callback_list.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

CallbackList& List(int index) { return GlobalCallbacks_Get()->lists[index]; }

// Gives each test its own block and empty lists. The lists and the published pointer are shared by
// the whole process, so the earlier pointer is saved and put back. TearDown runs before the
// members are destroyed, so the pointer no longer names the block when it is freed.
class StripedCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = StripedCounterBlock_Published();
        for (int i : {38, 39, 40}) CallbackList_Init(&List(i));
        block = std::make_unique<StripedCounterBlock>();
    }
    void TearDown() override {
        StripedCounterBlock_Publish(previous);
        for (int i : {38, 39, 40}) CallbackList_Init(&List(i));
    }
    StripedCounterBlock* previous = nullptr;
    std::unique_ptr<StripedCounterBlock> block;
};

TEST_F(StripedCounterTest, ConstructZeroesAndHooksThreeLists) {
    // Leaves non-zero values behind first, so the checks below can tell that construction cleared
    // them.
    block->extraWord = 77;
    block->categories[3][5].value = 9;
    EXPECT_EQ(StripedCounterBlock_Construct(block.get()), block.get());
    EXPECT_EQ(block->extraWord, 0u);
    for (int c = 0; c < kCounterCategories; ++c) EXPECT_EQ(StripedCounterBlock_Sum(block->categories[c]), 0u);
    ASSERT_EQ(List(38).count, 1u);
    ASSERT_EQ(List(39).count, 1u);
    ASSERT_EQ(List(40).count, 1u);
    EXPECT_EQ(List(38).entries[0].function, &NoOpCallback);
    EXPECT_EQ(List(40).entries[0].function, &StripedCounterBlock_OnEvent40);
    EXPECT_EQ(List(38).entries[0].withUserData, 0);
    EXPECT_EQ(List(39).entries[0].userData, nullptr);
}

TEST_F(StripedCounterTest, ReportAfterConstructionLogsNothing) {
    StripedCounterBlock_Construct(block.get());
    StripedCounterBlock_Publish(block.get());
    LogCapture log;
    // Runs the report the way an owner of list 39 would; the direct call below then checks the
    // returned total as well.
    CallbackList_InvokeAll(&List(39));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(StripedCounterBlock_Report(), 0u);
}

TEST_F(StripedCounterTest, ReportLogsNonZeroCategoriesAndResets) {
    StripedCounterBlock_Construct(block.get());
    StripedCounterBlock_Publish(block.get());
    // Stripes 0 and 15 belong to one category and must be added up: 3 + 4 = 7 in a single log
    // line.
    block->categories[2][0].value = 3;
    block->categories[2][15].value = 4;
    block->categories[8][7].value = 1;
    block->second[1][3].value = 5;
    LogCapture log;
    // The total is 3 + 4 + 1 = 8. The 5 in the second table is reset too, but is neither logged
    // nor added.
    EXPECT_EQ(StripedCounterBlock_Report(), 8u);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(std::string(kStripedCounterCategoryNames[2]) + ": 7"));
    EXPECT_TRUE(log.Contains(std::string(kStripedCounterCategoryNames[8]) + ": 1"));
    EXPECT_EQ(StripedCounterBlock_Sum(block->categories[2]), 0u);
    EXPECT_EQ(StripedCounterBlock_Sum(block->second[1]), 0u);
    EXPECT_EQ(StripedCounterBlock_Report(), 0u);
}

TEST_F(StripedCounterTest, EventFortyResetsUnlessModeIsOne) {
    StripedCounterBlock_Construct(block.get());
    StripedCounterBlock_Publish(block.get());
    block->baseStripes[4].value = 2;
    block->categories[0][0].value = 6;
    // With mode 1 the event leaves the counters alone, so the 6 survives the first run of the list
    // and is gone after the second, in mode 0.
    g_stripedCounterMode = 1;
    CallbackList_InvokeAll(&List(40));
    EXPECT_EQ(StripedCounterBlock_Sum(block->categories[0]), 6u);
    g_stripedCounterMode = 0;
    CallbackList_InvokeAll(&List(40));
    EXPECT_EQ(StripedCounterBlock_Sum(block->categories[0]), 0u);
    EXPECT_EQ(StripedCounterBlock_Sum(block->baseStripes), 0u);
    // Two runs but one reset: the run skipped by the mode is not counted.
    EXPECT_EQ(block->baseResets, 1u);
}

TEST_F(StripedCounterTest, FullListLogsAndConstructionCompletes) {
    // Fills list 40 beforehand, so the reset callback finds no room when construction tries to add
    // it.
    for (uint32_t i = 0; i < kCallbackListCapacity; ++i)
        CallbackList_Add(&List(40), NoOpCallback, nullptr, nullptr);
    LogCapture log;
    StripedCounterBlock_Construct(block.get());
    // The one log line comes from the refused addition.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(List(40).count, kCallbackListCapacity);
    EXPECT_EQ(List(38).count, 1u);
    // The report callback is added after the one for list 40, so its presence shows that
    // construction carried on past the full list.
    EXPECT_EQ(List(39).count, 1u);
}

}  // namespace
}  // namespace orrery
