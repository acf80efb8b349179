// Callbacks, integers and texts of the marshalling self-test module, called
// by name through the stand-in runtime.
#include <cstring>

#include "scripting/marshal_test/marshal_test_callbacks.h"
#include "scripting/marshal_test/marshal_test_fixture_test_support.h"
#include "scripting/marshal_test/marshal_test_values.h"
#include "scripting/utf16_text.h"
#include "scripting/script_handler.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using Values = MarshalTestFixture;

ScriptObject* g_box = nullptr;
// Copies a full 8 bytes from the argument slot whatever the callback's type, adds one and boxes
// the sum, so one handler can serve several types. The box is also kept in g_box, which lets a
// test look at the raw answer.
ScriptObject* EchoPlusOne(ScriptObject*, void** arguments) {
    auto* out = StandInRuntime::Current()->NewObject(
        StandInRuntime::Current()->FindClass(kMarshalTestImage, kMarshalTestNamespace, "Box"));
    int64_t value = 0;
    std::memcpy(&value, arguments[0], sizeof value);
    *static_cast<int64_t*>(ScriptObject_FirstField(out)) = value + 1;
    g_box = out;
    return out;
}
// There is no return statement, so Raise must not come back here.
ScriptObject* Throwing(ScriptObject*, void**) {
    StandInRuntime::Current()->Raise(
        StandInRuntime::Current()->NewException("System", "Exception", "handler failed"));
}

// Walks one callback through its states: with no holder the default comes back, and with a
// throwing handler the exception goes to the log and the result is 0. After that one echo handler
// answers for several types.
TEST_F(Values, CallbacksUseTheDefaultWithoutAHandlerAndZeroWhenTheHandlerThrows) {
    runtime.ClearBarrierLog();
    auto none = Call<int64_t>("CallbackInt64", int64_t{5});
    EXPECT_EQ(none.value, kMarshalTestCallbackDefaults.int64Value);
    EXPECT_TRUE(runtime.BarrierLog().empty());  // the runtime is not touched

    ScriptMethod* echo = runtime.AddMethod(box, "Echo", &EchoPlusOne);
    ScriptMethod* thrower = runtime.AddMethod(box, "Throw", &Throwing);
    ScriptHandlerHolder echoHolder{echo, 0, 0, 3, true};
    ScriptHandlerHolder throwHolder{thrower, 0, 0, 4, true};
    TypedCallbackTable* table = TypedCallbackTable_Get();
    // The table keeps only the address, so the holder must outlive the calls made through it.
    table->holders[static_cast<size_t>(TypedCallbackType::Int64)] = &throwHolder;
    LogCapture log;  // the handler's exception is reported, not passed on
    auto thrown = Call<int64_t>("CallbackInt64", int64_t{5});
    EXPECT_TRUE(log.Contains("handler failed"));
    EXPECT_EQ(thrown.exception, nullptr);
    EXPECT_EQ(thrown.value, 0);

    table->holders[static_cast<size_t>(TypedCallbackType::Bool)] = &echoHolder;
    table->holders[static_cast<size_t>(TypedCallbackType::Int16)] = &echoHolder;
    table->holders[static_cast<size_t>(TypedCallbackType::Double)] = &echoHolder;
    // Any non-zero bool goes in as 1; the handler answers 2, read back as true.
    auto b = runtime.CallInternal<uint8_t>("Orrery.MarshalTest::CallbackBool", uint8_t{5});
    EXPECT_EQ(b.value, 1);
    // The box still holds the raw 2 (5 goes in as 1, plus one), so the 1 checked above comes from
    // turning the answer back into a bool.
    EXPECT_EQ(*static_cast<int64_t*>(ScriptObject_FirstField(g_box)), 2);
    // In 16 bits, 0xFFF9 plus one is 0xFFFA, which is -6 whatever the upper bytes of the slot
    // hold.
    EXPECT_EQ(Call<int16_t>("CallbackInt16", int16_t{-7}).value, -6);  // the low bytes of the slot
    // Byte has no holder, so it still gives its default although other types have handlers by now.
    EXPECT_EQ(Call<uint8_t>("CallbackByte", uint8_t{9}).value, kMarshalTestCallbackDefaults.byteValue);
}

// A failed check still leaves the reference or out argument written, so each case looks at both
// the exception and the variable.
TEST_F(Values, ReferenceAndOutIntegersAreWrittenBeforeTheRaise) {
    int32_t variable = 4;
    auto r = Call<void>("IntRefDouble", &variable, int32_t{5});
    // The value written is twice the second argument, 2 * 5 = 10, and not twice the 4 that was
    // passed in.
    EXPECT_EQ(variable, 10);
    EXPECT_EQ(Message(r.exception), "int ref: expected 5 but got 4");
    int32_t in = 5;
    EXPECT_NE(Call<void>("DoubleIntRef", &in).exception, nullptr);
    EXPECT_EQ(in, 10);
    int32_t out = 3;
    EXPECT_NE(Call<void>("OutIntFromZero", &out).exception, nullptr);
    // The starting 3 makes the call raise, yet 42 has replaced it.
    EXPECT_EQ(out, 42);
    auto bools = Call<void>("CheckBoolsAndInt", uint8_t{1}, uint8_t{0}, int32_t{7});
    EXPECT_EQ(Message(bools.exception), "second bool: expected 1 but got 0");
    EXPECT_EQ(Message(Call<void>("CheckInt42", int32_t{41}).exception),
              "int by value: expected 42 but got 41");
    // With checks off the same kind of call raises nothing but still writes: 9 becomes 2 * 6 = 12.
    marshalTestChecksDisabled = 1;
    int32_t nonZero = 9;
    EXPECT_EQ(Call<void>("IntOutDouble", &nonZero, int32_t{6}).exception, nullptr);
    EXPECT_EQ(nonZero, 12);
}

// The order matters in the middle part: SetCurrentText stores "Tea", and the later GetCurrentText
// and RefTextSpan calls both answer with that stored text.
TEST_F(Values, TextsByReferenceOutAndResult) {
    Utf16TextSpan target{u"ab", 2};
    Utf16TextSpan input{u"ab", 2};
    EXPECT_EQ(Call<void>("RefTextArgument", &target, &input).exception, nullptr);
    EXPECT_EQ(Take(target), "ab_ref");

    Utf16TextSpan x{u"x", 1};
    Utf16TextSpan result{};
    Call<void>("ReturnTextSpan", &x, &result);
    // Must stop the test on a wrong length, because the next line reads five units from the data:
    // "x" plus "_ret".
    ASSERT_EQ(result.length, 5);
    EXPECT_EQ(std::u16string(result.data, 5), u"x_ret");
    Take(result);

    Utf16TextSpan other{u"zz", 2};
    auto mismatch = Call<void>("RefTextArgument", &other, &input);
    EXPECT_EQ(Kind(mismatch.exception), "System.ArgumentException");
    Take(other);

    Utf16TextSpan empty{nullptr, 0};
    EXPECT_EQ(Call<void>("OutTextSpan", &empty).exception, nullptr);
    EXPECT_EQ(Take(empty), kMarshalTestReferenceText);
    Utf16TextSpan fresh{u"Tea", 3};
    Call<void>("SetCurrentText", &fresh);
    Utf16TextSpan current{};
    Call<void>("GetCurrentText", &current);
    EXPECT_EQ(Take(current), "Tea");
    Utf16TextSpan ping{u"Ping", 4};
    Call<void>("RefTextSpan", &ping);
    // The incoming "Ping" is replaced by the stored text.
    EXPECT_EQ(Take(ping), "Tea");

    // Both spans have length 0 and differ only in the data pointer. CheckNullText accepts the null
    // pointer and rejects the non-null one.
    Utf16TextSpan nullSpan{nullptr, 0};
    Utf16TextSpan emptySpan{u"", 0};
    EXPECT_EQ(Call<void>("CheckNullText", &nullSpan).exception, nullptr);
    EXPECT_NE(Call<void>("CheckNullText", &emptySpan).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckEmptyText", &emptySpan).exception, nullptr);
    Utf16TextSpan shared{};
    Call<void>("ReturnEmptyText", &shared);
    // Compares addresses, not characters: the result has to point at the shared empty text itself.
    EXPECT_EQ(shared.data, EmptyUtf16Text);
    EXPECT_EQ(shared.length, 0);
}

TEST_F(Values, CounterAndStatics) {
    auto created = Call<MarshalTestCounter*>("NewCounter2");
    ASSERT_NE(created.value, nullptr);
    // 41 gives 42, so a new counter counts as 1.
    EXPECT_EQ(Call<int32_t>("CounterAdd", created.value, int32_t{41}).value, 42);
    EXPECT_EQ(Call<void>("CheckCounter", created.value).exception, nullptr);
    // A typed variable makes the argument a MarshalTestCounter*, whereas a bare nullptr would have
    // a type of its own.
    MarshalTestCounter* none = nullptr;
    EXPECT_EQ(Message(Call<void>("CheckCounter", none).exception), "counter: the argument is null");
    Call<void>("DeleteCounter", created.value);
    int32_t quad[4] = {};
    Call<void>("GetConstQuad", quad);
    // Without the cast the array would decay to int32_t*, while the entry point takes a const
    // pointer.
    EXPECT_EQ(Call<void>("CheckConstQuad", static_cast<const int32_t*>(quad)).exception, nullptr);
    // Only the last element changes, which shows that the comparison reaches all the way to the
    // fourth.
    quad[3] = 0;
    EXPECT_NE(Call<void>("CheckConstQuad", static_cast<const int32_t*>(quad)).exception, nullptr);
}

// Starts with three inner arrays against an expected two, so the outer count is reported. Then it
// lowers the count and varies the inner arrays.
TEST_F(Values, JaggedArrayComparesTheOuterCountFirst) {
    int32_t one[] = {1, 2};
    int32_t two[] = {3};
    ScriptArraySpan inner[3] = {{one, 2}, {two, 1}, {nullptr, 0}};
    ScriptArraySpan jagged{inner, 3};
    ScriptArraySpan a{one, 2};
    ScriptArraySpan b{two, 1};
    auto counted = Call<void>("CheckJaggedIntArray", &jagged, int32_t{2}, &a, &b);
    EXPECT_EQ(Message(counted.exception), "jagged outer count: expected 3 but got 2");
    // Only the span's count shrinks; the third inner entry stays in memory but is no longer part
    // of the array.
    jagged.count = 2;
    EXPECT_EQ(Call<void>("CheckJaggedIntArray", &jagged, int32_t{2}, &a, &b).exception, nullptr);
    // Inner 1 holds {3} but is compared with {1, 2}, so this call raises. With an outer count of 1
    // the same wrong array goes unnoticed.
    ScriptArraySpan wrongB{one, 2};
    EXPECT_NE(Call<void>("CheckJaggedIntArray", &jagged, int32_t{2}, &a, &wrongB).exception, nullptr);
    ScriptArraySpan single{inner, 1};
    EXPECT_EQ(Call<void>("CheckJaggedIntArray", &single, int32_t{1}, &a, &wrongB).exception,
              nullptr);  // only inner 0
}

}  // namespace
}  // namespace orrery
