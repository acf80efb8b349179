/*
 * Checks ids in both directions: run-time names through registration and back to text, and
 * hand-built ids through the group and index split. The name table is shared by the whole process
 * and is not reset between tests.
 */
#include "services/names/property_names.h"

#include <gtest/gtest.h>

#include <string>

namespace orrery {
namespace {

TEST(PropertyNames, RuntimeNamesRoundTripAndRepeatTheirId) {
    int32_t a, b, again;
    InitGlobalFromLiteral(&a, "_NameA");
    InitGlobalFromLiteral(&b, "_NameB");
    InitGlobalFromLiteral(&again, "_NameA");
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<uint32_t>(a) >> 30, 0u);
    EXPECT_STREQ(PropertyName_ToString(&a), "_NameA");
    EXPECT_STREQ(PropertyName_ToString(&b), "_NameB");
}

TEST(PropertyNames, BuiltinGroupsAndOutOfRangeIds) {
    const char* names[] = {"_First", "_Second"};
    // Fills two of the 21 places in group 2; the others stay null and must read as empty text.
    PropertyName_SetBuiltinTable(2, names, 2);
    struct Case {
        uint32_t id;
        const char* text;
    };
    // Index 0x14 is 20, the last place of group 10, inside the table but without a name; 0x15 is
    // 21, the first index beyond it.
    const Case cases[] = {
        {0xFFFFFFFFu, ""},         // none
        {0x80000001u, "_Second"},  // group 10
        {0x80000014u, ""},         // group 10, installed size only
        {0x80000015u, ""},         // beyond the 21 names
        {0xC0000000u, ""},         // group 11, not installed
        {0x40000000u + 125, ""},   // beyond the 125 names
        {0x3FFFFFFFu, ""},         // runtime index never registered
    };
    for (const Case& c : cases) {
        const int32_t id = static_cast<int32_t>(c.id);
        EXPECT_EQ(std::string(PropertyName_ToString(&id)), c.text) << std::hex << c.id;
    }
}

}  // namespace
}  // namespace orrery
