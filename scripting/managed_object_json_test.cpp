/*
 * Builds managed classes in a test runtime and checks both directions of the JSON conversion:
 * objects to text and text to objects. The fixture's constructor defines the classes, and the
 * tests reach object memory through the field handles it stores. Text runs the write path
 * (context, value tree, characters), and Fill runs the parse path and turns a script error into a
 * message string. Expected texts are compared character by character in several tests, so the
 * order in which the constructor adds fields is part of what they check.
 */
#include "scripting/managed_object_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "scripting/runtime/script_runtime.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Each test gets its own fixture, and so its own runtime, classes and objects; nothing carries
// over from one test to the next.
class ManagedObjectJsonTest : public ::testing::Test {
protected:
    ManagedObjectJsonTest() {
        ScriptClass* boolean = runtime.FindClass("mscorlib", "System", "Boolean");
        ScriptClass* doubleClass = runtime.FindClass("mscorlib", "System", "Double");
        // The two 32-bit fields sit at explicit offsets 0 and 4. The fill test relies on this
        // layout when it reads y by address.
        pair = runtime.DefineValueType("Tests", "Tests", "Pair", 8, 4);
        runtime.AddFieldAt(pair, "x", runtime.int32Class(), 0);
        runtime.AddFieldAt(pair, "y", runtime.int32Class(), 4);

        // The add order below is the member order in the expected JSON. A field added or moved
        // here changes the literal in EveryFieldKindHasItsJsonForm, and child must stay last for
        // the "child\":null}" search in the cycle test.
        sample = runtime.DefineClass("Tests", "Tests", "Sample", runtime.objectClass());
        a = runtime.AddField(sample, "a", runtime.int32Class());
        small = runtime.AddField(sample, "small", runtime.byteClass());
        big = runtime.AddField(sample, "big", runtime.int64Class());
        f = runtime.AddField(sample, "f", runtime.singleClass());
        d = runtime.AddField(sample, "d", doubleClass);
        b = runtime.AddField(sample, "b", boolean);
        s = runtime.AddField(sample, "s", runtime.stringClass());
        list = runtime.AddField(sample, "list", runtime.ArrayClassOf(runtime.int32Class()));
        at = runtime.AddField(sample, "at", pair);
        native = runtime.AddField(sample, "native", runtime.intPtrClass());
        // The class refers to itself, which is what lets the tests build cycles and chains of any
        // length.
        child = runtime.AddField(sample, "child", sample);
        // No handle is kept: the field is there so that the exact-text comparison fails if a
        // static is ever written as a member.
        runtime.AddStaticField(sample, "shared", runtime.int32Class());

        // Named like a core type in another namespace: an object, not a number.
        single = runtime.DefineClass("Tests", "Tests", "Single", runtime.objectClass());
        runtime.AddField(single, "a", runtime.int32Class());
        derived = runtime.DefineClass("Tests", "Tests", "Derived", single);
        runtime.AddField(derived, "extra", runtime.int32Class());
    }

    // Answers a reference into the object's storage. T has to match the field's width: Boolean is
    // accessed as uint8_t, references as ScriptObject*. For the value type field, int32_t reaches
    // its first member, x, at offset 0.
    template <class T>
    static T& At(ScriptObject* object, ScriptField* field) {
        return StandInRuntime::Field<T>(object, field);
    }

    ScriptObject* NewSample() { return runtime.Keep(runtime.NewObject(sample)); }

    // Starts from the object's own class, so a derived object shows its extra fields. The context
    // has to outlive the WriteText call because the tree under root lives in its pool, and the
    // characters are copied by count before the array is freed.
    std::string Text(ScriptObject* object, bool pretty) {
        ManagedJsonContext context(kMemoryLabelTemp);
        ManagedObjectJson_Write(context, object, object->klass, 0);
        LabeledArray<char> bytes;
        LabeledArray_Init(bytes, kMemoryLabelTemp);
        ManagedJson_WriteText(context.root, pretty, bytes);
        std::string text(bytes.data, bytes.count);
        LabeledArray_FreeAndReset(bytes);
        return text;
    }

    // The filled object, or null with the error's message in `message`.
    ScriptObject* Fill(const std::string& text, ScriptObject* target, ScriptClass* klass, std::string& message) {
        // Zeroed first, so a null exception after the call means that no error was reported. The
        // message is fetched either way, which lets callers stream it into a failing assertion.
        ScriptError error{};
        ScriptObject* filled = ManagedObjectJson_ParseAndFill(text.data(), text.size(), target, klass, &error);
        message = StandInRuntime::ExceptionMessage(error.exception);
        if (filled != nullptr) runtime.Keep(filled);
        return filled;
    }

    StandInRuntime runtime;
    ScriptClass* pair = nullptr;
    ScriptClass* sample = nullptr;
    ScriptClass* single = nullptr;
    ScriptClass* derived = nullptr;
    // These have no initializers, unlike the class pointers above, so the constructor must assign
    // each one before a test uses it.
    ScriptField *a, *small, *big, *f, *d, *b, *s, *list, *at, *native, *child;
};

TEST_F(ManagedObjectJsonTest, OneFieldCompactAndIndented) {
    ScriptObject* object = runtime.Keep(runtime.NewObject(single));
    StandInRuntime::Field<int32_t>(object, runtime.FindField(single, "a")) = 1;
    EXPECT_EQ(Text(object, false), "{\"a\":1}");
    EXPECT_EQ(Text(object, true), "{\n    \"a\": 1\n}");

    // A derived object writes its bases' fields first.
    ScriptObject* more = runtime.Keep(runtime.NewObject(derived));
    StandInRuntime::Field<int32_t>(more, runtime.FindField(derived, "extra")) = 5;
    EXPECT_EQ(Text(more, false), "{\"a\":0,\"extra\":5}");
}

TEST_F(ManagedObjectJsonTest, EveryFieldKindHasItsJsonForm) {
    ScriptObject* object = NewSample();
    At<int32_t>(object, a) = -7;
    At<uint8_t>(object, small) = 200;
    // 2 to the power 40 is 1099511627776, too large for 32 bits, so a narrowing anywhere on the
    // write path would show in the text.
    At<int64_t>(object, big) = int64_t{1} << 40;
    At<float>(object, f) = 0.5f;
    At<double>(object, d) = NAN;  // no JSON number: null
    At<uint8_t>(object, b) = 1;
    // Covers both string rules at once: the accented letter comes out as its two UTF-8 bytes,
    // unescaped, while the quotes gain backslashes.
    ScriptSlot_Store(&At<ScriptObject*>(object, s), runtime.NewString(u"h\u00e9 \"x\""));
    ScriptObject* numbers = runtime.NewArray(runtime.int32Class(), 3);
    ScriptSlot_Store(&At<ScriptObject*>(object, list), numbers);
    for (int i = 0; i < 3; ++i) StandInRuntime::Element<int32_t>(numbers, i) = 10 * (i + 1);
    At<int32_t>(object, at) = 3;
    At<void*>(object, native) = object;  // an address: never written
    // Inner objects are not passed to Keep; storing them in a field of a kept object makes them
    // reachable from it.
    ScriptObject* inner = runtime.NewObject(sample);
    ScriptSlot_Store(&At<ScriptObject*>(object, child), inner);
    At<int32_t>(inner, a) = 9;

    const std::string compact = Text(object, false);
    // An exact match also proves absence: neither native nor shared appears. The untouched inner
    // object shows the defaults, with 0.0 for floating point zero and null for null references.
    EXPECT_EQ(compact,
              "{\"a\":-7,\"small\":200,\"big\":1099511627776,\"f\":0.5,\"d\":null,\"b\":true,"
              "\"s\":\"h\xC3\xA9 \\\"x\\\"\",\"list\":[10,20,30],\"at\":{\"x\":3,\"y\":0},"
              "\"child\":{\"a\":9,\"small\":0,\"big\":0,\"f\":0.0,\"d\":0.0,\"b\":false,\"s\":null,"
              "\"list\":null,\"at\":{\"x\":0,\"y\":0},\"child\":null}}");

    // rapidjson's own reader sees one tree in both forms, and the compact
    // form has no whitespace outside its strings.
    rapidjson::Document fromCompact;
    rapidjson::Document fromPretty;
    ASSERT_FALSE(fromCompact.Parse(compact.c_str()).HasParseError());
    const std::string pretty = Text(object, true);
    ASSERT_FALSE(fromPretty.Parse(pretty.c_str()).HasParseError());
    EXPECT_TRUE(fromCompact == fromPretty);
    EXPECT_EQ(fromCompact["child"]["a"].GetInt(), 9);
    bool inString = false;
    for (size_t i = 0; i < compact.size(); ++i) {
        // At i = 0 the character is '{', so the first condition fails and compact[i - 1] is not
        // evaluated. Looking back one character is enough only while no string in the sample ends
        // with a backslash.
        if (compact[i] == '"' && compact[i - 1] != '\\') inString = !inString;
        if (!inString) {
            EXPECT_EQ(std::strchr(" \n\t\r", compact[i]), nullptr) << i;
        }
    }
    EXPECT_NE(pretty.find("\n    \"a\": -7,\n"), std::string::npos);
}

TEST_F(ManagedObjectJsonTest, CyclesAndDeepChainsEndInNull) {
    ScriptObject* object = NewSample();
    ScriptSlot_Store(&At<ScriptObject*>(object, child), object);
    const std::string cycle = Text(object, false);
    // First and last occurrence coincide, so the member was written once: the object was not
    // entered a second time through its own child field.
    EXPECT_EQ(cycle.find("\"child\":"), cycle.rfind("\"child\":"));
    EXPECT_NE(cycle.find("\"child\":null}"), std::string::npos);

    // A chain longer than the depth limit is cut, not followed.
    ScriptObject* head = NewSample();
    ScriptObject* tail = head;
    // Makes 128 links below head, twice the limit. Each new object is linked to the tail before
    // the next one is allocated, so the whole chain hangs from head.
    for (int i = 0; i < 2 * kManagedJsonMaxDepth; ++i) {
        ScriptObject* next = runtime.NewObject(sample);
        ScriptSlot_Store(&At<ScriptObject*>(tail, child), next);
        tail = next;
    }
    const std::string text = Text(head, false);
    size_t nested = 0;
    // The local at hides the fixture's field handle of the same name. Only children written as
    // objects match; a null child does not.
    for (size_t at = text.find("\"child\":{"); at != std::string::npos; at = text.find("\"child\":{", at + 1))
        ++nested;
    // Head itself is not counted: 64 children are written as objects below it, and the 65th is
    // written as null.
    EXPECT_EQ(nested, static_cast<size_t>(kManagedJsonMaxDepth));
}

TEST_F(ManagedObjectJsonTest, TextFillsANewObjectAndKeepsWhatItDoesNotName) {
    std::string message;
    ScriptObject* filled =
        Fill("{\"a\":12,\"small\":255,\"big\":-3,\"f\":null,\"d\":2.5,\"b\":true,\"s\":\"caf\xC3\xA9\","
             "\"list\":[1,2],\"at\":{\"y\":4},\"native\":77,\"unknown\":[1],\"child\":{\"a\":5}}",
             nullptr, sample, message);
    ASSERT_NE(filled, nullptr) << message;
    EXPECT_EQ(At<int32_t>(filled, a), 12);
    EXPECT_EQ(At<uint8_t>(filled, small), 255);
    EXPECT_EQ(At<int64_t>(filled, big), -3);
    EXPECT_TRUE(std::isnan(At<float>(filled, f)));
    EXPECT_EQ(At<double>(filled, d), 2.5);
    EXPECT_EQ(At<uint8_t>(filled, b), 1);
    EXPECT_EQ(StandInRuntime::StringUtf8(At<ScriptObject*>(filled, s)), "caf\xC3\xA9");
    ScriptObject* numbers = At<ScriptObject*>(filled, list);
    ASSERT_EQ(ScriptArray_RawLength(numbers), 2);
    EXPECT_EQ(StandInRuntime::Element<int32_t>(numbers, 1), 2);
    EXPECT_EQ(At<int32_t>(filled, at), 0);  // x: not named
    // There is no handle for y, so it is read at the offset of the struct field plus 4, y's place
    // inside the pair.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(filled) + at->offset + 4), 4);
    // The 77 in the text is ignored rather than refused, so the new object's pointer stays null.
    EXPECT_EQ(At<void*>(filled, native), nullptr);
    ScriptObject* inner = At<ScriptObject*>(filled, child);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(At<int32_t>(inner, a), 5);

    // Filling an object in place: unnamed fields stay, a held child object is
    // kept and filled, null clears a reference.
    ScriptObject* target = NewSample();
    At<int32_t>(target, a) = 40;
    ScriptObject* kept = runtime.NewObject(sample);
    ScriptSlot_Store(&At<ScriptObject*>(target, child), kept);
    ScriptSlot_Store(&At<ScriptObject*>(target, s), runtime.NewString(u"old"));
    // The null class means the target's own class is used, and the returned pointer must be the
    // target itself, not a new object.
    EXPECT_EQ(Fill("{\"child\":{\"small\":3},\"s\":null}", target, nullptr, message), target) << message;
    EXPECT_EQ(At<int32_t>(target, a), 40);
    EXPECT_EQ(At<ScriptObject*>(target, child), kept);
    EXPECT_EQ(At<uint8_t>(kept, small), 3);
    EXPECT_EQ(At<ScriptObject*>(target, s), nullptr);
}

TEST_F(ManagedObjectJsonTest, WrittenTextFillsAnEqualObject) {
    ScriptObject* object = NewSample();
    At<int32_t>(object, a) = 123;
    // INT64_MIN has 19 digits, more than a double holds exactly, so it survives only if the number
    // stays an integer both ways.
    At<int64_t>(object, big) = INT64_MIN;
    At<float>(object, f) = -1.25f;
    // The second character lies outside the 16-bit range: a surrogate pair in the managed string,
    // four bytes in the UTF-8 text.
    ScriptSlot_Store(&At<ScriptObject*>(object, s), runtime.NewString(u"\u6587\U0001F600"));
    const std::string text = Text(object, true);
    std::string message;
    ScriptObject* copy = Fill(text, nullptr, sample, message);
    ASSERT_NE(copy, nullptr) << message;
    // Comparing texts covers every written field at once, including the nulls of list and child,
    // which must fill back as null.
    EXPECT_EQ(Text(copy, true), text);
}

TEST_F(ManagedObjectJsonTest, MalformedOrHostileTextIsAScriptError) {
    struct Case {
        std::string json;
        const char* message;
    };
    // Each message is a fragment to be found in the real one. The range cases sit just past a
    // limit: 2147483648 is one more than an int32 holds, and 18446744073709551615 fits uint64 but
    // not the signed field. The run of 100000 brackets must end in an error without exhausting the
    // stack. A bad array element is reported under the name of the field that holds the array.
    const Case cases[] = {
        {"", "JSON text is not valid: The document is empty."},
        {"{\"a\":", "JSON text is not valid"},
        {"{\"a\":1} x", "JSON text is not valid"},
        {std::string(100000, '['), "JSON text is not valid"},
        {"{\"s\":\"\xFF\"}", "JSON text is not valid"},
        {"{\"s\":\"\\ud800\"}", "JSON text is not valid"},
        {"[1]", "JSON text must be an object to fill a Sample"},
        {"{\"a\":\"1\"}", "JSON member 'a' of Sample: expected an integer"},
        {"{\"a\":1.5}", "JSON member 'a' of Sample: expected an integer"},
        {"{\"a\":2147483648}", "JSON member 'a' of Sample: expected an integer within the field's range"},
        {"{\"small\":-1}", "JSON member 'small' of Sample: expected an integer within the field's range"},
        {"{\"big\":18446744073709551615}", "expected an integer within the field's range"},
        {"{\"f\":1e300}", "JSON member 'f' of Sample: expected a number within the range of a single"},
        {"{\"d\":true}", "JSON member 'd' of Sample: expected a number"},
        {"{\"b\":1}", "JSON member 'b' of Sample: expected true or false"},
        {"{\"s\":5}", "JSON member 's' of Sample: expected a string"},
        {"{\"list\":{}}", "JSON member 'list' of Sample: expected an array"},
        {"{\"list\":[1,\"x\"]}", "JSON member 'list' of Sample: expected an integer"},
        {"{\"at\":[]}", "JSON member 'at' of Sample: expected an object"},
        {"{\"child\":3}", "JSON member 'child' of Sample: expected an object"},
    };
    for (const Case& c : cases) {
        std::string message;
        // Cutting the text to 40 characters keeps the 100000-bracket case from flooding a failure
        // report.
        EXPECT_EQ(Fill(c.json, nullptr, sample, message), nullptr) << c.json.substr(0, 40);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.json.substr(0, 40) << " -> " << message;
    }

    // Children nested past the limit are refused, not followed.
    std::string deep;
    // Opens 128 levels and closes them all below, so the text is valid JSON and only the depth
    // limit can refuse it.
    for (int i = 0; i < 2 * kManagedJsonMaxDepth; ++i) deep += "{\"child\":";
    deep += "{}";
    deep.append(2 * kManagedJsonMaxDepth, '}');
    std::string message;
    EXPECT_EQ(Fill(deep, nullptr, sample, message), nullptr);
    // The 64 is spelled out here, so a change to kManagedJsonMaxDepth needs this literal changed
    // too.
    EXPECT_EQ(message, "JSON text for Sample nests deeper than 64 levels");
}

TEST_F(ManagedObjectJsonTest, TheTargetAndTheTypeMustAgree) {
    std::string message;
    EXPECT_EQ(Fill("{}", nullptr, nullptr, message), nullptr);
    EXPECT_EQ(message, "JSON text needs an object or a type to fill");
    // Sample and Single both have a field named a, but the check goes by class, so matching member
    // names do not help.
    EXPECT_EQ(Fill("{}", NewSample(), single, message), nullptr);
    EXPECT_EQ(message, "The object to fill from JSON text is not a Single");
    // Pair is a value type, and with no target there is no object whose storage could hold its
    // fields.
    EXPECT_EQ(Fill("{}", nullptr, pair, message), nullptr);
    EXPECT_EQ(message, "JSON text cannot make an object of Pair");

    // A derived object fills as what it is, given its base's type.
    ScriptObject* more = runtime.Keep(runtime.NewObject(derived));
    // The class passed in only has to be one the target derives from. The fields come from the
    // target's own class, which is why extra is filled although Single does not declare it.
    EXPECT_EQ(Fill("{\"a\":1,\"extra\":2}", more, single, message), more) << message;
    EXPECT_EQ(StandInRuntime::Field<int32_t>(more, runtime.FindField(derived, "a")), 1);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(more, runtime.FindField(derived, "extra")), 2);
}

}  // namespace
}  // namespace orrery
