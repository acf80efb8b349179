// The material entry points that work with names, as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "bindings/gfx/material_switch_bindings.h"
#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Exercises the material entry points that deal in local switches, pass names, tags and texts,
// passing script-side structures and checking both the results and the native fields behind them.
// The fixture registers a shader with 8 switches, makes a material from it and wraps that material
// as the call target. Tests set up shader or material fields directly, make the calls, and then
// often inspect enabledKeywords, where bit i of the first word stands for switch i. Switch and Tag
// build the structures that the calls take, and several tests change shared fields in sequence, so
// their steps depend on order.
class MaterialSwitchCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Built by placement new in memory from the labelled allocator, then registered explicitly
        // before the material is made from it.
        shader = new (MemoryLabel_Allocate(sizeof(Shader), 8, 58, __FILE__, __LINE__)) Shader(58);
        Object_RegisterNewInstance(shader);
        // Valid switch indices are therefore 0 to 7, which is why tests use 8 and 9 as the nearest
        // ones outside.
        shader->keywordCount = 8;
        material = Material_CreateFrom(shader, 0);
        NativeToManagedObject(&self, material);
    }
    void TearDown() override {
        // The material goes first, while the shader it was made from still exists, and both go
        // before the base class tears down.
        Object_Destroy(material);
        Object_Destroy(shader);
        ScriptCallTest::TearDown();
    }
    // The middle field, the name, stays null, so calls have to work from space and index alone.
    // The result keeps a pointer to the space, which must outlive it.
    ScriptLocalSwitch Switch(int32_t index, const LocalSwitchSpace* space = nullptr) {
        return {space != nullptr ? space : &shader->switchSpace, nullptr, index};
    }
    // Asks for one tag and returns the answer as UTF-8. The views point into key and fallback, so
    // both strings have to live until the call is done; searchShader says whether the shader's
    // tags may answer as well.
    std::string Tag(const std::u16string& key, bool searchShader, const std::u16string& fallback) {
        ScriptStringView keyView = View(key), fallbackView = View(fallback), out{};
        Call<void>("Material_GetTag", self, &keyView, uint8_t{searchShader}, &fallbackView, &out);
        return TakeText(&out);
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
    ScriptObject* self = nullptr;
};

TEST_F(MaterialSwitchCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : MaterialSwitch_Bindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

// 65536 + 5 is 0x10005, whose low sixteen bits are 5, so wide and five name the same switch. That
// is why disabling one turns off the other, and why bit 5 is the one that gets set.
TEST_F(MaterialSwitchCallsTest, LocalSwitchesUseTheLowSixteenBitsOfTheIndex) {
    const ScriptLocalSwitch wide = Switch(65536 + 5);
    Call<void>("Material_EnableLocalSwitch", self, &wide);
    EXPECT_EQ(material->enabledKeywords.at(0), uint64_t{1} << 5);
    const ScriptLocalSwitch five = Switch(5);
    EXPECT_TRUE(Call<bool>("Material_IsLocalSwitchEnabled", self, &five));
    Call<void>("Material_DisableLocalSwitch", self, &five);
    EXPECT_FALSE(Call<bool>("Material_IsLocalSwitchEnabled", self, &wide));
    Call<void>("Material_SetLocalSwitch", self, &five, uint8_t{1});
    EXPECT_TRUE(Call<bool>("Material_IsLocalSwitchEnabled", self, &five));

    // Indices outside the shader's space change and report nothing.
    for (int32_t index : {8, 0xFFFF, -1}) {
        // 8 is the first index past the space. -1 cut to sixteen bits is 0xFFFF, so it must be
        // rejected just as 65535 is.
        const ScriptLocalSwitch outside = Switch(index);
        Call<void>("Material_EnableLocalSwitch", self, &outside);
        Call<void>("Material_SetLocalSwitch", self, &outside, uint8_t{1});
        EXPECT_FALSE(Call<bool>("Material_IsLocalSwitchEnabled", self, &outside)) << index;
    }
    // Still one word with only bit 5 set: the rejected indices neither grew the bit array nor
    // disturbed the switch that was on.
    EXPECT_EQ(material->enabledKeywords.size(), 1u);
    EXPECT_EQ(material->enabledKeywords[0], uint64_t{1} << 5);
}

// Index 2 is valid in the material's own shader, so the mismatch of spaces costs one log message
// and the switch is turned on all the same.
TEST_F(MaterialSwitchCallsTest, ASwitchOfAnotherSpaceIsLoggedAndUsed) {
    LocalSwitchSpace other;
    const ScriptLocalSwitch foreign = Switch(2, &other);
    LogCapture capture;
    Call<void>("Material_EnableLocalSwitch", self, &foreign);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("another shader's switch space"));
    EXPECT_EQ(material->enabledKeywords.at(0), uint64_t{1} << 2);
}

TEST_F(MaterialSwitchCallsTest, AnUnresolvedShaderTestsFalseButSetStillReachesTheEngine) {
    // No shader has this id, so the material's shader lookup fails from here on.
    material->shaderId = 987654321;
    // Index 1 needs a space that contains it, so the fallback shader gets 4 switches for this
    // test. It is a shared object, and the last line sets the count back to 0.
    ShaderResource_GetFallback()->keywordCount = 4;
    const ScriptLocalSwitch one = Switch(1, &ShaderResource_GetFallback()->switchSpace);
    Call<void>("Material_EnableLocalSwitch", self, &one);
    EXPECT_TRUE(material->enabledKeywords.empty());
    // Enable gave up without a shader, but Set goes on with the fallback's space and sets bit 1.
    // The query below still answers false although the bit is there, because it too needs the
    // material's own shader.
    Call<void>("Material_SetLocalSwitch", self, &one, uint8_t{1});
    EXPECT_EQ(material->enabledKeywords.at(0), uint64_t{1} << 1);
    EXPECT_FALSE(Call<bool>("Material_IsLocalSwitchEnabled", self, &one));
    ShaderResource_GetFallback()->keywordCount = 0;
}

// The material records only what is switched off, so a name it has never seen counts as on.
TEST_F(MaterialSwitchCallsTest, NamesAreOnUntilSwitchedOff) {
    const std::u16string name = u"ShadowCaster";
    ScriptStringView view = View(name);
    EXPECT_TRUE(Call<bool>("Material_IsNameEnabled", self, &view));
    Call<void>("Material_SetNameEnabled", self, &view, uint8_t{0});
    EXPECT_FALSE(Call<bool>("Material_IsNameEnabled", self, &view));
    // Switching off adds the id of the name to disabledPassTags, and the list must hold that one
    // id and nothing else.
    EXPECT_EQ(material->disabledPassTags, std::vector<int32_t>{PropertyId_FromName("ShadowCaster")});
    Call<void>("Material_SetNameEnabled", self, &view, uint8_t{1});
    EXPECT_TRUE(Call<bool>("Material_IsNameEnabled", self, &view));
}

TEST_F(MaterialSwitchCallsTest, TagsAnswerTheMaterialsThenTheShadersThenTheDefault) {
    // The tag is put on the shader alone, so the first two lookups differ only in whether the
    // shader may be searched.
    shader->tags.emplace_back(TagId_FromText("Queue"), TagId_FromText("Geometry"));
    EXPECT_EQ(Tag(u"Queue", false, u"none"), "none");
    EXPECT_EQ(Tag(u"Queue", true, u"none"), "Geometry");
    EXPECT_EQ(Tag(u"Unknown", true, u"fallback text"), "fallback text");
    const std::u16string key = u"Queue", value = u"Overlay";
    ScriptStringView keyView = View(key), valueView = View(value);
    Call<void>("Material_SetTag", self, &keyView, &valueView);
    EXPECT_EQ(Tag(u"Queue", false, u"none"), "Overlay");
    // Once the material has its own value it wins even when the shader is searched, so Geometry no
    // longer comes back.
    EXPECT_EQ(Tag(u"Queue", true, u"none"), "Overlay");
}

TEST_F(MaterialSwitchCallsTest, AllNamesListBothListsInOrder) {
    ScriptObject* none = Call<ScriptObject*>("Material_GetAllNames", self);
    ASSERT_NE(none, nullptr);
    // With both lists empty the result is an array of length 0, not null.
    EXPECT_EQ(StandInRuntime::ArrayCapacity(none), 0u);
    // The pairs hold pointers to the material's own lists, so the pushes below change the material
    // itself. nameListB gets two entries to show that order within a list is kept.
    for (auto [list, text] : {std::pair{&material->nameListA, "a1"}, std::pair{&material->nameListB, "b1"},
                              std::pair{&material->nameListB, "b2"}}) {
        ShortString name;
        ShortString_InitDefault(name);
        ShortString_AssignCString(name, text);
        LabeledArray_PushBack(*list, name);
    }
    ScriptObject* names = Call<ScriptObject*>("Material_GetAllNames", self);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(names), 3u);
    const char* expected[] = {"a1", "b1", "b2"};
    // Names from nameListA come before those of nameListB.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, i)), expected[i]);
}

// Only switches inside the shader's space come back, in index order, named
// as the shader names them.
TEST_F(MaterialSwitchCallsTest, EnabledLocalSwitchesComeBackAsRecordsOfTheShadersSpace) {
    // The managed type must match ScriptLocalSwitch in memory, since the elements are read back as
    // that struct: a pointer, the name at offset 8 and a 32-bit index, padded to 24 bytes. It is
    // defined before the call that returns records.
    ScriptClass* recordClass = runtime->DefineValueType("Orrery", "Orrery", "LocalSwitchRecord", 24, 8);
    runtime->AddFieldAt(recordClass, "name", runtime->stringClass(), 8);
    // Names are listed out of index order and switch 3 has none, so the result cannot simply
    // follow this list.
    shader->keywords = {{"_RIM", 6}, {"_FOG", 1}};
    for (int32_t index : {6, 1, 3}) {
        const ScriptLocalSwitch on = Switch(index);
        Call<void>("Material_EnableLocalSwitch", self, &on);
    }
    // Set directly in the word, because the entry points refuse an index outside the space. The
    // call has to filter it out, leaving 3 records.
    material->enabledKeywords.at(0) |= uint64_t{1} << 9;  // outside the shader's 8 switches
    ScriptObject* records = runtime->Keep(Call<ScriptObject*>("Material_GetEnabledLocalSwitches", self));
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(records), 3u);
    // Switches were enabled as 6, 1, 3 but come back by rising index, and the unnamed one carries
    // an empty string.
    const std::pair<int32_t, const char*> expected[] = {{1, "_FOG"}, {3, ""}, {6, "_RIM"}};
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& record = StandInRuntime::Element<ScriptLocalSwitch>(records, i);
        EXPECT_EQ(record.space, &shader->switchSpace);
        EXPECT_EQ(record.index, expected[i].first);
        EXPECT_EQ(StandInRuntime::StringUtf8(record.name), expected[i].second);
    }
    // With no words left at all, the result is again an empty array rather than null.
    material->enabledKeywords.clear();
    ScriptObject* none = Call<ScriptObject*>("Material_GetEnabledLocalSwitches", self);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(StandInRuntime::ArrayCapacity(none), 0u);
}

// _KindsB is added first and comes back first, so the names are not sorted alphabetically.
TEST_F(MaterialSwitchCallsTest, NamesOfAKindAreThePropertiesOfThatKind) {
    PropertySheet* sheet = Material_GetWritableProperties(material, 0)->sheet;
    for (const char* name : {"_KindsB", "_KindsA"}) PropertySheet_SetFloat(sheet, PropertyId_FromName(name), 1.0f, 0);
    PropertySheet_AddProperty(sheet, PropertyId_FromName("_KindsInt"), 1, 1);
    struct Case {
        int32_t kind;
        std::vector<std::string> names;
    };
    // Kind 0 lists the two floats and kind 1 the integer. Kind 2 has no properties here, and -1
    // and 7 must give an empty array as well, not null.
    const Case cases[] = {{0, {"_KindsB", "_KindsA"}}, {1, {"_KindsInt"}}, {2, {}}, {-1, {}}, {7, {}}};
    for (const Case& c : cases) {
        ScriptObject* names = Call<ScriptObject*>("Material_GetNamesOfKind", self, c.kind);
        ASSERT_NE(names, nullptr) << c.kind;
        std::vector<std::string> got;
        for (uint32_t i = 0; i < StandInRuntime::ArrayCapacity(names); ++i)
            got.push_back(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, i)));
        EXPECT_EQ(got, c.names) << c.kind;
    }
}

TEST_F(MaterialSwitchCallsTest, TextsAreTheShadersAndAMissingOneIsNull) {
    // The numbers are keys to look up, not positions, so a negative one can have a text.
    shader->entryTexts.texts = {{4, "four"}, {-2, "minus two"}};
    struct Case {
        int32_t value;
        const char* text;  // null: no text
    };
    for (const Case c : {Case{4, "four"}, Case{-2, "minus two"}, Case{5, nullptr}}) {
        // Starts with a non-null pointer and a length of 7, so a call that leaves out untouched
        // fails the null case. The pointer is not meant to be read.
        ScriptStringView out{reinterpret_cast<const char16_t*>(this), 7};  // stale contents
        Call<void>("Material_GetTextAt", self, c.value, &out);
        if (c.text == nullptr) {
            EXPECT_EQ(out.data, nullptr) << c.value;
            EXPECT_EQ(out.length, 0) << c.value;
        } else {
            EXPECT_EQ(TakeText(&out), c.text) << c.value;
        }
    }
}

TEST_F(MaterialSwitchCallsTest, NamedOperationsActOnTheSwitchTheShaderNamesSo) {
    shader->keywords = {{"_RIM", 6}, {"_FOG", 1}, {"_PAST", 9}};  // 9 lies outside the shader's 8 switches
    struct Case {
        std::u16string name;
        int32_t index;
    };
    // Names must match exactly: _rim differs in case, and the five-character string with a
    // trailing zero differs from _RIM because the length counts, not the terminator.
    const Case cases[] = {
        {u"_RIM", 6}, {u"_FOG", 1}, {u"_rim", -1}, {std::u16string(u"_RIM\0", 5), -1}, {u"", -1}, {u"_PAST", -1},
        {std::u16string(1, char16_t(0xD800)), -1},  // a lone surrogate names nothing
    };
    for (const Case& c : cases) {
        ScriptStringView view = View(c.name);
        EXPECT_EQ(Call<int32_t>("Material_NamedInteger", self, &view), c.index);
        // Operation A turns the named switch on and B turns it off again, so each case leaves no
        // switch on for the next. For a name that matches nothing both do nothing, and the query
        // stays false throughout.
        Call<void>("Material_NamedOperationA", self, &view);
        EXPECT_EQ(Call<bool>("Material_NamedQuery", self, &view), c.index >= 0);
        Call<void>("Material_NamedOperationB", self, &view);
        EXPECT_FALSE(Call<bool>("Material_NamedQuery", self, &view));
    }
    // Only the named bit moves.
    const std::u16string rim = u"_RIM";
    ScriptStringView rimView = View(rim);
    Call<void>("Material_NamedOperationA", self, &rimView);
    // Bit 6 alone, the value 64, since the loop before switched _FOG off again.
    EXPECT_EQ(material->enabledKeywords.at(0), uint64_t{1} << 6);
    // A view with null data and no length names nothing, so the switch that is on stays on.
    ScriptStringView none{nullptr, 0};
    Call<void>("Material_NamedOperationB", self, &none);
    EXPECT_EQ(Call<int32_t>("Material_NamedInteger", self, &none), -1);
    EXPECT_EQ(material->enabledKeywords.at(0), uint64_t{1} << 6);

    // The record's array of switches is destroyed and left empty; a null
    // record and an emptied one are harmless.
    LocalSwitchArrayRecord record{nullptr, {}};
    LabeledArray_Init(record.records, kMemoryLabelTemp);
    // Only _RIM is on at this point, so one record is collected and the destroy call below has a
    // non-empty array to work on. The array must be initialised before it is filled.
    Material_CollectLocalSwitches(&record.records, material, 75);
    ASSERT_EQ(record.records.count, 1u);
    Call<void>("LocalSwitchArray_DestroyMember", &record);
    EXPECT_EQ(record.records.data, nullptr);
    EXPECT_EQ(record.records.count, 0u);
    Call<void>("LocalSwitchArray_DestroyMember", &record);
    Call<void>("LocalSwitchArray_DestroyMember", static_cast<LocalSwitchArrayRecord*>(nullptr));
}

}  // namespace
}  // namespace orrery
