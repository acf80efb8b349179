/*
 * Drives the registry's handlers directly and checks the maps, the global probe data holder and
 * the order of the service calls. The fixture installs fake services that write each notable call
 * as a string into `Seen`, and it points two globals at its own members, because the services are
 * plain function pointers. Objects are found by instance id, so a root list carries ids and the
 * fakes turn them back into fixture objects. SetUp installs the hooks before it creates the
 * registry, and TearDown destroys the registry before it takes the hooks away.
 */
#include "objects/scenes/scene_data_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <map>
#include <string>
#include <vector>

#include "core/containers/callback_list.h"
#include "objects/identity/instance_id_map.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/scenes/probe_data_loading.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The indices are consecutive so that one {first, count} range can span several classes: {10, 3}
// covers 10 to 12 and leaves the data class 13 outside.
constexpr uint32_t kAnchorClass = 10, kSecondaryClass = 11, kOtherClass = 12, kDataClass = 13;
constexpr uint32_t kScene = 5;

struct TestObject : EngineObject {
    // Keeps the low 21 bits of the header word that the base constructor set and replaces the rest
    // with the class index, which is what the class range checks read.
    TestObject(uint32_t classIndex, int32_t id) : EngineObject(42) {
        headerWord = (headerWord & 0x1FFFFFu) | (classIndex << kObjectClassIndexShift);
        instanceId = id;
    }
    int32_t dataId = 0;      // an anchor's data object
    int32_t settingsId = 0;  // the settings object a merged object names
    uint32_t parts = 0;
    int32_t mode = 0;
};

// What the services saw.
struct Seen {
    // Calls in the order they were made; tests compare the whole list, so an extra, missing or
    // reordered call fails.
    std::vector<std::string> calls;
    std::vector<size_t> mergedCounts;
    bool withTextures = false;
    bool state2 = false;
    // Answer of the fake findSceneItem; -1 means the settings list has no item for the scene.
    int32_t sceneItem = -1;
    std::map<int32_t, EngineObject*> objects;
};
// Captureless lambdas convert to the function pointers the services need, so they reach the
// running fixture through these two globals.
Seen* g_seen = nullptr;
TestObject* g_settings = nullptr;

// Serves both the instance id hook and the sceneObject service, so the two lookups cannot
// disagree; an unknown id gives null.
EngineObject* Resolve(int32_t id, void*) {
    auto it = g_seen->objects.find(id);
    return it == g_seen->objects.end() ? nullptr : it->second;
}

// Gives one probe per data object and puts the object's instance id in the position's x, so a test
// can tell whose data ended up in the holder. Objects of other classes contribute nothing and
// return false.
bool Contribution(const EngineObject* object, ProbeContribution* out) {
    if (Object_ClassIndex(object) != kDataClass) return false;
    LabeledArray_PushBack(out->positions, ProbePosition{float(object->instanceId), 0, 0});
    LabeledArray_PushBack(out->coefficients, CoefficientSet{});
    LabeledArray_PushBack(out->pointRecords, kDefaultPointRecord);
    ProbeRange range{};
    // Matches the single element pushed to each of the other arrays.
    range.count = 1;
    LabeledArray_PushBack(out->ranges, range);
    return true;
}

void Call(const std::string& what) { g_seen->calls.push_back(what); }

class SceneDataRegistryTest : public ::testing::Test {
protected:
    // The globals are set first because the hooks read them as soon as anything calls a service.
    void SetUp() override {
        g_seen = &seen;
        g_settings = &settings;
        resolveHook.emplace(InstanceIdResolveHook, InstanceIdResolveHookSlot{&Resolve, nullptr});
        g_sceneDataClasses = SceneDataClassRanges{};
        g_sceneDataClasses.anchor = {kAnchorClass, 1};
        g_sceneDataClasses.secondary = {kSecondaryClass, 1};
        g_sceneDataClasses.collectFirst = {kOtherClass, 1};
        // Overlaps the anchor, secondary and first collect ranges on purpose, so one root may be
        // collected into both lists.
        g_sceneDataClasses.collectSecond = {kAnchorClass, 3};  // anchor, secondary and other
        sceneData.emplace(g_sceneData, SceneDataServices{});
        sceneData->Edit().sceneSettings = [] { return static_cast<EngineObject*>(g_settings); };
        sceneData->Edit().anchorDataId = [](const EngineObject* a) {
            return static_cast<const TestObject*>(a)->dataId;
        };
        sceneData->Edit().settingsIdOf = [](const EngineObject* o) {
            return static_cast<const TestObject*>(o)->settingsId;
        };
        sceneData->Edit().rebuildSceneList = [](EngineObject*, uint32_t scene) {
            Call("rebuild " + std::to_string(scene));
        };
        sceneData->Edit().findSceneItem = [](EngineObject*, uint32_t) { return g_seen->sceneItem; };
        sceneData->Edit().removeSceneItem = [](EngineObject*, int32_t i) {
            Call("removeItem " + std::to_string(i));
        };
        sceneData->Edit().removeScene = [](EngineObject*, uint32_t scene) {
            Call("removeScene " + std::to_string(scene));
        };
        sceneData->Edit().updateFromObjects = [](std::span<EngineObject* const>) { Call("update"); };
        sceneData->Edit().anySceneInState2 = [] { return g_seen->state2; };
        sceneData->Edit().sceneObject = [](int32_t id) { return Resolve(id, nullptr); };
        sceneData->Edit().dataParts = [](const EngineObject* o) {
            return static_cast<const TestObject*>(o)->parts;
        };
        sceneData->Edit().mode = [](const EngineObject* o) {
            return static_cast<const TestObject*>(o)->mode;
        };
        sceneData->Edit().setMode = [](EngineObject* o, int32_t m) { static_cast<TestObject*>(o)->mode = m; };
        sceneData->Edit().mergeData = [](EngineObject*, EngineObject*, std::span<EngineObject* const> a,
                                         std::span<EngineObject* const> b, bool textures) {
            Call("merge");
            g_seen->mergedCounts = {a.size(), b.size()};
            g_seen->withTextures = textures;
        };
        sceneData->Edit().absorbTables = [](EngineObject* into, EngineObject* from) {
            Call("absorb " + std::to_string(into->instanceId) + "<-" + std::to_string(from->instanceId));
        };
        sceneData->Edit().sceneLoaded = [](uint32_t scene) { Call("loaded " + std::to_string(scene)); };
        sceneData->Edit().sceneItemRemoved = [](uint32_t scene, const char*, EngineObject*) {
            Call("itemRemoved " + std::to_string(scene));
        };
        contribution.emplace(g_probeContributionHooks, ProbeContributionHooks{&Contribution});
        // The holder is global and outlives a test, so contributions left from elsewhere would
        // show up in StoredIds.
        ProbeDataHolder_Clear(ProbeDataHolder_Global());
        // The settings object is left out of the map; a test that looks it up by id has to add it.
        for (TestObject* o : {&anchor, &secondary, &other, &data, &earlier}) seen.objects[o->instanceId] = o;
        // Links anchor 1 to data object 4, which is why loading the anchor is expected to add id
        // 4.
        anchor.dataId = data.instanceId;
        SceneDataRegistry_Create();
    }
    void TearDown() override {
        // Goes first, while the services and the `seen` record are still in place, in case the
        // teardown of the registry reaches them.
        SceneDataRegistry_Destroy();
        ProbeDataHolder_Clear(ProbeDataHolder_Global());
        contribution.reset();
        sceneData.reset();
        resolveHook.reset();
    }

    // Fills just the instance id, the field that names the object, and keeps the order of the
    // arguments.
    std::vector<SceneRootEntry> Roots(std::initializer_list<const TestObject*> objects) {
        std::vector<SceneRootEntry> roots;
        for (const TestObject* o : objects) roots.push_back(SceneRootEntry{0, 0, o->instanceId, 0});
        return roots;
    }
    // Copies the ids in store order, so the expectations check the order of contributions as well
    // as their presence.
    std::vector<uint32_t> StoredIds() {
        ProbeContributionStore* store = ProbeDataHolder_Global()->store;
        return std::vector<uint32_t>(store->ids.begin(), store->ids.end());
    }

    Seen seen;
    TestObject settings{kAnchorClass, 100};
    TestObject anchor{kAnchorClass, 1};
    TestObject secondary{kSecondaryClass, 2};
    TestObject other{kOtherClass, 3};
    TestObject data{kDataClass, 4};
    TestObject earlier{kDataClass, 9};
    std::optional<ScopedHooks<InstanceIdResolveHookSlot>> resolveHook;
    std::optional<ScopedHooks<SceneDataServices>> sceneData;
    std::optional<ScopedHooks<ProbeContributionHooks>> contribution;
};

TEST_F(SceneDataRegistryTest, CreateAddsTheFourHandlersAndDestroyRemovesThem) {
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    const size_t lists[4] = {kSceneUnloadedListIndex, kSceneLoadedListIndex, kObjectsMergedListIndex,
                             kSceneDataResetListIndex};
    for (size_t list : lists) EXPECT_EQ(callbacks->lists[list].count, 1u) << list;
    // The list holds handlers under one generic function type, so the comparison needs the same
    // cast.
    EXPECT_EQ(callbacks->lists[kSceneLoadedListIndex].entries[0].function,
              reinterpret_cast<CallbackFn>(&SceneDataRegistry_OnSceneLoaded));
    SceneDataRegistry_Destroy();
    EXPECT_EQ(SceneDataRegistry_Get(), nullptr);
    for (size_t list : lists) EXPECT_EQ(callbacks->lists[list].count, 0u) << list;
    SceneDataRegistry_Destroy();  // a second time: nothing left to do
    // Puts back the state SetUp left, so TearDown again has a live registry to destroy.
    SceneDataRegistry_Create();
}

TEST_F(SceneDataRegistryTest, ReplacingLoadClearsTheHolderAndAddsTheAnchorsDataObject) {
    // Puts id 9 in the holder beforehand, so that its absence after the load proves the clearing.
    ProbeDataHolder_AddObject(ProbeDataHolder_Global(), &earlier, 0);
    ASSERT_EQ(StoredIds(), std::vector<uint32_t>{9});
    const auto roots = Roots({&other, &secondary, &anchor});
    SceneDataRegistry_OnSceneLoaded(kScene, roots, 0);
    SceneDataRegistry* r = SceneDataRegistry_Get();
    EXPECT_EQ(r->anchorByScene.Find(kScene)->value, &anchor);
    EXPECT_EQ(r->secondaryByScene.Find(kScene)->value, &secondary);
    EXPECT_EQ(SceneDataRegistry_FindLinked(r, kScene), &data);
    EXPECT_EQ(StoredIds(), std::vector<uint32_t>{4});
    ASSERT_EQ(ProbeDataHolder_Global()->data->positions.count, 1u);
    // x carries the contributor's instance id, so 4.0 shows that the remaining position came from
    // `data` and not from `earlier`.
    EXPECT_EQ(ProbeDataHolder_Global()->data->positions[0].x, 4.0f);
    // The replacing load rebuilds the settings' scene list and makes no merge call; the listener
    // is told last.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"rebuild 5", "loaded 5"}));
}

TEST_F(SceneDataRegistryTest, AdditiveLoadCollectsMergesAndAddsWithoutClearing) {
    ProbeDataHolder_AddObject(ProbeDataHolder_Global(), &earlier, 0);
    // 0x1 lies in the data mask 0x7, so there is something to merge; 0x8 lies in the texture mask
    // 0x18, so withTextures must be true.
    anchor.parts = 0x1 | 0x8;  // a data part and a texture part
    const auto roots = Roots({&other, &secondary, &anchor});
    // The holder is not cleared between the two modes, so the second pass loads the same data
    // object again.
    for (int32_t mode : {1, 5}) {
        SCOPED_TRACE(mode);
        seen.calls.clear();
        SceneDataRegistry_OnSceneLoaded(kScene, roots, mode);
        EXPECT_EQ(seen.calls, (std::vector<std::string>{"merge", "loaded 5"}));
        // The first range matches `other` alone, while the second matches anchor, secondary and
        // other: 1 and 3.
        EXPECT_EQ(seen.mergedCounts, (std::vector<size_t>{1, 3}));
        EXPECT_TRUE(seen.withTextures);
        EXPECT_EQ(StoredIds(), (std::vector<uint32_t>{9, 4}));
    }
    // The second load of the same data object counted one more use.
    EXPECT_EQ(ProbeDataHolder_Global()->useCounts.Find(4)->value, 2u);
    // One position each for ids 9 and 4; the repeated load raised the use count without storing
    // the data twice.
    EXPECT_EQ(ProbeDataHolder_Global()->data->positions.count, 2u);
}

TEST_F(SceneDataRegistryTest, SceneWithoutAnchorStoresNullDataAndAddsNothing) {
    const auto roots = Roots({&other, &secondary});
    SceneDataRegistry_OnSceneLoaded(kScene, roots, 0);
    SceneDataRegistry* r = SceneDataRegistry_Get();
    EXPECT_EQ(r->anchorByScene.Find(kScene), r->anchorByScene.End());
    // FindLinked returns null both for a missing entry and for a stored null, so the entry itself
    // has to be checked first.
    ASSERT_NE(r->dataByScene.Find(kScene), r->dataByScene.End());
    EXPECT_EQ(SceneDataRegistry_FindLinked(r, kScene), nullptr);
    EXPECT_TRUE(StoredIds().empty());
}

TEST_F(SceneDataRegistryTest, MergeAnchorTakesTheModeOrWarnsOnMixedModes) {
    LabeledArray<EngineObject*> none;
    anchor.mode = 1;
    anchor.parts = 0x2;
    settings.parts = 0;  // holds nothing yet: takes the anchor's mode, no warning
    {
        LogCapture capture;
        SceneDataRegistry_MergeAnchor(none, none, &settings, &anchor, kScene);
        EXPECT_EQ(settings.mode, 1);
        EXPECT_EQ(capture.Count(), 0u);
    }
    // The settings now hold a data part of their own and their mode 0 differs from the anchor's 1,
    // which is the case that warns.
    settings.parts = 0x4;
    settings.mode = 0;
    {
        LogCapture capture;
        SceneDataRegistry_MergeAnchor(none, none, &settings, &anchor, kScene);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].kind, kLogKindWarning);
        EXPECT_TRUE(capture.Contains("Realtime"));
        EXPECT_TRUE(capture.Contains("Baked"));
    }
    // Both calls reached mergeData: the warning about mixed modes does not stop the merge.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"merge", "merge"}));
    // The anchor's parts were 0x2, and 0x2 & 0x18 is 0, so no textures were asked for.
    EXPECT_FALSE(seen.withTextures);
    // Nothing happens without parts, without settings or with the settings themselves.
    seen.calls.clear();
    // The settings still hold part 0x4 here, so it is their being passed as the anchor that stops
    // the merge.
    SceneDataRegistry_MergeAnchor(none, none, &settings, &settings, kScene);
    SceneDataRegistry_MergeAnchor(none, none, nullptr, &anchor, kScene);
    // A texture part alone: 0x8 & 0x7 is 0, so there are no data parts to merge.
    anchor.parts = 0x8;
    SceneDataRegistry_MergeAnchor(none, none, &settings, &anchor, kScene);
    EXPECT_TRUE(seen.calls.empty());
}

TEST_F(SceneDataRegistryTest, UnloadClearsOrDropsTheContributionAndForgetsTheScene) {
    const auto roots = Roots({&secondary, &anchor});
    for (bool state2 : {false, true}) {
        SCOPED_TRACE(state2);
        ProbeDataHolder_AddObject(ProbeDataHolder_Global(), &earlier, 0);
        SceneDataRegistry_OnSceneLoaded(kScene, roots, 1);
        ASSERT_EQ(StoredIds(), (std::vector<uint32_t>{9, 4}));
        seen.state2 = state2;
        // A non-negative index makes the unload remove that item and notify the listener; with -1
        // there would be no item to remove.
        seen.sceneItem = 3;
        seen.calls.clear();
        SceneDataRegistry_OnSceneUnloaded(kScene);
        // With another scene in state 2 only this scene's data go; else everything.
        EXPECT_EQ(StoredIds(), state2 ? std::vector<uint32_t>{9} : std::vector<uint32_t>{});
        SceneDataRegistry* r = SceneDataRegistry_Get();
        EXPECT_EQ(r->anchorByScene.count, 0u);
        EXPECT_EQ(r->secondaryByScene.count, 0u);
        EXPECT_EQ(r->dataByScene.count, 0u);
        EXPECT_EQ(seen.calls,
                  (std::vector<std::string>{"removeItem 3", "itemRemoved 5", "removeScene 5", "update"}));
        // The state 2 pass leaves id 9 behind, so the holder is emptied before the next load.
        ProbeDataHolder_Clear(ProbeDataHolder_Global());
    }
    // Without scene settings an unload does nothing.
    SceneDataRegistry_OnSceneLoaded(kScene, roots, 0);
    sceneData->Edit().sceneSettings = [] { return static_cast<EngineObject*>(nullptr); };
    SceneDataRegistry_OnSceneUnloaded(kScene);
    // The data object is still linked, which shows that the unload stopped before it touched the
    // maps.
    EXPECT_EQ(SceneDataRegistry_FindLinked(SceneDataRegistry_Get(), kScene), &data);
}

TEST_F(SceneDataRegistryTest, MergedObjectsAbsorbTheSourceSettingsTables) {
    TestObject source{kOtherClass, 20}, target{kOtherClass, 21};
    source.settingsId = anchor.instanceId;
    target.settingsId = settings.instanceId;
    // SetUp does not register the settings object, and the handler has to find it by id.
    seen.objects[settings.instanceId] = &settings;
    SceneDataRegistry_OnObjectsMerged(&source, &target);
    // The target's settings, id 100, take in the tables of the source's settings, id 1, and not
    // the other way round.
    EXPECT_EQ(seen.calls, std::vector<std::string>{"absorb 100<-1"});
    seen.calls.clear();
    target.settingsId = anchor.instanceId;  // the same settings
    SceneDataRegistry_OnObjectsMerged(&source, &target);
    target.settingsId = data.instanceId;  // not in the anchor range
    SceneDataRegistry_OnObjectsMerged(&source, &target);
    target.settingsId = 77;  // unknown
    SceneDataRegistry_OnObjectsMerged(&source, &target);
    EXPECT_TRUE(seen.calls.empty());
}

TEST_F(SceneDataRegistryTest, ResetEmptiesEveryMap) {
    SceneDataRegistry_OnSceneLoaded(kScene, Roots({&secondary, &anchor}), 0);
    SceneDataRegistry* r = SceneDataRegistry_Get();
    // Non-zero beforehand, so that the zero check after the reset means something.
    r->words[0] = r->words[1] = 7;
    SceneDataRegistry_OnReset();
    EXPECT_EQ(r->anchorByScene.count, 0u);
    EXPECT_EQ(r->secondaryByScene.count, 0u);
    EXPECT_EQ(r->dataByScene.count, 0u);
    EXPECT_EQ(r->words[0] + r->words[1], 0u);
    EXPECT_EQ(SceneDataRegistry_FindLinked(r, kScene), nullptr);
}

}  // namespace
}  // namespace orrery
