// Object identity over the loader: unknown ids resolved through the loader's
// queries that Serialize_Install gives object identity.
#include <gtest/gtest.h>

#include <optional>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/identity_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "serialize/loader.h"
#include "serialize/loader_table.h"
#include "serialize/serialize_module.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

using namespace ::orrery::testing;

class IdentityLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        InstanceIdCounter = 0;
        g_events = {};
        Serialize_Install();
        Loader_Reset();
    }
    void TearDown() override {
        IdentityTables_Shutdown();
        Loader_Reset();
        Serialize_Uninstall();
        g_tracking.reset();
    }
    static EngineObject* Resolve(int32_t id) { return ResolveInstanceId(&id); }
};

TEST_F(IdentityLoadingTest, UnknownIdsGoToTheHookThenTheLoader) {
    static TestObject* loadedObject;
    loadedObject = MakeObject();
    Loader_SetObjectSource([](int32_t id, void*) -> void* { return id == 500 ? loadedObject : nullptr; },
                           nullptr);

    EXPECT_EQ(Resolve(0), nullptr);
    EXPECT_EQ(Resolve(-8), nullptr);  // runtime ids are never loaded
    EXPECT_EQ(Loader_Stats().loads, 0u);

    EXPECT_EQ(Resolve(500), loadedObject);
    EXPECT_EQ(Loader_Stats().loads, 1u);
    EXPECT_EQ(Loader_Stats().completions, 1u);
    // Loaded before: found in the loader's table and marked used.
    EXPECT_EQ(Resolve(500), loadedObject);
    EXPECT_EQ(Loader_Stats().loads, 1u);
    EXPECT_EQ(Loader_Stats().markedUsed, 1u);

    EXPECT_EQ(Resolve(501), nullptr);  // the load fails
    EXPECT_EQ(Loader_Stats().completions, 1u);

    static TestObject* hooked;
    hooked = MakeObject();
    ScopedHooks<InstanceIdResolveHookSlot> resolve(
        InstanceIdResolveHook,
        {[](int32_t id, void*) -> EngineObject* { return id == 9 || id == -9 ? hooked : nullptr; }, nullptr});
    EXPECT_EQ(Resolve(9), hooked);
    EXPECT_EQ(Resolve(-9), hooked);
    EXPECT_EQ(Loader_Stats().loads, 2u);
    Object_DeleteLabeled(hooked);
    Object_DeleteLabeled(loadedObject);
}

TEST_F(IdentityLoadingTest, ResolveDuringALoadLogsAndReturnsNull) {
    Loader_SetObjectSource([](int32_t, void*) -> void* { return nullptr; }, nullptr);
    Loader_SetLoadState(3);
    LogCapture log;
    EXPECT_EQ(Resolve(42), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 1656);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    EXPECT_EQ(log.Entries()[0].instanceId, 42);
    EXPECT_EQ(Loader_Stats().loads, 0u);
}

TEST_F(IdentityLoadingTest, LockedFindFallsBackToReadyObjectsBeingLoaded) {
    TestObject* o = MakeObject();
    Loader_SetPending(600, o, false);
    EXPECT_EQ(Object_FindByIdLocked(600), nullptr);
    Loader_SetPending(600, o, true);
    EXPECT_EQ(Object_FindByIdLocked(600), o);
    EXPECT_EQ(Object_FindByIdLocked(601), nullptr);
    Object_DeleteLabeled(o);
}

TEST_F(IdentityLoadingTest, FileReferencesOfIdsAreZero) {
    const int32_t ids[] = {5};
    Loader_SetRemapperIds(ids, 1);
    for (int32_t id : {0, 5, 6}) {
        ObjectReference ref{9, 9};
        InstanceId_ToFileRef(id, &ref);
        EXPECT_EQ(ref.fileId, 0);
        EXPECT_EQ(ref.pathId, 0);
    }
}

TEST_F(IdentityLoadingTest, PersistentObjectsAreForgottenByTheLoader) {
    static TestObject* loadedObject;
    loadedObject = MakeObject();
    loadedObject->instanceId = 700;
    loadedObject->headerWord |= kObjectPersistentBit;
    Loader_SetObjectSource([](int32_t, void*) -> void* { return loadedObject; }, nullptr);
    ASSERT_EQ(Resolve(700), loadedObject);
    Object_RegisterInstance(loadedObject);
    Object_Destroy(loadedObject);
    EXPECT_EQ(Loader_Stats().forgotten, 1u);
    Loader_SetObjectSource(nullptr, nullptr);
    EXPECT_EQ(Resolve(700), nullptr);
}

}  // namespace
}  // namespace orrery
