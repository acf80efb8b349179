// The device-side routines a started library runs for scripts: the render
// settings' shared byte handed to every light, and the script listener of a
// script-notified record's reset.
#include <gtest/gtest.h>

#include <vector>

#include "bindings/gfx/script_notified_script.h"
#include "components/light_component.h"
#include "components/light_settings.h"
#include "gfx/passes/device_routines.h"
#include "gfx/render_settings_asset.h"
#include "library/script_call_test_support.h"
#include "render/lighting/light_render_table.h"
#include "services/logging/log_report.h"

namespace orrery {

// Sets up native state by hand, runs a device-side routine on it and reads the state back. The
// first test puts three lights on one settings block and flips the switch through its script entry
// point, with its own asset installed as the global render settings. The second fills a record,
// resets it and looks at both the record and a managed listener. That listener is a plain
// function, so it reports through a global pointer that must be set before it runs. Both tests put
// the previous global value or listener back before they destroy their object.
extern RenderSettingsAsset* g_renderSettings;

namespace {

TEST_F(ScriptCallTest, TheSettingsSharedByteMakesEveryLightsBlockUniqueAndReachesItsRenderRecord) {
    RenderSettingsAsset* settings = RenderSettingsAsset_Create(58);
    Object_RegisterNewInstance(settings);
    RenderSettingsAsset* previous = g_renderSettings;
    g_renderSettings = settings;

    auto* first = AddComponent<LightComponent>(NewEntity(u"first"), "LightComponent");
    auto* second = AddComponent<LightComponent>(NewEntity(u"second"), "LightComponent");
    auto* unlit = AddComponent<LightComponent>(NewEntity(u"unlit"), "LightComponent");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(unlit, nullptr);
    // Three lights on one block, two of them with render records.
    for (LightComponent* light : {second, unlit}) {
        // The light's own block is released before its pointer is overwritten, or that reference
        // would be lost.
        LightSettings_Release(light->settings);
        // The pointer is assigned directly, so the new holder has to be counted by hand: 1 plus 2
        // gives 3. With too low a count the block would look unshared and be changed in place for
        // all three lights.
        first->settings->header.count.fetch_add(1);
        light->settings = first->settings;
    }
    LightRenderTable* table = LightRenderTable_Global();
    // The third light gets no slot and keeps -1, which stands for having no render record.
    for (LightComponent* light : {first, second}) light->renderSlot = LightRenderTable_AllocSlot(table, 1);
    ASSERT_EQ(first->settings->header.count.load(), 3u);

    // The first pass splits the shared block. The second finds each block already unique and must
    // keep it so, while the applied byte goes from 1 back to 0.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        Call<void>("Settings_SetSwitchA", on);
        EXPECT_NE(first->settings, second->settings);
        EXPECT_NE(second->settings, unlit->settings);
        for (LightComponent* light : {first, second, unlit}) EXPECT_EQ(light->settings->header.count.load(), 1u);
        for (LightComponent* light : {first, second})
            EXPECT_EQ(LightRenderTable_At(table, light->renderSlot)->appliedByte, on ? 1 : 0);
    }
    EXPECT_EQ(unlit->renderSlot, -1);

    // Restored before the asset is destroyed, so the global does not point at a dead object.
    g_renderSettings = previous;
    Object_Destroy(settings);
}

struct ListenerCalls {
    int calls = 0;
    EngineObject* native = nullptr;
    bool raise = false;
};
ListenerCalls* g_listenerCalls = nullptr;

ScriptObject* OnReset(ScriptObject*, void** arguments) {
    ++g_listenerCalls->calls;
    // Each argument slot holds the address of the variable with the wrapper, hence the second
    // dereference.
    g_listenerCalls->native = ManagedToNativeObject(*static_cast<ScriptObject**>(arguments[0]));
    // Raised only after the call has been recorded, so a failing call still counts.
    if (g_listenerCalls->raise)
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "InvalidOperationException", "listener failed"));
    return nullptr;
}

TEST_F(ScriptCallTest, AResetRecordStartsOverAndTellsItsScriptListenerWithItsWrapper) {
    ListenerCalls calls;
    g_listenerCalls = &calls;
    auto* record = new (MemoryLabel_Allocate(sizeof(ScriptNotifiedRecord), alignof(ScriptNotifiedRecord), 58, __FILE__,
                                             __LINE__)) ScriptNotifiedRecord(58);
    Object_SetTypeIndexFromClass(record);
    Object_RegisterNewInstance(record);
    int32_t borrowed[3] = {4, 5, 6};
    // Gives every field that is checked later a value other than its default, so one the reset
    // skips would show.
    auto fill = [&] {
        for (int32_t& count : record->counts) count = 9;
        LabeledArray_PushBack(record->first, 1);
        LabeledArray_PushBack(record->first, 2);
        record->second.data = borrowed;  // a view of storage the record does not own
        record->second.count = 3;
        // This makes 7: the capacity 3 shifted up by one, with the low bit set for storage that is
        // borrowed.
        record->second.capacityWord = 3 * 2 + 1;
        record->id = 12;
        record->scale = -3.0f;
        for (uint32_t& word : record->words) word = 0xABCD;
    };

    // No listener: the reset alone.
    fill();
    ScriptNotified_Reset(record);
    EXPECT_EQ(calls.calls, 0);
    // Not every default is zero: the counts return to 1 and the id to -1.
    for (int32_t count : record->counts) EXPECT_EQ(count, 1);
    EXPECT_EQ(record->first.count, 0u);
    EXPECT_EQ(record->first.data, nullptr);
    EXPECT_EQ(record->second.count, 0u);
    EXPECT_EQ(record->second.data, nullptr);
    EXPECT_EQ(borrowed[2], 6);  // let go of, not freed
    EXPECT_EQ(record->id, -1);
    EXPECT_EQ(record->scale, kScriptNotifiedDefaultScale);
    for (uint32_t word : record->words) EXPECT_EQ(word, 0u);

    ScriptClass* klass = runtime->DefineClass("Engine", "Rendering", "ResetListener", runtime->objectClass());
    // Installing a listener returns the one before it, which is kept so that it can be put back.
    ScriptMethod* previous = ScriptNotifiedScript_SetListener(runtime->AddMethod(klass, "OnReset", &OnReset));
    fill();
    ScriptNotified_Reset(record);
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(calls.native, record);
    EXPECT_EQ(record->id, -1);

    // A listener's exception is reported, never raised into the engine.
    calls.raise = true;
    {
        // The capture spans this one reset, so the logged report can only come from it.
        LogCapture log;
        ScriptNotified_Reset(record);
        EXPECT_GE(log.Count(), 1u);
    }
    EXPECT_EQ(calls.calls, 2);
    // The listener is still installed here, so the unchanged count shows that a null record
    // returns without telling it.
    ScriptNotified_Reset(nullptr);
    EXPECT_EQ(calls.calls, 2);

    ScriptNotifiedScript_SetListener(previous);
    ScriptNotified_Reset(record);
    EXPECT_EQ(calls.calls, 2);
    // The counter is a local of this test, so the global pointer must not outlive it.
    g_listenerCalls = nullptr;
    Object_Destroy(record);
}

}  // namespace
}  // namespace orrery
