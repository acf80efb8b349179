#include "bindings/render/render_batch_bindings.h"

#include <gtest/gtest.h>

#include <memory>

#include "bindings/render/render_bindings.h"
#include "gfx/material.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/renderer_component.h"
#include "render/loop/renderer_batch_filter.h"
#include "render/loop/sphere_entry_export.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

int g_calls = 0;
ScriptObject* g_target = nullptr;

// Each entry of the argument array points at a slot that holds the argument, so the target takes
// one more dereference.
ScriptObject* Receive(ScriptObject*, void** arguments) {
    ++g_calls;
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
    // The array does hold an id, so the count of -3 alone must stop the export; it becomes 0 ids
    // and the managed method is not called.
    auto empty = runtime.CallInternal<void>("SphereEntryBatch_ExportScript", ids, int32_t{-3}, target,
                                            static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(empty.exception, nullptr);
    EXPECT_EQ(g_calls, 0);
    auto one = runtime.CallInternal<void>("SphereEntryBatch_ExportScript", ids, int32_t{1}, target,
                                          static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(one.exception, nullptr);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_target, target);
    // The method belongs to this test's runtime, so the export must not keep it after the runtime
    // is destroyed.
    SphereEntryExport_SetMethod(nullptr);
    IdentityTables_Shutdown();
}

class RendererFilterBindings : public ::testing::Test {
protected:
    // The entry points must be registered before the create call, which goes by name.
    void SetUp() override {
        IdentityTables_Init();
        for (const BindingEntry& e : RenderBatchBindings()) runtime.RegisterInternalCall(e.name, e.function);
        RenderBindings_Folder().install();
        self = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
        ASSERT_EQ(runtime.CallInternal<void>("RendererFilterSettings_CreateScript", self).exception, nullptr);
    }
    // Also runs after a test that destroyed the settings itself: the slot is null by then and the
    // call returns without freeing.
    void TearDown() override {
        runtime.CallInternal<void>("RendererFilterSettings_DestroyScript", self);
        RenderBindings_Folder().uninstall();
        IdentityTables_Shutdown();
    }
    // Reads the raw pointer from the first field with no liveness check, so the result may be used
    // only while the settings exist.
    RendererFilterSettings* Native() {
        return *static_cast<RendererFilterSettings**>(ScriptObject_FirstField(self));
    }
    StandInRuntime runtime;
    ScriptObject* self = nullptr;
};

TEST_F(RendererFilterBindings, SettingsBytesAndRules) {
    // Any non-zero byte is stored as 1, so 7 reads back as 1, and the untouched second flag still
    // reads 0.
    runtime.CallInternal<void>("RendererFilterSettings_SetAllowPartialScript", self, uint8_t{7});
    EXPECT_EQ(runtime.CallInternal<uint8_t>("RendererFilterSettings_GetAllowPartialScript", self).value, 1);
    EXPECT_EQ(runtime.CallInternal<uint8_t>("RendererFilterSettings_GetUseRulesScript", self).value, 0);
    // The first rule has no keyword and must give an empty string. The second gets one below, kept
    // by the runtime so that a collection cannot take it while only this native array points to
    // it.
    MaterialRuleScript rules[2] = {{1, 0, 2500, 7, 2, 0x6, nullptr}, {0, 10, 20, 0, 0, 1, nullptr}};
    ScriptObject* keyword = runtime.Keep(runtime.NewString(u"GLOW"));
    rules[1].keyword = keyword;
    runtime.CallInternal<void>("RendererFilterSettings_AppendRulesScript", self,
                               static_cast<const MaterialRuleScript*>(rules), int32_t{2});
    // A count of -1 appends nothing, so the count checked next stays at 2.
    runtime.CallInternal<void>("RendererFilterSettings_AppendRulesScript", self,
                               static_cast<const MaterialRuleScript*>(rules), int32_t{-1});
    ASSERT_EQ(Native()->rules.count, 2u);
    EXPECT_EQ(Native()->rules.data[0].tagKey, 7);
    EXPECT_EQ(ShortString_Size(Native()->rules.data[0].keyword), 0u);
    EXPECT_STREQ(ShortString_CStr(Native()->rules.data[1].keyword), "GLOW");
    EXPECT_EQ(Native()->rules.data[1].queueMax, 20);
    runtime.CallInternal<void>("RendererFilterSettings_ClearRulesScript", self);
    EXPECT_EQ(Native()->rules.count, 0u);
    // A wrapper without settings raises instead of reading through null.
    runtime.CallInternal<void>("RendererFilterSettings_DestroyScript", self);
    EXPECT_NE(runtime.CallInternal<uint8_t>("RendererFilterSettings_GetUseRulesScript", self).exception,
              nullptr);
    EXPECT_NE(runtime.CallInternal<void>("RendererFilterSettings_ClearRulesScript", self).exception, nullptr);
}

int g_filterCalls = 0;
ScriptObject* ReceiveFilter(ScriptObject*, void**) {
    ++g_filterCalls;
    return nullptr;
}

TEST_F(RendererFilterBindings, FilterWritesWrappersIntoBothListsAndANullListRaises) {
    // The material enables keyword 3, the one the shader marks, so its keyword word is 1 << 3 = 8.
    Shader shader(27);
    shader.keywordCount = 8;
    shader.markedKeyword = 3;
    Object_RegisterNewInstance(&shader);
    Material material(27);
    material.shaderId = shader.instanceId;
    material.enabledKeywords = {uint64_t{1} << 3};
    Object_RegisterNewInstance(&material);
    GameEntity entity(27);
    entity.activeSelf = 1;
    RendererComponent renderer(27);
    GameEntity_AddComponent(&entity, &renderer);
    renderer.enabled = 1;
    Object_RegisterNewInstance(&renderer);
    RendererComponent_SetMaterialCount(&renderer, 1);
    RendererComponent_SetMaterialId(&renderer, 0, material.instanceId);
    renderer.referenceBeforeTransform = shader.instanceId;  // any live object stands for the geometry

    ScriptClass* klass = runtime.DefineClass("Engine", "Rendering", "FilterReceiver", nullptr);
    RendererBatch_SetMethod(runtime.AddMethod(klass, "Receive", &ReceiveFilter));
    ScriptObject* receiver = runtime.Keep(runtime.NewObject(klass));
    ScriptObject* materials = runtime.Keep(runtime.NewObject(runtime.listClass()));
    ScriptObject* geometry = runtime.Keep(runtime.NewObject(runtime.listClass()));
    // A stale longer list: the tail past the new size is cleared.
    ManagedList_WriteInstanceObjects(geometry,
                                  std::vector<int32_t>{material.instanceId, material.instanceId}.data(), 2);
    const int32_t ids[] = {renderer.instanceId};
    g_filterCalls = 0;
    auto call = runtime.CallInternal<void>("RendererBatch_FilterScript", self,
                                           static_cast<const int32_t*>(ids), int32_t{1}, receiver, materials,
                                           geometry, static_cast<ScriptObject*>(nullptr), uint8_t{0});
    EXPECT_EQ(call.exception, nullptr);
    EXPECT_EQ(g_filterCalls, 1);
    auto size = [](ScriptObject* list) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    };
    // Reads the backing array directly and ignores the list's size, so the slot behind the last
    // item can be checked too.
    auto item = [](ScriptObject* list, size_t i) {
        ScriptObject* items =
            *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
        return *ScriptArray_ReferenceSlot(items, i);
    };
    ASSERT_EQ(size(materials), 1);
    EXPECT_EQ(ManagedToNativeObject(item(materials, 0)), &material);
    ASSERT_EQ(size(geometry), 1);
    EXPECT_EQ(ManagedToNativeObject(item(geometry, 0)), &shader);
    // The list held two items before; one id now gives size 1, and slot 1 must be null so that it
    // does not keep the stale wrapper reachable.
    EXPECT_EQ(item(geometry, 1), nullptr);

    // The same call with a null second list must raise before the callback, so the counter stays
    // at 1.
    call = runtime.CallInternal<void>("RendererBatch_FilterScript", self, static_cast<const int32_t*>(ids),
                                      int32_t{1}, receiver, materials, static_cast<ScriptObject*>(nullptr),
                                      static_cast<ScriptObject*>(nullptr), uint8_t{0});
    EXPECT_NE(call.exception, nullptr);
    EXPECT_EQ(g_filterCalls, 1);
    RendererBatch_SetMethod(nullptr);
    // The objects live on the stack and must leave the identity tables before they are destroyed
    // at the end of the test.
    Object_UnregisterInstance(&renderer);
    Object_UnregisterInstance(&material);
    Object_UnregisterInstance(&shader);
}

}  // namespace
}  // namespace orrery
