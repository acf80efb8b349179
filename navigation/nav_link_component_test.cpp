/*
 * Checks the link component's functions by what they leave behind: the component's fields, a count
 * of dirty notifications and the service calls that the test support records. The cases tell apart
 * settings pushed through linkRef, one that rebuilds the link, and ones that only store and
 * notify. Counts run on within a case, so an expected number includes the calls before it.
 */
#include "navigation/nav_link_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::kWideLink;
using testing::NavigationTest;
using testing::NotificationCounter;

class NavLinkComponentTest : public NavigationTest {
protected:
    NavLinkComponent link{58};
    int Notified() { return NotificationCounter::dirty; }
};

TEST_F(NavLinkComponentTest, ActivationPushesOnlyWhileTheLinkIsInTheMesh) {
    NavLinkComponent_SetActivated(&link, true);  // unchanged
    EXPECT_EQ(Notified(), 0);
    // The component starts activated with linkRef 0, so this change is stored and notified but
    // reaches no service call.
    NavLinkComponent_SetActivated(&link, false);
    EXPECT_FALSE(NavLinkComponent_GetActivated(&link));
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(NavService_CallCount("NavLinks_SetActivated"), 0);
    // A non-zero reference is enough to make the next change go to the mesh; no real link is built
    // here.
    link.linkRef = kWideLink;
    NavLinkComponent_SetActivated(&link, true);
    EXPECT_EQ(NavService_LastCall("NavLinks_SetActivated")->a, kWideLink);
    EXPECT_EQ(NavService_LastCall("NavLinks_SetActivated")->b, 1u);
}

TEST_F(NavLinkComponentTest, ScalarComparesWithNaNAsChanged) {
    link.linkRef = kWideLink;
    // The scalar starts at 0, so storing 0 is filtered out before the push and the notification.
    NavLinkComponent_SetScalar(&link, 0);
    EXPECT_EQ(Notified(), 0);
    NavLinkComponent_SetScalar(&link, NAN);
    NavLinkComponent_SetScalar(&link, NAN);  // NaN to NaN still stores, pushes and notifies
    EXPECT_EQ(Notified(), 2);
    EXPECT_EQ(NavService_CallCount("NavLinks_SetScalar"), 2);
    EXPECT_TRUE(std::isnan(NavLinkComponent_GetScalar(&link)));
}

TEST_F(NavLinkComponentTest, SettingRebuildsFlagAndAutoRefreshStore) {
    NavLinkComponent_SetSetting(&link, 0);
    EXPECT_EQ(NavService_CallCount("NavLinkComponent_Rebuild"), 0);
    // The setting goes from 0 to 4, and this change asks for a rebuild although linkRef is still
    // 0.
    NavLinkComponent_SetSetting(&link, 4);
    EXPECT_EQ(NavLinkComponent_GetSetting(&link), 4);
    EXPECT_EQ(NavService_CallCount("NavLinkComponent_Rebuild"), 1);
    // The flag is already clear, so the count stays at the 1 left by the setting.
    NavLinkComponent_SetFlag(&link, false);
    EXPECT_EQ(Notified(), 1);
    NavLinkComponent_SetFlag(&link, true);
    EXPECT_TRUE(NavLinkComponent_GetFlag(&link));
    NavLinkComponent_SetAutoRefresh(&link, false);  // no comparison: notifies
    // One each from the setting, the flag set to true and the uncompared auto refresh.
    EXPECT_EQ(Notified(), 3);
    NavLinkComponent_Refresh(&link);
    EXPECT_EQ(NavService_CallCount("NavLinkComponent_Rebuild"), 2);
    NavService_StandIn().linkOccupied = true;
    EXPECT_TRUE(NavLinkComponent_IsOccupied(&link));
}

TEST_F(NavLinkComponentTest, EndObjectsCompareAsObjects) {
    // The end objects are allocated and registered like engine objects, so that their instance ids
    // resolve and Object_Destroy can take them.
    void* memory = MemoryLabel_Allocate(sizeof(NavLinkComponent), 8, 58, __FILE__, __LINE__);
    auto* a = new (memory) NavLinkComponent(58);
    Object_RegisterNewInstance(a);
    memory = MemoryLabel_Allocate(sizeof(NavLinkComponent), 8, 58, __FILE__, __LINE__);
    auto* b = new (memory) NavLinkComponent(58);
    Object_RegisterNewInstance(b);
    // Restart the count so that creating the two objects cannot affect it.
    NotificationCounter::dirty = 0;

    NavLinkComponent_SetStartObject(&link, a);
    EXPECT_EQ(link.startObjectId, a->instanceId);
    EXPECT_EQ(NavLinkComponent_GetStartObject(&link), a);
    EXPECT_EQ(link.refreshPending, 0);  // autoRefresh clear
    EXPECT_EQ(Notified(), 1);
    NavLinkComponent_SetStartObject(&link, a);  // the same object: nothing
    EXPECT_EQ(Notified(), 1);
    link.autoRefresh = 1;
    // With autoRefresh set, a changed end object leaves refreshPending at 1 for later.
    NavLinkComponent_SetEndObject(&link, b);
    EXPECT_EQ(link.refreshPending, 1);
    // Null is stored as id 0, which the getter reads back as null.
    NavLinkComponent_SetEndObject(&link, nullptr);
    EXPECT_EQ(link.endObjectId, 0);
    EXPECT_EQ(NavLinkComponent_GetEndObject(&link), nullptr);
    Object_Destroy(a);
    EXPECT_EQ(NavLinkComponent_GetStartObject(&link), nullptr);  // the id no longer resolves
    Object_Destroy(b);
}

}  // namespace
}  // namespace orrery
