/*
 * Checks that a lookup asks the fallback only for names the registry does not hold, with g_asked
 * counting the calls and the address of g_target as the recognisable answer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "services/names/entry_points.h"

namespace orrery {
namespace {

int g_asked = 0;
int g_target = 0;

void* Fallback(const char* name) {
    ++g_asked;
    return std::strcmp(name, "Late.Bound::Call") == 0 ? &g_target : nullptr;
}

TEST(EntryPointsFallbackTest, NamesNotRegisteredAreAskedOfTheFallback) {
    EntryPoints_Clear();
    int registered = 0;
    ASSERT_TRUE(EntryPoints_Register("Early.Bound::Call", &registered));
    EXPECT_EQ(EntryPoints_Find("Late.Bound::Call"), nullptr);
    EntryPoints_SetFallback(&Fallback);
    g_asked = 0;
    EXPECT_EQ(EntryPoints_Find("Early.Bound::Call"), &registered);
    EXPECT_EQ(g_asked, 0);
    EXPECT_EQ(EntryPoints_Find("Late.Bound::Call"), &g_target);
    EXPECT_EQ(EntryPoints_Find("Nowhere::Call"), nullptr);
    // The hit and the miss each cost one call; the registered name cost none.
    EXPECT_EQ(g_asked, 2);
    // Taken out again so that it cannot answer lookups in later tests of the same process.
    EntryPoints_SetFallback(nullptr);
    EXPECT_EQ(EntryPoints_Find("Late.Bound::Call"), nullptr);
    EntryPoints_Clear();
}

}  // namespace
}  // namespace orrery
