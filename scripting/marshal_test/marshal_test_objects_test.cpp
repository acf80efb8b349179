// Test objects, records, raised errors, calls, writes and reflection of the
// marshalling self-test module, called by name through the stand-in runtime.
#include <cstring>

#include "services/jobs/thread_job_word.h"
#include "scripting/marshal_test/marshal_test_fixture_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using Objects = MarshalTestFixture;

// Objects made on the native side are fed back into the checking entry points by pointer, by
// instance id, by slot and in arrays. A failed check comes back as a managed exception whose text
// names the check, so a null exception means the argument arrived intact.
TEST_F(Objects, CreatedObjectsPassTheirChecksInEveryForm) {
    ScriptObject* first = Call<ScriptObject*>("CreateObject").value;
    ScriptObject* second = Call<ScriptObject*>("CreateObject").value;
    auto* a = static_cast<MarshalTestObject*>(Adopt(first));
    auto* b = static_cast<MarshalTestObject*>(Adopt(second));
    ASSERT_NE(a, nullptr);
    // Each call must make a new pair, so both the wrappers and the ids have to differ; a repeated
    // id would make the by-id forms ambiguous.
    EXPECT_NE(first, second);
    EXPECT_LT(a->instanceId, 0);
    EXPECT_NE(a->instanceId, b->instanceId);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(Call<ScriptObject*>("ReturnObject", static_cast<EngineObject*>(a)).value,
              first);  // the cached wrapper
    EXPECT_EQ(Call<void>("CheckObject", a).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckObjectById", a).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckObjectByRef", &first).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckObjectByRefId", &first).exception, nullptr);
    // CheckObject wants the 1 set at construction, so a 0 has to be reported with both numbers.
    // The 1 is put back because CheckObjectThenCreate uses this object again at the end of the
    // test.
    a->value = 0;
    EXPECT_EQ(Message(Call<void>("CheckObject", a).exception), "object value: expected 1 but got 0");
    a->value = 1;

    ScriptObject* array = Call<ScriptObject*>("CreateObjectArray").value;
    Adopt(StandInRuntime::Element<ScriptObject*>(array, 0));
    EXPECT_EQ(Call<void>("CheckObjectArray", array).exception, nullptr);
    // Comparing the text with an empty string, rather than the exception with null, makes a
    // failure print the message that was raised.
    EXPECT_EQ(Message(Call<void>("CheckObjectArrayInline", array).exception), "");
    EXPECT_EQ(Call<void>("CheckObjectIdArray", array).exception, nullptr);
    ScriptObject* ids = Call<ScriptObject*>("CreateObjectIdArray").value;
    Adopt(StandInRuntime::Element<ScriptObject*>(ids, 0));
    // An array built through ids passes the check for pointers too: on the managed side both hold
    // the same kind of wrapper.
    EXPECT_EQ(Call<void>("CheckObjectArray", ids).exception, nullptr);
    ScriptObject* jagged = Call<ScriptObject*>("CreateObjectJaggedArray").value;
    // The outer array's element is itself an array, and the single object sits one level further
    // down.
    ScriptObject* inner = StandInRuntime::Element<ScriptObject*>(jagged, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(inner), 1);
    Adopt(StandInRuntime::Element<ScriptObject*>(inner, 0));
    // The slot starts with a live string, so the test shows that the call replaces whatever was
    // there; had the string stayed, the check by reference below would be looking at the wrong
    // object.
    ScriptObject* out = String("overwritten");
    Call<void>("CreateObjectOut", &out);
    Adopt(out);
    EXPECT_EQ(Call<void>("CheckObjectByRef", &out).exception, nullptr);

    // The count is checked before the elements: an empty array reports count 0, while a one-slot
    // array gets past the count and fails on its null element.
    ScriptObject* empty = runtime.NewArray(runtime.engineObjectClass(), 0);
    EXPECT_EQ(Message(Call<void>("CheckObjectArray", empty).exception),
              "object array count: expected 1 but got 0");
    ScriptObject* holdsNull = runtime.NewArray(runtime.engineObjectClass(), 1);
    EXPECT_EQ(Message(Call<void>("CheckObjectArray", holdsNull).exception),
              "object array element: the argument is null");
    // Both elements are valid objects, so the count of 2 is the only thing left to refuse.
    ScriptObject* two = runtime.NewArray(runtime.engineObjectClass(), 2);
    StandInRuntime::Element<ScriptObject*>(two, 0) = first;
    StandInRuntime::Element<ScriptObject*>(two, 1) = second;
    EXPECT_EQ(Message(Call<void>("CheckObjectArray", two).exception),
              "object array count: expected 1 but got 2");
    // A typed variable is passed because a bare nullptr would have the type nullptr_t and not that
    // of an object pointer.
    MarshalTestObject* none = nullptr;
    EXPECT_EQ(Message(Call<void>("CheckObjectById", none).exception), "object by id: the argument is null");
    EXPECT_EQ(Message(Call<void>("CheckNullPointer", intptr_t{5}).exception),
              "null pointer: expected null but got 5");

    ScriptObject* structs = Call<ScriptObject*>("CreateStructArray").value;
    ScriptObject* wrapper = StandInRuntime::Element<ScriptObject*>(structs, 0);
    // The wrapper's first field holds the address of the native struct. It goes into the fixture's
    // own list because the struct is no engine object and Adopt does not apply to it.
    nativeStructs.push_back(*static_cast<void**>(ScriptObject_FirstField(wrapper)));
    EXPECT_EQ(Call<void>("CheckStructArray", structs).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckStructArrayInline", structs).exception, nullptr);
    EXPECT_EQ(Call<void>("CheckStructByRef", &wrapper).exception, nullptr);

    // This entry point returns nothing, so the object it creates can only be picked up through
    // AdoptLastCreated.
    EXPECT_EQ(Call<void>("CheckObjectThenCreate", a).exception, nullptr);
    AdoptLastCreated();
    // Here the managed object exists first and the call gives it its native half. A nonzero
    // managedHandle shows that the native object is linked back to the wrapper as well.
    ScriptObject* constructed = runtime.NewObject(testObject);
    Call<void>("ConstructObject", constructed);
    EXPECT_EQ(Adopt(constructed)->managedHandle != 0, true);
}

// Covers references to native ints, a null object reference, delegates and raw function pointers.
// The delegate is assembled by hand from a class with two fields, and its method slot is swapped
// between calls.
TEST_F(Objects, CallsReferencesAndDelegates) {
    int32_t* address = Call<int32_t*>("SetStaticIntRef", int32_t{7}).value;
    EXPECT_EQ(*address, 7);
    // Both calls return the address of the same int, so the pointer kept from the first call now
    // reads 8.
    EXPECT_EQ(Call<int32_t*>("SetStaticIntRef", int32_t{8}).value, address);
    EXPECT_EQ(*address, 8);
    int32_t five = 5;
    // The const form must leave its argument alone: five is still 5 afterwards, which is why
    // tripling gives 15 and not 30.
    EXPECT_EQ(Call<int32_t>("DoubleRefInt", static_cast<const int32_t*>(&five)).value, 10);
    Call<void>("TripleRefInt", &five);
    EXPECT_EQ(five, 15);
    ScriptObject* nothing = nullptr;
    EXPECT_EQ(Call<int32_t>("RefObjectReturn42", &nothing, static_cast<ScriptObject*>(nullptr)).value, 42);
    EXPECT_EQ(nothing, nullptr);
    ScriptObject* made = Call<ScriptObject*>("CreateObject").value;
    auto* object = static_cast<MarshalTestObject*>(Adopt(made));
    // The object still has its initial value of 1, and 1 + 41 gives 42.
    EXPECT_EQ(Call<int32_t>("AddToObjectValue", object, int32_t{41}).value, 42);

    ScriptClass* delegateClass =
        runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "Delegate", runtime.objectClass());
    // The method field must be added first: the writes below reach it through
    // ScriptObject_FirstField, and with the order reversed they would put a method pointer into
    // target.
    runtime.AddField(delegateClass, "method", runtime.intPtrClass());
    runtime.AddField(delegateClass, "target", runtime.objectClass());
    // The lambda captures nothing and so finds the runtime through Current(). An int result has to
    // be returned boxed, with the 7 stored in the first field of the Box object.
    ScriptMethod* seven = runtime.AddMethod(box, "Seven", [](ScriptObject*, void**) -> ScriptObject* {
        ScriptObject* boxed = StandInRuntime::Current()->NewObject(
            StandInRuntime::Current()->FindClass(kMarshalTestImage, kMarshalTestNamespace, "Box"));
        *static_cast<int32_t*>(ScriptObject_FirstField(boxed)) = 7;
        return boxed;
    });
    ScriptMethod* fails = runtime.AddMethod(box, "Fails", [](ScriptObject*, void**) -> ScriptObject* {
        // No return follows, so this handler relies on Raise not coming back.
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "Exception", "no"));
    });
    ScriptObject* delegate = runtime.NewObject(delegateClass);
    *static_cast<ScriptMethod**>(ScriptObject_FirstField(delegate)) = seven;
    EXPECT_EQ(Call<int32_t>("InvokeDelegate", delegate).value, 7);
    *static_cast<ScriptMethod**>(ScriptObject_FirstField(delegate)) = fails;
    {
        LogCapture log;  // the handler's exception is reported, not passed on
        EXPECT_EQ(Call<int32_t>("InvokeDelegate", delegate).value, 0);
        EXPECT_TRUE(log.Contains("Exception: no"));
    }
    // With no delegate at all the result is -1, which keeps this case apart from the 0 given when
    // the handler raises.
    EXPECT_EQ(Call<int32_t>("InvokeDelegate", static_cast<ScriptObject*>(nullptr)).value, -1);
    // An object without a delegate's fields is refused, not called.
    ScriptObject* plain = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    EXPECT_EQ(Kind(Call<int32_t>("InvokeDelegate", plain).exception), "System.ArgumentException");

    // The unary plus turns the lambda into a plain function pointer. It takes five arguments but
    // adds only the first three, so 1 + 2 + 3 gives 6.
    auto add = +[](intptr_t a, intptr_t b, intptr_t c, intptr_t, intptr_t) -> intptr_t { return a + b + c; };
    EXPECT_EQ(Call<intptr_t>("CallFunctionPointer", add, intptr_t{1}, intptr_t{2}, intptr_t{3}, intptr_t{0},
                             intptr_t{0})
                  .value,
              6);
}

// Checks the class and the text of each raised error, and what happens to out parameters when a
// call raises. Messages are built from UTF-16 templates whose length is given by hand and must
// match the literal.
TEST_F(Objects, RaisedErrorsOfEveryKind) {
    EXPECT_EQ(Kind(Call<void>("ThrowNullReference").exception), "System.NullReferenceException");
    // Starting at 9 shows that the out int is set to 0 before the error is raised. The string
    // result below behaves differently and keeps its preset length.
    int32_t out = 9;
    EXPECT_NE(Call<void>("ThrowNullReferenceWithOutInt", &out).exception, nullptr);
    EXPECT_EQ(out, 0);
    Utf16TextSpan result{nullptr, 3};
    EXPECT_NE(Call<void>("ThrowNullReferenceReturningString", &result).exception, nullptr);
    EXPECT_EQ(result.length, 3);  // not written
    Utf16TextSpan templ{u"bad %s here", 11};
    Utf16TextSpan argument{u"thing", 5};
    auto argumentError = Call<void>("ThrowArgument", &templ, &argument);
    EXPECT_EQ(Kind(argumentError.exception), "System.ArgumentException");
    EXPECT_EQ(Message(argumentError.exception), "bad thing here");
    // With the arguments swapped the template is "thing", which has no directive, so the other
    // text is not used at all.
    EXPECT_EQ(Message(Call<void>("ThrowArgument", &argument, &templ).exception), "thing");
    // A template is expanded with the one argument only; other directives stay as written.
    Utf16TextSpan hostile{u"%s %s %n %p %%", 14};
    // The first %s takes the argument, the second finds none left and stays, and %% still shrinks
    // to a single percent sign.
    EXPECT_EQ(Message(Call<void>("ThrowException", &hostile, &argument).exception), "thing %s %n %p %");
    Utf16TextSpan range{u"index %d is out", 15};
    auto outOfRange = Call<void>("ThrowOutOfRange", &range, int32_t{12});
    EXPECT_EQ(Kind(outOfRange.exception), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(Message(outOfRange.exception), "index 12 is out");
    Utf16TextSpan name{u"param", 5};
    const std::string expected = "Value cannot be null. (Parameter 'param')";
    auto managed = Call<void>("ThrowArgumentNull", &name);
    EXPECT_EQ(Kind(managed.exception), "System.ArgumentNullException");
    EXPECT_EQ(Message(managed.exception), expected);
    // While this bit is set the error has to be raised another way, yet class and text must match
    // the ordinary case exactly. The bit is cleared straight after the call because it belongs to
    // the thread and would affect whatever runs next.
    ThreadJobWord() |= kThreadScriptNoManagedObjects;
    auto native = Call<void>("ThrowArgumentNull", &name);
    ThreadJobWord() &= ~kThreadScriptNoManagedObjects;
    EXPECT_EQ(Kind(native.exception), "System.ArgumentNullException");
    EXPECT_EQ(Message(native.exception), expected);
    marshalTestChecksDisabled = 1;  // raising is their purpose
    EXPECT_NE(Call<void>("ThrowNullReference").exception, nullptr);
}

// Sends records and id texts through by value, by reference and in arrays. The calls that update
// also show what is written back on success, on a failed check and with checks switched off.
TEST_F(Objects, RecordsAndIdTexts) {
    MarshalTestManagedRecord good{String(kMarshalTestTextA), 1, 2.9f};
    EXPECT_EQ(Call<void>("RecordIn", &good).exception, nullptr);
    // The float is not compared for equality: 2.9 passed above and 1.9 is refused here.
    MarshalTestManagedRecord low{String(kMarshalTestTextA), 1, 1.9f};
    EXPECT_NE(Call<void>("RecordIn", &low).exception, nullptr);
    MarshalTestManagedRecord nullText{nullptr, 1, 2.0f};
    EXPECT_NE(Call<void>("RecordIn", &nullText).exception, nullptr);
    MarshalTestManagedRecord wrongNumber{String(kMarshalTestTextA), 5, 2.0f};
    // The old string is remembered because RecordRef writes the record back even when its check
    // fails: the text has the same content but is a new string object, and the number stays 5.
    ScriptObject* original = wrongNumber.text;
    EXPECT_NE(Call<void>("RecordRef", &wrongNumber).exception, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(wrongNumber.text), kMarshalTestTextA);  // written back unchanged
    EXPECT_NE(wrongNumber.text, original);
    EXPECT_EQ(wrongNumber.number, 5);
    // On success all three fields change: the text from A to C, the number from 1 to 2 and the
    // value from 2.9 to 3.
    EXPECT_EQ(Call<void>("RecordRef", &good).exception, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(good.text), kMarshalTestTextC);
    EXPECT_EQ(good.number, 2);
    EXPECT_EQ(good.value, 3.0f);

    ScriptObject* records = Call<ScriptObject*>("RecordArrayReturn").value;
    EXPECT_EQ(Call<void>("RecordArrayIn", records).exception, nullptr);
    // This form takes the address of the array reference, not the array itself.
    EXPECT_EQ(Call<void>("RecordArrayCopyIn", &records).exception, nullptr);

    ScriptObject* idTextObject = Call<ScriptObject*>("IdTextReturn").value;
    EXPECT_EQ(Call<void>("IdTextIn", idTextObject).exception, nullptr);
    EXPECT_EQ(Call<void>("IdTextInRef", &idTextObject).exception, nullptr);
    EXPECT_EQ(Call<void>("IdTextUpdate", idTextObject).exception, nullptr);
    char* base = reinterpret_cast<char*>(idTextObject);
    // The fields are read at raw offsets: a 4-byte number at 16, then padding, so that the 8-byte
    // text reference falls on 24. Adding or reordering fields in the managed class breaks both
    // reads.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + 16), 43);
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject**>(base + 24)), kMarshalTestTextA);
    EXPECT_NE(Call<void>("IdTextIn", static_cast<ScriptObject*>(nullptr)).exception, nullptr);
    // Any object may come: one without an id text's fields is refused, not
    // read past its end.
    ScriptObject* plain = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    for (const char* name : {"IdTextIn", "IdTextUpdate"})
        EXPECT_EQ(Kind(Call<void>(name, plain).exception), "System.ArgumentException") << name;
    ScriptObject* idTexts = Call<ScriptObject*>("IdTextArrayReturn").value;
    EXPECT_EQ(Call<void>("IdTextArrayIn", idTexts).exception, nullptr);
    // One null element is enough to have the whole array refused.
    StandInRuntime::Element<ScriptObject*>(idTexts, 0) = nullptr;
    EXPECT_NE(Call<void>("IdTextArrayIn", idTexts).exception, nullptr);

    marshalTestChecksDisabled = 1;
    // Null text and a zero number would fail the check, but with checks disabled the update still
    // runs. The number goes from 0 to 2, as it went from 1 to 2 above, so it is assigned and not
    // incremented.
    MarshalTestManagedRecord anything{nullptr, 0, 0.0f};
    EXPECT_EQ(Call<void>("RecordRef", &anything).exception, nullptr);
    EXPECT_EQ(anything.number, 2);
}

// Native code writes a marker value into managed objects, singly and through arrays. The test
// looks at which objects were touched, and whether a refused call leaves everything as it was.
TEST_F(Objects, MarkerWritesAndStaticWords) {
    ScriptObject* one = runtime.Keep(runtime.NewObject(marked));
    ScriptObject* other = runtime.Keep(runtime.NewObject(unmarked));
    EXPECT_EQ(Call<ScriptObject*>("SetMarkerField", one).value, one);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(one, markerField), 4242);
    EXPECT_EQ(Message(Call<ScriptObject*>("SetMarkerField", other).exception),
              "marker field: the object has no such field");
    ScriptObject* pair = runtime.Keep(runtime.NewArray(runtime.objectClass(), 2));
    ScriptObject* again = runtime.Keep(runtime.NewObject(marked));
    // The same object fills both slots, so duplicates must be accepted. The result is a new array,
    // but its elements are the original references and not clones.
    StandInRuntime::Element<ScriptObject*>(pair, 0) = again;
    StandInRuntime::Element<ScriptObject*>(pair, 1) = again;
    ScriptObject* copy = Call<ScriptObject*>("MarkObjectArray", pair).value;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pair);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(copy, 1), again);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(again, markerField), 4242);
    ScriptObject* three = runtime.Keep(runtime.NewArray(runtime.objectClass(), 3));
    ScriptObject* untouched = runtime.Keep(runtime.NewObject(marked));
    // One unmarked object fills all three slots, so a write to any element would show. The call
    // must refuse the array before marking anything, leaving the marker at 0 and the out slot
    // null.
    for (int i = 0; i < 3; ++i) StandInRuntime::Element<ScriptObject*>(three, i) = untouched;
    ScriptObject* outSlot = nullptr;
    EXPECT_NE(Call<void>("MarkObjectArrayOut", three, &outSlot).exception, nullptr);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(untouched, markerField), 0);
    EXPECT_EQ(outSlot, nullptr);
    ScriptObject* words = Call<ScriptObject*>("GetStaticArray").value;
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(words), 3);
}

// Compares types, fields and methods by identity with the runtime's own reflection objects, then
// turns them into names through the array, inline and single forms.
TEST_F(Objects, ReflectionObjectsAndTheirNames) {
    ScriptObject* types = Call<ScriptObject*>("GetTypeArrayViaDescriptors").value;
    ScriptObject* names = Call<ScriptObject*>("TypeNames", types).value;
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 0)), "ClassA");
    ScriptObject* inlineNames = Call<ScriptObject*>("TypeNamesInline", types).value;
    // The second name is the telling one, since it contains a character outside the basic plane;
    // both forms must convert it alike.
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(inlineNames, 1)),
              StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 1)));
    ScriptObject* typeB = StandInRuntime::Element<ScriptObject*>(types, 1);
    Utf16TextSpan name{};
    Call<void>("TypeName", typeB, &name);
    // Length counts UTF-16 units: 6 for the letters plus 2 for the pair. The same text takes 10
    // bytes in UTF-8, 6 plus 4.
    EXPECT_EQ(name.length, 8);  // "ClassB" and one surrogate pair
    EXPECT_EQ(Take(name), "ClassB\xF0\x9F\x8C\x8D");
    ScriptObject* fields = Call<ScriptObject*>("GetFieldArray").value;
    // The same field is listed twice and must yield one and the same reflection object, not two
    // equal ones.
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(fields, 0),
              StandInRuntime::Element<ScriptObject*>(fields, 1));
    ScriptObject* fieldNames = Call<ScriptObject*>("FieldNames", fields).value;
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(fieldNames, 1)),
              kMarshalTestReflectionFieldName);
    ScriptObject* methods = Call<ScriptObject*>("GetMethodArray").value;
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(methods, 0), runtime.ReflectionObject(methodA));
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(methods, 1), runtime.ReflectionObject(methodB));
    Utf16TextSpan method{};
    // The method travels as a plain integer handle here, not as a reflection object.
    Call<void>("MethodName", reinterpret_cast<uintptr_t>(methodB), &method);
    EXPECT_EQ(Take(method), "MethodB");
    // Only two of the three slots are filled, so the call also meets a null handle after the valid
    // ones.
    ScriptObject* handles = runtime.NewArray(runtime.intPtrClass(), 3);
    StandInRuntime::Element<ScriptMethod*>(handles, 0) = methodA;
    StandInRuntime::Element<ScriptMethod*>(handles, 1) = methodB;
    ScriptObject* methodNames = Call<ScriptObject*>("MethodNamesInline", handles).value;
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(methodNames, 0)), "MethodA");
    ScriptObject* slot = nullptr;
    Call<void>("GetTypeArrayOut", &slot);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(slot, 0), runtime.ReflectionObject(classA));
}

}  // namespace
}  // namespace orrery
