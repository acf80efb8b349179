#include "components/named_binding_list.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(NamedBindingList, AddsOncePerOwnerAndNameFromTheStart) {
    PropertyRecordList list;
    LabeledArray_Init(list, 30);
    const ClassRecord* owner = reinterpret_cast<const ClassRecord*>(0x10);
    const ClassRecord* other = reinterpret_cast<const ClassRecord*>(0x20);
    NamedBindingList_AddUnique(list, 0, owner, "material._Color.r", kPropertyKindOther);
    NamedBindingList_AddUnique(list, 0, owner, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.data[0].kindFlags, kPropertyKindOther);
    NamedBindingList_AddUnique(list, 0, other, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 2u);
    // From a later start the earlier entry is not seen.
    NamedBindingList_AddUnique(list, 2, owner, "material._Color.r", kPropertyKindOther);
    EXPECT_EQ(list.count, 3u);
    PropertyRecordList_Destroy(list);
}

}  // namespace
}  // namespace orrery
