#include "bindings/script2/render_batch_bindings.h"

#include <gtest/gtest.h>

#include "render/loop/sphere_entry_export.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

int g_calls = 0;
ScriptObject* g_target = nullptr;

ScriptObject* Receive(ScriptObject*, void** arguments) {
    ++g_calls;
    // Each argument slot holds the address of a value, so the object reference is read through one
    // more pointer.
    g_target = *static_cast<ScriptObject**>(arguments[0]);
    return nullptr;
}

TEST(RenderBatchBindings, SphereExportIsReachedByNameAndSkipsEmptyLists) {
    IdentityTables_Init();
    StandInRuntime runtime;
    for (const BindingEntry& e : RenderBatchBindings()) runtime.RegisterInternalCall(e.name, e.function);
    ScriptClass* klass = runtime.DefineClass("Engine", "Rendering", "SphereExportBinding", nullptr);
    SphereEntryExport_SetMethod(runtime.AddMethod(klass, "Receive", &Receive));
    ScriptObject* target = runtime.Keep(runtime.NewObject(klass));
    const int32_t ids[] = {-7};  // names nothing: rejected, and the call still happens
    g_calls = 0;
    // A count of -3 is treated as an empty list: no exception, and Receive is not called, so
    // g_calls stays 0.
    auto empty = runtime.CallInternal<void>("SphereEntryBatch_ExportScript", ids, int32_t{-3}, target,
                                            static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(empty.exception, nullptr);
    EXPECT_EQ(g_calls, 0);
    auto one = runtime.CallInternal<void>("SphereEntryBatch_ExportScript", ids, int32_t{1}, target,
                                          static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(one.exception, nullptr);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_target, target);
    // The method belongs to the local runtime, so the export drops it before that runtime is
    // destroyed.
    SphereEntryExport_SetMethod(nullptr);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
