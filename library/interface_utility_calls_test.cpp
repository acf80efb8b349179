// The interface layer's utility entry points (clipboard, built-in objects,
// owners, state objects, flags, geometry) as scripts call them on a started
// library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bindings/display/interface_utility_bindings.h"
#include "display/interface_layer/interface_utilities.h"
#include "display/interface_layer/per_context_manager.h"
#include "gfx/textures/builtin_resources.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "platform/clipboard.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the interface layer's utility entry points by name and checks their results against native
// state, such as the clipboard, the built-in resources, the state map and the per-context
// transform. Text passes through two helpers that convert between UTF-16 views and UTF-8 strings,
// and script wrappers are traced back to their engine objects to compare identities. The clipboard
// is shared by the tests, so it is reset before and after each one. Tests that register built-in
// objects or set the context default undo that themselves.
class InterfaceUtilityCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        Clipboard_Reset();
    }
    void TearDown() override {
        Clipboard_Reset();
        ScriptCallTest::TearDown();
    }
    std::string ClipboardText() {
        ScriptStringView out{nullptr, 0};
        Call<void>("Clipboard_GetText", &out);
        return TakeText(&out);
    }
    // The view only refers to the text, so the string has to live until the call returns; a
    // literal converted at the call site does.
    void SetClipboard(const std::u16string& text) {
        const ScriptStringView view = View(text);
        Call<void>("Clipboard_SetText", &view);
    }
    // Reads the engine object pointer stored 16 bytes into the wrapper. The wrapper must not be
    // null, and the offset has to follow the wrapper's layout.
    static EngineObject* Native(ScriptObject* wrapper) {
        return *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(wrapper) + 16);
    }
};

TEST_F(InterfaceUtilityCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the whole table, so an entry added there later is covered without a change here.
    for (const BindingEntry& entry : InterfaceUtilityBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(InterfaceUtilityCallsTest, ClipboardTextGoesOutAsUtf16AndComesBack) {
    // No Unicode text: empty, and the clipboard is not even opened.
    EXPECT_EQ(ClipboardText(), "");
    // The check for Unicode text comes before any attempt to open.
    EXPECT_EQ(Clipboard_OpenAttempts(), 0u);

    SetClipboard(u"h\u00e9llo");  // six UTF-8 bytes
    ASSERT_TRUE(Clipboard_Open());
    // The memory is fetched, measured and locked between open and close, and unlocked before
    // closing.
    ClipboardMemory* memory = Clipboard_GetData(kClipboardUnicodeText);
    ASSERT_NE(memory, nullptr);
    // Sized from the UTF-8 length plus a terminator, two bytes for each: (6 + 1) * 2 = 14. The
    // text needs only five units, so two zero units follow it.
    EXPECT_EQ(ClipboardMemory_Size(memory), 14u);
    const char16_t expected[7] = {u'h', u'\u00e9', u'l', u'l', u'o', 0, 0};
    EXPECT_EQ(std::memcmp(ClipboardMemory_Lock(memory), expected, 14), 0);
    ClipboardMemory_Unlock(memory);
    Clipboard_Close();
    // The trailing zero units do not come back as part of the text.
    EXPECT_EQ(ClipboardText(), "h\xc3\xa9llo");

    // Setting replaces what was there; an empty text is one zero unit.
    SetClipboard(u"");
    ASSERT_TRUE(Clipboard_Open());
    // The same sum for an empty text: (0 + 1) * 2 = 2.
    EXPECT_EQ(ClipboardMemory_Size(Clipboard_GetData(kClipboardUnicodeText)), 2u);
    Clipboard_Close();
    EXPECT_EQ(ClipboardText(), "");
    SetClipboard(u"pair \U0001F600 and a lone \xD800 unit");
    // The surrogate pair becomes one four-byte character, while the lone surrogate, which has no
    // UTF-8 form, becomes the replacement character U+FFFD.
    EXPECT_EQ(ClipboardText(), "pair \xf0\x9f\x98\x80 and a lone \xef\xbf\xbd unit");
}

TEST_F(InterfaceUtilityCallsTest, AClipboardHeldElsewhereIsTriedFiveTimes) {
    SetClipboard(u"kept");
    Clipboard_SetHeldElsewhere(true);
    // Compared as a difference, because the earlier set has already opened the clipboard.
    const uint32_t before = Clipboard_OpenAttempts();
    EXPECT_EQ(ClipboardText(), "");
    EXPECT_EQ(Clipboard_OpenAttempts(), before + 5);
    SetClipboard(u"refused");  // nothing changes
    Clipboard_SetHeldElsewhere(false);
    // The old text shows that the refused set failed before it emptied anything.
    EXPECT_EQ(ClipboardText(), "kept");
}

TEST_F(InterfaceUtilityCallsTest, BuiltinObjectsAreLookedUpUntilFoundAndThenCached) {
    // A failed lookup is not remembered; otherwise the object registered below would never be
    // found.
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetBuiltinObject2"), nullptr);
    ScriptObject* entity = NewEntity(u"skin");
    EngineObject* object = Native(entity);
    // The names are indexed from zero, so index 1 belongs to GetBuiltinObject2.
    BuiltinResources_Register(kInterfaceBuiltinNames[1], object);
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetBuiltinObject2"), entity);
    BuiltinResources_Unregister(kInterfaceBuiltinNames[1]);
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetBuiltinObject2"), entity);  // cached
    // Each built-in object has its own name and cache, so finding the second leaves the first
    // unresolved.
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetBuiltinObject1"), nullptr);

    // The default object by id; an id that resolves to nothing looks up the built-in default.
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetDefaultObject"), nullptr);
    ScriptObject* fallback = NewEntity(u"fallback");
    BuiltinResources_Register(kInterfaceDefaultObjectName, Native(fallback));
    Call<void>("InterfaceLayer_SetDefaultObject", object);
    EXPECT_EQ(g_interfaceDefaultObjectId, object->instanceId);
    // The object set explicitly wins, although a fallback is registered under the default name by
    // now.
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetDefaultObject"), entity);
    Call<void>("InterfaceLayer_SetDefaultObject", static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetDefaultObject"), fallback);
    // Falling back also stores the fallback's id, so the getter changes the global it reads.
    EXPECT_EQ(g_interfaceDefaultObjectId, Native(fallback)->instanceId);
    BuiltinResources_Unregister(kInterfaceDefaultObjectName);

    int32_t id = -5;
    Call<void>("InterfaceLayer_GetInstanceId", &id, object);
    EXPECT_EQ(id, object->instanceId);
    // A null object writes 0 over the id left by the call before, rather than leaving the variable
    // alone.
    Call<void>("InterfaceLayer_GetInstanceId", &id, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(id, 0);

    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetContextDefaultObject"), nullptr);
    ContextDefaultObject_Set(object);
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetContextDefaultObject"), entity);
    // The context default outlives this test, so it is cleared for the next one.
    ContextDefaultObject_Set(nullptr);
}

TEST_F(InterfaceUtilityCallsTest, OwnersResolveTheirHandleWordOrAreReported) {
    LogCapture log;
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetOwnerObject"), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 77);
    EXPECT_EQ(log.Entries()[0].kind, 17);
    EXPECT_EQ(log.Entries()[0].instanceId, -1);

    ScriptObject* entity = NewEntity(u"owner");
    ContextOwner_Register(0, 0);
    // A registered owner whose handle word is 0 resolves to null, just like no owner at all.
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetOwnerObject"), nullptr);
    ContextOwner_Register(0, runtime->NewHandle(entity));  // a runtime handle: bit 0 set
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetOwnerObject"), entity);
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetOwnerEngineObject", 0), entity);
    EXPECT_EQ(Call<ScriptObject*>("InterfaceLayer_GetOwnerEngineObject", 9), nullptr);
    // The first call made one report, and all the calls after it added just one more.
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(InterfaceUtilityCallsTest, RemovingAStateFreesItOnce) {
    IdKeyedState* state = IdKeyedStateMap_GetOrCreate(12);
    LabeledArray_PushBack(state->entries, 4);
    IdKeyedStateMap_GetOrCreate(13);
    IdKeyedStateMap& map = IdKeyedStateMap_Get();
    ASSERT_EQ(map.count, 2u);
    // Releasing empties the state but keeps it in the map, so the pointer is still good for the
    // next check. After the removal of 12 below it must not be used.
    Call<void>("InterfaceLayer_ReleaseState", 12);
    EXPECT_EQ(state->entries.count, 0u);
    EXPECT_EQ(map.count, 2u);
    Call<void>("InterfaceLayer_RemoveState", 99);
    EXPECT_EQ(map.count, 2u);
    Call<void>("InterfaceLayer_RemoveState", 12);
    EXPECT_EQ(map.count, 1u);
    EXPECT_EQ(IdKeyedStateMap_Find(map, 12), nullptr);
    // A second removal finds nothing under 12 and must neither free again nor touch the entry for
    // 13.
    Call<void>("InterfaceLayer_RemoveState", 12);
    EXPECT_EQ(map.count, 1u);
    EXPECT_NE(IdKeyedStateMap_Find(map, 13), nullptr);
}

TEST_F(InterfaceUtilityCallsTest, ValueRecordFlagsAndGeometry) {
    QuadValueRecord* record = Call<QuadValueRecord*>("QuadValueRecord_Create");
    ASSERT_NE(record, nullptr);
    // The record needs 16-byte alignment, so its address must divide by 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 16, 0u);
    struct {
        int32_t value;
        float f[3];
    } value{};
    Call<void>("QuadValueRecord_GetValue", record, &value);
    EXPECT_EQ(value.value, 0);
    EXPECT_EQ(value.f[2], 1.0f);
    value = {7, {1.0f, 2.0f, 3.0f}};
    Call<void>("QuadValueRecord_SetValue", record, &value);
    EXPECT_EQ(record->value, 7);
    EXPECT_EQ(record->values[1], 2.0f);
    // The created record belongs to the caller, so the test gives it back under the record's own
    // label.
    MemoryLabel_Release(record, kQuadValueRecordLabel, __FILE__, __LINE__);

    // Flags are stored as 0 or 1: 5 reads back as 1 here, and 2 does the same below.
    Call<void>("InterfaceLayer_SetSettingsFlag", uint8_t{5});
    EXPECT_EQ(Call<uint8_t>("InterfaceLayer_GetSettingsFlag"), 1);
    Call<void>("InterfaceLayer_SetGlobalFlag", uint8_t{2});
    EXPECT_EQ(Call<uint8_t>("InterfaceLayer_GetGlobalFlag"), 1);

    // No divide by w: the bottom row (0.5, 0, 0, 2) is ignored.
    float m[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 2};
    const Vector3f point{1, 1, 1};
    Vector3f moved{};
    // The translation sits in elements 12 to 14, so (1, 1, 1) moves by (1, 2, 3) to (2, 3, 4).
    // Using w would divide by 0.5 + 2 = 2.5 and give x = 0.8.
    Call<void>("InterfaceLayer_TransformPoint", &point, m, &moved);
    EXPECT_EQ(moved.x, 2.0f);
    EXPECT_EQ(moved.y, 3.0f);
    EXPECT_EQ(moved.z, 4.0f);

    // Whole-pixel sizes of the rectangle through the context's transform (here mirrored in x).
    float mirror[16] = {-1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Copies all 16 floats, 64 bytes, into the transform that the rectangle call reads.
    std::memcpy(PerContextManager_Get()->clipStack.localToOuter, mirror, 64);
    const RectF rect{1.0f, 1.0f, 3.0f, 2.3f};
    int32_t width = 0, height = 0;
    RectF out{};
    Call<void>("InterfaceLayer_RectWithIntegerSize", &rect, &width, &height, &out);
    EXPECT_EQ(width, 4);   // |−4.5| truncated
    EXPECT_EQ(height, 4);  // 4.6 truncated
    // The x edges 1 and 4 map to -1.5 and -6. Mirroring swaps their order, so the result starts at
    // -6 and its width stays positive.
    EXPECT_EQ(out.x, -6.0f);
    // Only the integer outputs are truncated; the rectangle keeps its fraction.
    EXPECT_FLOAT_EQ(out.width, 4.5f);

    EXPECT_EQ(Call<float>("InterfaceLayer_GetRatio"), 1.0f);
    EXPECT_EQ(Call<uint32_t>("InterfaceLayer_GetDoubleClickTime"), 500u);
    ScriptStringView text{nullptr, 0};
    Call<void>("InterfaceLayer_GetTooltip", static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr),
               &text);
    EXPECT_EQ(text.length, 0);
    const std::u16string tip = u"ignored";
    const ScriptStringView tipView = View(tip);
    // Nothing is read back, so this shows only that the call accepts a text and returns.
    Call<void>("InterfaceLayer_SetTooltip", &tipView);
}

}  // namespace
}  // namespace orrery
