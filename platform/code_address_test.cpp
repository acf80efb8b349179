/*
 * Checks Platform_IsCodeAddress against functions from the program and a library, then against
 * heap, stack, static, null and topmost addresses.
 */
#include "platform/code_address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orrery {
namespace {

int Twice(int value) { return 2 * value; }

TEST(CodeAddress, FunctionsOfLoadedModulesAreCodeAndDataIsNot) {
    EXPECT_TRUE(Platform_IsCodeAddress(reinterpret_cast<const void*>(&Twice)));
    EXPECT_TRUE(Platform_IsCodeAddress(reinterpret_cast<const void*>(&std::strlen)));  // a shared library's
    const auto heap = std::make_unique<unsigned char[]>(64);
    int onStack = 0;
    // Belongs to the same program as Twice, so the segment's execute flag is what tells them
    // apart.
    static int global = 0;
    EXPECT_FALSE(Platform_IsCodeAddress(heap.get()));
    EXPECT_FALSE(Platform_IsCodeAddress(&onStack));
    EXPECT_FALSE(Platform_IsCodeAddress(&global));
    EXPECT_FALSE(Platform_IsCodeAddress(nullptr));
    EXPECT_FALSE(Platform_IsCodeAddress(reinterpret_cast<const void*>(~uintptr_t{0})));
}

}  // namespace
}  // namespace orrery
