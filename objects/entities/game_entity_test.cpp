/*
 * Tests GameEntity's component list, cached activity, tag lists, layers, messages and destruction,
 * using two small component classes defined here. The fixture sets the global transform class
 * range and the parent hook, creates the tag lists, and keeps the entities its helper makes. Most
 * components live on a test's stack and are passed to an entity by address, so they end before the
 * fixture's entities do. Tests that write activeSelf directly must reset activeCache too, or the
 * old answer is read back. The two destruction tests manage their own objects between starting and
 * shutting down the identity tables.
 */
#include "objects/entities/game_entity.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 302;

// A transform family of one class, with the parent held in the component.
ClassRecord g_transformClass{nullptr, nullptr, "Transform", "", "", 4, 0, 5, 1, {}, {}, nullptr, 0};
// The 6 is the class index that the tests expect in the component list and use when registering a
// message handler. It lies outside the transform range {5, 1}, so a Probe is not taken for a
// transform.
ClassRecord g_probeClass{nullptr, nullptr, "Probe", "", "", 5, 0, 6, 1, {}, {}, nullptr, 0};

// The links up and down are independent: ParentOf reads parent, and only the hierarchy lambdas of
// one test read children. A test that walks both ways has to fill both.
class TestTransform : public Component {
public:
    TestTransform() : Component(kLabel) {}
    const ClassRecord* ClassDescriptor() const override { return &g_transformClass; }
    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
};

// Records what the entity code asks of a component. OnActivation notes the mode and then passes it
// to the base class, so normal handling still follows, while Activate and Deactivate only record.
class Probe : public BaseComponent {
public:
    Probe() : BaseComponent(kLabel) {}
    const ClassRecord* ClassDescriptor() const override { return &g_probeClass; }
    void OnActivation(int32_t mode) override {
        modes.push_back(mode);
        BaseComponent::OnActivation(mode);
    }
    // The text holds the active flag as seen inside the call, which shows whether the flag was
    // stored before or after it: "activate(active)" means it was already set.
    void Activate() override { calls.push_back(active ? "activate(active)" : "activate(inactive)"); }
    void Deactivate() override { calls.push_back(active ? "deactivate(active)" : "deactivate(inactive)"); }
    uint32_t ComponentMask() const override { return mask; }
    std::vector<int32_t> modes;
    std::vector<std::string> calls;
    uint32_t mask = 0;
};

// The cast is unchecked and relies on each component in the transform range being a TestTransform.
// Null means a root, or a parent transform that is not yet attached to an entity.
GameEntity* ParentOf(Component* transform) {
    TestTransform* parent = static_cast<TestTransform*>(transform)->parent;
    return parent != nullptr ? parent->owner : nullptr;
}

class GameEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        TransformClassRange = {5, 1};
        TagListTable_Create();
    }
    // gtest runs this before it destroys the fixture's members, so the tag lists go first and the
    // entities in entities_ afterwards. The range is global and is set back to empty for the next
    // test.
    void TearDown() override {
        TagListTable_Destroy();
        TransformClassRange = {0, 0};
        ChangeTrackingEnabled = 0;
    }
    ScopedHooks<TransformParentHooks> transformParent{g_transformParentEntity,
                                                      TransformParentHooks{&ParentOf}};
    // The transform always becomes entry 0, which is why tests that add one Probe expect a count
    // of 2. The returned pointer stays valid when entities_ grows, because only the unique_ptr
    // moves.
    GameEntity* Entity(TestTransform* transform) {
        entities_.emplace_back(new GameEntity(kLabel));
        GameEntity* e = entities_.back().get();
        GameEntity_AddComponent(e, transform);
        return e;
    }
    std::vector<std::unique_ptr<GameEntity>> entities_;
};

TEST_F(GameEntityTest, ChildOfInactiveParentIsInactive) {
    TestTransform parentTransform, childTransform;
    childTransform.parent = &parentTransform;
    GameEntity* parent = Entity(&parentTransform);
    GameEntity* child = Entity(&childTransform);
    parent->activeSelf = 0;
    parent->activeCache = kActiveCacheUnknown;
    child->activeCache = kActiveCacheUnknown;
    EXPECT_FALSE(GameEntity_IsActiveCached(child));
    EXPECT_EQ(child->activeCache, 0);
    parent->activeSelf = 1;
    parent->activeCache = kActiveCacheUnknown;
    EXPECT_FALSE(GameEntity_IsActiveCached(child));  // cached until cleared
    // Mode 3 makes the child drop its cached 0. The next query asks the parent, which is active by
    // now, and gets 1.
    GameEntity_OnActivationChanged(child, 3);
    EXPECT_TRUE(GameEntity_IsActiveCached(child));
    EXPECT_TRUE(GameEntity_IsActiveUncached(child));

    parent->headerWord |= kEntityHeldInactiveBit;  // held back by the header bit
    parent->activeCache = kActiveCacheUnknown;
    EXPECT_FALSE(GameEntity_IsActiveCached(parent));
}

// Storing the own flag refreshes the cached state of the entity and of every
// entity below it, which had cached the old answer.
TEST_F(GameEntityTest, StoringTheActiveFlagRefreshesTheCacheBelow) {
    // The fixture's hook only leads up to the parent. Storing the flag has to reach the entities
    // below, so this test also supplies the way down.
    ScopedHooks<EntityHierarchyAccess> hierarchy(g_entityHierarchy);
    hierarchy.Edit().childCount = [](Component* t) {
        return static_cast<uint32_t>(static_cast<TestTransform*>(t)->children.size());
    };
    hierarchy.Edit().childAt = [](Component* t, uint32_t i) -> Component* {
        return static_cast<TestTransform*>(t)->children[i];
    };
    TestTransform rootTransform, childTransform, grandchildTransform;
    childTransform.parent = &rootTransform;
    grandchildTransform.parent = &childTransform;
    rootTransform.children = {&childTransform};
    childTransform.children = {&grandchildTransform};
    GameEntity* root = Entity(&rootTransform);
    GameEntity* child = Entity(&childTransform);
    GameEntity* grandchild = Entity(&grandchildTransform);
    // Fills all three caches with "active" first; without this the later checks would pass even if
    // nothing had been marked stale.
    for (GameEntity* e : {root, child, grandchild}) ASSERT_TRUE(GameEntity_IsActiveCached(e));

    GameEntity_StoreActiveFlag(root, false);
    EXPECT_EQ(root->activeSelf, 0);
    for (GameEntity* e : {root, child, grandchild}) EXPECT_FALSE(GameEntity_IsActiveCached(e));
    GameEntity_StoreActiveFlag(root, true);
    for (GameEntity* e : {root, child, grandchild}) EXPECT_TRUE(GameEntity_IsActiveCached(e));
}

TEST_F(GameEntityTest, AddingAComponentActivatesWithTheEntitysState) {
    TestTransform t1, t2;
    GameEntity* active = Entity(&t1);
    GameEntity* inactive = Entity(&t2);
    inactive->activeSelf = 0;
    inactive->activeCache = kActiveCacheUnknown;
    Probe a, b;
    GameEntity_AddComponent(active, &a);
    GameEntity_AddComponent(inactive, &b);
    EXPECT_EQ(a.modes, (std::vector<int32_t>{8}));
    EXPECT_EQ(b.modes, (std::vector<int32_t>{0}));
    EXPECT_EQ(a.owner, active);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"activate(active)"}));  // flag stored before the call
    EXPECT_TRUE(b.calls.empty());
    // Entry 0 is the transform added by Entity(), entry 1 the probe.
    ASSERT_EQ(active->components.count, 2u);
    EXPECT_EQ(active->components[1].classIndex, 6u);
    EXPECT_EQ(GameEntity_FindComponentInClassRange(active, {6, 1}), &a);
}

TEST_F(GameEntityTest, EnabledAndActiveFlagsFollowOwnerAndEnabled) {
    TestTransform t;
    GameEntity* e = Entity(&t);
    e->activeSelf = 0;
    e->activeCache = kActiveCacheUnknown;
    Probe p;
    GameEntity_AddComponent(e, &p);
    BaseComponent_SetEnabled(&p, false);
    BaseComponent_SetEnabled(&p, true);  // owner inactive: stays inactive, calls nothing
    EXPECT_TRUE(p.calls.empty());
    e->activeSelf = 1;
    e->activeCache = kActiveCacheUnknown;
    // Owner and component are both willing only from here on, so this is the first step that calls
    // Activate. Disabling then gives the one Deactivate, with the flag already cleared.
    Component_UpdateActiveState(&p, 0);
    BaseComponent_SetEnabled(&p, false);
    Component_ClearActiveState(&p);  // already inactive: nothing
    EXPECT_EQ(p.calls, (std::vector<std::string>{"activate(active)", "deactivate(inactive)"}));
}

TEST_F(GameEntityTest, LayerOutOfRangeIsReportedAndKept) {
    TestTransform t;
    GameEntity* e = Entity(&t);
    e->layer = 4;
    LogCapture capture;
    // The two values just outside 0..31; each one gives its own report and leaves layer 4 in
    // place.
    for (int32_t bad : {32, -1}) {
        GameEntity_SetLayer(e, bad);
        EXPECT_EQ(e->layer, 4);
    }
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Entries()[0].line, 985);
    GameEntity_SetLayer(e, 31);
    EXPECT_EQ(e->layer, 31);
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(GameEntityTest, ActiveEntitiesAreListedUnderTheirTag) {
    TestTransform t;
    GameEntity* e = Entity(&t);
    GameEntity_UpdateTagList(e);
    TagListNode* untagged = TagListTable_Find(0);
    EXPECT_EQ(untagged->next, &e->tagNode);
    // A tag has no list until an active entity with that tag is filed, so the lookup gives null
    // here and a head after the next update.
    EXPECT_EQ(TagListTable_Find(20000), nullptr);
    e->tag = 20000;
    GameEntity_UpdateTagList(e);
    // A list is a ring through its head, so an empty one has a head that points at itself.
    EXPECT_EQ(untagged->next, untagged);
    TagListNode* tagged = TagListTable_Find(20000);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->next, &e->tagNode);
    e->activeSelf = 0;
    GameEntity_OnActivationChanged(e, 3);
    EXPECT_EQ(tagged->next, tagged);  // inactive: in no list
}

TEST_F(GameEntityTest, CombinedMaskAndMessages) {
    TestTransform t;
    GameEntity* e = Entity(&t);
    Probe p;
    p.mask = 0x6;
    GameEntity_AddComponent(e, &p);
    EXPECT_EQ(e->componentMask, 0x6u);

    // Static because the handler is a plain function pointer, so the lambda cannot capture a local
    // variable.
    static int received;
    received = 0;
    received = 0;
    GameMessage_RegisterHandler(kLayerChangedMessage, 6,
                                [](Component*, const GameMessage&, const void*) { ++received; });
    GameEntity_SetLayer(e, 9);
    // Handlers outlive the test unless cleared, and a later layer change would still reach this
    // one.
    GameMessage_ClearHandlers();
    EXPECT_EQ(received, 1);
}

// A component destroyed on its own (not with its entity) must leave its
// entity's list: the entity's later walks, copies and its own destruction
// would otherwise reach freed memory.
TEST_F(GameEntityTest, ComponentDestroyedAloneLeavesItsEntity) {
    struct Case {
        const char* name;
        void (*destroy)(EngineObject*);
    };
    const Case cases[] = {
        {"Object_Destroy", [](EngineObject* o) { Object_Destroy(o); }},
        {"Object_DestroyNow", [](EngineObject* o) { Object_DestroyNow(o); }},
    };
    // Needed before Object_RegisterNewInstance below and for the id lookup at the end of each
    // round.
    IdentityTables_Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* entity = new (MemoryLabel_Allocate(sizeof(GameEntity), 8, kLabel, __FILE__, __LINE__)) GameEntity(kLabel);
        Object_RegisterNewInstance(entity);
        Probe* probes[3];
        for (int i = 0; i < 3; ++i) {
            probes[i] = new (MemoryLabel_Allocate(sizeof(Probe), 8, kLabel, __FILE__, __LINE__)) Probe();
            // One bit for each probe gives 1 | 2 | 4 = 7. Destroying the middle probe must leave 1
            // | 4 = 5 and the outer two in their order.
            probes[i]->mask = 1u << i;
            Object_RegisterNewInstance(probes[i]);
            GameEntity_AddComponent(entity, probes[i]);
        }
        ASSERT_EQ(entity->componentMask, 0x7u);
        c.destroy(probes[1]);
        ASSERT_EQ(entity->components.count, 2u);
        EXPECT_EQ(entity->components[0].component, probes[0]);
        EXPECT_EQ(entity->components[1].component, probes[2]);
        EXPECT_EQ(entity->componentMask, 0x5u);  // the mask no longer counts the destroyed one
        // Walking messages and the group value through the list touches every entry.
        GameEntity_SetGroupValue(entity, 3);
        // The entity goes first; the components left behind are detached and
        // go on their own without reaching it.
        const int32_t kept = probes[2]->instanceId;
        Object_Destroy(entity);
        EXPECT_EQ(probes[0]->owner, nullptr);
        Object_Destroy(probes[0]);
        Object_Destroy(probes[2]);
        // End() is the "not found" answer: the id has left the map together with its object.
        EXPECT_EQ(InstanceIdMap_Find(InstanceIdMap_Get(), &kept), InstanceIdMap_Get()->End());
    }
    IdentityTables_Shutdown();
}

// A component that outlives its entity is detached, not left pointing at it.
TEST_F(GameEntityTest, ComponentOutlivingItsEntityIsDetached) {
    IdentityTables_Init();
    auto* entity = new (MemoryLabel_Allocate(sizeof(GameEntity), 8, kLabel, __FILE__, __LINE__)) GameEntity(kLabel);
    auto* probe = new (MemoryLabel_Allocate(sizeof(Probe), 8, kLabel, __FILE__, __LINE__)) Probe();
    GameEntity_AddComponent(entity, probe);
    Object_Destroy(entity);
    EXPECT_EQ(probe->owner, nullptr);
    Object_Destroy(probe);  // must not reach the freed entity
}

TEST_F(GameEntityTest, RemoveComponentAtIgnoresIndicesOutsideTheList) {
    TestTransform t;
    GameEntity* e = Entity(&t);
    Probe p;
    GameEntity_AddComponent(e, &p);
    // The list holds entries 0 and 1, so 2 is the first index past the end. Removing entry 0
    // afterwards moves the probe from 1 to 0.
    for (int32_t index : {-1, 2, 100}) GameEntity_RemoveComponentAt(e, index);
    EXPECT_EQ(e->components.count, 2u);
    GameEntity_RemoveComponentAt(e, 0);
    ASSERT_EQ(e->components.count, 1u);
    EXPECT_EQ(e->components[0].component, &p);
}

}  // namespace
}  // namespace orrery
