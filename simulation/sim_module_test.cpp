/*
 * Checks the module's lazy creation, the choice of the active settings record, the copy through
 * the write barrier and the change notification of the vector settings. The creation test runs in
 * a fixture whose fake services count their calls and hand out a chosen answer. The settings and
 * barrier tests work on process-wide state directly and put it back by hand before they end.
 */
#include "simulation/sim_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scripting/script_runtime_api.h"
#include "simulation/sim_test_support.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {
namespace {

// Static members, because the service hooks are plain function pointers and their lambdas can't
// capture the fixture.
struct ModuleServices {
    static inline int creates = 0;
    static inline int initializes = 0;
    static inline void* answer = nullptr;
};

class SimModuleTest : public ::testing::Test {
protected:
    ScopedHooks<SimModuleServices> moduleServices{g_simModuleServices, SimModuleServices{}};
    void SetUp() override {
        // A module left here by an earlier test would let SimModule_Ensure succeed without calling
        // the fakes.
        SimModuleInstance = nullptr;
        ModuleServices::creates = ModuleServices::initializes = 0;
        moduleServices.Edit().create = [](const void*, int32_t) {
            ++ModuleServices::creates;
            return ModuleServices::answer;
        };
        moduleServices.Edit().initialize = [](void*) { ++ModuleServices::initializes; };
    }
    void TearDown() override {
        SimModuleInstance = nullptr;
    }
};

TEST_F(SimModuleTest, IsLoadedNeverCreatesAndFailedCreationIsRetried) {
    EXPECT_FALSE(SimModule_IsLoaded());
    EXPECT_EQ(ModuleServices::creates, 0);

    ModuleServices::answer = nullptr;
    // A null answer counts as failure: initialize is skipped and the next call asks again, so two
    // calls make two creations.
    EXPECT_FALSE(SimModule_Ensure());
    EXPECT_FALSE(SimModule_Ensure());
    EXPECT_EQ(ModuleServices::creates, 2);
    EXPECT_EQ(ModuleServices::initializes, 0);

    static int module;
    ModuleServices::answer = &module;
    EXPECT_TRUE(SimModule_Ensure());
    EXPECT_TRUE(SimModule_Ensure());
    // Two failed creations and one that succeeds make 3; the fourth SimModule_Ensure finds the
    // module and calls neither service.
    EXPECT_EQ(ModuleServices::creates, 3);
    EXPECT_EQ(ModuleServices::initializes, 1);
    EXPECT_TRUE(SimModule_IsLoaded());
}

TEST(SimSettingsTest, ActiveFlagReadsTheActiveRecord) {
    SimSettingsRecords& records = g_simSettingsRecords;
    LabeledArray_Init(records.overrides, 1);
    LabeledArray_SetCapacity(records.overrides, 2);
    // The elements are written through data directly, so the count is set by hand once there is
    // room for two.
    records.overrides.count = 2;
    records.overrides.data[0] = {0x40, {}};
    records.overrides.data[1] = {0x00, {}};
    records.defaults.flags = 0;

    records.activeIndex = -1;  // overrides exist but none is active
    EXPECT_FALSE(SimSettings_ActiveFlag());
    records.activeIndex = 0;
    EXPECT_TRUE(SimSettings_ActiveFlag());
    records.activeIndex = 1;
    EXPECT_FALSE(SimSettings_ActiveFlag());
    // The default record gave false at index -1; with its bit set it must give true at index 5.
    records.defaults.flags = 0x40;
    records.activeIndex = 5;  // past the overrides: the default record
    EXPECT_TRUE(SimSettings_ActiveFlag());

    // The records are process-wide, so nothing of this test may stay in them.
    records.activeIndex = -1;
    records.defaults.flags = 0;
    LabeledArray_FreeAndReset(records.overrides);
}

TEST(ManagedRefCopyTest, BothStoresGoThroughTheBarrier) {
    // Static, so that the captureless lambda below can reach it.
    static std::vector<std::pair<void*, ScriptObject*>> stores;
    stores.clear();
    GcWriteBarrierFn previous = GcWriteBarrier;
    // The fake has to do the store itself, or the destination would stay null.
    GcWriteBarrier = [](ScriptObject*, void* slot, ScriptObject* value) {
        stores.emplace_back(slot, value);
        *static_cast<ScriptObject**>(slot) = value;
    };
    // There is no object at this address; the test just compares the pointer.
    auto* object = reinterpret_cast<ScriptObject*>(0x1000);
    ScriptObject* source = object;
    ScriptObject* destination = nullptr;
    ManagedRef_Copy(&destination, &source);
    // Restored before the checks, because a failing ASSERT_EQ leaves the test at once.
    GcWriteBarrier = previous;
    EXPECT_EQ(destination, object);
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[1].first, &destination);
    EXPECT_EQ(stores[0].second, object);
}

TEST(SimVectorSettingsTest, NotifiesOnlyOnChangeButAlwaysStores) {
    NotifyCounter notified;
    SimVectorSettings settings(1);
    const Vector3f value{1, 2, 3};
    SimVectorSettings_SetB(&settings, &value);
    EXPECT_EQ(notified.Of(&settings), 1);
    SimVectorSettings_SetB(&settings, &value);  // same value: no notification
    EXPECT_EQ(notified.Of(&settings), 1);
    const Vector3f negativeZero{-0.0f, 2, 3};
    SimVectorSettings_SetA(&settings, &negativeZero);  // -0 equals the stored +0 lane
    EXPECT_EQ(notified.Of(&settings), 2);              // but lanes 2 and 3 differ
    EXPECT_EQ(SimVectorSettings_GetB(&settings).z, 3.0f);
    EXPECT_TRUE(std::signbit(SimVectorSettings_GetA(&settings).x));
}

}  // namespace
}  // namespace orrery
