/*
 * Exercises the native check and text routines directly, without going through script bindings.
 * Most tests hand a routine one matching and one mismatching input, then look at the
 * ScriptErrorRecord it filled: pending or not, and with which exact message. The routines record
 * errors in that record instead of raising them, so a test can carry on after a failed check. Two
 * globals, the checks switch and the current text, are shared with the routines and must be back
 * at their defaults before another test runs.
 */
#include "scripting/marshal_test/marshal_test_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// Built from pointer and size rather than from the pointer alone, so the comparison covers the
// stored length and would not stop at an embedded zero.
std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

class MarshalTestChecks : public ::testing::Test {
protected:
    void TearDown() override {
        marshalTestChecksDisabled = 0;
        // Tests here point this at a string literal, so it is just cleared and must not be freed.
        marshalTestCurrentText = nullptr;
    }
    // The message of the recorded error, empty when none.
    std::string Message(const ScriptErrorRecord& error) const {
        return StandInRuntime::ExceptionMessage(error.exception);
    }
    StandInRuntime runtime;
};

TEST_F(MarshalTestChecks, PrimitivesRecordTheLatestMismatch) {
    // Value-initialized, so nothing is pending. The matching call (3, 3) must leave it that way
    // and the mismatch (3, 4) must fill it.
    ScriptErrorRecord error{};
    MarshalTest_CheckInt("n", 3, 3, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    MarshalTest_CheckInt("n", 3, 4, &error);
    EXPECT_EQ(Message(error), "n: expected 3 but got 4");
    MarshalTest_CheckText("t", "Alpha", "Alp", &error);  // overwrites the earlier error
    EXPECT_EQ(Message(error), "t: expected \"Alpha\" but got \"Alp\"");
    // A prefix, a longer text and an empty text must all fail, which rules out a comparison
    // bounded by the shorter length: "Alp" equals the first three characters of "Alpha".
    const char* cases[] = {"Alp", "Alphas", ""};
    for (const char* actual : cases) {
        // A new record per case, so a pending error can't be left over from the previous one.
        ScriptErrorRecord e{};
        MarshalTest_CheckText("t", "Alpha", actual, &e);
        EXPECT_TRUE(ScriptError_IsPending(e)) << actual;
    }
    // With the switch set, the same kinds of mismatch must record nothing, and a null span slot
    // must be accepted as well.
    marshalTestChecksDisabled = 1;
    ScriptErrorRecord none{};
    MarshalTest_CheckInt("n", 1, 2, &none);
    MarshalTest_CheckText("t", "a", "b", &none);
    Utf16TextSpan* nullSpan = nullptr;
    MarshalTest_CheckScriptString(nullptr, "x", &nullSpan, &none);
    EXPECT_FALSE(ScriptError_IsPending(none));
}

TEST_F(MarshalTestChecks, ScriptStringArgumentsAndArrays) {
    Utf16TextSpan span{u"Ping", 4};
    Utf16TextSpan* argument = &span;
    ScriptErrorRecord error{};
    MarshalTest_CheckScriptString(nullptr, "Ping", &argument, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    // A null data pointer with length 0 has to read as the empty text and reach the message as "".
    Utf16TextSpan empty{nullptr, 0};
    argument = &empty;
    MarshalTest_CheckScriptString(nullptr, "Ping", &argument, &error);
    EXPECT_EQ(Message(error), "string argument: expected \"Ping\" but got \"\"");

    LabeledArray<int32_t> actual;
    LabeledArray_Init(actual, 1);
    for (int32_t v : {1, 3}) LabeledArray_PushBack(actual, v);
    ScriptErrorRecord arrayError{};
    MarshalTest_CheckIntArrayOneTwo(&actual, &arrayError);
    EXPECT_EQ(Message(arrayError), "int array: expected \"[1, 2]\" but got \"[1, 3]\"");
    EXPECT_EQ(actual.data, nullptr);  // freed by the check
    // The check above freed the array, so it is initialized again before reuse. One element now
    // fails on the count, and the message gives the counts instead of the contents.
    LabeledArray_Init(actual, 1);
    LabeledArray_PushBack(actual, 1);
    ScriptErrorRecord countError{};
    MarshalTest_CheckIntArrayOneTwo(&actual, &countError);
    EXPECT_EQ(Message(countError), "int array: expected 2 elements but got 1");
}

TEST_F(MarshalTestChecks, RecordAndIdTextArrays) {
    LabeledArray<MarshalTestRecord> records;
    MarshalTest_ExpectedRecordArray(&records);
    EXPECT_EQ(records.label, kMarshalTestExpectedLabel);
    EXPECT_EQ(records[0].text.label, kMarshalTestTextLabel);
    ScriptErrorRecord error{};
    struct Case {
        float value;
        bool passes;
    };
    // The cases pin truncation toward zero: 2.9 becomes 2 and passes, while 1.9 becomes 1 and
    // fails. Rounding to nearest would reverse both results.
    for (const Case& c : {Case{2.9f, true}, Case{1.9f, false}, Case{2.0f, true}}) {
        records[0].value = c.value;
        ScriptErrorRecord e{};
        MarshalTest_CheckRecordArray(&records, &e);
        EXPECT_EQ(!ScriptError_IsPending(e), c.passes) << c.value;
    }
    // The loop left the passing value 2.0 behind, but it is set again so this check doesn't depend
    // on the order of the cases.
    records[0].value = 2.0f;
    MarshalTest_CheckRecordArray(&records, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    ShortStringArray_Clear48(&records);

    LabeledArray<MarshalTestIdText> ids;
    MarshalTest_ExpectedIdTextArray(&ids);
    MarshalTest_CheckIdTextArray(&ids, &error);
    EXPECT_FALSE(ScriptError_IsPending(error));
    // Changes the second element alone, so the message must report its expected id 43 against 44.
    ids[1].id = 44;
    MarshalTest_CheckIdTextArray(&ids, &error);
    EXPECT_EQ(Message(error), "id-text array: expected 43 but got 44");
    MarshalTestIdTextArray_Destroy(&ids);

    LabeledArray<ShortString> texts;
    MarshalTest_ExpectedTextArray(&texts);
    ASSERT_EQ(texts.count, 2u);
    EXPECT_EQ(Text(texts[1]), kMarshalTestTextF);
    EXPECT_EQ(texts[1].label, kMarshalTestExpectedLabel);
    MarshalTestTextArray_Destroy(&texts);
}

TEST_F(MarshalTestChecks, LinkedRing) {
    MarshalTestRingElement ring[4];
    LabeledArray<MarshalTestRingElement> view;
    ScriptArraySpan span{ring, 4};
    // The view refers to the local ring without copying it, so whatever the check rewrites is
    // visible in ring afterwards.
    LabeledArray_InitView(&span, &view);
    auto link = [&](int step) {
        // Also resets the values to 0..3. With step 1 element 0 points to element 1, which the
        // check refuses; with step 2 it points to element 2, which skips one neighbor as required.
        for (int i = 0; i < 4; ++i) ring[i] = {i, &ring[(i + step) % 4]};
    };
    link(1);
    ScriptErrorRecord error{};
    MarshalTest_CheckLinkedRing(&view, &error);
    // Looks for a fragment of the message; the 0 before ".next" shows that the first element is
    // the one reported.
    EXPECT_NE(Message(error).find("element whose next pointer must skip one neighbor0.next"),
              std::string::npos);
    EXPECT_EQ(ring[0].value, 0);  // unchanged on failure
    link(2);
    ScriptErrorRecord clean{};
    MarshalTest_CheckLinkedRing(&view, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ring[i].value, 10 + i);
        // On success each element ends up pointing to itself, and its value becomes 10 plus its
        // index.
        EXPECT_EQ(ring[i].next, &ring[i]);
    }
    // Checks off and a short array: nothing past the array is rewritten.
    marshalTestChecksDisabled = 1;
    // The span covers two of the three elements. The third, 77, is a guard that would change if
    // the check rewrote a fixed number of elements.
    MarshalTestRingElement two[3] = {{1, nullptr}, {2, nullptr}, {77, nullptr}};
    ScriptArraySpan shortSpan{two, 2};
    LabeledArray_InitView(&shortSpan, &view);
    MarshalTest_CheckLinkedRing(&view, &clean);
    EXPECT_EQ(two[0].value, 1);
    EXPECT_EQ(two[2].value, 77);
}

TEST_F(MarshalTestChecks, IntPairSmallStructsAndFieldByName) {
    LabeledArray<int32_t> pair;
    LabeledArray_Init(pair, 1);
    // The first two values are the expected ones, so the surplus third element alone must cause
    // the failure.
    for (int32_t v : {19, 23, 5}) LabeledArray_PushBack(pair, v);
    ScriptErrorRecord error{};
    MarshalTest_CheckIntPair({"pair", 4}, &pair, &error);
    EXPECT_EQ(Message(error), "pair.count: expected 2 but got 3");
    // Lowers the count in place, which hides the 5 and leaves [19, 23] without touching the
    // storage.
    pair.count = 2;
    ScriptErrorRecord clean{};
    MarshalTest_CheckIntPair({"pair", 4}, &pair, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    LabeledArray_FreeAndReset(pair);

    LabeledArray<MarshalTestSmallStruct> small;
    LabeledArray_Init(small, 1);
    // The initializers run a, b, an unchecked member, c. The last entry has b = 2 where 1 is
    // expected, and the failed check must leave the count at 3.
    for (MarshalTestSmallStruct s : {MarshalTestSmallStruct{10, 1, 0, 0}, {20, 0, 0, 1}, {30, 2, 0, 2}})
        LabeledArray_PushBack(small, s);
    ScriptErrorRecord smallError{};
    MarshalTest_CheckAndGrowSmallStructs(&small, &smallError);
    EXPECT_EQ(Message(smallError), "small[2].b: expected 1 but got 2");
    EXPECT_EQ(small.count, 3u);
    // With b corrected the check passes and appends two elements; existing ones stay as they were,
    // and the last new one has a = 70 and c = 1.
    small[2].b = 1;
    MarshalTest_CheckAndGrowSmallStructs(&small, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    ASSERT_EQ(small.count, 5u);
    EXPECT_EQ(small[0].a, 10);
    EXPECT_EQ(small[4].a, 70);
    EXPECT_EQ(small[4].c, 1);
    LabeledArray_FreeAndReset(small);

    ScriptClass* klass = runtime.DefineClass("Test", "Test", "Holder", runtime.objectClass());
    ScriptField* field = runtime.AddField(klass, kMarshalTestFieldName, runtime.int32Class());
    // A class without the field, to reach the error for a failed lookup by name.
    ScriptClass* bare = runtime.DefineClass("Test", "Test", "Bare", runtime.objectClass());
    ScriptObject* holder = runtime.NewObject(klass);
    MarshalTest_SetFieldByName("field", holder, &clean);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(holder, field), 4242);
    // The record still holds the pair error from above, so these two messages also show that a new
    // error replaces an old one.
    MarshalTest_SetFieldByName("field", runtime.NewObject(bare), &error);
    EXPECT_EQ(Message(error), "field: the object has no such field");
    MarshalTest_SetFieldByName("field", nullptr, &error);
    EXPECT_EQ(Message(error), "field: the argument is null");
}

TEST_F(MarshalTestChecks, TextRoutines) {
    ShortString input;
    ShortString_InitWithLabel(input, 90);
    ShortString_Assign(input, "Ping", 4);
    ShortString target;
    ShortString_InitWithLabel(target, 1);
    // The target holds "x" on entry. An error is recorded for it, yet the output text is still
    // written, so both outcomes are checked.
    ShortString_Assign(target, "x", 1);
    ScriptErrorRecord error{};
    MarshalTest_OutText(&target, &input, &error);
    EXPECT_TRUE(ScriptError_IsPending(error));
    EXPECT_EQ(Text(target), "Ping_out");
    // Here the target holds the expected "Ping" on entry, so the routine records no error and
    // replaces it with "Ping_ref".
    ShortString_Assign(target, "Ping", 4);
    ScriptErrorRecord clean{};
    MarshalTest_RefText(&target, &input, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    EXPECT_EQ(Text(target), "Ping_ref");
    ShortString ret;
    MarshalTest_ReturnText(&ret, &input);
    EXPECT_EQ(Text(ret), "Ping_ret");
    // The result takes its label from the input (90), unlike the round trip below, which uses the
    // module's text label.
    EXPECT_EQ(ret.label, 90);

    // The round trip returns this current text and not its input "Ping", which is why "Current" is
    // expected.
    marshalTestCurrentText = "Current";
    ShortString round;
    MarshalTest_RoundTripText(&round, &input, &clean);
    EXPECT_FALSE(ScriptError_IsPending(clean));
    EXPECT_EQ(Text(round), "Current");
    EXPECT_EQ(round.label, kMarshalTestTextLabel);
    const int32_t number = -17;
    ShortString n;
    ShortString_FromIntText(&n, &number);
    EXPECT_EQ(Text(n), "-17");

    MarshalTestManagedRecord managed{};
    MarshalTestRecord record{};
    ShortString_InitWithLabel(record.text, 75);
    ShortString_Assign(record.text, "abc", 3);
    record.number = 5;
    record.value = 1.5f;
    // Emptied first so that the last entry below must come from this conversion. It has to name
    // the text slot, which shows the managed reference was stored through the write barrier.
    runtime.ClearBarrierLog();
    MarshalTestRecord_ToManaged(&managed, &record);
    EXPECT_EQ(StandInRuntime::StringUtf8(managed.text), "abc");
    EXPECT_EQ(managed.number, 5);
    ASSERT_FALSE(runtime.BarrierLog().empty());
    EXPECT_EQ(runtime.BarrierLog().back().slot, &managed.text);
    // These strings have no automatic cleanup here, so each one is destroyed by hand, including
    // those the routines filled.
    for (ShortString* s : {&input, &target, &ret, &round, &n, &record.text}) ShortString_Destroy(*s);
}

}  // namespace
}  // namespace orrery
