// The effective object of the settings and profiles, the collection of
// objects that accept a key, and the time-sliced preparation.
#include "gfx/registry/profile_overrides.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// Accepts exactly one key and registers itself on construction, so its instanceId can be resolved
// at once. CreatePreparedData answers the address of its own key, which lets a test tell whose
// data was stored.
struct TestOverride : ProfileOverrideObject {
    explicit TestOverride(uint32_t key) : ProfileOverrideObject(1), key(key) {
        Object_RegisterNewInstance(this);
    }
    ~TestOverride() override {
        if (instanceId != 0) Object_UnregisterInstance(this);
    }
    bool AcceptsKey(uint32_t k) const override { return k == key; }
    void* CreatePreparedData() override { return &key; }
    uint32_t key;
};

struct ProfileOverrideTest : ::testing::Test {
    // Declared first because members are initialised in order: the overrides below register
    // themselves and need the identity tables by then.
    bool tables = (IdentityTables_Init(), true);
    TestOverride fallback{1}, high{1}, low{2};
    SettingsProfileTable profiles{1};
    GraphicsSettingsObject settings{};
    SettingsProfileTable* previousProfiles = SettingsProfileTable_SetGlobal(&profiles);

    ProfileOverrideTest() {
        for (const char* name : {"a", "b", "c"}) SettingsProfileTable_AddProfile(&profiles, name);
        settings.defaultObjectId = fallback.instanceId;
        profiles.profiles[1].overrideObjectId = high.instanceId;
        profiles.profiles[2].overrideObjectId = low.instanceId;
    }
    ~ProfileOverrideTest() override {
        // Restored while profiles still exists: members are destroyed after this body, and the
        // global would otherwise point at a dead table.
        SettingsProfileTable_SetGlobal(previousProfiles);
        LabeledArray_FreeAndReset(settings.objectsToPrepare);
    }
    int32_t Effective() {
        int32_t id = -1;
        EXPECT_EQ(ProfileOverrideId_Get(&settings, &id), &id);
        return id;
    }
};

TEST_F(ProfileOverrideTest, TheLiveOverrideOfTheCurrentProfileWins) {
    EXPECT_EQ(Effective(), fallback.instanceId);  // profile 0 has no override
    profiles.currentIndex = 1;
    EXPECT_EQ(Effective(), high.instanceId);
    // The profile still stores the id; it just no longer resolves, so the default is used.
    Object_UnregisterInstance(&high);  // the override is gone
    EXPECT_EQ(Effective(), fallback.instanceId);
    for (int32_t outside : {7, -1}) {  // past the table either way
        // With three profiles, both indexes give no current profile, so the lookup keeps the
        // default.
        profiles.currentIndex = outside;
        EXPECT_EQ(Effective(), fallback.instanceId);
    }
}

TEST_F(ProfileOverrideTest, CollectionKeepsTableOrderAndDuplicates) {
    // Profile 0 now names the default object again. Key 1 then meets fallback twice, takes high
    // from profile 1 and rejects low, which gives three ids.
    profiles.profiles[0].overrideObjectId = fallback.instanceId;
    LabeledArray<int32_t> ids;
    ProfileObjects_CollectMatching(&ids, &settings, 1);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()),
              (std::vector<int32_t>{fallback.instanceId, fallback.instanceId, high.instanceId}));
    // Freed between the calls because each collection initialises the list anew.
    LabeledArray_FreeAndReset(ids);
    ProfileObjects_CollectMatching(&ids, &settings, 2);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), std::vector<int32_t>{low.instanceId});
    LabeledArray_FreeAndReset(ids);
}

TEST_F(ProfileOverrideTest, WithoutABudgetEveryRemainingObjectIsPrepared) {
    LabeledArray_Init(settings.objectsToPrepare, 1);
    // The middle id plays an object that is gone: the slice starts at 1, steps over 12345 and
    // prepares low, ending at 3.
    for (int32_t id : {high.instanceId, 12345, low.instanceId})
        LabeledArray_PushBack(settings.objectsToPrepare, id);
    settings.preparationProgress = 1;  // the first was prepared by an earlier slice
    SettingsObjects_SetPreparationPending(true);
    SettingsObjects_PrepareSliced(&settings);
    EXPECT_EQ(settings.preparationProgress, 3u);
    EXPECT_FALSE(SettingsObjects_PreparationPending());
    EXPECT_EQ(high.prepared, 0);  // before the progress index
    EXPECT_EQ(low.prepared, 1);
    EXPECT_EQ(low.preparedData, &low.key);
}

}  // namespace
}  // namespace orrery
