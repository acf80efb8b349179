/*
 * Checks how the layout accessors store, tolerate nearly equal values, refresh before access and
 * bring the nesting counter back to zero. The fixture replaces the layout service and the change
 * tracking with lambdas that count calls in one shared record, so no rectangle is computed here.
 * Each test then checks those counts beside the component's own fields.
 */
#include "components/rect_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <bit>
#include <cstdint>

#include "components/rect_layout_service.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

// Records the service calls and the access depth each one saw.
struct Calls {
    int refresh = 0;
    int recompute = 0;
    // Holds -1 after a refresh that was not full, so one comparison with 1 checks both the flag
    // and the depth.
    int depthAtRefresh = 0;
    bool recomputeNotify = false;
    int dirty = 0;
    int dispatched = 0;
};
// Global because the service hooks are plain function pointers, whose lambdas cannot capture the
// fixture.
Calls g_calls;
uint32_t g_flags = 0x10000;

class RectLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = {};
        RectLayoutServiceHooks& hooks = layoutHooks_.Edit();
        hooks.refresh = [](RectLayoutComponent*, bool full) {
            ++g_calls.refresh;
            g_calls.depthAtRefresh = full ? g_rectLayoutNesting : -1;
        };
        hooks.recompute = [](RectLayoutComponent*, bool notify, bool) {
            ++g_calls.recompute;
            g_calls.recomputeNotify = notify;
        };
        ChangeTrackingHooks tracking;
        tracking.flags = [](void*) { return &g_flags; };
        tracking.markDirty = [](void*, uint32_t) { ++g_calls.dirty; };
        tracking.dispatch = [](void*, uint32_t) { ++g_calls.dispatched; };
        g_tracking.emplace(g_changeTrackingHooks, tracking);
    }
    // Tracking state is global and must be put back before the next test; the layout hooks are
    // restored when their fixture member is destroyed.
    void TearDown() override {
        g_tracking.reset();
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = saved_range_;
    }
    ScopedHooks<RectLayoutServiceHooks> layoutHooks_{g_rectLayoutServiceHooks, {}};
    ClassIndexRange saved_range_ = ChangeTrackedClassRange;
    RectLayoutComponent component_{90};
};

// Steps through neighbouring floats by adding to the bit pattern: 1.0f is 0x3F800000, so 10 steps
// up give 0x3F80000A. This holds for finite values while the steps do not cross zero.
float UlpsAway(float v, int32_t ulps) { return std::bit_cast<float>(std::bit_cast<int32_t>(v) + ulps); }

TEST_F(RectLayoutTest, ChangedPairIsStoredRecomputedAndNotified) {
    ChangeTrackingEnabled = 1;
    ChangeTrackedClassRange = {Object_ClassIndex(&component_), 1};
    const float value[2] = {3, 4};
    EXPECT_TRUE(RectLayout_SetVector<1>(&component_, value));
    EXPECT_EQ(component_.pairs[1].x, 3.0f);
    EXPECT_EQ(component_.pairs[1].y, 4.0f);
    EXPECT_EQ(g_calls.refresh, 1);
    EXPECT_EQ(g_calls.depthAtRefresh, 1);
    EXPECT_EQ(g_calls.recompute, 1);
    EXPECT_TRUE(g_calls.recomputeNotify);
    EXPECT_EQ(g_calls.dirty, 1);
    EXPECT_EQ(g_calls.dispatched, 1);
    EXPECT_EQ(g_rectLayoutNesting, 0);
}

TEST_F(RectLayoutTest, ValuesWithinTenUlpsAreUnchanged) {
    component_.pairs[3] = {1.0f, 0.0f};
    // Ten steps either way count as equal, eleven do not. -0.0f equals 0.0f despite its distant
    // bit pattern, while 1e-30f lies millions of steps from zero and so is a change.
    struct Case {
        float x, y;
        bool changed;
    } cases[] = {{UlpsAway(1.0f, 10), 0.0f, false},
                 {UlpsAway(1.0f, -10), -0.0f, false},
                 {UlpsAway(1.0f, 11), 0.0f, true},
                 {1.0f, 1e-30f, true}};
    for (const Case& c : cases) {
        // Resetting on each pass keeps the counts per case, so the check after the loop sees the
        // last case, which does store.
        g_calls = {};
        component_.pairs[3] = {1.0f, 0.0f};
        const float value[2] = {c.x, c.y};
        EXPECT_EQ(RectLayout_SetVector<3>(&component_, value), c.changed) << c.x << " " << c.y;
        EXPECT_EQ(g_calls.recompute, c.changed ? 1 : 0);
        EXPECT_EQ(g_calls.refresh, 1);
        EXPECT_EQ(g_rectLayoutNesting, 0);
    }
    // Tracking off: stored and recomputed, nobody notified.
    EXPECT_EQ(g_calls.dirty + g_calls.dispatched, 0);
}

TEST_F(RectLayoutTest, PairTwoReadsThroughARefresh) {
    component_.pairs[2] = {5, 6};
    Vector2f* pair = RectLayout_GetPair2(&component_);
    EXPECT_EQ(pair, &component_.pairs[2]);
    EXPECT_EQ(g_calls.refresh, 1);
    EXPECT_EQ(g_rectLayoutNesting, 0);
}

}  // namespace
}  // namespace orrery
