// Sample recorders as scripts reach them on a started library: made for a
// marker, started, stopped, reset and restricted to a thread, read sample
// by sample and in bulk, and their range records written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/sample_recorder.h"
#include "objects/trace_manager.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// Drives recorders through the script entry points while samples are sent through the native trace
// manager. A test makes a recorder for a marker, starts it, dispatches samples on that marker and
// reads them back by slot or in bulk. SampleRecorder_Control takes a bare operation number: here 0
// starts, 1 stops, 2 resets, 4 releases, 5 ties the recorder to the calling thread and 6 lifts
// that tie. A recorder has to be started before it takes samples, so tests that read samples issue
// operation 0 first.
class SampleRecorderCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = TraceManager_Get();
        ASSERT_NE(manager, nullptr);
        marker = TraceManager_GetOrCreateMarker(manager, "frame", 5, kTraceCategoryScripts);
    }
    // The new recorder comes back through the last argument, which stays null if the call writes
    // nothing. Without a target the recorder is made for the fixture's marker.
    NativePtrHandle Create(int32_t slots, int32_t flags = 0, TraceMarker* target = nullptr) {
        const NativePtrHandle markerHandle{target != nullptr ? target : marker};
        SampleRecorder* recorder = nullptr;
        Call<void>("SampleRecorder_Create", &markerHandle, slots, flags, &recorder);
        return {recorder};
    }
    // Sends the value as one 8-byte piece of metadata, whatever the marker's type, so any
    // conversion happens on the recorder's side. The metadata points at the parameter, which lives
    // only until this call returns.
    void Sample(const TraceMarker* m, uint64_t value) {
        const TraceMetadata metadata{4, 0, 0, 8, &value};
        TraceManager_DispatchWithData(m, kTraceEventSample, 1, &metadata);
    }
    RecorderSample Get(const NativePtrHandle& handle, int32_t index) {
        RecorderSample sample{};
        Call<void>("SampleRecorder_GetSample", &handle, index, &sample);
        return sample;
    }
    // Selector 0 gives the samples taken since the last reset, overwritten ones included; 1 gives
    // the capacity; an unknown selector such as 7 gives 0.
    int64_t Count(const NativePtrHandle& handle, int32_t selector = 0) {
        return Call<int64_t>("SampleRecorder_GetCount", &handle, selector);
    }

    TraceManager* manager = nullptr;
    TraceMarker* marker = nullptr;
};

TEST_F(SampleRecorderCallsTest, AStartedRecorderFillsItsRingAndWrapsAroundIt) {
    const NativePtrHandle recorder = Create(3, 1);
    ASSERT_NE(recorder.native, nullptr);
    EXPECT_EQ(Count(recorder, 1), 3);
    EXPECT_EQ(Count(recorder, 7), 0);
    EXPECT_TRUE(Call<bool>("SampleRecorder_GetFlag", &recorder));
    EXPECT_TRUE(Call<bool>("SampleRecorder_IsVisible", &recorder));

    Sample(marker, 1);  // not started yet
    Call<void>("SampleRecorder_Control", &recorder, int32_t{0});
    Sample(marker, 10);
    Sample(marker, 20);
    EXPECT_EQ(Count(recorder), 2);
    EXPECT_FALSE(Call<bool>("SampleRecorder_IsWrapped", &recorder));
    EXPECT_EQ(Get(recorder, 1).value, 20);
    EXPECT_EQ(Get(recorder, 1).slotValue, kTraceEventSample);

    Sample(marker, 30);
    Sample(marker, 40);  // overwrites slot 0
    // The count runs on past the three slots, so it can't serve as the number of samples still
    // held.
    EXPECT_EQ(Count(recorder), 4);
    EXPECT_TRUE(Call<bool>("SampleRecorder_IsWrapped", &recorder));
    // The index names a slot, not an age: the fourth sample lands in slot 3 mod 3 = 0.
    EXPECT_EQ(Get(recorder, 0).value, 40);
    Call<void>("SampleRecorder_Control", &recorder, int32_t{1});
    Sample(marker, 50);
    EXPECT_EQ(Count(recorder), 4) << "a stopped recorder takes no samples";

    RecorderSample copied[4] = {};
    // The slots now hold 40, 20, 30. Ten are asked for but only three are held, and oldest first
    // starts at slot 1, giving 20, 30, 40.
    EXPECT_EQ(Call<int32_t>("SampleRecorder_CopySamplesTo", &recorder, copied, int32_t{10}, true), 3);
    EXPECT_EQ(copied[0].value, 20) << "oldest first";
    EXPECT_EQ(copied[2].value, 40);
    EXPECT_EQ(Call<int32_t>("SampleRecorder_CopySamplesTo", &recorder, copied, int32_t{2}, false), 2);
    EXPECT_EQ(copied[0].value, 40) << "slot order";
    RecorderSample untouched[2] = {{7, 7, 7}, {7, 7, 7}};
    EXPECT_EQ(Call<int32_t>("SampleRecorder_CopySamplesTo", &recorder, untouched, int32_t{-1}, true), 0);
    EXPECT_EQ(untouched[0].value, 7) << "a negative count writes nothing";

    Call<void>("SampleRecorder_Control", &recorder, int32_t{2});
    EXPECT_EQ(Count(recorder), 0);
    EXPECT_FALSE(Call<bool>("SampleRecorder_IsWrapped", &recorder));
    Call<void>("SampleRecorder_Control", &recorder, int32_t{4});
    EXPECT_EQ(Count(recorder, 1), 0) << "a released recorder reads as none";
}

// With four slots and one sample, 4 and -1 fail the capacity check and the error names 4, while 1
// and 3 pass it, fail the count check and get an error naming 1.
TEST_F(SampleRecorderCallsTest, SampleIndicesAreCheckedAgainstCapacityThenCount) {
    const NativePtrHandle recorder = Create(4);
    Call<void>("SampleRecorder_Control", &recorder, int32_t{0});
    Sample(marker, 5);
    struct Case {
        int32_t index;
        const char* names;  // the bound the error names
    };
    for (const Case& c : {Case{4, "4"}, Case{-1, "4"}, Case{1, "1"}, Case{3, "1"}}) {
        SCOPED_TRACE(c.index);
        // Starting from nines shows that a refused read clears the whole record rather than
        // leaving it alone; the three fields joined by OR are zero only if each one is.
        RecorderSample out{9, 9, 9};
        const std::string message = Raised("SampleRecorder_GetSample", &recorder, c.index, &out);
        EXPECT_NE(message, "");
        EXPECT_NE(message.find(c.names), std::string::npos) << message;
        EXPECT_EQ(out.value | out.slotValue | out.zero, 0);
    }
    EXPECT_EQ(Get(recorder, 0).value, 5);

    const NativePtrHandle empty = Create(0);
    ASSERT_NE(empty.native, nullptr);
    EXPECT_NE(RaisedClass("SampleRecorder_Control", &empty, int32_t{0}), "") << "no slots, no start";
    const NativePtrHandle none{nullptr};
    // These operations on a null recorder must pass without an error, since Call fails the test on
    // one. Starting and releasing are not among them.
    for (int32_t operation : {1, 2, 3, 5, 6, 99}) Call<void>("SampleRecorder_Control", &none, operation);
    EXPECT_EQ(Call<uint8_t>("SampleRecorder_GetDataType", &none), 4);
    EXPECT_EQ(Call<uint8_t>("SampleRecorder_GetDataUnit", &none), 1);
    EXPECT_FALSE(Call<bool>("SampleRecorder_IsVisible", &none));

    SampleRecorder* refused = nullptr;
    const NativePtrHandle markerHandle{marker};
    EXPECT_EQ(RaisedClass("SampleRecorder_Create", &markerHandle, int32_t{-1}, int32_t{0}, &refused),
              "System.ArgumentException");
    EXPECT_EQ(refused, nullptr);
}

TEST_F(SampleRecorderCallsTest, ValuesConvertByTheMarkersDataType) {
    struct Case {
        uint8_t type;
        uint64_t raw;
        int64_t value;
    };
    float positive = 2.75f, negative = -2.75f;
    // The float's bits fill the low half of the raw value and the upper half stays zero.
    uint32_t p32 = 0, n32 = 0;
    std::memcpy(&p32, &positive, 4);
    std::memcpy(&n32, &negative, 4);
    double big = -123456.9;
    uint64_t b64 = 0;
    std::memcpy(&b64, &big, 8);
    // Types 1 and 3 read the same bits as -2 and as 4294967294, and type 5 keeps all 64 bits.
    // Types 6 and 7 cut toward zero, so -2.75 gives -2 and not -3. Type 9 reads as 0.
    const Case cases[] = {
        {1, 0xFFFFFFFFFFFFFFFE, -2}, {3, 0xFFFFFFFFFFFFFFFE, 0xFFFFFFFE}, {5, 0x8000000000000001, INT64_MIN + 1},
        {6, p32, 2},                 {6, n32, -2},                        {7, b64, -123456},
        {9, 12345, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The raw value is part of the name because two cases share type 6; with the type alone,
        // the second would get the first one's marker back.
        const std::string name = "typed" + std::to_string(c.type) + "_" + std::to_string(c.raw);
        TraceMarker* typed = TraceManager_GetOrCreateMarker(manager, name.data(), name.size(), kTraceCategoryScripts);
        TraceManager_SetMetadata(manager, typed, c.type, 2);
        const NativePtrHandle recorder = Create(2, 0, typed);
        EXPECT_EQ(Call<uint8_t>("SampleRecorder_GetDataType", &recorder), c.type);
        EXPECT_EQ(Call<uint8_t>("SampleRecorder_GetDataUnit", &recorder), 2);
        Call<void>("SampleRecorder_Control", &recorder, int32_t{0});
        Sample(typed, c.raw);
        EXPECT_EQ(Get(recorder, 0).value, c.value);
    }
}

TEST_F(SampleRecorderCallsTest, AnOwnedRecorderKeepsOnlyItsThreadsSamples) {
    const NativePtrHandle recorder = Create(8);
    Call<void>("SampleRecorder_Control", &recorder, int32_t{0});
    // Ties the recorder to this thread, so the other thread's sample is dropped and only the next
    // one counts.
    Call<void>("SampleRecorder_Control", &recorder, int32_t{5});
    std::thread other([&] { Sample(marker, 1); });
    // Joining before the next sample fixes the order, so the counts below don't depend on
    // scheduling.
    other.join();
    Sample(marker, 2);
    EXPECT_EQ(Count(recorder), 1);
    Call<void>("SampleRecorder_Control", &recorder, int32_t{6});
    std::thread again([&] { Sample(marker, 3); });
    again.join();
    EXPECT_EQ(Count(recorder), 2);
}

TEST_F(SampleRecorderCallsTest, BulkCopiesGrowTheScriptsArrayOnlyWhenItIsTooSmall) {
    const NativePtrHandle recorder = Create(4);
    Call<void>("SampleRecorder_Control", &recorder, int32_t{0});
    for (uint64_t v : {11, 22, 33}) Sample(marker, v);

    RecorderSample room[5] = {};
    // Five elements are offered for three samples, so the script's own array is filled and its
    // pointer stays.
    ScriptListRecord fits{room, 1, 0, 5};
    Call<void>("SampleRecorder_CopySamples", &recorder, &fits, true);
    EXPECT_EQ(fits.data, room);
    EXPECT_EQ(fits.length, 3);
    EXPECT_EQ(fits.status, kBindingArrayCopied);
    EXPECT_EQ(room[2].value, 33);

    RecorderSample small[1] = {};
    // One element can't take three samples, so the record's data is replaced by a blob that holds
    // them.
    ScriptListRecord grows{small, 1, 0, 1};
    Call<void>("SampleRecorder_CopySamples", &recorder, &grows, true);
    EXPECT_EQ(grows.length, 3);
    EXPECT_EQ(grows.status, kBindingArrayAdopted);
    ASSERT_NE(grows.data, static_cast<void*>(small));
    const auto* blob = static_cast<const LabeledBlob*>(grows.data);
    EXPECT_EQ(static_cast<const RecorderSample*>(blob->data)[0].value, 11);
    // The test stands in for the side that adopts the blob, so it has to release it.
    LabeledBlob_Release(const_cast<LabeledBlob*>(blob));

    Call<void>("SampleRecorder_Control", &recorder, int32_t{2});
    ScriptListRecord none{room, 5, 0, 5};
    Call<void>("SampleRecorder_CopySamples", &recorder, &none, true);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
}

TEST_F(SampleRecorderCallsTest, RangeRecordsEndAtTheirLimitOrTheRequestedEnd) {
    const NativePtrHandle handle = Create(4);
    auto* recorder = static_cast<SampleRecorder*>(handle.native);
    // Each record is four 32-bit words: the limit, the start, the last index and one word these
    // checks leave alone. The limits here are 100, 5 and 0x7FFFFFFF.
    int32_t buffer[12] = {100, -1, -1, 0, 5, -1, -1, 0, 0x7FFFFFFF, -1, -1, 0};
    const uint32_t offsets[] = {999, 0, 16, 32};  // the first is before the base
    // Base 1 skips the 999, and the three offsets after it are in bytes, 16 to a record.
    SampleRecorder_SetRanges(recorder, offsets, 1, 3);
    EXPECT_EQ(Call<int32_t>("SampleRecorder_WriteRanges", &handle, reinterpret_cast<uint8_t*>(buffer), int32_t{10},
                            int32_t{20}),
              3);
    EXPECT_EQ(buffer[1], 10);
    // 10 + 20 - 1 = 29, which is under the limit of 100.
    EXPECT_EQ(buffer[2], 29);
    EXPECT_EQ(buffer[6], 4) << "a limit below start + count ends the range at limit - 1";
    // The sum is 0xFFFFFFE0, too big for a signed 32-bit integer. Kept whole, it is above the
    // third limit and the range ends at limit - 1; wrapped to -32, it would end at -33.
    EXPECT_EQ(Call<int32_t>("SampleRecorder_WriteRanges", &handle, reinterpret_cast<uint8_t*>(buffer),
                            int32_t{0x7FFFFFF0}, int32_t{0x7FFFFFF0}),
              3);
    EXPECT_EQ(buffer[10], 0x7FFFFFFE) << "start + count is not wrapped";
}

}  // namespace
}  // namespace orrery
