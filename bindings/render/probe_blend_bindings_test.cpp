#include "bindings/render/probe_blend_bindings.h"

#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

TEST(ProbeBlendBindings, ElementsHoldTheProbesWrapperThroughTheBarrierAndItsWeight) {
    IdentityTables_Init();
    {
        // The inner scope ends the runtime before the identity tables are shut down below.
        StandInRuntime runtime;
        ScriptClass* element =
            runtime.DefineValueType("Engine", "Rendering", "ProbeBlend", sizeof(ManagedProbeBlendEntry),
                                    alignof(ManagedProbeBlendEntry));
        runtime.AddFieldAt(element, "probe", runtime.engineObjectClass(), 0);
        runtime.AddFieldAt(element, "weight", runtime.singleClass(),
                           offsetof(ManagedProbeBlendEntry, weight));
        ScriptObject* array = runtime.Keep(runtime.NewArray(element, 2));
        EnvironmentProbe probe(1);
        Object_RegisterNewInstance(&probe);

        const ProbeBlendEntry entries[2] = {{&probe, 0.75f, 0}, {nullptr, 0.25f, 0}};
        for (int i = 0; i < 2; ++i)
            ProbeBlendEntry_ToManaged(entries[i], array,
                                      &StandInRuntime::Element<ManagedProbeBlendEntry>(array, i));
        runtime.Collect();  // the stored wrapper is reachable through the array alone

        const ManagedProbeBlendEntry& first = StandInRuntime::Element<ManagedProbeBlendEntry>(array, 0);
        const ManagedProbeBlendEntry& second = StandInRuntime::Element<ManagedProbeBlendEntry>(array, 1);
        EXPECT_EQ(first.weight, 0.75f);
        ASSERT_NE(first.probe, nullptr);
        EXPECT_EQ(ManagedToNativeObject(first.probe), &probe);
        EXPECT_EQ(second.weight, 0.25f);
        EXPECT_EQ(second.probe, nullptr);
        bool barriered = false;
        // The log must hold a store with this array as owner, the first element's slot address and
        // the wrapper itself; a plain assignment would leave the right value in the element and
        // still fail here.
        for (const auto& store : runtime.BarrierLog())
            barriered = barriered ||
                        (store.owner == array && store.slot == &first.probe && store.value == first.probe);
        EXPECT_TRUE(barriered);
        EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
        Object_UnregisterInstance(&probe);
    }
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
