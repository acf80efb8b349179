/*
 * Checks that destroying an engine object clears its managed wrapper's native pointer and frees
 * its handle, while a second object's wrapper stays tied. The fixture brings up the identity
 * tables and then the module, and takes them down in reverse.
 */
#include "scripting/scripting_module.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr uint16_t kProbeLabel = 304;
ClassRecord g_probeClass{nullptr, nullptr, "WrapperProbe", "", "", 21, 0, 1, 1, {}, {}, nullptr, 0};
class Probe : public EngineObject {
public:
    Probe() : EngineObject(kProbeLabel) {}
    const ClassRecord* ClassDescriptor() const override { return &g_probeClass; }
};

Probe* MakeProbe() {
    auto* probe = new (MemoryLabel_Allocate(sizeof(Probe), 8, kProbeLabel, __FILE__, __LINE__)) Probe();
    Object_RegisterNewInstance(probe);
    return probe;
}

class ScriptingModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        Scripting_Install();
    }
    void TearDown() override {
        Scripting_Uninstall();
        IdentityTables_Shutdown();
    }
    // As a member, the runtime is built before SetUp and outlives TearDown, so it is still there
    // when Scripting_Uninstall runs.
    StandInRuntime runtime;
};

TEST_F(ScriptingModuleTest, DestroyingAnObjectCutsItsWrapperLooseAndFreesTheHandle) {
    Probe* doomed = MakeProbe();
    Probe* kept = MakeProbe();
    ScriptObject* doomedWrapper = nullptr;
    ScriptObject* keptWrapper = nullptr;
    NativeToManagedObject(&doomedWrapper, doomed);
    NativeToManagedObject(&keptWrapper, kept);
    // The runtime is given the addresses of these locals, so both roots are removed before the
    // test returns.
    runtime.AddRoot(&doomedWrapper);
    runtime.AddRoot(&keptWrapper);
    // Copied now because the release hook zeroes the object's field, and the object itself is gone
    // after Object_Destroy.
    const ManagedHandle handle = doomed->managedHandle;
    ASSERT_EQ(runtime.HandleTarget(handle), doomedWrapper);

    Object_Destroy(doomed);
    EXPECT_EQ(ManagedToNativeObject(doomedWrapper), nullptr);
    EXPECT_EQ(runtime.HandleTarget(handle), nullptr);  // freed
    EXPECT_EQ(ManagedToNativeObject(keptWrapper), kept);

    Object_Destroy(kept);
    runtime.RemoveRoot(&doomedWrapper);
    runtime.RemoveRoot(&keptWrapper);
}

}  // namespace
}  // namespace orrery
