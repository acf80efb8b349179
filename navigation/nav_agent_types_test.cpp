/*
 * Tests the agent type lookups, names and removal against a small list with ids 0, 3 and 7. The
 * fixture rebuilds both parallel arrays before each test, and each record's radius equals its id,
 * so a test can tell which record came back. Changes are observed through a notification counter
 * and captured log entries.
 */
#include "navigation/nav_agent_types.h"

#include <gtest/gtest.h>

#include <bit>

#include "navigation/nav_scene_queries.h"
#include "navigation/nav_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::NotificationCounter;

class NavAgentTypesTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The base fixture's names are released and the list is set up again with label 77, the
        // label that the name test later expects on a copied name.
        ShortStringArray_Destroy(settings->agentTypeNames);
        LabeledArray_Init(settings->agentTypeNames, 77);
        settings->agentTypes.count = 0;
        Add(0, "zero");
        Add(3, "three");
        Add(7, "a seven that needs heap storage here");
        // Reset after the three additions, so that a test counts just the notifications it causes
        // itself.
        NotificationCounter::dirty = 0;
    }
    void Add(int32_t id, const char* name) {
        NavBuildSettings record = kNavBuildDefaults;
        record.agentTypeId = id;
        record.agentRadius = static_cast<float>(id);
        LabeledArray_PushBack(settings->agentTypes, record);
        ShortStringArray_EmplaceBackCStr(settings->agentTypeNames, &name);
    }
};

TEST_F(NavAgentTypesTest, LookupsByIdAndIndex) {
    NavBuildSettings out{};
    NavSettings_GetAgentTypeByIndex(2, &out);
    EXPECT_EQ(out.agentTypeId, 7);
    EXPECT_EQ(out.agentRadius, 7);
    NavSettings_GetAgentTypeById(3, &out);
    EXPECT_EQ(out.agentRadius, 3);
    EXPECT_EQ(NavSettings_GetAgentTypeCount(), 3);
    // The nearest indexes outside the list of three, one on each side.
    for (int32_t index : {-1, 3}) {
        NavSettings_GetAgentTypeByIndex(index, &out);
        EXPECT_EQ(out.agentTypeId, -1);
    }
    NavSettings_GetAgentTypeById(42, &out);
    EXPECT_EQ(out.agentTypeId, -1);
    EXPECT_EQ(out.word7, 2.0f);
    // Compares bits rather than a rounded decimal: 0x3E2AAAAB is the float nearest to 1/6, and
    // 0x3ECCCCCD below is the one nearest to 0.4.
    EXPECT_EQ(std::bit_cast<uint32_t>(out.word9), 0x3E2AAAABu);
    EXPECT_EQ(out.count11, 256);
    EXPECT_EQ(std::bit_cast<uint32_t>(kNavBuildDefaults.stepHeight), 0x3ECCCCCDu);
}

TEST_F(NavAgentTypesTest, NamesOfKnownAndUnknownIds) {
    ShortString name = NavSettings_GetAgentTypeName(7);
    EXPECT_TRUE(ShortString_EqualsCStr(name, "a seven that needs heap storage here"));
    EXPECT_EQ(name.label, 77);
    // The caller owns each returned name, so the first is destroyed before the variable takes the
    // second.
    ShortString_Destroy(name);
    name = NavSettings_GetAgentTypeName(99);
    EXPECT_TRUE(ShortString_IsEmpty(name));
    EXPECT_EQ(name.label, 75);
    ShortString_Destroy(name);
}

TEST_F(NavAgentTypesTest, RemovalMovesRecordAndNameTogether) {
    NavSettings_RemoveAgentType(3);
    ASSERT_EQ(settings->agentTypes.count, 2u);
    ASSERT_EQ(settings->agentTypeNames.count, 2u);
    // Id 7 moves from index 2 to index 1, and its name must arrive at the same index.
    EXPECT_EQ(settings->agentTypes[1].agentTypeId, 7);
    EXPECT_TRUE(ShortString_EqualsCStr(settings->agentTypeNames[1], "a seven that needs heap storage here"));
    EXPECT_EQ(NotificationCounter::dirty, 1);

    NavSettings_RemoveAgentType(42);  // unknown: no notification
    EXPECT_EQ(NotificationCounter::dirty, 1);
    LogCapture log;
    // Id 0 is refused with one log entry, and neither the list nor the counter changes.
    NavSettings_RemoveAgentType(0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(settings->agentTypes.count, 2u);
    EXPECT_EQ(NotificationCounter::dirty, 1);
}

TEST_F(NavAgentTypesTest, DuplicateIdsTakeTheFirst) {
    Add(3, "second three");
    NavBuildSettings out{};
    NavSettings_GetAgentTypeById(3, &out);
    EXPECT_EQ(out.agentRadius, 3);
    NavSettings_RemoveAgentType(3);
    // The names were zero, three, seven, second three. Removing id 3 takes out index 1 only, so
    // the duplicate moves from index 3 to index 2.
    EXPECT_TRUE(ShortString_EqualsCStr(settings->agentTypeNames[2], "second three"));
}

TEST_F(NavAgentTypesTest, MakeRecordCopiesTheProvidedRecord) {
    NavBuildSettings provided = kNavBuildDefaults;
    provided.agentTypeId = 12;
    NavService_StandIn().providedAgentType = &provided;
    NavBuildSettings out{};
    NavSettings_MakeAgentTypeRecord(&out);
    EXPECT_EQ(out.agentTypeId, 12);
}

}  // namespace
}  // namespace orrery
