/*
 * Tests when a change notification marks and dispatches, how the curve-scale setter splits a
 * shared block, and how end keys are added and then overwritten. The fixture swaps in hooks that
 * append to g_calls, so tests read the order of calls from there. It puts the tracking globals
 * back afterwards, while the block test at the end runs without the fixture.
 */
#include "objects/entities/shared_block.h"

#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <vector>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

struct Calls {
    uint32_t flags = 0;
    std::vector<std::string> seen;
};
Calls g_calls;

class TrackedObject : public EngineObject {
public:
    TrackedObject() : EngineObject(1) {}
};

class ChangeNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = {};
        ChangeTrackingHooks hooks;
        // The lambdas capture nothing and reach the test's state through g_calls; returning the
        // address of flags lets a test change them after the hooks are installed.
        hooks.flags = [](void*) { return &g_calls.flags; };
        hooks.markDirty = [](void*, uint32_t) { g_calls.seen.push_back("dirty"); };
        hooks.dispatch = [](void*, uint32_t) { g_calls.seen.push_back("dispatch"); };
        g_tracking.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
        // First index and length: the cases below expect dispatch for 4 and 5 but not for 3 or 6.
        ChangeTrackedClassRange = {4, 2};
    }
    void TearDown() override {
        g_tracking.reset();
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = {0, 0};
    }
    static void SetClassIndex(EngineObject& o, uint32_t index) {
        // Keeps the low 21 bits and puts the index above them; index 4 becomes 0x800000.
        o.headerWord = (o.headerWord & 0x1FFFFF) | (index << 21);
    }
};

TEST_F(ChangeNotificationTest, SequenceByFlagsAndClassRange) {
    struct Case {
        uint8_t enabled;
        uint32_t flags;
        uint32_t classIndex;
        std::vector<std::string> expected;
    };
    // Flag 0x10000 decides the dirty mark and the class range decides the dispatch, each without
    // the other; with tracking off neither happens.
    const Case cases[] = {
        {0, 0x10000, 4, {}},        {1, 0x10000, 4, {"dirty", "dispatch"}},
        {1, 0, 5, {"dispatch"}},    {1, 0x10000, 6, {"dirty"}},
        {1, 0x10000, 3, {"dirty"}},  // below first: the unsigned difference is large
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classIndex);
        g_calls.seen.clear();
        g_calls.flags = c.flags;
        ChangeTrackingEnabled = c.enabled;
        TrackedObject o;
        SetClassIndex(o, c.classIndex);
        ChangeNotify_Fire(&o);
        EXPECT_EQ(g_calls.seen, c.expected);
    }
    g_calls.seen.clear();
    ChangeTrackingEnabled = 1;
    g_calls.flags = 0x10000;
    // With no object there is no class to match, so only the dirty mark is expected.
    ChangeNotify_Fire(nullptr);
    EXPECT_EQ(g_calls.seen, (std::vector<std::string>{"dirty"}));
}

TEST_F(ChangeNotificationTest, CurveScaleSetterCopiesSharedBlocksAndNotifiesNaN) {
    SharedBlock320* shared = SharedBlock320_Create(308);
    // Raises the count to 2, which forces the setter below to copy.
    RefCounted_Retain(&shared->header);  // two holders
    SharedBlock320* mine = shared;
    TrackedObject holder;
    SetClassIndex(holder, 4);
    SharedBlock320Holder_SetCurveScale(&holder, &mine, 2.0f);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(mine->header.count.load(), 1u);
    EXPECT_EQ(shared->header.count.load(), 1u);
    EXPECT_EQ(shared->curveScale, 0.0f);
    // The flags are 0 here, so the one call is the dispatch for class index 4.
    EXPECT_EQ(g_calls.seen.size(), 1u);

    SharedBlock320* again = mine;
    SharedBlock320Holder_SetCurveScale(&holder, &again, 2.0f);  // unchanged: nothing
    EXPECT_EQ(again, mine);
    EXPECT_EQ(g_calls.seen.size(), 1u);
    SharedBlock320Holder_SetCurveScale(&holder, &again, NAN);
    SharedBlock320Holder_SetCurveScale(&holder, &again, NAN);  // NaN never equals: notified twice
    EXPECT_TRUE(std::isnan(again->curveScale));
    EXPECT_EQ(again, mine);  // unshared: written in place
    EXPECT_EQ(g_calls.seen.size(), 3u);
    // again and mine are the same block, so two releases cover both blocks.
    SharedBlock320_Release(mine);
    SharedBlock320_Release(shared);
}

TEST(SharedBlock320, EndKeysAreCreatedThenWritten) {
    SharedBlock320* block = SharedBlock320_Create(309);
    // Starts with one key so that the first end write adds a key and the second overwrites it.
    FloatCurve_AddKey(&block->curve, FloatCurveKey{0.0f, 1.0f, 0, 0, 0, 0, 0});
    SharedBlock320_SetCurveEndValue(block, 5.0f);
    ASSERT_EQ(block->curve.keys.count, 2u);
    EXPECT_EQ(block->curve.keys[1].time, 1.0f);
    EXPECT_EQ(block->curve.keys[1].value, 5.0f);
    SharedBlock320_SetCurveEndValue(block, 6.0f);
    EXPECT_EQ(block->curve.keys.count, 2u);
    EXPECT_EQ(block->curve.keys[1].value, 6.0f);
    EXPECT_EQ(block->curve.cache[0].first, 0u);
    EXPECT_TRUE(std::isinf(block->curve.cache[1].second));

    block->gradient.colorKeyCount = 1;
    block->gradient.alphaKeyCount = 1;
    // 51 / 255 is 0.2, which shows the byte scale at work.
    const uint8_t color[4] = {255, 0, 51, 255};
    SharedBlock320_SetGradientEndColor(block, color);
    EXPECT_EQ(block->gradient.colorKeyCount, 2);
    EXPECT_EQ(block->gradient.colorTimes[1], 0xFFFF);
    EXPECT_EQ(block->gradient.alphaTimes[1], 0xFFFF);
    EXPECT_FLOAT_EQ(block->gradient.colors[1].r, 1.0f);
    EXPECT_FLOAT_EQ(block->gradient.colors[1].b, 0.2f);
    EXPECT_FLOAT_EQ(block->gradient.colors[1].a, 1.0f);
    // 200 is cut to 8, so the colour lands in slot 7; the alpha count is still 2, so alpha goes to
    // slot 1.
    block->gradient.colorKeyCount = 200;  // damaged: stays inside the eight keys
    SharedBlock320_SetGradientEndColor(block, color);
    EXPECT_FLOAT_EQ(block->gradient.colors[7].r, 1.0f);
    SharedBlock320_Release(block);
}

}  // namespace
}  // namespace orrery
