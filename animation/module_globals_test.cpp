/*
 * Tests the provider registry, the counter and the handler dispatch against the real globals.
 * Because that state outlives a test, the fixture clears the registry and the counter afterwards,
 * and the dispatch test frees its own handler list. The engine hooks are handed to the fixture's
 * hooks_ member, so a compaction can be observed in g_lastCompactedId.
 */
#include "animation/module_globals.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

class ModuleGlobalsTest : public ::testing::Test {
protected:
    ModuleGlobalsTest() : hooks_(g_moduleGlobalsHooks, ModuleGlobals_EngineHooks()) {}
    ~ModuleGlobalsTest() override {
        // This body runs before hooks_ is destroyed, as members go after the destructor's body.
        InterfaceProviderRegistry_Clear();
        g_moduleState.counter = 0;
    }
    ScopedHooks<ModuleGlobalsHooks> hooks_;
};

TEST_F(ModuleGlobalsTest, AnIdTakesOneProviderUntilItIsRemoved) {
    EXPECT_TRUE(InterfaceProviderRegistry_Register(7));
    EXPECT_FALSE(InterfaceProviderRegistry_Register(7));
    EXPECT_FALSE(InterfaceProviderRegistry_Register(-3));
    const auto* bucket = g_interfaceProviders.table.Find(7u);
    ASSERT_NE(bucket, g_interfaceProviders.table.End());
    EXPECT_EQ(bucket->value->referenceCount, 1);
    EXPECT_EQ(bucket->value->label, kProviderLabel);
    EXPECT_EQ(bucket->value->id, 7);

    // Registering does not make an id current, so the test sets it by hand.
    g_interfaceProviders.currentId = 7;
    EXPECT_TRUE(InterfaceProviderRegistry_IsCurrent(7));
    InterfaceProviderRegistry_Remove(7);
    EXPECT_EQ(g_interfaceProviders.previousId, 7);
    EXPECT_EQ(g_interfaceProviders.currentId, -2);
    EXPECT_EQ(g_interfaceProviders.table.count, 0u);
    EXPECT_TRUE(InterfaceProviderRegistry_Register(7));
}

TEST_F(ModuleGlobalsTest, CompactionShrinksAFarGrownTableAndPassesTheId) {
    // The table is made large first; a single provider would otherwise leave nothing to shrink.
    g_interfaceProviders.table.Rehash(1023 * ProviderTable::kUnit);
    ASSERT_TRUE(InterfaceProviderRegistry_Register(3));
    InterfaceProviderRegistry_Compact(-1);  // n = 42: (3 * 42 + 1) / 2 - 1 = 62, so mask 63
    EXPECT_EQ(g_interfaceProviders.table.mask, 63 * ProviderTable::kUnit);
    EXPECT_EQ(g_lastCompactedId, -2);
    // The provider must still be found after the rehash has moved its entry.
    EXPECT_NE(g_interfaceProviders.table.Find(3u), g_interfaceProviders.table.End());
    InterfaceProviderRegistry_Compact(5);  // already small: kept
    // The wanted mask equals the present one, and equal does not count as smaller, so no rehash
    // takes place.
    EXPECT_EQ(g_interfaceProviders.table.mask, 63 * ProviderTable::kUnit);
    EXPECT_EQ(g_lastCompactedId, 5);
}

TEST_F(ModuleGlobalsTest, TheCounterStopsAtItsLimit) {
    // Starting at 65533, the calls give 65534, 65535 and then 0, with the counter left at 65535.
    g_moduleState.counter = kModuleCounterLimit - 2;
    EXPECT_EQ(ModuleState_NextCounter(), kModuleCounterLimit - 1);
    EXPECT_EQ(ModuleState_NextCounter(), kModuleCounterLimit);
    EXPECT_EQ(ModuleState_NextCounter(), 0);
    EXPECT_EQ(g_moduleState.counter.load(), kModuleCounterLimit);
}

class Doubling : public ModuleHandler {
public:
    int32_t Handle(int32_t a, int32_t b, int32_t c) override { return 2 * (a + b + c); }
};

TEST_F(ModuleGlobalsTest, DispatchCallsTheFirstHandlerOfTheKey) {
    // The list stores pointers to these locals, so it has to be emptied before the test returns.
    Doubling first, second;
    LabeledArray_Init(g_moduleState.handlers, 1);
    LabeledArray_PushBack(g_moduleState.handlers, ModuleHandlerEntry{&first, 3});
    LabeledArray_PushBack(g_moduleState.handlers, ModuleHandlerEntry{&second, 4});
    // Key 4 passes over the first entry and reaches the second handler: 2 * (1 + 2 + 3) = 12.
    EXPECT_EQ(ModuleState_Dispatch(4, 1, 2, 3), 12);
    EXPECT_EQ(ModuleState_Dispatch(9, 1, 2, 3), -1);
    LabeledArray_FreeAndReset(g_moduleState.handlers);
}

}  // namespace
}  // namespace orrery
