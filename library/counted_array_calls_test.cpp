// Addresses whose element count is another argument: a count past the end
// of the managed array the address lies in is the range error before the
// entry point runs, with the arrays as they were; a count the array holds,
// and an address in native memory, reach the entry point.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/value_handles.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class CountedArrayCallsTest : public ScriptCallTest {
protected:
    // A zeroed managed array of `length` elements of the class, kept for the
    // test; its elements' address is what a script passes.
    unsigned char* Elements(ScriptClass* element, uint32_t length) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(element, length));
        return reinterpret_cast<unsigned char*>(array) + kScriptArrayDataOffset;
    }
    static bool AllZero(const unsigned char* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] != 0) return false;
        return true;
    }
};

TEST_F(CountedArrayCallsTest, ACountPastItsArrayIsTheRangeErrorAndNothingIsWritten) {
    auto* handles = reinterpret_cast<ValueHandle*>(Elements(runtime->int64Class(), 2));
    auto* floats = reinterpret_cast<float*>(Elements(runtime->singleClass(), 2));
    auto* ids = reinterpret_cast<int32_t*>(Elements(runtime->int32Class(), 2));
    auto* alive = reinterpret_cast<bool*>(Elements(runtime->byteClass(), 2));
    auto* name = reinterpret_cast<char16_t*>(Elements(runtime->int16Class(), 3));
    unsigned char* bytes = Elements(runtime->byteClass(), 8);
    auto* blocks = reinterpret_cast<void**>(Elements(runtime->intPtrClass(), 2));
    struct Case {
        const char* entryPoint;
        std::function<std::string()> call;
    };
    const std::vector<Case> cases = {
        {"ValueHandles_GetFloats", [&] { return RaisedClass("ValueHandles_GetFloats", handles, 3, floats); }},
        {"InstanceIds_AreAliveOrLoadable",
         [&] { return RaisedClass("InstanceIds_AreAliveOrLoadable", ids, INT32_MAX, alive); }},
        {"GameEntity_SetActiveByIds",
         [&] { return RaisedClass("GameEntity_SetActiveByIds", static_cast<const int32_t*>(ids), 3, true); }},
        {"TraceCategory_Find",
         [&] { return RaisedClass<uint16_t>("TraceCategory_Find", static_cast<const char16_t*>(name), 4); }},
        {"NativeMemory_Fill", [&] { return RaisedClass("NativeMemory_Fill", static_cast<void*>(bytes), uint8_t{0x5A},
                                                       int64_t{9}); }},
        {"MeshData_AllocateArray", [&] { return RaisedClass("MeshData_AllocateArray", blocks, 3); }},
        // Runs whose length is a product of the arguments, checked by the
        // entry points themselves.
        {"NativeMemory_Replicate",
         [&] {
             return RaisedClass("NativeMemory_Replicate", static_cast<void*>(bytes),
                                static_cast<const void*>(name), int32_t{3}, int32_t{3});
         }},
        {"NativeMemory_CopyStridedChecked",
         [&] {
             return RaisedClass("NativeMemory_CopyStridedChecked", static_cast<void*>(bytes), int64_t{4},
                                static_cast<const void*>(name), int64_t{1}, int32_t{1}, int32_t{3});
         }},
        {"NativeMemory_CopyStridedChecked",
         [&] {
             return RaisedClass("NativeMemory_CopyStridedChecked", static_cast<void*>(bytes), int64_t{INT64_MAX},
                                static_cast<const void*>(name), int64_t{1}, int32_t{1}, int32_t{2});
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), "System.ArgumentOutOfRangeException") << c.entryPoint;
    EXPECT_TRUE(AllZero(reinterpret_cast<unsigned char*>(floats), 2 * sizeof(float)));
    EXPECT_TRUE(AllZero(reinterpret_cast<unsigned char*>(alive), 2));
    EXPECT_TRUE(AllZero(bytes, 8));
    EXPECT_TRUE(AllZero(reinterpret_cast<unsigned char*>(blocks), 2 * sizeof(void*)));
}

TEST_F(CountedArrayCallsTest, ACountItsArrayHoldsAndNativeMemoryReachTheEntryPoint) {
    unsigned char* bytes = Elements(runtime->byteClass(), 8);
    Call<void>("NativeMemory_Fill", static_cast<void*>(bytes), uint8_t{0x5A}, int64_t{8});
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[7], 0x5A);
    // Part of an array, from an element on: the room is counted from there.
    EXPECT_EQ(RaisedClass("NativeMemory_Fill", static_cast<void*>(bytes + 4), uint8_t{1}, int64_t{5}),
              "System.ArgumentOutOfRangeException");
    Call<void>("NativeMemory_Fill", static_cast<void*>(bytes + 4), uint8_t{1}, int64_t{4});
    EXPECT_EQ(bytes[3], 0x5A);
    EXPECT_EQ(bytes[4], 1);
    std::array<unsigned char, 16> native{};
    Call<void>("NativeMemory_Fill", static_cast<void*>(native.data()), uint8_t{7}, int64_t{16});
    EXPECT_EQ(native[15], 7);
    auto* ids = reinterpret_cast<int32_t*>(Elements(runtime->int32Class(), 2));
    auto* alive = reinterpret_cast<bool*>(Elements(runtime->byteClass(), 2));
    ids[0] = ids[1] = 0x7FFFFF01;
    alive[0] = alive[1] = true;
    Call<void>("InstanceIds_AreAliveOrLoadable", static_cast<const int32_t*>(ids), 2, alive);
    EXPECT_FALSE(alive[0]);
    EXPECT_FALSE(alive[1]);
}

// The error names the count and the address it counts, as a script's
// reader counts parameters.
TEST_F(CountedArrayCallsTest, TheErrorNamesTheCountAndItsArray) {
    auto* name = reinterpret_cast<char16_t*>(Elements(runtime->int16Class(), 3));
    const std::string message = Raised("TraceCategory_Find", static_cast<const char16_t*>(name), 4);
    EXPECT_NE(message.find("Parameter 2 of TraceCategory_Find"), std::string::npos) << message;
    EXPECT_NE(message.find("counting parameter 1"), std::string::npos) << message;
}

}  // namespace
}  // namespace orrery
