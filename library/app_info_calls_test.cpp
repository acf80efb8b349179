// Application facts and global switches as scripts reach them on a started
// library: fixed values and texts, the settings records' texts and bytes,
// switches and the value table, the requested value, the value manager,
// text queries, the deferred object queue, the global callback, the
// reference-counted record and the argument store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/objects/app_info_bindings.h"
#include "core/containers/callback_list.h"
#include "core/graphics_settings.h"
#include "library/script_call_test_support.h"
#include "objects/app_globals.h"
#include "objects/global_settings_record.h"
#include "render/loop/render_loop_services.h"
#include "scripting/deferred_object_queue.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

class AppInfoCallsTest : public ScriptCallTest {
protected:
    std::string Text(const char* entryPoint) {
        ScriptStringView out{};
        Call<void>(entryPoint, &out);
        return out.data == nullptr ? "<absent>" : TakeText(&out);
    }
};

TEST_F(AppInfoCallsTest, FixedValuesAndTheSettingsRecordsTexts) {
    const std::pair<const char*, int32_t> fixed[] = {{"AppInfo_GetValueA", 6000}, {"AppInfo_GetValueB", 3},
                                                     {"AppInfo_GetValueC", 19},   {"AppInfo_GetValueD", 2},
                                                     {"AppInfo_GetValueE", 0}};
    for (const auto& [name, value] : fixed) EXPECT_EQ(Call<int32_t>(name), value) << name;
    EXPECT_EQ(Text("AppInfo_GetFixedText"), kAppFixedText);
    EXPECT_EQ(Text("AppInfo_GetEmptyText"), "");

    GlobalSettingsRecord* record = GlobalSettingsRecord_Get();
    ASSERT_NE(record, nullptr);
    const char* texts[] = {"alpha", "beta", "a text long enough to live on the heap", "", "echo"};
    for (int i = 0; i < 5; ++i) ShortString_Assign(record->appTexts[i], texts[i], std::strlen(texts[i]));
    const char* getters[] = {"AppInfo_GetTextA", "AppInfo_GetTextB", "AppInfo_GetTextC", "AppInfo_GetTextD",
                             "AppInfo_GetTextE"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(getters[i]), texts[i]) << getters[i];
    record->appByteB = 1;
    EXPECT_FALSE(Call<bool>("AppInfo_GetByteA"));
    EXPECT_TRUE(Call<bool>("AppInfo_GetByteB"));

    GlobalSettingsRecord_Install(nullptr);
    EXPECT_FALSE(Call<bool>("AppInfo_GetByteA")) << "no record reads as false";
    EXPECT_EQ(Text("AppInfo_GetTextA"), "<absent>");
    GlobalSettingsRecord_Install(record);

    EXPECT_EQ(Text("AppInfo_GetGlobalText"), "");
    g_globalText = "global";
    EXPECT_EQ(Text("AppInfo_GetGlobalText"), "global");
    ScopedHooks<AppRoutines> application(g_appRoutines);
    application.Edit().produce[2] = [](ShortString* out) { ShortString_Assign(*out, "produced", 8); };
    EXPECT_EQ(Text("AppInfo_QueryTextC"), "produced");
    EXPECT_EQ(Text("AppInfo_QueryTextA"), "");
}

TEST_F(AppInfoCallsTest, TheGraphicsSettingsNamesComeBackAsAManagedArray) {
    ScriptObject* none = Call<ScriptObject*>("AppInfo_GetNameList");
    ASSERT_NE(none, nullptr);
    GraphicsSettingsObject settings;
    LabeledArray_Init(settings.names, kMemoryLabelTemp);
    for (const char* name : {"first", "second"}) {
        ShortString* s = LabeledArray_EmplaceBack(settings.names);
        ShortString_InitWithLabel(*s, kMemoryLabelTemp);
        ShortString_Assign(*s, name, std::strlen(name));
    }
    settings.namesByte = 1;
    GraphicsSettingsObject* previous = GlobalSettings_Install(&settings);
    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("AppInfo_GetNameList"));
    EXPECT_TRUE(Call<bool>("AppInfo_GetGraphicsByte"));
    GlobalSettings_Install(previous);
    ShortStringArray_Destroy(settings.names);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(names), 2u);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 1)), "second");
}

TEST_F(AppInfoCallsTest, SwitchesOverridesAndTheValueTable) {
    EXPECT_TRUE(Call<bool>("Switches_AllClear"));
    for (uint8_t* byte : {&g_switchA, &g_switchB, &g_switchC}) {
        *byte = 1;
        EXPECT_FALSE(Call<bool>("Switches_AllClear"));
        *byte = 0;
    }
    g_switchB = 1;
    EXPECT_FALSE(Call<bool>("SwitchA_Get"));
    EXPECT_TRUE(Call<bool>("SwitchB_Get"));

    Call<void>("GlobalOverride_Set", int32_t{-7});
    EXPECT_EQ(g_globalOverride.first + g_globalOverride.second, 2);
    EXPECT_EQ(g_globalOverride.value, -7);
    Call<void>("GlobalOverride_Clear");
    EXPECT_EQ(g_globalOverride.first | g_globalOverride.second | g_globalOverride.value, 0);

    g_valueOverrides[2] = 5;
    Call<void>("ValueTable_Set", int32_t{2}, int32_t{99});
    EXPECT_EQ(Call<int32_t>("ValueTable_Get", int32_t{2}), 5) << "the override wins";
    Call<void>("ValueTable_SetEntry3", int32_t{31});
    EXPECT_EQ(Call<int32_t>("ValueTable_GetEntry3"), 31);
    for (int32_t outside : {-1, kValueTableSize, 0x7FFFFFFF}) {
        Call<void>("ValueTable_Set", outside, int32_t{1});
        EXPECT_EQ(Call<int32_t>("ValueTable_Get", outside), 0);
    }

    Call<void>("GlobalInteger_Set", int32_t{12});
    EXPECT_EQ(Call<int32_t>("GlobalInteger_Get"), 12);
    Call<void>("EngineSwitch_Set", uint8_t{7});
    EXPECT_EQ(g_engineSwitch, 1);
}

TEST_F(AppInfoCallsTest, TheRequestedValueIsMarkedPendingOnlyWhenItChanges) {
    g_requestedValue = 40;
    Call<void>("RequestedValue_Set", int32_t{40});
    EXPECT_EQ(g_requestedValue.load(), 40u);
    Call<void>("RequestedValue_Set", int32_t{41});
    EXPECT_EQ(g_requestedValue.load(), 41u | kRequestedValuePending);
    Call<void>("RequestedValue_Set", int32_t{41});
    EXPECT_EQ(g_requestedValue.load(), 41u | kRequestedValuePending);
}

int g_applied = 0;
TEST_F(AppInfoCallsTest, TheManagerValueAppliesOnlyAChangeOfAnActiveManager) {
    g_applied = 0;
    ScopedHooks<AppRoutines> application(g_appRoutines);
    application.Edit().applyValue = [](ValueManager*) { ++g_applied; };
    ValueManager* manager = ValueManager_Get();
    Call<void>("ManagerValue_Set", int32_t{3});
    EXPECT_EQ(Call<int32_t>("ManagerValue_Get"), 3);
    EXPECT_EQ(g_applied, 0) << "inactive";
    manager->active = 1;
    Call<void>("ManagerValue_Set", int32_t{3});
    EXPECT_EQ(g_applied, 0) << "unchanged";
    Call<void>("ManagerValue_Set", int32_t{4});
    EXPECT_EQ(g_applied, 1);
}

TEST_F(AppInfoCallsTest, TextQueriesGoToTheInstalledRoutines) {
    const std::u16string text = u"query";
    const ScriptStringView view = View(text);
    EXPECT_FALSE(Call<bool>("TextQuery_Test", &view));
    ScriptStringView out{};
    Call<void>("TextQuery_Transform", &view, &out);
    EXPECT_EQ(TakeText(&out), "query") << "no transform: the text itself";
    ScopedHooks<AppRoutines> application(g_appRoutines);
    application.Edit().testA = [](const ShortString& s) { return ShortString_Size(s) == 5; };
    application.Edit().testB = [](const char*, size_t length) { return length == 5; };
    application.Edit().transform = [](ShortString* o, const char*, size_t) { ShortString_Assign(*o, "done", 4); };
    static std::string executed;
    application.Edit().execute = [](const ShortString& s) { executed = ShortString_CStr(s); };
    EXPECT_TRUE(Call<bool>("TextQuery_Test", &view));
    EXPECT_TRUE(Call<bool>("TextQuery_TestView", &view));
    Call<void>("TextQuery_Transform", &view, &out);
    EXPECT_EQ(TakeText(&out), "done");
    Call<void>("TextCommand_Run", &view);
    EXPECT_EQ(executed, "query");

    const std::u16string module = u"no_such_module";
    const ScriptStringView moduleView = View(module);
    EXPECT_FALSE(Call<bool>("NativeModule_Load", &moduleView));
    EXPECT_FALSE(Call<bool>("NativeModule_Load", static_cast<const ScriptStringView*>(nullptr)));
}

std::vector<ScriptObject*> g_received;
TEST_F(AppInfoCallsTest, DeferredObjectsReachTheReceiverWhileTheQueueIsOpen) {
    g_received.clear();
    DeferredObjectQueue* queue = DeferredObjectQueue_Get();
    ScriptObject* object = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GameEntity")));
    queue->time -= 2 * static_cast<float>(kDeferredQueueTimeLimit);
    EXPECT_FALSE(Call<bool>("DeferredObjectQueue_Add", object)) << "a closed queue";
    EXPECT_EQ(queue->state, kDeferredQueueClosed);
    EXPECT_EQ(queue->count, 1u) << "kept until the queue opens";

    DeferredObjectQueue_Open(queue, [](ScriptObject* o) { g_received.push_back(o); });
    EXPECT_TRUE(Call<bool>("DeferredObjectQueue_Add", static_cast<ScriptObject*>(nullptr)));
    EXPECT_EQ(queue->count, 0u);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0], object);
    EXPECT_EQ(g_received[1], nullptr);

    queue->time -= 2 * static_cast<float>(kDeferredQueueTimeLimit);
    EXPECT_FALSE(Call<bool>("DeferredObjectQueue_Add", object)) << "past its time the queue closes";
    EXPECT_EQ(queue->open, 0);
}

TEST_F(AppInfoCallsTest, TheGlobalCallbackIsRegisteredOnce) {
    CallbackList* list = &GlobalCallbacks_Get()->lists[kScriptGlobalCallbackListIndex];
    auto registered = [&] {
        int n = 0;
        for (uint32_t i = 0; i < list->count; ++i) n += list->entries[i].function == &AppInfo_GlobalCallback;
        return n;
    };
    const uint32_t graphicsModeCount = GlobalCallbacks_Get()->lists[kGraphicsModeListIndex].count;
    Call<void>("GlobalCallback_SetEnabled", uint8_t{1});
    Call<void>("GlobalCallback_SetEnabled", uint8_t{2});
    EXPECT_EQ(registered(), 1);
    EXPECT_EQ(GlobalCallbacks_Get()->lists[kGraphicsModeListIndex].count, graphicsModeCount)
        << "a list of its own, not the graphics-mode list";
    Call<void>("GlobalCallback_SetEnabled", uint8_t{0});
    EXPECT_EQ(registered(), 0);
}

TEST_F(AppInfoCallsTest, TheRecordStartsWithOneReferenceAndZeroData) {
    RefCountedRecord* record = Call<RefCountedRecord*>("RefCountedRecord_Create");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->refHeader.label, kRefCountedRecordLabel);
    EXPECT_EQ(record->refHeader.count.load(), 1u);
    for (uint64_t word : record->data) EXPECT_EQ(word, 0u);
    RefCounted_Release(&record->refHeader);
}

TEST_F(AppInfoCallsTest, TheArgumentStoreCollectsValuesUnderTheirOptions) {
    OptionStore store;
    const std::u16string name = u"-level", first = u"one", second = u"two";
    const ScriptStringView nameView = View(name), firstView = View(first), secondView = View(second);
    const ScriptStringView* none = nullptr;
    Call<void>("ArgumentStore_Add", &store, &nameView, none);
    ASSERT_NE(*OptionStore_Find(&store, "-level", 6), nullptr) << "the option without values";
    EXPECT_TRUE((*OptionStore_Find(&store, "-level", 6))->values.empty());
    Call<void>("ArgumentStore_Add", &store, &nameView, &firstView);
    Call<void>("ArgumentStore_Add", &store, &nameView, &secondView);
    Call<void>("ArgumentStore_Add", &store, none, &firstView);  // a null name adds nothing
    EXPECT_EQ(store.entries.size(), 1u);

    auto value = [&](const ScriptStringView* option, int32_t index) {
        ScriptStringView out{reinterpret_cast<const char16_t*>(&store), 9};
        Call<void>("ArgumentStore_GetValue", &store, option, index, &out);
        return out.data == nullptr ? std::string("<absent>") : TakeText(&out);
    };
    EXPECT_EQ(value(&nameView, 0), "one");
    EXPECT_EQ(value(&nameView, 1), "two");
    EXPECT_EQ(value(&nameView, 2), "<absent>");
    EXPECT_EQ(value(&firstView, 0), "<absent>");
    Call<void>("ArgumentStore_Set", &store, &nameView, &secondView);
    EXPECT_EQ(value(&nameView, 0), "two");
    EXPECT_EQ(value(&nameView, 1), "<absent>");
}

TEST_F(AppInfoCallsTest, TheThreadLocalValueIsTheScriptThreadValue) {
    Call<void>("ThreadValue_Set", int32_t{17});
    EXPECT_EQ(Call<int32_t>("ThreadLocalValue_Get"), 17);
}

}  // namespace
}  // namespace orrery
