// Shader keyword states as scripts call them on a started library: program
// sets turned on and off by name and by keyword value (a value of another
// space reported, still used when in range), the lists of a dispatch
// program's keywords replaced and read back, the engine-wide set, and sets
// reached through a keyword state reference, with global keywords
// translated into the local space.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/gfx/keyword_space_bindings.h"
#include "bindings/gfx/keyword_state_bindings.h"
#include "gfx/compute_program.h"
#include "gfx/shader_keywords.h"
#include "gfx/shader_resource.h"
#include "library/keyword_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Most tests here call the script entry points by name and then read the native bits directly, so
// a getter and a setter that are wrong in the same way cannot hide each other. The fixture gives
// the compute and the dispatch program the same three keywords, and the bare indexes in the tests
// rely on that order. Sets held by a program, by a reference and by the engine-wide registry are
// each covered. The registry is not part of the fixture, so tests that turn a global keyword on
// turn it off again before they end.
SwitchName Name(const char* text) { return {text, std::char_traits<char>::length(text)}; }

class KeywordStateCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        DefineKeywordRecordTypes(runtime);
        // The order of adding decides the indexes in both programs: ALPHA is 0, BETA is 1 and
        // GAMMA is 2. Reordering this list breaks the bare numbers used in the tests below.
        for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
            ComputeProgram_AddKeyword(&compute, Name(name));
            DispatchProgram_AddKeyword(&dispatch, Name(name));
        }
    }
    // Builds a value with no name, leaving a call only the space and the index to go by. The index
    // is not checked here, so tests can make values that lie out of range on purpose.
    KeywordValue Value(const KeywordSpace* space, uint32_t index) { return KeywordValue{space, nullptr, index}; }

    ComputeProgram compute{58};
    DispatchProgram dispatch{58};
};

TEST_F(KeywordStateCallsTest, ProgramSetsFollowNamesAndValuesWithinTheirSpace) {
    // An entry that is missing from the table, or bound to another function, fails here with its
    // own name printed.
    for (const BindingEntry& entry : KeywordStateBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    const std::u16string beta = u"BETA", unknown = u"DELTA";
    const ScriptStringView betaView = View(beta), unknownView = View(unknown);
    Call<void>("ComputeProgram_EnableKeywordByName", &compute, &betaView);
    Call<void>("ComputeProgram_EnableKeywordByName", &compute, &unknownView);  // not a keyword: nothing
    EXPECT_TRUE(Call<bool>("ComputeProgram_IsKeywordEnabledByName", &compute, &betaView));
    EXPECT_FALSE(Call<bool>("ComputeProgram_IsKeywordEnabledByName", &compute, &unknownView));
    // BETA is index 1. Reading the bit itself shows that the call by name reached the program's
    // own set.
    EXPECT_TRUE(KeywordStateSet_Test(&compute.enabledKeywords, 1));
    Call<void>("ComputeProgram_DisableKeywordByName", &compute, &betaView);
    EXPECT_FALSE(KeywordStateSet_Test(&compute.enabledKeywords, 1));

    // The space holds three keywords, so 2 is its last index and 3 is the first one past the end.
    const KeywordValue gamma = Value(&dispatch.keywords, 2), outside = Value(&dispatch.keywords, 3);
    Call<void>("DispatchProgram_EnableKeyword", &dispatch, &gamma);
    // Enabling an index past the space leaves nothing switched on, and asking for it below answers
    // false.
    Call<void>("DispatchProgram_EnableKeyword", &dispatch, &outside);
    EXPECT_TRUE(Call<bool>("DispatchProgram_IsKeywordEnabled", &dispatch, &gamma));
    EXPECT_FALSE(Call<bool>("DispatchProgram_IsKeywordEnabled", &dispatch, &outside));
    Call<void>("DispatchProgram_SetKeyword", &dispatch, &gamma, false);
    EXPECT_FALSE(KeywordStateSet_Test(&dispatch.enabledKeywords, 2));

    // A value of another program's space: reported once per call, and the
    // index (in range here) still used.
    LogCapture log;
    // The capture starts after the calls above, so its count covers this one call alone. Index 0
    // is ALPHA in both programs, which is why bit 0 of the dispatch set comes on although the
    // value names the compute program's space.
    const KeywordValue foreign = Value(&compute.keywords, 0);
    Call<void>("DispatchProgram_EnableKeyword", &dispatch, &foreign);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(KeywordStateSet_Test(&dispatch.enabledKeywords, 0));
}

TEST_F(KeywordStateCallsTest, SetsKeepUpTo128BitsInlineAndTheRestOnTheHeap) {
    KeywordStateSet set;
    KeywordStateSet_Resize(&set, 128);
    // Bit 127 is the last one that fits inline: 127 / 64 gives word 1 and the remainder is 63.
    KeywordStateSet_Assign(&set, 127, true);
    EXPECT_EQ(set.inlineWords[1], uint64_t{1} << 63);
    KeywordStateSet_Resize(&set, 130);
    // Two bits more need a third word: 129 / 64 gives word 2 and the remainder is 1. The words
    // must now be reached through KeywordStateSet_Words, which no longer points at the inline
    // array.
    KeywordStateSet_Assign(&set, 129, true);
    EXPECT_EQ(KeywordStateSet_Words(&set)[2], uint64_t{1} << 1);
    EXPECT_NE(KeywordStateSet_Words(&set), set.inlineWords);
    EXPECT_TRUE(KeywordStateSet_Test(&set, 129));
    // 130 is the first index past the set's size, and it reads as off.
    EXPECT_FALSE(KeywordStateSet_Test(&set, 130));
    KeywordStateSet_Assign(&set, 500, true);  // past the bits: nothing
    KeywordStateSet_Clear(&set);
    EXPECT_FALSE(KeywordStateSet_Test(&set, 129));
}

TEST_F(KeywordStateCallsTest, DispatchListsAreReplacedAndReadBack) {
    // With a collection ahead of each managed allocation, an array or string that a getter leaves
    // unreachable while it builds its result is lost at once instead of now and then.
    runtime->SetCollectBeforeEveryAllocation(true);
    ScriptObject* names = StringArray({"GAMMA", "NOPE", "ALPHA"});
    // BETA is switched on beforehand and is not in the list, so its going off shows that the call
    // replaces the set and does not add to it. The unknown name in the list is skipped without
    // stopping ALPHA after it.
    KeywordStateSet_Assign(&dispatch.enabledKeywords, 1, true);
    Call<void>("DispatchProgram_SetEnabledKeywordNames", &dispatch, names);
    EXPECT_TRUE(KeywordStateSet_Test(&dispatch.enabledKeywords, 0));
    EXPECT_FALSE(KeywordStateSet_Test(&dispatch.enabledKeywords, 1));
    EXPECT_TRUE(KeywordStateSet_Test(&dispatch.enabledKeywords, 2));

    ScriptObject* onNames = nullptr;
    ScriptSlot_Store(&onNames, Call<ScriptObject*>("DispatchProgram_GetEnabledKeywordNames", &dispatch));
    ASSERT_NE(onNames, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(onNames), 2);
    // The names come back in index order, not in the order they were set: GAMMA was given first
    // but is element 1, after ALPHA.
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(onNames, 1)), "GAMMA");

    ScriptObject* keywords = nullptr;
    ScriptSlot_Store(&keywords, Call<ScriptObject*>("DispatchProgram_GetEnabledKeywords", &dispatch));
    ASSERT_NE(keywords, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(keywords), 2);
    // The array holds the records in place, so its data is read as KeywordValue elements. Element
    // 1 is GAMMA, again by index order.
    EXPECT_EQ(reinterpret_cast<const KeywordValue*>(ScriptArray_Data(keywords))[1].index, 2u);

    // Keyword values: checked first, then the set is exactly them.
    ScriptObject* values = nullptr;
    ScriptSlot_Store(&values, runtime->NewArray(runtime->FindClass("Orrery", "Orrery", "ShaderKeyword"), 2));
    auto* elements = reinterpret_cast<KeywordValue*>(ScriptArray_Data(values));
    elements[0] = Value(&dispatch.keywords, 1);
    // The first element is valid and this one has no space. The call has to refuse the whole array
    // before it touches a bit, or BETA would be on and ALPHA off after the failure.
    elements[1] = Value(nullptr, 0);
    EXPECT_NE(Raised("DispatchProgram_SetEnabledKeywords", &dispatch, values), "");
    EXPECT_TRUE(KeywordStateSet_Test(&dispatch.enabledKeywords, 0));  // unchanged
    // Both elements now name BETA. A duplicate is accepted and sets the same bit twice.
    elements[1] = Value(&dispatch.keywords, 1);
    Call<void>("DispatchProgram_SetEnabledKeywords", &dispatch, values);
    EXPECT_FALSE(KeywordStateSet_Test(&dispatch.enabledKeywords, 0));
    EXPECT_TRUE(KeywordStateSet_Test(&dispatch.enabledKeywords, 1));

    // The null array goes through a typed variable. BETA, left on by the call above, is the bit
    // that must go off.
    ScriptObject* none = nullptr;
    Call<void>("DispatchProgram_SetEnabledKeywordNames", &dispatch, none);  // an empty array: all off
    EXPECT_FALSE(KeywordStateSet_Test(&dispatch.enabledKeywords, 1));
}

TEST_F(KeywordStateCallsTest, ReferencesTranslateGlobalKeywordsIntoTheLocalSpace) {
    // Two sets of three bits, one bit for each of the compute program's keywords. The reference
    // picks element 1, and element 0 is there to show that a neighbour is not written.
    KeywordStateSet sets[2];
    for (KeywordStateSet& set : sets) KeywordStateSet_Resize(&set, 3);
    const KeywordStateRef ref{sets, nullptr, &compute, 1};
    // Global keyword 5 stands for local keyword 2; a global index past the
    // table is looked up among the recorded ones.
    compute.keywords.globalTable[5] = 2;
    // The bit is set directly so that the first translated query has something to find: global 5
    // goes through the table to local 2, then to bit 2 of the second set.
    KeywordStateSet_Assign(&sets[1], 2, true);
    EXPECT_TRUE(Call<bool>("KeywordStateRef_IsEnabledGlobalIndex", &ref, uint32_t{5}));
    Call<void>("KeywordStateRef_DisableGlobalIndex", &ref, uint32_t{5});
    EXPECT_FALSE(KeywordStateSet_Test(&sets[1], 2));
    Call<void>("KeywordStateRef_EnableGlobalIndex", &ref, uint32_t{5});
    EXPECT_TRUE(KeywordStateSet_Test(&sets[1], 2));
    EXPECT_FALSE(KeywordStateSet_Test(&sets[0], 2));  // only the referenced element

    // This index is neither in the table nor recorded, so it has no local keyword and the disable
    // below leaves bit 2 on.
    const uint32_t unlisted = 0x7FFFFFF0u;
    Call<void>("KeywordStateRef_DisableGlobalIndex", &ref, unlisted);
    EXPECT_TRUE(KeywordStateSet_Test(&sets[1], 2));
    // These calls take a local index and do no translation. 3 is one past the set's bits and
    // answers false.
    EXPECT_TRUE(Call<bool>("KeywordStateRef_IsEnabledByIndex", &ref, uint16_t{2}));
    EXPECT_FALSE(Call<bool>("KeywordStateRef_IsEnabledByIndex", &ref, uint16_t{3}));

    const std::u16string alpha = u"ALPHA";
    const ScriptStringView alphaView = View(alpha);
    // The name is looked up among the compute program's keywords, where ALPHA is local index 0.
    Call<void>("KeywordStateRef_EnableByName", &ref, &alphaView);
    EXPECT_TRUE(Call<bool>("KeywordStateRef_IsEnabledByName", &ref, &alphaView));
    Call<void>("KeywordStateRef_DisableByName", &ref, &alphaView);
    EXPECT_FALSE(KeywordStateSet_Test(&sets[1], 0));

    // A reference with no sets ignores the enable and answers false, although its program does
    // know the name.
    const KeywordStateRef invalid{nullptr, nullptr, &compute, 0};
    Call<void>("KeywordStateRef_EnableByName", &invalid, &alphaView);
    EXPECT_FALSE(Call<bool>("KeywordStateRef_IsEnabledByName", &invalid, &alphaView));
}

TEST_F(KeywordStateCallsTest, TheGlobalSetAnswersForGlobalKeywords) {
    SwitchRegistry* global = SwitchRegistry_Global();
    // The index is copied out before SwitchRegistry_EndCreate closes the creation.
    const uint32_t index = *SwitchRegistry_GetOrCreate(global, Name("KEYWORD_STATE_GLOBAL"));
    SwitchRegistry_EndCreate(global);
    // A global keyword's value carries no space, only its index in the registry. 0xFFFF stands for
    // no keyword made here and must read as off.
    const KeywordValue value{nullptr, nullptr, index}, missing{nullptr, nullptr, 0xFFFF};
    EXPECT_FALSE(Call<bool>("GlobalKeyword_IsEnabled", &value));
    GlobalSwitchSet_Enable(global, index);
    EXPECT_TRUE(Call<bool>("GlobalKeyword_IsEnabled", &value));
    EXPECT_FALSE(Call<bool>("GlobalKeyword_IsEnabled", &missing));
    GlobalSwitchSet_Disable(global, index);
}

TEST_F(KeywordStateCallsTest, AShadersKeywordIsOnWhereTheEngineWideKeywordOfItsNameIs) {
    SwitchRegistry* global = SwitchRegistry_Global();
    const uint32_t rim = *SwitchRegistry_GetOrCreate(global, Name("KEYWORD_STATE_RIM"));
    SwitchRegistry_EndCreate(global);
    Shader shader(58);
    // The shader has to be registered because the call accepts an owner only if it is a live
    // instance.
    Object_RegisterNewInstance(&shader);
    // Local index 3 is the global keyword; index 0 is not a global keyword at all.
    shader.keywords = {{"KEYWORD_STATE_LOCAL_ONLY", 0}, {"KEYWORD_STATE_RIM", 3}};
    // For this call the space field of the value holds the shader's address, hence the cast.
    const KeywordValue value{reinterpret_cast<const KeywordSpace*>(&shader), nullptr, 3};
    EXPECT_FALSE(Call<bool>("ShaderKeywordOwner_IsKeywordEnabled", &value));
    GlobalSwitchSet_Enable(global, rim);
    struct Case {
        uint32_t index;
        bool on;
    };
    // Only the low 16 bits of the index count: 0x70003 becomes 3 and is on. Index 0 has a name
    // that is not global, and 7 and 0xFFFF match no keyword of the shader, so those are off.
    for (const Case& c : {Case{3, true}, Case{0x70003, true}, Case{0, false}, Case{7, false}, Case{0xFFFF, false}}) {
        SCOPED_TRACE(c.index);
        const KeywordValue keyword{reinterpret_cast<const KeywordSpace*>(&shader), nullptr, c.index};
        EXPECT_EQ(Call<bool>("ShaderKeywordOwner_IsKeywordEnabled", &keyword), c.on);
    }

    // The shader's place in the value is script data: a word naming no live
    // shader (one a script made up, a shader destroyed since, another kind
    // of object) is no shader, and is never read through, as null is not.
    Shader gone(58);
    Object_RegisterNewInstance(&gone);
    // The same keywords as the live shader, so a false answer can only come from the missing
    // registration.
    gone.keywords = shader.keywords;
    Object_UnregisterInstance(&gone);
    alignas(64) unsigned char forged[256];
    // Filled with 0xFF so that reading through it would meet wild pointers, not harmless zeros.
    std::memset(forged, 0xFF, sizeof forged);
    ComputeProgram program(58);
    Object_RegisterNewInstance(&program);
    for (const void* owner : {static_cast<const void*>(nullptr), static_cast<const void*>(forged),
                              static_cast<const void*>(&gone), static_cast<const void*>(&program)}) {
        SCOPED_TRACE(owner == nullptr ? "null" : owner == forged ? "forged" : owner == &gone ? "destroyed" : "a program");
        // A new capture on each pass makes the count one report per owner.
        LogCapture log;
        const KeywordValue orphan{static_cast<const KeywordSpace*>(owner), nullptr, 3};
        // The global keyword is still on here, so false is due to the owner and not to the
        // keyword's state.
        EXPECT_FALSE(Call<bool>("ShaderKeywordOwner_IsKeywordEnabled", &orphan));
        EXPECT_EQ(log.Count(), 1u);
    }
    GlobalSwitchSet_Disable(global, rim);
    // Both objects live on this stack frame and must leave the instance table before the frame
    // ends.
    Object_UnregisterInstance(&program);
    Object_UnregisterInstance(&shader);
}

}  // namespace
}  // namespace orrery
