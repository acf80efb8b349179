/*
 * Tests handle checking, slot release and the engine's float write on a two-slot table that stands
 * in for the global one. The fixture swaps the table in and back out, while each write goes
 * through the hook slot as it would in the engine.
 */
#include "animation/value_handles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/entities/component.h"

namespace orrery {
namespace {

class ValueHandlesTest : public ::testing::Test {
protected:
    // saved_ copies the global table during member initialization, before the body replaces it
    // with one pointing at this fixture's arrays. Those arrays die with the fixture, so the
    // destructor has to put the copy back.
    ValueHandlesTest() : saved_(g_valueHandleTable), hooks_(g_valueHandleHooks, ValueHandle_EngineHooks()) {
        entries[0] = {&f, kValueKindFloat, nullptr, nullptr};
        entries[1] = {&i, kValueKindBits32, nullptr, nullptr};
        g_valueHandleTable = {versions, 2, entries};
    }
    ~ValueHandlesTest() override { g_valueHandleTable = saved_; }
    float f = 0;
    int32_t i = 0;
    uint32_t versions[2] = {4, 6};
    ValueHandleEntry entries[2]{};
    ValueHandleTable saved_;
    ScopedHooks<ValueHandleHooks> hooks_;
};

TEST_F(ValueHandlesTest, AHandleNamesItsSlotOnlyAtTheSlotsExactVersion) {
    struct Case {
        ValueHandle handle;
        // Index 2 equals the slot count and is the first one out of range; the negative indexes
        // carry slot 0's version, so only their index can reject them.
        bool good;
    } cases[] = {{{0, 4}, true},  {{1, 6}, true},  {{0, 5}, false}, {{1, 7}, false},
                 {{2, 4}, false}, {{-1, 4}, false}, {{INT32_MIN, 4}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ValueHandle_Check(c.handle) != nullptr, c.good) << c.handle.index << " " << c.handle.version;
    }
    ValueHandles_ReleaseSlot(ValueHandle_Check({1, 6}));
    EXPECT_EQ(versions[1], 0u);
    EXPECT_TRUE(ValueHandleEntry_IsEmpty(entries[1]));
    EXPECT_EQ(ValueHandle_Check({1, 6}), nullptr);
    EXPECT_EQ(ValueHandle_Check({1, 0}), &entries[1]);  // a cleared slot: found, and empty
}

TEST_F(ValueHandlesTest, TheEnginesFloatWriteStoresByKind) {
    // Starting at 7 makes the later stored 0 distinguishable from an untouched byte.
    uint8_t byte = 7;
    BaseComponent component(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    g_valueHandleHooks->writeFloat(entries[0], 2.5f);
    EXPECT_EQ(f, 2.5f);
    g_valueHandleHooks->writeFloat(entries[1], nan);  // the x86 result, not undefined behaviour
    EXPECT_EQ(i, INT32_MIN);
    g_valueHandleHooks->writeFloat({&byte, kValueKindBool, nullptr, nullptr}, 0.0f);
    EXPECT_EQ(byte, 0);
    // The value pointer is null here because this kind writes through the owner.
    g_valueHandleHooks->writeFloat({nullptr, kValueKindComponentBool, &component, nullptr}, 0.0f);
    EXPECT_EQ(component.enabled, 0);
    // The byte is 0 by now, so a kind wrongly handled as a bool would show up as 1.
    g_valueHandleHooks->writeFloat({&byte, 3, nullptr, nullptr}, 1.0f);  // another kind: nothing
    EXPECT_EQ(byte, 0);
}

}  // namespace
}  // namespace orrery
