// Key and text records passed by reference, as scripts call the copy on a
// started library: the script's record rewritten from its native twin, and
// an index outside the list refused without touching it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bindings/scripting/by_reference_record_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/engine_forwarding.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/object_record_exchange.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Passes records holding managed references to the engine by address and checks what comes back in
// them. The records live on the C++ stack, where a test registers each reference slot as a root
// before the call and removes it before the record goes out of scope. One fixture serves a native
// list of key and text entries, the other makes wrapped engine objects and destroys them at the
// end. The exchange tests also read g_engineForwardLog, a global they clear before the calls whose
// forwarding they check.
class ByReferenceRecordCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        LabeledArray_Init(list, 1);
        for (const char* text : {"short", "a text longer than the thirty-one inline bytes", ""}) {
            KeyTextEntry entry;
            // The count is read before the push, so the keys are 40, 41 and 42, which the copy
            // test expects as 40 + index.
            entry.key = static_cast<int32_t>(list.count) + 40;
            ShortString_InitWithLabel(entry.text, 1);
            ShortString_Assign(entry.text, text, std::char_traits<char>::length(text));
            // entry.text is not destroyed here; TearDown releases it through the list's entry.
            LabeledArray_PushBack(list, entry);
        }
    }
    void TearDown() override {
        // The texts go first, because freeing the list takes away the entries through which they
        // are reached.
        for (KeyTextEntry& entry : list) ShortString_Destroy(entry.text);
        LabeledArray_FreeAndReset(list);
        ScriptCallTest::TearDown();
    }
    KeyTextEntryList held;  // the object's entry list, as scripts hold it
    // Must stay declared after held, which it refers into: calls receive &held while the tests
    // read the same entries through list.
    LabeledArray<KeyTextEntry>& list = held.entries;
};

TEST_F(ByReferenceRecordCallsTest, TheScriptsRecordIsRewrittenFromTheEntry) {
    // Taken before the first copy, so the comparison after the loop covers all three texts, the
    // long one included.
    const int64_t twinBlocks = AllocatorHub_LabelStats(75).blocks;
    for (int32_t index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        KeyTextRecord record{-1, nullptr};
        runtime->AddRoot(&record.text);  // the script's record is on its stack
        // Index 0 starts with a null text and the others with a string, so both filling an empty
        // slot and replacing a reference are covered.
        if (index != 0) ScriptSlot_Store(&record.text, ScriptRuntimeApi_NewStringCStr("before"));
        Call<void>("KeyTextRecord_CopyAt", &held, index, &record);
        EXPECT_EQ(record.key, 40 + index);
        ASSERT_NE(record.text, nullptr);  // also for the empty text
        EXPECT_EQ(StandInRuntime::StringUtf8(record.text), std::string(ShortString_CStr(list.data[index].text)));
        runtime->RemoveRoot(&record.text);
    }
    EXPECT_EQ(AllocatorHub_LabelStats(75).blocks, twinBlocks);  // no twin text left behind
}

TEST_F(ByReferenceRecordCallsTest, AnIndexOutsideTheListRaisesAndLeavesTheRecord) {
    // With three entries, 3 is the first index past the end. 1 << 30 times an entry size of four
    // bytes or more no longer fits in 32 bits, so a check on a wrapped offset would show here.
    for (int32_t index : {3, -1, 1 << 30}) {
        SCOPED_TRACE(index);
        KeyTextRecord record{7, nullptr};
        runtime->AddRoot(&record.text);
        ScriptSlot_Store(&record.text, ScriptRuntimeApi_NewStringCStr("kept"));
        ScriptObject* before = record.text;
        EXPECT_EQ(RaisedClass("KeyTextRecord_CopyAt", &held, index, &record), "System.IndexOutOfRangeException");
        EXPECT_EQ(record.key, 7);
        // Compares the reference and not the characters, so even an equal new string would count
        // as a change.
        EXPECT_EQ(record.text, before);
        runtime->RemoveRoot(&record.text);
    }
}

// Every object in made is destroyed in TearDown, before the base class tears down. A test that
// destroys one earlier must also take it out of made, or it would be destroyed twice.
class ObjectRecordExchangeTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    ObjectPairRecord PairRecord(ScriptObject* a, ScriptObject* b) {
        ObjectPairRecord record{};
        // blockA counts up from 0 to 143 and blockB down from 200 to 137, so no byte repeats
        // within a block and a shifted copy fails the comparison.
        for (int i = 0; i < 144; ++i) record.blockA[i] = static_cast<uint8_t>(i);
        for (int i = 0; i < 64; ++i) record.blockB[i] = static_cast<uint8_t>(200 - i);
        record.a = a;
        record.b = b;
        record.value = 11;
        record.flag = 7;
        return record;
    }
    std::vector<EngineObject*> made;
};

TEST_F(ObjectRecordExchangeTest, APairRecordReachesTheEngineAsNativeObjectsAndComesBackAsWrappers) {
    ScriptObject* a = NewWrappedObject(made, 9);
    ScriptObject* b = NewWrappedObject(made, 9);
    int first = 0, second = 0;
    const struct {
        ScriptObject* a;
        ScriptObject* b;
    } cases[] = {{a, b}, {a, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        ObjectPairRecord record = PairRecord(c.a, c.b);
        runtime->AddRoot(&record.a);
        runtime->AddRoot(&record.b);
        g_engineForwardLog = {};
        Call<void>("ObjectPairRecord_Exchange", static_cast<void*>(&first), static_cast<void*>(&second), 5, &record);
        EXPECT_EQ(g_engineForwardLog.routine, kForwardObjectPairRecord);
        EXPECT_EQ(g_engineForwardLog.words[0], reinterpret_cast<uintptr_t>(&first));
        EXPECT_EQ(g_engineForwardLog.words[1], reinterpret_cast<uintptr_t>(&second));
        EXPECT_EQ(g_engineForwardLog.words[3], 1u);  // the flag's 7 reached the engine as 1
        EXPECT_EQ(g_engineForwardLog.pointer, c.a != nullptr ? ManagedToNativeObject(c.a) : nullptr);
        EXPECT_EQ(g_engineForwardLog.object, c.b != nullptr ? ManagedToNativeObject(c.b) : nullptr);
        // The engine swapped the objects and took the value.
        EXPECT_EQ(record.a, c.b);
        // For the case {a, nullptr} the record ends as {nullptr, a}. Comparing wrapper pointers
        // shows that the existing wrapper comes back, not a second one for the same object.
        EXPECT_EQ(record.b, c.a);
        EXPECT_EQ(record.value, 5);
        EXPECT_EQ(record.flag, 1);
        // A freshly built record supplies the expected bytes; only the blocks are compared, since
        // objects, value and flag have changed.
        const ObjectPairRecord plain = PairRecord(nullptr, nullptr);
        EXPECT_EQ(std::memcmp(record.blockA, plain.blockA, sizeof plain.blockA), 0);
        EXPECT_EQ(std::memcmp(record.blockB, plain.blockB, sizeof plain.blockB), 0);
        // The next pass builds a new record, so a root left behind would point at a dead stack
        // slot.
        runtime->RemoveRoot(&record.a);
        runtime->RemoveRoot(&record.b);
    }
}

TEST_F(ObjectRecordExchangeTest, AFailedPairExchangeWritesBackOnceBeforeItRaises) {
    ScriptObject* a = NewWrappedObject(made, 9);
    ObjectPairRecord record = PairRecord(a, nullptr);
    // A nonzero flag such as the default 7 comes back as 1, which would break the byte comparison
    // below; 0 survives the round trip unchanged.
    record.flag = 0;
    runtime->AddRoot(&record.a);
    runtime->AddRoot(&record.b);
    const ObjectPairRecord before = record;
    EXPECT_EQ(RaisedClass("ObjectPairRecord_Exchange", static_cast<void*>(nullptr), static_cast<void*>(nullptr), -1,
                          &record),
              "System.ArgumentException");
    // The engine refused the value, so the written-back twin equals the record.
    EXPECT_EQ(std::memcmp(&record, &before, 229), 0);
    runtime->RemoveRoot(&record.a);
    runtime->RemoveRoot(&record.b);
}

TEST_F(ObjectRecordExchangeTest, ARecordTakesTheTargetObjectItsIdAndTheValue) {
    ScriptObject* old = NewWrappedObject(made, 9);
    ScriptObject* targetWrapper = NewWrappedObject(made, 9);
    // made follows the order of creation: made[0] belongs to old, made[1] to targetWrapper.
    EngineObject* target = made[1];
    // The managed target value: the wrapper's native-object word.
    const void* targetValue = ScriptObject_FirstField(targetWrapper);
    for (ScriptObject* start : {old, static_cast<ScriptObject*>(nullptr)}) {
        ObjectRecord68 record{};
        record.object = start;
        record.value = 3;
        for (int i = 0; i < 32; ++i) record.block[i] = static_cast<uint8_t>(i + 1);
        // The exchange must replace this 99 with the target's instance id and the value 3 with 12,
        // while block, c and d have to pass through unchanged.
        record.wide = 99;
        record.flag = 9;
        record.c = -4;
        record.d = 8;
        runtime->AddRoot(&record.object);
        g_engineForwardLog = {};
        Call<void>("ObjectRecord_Exchange", targetValue, 12, &record);
        EXPECT_EQ(g_engineForwardLog.routine, kForwardObjectRecord);
        // The log shows what the engine received, the record's starting object; the target appears
        // only in the record written back.
        EXPECT_EQ(g_engineForwardLog.pointer, start != nullptr ? made[0] : nullptr);
        EXPECT_EQ(g_engineForwardLog.words[1], 1u);
        ASSERT_NE(record.object, nullptr);
        EXPECT_EQ(ManagedToNativeObject(record.object), target);
        EXPECT_EQ(record.value, 12);
        EXPECT_EQ(record.wide, static_cast<uint32_t>(target->instanceId));
        EXPECT_EQ(record.flag, 1);
        EXPECT_EQ(record.block[31], 32);
        EXPECT_EQ(record.c, -4);
        EXPECT_EQ(record.d, 8);
        runtime->RemoveRoot(&record.object);
    }
    // A null target (the wrapper of an object destroyed since) leaves the
    // record without an object.
    ScriptObject* goneWrapper = NewWrappedObject(made, 9);
    Object_Destroy(made.back());
    // Already destroyed above, so it must leave made before TearDown walks the list.
    made.pop_back();
    ObjectRecord68 record{};
    record.object = old;
    runtime->AddRoot(&record.object);
    // The address passed is still that of a real wrapper's word, which now holds null. That is
    // accepted, unlike the null address refused further down.
    Call<void>("ObjectRecord_Exchange", static_cast<const void*>(ScriptObject_FirstField(goneWrapper)), 1, &record);
    EXPECT_EQ(record.object, nullptr);
    EXPECT_EQ(record.wide, 0u);
    // No record, no target value, or a word no wrapper holds (the script's
    // own copy of the pointer, all ones) is refused as a null reference and
    // leaves the record.
    EXPECT_EQ(RaisedClass("ObjectRecord_Exchange", targetValue, 1, static_cast<ObjectRecord68*>(nullptr)),
              "System.NullReferenceException");
    // The previous exchange left the object null; a known wrapper is put back so that a write by a
    // refused call would be noticed.
    record.object = old;
    const uint64_t allOnes = ~uint64_t{0};
    // &target holds the very pointer the wrapper's word holds, yet it is refused: what counts is
    // that the word lies in a wrapper, not its value.
    for (const void* forged : {static_cast<const void*>(nullptr), static_cast<const void*>(&target),
                               static_cast<const void*>(&allOnes)}) {
        g_engineForwardLog = {};
        EXPECT_EQ(RaisedClass("ObjectRecord_Exchange", forged, 1, &record), "System.NullReferenceException");
        EXPECT_EQ(record.object, old);
        EXPECT_EQ(g_engineForwardLog.routine, 0) << "the engine is not called";
    }
    runtime->RemoveRoot(&record.object);
    EXPECT_EQ(RaisedClass("ObjectPairRecord_Exchange", static_cast<void*>(nullptr), static_cast<void*>(nullptr), 1,
                          static_cast<ObjectPairRecord*>(nullptr)),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery
