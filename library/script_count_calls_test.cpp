// Sizes and counts a script passes for the engine to allocate: a request the
// heap refuses is the script's out-of-memory error, raised before anything
// changes, and never the end of the process.
#include <gtest/gtest.h>

#include <cstdint>

#include "animation/engine_requests.h"
#include "library/bounded_heap_test_support.h"
#include "library/sanitized_build.h"
#include "library/script_call_test_support.h"
#include "math/transform_access_array.h"
#include "navigation/nav_path.h"

namespace orrery {
namespace {

class ScriptCountCallsTest : public ScriptCallTest {};

// A sample provider's ring of more frames than the address space holds.
TEST_F(ScriptCountCallsTest, ARingTheHeapRefusesIsTheOutOfMemoryErrorAndNoProvider) {
    struct Case {
        uint16_t channels;
        uint32_t frames;
    };
    for (const Case& c : {Case{65535, 0x7fffffff}, Case{65535, 0xffffffff}, Case{1024, 0x7fffffff}}) {
        ScriptCallResult<uint32_t> made =
            runtime->CallInternal<uint32_t>("SampleProvider_Create", c.channels, uint32_t{48000}, c.frames);
        ASSERT_NE(made.exception, nullptr) << c.channels << " x " << c.frames;
        EXPECT_EQ(StandInRuntime::ClassName(made.exception->klass), "System.OutOfMemoryException");
        EXPECT_EQ(made.value, 0u);
    }
    // The next provider is made as before.
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
    EXPECT_NE(id, 0u);
    Call<void>("SampleProvider_Destroy", id);
}

// A path's polygon count is an array length: past what an array holds (-1
// among them) it is the range error, the path as it was.
TEST_F(ScriptCountCallsTest, APolygonCountNoArrayHoldsIsTheRangeErrorAndThePathKeepsItsPolygons) {
    NavPath* path = Call<NavPath*>("Orrery.AI.NavPath::Create");
    ASSERT_NE(path, nullptr);
    Call<void>("Orrery.AI.NavPath::SetPolygonCount", path, uint64_t{3});
    for (const uint64_t count : {~uint64_t{0}, uint64_t{INT32_MAX} + 1, uint64_t{INT64_MAX}}) {
        EXPECT_EQ(RaisedClass("Orrery.AI.NavPath::SetPolygonCount", path, count),
                  "System.ArgumentOutOfRangeException")
            << count;
        EXPECT_EQ(path->polygons.count, 3u) << count;
    }
    Call<void>("Orrery.AI.NavPath::SetPolygonCount", path, uint64_t{0});
    EXPECT_EQ(path->polygons.count, 0u);
    Call<void>("Orrery.AI.NavPath::Destroy", path);
}

// Counts on a heap bounded below what they need.
class BoundedHeapTest : public ScriptCountCallsTest {
protected:
    bool OutOfMemory(ScriptObject* raised) const {
        return raised != nullptr && StandInRuntime::ClassName(raised->klass) == "System.OutOfMemoryException";
    }
};

// A transform access array is not made, or keeps the capacity it had.
TEST_F(BoundedHeapTest, AnAccessArrayCapacityTheHeapRefusesLeavesTheArrayAsItWas) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    const auto checks = [&] {
        ScriptCallResult<TransformAccessArray*> made = runtime->CallInternal<TransformAccessArray*>(
            "TransformAccessArray_Create", int32_t{INT32_MAX}, -1);
        if (!OutOfMemory(made.exception) || made.value != nullptr) return 1;
        TransformAccessArray* array =
            runtime->CallInternal<TransformAccessArray*>("TransformAccessArray_Create", int32_t{8}, -1).value;
        if (array == nullptr || array->capacity != 8) return 2;
        for (const int32_t capacity : {INT32_MAX, INT32_MAX / 2}) {
            if (!OutOfMemory(runtime->CallInternal<void>("TransformAccessArray_SetCapacity", array, capacity)
                                 .exception))
                return 3;
            if (array->capacity != 8 || array->count != 0) return 4;
        }
        if (runtime->CallInternal<void>("TransformAccessArray_SetCapacity", array, int32_t{64}).exception !=
                nullptr ||
            array->capacity != 64)
            return 5;
        runtime->CallInternal<void>("TransformAccessArray_Destroy", array);
        return 0;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

// A word array keeps its words and its storage.
TEST_F(BoundedHeapTest, AWordCountTheHeapRefusesLeavesTheArrayAsItWas) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    const auto checks = [&] {
        LabeledArray<Word8> words;
        LabeledArray_Init(words, 77);
        if (runtime->CallInternal<void>("WordArray_Resize", &words, int32_t{3}).exception != nullptr)
            return 1;
        words.data[2] = Word8{5, 6};
        const Word8* storage = words.data;
        for (const int32_t count : {INT32_MAX, INT32_MAX / 4}) {
            if (!OutOfMemory(runtime->CallInternal<void>("WordArray_Resize", &words, count).exception))
                return 2;
            if (words.count != 3 || words.data != storage || words.data[2].low != 5 ||
                words.data[2].high != 6)
                return 3;
        }
        LabeledArray_Free(words);
        return 0;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orrery
