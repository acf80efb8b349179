/*
 * Tests the 16-entry functions on a small table with two entries registered by the fixture. The
 * tests follow a binding from name to index to getter and setter, then check the failing lookups,
 * the listing and the full table.
 */
#include "components/property_binding_table16.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

struct Target {
    float intensity = 0.5f;
    float range = 10.0f;
};

float GetIntensity(void* t, const PropertyBinding*) { return static_cast<Target*>(t)->intensity; }
void SetIntensity(void* t, float v) { static_cast<Target*>(t)->intensity = v; }
float GetRange(void* t, const PropertyBinding*) { return static_cast<Target*>(t)->range; }
void SetRange(void* t, float v) { static_cast<Target*>(t)->range = v; }

class PropertyBindingTable16Test : public ::testing::Test {
protected:
    PropertyBindingTable16Test() {
        // Register appends at count, so the table must start zeroed.
        std::memset(&table, 0, sizeof table);
        // The two entries differ in data address, flag and starting value, so a mix-up of indices
        // shows.
        PropertyBindingTable_Register(table, "m_Intensity", &GetIntensity, &SetIntensity, &dataA, 1);
        PropertyBindingTable_Register(table, "m_Range", &GetRange, &SetRange, &dataB, 0);
    }
    static ShortString Name(const char* text) {
        ShortString s;
        ShortString_Assign(s, text, std::strlen(text));
        return s;
    }
    PropertyBindingTable16 table;
    int dataA = 0, dataB = 0;
};

TEST_F(PropertyBindingTable16Test, FindThenReadAndWriteThroughTheEntry) {
    Target target;
    PropertyBinding binding{};
    binding.target = &target;
    const ShortString range = Name("m_Range");
    ASSERT_TRUE(PropertyBindingTable16_FindByName(&table, range, false, &binding));
    EXPECT_EQ(binding.entryFlag, 0);
    // 99 is not a valid index, so finding 1 afterwards proves that the call wrote it.
    uint32_t index = 99;
    EXPECT_EQ(PropertyBindingTable16_GetEntryData(&table, nullptr, &binding, &index), &dataB);
    EXPECT_EQ(index, 1u);
    // Find does not set entryIndex; without this line the getter would use entry 0 and give 0.5.
    binding.entryIndex = index;
    EXPECT_EQ(PropertyBindingTable16_InvokeGetter(&table, &binding), 10.0f);
    PropertyBindingTable16_InvokeSetter(&table, &binding, 3.0f);
    EXPECT_EQ(target.range, 3.0f);

    // The name is still known, so the null comes from the unusable mark alone.
    binding.unusable = 1;
    EXPECT_EQ(PropertyBindingTable16_GetEntryData(&table, nullptr, &binding, &index), nullptr);
}

TEST_F(PropertyBindingTable16Test, RejectFlagAndUnknownNamesLeaveTheBinding) {
    // Non-zero hash and flag values make a write by a failed lookup visible.
    PropertyBinding binding{7, 0x1234, 0, 9, nullptr};
    const ShortString intensity = Name("m_Intensity"), missing = Name("m_Missing");
    // This name is registered, so only the reject argument makes the call fail.
    EXPECT_FALSE(PropertyBindingTable16_FindByName(&table, intensity, true, &binding));
    EXPECT_FALSE(PropertyBindingTable16_FindByName(&table, missing, false, &binding));
    EXPECT_EQ(binding.nameHash, 0x1234u);
    EXPECT_EQ(binding.entryFlag, 9);

    PropertyBindingTable16 empty;
    std::memset(&empty, 0, sizeof empty);
    EXPECT_FALSE(PropertyBindingTable16_FindByName(&empty, intensity, false, &binding));
    PropertyRecordList list;
    LabeledArray_Init(list, 1);
    PropertyBindingTable16_Enumerate(&empty, nullptr, list);
    EXPECT_EQ(list.count, 0u);
}

TEST_F(PropertyBindingTable16Test, EnumerationListsEveryEntryWithItsKind) {
    PropertyRecordList list;
    LabeledArray_Init(list, 1);
    // With no object the class descriptor is null, and the records are still listed.
    PropertyBindingTable16_Enumerate(&table, nullptr, list);
    ASSERT_EQ(list.count, 2u);
    EXPECT_STREQ(ShortString_CStr(list[0].name), "m_Intensity");
    EXPECT_STREQ(ShortString_CStr(list[0].prefix), "");
    EXPECT_EQ(list[0].kindFlags, kPropertyKindFirst);
    EXPECT_EQ(list[1].kindFlags, kPropertyKindOther);
    EXPECT_EQ(list[1].value, 0);
    PropertyRecordList_Destroy(list);
}

TEST_F(PropertyBindingTable16Test, TableHoldsSixteenEntries) {
    static const char* const kNames[] = {"p2", "p3",  "p4",  "p5",  "p6",  "p7",  "p8",
                                         "p9", "p10", "p11", "p12", "p13", "p14", "p15"};
    // The 14 names here and the 2 from the fixture fill all 16 slots. Null functions will do,
    // since this test does not call them.
    for (const char* name : kNames)
        EXPECT_TRUE(PropertyBindingTable_Register(table, name, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(PropertyBindingTable_Register(table, "p16", nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(table.count, 16u);
}

}  // namespace
}  // namespace orrery
