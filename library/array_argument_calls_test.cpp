// Entry points with managed array arguments as scripts call them on a
// started library: the element-wise conversion, the element check raised
// after the release, and the in-place write-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bindings/gfx/material_switch_bindings.h"
#include "core/graphics_settings.h"
#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "objects/entities/renderer_component.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/state/shader_globals.h"
#include "serialize/properties/property_sheet.h"
#include "services/names/property_names.h"
#include "objects/identity/engine_object.h"
#include "objects/types/class_instance_table.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Runs entry points that take managed arrays and checks both sides of the call: the engine state
// and the array the script gets back. Most tests set up native objects, wrap them in a managed
// array, make the call by name and read the array again with NativesOf or TextsOf. An array the
// engine fills is converted first and written back afterwards, so elements past the engine's
// results return with what they held. An element of the wrong type raises an argument error and
// leaves the engine state alone. Objects created during a test belong in the fixture's made list,
// which TearDown destroys.
constexpr uint16_t kLabel = 58;

// Owns the native objects through made; renderer and objects only point at entries of that list
// and are not destroyed separately.
class ArrayArgumentCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        renderer = New<RendererComponent>();
        for (int i = 0; i < 6; ++i) objects.push_back(New<EngineObject>());
    }
    void TearDown() override {
        // The objects are destroyed before the base TearDown, while what the base fixture set up
        // is still there.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // The new object is also appended to made, so a test that destroys it early has to take it out
    // of the list first.
    template <class T>
    T* New() {
        return NewEngineObject<T>(made, kLabel);
    }
    // Sets the slot count first, because the ids are then written by index into slots that must
    // exist. A null entry is stored as id 0, and an empty vector leaves the renderer without
    // slots.
    void GiveSlots(const std::vector<EngineObject*>& slots) {
        RendererComponent_SetMaterialCount(renderer, static_cast<int64_t>(slots.size()));
        for (size_t i = 0; i < slots.size(); ++i)
            RendererComponent_SetMaterialId(renderer, static_cast<int64_t>(i), slots[i] != nullptr ? slots[i]->instanceId : 0);
    }

    RendererComponent* renderer = nullptr;
    std::vector<EngineObject*> objects;
    // Each object may be listed once only, and not after it has been destroyed, or TearDown would
    // destroy it twice.
    std::vector<EngineObject*> made;
};

TEST_F(ArrayArgumentCallsTest, AFailedElementCheckReachesNoEngineStepClearsTheArrayAndRaisesAfterwards) {
    GiveSlots({objects[0], objects[1]});
    // A string is a valid managed object but not an engine object, so it passes as an array
    // element and fails the element check.
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("not an engine object"));
    // The bad element sits between good ones, so the test covers elements converted before the
    // failure as well as one after it.
    ScriptObject* array = ObjectArray({Wrap(objects[2]), Wrap(objects[3]), text, Wrap(objects[4])});
    EXPECT_EQ(RaisedClass("Renderer_GetSlotObjects", renderer, array), "System.ArgumentException");
    // The good elements are cleared too. The write-back takes the whole converted array, which is
    // empty after a failed check.
    EXPECT_EQ(NativesOf(array), (std::vector<EngineObject*>{nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(RendererComponent_GetMaterialCount(renderer), 2);

    // An input-only array is left as it was, and the renderer too.
    ScriptObject* input = ObjectArray({Wrap(objects[2]), text});
    // The count of 2 fits the array, so the error can only come from the string element.
    EXPECT_EQ(RaisedClass("Renderer_SetSlotObjects", renderer, input, 2), "System.ArgumentException");
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(input, 0)), objects[2]);
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 0), objects[0]->instanceId);
}

TEST_F(ArrayArgumentCallsTest, SlotObjectsFillAtMostTheArrayAndLaterElementsKeepTheirObjects) {
    GiveSlots({objects[0], nullptr, objects[1]});
    // Longer than the slots: the rest written back as the objects they held.
    ScriptObject* longer = ObjectArray({nullptr, Wrap(objects[4]), nullptr, Wrap(objects[5]), nullptr});
    Call<void>("Renderer_GetSlotObjects", renderer, longer);
    // Three slots cover indices 0 to 2, and the empty slot counts: index 1 loses objects[4] and
    // becomes null. Index 3 is past the slots and keeps objects[5].
    EXPECT_EQ(NativesOf(longer), (std::vector<EngineObject*>{objects[0], nullptr, objects[1], objects[5], nullptr}));
    // Shorter: only what fits.
    ScriptObject* shorter = ObjectArray({nullptr, nullptr});
    Call<void>("Renderer_GetSlotObjects", renderer, shorter);
    EXPECT_EQ(NativesOf(shorter), (std::vector<EngineObject*>{objects[0], nullptr}));
    // Empty and null arrays reach the engine as empty arrays.
    Call<void>("Renderer_GetSlotObjects", renderer, ObjectArray({}));
    Call<void>("Renderer_GetSlotObjects", renderer, static_cast<ScriptObject*>(nullptr));

    // A wrapper whose object is gone converts to 0 and comes back null.
    EngineObject* doomed = New<EngineObject>();
    ScriptObject* doomedWrapper = Wrap(doomed);
    // Takes the doomed object out of made before it is destroyed by hand. This relies on it being
    // the newest entry, so nothing may be created in between.
    made.pop_back();
    Object_Destroy(doomed);
    // With no slots the engine writes nothing, so both results below come from the conversion and
    // write-back alone.
    GiveSlots({});
    ScriptObject* stale = ObjectArray({doomedWrapper, Wrap(objects[3])});
    Call<void>("Renderer_GetSlotObjects", renderer, stale);
    EXPECT_EQ(NativesOf(stale), (std::vector<EngineObject*>{nullptr, objects[3]}));
}

// The slot entry points beside the array ones: the first slot, made when
// there is none, and the slots as a new array.
TEST_F(ArrayArgumentCallsTest, SlotsOneByOneAndAsANewArray) {
    EXPECT_EQ(Call<int32_t>("Renderer_GetSlotCount", renderer), 0);
    // Reading the first slot of a renderer without slots answers null; only the setter makes a
    // slot.
    EXPECT_EQ(Call<ScriptObject*>("Renderer_GetFirstSlotObject", renderer), nullptr);
    Call<void>("Renderer_SetFirstSlotObject", renderer, objects[1]);
    EXPECT_EQ(Call<int32_t>("Renderer_GetSlotCount", renderer), 1);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetFirstSlotObject", renderer)), objects[1]);
    GiveSlots({objects[0], nullptr, objects[2]});
    // A null object empties the first slot but keeps it: the array below still has three elements
    // and the other two are unchanged.
    Call<void>("Renderer_SetFirstSlotObject", renderer, static_cast<EngineObject*>(nullptr));
    ScriptObject* array = runtime->Keep(Call<ScriptObject*>("Renderer_GetSlotObjectArray", renderer));
    EXPECT_EQ(NativesOf(array), (std::vector<EngineObject*>{nullptr, nullptr, objects[2]}));

    EXPECT_FALSE(Call<bool>("Renderer_HasPropertySheet", renderer));
    // A per-slot sheet counts only below the slot count.
    RefCountedObject sheet(kLabel);
    // The slot holds a bare pointer to a local object, so it has to be cleared again before this
    // test returns.
    renderer->materialRefs[2] = &sheet;
    EXPECT_TRUE(Call<bool>("Renderer_HasPropertySheet", renderer));
    // Only the count is lowered and the sheet pointer stays at index 2, so the changed answer can
    // come from nothing but the bound.
    renderer->materialIds.count = 2;
    EXPECT_FALSE(Call<bool>("Renderer_HasPropertySheet", renderer));
    renderer->materialIds.count = 3;
    renderer->materialRefs[2] = nullptr;
}

TEST_F(ArrayArgumentCallsTest, SettingSlotsTakesTheFirstNObjectsAndRefusesAnNOutsideTheArray) {
    GiveSlots({objects[5]});
    ScriptObject* array = ObjectArray({Wrap(objects[0]), nullptr, Wrap(objects[2])});
    // The array has three elements, so 4 is the first count that is too large. The negative and
    // the huge value check that the comparison holds at both ends.
    for (int32_t n : {4, -1, 1 << 30}) {
        EXPECT_EQ(RaisedClass("Renderer_SetSlotObjects", renderer, array, n), "System.ArgumentException") << n;
        EXPECT_EQ(RendererComponent_GetMaterialCount(renderer), 1) << n;
        // The old slot survives, so the count is checked before the slots are resized or written.
        EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 0), objects[5]->instanceId) << n;
    }
    Call<void>("Renderer_SetSlotObjects", renderer, array, 2);
    ASSERT_EQ(RendererComponent_GetMaterialCount(renderer), 2);
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 0), objects[0]->instanceId);
    // The null element becomes a slot with id 0, and objects[2] is left out because only the first
    // two elements were asked for.
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 1), 0);
    // A null array counts as length 0, so a count of 0 is in range and empties the slots.
    Call<void>("Renderer_SetSlotObjects", renderer, static_cast<ScriptObject*>(nullptr), 0);
    EXPECT_EQ(RendererComponent_GetMaterialCount(renderer), 0);
}

TEST_F(ArrayArgumentCallsTest, RandomArraysConvertAndWriteBackAsTheRulesSay) {
    // The seed is fixed, so a failing round number always stands for the same arrays.
    std::mt19937 random(161);
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("text"));
    std::vector<ScriptObject*> wrappers;
    // The wrappers are made once and shared by all rounds, so the same object may appear several
    // times in one array.
    for (EngineObject* object : objects) wrappers.push_back(Wrap(object));
    for (int round = 0; round < 200; ++round) {
        // Zero to four slots against zero to six elements, so arrays shorter than, equal to and
        // longer than the slots all come up, empty ones included.
        std::vector<EngineObject*> slots(random() % 5);
        for (EngineObject*& slot : slots) slot = random() % 4 == 0 ? nullptr : objects[random() % objects.size()];
        GiveSlots(slots);
        std::vector<ScriptObject*> elements(random() % 7);
        std::vector<EngineObject*> held(elements.size());
        bool refused = false;
        for (size_t i = 0; i < elements.size(); ++i) {
            // Out of ten picks, 0 is the string that gets the call refused, 1 to 3 are null and 4
            // to 9 are one of the wrapped objects.
            const uint32_t pick = random() % 10;
            if (pick == 0) {
                elements[i] = text;
                refused = true;
            } else if (pick < 4) {
                elements[i] = nullptr;
            } else {
                const size_t k = random() % objects.size();
                elements[i] = wrappers[k];
                held[i] = objects[k];
            }
        }
        ScriptObject* array = ObjectArray(elements);
        const std::string raised = RaisedClass("Renderer_GetSlotObjects", renderer, array);
        // All null is the expected result of a refused call, so only the accepted case needs
        // filling in.
        std::vector<EngineObject*> expected(elements.size(), nullptr);
        if (!refused) {
            // Slots win over held objects. With two slots and four elements, indices 0 and 1 come
            // from the slots and 2 and 3 from what the array held.
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = i < slots.size() ? slots[i] : held[i];
        }
        // An empty string from RaisedClass means the call raised nothing.
        ASSERT_EQ(raised, refused ? "System.ArgumentException" : "") << round;
        ASSERT_EQ(NativesOf(array), expected) << round;
    }
}

TEST_F(ArrayArgumentCallsTest, LocalSwitchRecordsSetOnlyTheBitsInsideTheShadersSpace) {
    Shader* shader = New<Shader>();
    Material* material = Material_CreateFrom(shader, 0);
    // Material_CreateFrom takes no list, so the material is added to made by hand.
    made.push_back(material);
    // Element below reads these values as ScriptLocalSwitch, so size, alignment and the offset of
    // the name reference have to agree with that native struct.
    ScriptClass* recordClass = runtime->DefineValueType("Orrery", "Orrery", "LocalSwitchRecord", 24, 8);
    runtime->AddFieldAt(recordClass, "name", runtime->stringClass(), 8);
    // Belongs to no shader here. It shows whether a record is judged by its space or by its index.
    LocalSwitchSpace foreign;
    // Builds a managed array of value records. The elements lie inside the array itself, so each
    // is filled in through a reference to its place.
    auto records = [&](std::initializer_list<std::pair<const LocalSwitchSpace*, int32_t>> items) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(recordClass, static_cast<uint32_t>(items.size())));
        size_t i = 0;
        for (const auto& [space, index] : items) {
            auto& record = StandInRuntime::Element<ScriptLocalSwitch>(array, i++);
            record.space = space;
            record.name = runtime->Keep(runtime->NewStringFromUtf8("SWITCH_" + std::to_string(index)));
            record.index = index;
        }
        return array;
    };
    for (int32_t space : {100, 200}) {  // inline words, then heap words
        SCOPED_TRACE(space);
        shader->keywordCount = space;
        // Starts with 64 bits set, so the call has to replace the old switches and not merely add
        // to them.
        material->enabledKeywords = {~uint64_t{0}};
        const int32_t refreshes = material->keywordRefreshes;
        const uint32_t version = material->version;
        // The index is taken as 16 bits, so 65536 + 7 acts as 7. Index 200 is outside both spaces,
        // because a space of 200 ends at 199.
        Call<void>("Material_SetEnabledLocalSwitches", material,
                   records({{&shader->switchSpace, 3}, {&shader->switchSpace, 65536 + 7}, {&shader->switchSpace, 200},
                            {&foreign, 150}}));
        // One 64-bit word per started group of 64 switches: 100 needs (100 + 63) / 64 = 2 words
        // and 200 needs 4.
        std::vector<uint64_t> expected((space + 63) / 64, 0);
        expected[0] = (uint64_t{1} << 3) | (uint64_t{1} << 7);
        // The record from the foreign space counts whenever its index fits. For 200 switches, 150
        // lands in word 2, bit 22; for 100 it is dropped.
        if (space == 200) expected[150 / 64] |= uint64_t{1} << (150 % 64);
        EXPECT_EQ(material->enabledKeywords, expected);
        // One refresh per call, however many records the array holds.
        EXPECT_EQ(material->keywordRefreshes, refreshes + 1);
        EXPECT_NE(material->version, version);
    }
    // A record that names no space stops everything before the material changes.
    const std::vector<uint64_t> before = material->enabledKeywords;
    // The first record is valid, so switch 1 would show up in the material if records were applied
    // as they are read.
    EXPECT_EQ(RaisedClass("Material_SetEnabledLocalSwitches", material,
                          records({{&shader->switchSpace, 1}, {nullptr, 2}})),
              "System.NullReferenceException");
    EXPECT_EQ(material->enabledKeywords, before);
    // No records: every switch off.
    Call<void>("Material_SetEnabledLocalSwitches", material, static_cast<ScriptObject*>(nullptr));
    // The word count stays at four for the 200 switches; the words are zeroed, not removed.
    EXPECT_EQ(material->enabledKeywords, std::vector<uint64_t>(4, 0));
}

TEST_F(ArrayArgumentCallsTest, PropertyNamesOfAKindOverwriteTheFirstElementsAndTheRestComeBackAsTheyWere) {
    PropertySheet* sheet = ShaderGlobals_Get()->properties;
    // Two float properties make sure the one-element array further down is really shorter than the
    // list of names.
    for (const char* name : {"_ArrayArgB", "_ArrayArgA"})
        PropertySheet_SetFloat(sheet, PropertyId_FromName(name), 1.0f, 0);
    // The sheet keeps its names grouped by kind. A kind's names run from its own start up to the
    // start of the next kind.
    const int64_t start = sheet->kindStart[kPropertyKindFloat];
    const int64_t count = sheet->kindStart[kPropertyKindFloat + 1] - start;
    ASSERT_GE(count, 2);
    std::vector<std::string> names;
    // The expected names are read from the sheet, because these globals may hold other float
    // properties besides the two added here.
    for (int64_t j = 0; j < count; ++j) names.push_back(PropertyName_ToString(&sheet->names.data[start + j]));

    // Longer than the names: the rest keep their texts, null ones as empty.
    std::vector<const char*> longer(static_cast<size_t>(count), nullptr);
    // The nulls before this are overwritten by the names. This element and the null after it lie
    // past them and test what is handed back.
    longer.push_back("kept");
    longer.push_back(nullptr);
    ScriptObject* array = StringArray(longer);
    Call<void>("GlobalProperty_GetNamesOfKind", kPropertyKindFloat, array);
    std::vector<std::string> expected = names;
    expected.push_back("kept");
    expected.push_back("");
    EXPECT_EQ(TextsOf(array), expected);
    // Shorter: only what fits; a kind with no names hands the texts back.
    ScriptObject* one = StringArray({nullptr});
    Call<void>("GlobalProperty_GetNamesOfKind", kPropertyKindFloat, one);
    EXPECT_EQ(TextsOf(one), std::vector<std::string>{names[0]});
    ScriptObject* untouched = StringArray({"a", nullptr});
    // No name belongs to kind 99, so the array only goes through conversion and back, and that
    // alone turns the null into an empty text.
    Call<void>("GlobalProperty_GetNamesOfKind", 99, untouched);
    EXPECT_EQ(TextsOf(untouched), (std::vector<std::string>{"a", ""}));
    Call<void>("GlobalProperty_GetNamesOfKind", kPropertyKindFloat, static_cast<ScriptObject*>(nullptr));
}

// The script's names, null ones as empty names, replace the material's
// first name list and leave the second; no array empties the first list.
TEST_F(ArrayArgumentCallsTest, NameListTakesTheScriptsNamesInOrder) {
    Shader* shader = New<Shader>();
    Material* material = Material_CreateFrom(shader, 0);
    made.push_back(material);
    auto listed = [](const LabeledArray<ShortString>& list) {
        std::vector<std::string> out;
        for (const ShortString& name : list) out.push_back(ShortString_CStr(name));
        return out;
    };
    ShortString engineName;
    ShortString_InitDefault(engineName);
    ShortString_AssignCString(engineName, "engine");
    // The second list gets an entry before the call, so a setter that touched both lists would be
    // noticed.
    LabeledArray_PushBack(material->nameListB, engineName);

    ScriptObject* array = StringArray({"first", nullptr, "a name longer than the inline text"});
    Call<void>("Material_SetNameList", material, array);
    EXPECT_EQ(listed(material->nameListA),
              (std::vector<std::string>{"first", "", "a name longer than the inline text"}));
    EXPECT_EQ(listed(material->nameListB), std::vector<std::string>{"engine"});
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(array, 0)), "first") << "input only";

    Call<void>("Material_SetNameList", material, static_cast<ScriptObject*>(nullptr));
    EXPECT_TRUE(listed(material->nameListA).empty());
    EXPECT_EQ(listed(material->nameListB).size(), 1u);
}

// The project's graphics name list takes a copy of the script's names; a
// library without graphics settings has no list and ignores them.
TEST_F(ArrayArgumentCallsTest, ApplicationNameListTakesACopyOfTheScriptsNames) {
    GraphicsSettingsObject settings;
    LabeledArray_Init(settings.names, kLabel);
    // Installs a local settings object as the global one and remembers the old one, which has to
    // be back before this function returns.
    GraphicsSettingsObject* previous = GlobalSettings_Install(&settings);
    ScriptObject* array = StringArray({nullptr, "a name longer than the inline text"});
    Call<void>("AppInfo_SetNameList", array);
    // Stops the test here if the count is wrong, since the next checks index both names.
    ASSERT_EQ(settings.names.count, 2u);
    EXPECT_STREQ(ShortString_CStr(settings.names[0]), "");
    EXPECT_STREQ(ShortString_CStr(settings.names[1]), "a name longer than the inline text");
    EXPECT_EQ(settings.names[1].label, kLabel) << "the copy is the list's own";
    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("AppInfo_GetNameList"));
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, 1)), "a name longer than the inline text");
    Call<void>("AppInfo_SetNameList", static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(settings.names.count, 0u);

    // From here the library has no settings, and the next call must return without using a list.
    GlobalSettings_Install(nullptr);
    Call<void>("AppInfo_SetNameList", array);
    GlobalSettings_Install(previous);
    // The names are freed only after the previous settings are back, when the global no longer
    // refers to this list.
    ShortStringArray_Destroy(settings.names);
}

// Every active camera, ascending by order value, at most as many as the
// array holds; the count is the registry's total, and elements past it keep
// their objects.
TEST_F(ArrayArgumentCallsTest, RegisteredCamerasFillTheArrayInOrderAndAnswerTheirTotal) {
    // The totals below are exact, so a camera left over in the registry would make them wrong.
    ASSERT_EQ(g_renderLoopRecord.orderedCameraIds.count, 0u);
    std::vector<Camera*> cameras;
    for (float order : {5.0f, -1.0f, 2.0f}) {
        cameras.push_back(AddComponent<Camera>(NewEntity(u"eye"), "Camera"));
        ASSERT_NE(cameras.back(), nullptr);
        Call<void>("Camera_SetOrderValue", cameras.back(), order);
    }
    // Order values 5, -1 and 2 sort as -1, 2, 5, which is the second, third and first camera made.
    const std::vector<EngineObject*> sorted{cameras[1], cameras[2], cameras[0]};
    ScriptObject* longer = ObjectArray({nullptr, nullptr, nullptr, Wrap(objects[0])});
    EXPECT_EQ(Call<int32_t>("Camera_FillRegistered", longer), 3);
    EXPECT_EQ(NativesOf(longer), (std::vector<EngineObject*>{sorted[0], sorted[1], sorted[2], objects[0]}));
    ScriptObject* shorter = ObjectArray({nullptr, nullptr});
    // The answer is still 3 though only two fitted, so a script can tell that its array was too
    // short.
    EXPECT_EQ(Call<int32_t>("Camera_FillRegistered", shorter), 3);
    EXPECT_EQ(NativesOf(shorter), (std::vector<EngineObject*>{sorted[0], sorted[1]}));

    // A changed order value sorts the list again; a camera that leaves is
    // no longer listed.
    Call<void>("Camera_SetOrderValue", cameras[0], -3.0f);
    CameraList_Remove(&g_renderLoopRecord, cameras[2]);
    ScriptObject* again = ObjectArray({nullptr, nullptr, nullptr});
    EXPECT_EQ(Call<int32_t>("Camera_FillRegistered", again), 2);
    // Two cameras are left, so the third element is past the results and returns as the null it
    // held.
    EXPECT_EQ(NativesOf(again), (std::vector<EngineObject*>{cameras[0], cameras[1], nullptr}));
}

// A slot's material becomes the renderer's own copy the first time it is
// asked for, and stays that copy; other objects and empty slots answer
// themselves and null.
TEST_F(ArrayArgumentCallsTest, SlotInstancesAreTheRenderersOwnCopiesOfItsMaterials) {
    Shader* shader = New<Shader>();
    Material* material = Material_CreateFrom(shader, 0);
    made.push_back(material);
    material->SetName("Stone");
    // The same material sits in slots 0 and 3, to show that copies are made per slot and not per
    // material.
    GiveSlots({material, nullptr, objects[0], material});
    ScriptObject* array = ObjectArray({nullptr, Wrap(objects[1]), nullptr, nullptr, Wrap(objects[2])});
    Call<void>("Renderer_GetSlotInstances", renderer, array);
    const std::vector<EngineObject*> got = NativesOf(array);
    auto* copy = dynamic_cast<Material*>(got[0]);
    ASSERT_NE(copy, nullptr);
    // The call created this copy, so the test adds it to made for TearDown to destroy.
    made.push_back(copy);
    auto* second = dynamic_cast<Material*>(got[3]);
    ASSERT_NE(second, nullptr);
    made.push_back(second);
    EXPECT_NE(copy, material);
    EXPECT_NE(second, copy) << "each slot gets its own copy";
    EXPECT_STREQ(copy->GetName(), "Stone (Instance)");
    EXPECT_EQ(copy->shaderId, material->shaderId);
    // The empty slot overwrites objects[1] with null, the object that is no material comes back
    // unchanged, and the element past the four slots keeps objects[2].
    EXPECT_EQ((std::vector<EngineObject*>{got[1], got[2], got[4]}),
              (std::vector<EngineObject*>{nullptr, objects[0], objects[2]}));
    EXPECT_EQ(RendererComponent_GetMaterialIdAt(renderer, 0), copy->instanceId) << "the copy is in the slot";

    // Asked again, one by one or as a new array: the same copies.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetFirstSlotInstance", renderer)), copy);
    ScriptObject* fresh = runtime->Keep(Call<ScriptObject*>("Renderer_GetSlotInstanceArray", renderer));
    EXPECT_EQ(NativesOf(fresh), (std::vector<EngineObject*>{copy, nullptr, objects[0], second}));
    // The plain getter answers the copy as well, because the copy replaced the original in the
    // slot.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Renderer_GetFirstSlotObject", renderer)), copy);
    GiveSlots({});
    EXPECT_EQ(Call<ScriptObject*>("Renderer_GetFirstSlotInstance", renderer), nullptr);
    ScriptObject* none = runtime->Keep(Call<ScriptObject*>("Renderer_GetSlotInstanceArray", renderer));
    EXPECT_EQ(ScriptArray_RawLength(none), 0);
}

// A shader made from bytes cannot run here (no shader source is compiled):
// it draws with the fallback data and counts one error. A failed element
// check makes no shader.
TEST_F(ArrayArgumentCallsTest, ShaderFromBytesIsAShaderThatCannotRun) {
    const uint8_t source[] = {'P', 'a', 's', 's'};
    // The bytes are passed as a pointer and a length. The cast only satisfies the span's non-const
    // pointer type.
    const ScriptArraySpan bytes{const_cast<uint8_t*>(source), 4};
    auto* shader = dynamic_cast<Shader*>(ManagedToNativeObject(Call<ScriptObject*>(
        "ShaderResource_CreateFromBytes", &bytes, ObjectArray({Wrap(objects[0]), nullptr}))));
    ASSERT_NE(shader, nullptr);
    made.push_back(shader);
    EXPECT_EQ(shader->data, ShaderData_Fallback());
    EXPECT_EQ(shader->errorCount, 1);
    // No bytes and no array still make a shader, and a new one, not the shader from the first
    // call.
    const ScriptArraySpan empty{nullptr, 0};
    auto* other = dynamic_cast<Shader*>(ManagedToNativeObject(
        Call<ScriptObject*>("ShaderResource_CreateFromBytes", &empty, static_cast<ScriptObject*>(nullptr))));
    ASSERT_NE(other, nullptr);
    made.push_back(other);
    EXPECT_NE(other, shader);

    // Counts the live shaders through the class's instance list. The temporary array is released
    // before returning, so the lambda can be called repeatedly.
    auto shaderCount = [] {
        LabeledArray<EngineObject*> shaders;
        LabeledArray_Init(shaders, kMemoryLabelTemp);
        ClassInstances_CollectAll(Shader_Class(), shaders);
        const uint64_t n = shaders.count;
        LabeledArray_FreeAndReset(shaders);
        return n;
    };
    const uint64_t before = shaderCount();
    ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8("not an engine object"));
    EXPECT_EQ(RaisedClass<ScriptObject*>("ShaderResource_CreateFromBytes", &bytes, ObjectArray({text})),
              "System.ArgumentException");
    // The same count before and after shows that the elements are checked before a shader is
    // created.
    EXPECT_EQ(shaderCount(), before);
}

}  // namespace
}  // namespace orrery
