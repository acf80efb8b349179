#include "objects/id_registries.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// An id whose slot holds no entry (the engine cleared it) still leaves the
// map on removal, and freeing the slot's entry leaves the other names alone.
TEST(NameRegistryTest, RemovingAnIdWithAnEmptySlotStillTakesItOutOfTheMap) {
    NameRegistry registry;
    ShortString name;
    ShortString_InitWithLabel(name, kMemoryLabelTemp);
    ShortString_Assign(name, "kept", 4);
    const uint64_t kept = NameRegistry_Add(&registry, name);
    ShortString_Assign(name, "emptied", 7);
    const uint64_t emptied = NameRegistry_Add(&registry, name);
    ShortString_Destroy(name);

    IdNamedEntry** slot = NameRegistry_Slot(&registry, emptied);
    ASSERT_NE(slot, nullptr);
    IdNamedEntry* entry = *slot;
    *slot = nullptr;
    NameRegistry_Remove(&registry, emptied);
    EXPECT_FALSE(NameRegistry_Contains(&registry, emptied));
    EXPECT_EQ(NameRegistry_Slot(&registry, emptied), nullptr);
    EXPECT_EQ(registry.entries.count, 1u);
    ShortString_Destroy(entry->name);
    MemoryLabel_Release(entry, registry.label, __FILE__, __LINE__);

    NameRegistry_Remove(&registry, kept);
    EXPECT_EQ(registry.entries.count, 0u);
}

}  // namespace
}  // namespace orrery
