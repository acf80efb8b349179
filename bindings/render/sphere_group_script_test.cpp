// Sphere groups from the script side: the pinned sphere array, deliveries to
// the managed method (an exception there is reported and swallowed) and the
// per-camera records the camera teardown erases.
#include "bindings/render/sphere_group_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "bindings/render/render_bindings.h"
#include "render/camera/camera.h"
#include "render/render_module.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// What the managed method received, plus the raise switch a test sets to make the next call fail.
struct Seen {
    ScriptObject* target = nullptr;
    std::vector<SphereStateChange> changes;
    int calls = 0;
    bool raise = false;
};
// StatesChanged is a plain function with no context argument, so it finds the running test's
// record through this pointer.
Seen* g_seen = nullptr;

// Undoes the packing in DeliverChanges: an argument slot holds the address of a local, so one
// dereference gives the object, the list pointer or the count.
ScriptObject* StatesChanged(ScriptObject*, void** arguments) {
    ++g_seen->calls;
    g_seen->target = *static_cast<ScriptObject**>(arguments[0]);
    const auto* list = *static_cast<const SphereStateChange* const*>(arguments[1]);
    const int32_t count = *static_cast<const int32_t*>(arguments[2]);
    // Copied because the list belongs to the sender and need not outlive the call.
    g_seen->changes.assign(list, list + count);
    // Raised last, so a failing call is still counted and its changes are kept for the test to
    // inspect.
    if (g_seen->raise)
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "InvalidOperationException", "script failed"));
    return nullptr;
}

class SphereGroupScript : public ::testing::Test {
protected:
    // The sink is set before the managed method is published, so a delivery cannot arrive while
    // g_seen is null or stale.
    void SetUp() override {
        g_seen = &seen;
        Render_Install();
        RenderBindings_Folder().install();
        groupClass = runtime.DefineClass("Engine", "Orrery", "SphereGroup", runtime.objectClass());
        sphereType = runtime.DefineValueType("Engine", "Orrery", "BoundingSphere", 16, 4);
        g_sphereGroupManaged.statesChanged = runtime.AddMethod(groupClass, "OnStatesChanged", StatesChanged);
    }
    // Undoes the setup in reverse. The method pointer is cleared first because it comes from the
    // runtime member, which dies with the fixture.
    void TearDown() override {
        g_sphereGroupManaged.statesChanged = nullptr;
        RenderBindings_Folder().uninstall();
        Render_Uninstall();
    }
    StandInRuntime runtime;
    Seen seen;
    ScriptClass* groupClass = nullptr;
    ScriptClass* sphereType = nullptr;
};

TEST_F(SphereGroupScript, SpheresComeFromThePinnedArrayAndChangesReachTheScript) {
    ScriptObject* self = runtime.Keep(runtime.NewObject(groupClass));
    SphereGroup* group = SphereGroupScript_Create(self);
    EXPECT_EQ(group->registryIndex, 0);
    ScriptObject* array = runtime.Keep(runtime.NewArray(sphereType, 2));
    StandInRuntime::Element<SphereRecord>(array, 1) = SphereRecord{0, 0, 5, 1};
    SphereGroupScript_SetSpheres(group, array);
    ASSERT_EQ(group->sphereCount, 2u);
    EXPECT_EQ(group->sphereCapacity, 2u);
    EXPECT_EQ(group->spheres[1].z, 5.0f);
    {
        LogCapture log;
        // The array holds 2 spheres, so 3 is too many, and -1 arrives as the largest unsigned
        // count. Both calls log once and leave the count at 2.
        SphereGroupScript_SetSphereCount(group, 3);
        SphereGroupScript_SetSphereCount(group, -1);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_EQ(group->sphereCount, 2u);
    }
    // Sphere 0 keeps its delivered state, so the delivery holds one change, for index 1.
    group->states[1] = 0x81;
    SphereGroup_DeliverResults(group);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.target, self);
    ASSERT_EQ(seen.changes.size(), 1u);
    EXPECT_EQ(seen.changes[0].index, 1u);
    EXPECT_EQ(seen.changes[0].current, 0x81);

    seen.raise = true;
    // Gives the second delivery a change to report; with no difference from the delivered states
    // the call count could not show that the script was reached.
    group->states[0] = 3;
    {
        LogCapture log;
        SphereGroup_DeliverResults(group);  // must not unwind into the engine
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(group->deliveredStates[0], 3) << "the delivered states stay updated";
    // A null array empties the group and releases the pin on the old array.
    SphereGroupScript_SetSpheres(group, nullptr);
    EXPECT_EQ(group->sphereCount, 0u);
    EXPECT_EQ(group->pinHandle, 0u);
    SphereGroupScript_Dispose(group);
    EXPECT_EQ(g_sphereGroupRegistry->groups.count, 0u);
}

TEST_F(SphereGroupScript, UndisposedGroupsAreLoggedAndCameraRecordsErasedOneAtATime) {
    {
        LogCapture log;
        // Finalising a live group logs once, while the null group on the next line adds no entry,
        // hence a total of 1.
        SphereGroupScript_Finalize(SphereGroupScript_Create(nullptr));
        SphereGroupScript_Finalize(nullptr);
        EXPECT_EQ(log.Count(), 1u);
    }
    LabeledArray_PushBack(g_cameraScriptRecords, CameraScriptRecord{5, 0});
    LabeledArray_PushBack(g_cameraScriptRecords, CameraScriptRecord{7, 0});
    LabeledArray_PushBack(g_cameraScriptRecords, CameraScriptRecord{5, 0});
    // Goes through the installed hook, as camera teardown does, which also proves the install step
    // set it. The first 5 goes, and 7 and the second 5 move down.
    g_cameraHooks->eraseScriptRecord(5);
    ASSERT_EQ(g_cameraScriptRecords.count, 2u);
    EXPECT_EQ(g_cameraScriptRecords[0].cameraId, 7);
    EXPECT_EQ(g_cameraScriptRecords[1].cameraId, 5);
}

}  // namespace
}  // namespace orrery
