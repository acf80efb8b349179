// A reference a script leaves in a record (a by-reference object or string,
// a record's string field, a list's reference) is script data: whatever word
// it holds, a call answers as it answers for a null reference, with the same
// error or the same result, and never reads through a word that names no live
// managed object of the class the field is for. Called as scripts call them,
// by name, on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bindings/animation/sample_record_bindings.h"
#include "bindings/render/gated_service_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "render/loop/draw_nodes.h"
#include "render/work_items.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class ForgedReferenceCallsTest : public ScriptCallTest {
protected:
    // What one call did: the exception's class and message ("" for none)
    // and its result bytes.
    struct Outcome {
        std::string exception;
        std::vector<unsigned char> result;
        bool operator==(const Outcome&) const = default;
    };

    // Calls the entry point with its first record holding `word` in its first
    // reference field (the rest of it zero) and every other address a zeroed
    // block; other arguments zero.
    Outcome CallWithFirstWord(const char* name, ScriptObject* word) {
        const BindingEntry* entry = BindingTable_FindRegistered(name);
        EXPECT_NE(entry, nullptr) << name;
        if (entry == nullptr) return {};
        const BindingSignature& signature = *entry->signature;
        alignas(16) unsigned char blocks[8][256] = {};
        std::memcpy(blocks[0], &word, sizeof word);
        std::vector<uint64_t> arguments(signature.argumentCount, 0);
        for (uint32_t i = 0; i < signature.argumentCount && i < 8; ++i) {
            const BindingArgKind kind = signature.kinds[i];
            if (i == 0 || kind == BindingArgKind::Pointer || kind == BindingArgKind::Value)
                arguments[i] = reinterpret_cast<uintptr_t>(blocks[i]);
        }
        Outcome outcome;
        outcome.result.assign(signature.resultSize, 0);
        ScriptObject* exception =
            runtime->CallByName(name, arguments, outcome.result.empty() ? nullptr : outcome.result.data(),
                                signature.resultSize)
                .exception;
        if (exception != nullptr)
            outcome.exception =
                StandInRuntime::ClassName(exception->klass) + ": " + StandInRuntime::ExceptionMessage(exception);
        // A string a call wrote back is not compared by address.
        if (signature.resultSize == sizeof(void*)) outcome.result.clear();
        return outcome;
    }
};

TEST_F(ForgedReferenceCallsTest, AReferenceThatNamesNoLiveObjectOfItsClassAnswersAsNull) {
    // What the first reference is for: an engine object or a string, whose
    // field reads any other word as null, or an object the call checks for
    // itself (an array, a reflection or record object), where a live object
    // of another class gets an answer of its own.
    enum class Field { Object, String, Checked };
    struct Case {
        const char* name;
        Field field;
    };
    const Case cases[] = {
        {"Orrery.MarshalTest::CheckObjectByRef", Field::Object},
        {"Orrery.MarshalTest::CheckObjectByRefId", Field::Object},
        {"Orrery.MarshalTest::CheckStructByRef", Field::Object},
        {"Orrery.MarshalTest::RefObjectReturn42", Field::Object},
        {"Orrery.MarshalTest::CheckReferenceScriptString", Field::String},
        {"Orrery.MarshalTest::RoundTripScriptString", Field::String},
        {"Orrery.MarshalTest::CopyTextArgument", Field::String},
        {"Orrery.MarshalTest::EchoRefText", Field::String},
        {"Orrery.MarshalTest::AssignRefText", Field::String},
        {"Orrery.MarshalTest::RecordIn", Field::String},
        {"Orrery.MarshalTest::RecordInSkipNumber", Field::String},
        {"Orrery.MarshalTest::RecordInUnchecked", Field::String},
        {"Orrery.MarshalTest::RecordRef", Field::String},
        {"Orrery.MarshalTest::RecordOut", Field::String},
        {"Orrery.MarshalTest::IntArrayOneTwoIn", Field::Checked},
        {"Orrery.MarshalTest::RecordArrayCopyIn", Field::Checked},
        {"Orrery.MarshalTest::TypeNameByRef", Field::Checked},
        {"Orrery.MarshalTest::FieldNameByRef", Field::Checked},
        {"Orrery.MarshalTest::SetMarkerFieldByRef", Field::Checked},
        {"Orrery.MarshalTest::IdTextInRef", Field::Checked},
    };
    const std::vector<ForgedReference> forged = ForgedReferences();
    for (const Case& c : cases) {
        const Outcome null = CallWithFirstWord(c.name, nullptr);
        for (const auto& [what, word, live] : forged) {
            if (live && c.field == Field::Checked) continue;
            if (live && c.field == Field::String && std::strcmp(what, "a string") == 0) continue;
            EXPECT_EQ(CallWithFirstWord(c.name, word), null) << c.name << " given " << what;
        }
    }
}

// The reference fields of the records scripts build for engine calls, each
// at its own offset: a word that names no live object of the field's class
// reads as no reference (an object the call checks itself, an array, still
// gets its own answer for a live object of another class), and a live one
// of its class is taken.
TEST_F(ForgedReferenceCallsTest, ARecordsReferenceFieldsAreTakenOnlyAsTheLiveObjectsTheyName) {
    // The settings record of the module queries, as a script lays it out.
    struct alignas(8) QueryRecord {
        ScriptObject* text;
        ScriptObject* object;
        int32_t value1;
        float value2;
        int32_t rest[10];
    };
    static_assert(sizeof(QueryRecord) == 64);
    enum class Field { Object, String, Checked };
    struct Case {
        const char* name;
        Field field;
        std::function<ScriptObject*()> live;
        // Calls with the reference in the record's field(s): what the call
        // made of it.
        std::function<int64_t(ScriptObject* reference)> answer;
        int64_t liveAnswer;
        int64_t noneAnswer;
    };
    Call<void>("QuerySettingsHooks_Install");
    std::vector<EngineObject*> made;
    EngineObject* object = NewEngineObject(made, 9);
    ScriptObject* wrapper = Wrap(object);
    const auto intArray = [&](std::initializer_list<int32_t> values) {
        ScriptObject* array =
            runtime->Keep(runtime->NewArray(runtime->int32Class(), static_cast<uint32_t>(values.size())));
        int32_t i = 0;
        for (int32_t value : values) StandInRuntime::Element<int32_t>(array, i++) = value;
        return array;
    };
    const Case cases[] = {
        {"QuerySettings_FloatB", Field::String,  // the installed hook measures the text
         [&] { return runtime->Keep(runtime->NewString(u"abcd")); },
         [&](ScriptObject* reference) {
             QueryRecord settings{};
             settings.text = reference;
             return static_cast<int64_t>(Call<float>("QuerySettings_FloatB", &settings));
         },
         4, 0},
        {"QuerySettings_FloatA", Field::Object,  // the object is converted, not asked
         [&] { return wrapper; },
         [&](ScriptObject* reference) {
             QueryRecord settings{};
             settings.object = reference;
             settings.value2 = 6.0f;
             return static_cast<int64_t>(Call<float>("QuerySettings_FloatA", &settings));
         },
         6, 6},
        {"SampleRecord_Consume", Field::Checked,  // the list comes back as it was read
         [&] { return intArray({7, 8, 9}); },
         [&](ScriptObject* reference) {
             ManagedSampleRecord record{};
             record.values = reference;
             ScriptObject** const slots[] = {&record.values, &record.textA, &record.textB, &record.textC};
             for (ScriptObject** slot : slots) runtime->AddRoot(slot);
             Call<void>("SampleRecord_Consume", &record);
             const int64_t length = record.values != nullptr ? ScriptArray_RawLength(record.values) : -1;
             for (ScriptObject** slot : slots) runtime->RemoveRoot(slot);
             return length;
         },
         3, 0},
        {"GatedService_Submit", Field::Checked,  // the answer sums the values
         [&] { return intArray({5, 6}); },
         [&](ScriptObject* reference) {
             GatedRequestRecord request{};
             request.values = reference;
             return static_cast<int64_t>(Call<uint64_t>("GatedService_Submit", &request));
         },
         11, 0},
        {"WorkItem_CreateB", Field::Object,  // a kind-2 item keeps its object's id
         [&] { return wrapper; },
         [&](ScriptObject* reference) {
             ScriptWorkItemParams params{};
             params.boundsSphere[3] = 1.0f;
             params.kind = 2;
             params.materialHandle = reference;
             params.propertyHandle = reference;
             params.kindObject = reference;
             const WorkItem* item = Call<WorkItem*>("WorkItem_CreateB", &params, 1, 2);
             return item != nullptr ? static_cast<int64_t>(item->kindObjectId) : int64_t{-1};
         },
         object->instanceId, 0},
    };
    const std::vector<ForgedReference> forged = ForgedReferences();
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer(c.live()), c.liveAnswer) << c.name << " given a live reference";
        EXPECT_EQ(c.answer(nullptr), c.noneAnswer) << c.name;
        for (const auto& [what, word, live] : forged) {
            if (live && c.field == Field::Checked) continue;
            if (live && c.field == Field::String && std::strcmp(what, "a string") == 0) continue;
            EXPECT_EQ(c.answer(word), c.noneAnswer) << c.name << " given " << what;
        }
    }
    DrawNodeList_Clear(DrawNodeLists_Default());
    Call<void>("QuerySettingsHooks_Clear");
    for (EngineObject* each : made) Object_Destroy(each);
}

// An array factory record names the function the call is to make its array
// with: an address that is no code is refused before anything is called, and
// a record without a function makes no array.
TEST_F(ForgedReferenceCallsTest, AFactoryRecordsFunctionIsCalledOnlyWhenItIsCode) {
    static int data = 0;
    struct FactoryRecord {
        uintptr_t context;
        const void* function;
        uintptr_t secondContext;
    };
    const void* const notCode[] = {reinterpret_cast<const void*>(uintptr_t{0xDEADBEEF}),
                                   reinterpret_cast<const void*>(~uintptr_t{0}), &data};
    for (const char* name : {"Orrery.MarshalTest::ArrayFromFactory1D", "Orrery.MarshalTest::ArrayFromFactory2D",
                             "Orrery.MarshalTest::ArrayFromFactory3D"}) {
        for (const void* function : notCode) {
            const FactoryRecord record{1, function, 2};
            EXPECT_EQ(RaisedClass<ScriptObject*>(name, &record), "System.ArgumentException")
                << name << " " << function;
        }
        const FactoryRecord none{1, nullptr, 2};
        EXPECT_EQ(Call<ScriptObject*>(name, &none), nullptr) << name;
    }
}

}  // namespace
}  // namespace orrery
