// A reference a script leaves in a record (a by-reference object or string,
// a record's string field, a list's reference) is script data: whatever word
// it holds, a call answers as it answers for a null reference, with the same
// error or the same result, and never reads through a word that names no live
// managed object of the class the field is for. Called as scripts call them,
// by name, on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "scripting/binding_table.h"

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

}  // namespace
}  // namespace orrery
