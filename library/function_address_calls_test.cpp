// Addresses a script hands over as native functions: one that is no code of
// a loaded module (a data block, a zeroed record) is the argument error and
// is never called; a function is called as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class FunctionAddressCallsTest : public ScriptCallTest {};

void* SecondOf(void*, void* second) { return second; }
intptr_t Sum(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) { return a + b + c + d + e; }
using FivePlace = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);

TEST_F(FunctionAddressCallsTest, AnAddressThatIsNoFunctionIsTheArgumentErrorAndIsNotCalled) {
    const auto block = std::make_unique<uint64_t[]>(64);  // zeroed, on the heap
    void* data = block.get();
    int32_t status = -7;
    EXPECT_EQ(RaisedClass<void*>("NativeFunction_Call", data, static_cast<void*>(nullptr),
                                 static_cast<void*>(nullptr), &status),
              "System.ArgumentException");
    EXPECT_EQ(status, -7) << "nothing was written";
    EXPECT_EQ(RaisedClass("Device_ForwardPointerInt", data, int32_t{3}), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<intptr_t>("Orrery.MarshalTest::CallFunctionPointer", reinterpret_cast<FivePlace>(data),
                                    intptr_t{1}, intptr_t{2}, intptr_t{3}, intptr_t{4}, intptr_t{5}),
              "System.ArgumentException");
}

TEST_F(FunctionAddressCallsTest, AFunctionIsCalled) {
    int marker = 0;
    int32_t status = -7;
    EXPECT_EQ(Call<void*>("NativeFunction_Call", reinterpret_cast<void*>(&SecondOf), static_cast<void*>(nullptr),
                          static_cast<void*>(&marker), &status),
              &marker);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Call<intptr_t>("Orrery.MarshalTest::CallFunctionPointer", &Sum, intptr_t{1}, intptr_t{2}, intptr_t{3},
                             intptr_t{4}, intptr_t{5}),
              15);
}

}  // namespace
}  // namespace orrery
