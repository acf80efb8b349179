// The shader entry points as scripts call them on a started library, over
// shaders made and registered by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bindings/gfx/shader_resource_bindings.h"
#include "core/memory/memory_label.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Runs the shader entry points by name against native shaders whose fields the tests set and read
// directly. Make builds and registers a shader, Wrap gives the script object that an entry point
// takes as self, and Text fetches the answers of entries that return text. A shader from Make
// stays in made until TearDown unregisters and destroys it, so a test that destroys one itself
// must take it out first. The engine-wide level outlives a test, so it is saved before each one
// and put back after it.
class ShaderResourceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        savedLevel = g_shaderGlobalLevel;
    }
    void TearDown() override {
        g_shaderGlobalLevel = savedLevel;
        // The shaders go before the base fixture's teardown, and each is unregistered while it
        // still exists.
        for (Shader* shader : made) {
            Shader_Unregister(shader);
            Object_Destroy(shader);
        }
        ScriptCallTest::TearDown();
    }
    // A registered shader found by its name, with techniques of the given
    // levels (best first), each of two passes.
    Shader* Make(const char* name, std::vector<int32_t> levels = {}) {
        auto* shader = new (MemoryLabel_Allocate(sizeof(Shader), 8, 58, __FILE__, __LINE__)) Shader(58);
        Object_RegisterNewInstance(shader);
        shader->SetName(name);
        Shader_Register(shader);
        // Techniques are numbered in list order: {300, 200, 100} puts level 300 at index 0 and
        // level 100 at index 2.
        for (int32_t level : levels) ShaderResource_AddTechnique(shader, 2, level);
        made.push_back(shader);
        return shader;
    }
    ScriptObject* Wrap(Shader* shader) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, shader);
        return wrapper;
    }
    // Fits entries that take self, an index and an out view, in that order. The view starts empty,
    // so text from an earlier call cannot be returned by mistake.
    std::string Text(const char* entry, ScriptObject* self, int32_t i) {
        ScriptStringView out{};
        Call<void>(entry, self, i, &out);
        return TakeText(&out);
    }

    std::vector<Shader*> made;
    int32_t savedLevel = 0;
};

TEST_F(ShaderResourceCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the module's own binding table, so an entry added there is covered without a change
    // here.
    for (const BindingEntry& entry : ShaderResource_Bindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ShaderResourceCallsTest, FindsShadersByTheirExactName) {
    Shader* shader = Make("Lit/Standard");
    const std::u16string exact = u"Lit/Standard", prefix = u"Lit/", other = u"lit/standard";
    ScriptStringView view = View(exact);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ShaderResource_Find", &view)), shader);
    // One name is a leading part of the real one, the other differs only in case.
    for (const std::u16string* name : {&prefix, &other}) {
        view = View(*name);
        EXPECT_EQ(Call<ScriptObject*>("ShaderResource_Find", &view), nullptr);
    }
    // A destroyed shader is not found any more.
    made.pop_back();
    // Make put this shader last in made, so pop_back takes out the right one and TearDown does not
    // destroy it twice. Shader_Unregister is not called: destroying the object must be enough to
    // stop its name from being found.
    Object_Destroy(shader);
    view = View(exact);
    EXPECT_EQ(Call<ScriptObject*>("ShaderResource_Find", &view), nullptr);
}

TEST_F(ShaderResourceCallsTest, LevelsReselectTheActiveTechnique) {
    Shader* a = Make("A", {300, 200, 100});
    Shader* b = Make("B", {250, 100});
    ScriptObject* wrapperA = Wrap(a);
    // With no engine-wide limit, the shader's own level alone decides the next selection.
    Call<void>("ShaderResource_SetGlobalLevel", int32_t{-1});

    // The shader's own level: the best technique within it.
    Call<void>("ShaderResource_SetLevel", wrapperA, int32_t{250});
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetLevel", wrapperA), 250);
    // 300 is above 250 and 200 is not, so index 1 is taken; 100 fits too but comes later.
    EXPECT_EQ(a->data->activeTechnique, 1);

    // A new engine-wide level re-selects every shader; the same level again
    // re-selects none.
    Call<void>("ShaderResource_SetGlobalLevel", int32_t{150});
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetGlobalLevel"), 150);
    // At 150, levels 300 and 200 are out for A, which leaves index 2, and 250 is out for B, which
    // leaves index 1. A's own level is still 250, but the lower limit decides.
    EXPECT_EQ(a->data->activeTechnique, 2);
    EXPECT_EQ(b->data->activeTechnique, 1);
    // Index 0 is planted as a marker: its level 300 is above both limits, so no selection could
    // give it. If it survives a call, that call selected nothing.
    a->data->activeTechnique = 0;
    Call<void>("ShaderResource_SetGlobalLevel", int32_t{150});
    EXPECT_EQ(a->data->activeTechnique, 0);
    // Setting the stored level changes nothing either.
    Call<void>("ShaderResource_SetLevel", wrapperA, int32_t{250});
    EXPECT_EQ(a->data->activeTechnique, 0);
}

// Shaders that cannot run share the fallback data; each keeps its own level,
// and the fallback's is left as it was.
TEST_F(ShaderResourceCallsTest, AShaderThatCannotRunKeepsItsLevelToItself) {
    Shader* a = Make("A", {300, 100});
    Shader* b = Make("B", {300, 100});
    // Pointing data at the shared record puts both shaders in the state of one that cannot run,
    // while ownData keeps their real techniques.
    a->data = ShaderData_Fallback();
    b->data = ShaderData_Fallback();
    const int32_t fallbackLevel = ShaderData_Fallback()->level;
    const int32_t fallbackTechnique = ShaderData_Fallback()->activeTechnique;
    // A level written through a->data would land in the shared record and show up in B as well;
    // the checks below rule that out.
    Call<void>("ShaderResource_SetLevel", Wrap(a), int32_t{250});
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetLevel", Wrap(a)), 250);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetLevel", Wrap(b)), -1);  // no limit, as made
    EXPECT_EQ(ShaderData_Fallback()->level, fallbackLevel);
    EXPECT_EQ(ShaderData_Fallback()->activeTechnique, fallbackTechnique);
    // Once it runs again it draws with the level it was given.
    a->data = &a->ownData;
    b->data = &b->ownData;
    // 1000 is above all the techniques, so it only prompts a new selection. A is held by its own
    // 250, which skips 300 and takes index 1, while B has no limit and takes index 0.
    Call<void>("ShaderResource_SetGlobalLevel", int32_t{1000});
    EXPECT_EQ(a->data->activeTechnique, 1);
    EXPECT_EQ(b->data->activeTechnique, 0);
}

TEST_F(ShaderResourceCallsTest, TechniqueAndPassCountsAndAnnotations) {
    Shader* shader = Make("Annotated", {0, 0});
    ScriptObject* self = Wrap(shader);
    const int32_t key = PropertyId_FromName("RenderType");
    const int32_t larger = key + 1;
    AnnotationMap_Set(&shader->data->techniques[1]->annotations, key, 7);
    AnnotationMap_Set(&shader->data->techniques[0]->passes[1].pass->annotations, larger, 9);
    AnnotationMap_Set(&shader->data->techniques[1]->passes[0].pass->annotations, key, 5);
    // Fixes which technique the active-pass entries answer for, so they read technique 0's maps.
    shader->data->activeTechnique = 0;

    EXPECT_EQ(Call<int32_t>("ShaderResource_GetTechniqueCount", self), 2);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassCount", self), 2);
    struct Case {
        int32_t technique;
        int32_t passes;
    };
    // Two techniques make 0 and 1 the valid indices. Outside them the pass count is -1, while the
    // annotation entries below answer 0.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, -1}, Case{-1, -1}})
        EXPECT_EQ(Call<int32_t>("ShaderResource_GetPassCount", self, c.technique), c.passes) << c.technique;

    // A key absent from the map answers 0, also beside a larger key.
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassAnnotation", self, int32_t{1}, larger), 9);
    // This pass's map holds only key + 1. A search that stops at the first key not below the one
    // asked for lands on that entry and must still compare the keys, or it would answer 9.
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassAnnotation", self, int32_t{1}, key), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassAnnotation", self, int32_t{2}, larger), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassAnnotation", self, int32_t{-1}, larger), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPassAnnotation", self, int32_t{1}, int32_t{0}, key), 5);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPassAnnotation", self, int32_t{2}, int32_t{0}, key), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPassAnnotation", self, int32_t{1}, int32_t{2}, key), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetTechniqueAnnotation", self, int32_t{1}, key), 7);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetTechniqueAnnotation", self, int32_t{0}, key), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetTechniqueAnnotation", self, int32_t{-5}, key), 0);

    // A shader that cannot run has the shared fallback data.
    EXPECT_TRUE(Call<bool>("ShaderResource_IsSupported", self));
    // Only the data pointer changes here, and that alone must turn the answer to false.
    shader->data = ShaderData_Fallback();
    EXPECT_FALSE(Call<bool>("ShaderResource_IsSupported", self));
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetActivePassCount", self), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetDefaultOrder", self), ShaderData_Fallback()->defaultOrder);
    // With data back on the shader's own record, the order written there must be the one the entry
    // reads.
    shader->data = &shader->ownData;
    shader->ownData.defaultOrder = 3000;
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetDefaultOrder", self), 3000);
    LocalSwitchSpace* space = nullptr;
    Call<void>("ShaderResource_GetSwitchSpace", self, &space);
    // The entry hands out the address of the shader's own member, not a copy.
    EXPECT_EQ(space, &shader->switchSpace);
}

TEST_F(ShaderResourceCallsTest, PropertyDescriptionsByIndexAndName) {
    Shader* bare = Make("Bare");
    Shader* shader = Make("Described");
    PropertyDescription* tint = ShaderResource_AddPropertyDescription(shader, "_TintColor");
    ShortString_AssignCString(tint->description, "Tint");
    ShortString_AssignCString(tint->extraText, "extra");
    tint->kind = 2;
    tint->flags = 0x11;
    tint->extraInteger = 42;
    const float value[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(tint->defaultValue, value, sizeof value);
    ShortString attribute;
    ShortString_InitDefault(attribute);
    ShortString_AssignCString(attribute, "HDR");
    LabeledArray_PushBack(tint->attributes, attribute);
    // tint is filled in completely before this call, so its pointer is not used after the table
    // has grown.
    PropertyDescription* count = ShaderResource_AddPropertyDescription(shader, "_Tint");
    count->defaultValue[0] = 0.0f;
    const int32_t seven = 7;
    // The default integer shares its bytes with the first default float, so the bits of 7 are
    // copied in. Storing 7.0f would read back as 1088421888.
    std::memcpy(count->defaultValue, &seven, sizeof seven);
    ScriptObject* self = Wrap(shader);

    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyCount", Wrap(bare)), 0);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyCount", self), 2);
    // Exact bytes: a prefix or another case is no match.
    const std::u16string names[] = {u"_TintColor", u"_Tint", u"_TintC", u"_tint", u""};
    // _Tint is a leading part of _TintColor, which comes before it in the table, so index 1 shows
    // that the search passed over the longer name.
    const int32_t expected[] = {0, 1, -1, -1, -1};
    for (size_t i = 0; i < std::size(names); ++i) {
        ScriptStringView view = View(names[i]);
        EXPECT_EQ(Call<int32_t>("ShaderResource_FindPropertyIndex", self, &view), expected[i]) << i;
    }
    // The entry is looked up by a string, so the compiler cannot check its arguments; the cast
    // gives the null its pointer type.
    EXPECT_EQ(Call<int32_t>("ShaderResource_FindPropertyIndex", self, static_cast<ScriptStringView*>(nullptr)), -1);
    ScriptStringView named = View(names[0]);
    EXPECT_EQ(Call<int32_t>("ShaderResource_FindPropertyIndex", Wrap(bare), &named), -1);

    EXPECT_EQ(Text("ShaderResource_GetPropertyName", self, 0), "_TintColor");
    EXPECT_EQ(Text("ShaderResource_GetPropertyDescription", self, 0), "Tint");
    EXPECT_EQ(Text("ShaderResource_GetPropertyExtraText", self, 0), "extra");
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyNameId", self, int32_t{0}), PropertyId_FromName("_TintColor"));
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyKind", self, int32_t{0}), 2);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyFlags", self, int32_t{0}), 0x11);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyExtraInteger", self, int32_t{0}), 42);
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyDefaultInteger", self, int32_t{1}), 7);
    float vector[4] = {};
    Call<void>("ShaderResource_GetPropertyDefaultVector", self, int32_t{0}, vector);
    EXPECT_EQ(std::memcmp(vector, value, sizeof value), 0);
    ScriptObject* attributes = Call<ScriptObject*>("ShaderResource_GetPropertyAttributes", self, int32_t{0});
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(attributes), 1u);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(attributes, 0)), "HDR");

    // Outside the table, or without one: the empty answers.
    for (ScriptObject* target : {self, Wrap(bare)}) {
        // The described shader has two properties, so 2 is the first index past its end. The bare
        // shader has none, so all three are out of range for it too.
        for (int32_t i : {-1, 2, 1000}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Text("ShaderResource_GetPropertyName", target, i), "");
            EXPECT_EQ(Text("ShaderResource_GetPropertyDescription", target, i), "");
            EXPECT_EQ(Text("ShaderResource_GetPropertyExtraText", target, i), "");
            EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyNameId", target, i), -1);
            EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyKind", target, i), 0);
            EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyFlags", target, i), 0);
            EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyDefaultInteger", target, i), 0);
            EXPECT_EQ(Call<int32_t>("ShaderResource_GetPropertyExtraInteger", target, i), 0);
            // Starts at ones, so a sum of 0 needs the entry to write the vector even when it has
            // no value to give.
            float zero[4] = {1, 1, 1, 1};
            Call<void>("ShaderResource_GetPropertyDefaultVector", target, i, zero);
            EXPECT_EQ(zero[0] + zero[1] + zero[2] + zero[3], 0.0f);
            ScriptObject* none = Call<ScriptObject*>("ShaderResource_GetPropertyAttributes", target, i);
            ASSERT_NE(none, nullptr);
            EXPECT_EQ(StandInRuntime::ArrayCapacity(none), 0u);
        }
    }
}

TEST_F(ShaderResourceCallsTest, PropertyNamesAndIdsRoundTrip) {
    const std::u16string name = u"_MainColour";
    ScriptStringView view = View(name);
    const int32_t id = Call<int32_t>("PropertyName_ToIdEntry", &view);
    EXPECT_EQ(id, PropertyId_FromName("_MainColour"));
    EXPECT_EQ(Call<int32_t>("PropertyName_ToIdDirect", &view), id);
    ScriptStringView out{};
    Call<void>("PropertyName_FromIdEntry", id, &out);
    EXPECT_EQ(TakeText(&out), "_MainColour");
    // A lone surrogate converts without reading past the given length.
    const std::u16string broken = {u'_', static_cast<char16_t>(0xD800)};
    // 0xD800 opens a surrogate pair and is the last unit here, so a converter that went on to
    // fetch the second half would step past the end. No fixed id is expected, only that both
    // entries agree.
    ScriptStringView brokenView = View(broken);
    EXPECT_EQ(Call<int32_t>("PropertyName_ToIdEntry", &brokenView),
              Call<int32_t>("PropertyName_ToIdDirect", &brokenView));
}

TEST_F(ShaderResourceCallsTest, GlobalValuesEntryTextsAndWarmUp) {
    Call<void>("ShaderResource_SetGlobalIntegerA", int32_t{17});
    EXPECT_EQ(Call<int32_t>("ShaderResource_GetGlobalIntegerA"), 17);
    ShortString_AssignCString(ShaderResource_GlobalText(), "global");
    ScriptStringView out{};
    Call<void>("ShaderResource_GetGlobalText", &out);
    EXPECT_EQ(TakeText(&out), "global");

    Shader* shader = Make("Texts", {0});
    // The entry must find this text by its number 3, not by its position 0.
    shader->entryTexts.texts.push_back({3, "three"});
    ScriptObject* self = Wrap(shader);
    EXPECT_TRUE(Call<bool>("ShaderResource_TryGetEntryText", self, int32_t{3}, &out));
    EXPECT_EQ(TakeText(&out), "three");
    EXPECT_FALSE(Call<bool>("ShaderResource_TryGetEntryText", self, int32_t{4}, &out));
    // A miss answers false and leaves an empty text in the out view.
    EXPECT_EQ(TakeText(&out), "");

    Shader* broken = Make("Broken", {0});
    broken->data = ShaderData_Fallback();
    // Without a statistics object the log alone takes the time; with one it
    // takes the same span once per warm-up.
    struct TimeRecorder : EngineStatistics {
        void ReportTime(double seconds) override { times.push_back(seconds); }
        std::vector<double> times;
    } statistics;
    // The first pass of the loop checks the case without statistics, so none may be installed yet.
    ASSERT_EQ(EngineStatistics_Get(), nullptr);
    std::string line;
    for (bool installed : {false, true}) {
        if (installed) EngineStatistics_Install(&statistics);
        LogCapture capture;
        Call<void>("ShaderResource_WarmUpAll");
        ASSERT_EQ(capture.Count(), 1u);
        line = capture.Entries()[0].message;
        EXPECT_NE(line.find("ready"), std::string::npos) << line;
        EXPECT_NE(line.find(", 1 unsupported"), std::string::npos) << line;
        EXPECT_EQ(statistics.times.size(), installed ? 1u : 0u);
    }
    // The recorder is a local, so the engine must let go of it before the test returns.
    EngineStatistics_Install(nullptr);
    ASSERT_EQ(statistics.times.size(), 1u);
    // The span reported is the one logged (to the log's three decimals).
    const size_t number = line.rfind(", ") + 2;
    // line still holds the message of the second pass, the one with the recorder. The number
    // starts after the last comma and space, and stod stops where it ends. Rounding to three
    // decimals moves a value by at most 0.0005: 0.0123 is logged as 0.012, which is 0.0003 off.
    EXPECT_NEAR(statistics.times[0], std::stod(line.substr(number)), 0.0005) << line;
    broken->data = &broken->ownData;
}

}  // namespace
}  // namespace orrery
