// Shader keyword spaces as scripts call them on a started library: the
// engine-wide space counts, finds, registers, names and classifies its
// keywords; the spaces of shaders and programs answer their own; a space
// handle classifies indices and hands its names, keywords and descriptions
// out as managed arrays.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bindings/gfx/keyword_space_bindings.h"
#include "gfx/compute_program.h"
#include "gfx/shader_keywords.h"
#include "gfx/shader_resource.h"
#include "library/keyword_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class KeywordSpaceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        DefineKeywordRecordTypes(runtime);
    }
    std::string Text(ScriptStringView* view) {
        const std::u16string units(view->data, view->data + view->length);
        return std::string(units.begin(), units.end());  // the test's names are ASCII
    }
    static SwitchName Name(const char* text) { return {text, std::char_traits<char>::length(text)}; }
};

TEST_F(KeywordSpaceCallsTest, TheGlobalSpaceCountsFindsRegistersAndNames) {
    for (const BindingEntry& entry : KeywordSpaceBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    // The global keyword space is the process's and keeps what any run
    // registered: each run registers a name of its own.
    static int run;
    const std::string text = "KEYWORD_CALLS_GLOBAL_" + std::to_string(run++);
    const std::u16string name(text.begin(), text.end());
    const ScriptStringView view = View(name);
    const uint64_t before = Call<uint64_t>("GlobalKeyword_Count");
    EXPECT_EQ(Call<int32_t>("GlobalKeyword_FindIndex", &view), -1);
    Call<void>("GlobalKeyword_Register", &view);
    Call<void>("GlobalKeyword_Register", &view);  // once only
    EXPECT_EQ(Call<uint64_t>("GlobalKeyword_Count"), before + 1);
    const int32_t index = Call<int32_t>("GlobalKeyword_FindIndex", &view);
    EXPECT_EQ(index, int32_t(before));

    ScriptStringView out{};
    Call<void>("GlobalKeyword_GetName", uint64_t(index), &out);
    EXPECT_EQ(Text(&out), text);
    Call<void>("GlobalKeyword_GetName", before + 1, &out);  // the count: the empty string
    EXPECT_EQ(out.length, 0);

    const std::u16string empty;
    const ScriptStringView emptyView = View(empty);
    EXPECT_EQ(Call<int32_t>("GlobalKeyword_FindIndex", &emptyView), -1);
    EXPECT_EQ(Call<uint32_t>("GlobalKeyword_GetKind", uint32_t{58}), kKeywordKindBuiltin);
    EXPECT_EQ(Call<uint32_t>("GlobalKeyword_GetKind", uint32_t{59}), kKeywordKindUser);
}

TEST_F(KeywordSpaceCallsTest, EmbeddedSpacesAnswerForTheirOwners) {
    ComputeProgram compute(58);
    DispatchProgram dispatch(58);
    ComputeProgram_AddKeyword(&compute, Name("SOFT"));
    ComputeProgram_AddKeyword(&compute, Name("HARD"));
    DispatchProgram_AddKeyword(&dispatch, Name("HARD"));
    Shader shader(58);
    shader.keywords = {{"FOG", 0}, {"RIM", 1}};
    const std::u16string hard = u"HARD", none = u"NONE", empty, rim = u"RIM";
    const ScriptStringView hardView = View(hard), noneView = View(none), emptyView = View(empty),
                           rimView = View(rim);

    EXPECT_EQ(Call<uint32_t>("ComputeProgram_KeywordCount", &compute), 2u);
    EXPECT_EQ(Call<uint32_t>("ComputeProgram_FindKeyword", &compute, &hardView), 1u);
    EXPECT_EQ(Call<uint32_t>("ComputeProgram_FindKeyword", &compute, &noneView), 0xFFFFu);
    EXPECT_EQ(Call<uint32_t>("ComputeProgram_FindKeyword", &compute, &emptyView), 0xFFFFu);
    EXPECT_EQ(Call<uint32_t>("DispatchProgram_KeywordCount", &dispatch), 1u);
    EXPECT_EQ(Call<uint32_t>("DispatchProgram_FindKeyword", &dispatch, &hardView), 0u);
    EXPECT_EQ(Call<uint32_t>("ShaderKeywordOwner_KeywordCount", &shader), 2u);
    EXPECT_EQ(Call<uint32_t>("ShaderKeywordOwner_FindKeyword", &shader, &rimView), 1u);
    EXPECT_EQ(Call<uint32_t>("ShaderKeywordOwner_FindKeyword", &shader, &noneView), 0xFFFFu);

    struct Null {
        const char* count;
        const char* find;
    };
    for (const Null& n : {Null{"ComputeProgram_KeywordCount", "ComputeProgram_FindKeyword"},
                          Null{"DispatchProgram_KeywordCount", "DispatchProgram_FindKeyword"},
                          Null{"ShaderKeywordOwner_KeywordCount", "ShaderKeywordOwner_FindKeyword"}}) {
        SCOPED_TRACE(n.count);
        EXPECT_EQ(Call<uint32_t>(n.count, static_cast<void*>(nullptr)), 0u);
        EXPECT_EQ(Call<uint32_t>(n.find, static_cast<void*>(nullptr), &hardView), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Call<const KeywordSpace*>("ComputeProgram_GetKeywordSpace", &compute), &compute.keywords);
    EXPECT_EQ(Call<const KeywordSpace*>("DispatchProgram_GetKeywordSpace", &dispatch), &dispatch.keywords);
}

TEST_F(KeywordSpaceCallsTest, KindsFollowTheBuiltInLimitAndTheCount) {
    KeywordSpace space;
    for (const char* name : {"K0", "K1", "K2", "K3", "K4"}) KeywordSpace_Add(&space, Name(name));
    struct Case {
        uint8_t builtin;
        uint32_t index;
        uint32_t kind;
    };
    for (const Case& c : {Case{0, 0, kKeywordKindUser}, Case{0, 4, kKeywordKindUser}, Case{0, 5, kKeywordKindInvalid},
                          Case{1, 0, kKeywordKindBuiltin}, Case{1, 3, kKeywordKindBuiltin},
                          Case{1, 4, kKeywordKindUser}, Case{1, 5, kKeywordKindInvalid}}) {
        SCOPED_TRACE(std::to_string(c.builtin) + "/" + std::to_string(c.index));
        space.hasBuiltinKeywords = c.builtin;
        EXPECT_EQ(Call<uint32_t>("KeywordSpace_GetKind", static_cast<const KeywordSpace*>(&space), c.index), c.kind);
    }
    EXPECT_TRUE(Call<bool>("KeywordSpace_IsValidIndex", static_cast<const KeywordSpace*>(&space), uint32_t{4}));
    EXPECT_FALSE(Call<bool>("KeywordSpace_IsValidIndex", static_cast<const KeywordSpace*>(&space), uint32_t{5}));
    EXPECT_EQ(Call<uint32_t>("KeywordSpace_Count", static_cast<const KeywordSpace*>(&space)), 5u);

    LogCapture log;
    const KeywordSpace* none = nullptr;
    EXPECT_EQ(Call<uint32_t>("KeywordSpace_GetKind", none, uint32_t{0}), kKeywordKindUser);
    EXPECT_FALSE(Call<bool>("KeywordSpace_IsValidIndex", none, uint32_t{0}));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(KeywordSpaceCallsTest, SpacesHandTheirKeywordsOutAsManagedArrays) {
    runtime->SetCollectBeforeEveryAllocation(true);
    KeywordSpace space;
    for (const char* name : {"FIRST", "SECOND"}) KeywordSpace_Add(&space, Name(name));
    GlobalSwitchSet_Enable(SwitchRegistry_Global(), uint32_t(GlobalKeywordSpace_Find(Name("SECOND"))));
    const KeywordSpace* handle = &space;

    ScriptObject* names = nullptr;
    ScriptSlot_Store(&names, Call<ScriptObject*>("KeywordSpace_GetNames", handle));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(names), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, 1)), "SECOND");

    ScriptObject* keywords = nullptr;
    ScriptSlot_Store(&keywords, Call<ScriptObject*>("KeywordSpace_GetKeywords", handle));
    ASSERT_NE(keywords, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(keywords), 2);
    const auto* values = reinterpret_cast<const KeywordValue*>(ScriptArray_Data(keywords));
    EXPECT_EQ(values[1].space, &space);
    EXPECT_EQ(values[1].index, 1u);
    EXPECT_EQ(StandInRuntime::StringUtf8(values[1].name), "SECOND");

    ScriptObject* descriptors = nullptr;
    ScriptSlot_Store(&descriptors, Call<ScriptObject*>("KeywordSpace_GetDescriptors", handle));
    ASSERT_NE(descriptors, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(descriptors), 2);
    const auto* described = reinterpret_cast<const KeywordDescriptor*>(ScriptArray_Data(descriptors));
    EXPECT_EQ(StandInRuntime::StringUtf8(described[0].name), "FIRST");
    EXPECT_EQ(described[1].value, 1u);
    EXPECT_EQ(described[0].global, 1);  // every local keyword is a global one as well
    EXPECT_EQ(described[0].enabled, 0);
    EXPECT_EQ(described[1].enabled, 1);

    const std::u16string second = u"SECOND", unknown = u"THIRD";
    const ScriptStringView secondView = View(second), unknownView = View(unknown);
    KeywordValue value{};
    Call<void>("KeywordSpace_GetKeyword", handle, &secondView, &value);
    EXPECT_EQ(value.space, &space);
    EXPECT_EQ(value.index, 1u);
    EXPECT_EQ(StandInRuntime::StringUtf8(value.name), "SECOND");
    Call<void>("KeywordSpace_GetKeyword", handle, &unknownView, &value);
    EXPECT_EQ(value.index, 0xFFFFu);
    EXPECT_EQ(StandInRuntime::StringUtf8(value.name), "THIRD");
    GlobalSwitchSet_Disable(SwitchRegistry_Global(), uint32_t(GlobalKeywordSpace_Find(Name("SECOND"))));
}

}  // namespace
}  // namespace orrery
