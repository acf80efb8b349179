// The remapping of references while copies are filled, and the refusal of
// counts that cannot be instantiated.
#include "gfx/registry/instantiation_request.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/engine_object.h"

namespace orrery {
namespace {

TEST(InstantiationCountsTest, CountsThatCannotBeInstantiatedAreRefused) {
    struct Case {
        int64_t copies, objects, components;
        bool ok;
    } cases[] = {
        {1, 1, 0, true},
        {0, 4, 2, false},
        {-3, 4, 2, false},
        {2, 0, 0, false},
        {2, 1, -1, false},
        {0x10000, 0x8000, 0, false},  // 2^31 ids
        {0x10000, 0x7FFF, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        EXPECT_EQ(InstantiationRequest_CheckCounts(c.copies, c.objects, c.components), c.ok);
    }
    InstanceIdBlockRange r{};
    EXPECT_FALSE(InstanceIdBlock_Reserve(&r, 3, 1, 0));
    EXPECT_FALSE(InstanceIdBlock_Reserve(&r, int64_t{1} << 20, 1, int64_t{1} << 20));
}

struct TestObject : EngineObject {
    TestObject() : EngineObject(1) {}
};

TEST(CloneIdRemapperTest, ReferencesInsideTheHierarchyFollowTheCopy) {
    InstanceIdBlockRange range{};
    ASSERT_TRUE(InstanceIdBlock_Reserve(&range, 3, 10, 2));
    const CloneSourcePair pairs[] = {{-40, 2}, {7, 0}, {10, 1}};  // sorted by id
    TestObject clones[6];
    EngineObject* table[6];
    for (int i = 0; i < 6; ++i) table[i] = &clones[i];
    table[1 * 2 + 1] = nullptr;  // copy 1 of item 1 was not created
    CloneIdRemapper remapper(range, pairs, 3, table);

    remapper.SetCopy(1);
    EXPECT_EQ(CloneIdRemapper_RemapId(remapper, 7), InstanceIdBlock_IdOf(range, 0, 1));
    EXPECT_EQ(CloneIdRemapper_RemapId(remapper, -40), InstanceIdBlock_IdOf(range, 2, 1));
    for (int32_t outside : {0, 8, -41, 11, 1000})
        EXPECT_EQ(CloneIdRemapper_RemapId(remapper, outside), outside);
    int32_t scratch = 0;
    EXPECT_EQ(*remapper.Remap(&scratch, 10, 0), InstanceIdBlock_IdOf(range, 1, 1));

    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, -40), &clones[2 * 2 + 1]);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), nullptr);  // the missing clone
    remapper.SetCopy(0);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), &clones[1 * 2 + 0]);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), &clones[1 * 2 + 0]);  // the cached answer

    // An id from outside the hierarchy: the live object itself.
    IdentityTables_Init();
    TestObject outsider;
    Object_RegisterNewInstance(&outsider);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, outsider.instanceId), &outsider);
    Object_UnregisterInstance(&outsider);
}

}  // namespace
}  // namespace orrery
