// Script command lists on a started library when their stream cannot grow:
// the command that needed the room is dropped whole and reported, and the
// list records on as before.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CommandStreamCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        target = runtime->Keep(NewEntity(u"target"));
    }
    ScriptObject* NewList() {
        ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("CommandStream_CreateScript", list);
        return list;
    }
    static CommandStream* List(ScriptObject* list) {
        return *static_cast<CommandStream**>(ScriptObject_FirstField(list));
    }
    int32_t Size(ScriptObject* list) { return Call<int32_t>("CommandStream_GetSizeInBytesScript", list); }

    ScriptObject* target = nullptr;
};

TEST_F(CommandStreamCallsTest, ACommandTheStreamCannotGrowForIsDroppedWholeAndTheListRecordsOn) {
    const uint8_t value16[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<float> many(2000, 0.5f);  // a tail past the stream's first storage
    const struct {
        const char* what;
        bool afterAnother;  // the stream already holds one command
        std::function<void(ScriptObject*)> record;
    } kCases[] = {
        // A new list's first command is its first growth.
        {"a fixed payload", false,
         [&](ScriptObject* list) {
             Call<void>("RecordRawValue16Script", list, static_cast<const void*>(value16));
         }},
        {"an array tail after its fixed payload", true,
         [&](ScriptObject* list) {
             Call<void>("RecordObjectParameterFloatArrayScript", list, target, 2u,
                        RecordArrayView<float>{many.data(), static_cast<int32_t>(many.size())});
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ScriptObject* list = NewList();
        if (c.afterAnother) Call<void>("RecordRawValue16Script", list, static_cast<const void*>(value16));
        const int32_t before = Size(list);
        const uint64_t capacity = List(list)->bytes.capacity;
        {
            ScopedAllocationRefusal refusal(List(list)->bytes.label, 1);
            LogCapture log;
            c.record(list);
            EXPECT_EQ(log.Count(), 1u);
        }
        EXPECT_EQ(Size(list), before);
        EXPECT_EQ(List(list)->bytes.capacity, capacity);
        c.record(list);
        EXPECT_GT(Size(list), before);
        Call<void>("CommandStream_ReleaseScript", list);
    }
}

// A list's entry points read their first argument's field as a list only
// while a list lives there: any other object a script passes is refused
// before the field is used (or, for an object with no field, read).
TEST_F(CommandStreamCallsTest, AnObjectThatHoldsNoListIsRefusedBeforeItIsRecordedInto) {
    ScriptObject* released = NewList();
    Call<void>("CommandStream_ReleaseScript", released);
    const struct {
        const char* what;
        ScriptObject* self;
        const char* raised;
    } kCases[] = {
        {"a managed object with no field", runtime->Keep(runtime->NewObject(runtime->objectClass())),
         "System.ArgumentException"},
        {"another engine object's wrapper", target, "System.NullReferenceException"},
        {"a released list's wrapper", released, "System.NullReferenceException"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedClass("RecordWordAScript", c.self, 0x7fffffffu), c.raised);
        EXPECT_EQ(RaisedClass("CommandStream_GetSizeInBytesScript", c.self), c.raised);
    }
    // A live list records as before.
    ScriptObject* list = NewList();
    Call<void>("RecordWordAScript", list, 0x7fffffffu);
    EXPECT_GT(Size(list), 0);
}

}  // namespace
}  // namespace orrery
