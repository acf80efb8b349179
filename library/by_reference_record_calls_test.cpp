// Key and text records passed by reference, as scripts call the copy on a
// started library: the script's record rewritten from its native twin, and
// an index outside the list refused without touching it.
#include <gtest/gtest.h>

#include <string>

#include "bindings/scripting/by_reference_record_bindings.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

class ByReferenceRecordCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        LabeledArray_Init(list, 1);
        for (const char* text : {"short", "a text longer than the thirty-one inline bytes", ""}) {
            KeyTextEntry entry;
            entry.key = static_cast<int32_t>(list.count) + 40;
            ShortString_InitWithLabel(entry.text, 1);
            ShortString_Assign(entry.text, text, std::char_traits<char>::length(text));
            LabeledArray_PushBack(list, entry);
        }
    }
    void TearDown() override {
        for (KeyTextEntry& entry : list) ShortString_Destroy(entry.text);
        LabeledArray_FreeAndReset(list);
        ScriptCallTest::TearDown();
    }
    LabeledArray<KeyTextEntry> list;
};

TEST_F(ByReferenceRecordCallsTest, TheScriptsRecordIsRewrittenFromTheEntry) {
    const int64_t twinBlocks = AllocatorHub_LabelStats(75).blocks;
    for (int32_t index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        KeyTextRecord record{-1, nullptr};
        runtime->AddRoot(&record.text);  // the script's record is on its stack
        if (index != 0) ScriptSlot_Store(&record.text, ScriptRuntimeApi_NewStringCStr("before"));
        Call<void>("KeyTextRecord_CopyAt", &list, index, &record);
        EXPECT_EQ(record.key, 40 + index);
        ASSERT_NE(record.text, nullptr);  // also for the empty text
        EXPECT_EQ(StandInRuntime::StringUtf8(record.text), std::string(ShortString_CStr(list.data[index].text)));
        runtime->RemoveRoot(&record.text);
    }
    EXPECT_EQ(AllocatorHub_LabelStats(75).blocks, twinBlocks);  // no twin text left behind
}

TEST_F(ByReferenceRecordCallsTest, AnIndexOutsideTheListRaisesAndLeavesTheRecord) {
    for (int32_t index : {3, -1, 1 << 30}) {
        SCOPED_TRACE(index);
        KeyTextRecord record{7, nullptr};
        runtime->AddRoot(&record.text);
        ScriptSlot_Store(&record.text, ScriptRuntimeApi_NewStringCStr("kept"));
        ScriptObject* before = record.text;
        EXPECT_EQ(RaisedClass("KeyTextRecord_CopyAt", &list, index, &record), "System.IndexOutOfRangeException");
        EXPECT_EQ(record.key, 7);
        EXPECT_EQ(record.text, before);
        runtime->RemoveRoot(&record.text);
    }
}

}  // namespace
}  // namespace orrery
