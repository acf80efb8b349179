// The item settings entry points as scripts call them on a started library:
// the settings record and its managed arrays converted into native records,
// the component changed only after every conversion passed, and the batches
// run, refused before the engine call, or refused by it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "bindings/components/item_settings_bindings.h"
#include "components/item_source_component.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class ItemSettingsCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        marks.emplace();
        ScriptObject* entity = Hold(NewEntity(u"spawner"));
        ScriptObject* wrapper = Hold(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("ItemSourceComponent")));
        component = static_cast<ItemSourceComponent*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(component, nullptr);
        groupClass = runtime->DefineValueType("Orrery", "Orrery", "ItemGroup", 24, 8);
        runtime->AddFieldAt(groupClass, "values", runtime->int32Class(), 16);
    }
    void TearDown() override {
        marks.reset();
        ScriptCallTest::TearDown();
    }
    ScriptObject* Objects(const std::vector<ScriptObject*>& elements) {
        ScriptObject* array =
            Hold(runtime->NewArray(runtime->engineObjectClass(), static_cast<uint32_t>(elements.size())));
        for (size_t i = 0; i < elements.size(); ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), elements[i]);
        return array;
    }
    ScriptObject* Ints(const std::vector<int32_t>& values) {
        ScriptObject* array = Hold(runtime->NewArray(runtime->int32Class(), static_cast<uint32_t>(values.size())));
        if (!values.empty()) std::memcpy(ScriptArray_Data(array), values.data(), values.size() * sizeof(int32_t));
        return array;
    }
    struct Group {
        int32_t a, b, c;
        std::vector<int32_t> values;
        bool nullValues = false;
    };
    ScriptObject* Groups(const std::vector<Group>& groups) {
        ScriptObject* array = Hold(runtime->NewArray(groupClass, static_cast<uint32_t>(groups.size())));
        for (size_t i = 0; i < groups.size(); ++i) {
            ScriptObject* values = groups[i].nullValues ? nullptr : Ints(groups[i].values);
            auto* element = reinterpret_cast<ScriptItemGroup*>(ScriptArray_Data(array) + i * sizeof(ScriptItemGroup));
            element->a = groups[i].a;
            element->b = groups[i].b;
            element->c = groups[i].c;
            ScriptSlot_Store(&element->values, values);
        }
        return array;
    }
    static int32_t Id(ScriptObject* wrapper) { return ManagedWrapper_ToInstanceId(wrapper); }
    ScriptItemSettings Settings(ScriptObject* object) {
        ScriptItemSettings settings{};
        for (int i = 0; i < 64; ++i) settings.valueBlock[i] = static_cast<uint8_t>(i);
        ScriptSlot_Store(&settings.object, object);
        settings.word1 = 11;
        settings.word2 = -12;
        settings.floats[0] = 0.5f;
        settings.floats[3] = 4.0f;
        const uint8_t flags[5] = {2, 0, 1, 7, 0};
        std::memcpy(settings.flags, flags, 5);
        return settings;
    }

    std::optional<ScopedMarkCounter> marks;
    ItemSourceComponent* component = nullptr;
    ScriptClass* groupClass = nullptr;
};

TEST_F(ItemSettingsCallsTest, SettingsAndObjectsReachTheComponentNormalised) {
    ScriptObject* first = Hold(NewEntity(u"first"));
    ScriptObject* second = Hold(NewEntity(u"second"));
    ScriptObject* named = Hold(NewEntity(u"named"));
    ScriptItemSettings settings = Settings(named);
    uint8_t value16[16];
    for (int i = 0; i < 16; ++i) value16[i] = static_cast<uint8_t>(0xA0 + i);
    ScriptObject* objects = Objects({first, nullptr, second});
    marks->Reset();
    Call<void>("ItemSourceComponent_SetFromSettings", component, value16, &settings,
               objects);

    const uint8_t flags[5] = {1, 0, 1, 1, 0};
    EXPECT_EQ(std::memcmp(component->settings.flags, flags, 5), 0);
    EXPECT_EQ(component->settings.instanceId, Id(named));
    EXPECT_EQ(component->objectId, Id(named)) << "the object hook was given the settings' object";
    EXPECT_EQ(component->settings.word1, 11);
    EXPECT_EQ(component->settings.word2, -12);
    EXPECT_EQ(component->settings.floats[3], 4.0f);
    EXPECT_EQ(component->settings.valueBlock[63], 63);
    EXPECT_EQ(std::memcmp(component->value16, value16, 16), 0);
    EXPECT_EQ(component->sourceMode, 2);
    ASSERT_EQ(component->ids.count, 3u);
    EXPECT_EQ(component->ids.data[0], Id(first));
    EXPECT_EQ(component->ids.data[1], 0) << "a null element";
    EXPECT_EQ(component->ids.data[2], Id(second));
    EXPECT_EQ(marks->Count(), 1);

    // A null object and a null array give id 0 and an empty list.
    settings = Settings(nullptr);
    Call<void>("ItemSourceComponent_SetFromSettings", component, value16, &settings, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(component->settings.instanceId, 0);
    EXPECT_EQ(component->ids.count, 0u);
}

// The settings record is the script's: a word in its object field that
// names no live engine object's wrapper (a forged or stale word, an object
// of another class) is no object, and nothing is read through it.
TEST_F(ItemSettingsCallsTest, ASettingsObjectThatIsNoLiveWrapperGivesNoObject) {
    const uint8_t value16[16] = {};
    ScriptObject* named = Hold(NewEntity(u"named"));
    for (const auto& [what, word, live] : ForgedReferences()) {
        SCOPED_TRACE(what);
        ScriptItemSettings settings = Settings(named);
        Call<void>("ItemSourceComponent_SetFromSettings", component, value16, &settings,
                   static_cast<ScriptObject*>(nullptr));
        ASSERT_EQ(component->settings.instanceId, Id(named));
        settings.object = word;
        Call<void>("ItemSourceComponent_SetFromSettings", component, value16, &settings,
                   static_cast<ScriptObject*>(nullptr));
        EXPECT_EQ(component->settings.instanceId, 0);
        EXPECT_EQ(component->objectId, 0);
        const ScriptSpan none{nullptr, 0};
        Call<void>("ItemBatch_Run", uint64_t{1}, &settings, &none, &none, static_cast<ScriptObject*>(nullptr),
                   static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr));
    }
}

TEST_F(ItemSettingsCallsTest, ARejectedElementChangesNoFieldOfTheComponent) {
    ScriptObject* first = Hold(NewEntity(u"first"));
    ScriptObject* text = Hold(runtime->NewStringFromUtf8("not an engine object"));
    ScriptItemSettings settings = Settings(first);
    const uint8_t value16[16] = {9};
    ScriptObject* objects = Objects({first, text});
    marks->Reset();
    EXPECT_EQ(RaisedClass("ItemSourceComponent_SetFromSettings", component, value16, &settings, objects),
              "System.ArgumentException");
    EXPECT_EQ(component->sourceMode, 0);
    EXPECT_EQ(component->settings.word1, 0);
    EXPECT_EQ(component->value16[0], 0);
    EXPECT_EQ(component->ids.count, 0u);
    EXPECT_EQ(component->objectId, 0);
    EXPECT_EQ(marks->Count(), 0);
}

TEST_F(ItemSettingsCallsTest, BatchesConvertEverythingInOrderAndWriteTheResultBack) {
    ScriptObject* b = Hold(NewEntity(u"b"));
    ScriptObject* c = Hold(NewEntity(u"c"));
    ScriptItemSettings settings = Settings(nullptr);
    std::vector<ItemRecord40> records40(3);
    std::vector<ItemRecord20> records20(4);
    // The span counts are taken as given: the views cover no more.
    const ScriptSpan span40{records40.data(), 2};
    const ScriptSpan span20{records20.data(), 4};
    ScriptObject* groups = Groups({{1, 2, 3, {0, 3}}, {4, 5, 6, {}, true}});
    std::span<int32_t> buffer = runtime->KeepElements<int32_t>(32, -1);
    BindingArrayOut out{buffer.data(), 32, 0, 0};
    Call<void>("ItemBatch_RunWithResult", uint64_t{7}, &settings, &span40, &span20, groups, Objects({b, nullptr}),
               Objects({c}), &out);
    const std::vector<int32_t> expected = {1, 2, 3, 2, 4, 5, 6, 0, 2, 4, Id(b), 0, Id(c)};
    ASSERT_EQ(out.length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::vector<int32_t>(buffer.begin(), buffer.begin() + out.length), expected);

    Call<void>("ItemBatch_Run", uint64_t{7}, &settings, &span40, &span20, groups, static_cast<ScriptObject*>(nullptr),
               static_cast<ScriptObject*>(nullptr));
    const ScriptSpan negative{records20.data(), -3};
    std::fill(buffer.begin(), buffer.end(), -1);
    out = {buffer.data(), 32, 0, 0};
    Call<void>("ItemBatch_RunWithResult", uint64_t{7}, &settings, &negative, &span20, Groups({}),
               static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr), &out);
    EXPECT_EQ(std::vector<int32_t>(buffer.begin(), buffer.begin() + out.length), (std::vector<int32_t>{0, 4}));
}

TEST_F(ItemSettingsCallsTest, BatchesRaiseConversionErrorsBeforeAndEngineErrorsAfterTheCall) {
    ScriptObject* b = Hold(NewEntity(u"b"));
    ScriptObject* text = Hold(runtime->NewStringFromUtf8("text"));
    ScriptItemSettings settings = Settings(nullptr);
    std::vector<ItemRecord20> records20(2);
    const ScriptSpan span40{nullptr, 0};
    const ScriptSpan span20{records20.data(), 2};
    std::vector<int32_t> buffer(8, -1);
    BindingArrayOut out{buffer.data(), 8, 0, 0};
    for (const bool inB : {true, false}) {
        SCOPED_TRACE(inB ? "B" : "C");
        ScriptObject* bad = Objects({b, text});
        EXPECT_EQ(RaisedClass("ItemBatch_RunWithResult", uint64_t{1}, &settings, &span40, &span20,
                              Groups({{1, 1, 1, {0}}}), inB ? bad : Objects({b}), inB ? Objects({b}) : bad, &out),
                  "System.ArgumentException");
        EXPECT_EQ(out.status, 0) << "no engine call, nothing written back";
        EXPECT_EQ(buffer[0], -1);
    }
    // The engine refuses a group value that names no 20-byte record; the
    // error arrives after the clean-up.
    const std::string message = Raised("ItemBatch_Run", uint64_t{1}, &settings, &span40, &span20,
                                       Groups({{1, 1, 1, {0, 2}}}), Objects({b}), static_cast<ScriptObject*>(nullptr));
    EXPECT_NE(message.find("2"), std::string::npos) << message;
}

}  // namespace
}  // namespace orrery
