/*
 * Exercises the light registry together with the transform change service, using listeners that
 * write to a shared log so that event order can be compared as a list of strings. The fixture
 * resets the service before the registry takes a bit from it and again after the registry is
 * destroyed. Several tests write straight into the settings block and then call the registry by
 * hand, because a direct write tells nobody. The later tests build a one-node transform tree on
 * the stack, or link several lights, to check what happens when a light moves, is deactivated or
 * is unlinked during a walk.
 */
#include "components/light_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/light_settings.h"
#include "math/transform_change_service.h"
#include "services/logging/log_report.h"
#include "math/math_module.h"

namespace orrery {
namespace {

// Listeners in one test share a log pointer, so the log shows the order between listeners as well
// as the order of events. The log must outlive them.
struct Listener : LightRegistryListener {
    Listener(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void OnLightAdded(LightComponent*) override { log->push_back(name + " added"); }
    void OnLightChanged(LightComponent*) override { log->push_back(name + " changed"); }
    void OnLightRemoved(LightComponent*) override { log->push_back(name + " removed"); }
    std::vector<std::string>* log;
    std::string name;
};

class LightRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to precede the create: LightRegistry_Create takes its change bit from the
        // service's allocation mask, and a mask left full by another test would leave
        // g_lightRegistryBit at -1.
        TransformChangeService_Reset(TransformChangeService_Get());
        registry = LightRegistry_Create();  // the light made its own settings block
    }
    void TearDown() override {
        LightRegistry_Destroy();
        TransformChangeService_Reset(TransformChangeService_Get());
    }
    LightRegistry* registry = nullptr;
    LightComponent light{42};
    std::vector<std::string> log;
};

TEST_F(LightRegistryTest, BakeStateFromKindAndModeRecord) {
    struct Case {
        int32_t type, mode, modeB;
        uint8_t valid;
        int32_t state;
    };
    // Columns are type, mode, modeB, valid and the expected state. For type 2 the record decides:
    // 1/1 gives 1, 1/0 gives 0, mode 2 gives 2, and modes 3 and 4 or a cleared valid give 0. The
    // type 4 row expects 2 with the same record that gives type 2 a 1.
    const Case cases[] = {{4, 1, 1, 1, 2}, {2, 1, 1, 1, 1}, {2, 1, 0, 1, 0}, {2, 2, 0, 1, 2},
                          {2, 4, 1, 1, 0}, {2, 2, 1, 0, 0}, {2, 3, 1, 1, 0}};
    for (const Case& c : cases) {
        light.settings->type = c.type;
        light.settings->outputRecord.mode = c.mode;
        light.settings->outputRecord.modeB = c.modeB;
        light.settings->outputRecord.valid = c.valid;
        EXPECT_EQ(LightSettings_BakeState(light.settings), c.state)
            << c.type << " " << c.mode << " " << c.modeB;
    }
}

TEST_F(LightRegistryTest, MembershipFollowsTheBakeStateAndListenersHearInOrder) {
    EXPECT_GE(g_lightRegistryBit, 0);
    Listener first(&log, "first"), second(&log, "second");
    LabeledArray_PushBack(registry->listeners, static_cast<LightRegistryListener*>(&first));
    LabeledArray_PushBack(registry->listeners, static_cast<LightRegistryListener*>(&second));
    light.settings->type = 2;
    // With type 2 this record yields state 1, which keeps the light in runtimeLights. Mode 2
    // further down yields state 2 and takes it out; clearing valid then yields state 0 and brings
    // it back.
    light.settings->outputRecord = {0, 0, 1, 1, 1};
    LightRegistry_Add(registry, &light);
    EXPECT_EQ(LightSettings_BakeState(light.settings), 1);
    auto* bucket = registry->runtimeLights.Find(&light);
    ASSERT_NE(bucket, registry->runtimeLights.End());
    // The list is intrusive: its node is the listLink array inside the light, viewed as
    // LightRegistryLinks, so the light must be unlinked before it goes away.
    EXPECT_EQ(registry->lights.next, reinterpret_cast<LightRegistryLinks*>(light.listLink));

    light.settings->outputRecord.mode = 2;
    LightRegistry_UpdateAndNotify(registry, &light);
    EXPECT_EQ(registry->runtimeLights.Find(&light), registry->runtimeLights.End());
    // An erased bucket stays in its place and gets the hash 0xFFFFFFFE, so the pointer fetched
    // before the erase can still be read here.
    EXPECT_EQ(bucket->hash, 0xFFFFFFFEu);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first added", "second added", "first changed", "second changed"}));

    light.settings->outputRecord.valid = 0;  // m = 4: run-time again
    LightRegistry_Update(registry, &light);
    EXPECT_NE(registry->runtimeLights.Find(&light), registry->runtimeLights.End());
}

TEST_F(LightRegistryTest, FullyBakedLightIsLinkedButNotInTheSet) {
    Listener listener(&log, "l");
    LabeledArray_PushBack(registry->listeners, static_cast<LightRegistryListener*>(&listener));
    light.settings->type = 4;
    LightRegistry_Add(registry, &light);
    EXPECT_EQ(registry->runtimeLights.count, 0u);
    EXPECT_NE(light.listLink[0], nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"l added"}));

    LightComponent never(42);
    // No reference is taken on the borrowed block, so the pointer is cleared again before this
    // light is destroyed; otherwise the count held by the first light could be dropped twice.
    LightSettings_Release(never.settings);  // share the first light's block instead
    never.settings = light.settings;
    LightRegistry_Update(registry, &never);  // never added: nothing
    EXPECT_EQ(registry->runtimeLights.count, 0u);
    never.settings = nullptr;
}

TEST_F(LightRegistryTest, NoBitLeftLogsOnceAndStoresMinusOne) {
    LightRegistry_Destroy();
    TransformChangeService* service = TransformChangeService_Get();
    // Every one of the 64 bits is marked as taken, so the next create finds none. TearDown resets
    // the service and with it this mask.
    service->allocationMask = ~uint64_t{0};
    int errors = 0;
    // The lambda captures nothing and reaches the counter through the user pointer. Handler and
    // user value are put back as a pair once the create has run.
    const LogHandlerSlot previous =
        LogReport_SetHandler([](const LogRecord&, void* user) { ++*static_cast<int*>(user); }, &errors);
    registry = LightRegistry_Create();
    LogReport_SetHandler(previous.handler, previous.user);
    EXPECT_EQ(g_lightRegistryBit, -1);
    EXPECT_EQ(errors, 1);
    LightRegistry_ProcessMovedLights();  // works without a bit
}

// A light that moved is refreshed; one removed after its transform was
// marked is skipped.
TEST_F(LightRegistryTest, MovedLightsAreRefreshedAndRemovedOnesSkipped) {
    // The class record is shared by the whole process, so its old contents are kept and written
    // back as the last step.
    const ClassRecord saved = *TransformComponent_Class();
    TransformComponent_Class()->classIndex = 9;
    TransformComponent_Class()->descendantCount = 1;
    Math_Install();
    // The light's entry holds the class index of its descriptor.
    g_lightComponentClassRange = {light.ClassDescriptor()->classIndex, 1};
    // A full angle of 90 degrees is a half angle of 45, whose tangent and cotangent are both 1;
    // hence the projectionInverse of 1 expected below.
    light.settings->spotAngle = 90.0f;

    LocalTransform local{};
    local.position = {2, 3, 4, 0};
    local.rotation = {0, 0, 0, 1};
    local.scale = {1, 1, 1, 0};
    int32_t parent = -1;
    uint32_t subtree = 1;
    uint64_t changed = 0, interest = 0;
    // A tree of one root node: the parent index is -1, the subtree size is 1, and the arrays are
    // single locals, which must stay alive as long as the tree is used.
    TransformTree tree{};
    tree.localTransforms = &local;
    tree.parentIndices = &parent;
    tree.subtreeSizes = &subtree;
    tree.changedMasks = &changed;
    tree.interestMasks = &interest;
    GameEntity entity(42);
    TransformComponent transform(42);
    transform.transform = {&tree, 0};
    GameEntity_AddComponent(&entity, &transform);
    GameEntity_AddComponent(&entity, &light);

    LightRegistry_Add(registry, &light);
    ASSERT_GE(g_lightRegistryBit, 0);
    EXPECT_EQ(interest, uint64_t{1} << g_lightRegistryBit);
    // Tracking copied the owner's world matrix and its inverse.
    EXPECT_EQ(light.settings->localToWorld[13], 3.0f);
    EXPECT_EQ(light.settings->worldToLocal[14], -4.0f);
    // Imitates a move by hand: the change bit is set in the node's mask and the tree is queued,
    // and processing then refreshes the light once.
    changed = interest;
    TransformHierarchy_QueueChanged(TransformChangeService_Get(), &tree);
    LightRegistry_ProcessMovedLights();
    const LightDerivedState state = LightSettings_Derived(light.settings);
    EXPECT_EQ(state.refreshCount, 1u);
    EXPECT_EQ(state.worldPosition[1], 3.0f);
    EXPECT_NEAR(state.projectionInverse, 1.0f, 1e-6f);

    g_lightComponentClassRange = {light.ClassDescriptor()->classIndex + 1,
                                  1};  // the owner has no light any more
    LightRegistry_ProcessMovedLights();
    EXPECT_EQ(LightSettings_Derived(light.settings).refreshCount, 1u);

    // Deactivation takes the light out of the list, the set and the
    // transform's tracking, and tells the listeners.
    Listener listener(&log, "l");
    LabeledArray_PushBack(registry->listeners, static_cast<LightRegistryListener*>(&listener));
    ASSERT_NE(registry->runtimeLights.Find(&light), registry->runtimeLights.End());
    // Leaves a change pending, so that the checks below show deactivation clearing both the
    // interest bit and the change bit.
    changed = interest;
    LightComponent_OnDeactivate(&light);
    EXPECT_EQ(light.listLink[0], nullptr);
    EXPECT_EQ(registry->lights.next, &registry->lights);
    EXPECT_EQ(registry->runtimeLights.Find(&light), registry->runtimeLights.End());
    EXPECT_EQ(interest, 0u);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"l removed"}));
    LightComponent_OnDeactivate(&light);  // not linked: nothing
    EXPECT_EQ(log.size(), 1u);

    g_lightComponentClassRange = {0, 0};
    Math_Uninstall();
    *TransformComponent_Class() = saved;
}

// A visit may unlink the light it is given: the walk goes on with the light
// after it, and every other light is visited once, in list order.
TEST_F(LightRegistryTest, TheWalkVisitsInListOrderAndSurvivesAVisitThatUnlinks) {
    // Static storage lets the captureless lambdas reach these two. They keep their contents
    // between runs, so the vector is cleared first.
    static std::vector<LightComponent*> visited;
    static LightComponent* unlinkOnVisit;
    visited.clear();
    LightComponent second{42}, third{42};
    LightRegistry_Add(registry, &light);
    LightRegistry_Add(registry, &second);
    LightRegistry_Add(registry, &third);  // list order: third, second, light
    unlinkOnVisit = &second;
    LightRegistry_ForEachLinked(registry, [](LightComponent* l) {
        visited.push_back(l);
        if (l == unlinkOnVisit) ActiveSet_RemoveLight(g_lightRegistry, l);
    });
    EXPECT_EQ(visited, (std::vector<LightComponent*>{&third, &second, &light}));
    EXPECT_FALSE(ActiveSet_IsLinked(&second));
    // Empties the list, as second was already unlinked during the walk. The locals can then be
    // destroyed, and the walks below, over an empty list and over a null registry, must visit
    // nothing.
    ActiveSet_RemoveLight(registry, &third);
    ActiveSet_RemoveLight(registry, &light);
    visited.clear();
    LightRegistry_ForEachLinked(registry, [](LightComponent* l) { visited.push_back(l); });
    LightRegistry_ForEachLinked(nullptr, [](LightComponent* l) { visited.push_back(l); });
    EXPECT_TRUE(visited.empty());
}

}  // namespace
}  // namespace orrery
