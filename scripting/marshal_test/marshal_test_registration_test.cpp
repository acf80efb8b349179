// The registration table and a script-style run of the check families:
// expected values pass, a wrong value per family raises its error, and after
// the module switch the wrong values pass too.
#include <functional>
#include <set>
#include <string>

#include "scripting/marshal_test/marshal_test_fixture_test_support.h"

namespace orrery {
namespace {

using Registration = MarshalTestFixture;

// The names the hook below has seen. The hook lambda captures nothing, so this pointer is its way
// to the test's local vector; it is null except while that hook is installed.
std::vector<std::string>* g_hooked = nullptr;

TEST_F(Registration, EveryEntryPointIsBoundOnceUnderItsManagedName) {
    std::set<std::string> names;
    for (const BindingEntry& binding : MarshalTest_Bindings()) {
        // The insert fails on a name already in the set, so a name listed twice in the table is
        // reported here.
        EXPECT_TRUE(names.insert(binding.name).second) << binding.name;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(binding.name).rfind("Orrery.MarshalTest::", 0), 0u) << binding.name;
        // Runs before this test registers anything itself, so it relies on bindings already made
        // in the runtime.
        EXPECT_EQ(runtime.FindInternalCall(binding.name), binding.function) << binding.name;
    }
    // A lower bound, so new entry points do not break the test: 231 distinct names is the smallest
    // count that passes.
    EXPECT_GT(names.size(), 230u);
    std::vector<std::string> hooked;
    g_hooked = &hooked;
    BindingHookList_Append([](const char* name, void*) { g_hooked->push_back(name); });
    MarshalTest_RegisterBindings();
    BindingHookList_Clear();
    // Reset before the vector goes out of scope, or the pointer would dangle.
    g_hooked = nullptr;
    // Stops the test on a mismatch, so front() is not called on an empty list of hooked names
    // while the table has entries.
    ASSERT_EQ(hooked.size(), MarshalTest_Bindings().size());
    EXPECT_EQ(hooked.front(), MarshalTest_Bindings().front().name);  // the table's fixed order
}

// One kind of check with a value it accepts, call(false), and one it rejects, call(true). The call
// returns the exception object, null when nothing was raised.
struct Family {
    const char* name;
    std::function<ScriptObject*(bool wrong)> call;
};

TEST_F(Registration, CheckFamiliesRaiseOnAWrongValueUntilChecksAreOff) {
    ScriptObject* created = Call<ScriptObject*>("CreateObject").value;
    auto* object = static_cast<MarshalTestObject*>(Adopt(created));
    const Family families[] = {
        {"integer", [&](bool wrong) { return Call<void>("CheckInt42", int32_t{wrong ? 41 : 42}).exception; }},
        {"text",
         [&](bool wrong) {
             // Both texts are four units long, so one length serves either and only the second
             // letter differs.
             Utf16TextSpan span{wrong ? u"Pong" : u"Ping", 4};
             return Call<void>("CheckReferenceText", &span).exception;
         }},
        {"count",
         [&](bool wrong) {
             int32_t values[3] = {1, 2, 3};
             // The elements are right in both cases; a span of 3 instead of 2 makes the count the
             // only thing wrong.
             ScriptArraySpan span{values, wrong ? 3 : 2};
             return Call<void>("IntSpanOneTwoIn", static_cast<const ScriptArraySpan*>(&span)).exception;
         }},
        {"null argument",
         [&](bool wrong) {
             MarshalTestObject* argument = wrong ? nullptr : object;
             return Call<void>("CheckObject", argument).exception;
         }},
        {"expected null",
         [&](bool wrong) { return Call<void>("CheckNullPointer", intptr_t{wrong ? 8 : 0}).exception; }},
        {"array element",
         [&](bool wrong) {
             int32_t values[2] = {19, wrong ? 24 : 23};
             ScriptArrayRecord record{values, 2, 0};
             return Call<void>("IntArrayIn", static_cast<const ScriptArrayRecord*>(&record)).exception;
         }},
        {"list",
         [&](bool wrong) {
             int32_t values[2] = {19, wrong ? 0 : 23};
             ScriptListRecord record{values, 2, 0, 2};
             return Call<void>("IntListIn", &record).exception;
         }},
        {"record",
         [&](bool wrong) {
             MarshalTestManagedRecord record{String(kMarshalTestTextA), wrong ? 9 : 1, 2.0f};
             return Call<void>("RecordIn", &record).exception;
         }},
        {"id text",
         [&](bool wrong) {
             ScriptObject* value = Call<ScriptObject*>("IdTextReturn").value;
             // The wrong value is the module's own returned object with the int at byte 16
             // overwritten by 7.
             if (wrong) *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(value) + 16) = 7;
             return Call<void>("IdTextIn", value).exception;
         }},
        {"text array",
         [&](bool wrong) {
             ScriptObject* texts = Call<ScriptObject*>("TextArrayReturn").value;
             // Only the element at index 1 is replaced; the array otherwise stays as
             // TextArrayReturn made it.
             if (wrong) StandInRuntime::Element<ScriptObject*>(texts, 1) = String("Fjor");
             return Call<void>("TextArrayIn2", texts).exception;
         }},
        {"small structs",
         [&](bool wrong) {
             MarshalTestSmallStruct values[3] = {
                 {10, 1, 0, 0}, {20, static_cast<uint8_t>(wrong ? 2 : 0), 0, 1}, {30, 1, 0, 2}};
             ScriptArrayRecord record{values, 3, 0};
             return Call<void>("SmallStructArrayIn", static_cast<const ScriptArrayRecord*>(&record))
                 .exception;
         }},
    };
    for (const Family& family : families) {
        EXPECT_EQ(Message(family.call(false)), "") << family.name;
        EXPECT_EQ(Kind(family.call(true)), "System.ArgumentException") << family.name;
    }
    // Must follow the loop above, which needs the checks on; nothing later in this test turns them
    // back on.
    EXPECT_EQ(Call<void>("DisableChecks").exception, nullptr);
    for (const Family& family : families) EXPECT_EQ(Message(family.call(true)), "") << family.name;
    // The marker write does not look at the switch.
    EXPECT_NE(Call<ScriptObject*>("SetMarkerField", runtime.NewObject(unmarked)).exception, nullptr);
}

}  // namespace
}  // namespace orrery
