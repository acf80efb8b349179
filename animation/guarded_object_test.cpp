/*
 * Checks that the packed flag setters touch only their own bits, and that a sample list grows when
 * full without losing records.
 */
#include "animation/guarded_object.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(GuardedObjectTest, PackedFlagsReplaceOnlyTheirThreeBits) {
    // In the fourth row 0xA2 keeps 0xA0, and 0x0D contributes its low bits, 5, giving 0xA5.
    struct Case {
        uint8_t before;
        int32_t value;
        uint8_t after;
    } cases[] = {{0x00, 5, 0x05}, {0xF8, 7, 0xFF}, {0xFF, 0, 0xF8}, {0xA2, 0x0D, 0xA5}, {0x40, -1, 0x47}};
    for (const Case& c : cases) {
        PackedFlagsObject object(1);
        object.flags = c.before;
        PackedFlags3_Set(&object, c.value);
        EXPECT_EQ(object.flags, c.after) << int(c.before) << " " << c.value;
        EXPECT_EQ(PackedFlags3_Get(&object), c.after & 7);
    }
    DualFlagsObject dual(1);
    GuardedObject_EngineHooks().setHighFlags(&dual, 0x0F);  // 7 in bits 3..5, the rest kept
    EXPECT_EQ(dual.flags, 0x38);
    EXPECT_EQ(PackedFlags3_GetHigh(&dual), 7);
}

TEST(GuardedObjectTest, AFullSampleListGrowsBeforeTakingTheRecord) {
    SampleListObject object(1);
    for (uint8_t i = 0; i < 5; ++i) {
        // Capacity is read before the append, so the growth check applies just when the list was
        // full, whatever the growth step.
        const uint64_t capacity = object.samples.Capacity();
        Sample16 record{};
        // Tagging the last byte would expose a record copied short.
        record.bytes[15] = i;
        SampleList_Append16(&object, &record);
        EXPECT_EQ(object.samples.count, i + 1u);
        if (i + 1u > capacity) {
            EXPECT_GT(object.samples.Capacity(), capacity);
        }
        EXPECT_EQ(object.samples.data[i].bytes[15], i);
    }
}

}  // namespace
}  // namespace orrery
