/*
 * Tests the shared settings accessors directly, without going through the binding table. The first
 * test plays two owners of one block and follows the reference count and the allocator's block
 * count through a copy, an in-place write and the releases. The second follows an object reference
 * from wrapper to instance id and back, including an id that does not resolve. Both use real
 * blocks, so each must release what it creates.
 */
#include "bindings/components/shared_settings392.h"

#include <gtest/gtest.h>

#include <new>

#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

ClassRecord g_target{nullptr, nullptr, "Target", "", "", 22, 0, 1, 1, {}, {}, nullptr, 0};
// A minimal engine object, there to have an instance id and a wrapper; its class descriptor is the
// record above.
class TargetObject : public EngineObject {
public:
    explicit TargetObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_target; }
};

TEST(SharedSettingsTest, SettersCopySharedBlocksAndReleaseOneReference) {
    constexpr MemoryLabel kLabel = 91;
    // The baseline is taken before the first allocation, so the later checks hold whatever the
    // label already had in use.
    const int64_t before = AllocatorHub_LabelStats(kLabel).blocks;
    SharedSettings392* shared = SharedSettings392_Create(kLabel);
    shared->floats[2] = 4.5f;
    LabeledArray_PushBack(shared->entries, SharedSettingsEntry{{7, 0, 0, 0}});
    // The count is set by hand to match the two owners below, which are plain structs and take no
    // reference themselves.
    shared->header.count = 2;
    SharedSettingsOwner a{shared};
    SharedSettingsOwner b{shared};
    SharedSettings_SetFloatAt<0>(&a, 1.0f);
    // Fatal on purpose: if no copy was made, the checks below would compare the block with itself.
    ASSERT_NE(a.settings, shared);
    EXPECT_EQ(shared->header.count.load(), 1);
    EXPECT_EQ(SharedSettings_GetFloatAt<2>(&a), 4.5f);
    EXPECT_EQ(a.settings->entries[0].words[0], 7u);
    EXPECT_EQ(a.settings->header.label, kLabel);
    EXPECT_EQ(SharedSettings_GetFloatAt<0>(&b), 0.0f);
    SharedSettings_SetFlagA(&b, 0x40);  // sole owner now: written in place
    EXPECT_EQ(b.settings, shared);
    EXPECT_EQ(shared->flagA, 1);

    ManagedModuleValue m{3, 1.0f, nullptr, nullptr, 0.0f, 0.0f};
    SharedSettings_SetModuleValueAt<9>(&b, &m);
    // Module 9 has zero-based index 8, which is the second element of modulesB.
    EXPECT_EQ(shared->modulesB[1].mode, 3);
    EXPECT_EQ(shared->modulesB[1].flags & 1, 1);

    // Raised by hand again, so the first release just lowers the count to 1 and the second one
    // frees the block.
    shared->header.count = 2;
    SharedSettings392_Release(shared);  // count 2: nothing freed
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before + 4);
    SharedSettings392_Release(shared);
    SharedSettings392_Release(a.settings);
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, before);
}

TEST(SharedSettingsTest, ObjectByInstanceId) {
    IdentityTables_Init();
    {
        // The inner scope ends the runtime before the identity tables are shut down.
        StandInRuntime runtime;
        auto* target =
            new (MemoryLabel_Allocate(sizeof(TargetObject), 8, 92, __FILE__, __LINE__)) TargetObject(92);
        // Registration comes before the wrapper is made and the id compared, because the lookup by
        // id depends on it.
        Object_RegisterNewInstance(target);
        SharedSettingsOwner owner{SharedSettings392_Create(93)};
        EXPECT_EQ(SharedSettings_GetObject(&owner), nullptr);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, target);
        SharedSettings_SetObject(&owner, wrapper);
        EXPECT_EQ(owner.settings->objectId, target->instanceId);
        EXPECT_EQ(SharedSettings_GetObject(&owner), wrapper);
        owner.settings->objectId = -77777;  // no longer resolves
        EXPECT_EQ(SharedSettings_GetObject(&owner), nullptr);
        SharedSettings_SetObject(&owner, nullptr);
        EXPECT_EQ(owner.settings->objectId, 0);
        SharedSettings392_Release(owner.settings);
        Object_Destroy(target);
    }
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
