/*
 * Checks how draw-order groups number the renderable items below them, using small fake transforms
 * and renderables in place of the engine's own. The fixture installs hierarchy hooks that read
 * plain pointers, creates the tag list table and the group registry, and then builds entity trees
 * through its helpers. Attaching an enabled group registers and queues it; Update runs the engine
 * hook that sorts the queued groups and writes group slots and order numbers into the fake items.
 * The tests read those items, the group slots and the registry's dirty list. The registry and
 * several class values are global, so TearDown has to undo what SetUp did.
 */
#include "objects/entities/draw_order_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/tag_layer_registry.h"
#include "services/hooks/engine_update_hook.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 302;
constexpr uint32_t kNone = kDrawOrderNoSlot;

// The 5 and 1 near the end are the class index and descendant count. They must agree with the
// TransformClassRange that SetUp installs, because transforms are found by comparing class indices
// with that range. The renderable's 7 and 1 pair up with g_renderableClassRange in the same way.
ClassRecord g_transformClass{nullptr, nullptr, "Transform", "", "", 4, 0, 5, 1, {}, {}, nullptr, 0};
ClassRecord g_renderableClass{nullptr, nullptr, "Renderable", "", "", 25, 0, 7, 1, {}, {}, nullptr, 0};

// Holds its links as plain pointers, which the hook lambdas in SetUp read. The parent pointer and
// the children list must mirror each other, since walks go both up and down; Entity() keeps them
// in step.
class TestTransform : public Component {
public:
    TestTransform() : Component(kLabel) {}
    const ClassRecord* ClassDescriptor() const override { return &g_transformClass; }
    TestTransform* parent = nullptr;
    std::vector<TestTransform*> children;
    float position[3] = {0, 0, 0};
};

// Both results start at kNone, so an item that the ordering code never reached can be told from
// one that was given a slot or a number.
struct Item {
    uint32_t group = kNone;
    uint32_t order = kNone;
    uint32_t key = 0;
};

// Records what the ordering code writes through GroupedRenderable, one Item per key, so tests can
// compare slots and numbers directly. Item indices follow the order of the keys passed in, not the
// sorted order.
class TestRenderable : public BaseComponent, public GroupedRenderable {
public:
    explicit TestRenderable(std::vector<uint32_t> keys) : BaseComponent(kLabel) {
        for (uint32_t k : keys) items.push_back(Item{kNone, kNone, k});
    }
    const ClassRecord* ClassDescriptor() const override { return &g_renderableClass; }
    uint32_t ItemCount() override { return static_cast<uint32_t>(items.size()); }
    uint32_t GetItemGroup(uint32_t item) override { return items[item].group; }
    // The value comes first and the item index second, in both setters. Both are uint32_t, so
    // swapped arguments would still compile.
    void SetItemGroup(uint32_t slot, uint32_t item) override { items[item].group = slot; }
    void SetItemOrder(uint32_t order, uint32_t item) override { items[item].order = order; }
    uint32_t GetItemKey(uint32_t item) override { return items[item].key; }
    std::vector<Item> items;
};

class DrawOrderTest : public ::testing::Test {
protected:
    // The table starts with its entries null and SetUp fills in four of them, which is enough for
    // walks and positions.
    ScopedHooks<EntityHierarchyAccess> hierarchy{g_entityHierarchy, EntityHierarchyAccess{}};
    ScopedHooks<TransformParentHooks> transformParent{g_transformParentEntity, TransformParentHooks{}};
    // Has to finish before a test adds its first component: GameEntity_AddComponent copies the
    // class index into the entity's entry, and later range lookups use that copy.
    void SetUp() override {
        ClassRecord* group = DrawOrderGroup_Class();
        savedIndex_ = group->classIndex;
        savedCount_ = group->descendantCount;
        // Index 6 lies between the transform's 5 and the renderable's 7, so the three one-class
        // ranges do not overlap. The record is shared by the whole process, which is why the old
        // values are saved first.
        group->classIndex = 6;
        group->descendantCount = 1;
        TransformClassRange = {5, 1};
        g_renderableClassRange = {7, 1};
        transformParent.Edit().parentEntity = [](Component* t) -> GameEntity* {
            TestTransform* parent = static_cast<TestTransform*>(t)->parent;
            return parent != nullptr ? parent->owner : nullptr;
        };
        hierarchy.Edit().childCount = [](Component* t) {
            return static_cast<uint32_t>(static_cast<TestTransform*>(t)->children.size());
        };
        hierarchy.Edit().childAt = [](Component* t, uint32_t i) -> Component* {
            return static_cast<TestTransform*>(t)->children[i];
        };
        hierarchy.Edit().parentTransform = [](Component* t) -> Component* {
            return static_cast<TestTransform*>(t)->parent;
        };
        hierarchy.Edit().worldPosition = [](Component* t, float out[3]) {
            for (int i = 0; i < 3; ++i) out[i] = static_cast<TestTransform*>(t)->position[i];
        };
        TagListTable_Create();
        // Groups register as soon as they are attached to an active entity, so the registry must
        // exist before the first call to Group().
        DrawOrderGroupRegistry_Create();
    }
    void TearDown() override {
        // Until the entities are cleared too, they hold pointers to components that are gone. The
        // GameEntity destructor unlinks its tag node and frees its array and name without
        // following those pointers.
        groups_.clear();
        renderables_.clear();
        entities_.clear();
        transforms_.clear();
        DrawOrderGroupRegistry_Destroy();
        // Comes after the entities are gone, so their tag nodes have already left the lists.
        TagListTable_Destroy();
        ClassRecord* group = DrawOrderGroup_Class();
        group->classIndex = savedIndex_;
        group->descendantCount = savedCount_;
        TransformClassRange = {0, 0};
        g_renderableClassRange = {0, 0};
    }

    // Gives the entity its transform as first component. The parent link is set before
    // GameEntity_AddComponent, because attaching works out the entity's activity, and that already
    // looks at the parent entity.
    GameEntity* Entity(GameEntity* parent = nullptr) {
        transforms_.push_back(std::make_unique<TestTransform>());
        TestTransform* t = transforms_.back().get();
        if (parent != nullptr) {
            t->parent = static_cast<TestTransform*>(Entity_Transform(parent));
            t->parent->children.push_back(t);
        }
        entities_.push_back(std::make_unique<GameEntity>(kLabel));
        GameEntity* e = entities_.back().get();
        GameEntity_AddComponent(e, t);
        return e;
    }
    // The fields are filled in before the group is attached: attaching reports the activation at
    // once, and a group that is not enabled by then gets no slot.
    DrawOrderGroup* Group(GameEntity* e, int16_t layer = 0, int16_t order = 0, bool sortAsRoot = false,
                          bool enabled = true) {
        groups_.push_back(std::make_unique<DrawOrderGroup>(kLabel));
        DrawOrderGroup* g = groups_.back().get();
        g->orderLayerValue = layer;
        g->orderInLayer = order;
        g->sortAsRoot = sortAsRoot ? 1 : 0;
        g->enabled = enabled ? 1 : 0;
        GameEntity_AddComponent(e, g);
        return g;
    }
    TestRenderable* Renderable(GameEntity* e, std::vector<uint32_t> keys) {
        renderables_.push_back(std::make_unique<TestRenderable>(std::move(keys)));
        TestRenderable* r = renderables_.back().get();
        GameEntity_AddComponent(e, r);
        return r;
    }
    static void Update() { EngineUpdateHook_Run(); }
    static DrawOrderGroupRegistry& Registry() { return *g_drawOrderGroupRegistry; }
    // Lists the queued groups from front to back. The list is circular through the registry's own
    // link, so reaching that link again ends the walk, and an empty list gives an empty vector.
    static std::vector<DrawOrderGroup*> Dirty() {
        std::vector<DrawOrderGroup*> list;
        for (DrawOrderDirtyLink* n = Registry().dirtyList.next; n != &Registry().dirtyList; n = n->next)
            list.push_back(n->owner);
        return list;
    }

    // Destroyed in this order: groups leave the registry first.
    std::vector<std::unique_ptr<GameEntity>> entities_;
    std::vector<std::unique_ptr<TestTransform>> transforms_;
    std::vector<std::unique_ptr<TestRenderable>> renderables_;
    std::vector<std::unique_ptr<DrawOrderGroup>> groups_;
    uint32_t savedIndex_ = 0;
    uint32_t savedCount_ = 0;
};

TEST(DrawOrderKey, OrderLayerFirstThenOrderInLayer) {
    struct Case {
        int16_t layer, order;
        uint32_t key;
    };
    // Each half is shifted by 32768 to make it unsigned, with the layer in the upper 16 bits. For
    // layer -1 and order 5 that gives 0x7FFF and 0x8005, hence 0x7FFF8005.
    for (const Case& c : {Case{-32768, -32768, 0u}, Case{32767, 32767, 0xFFFFFFFFu}, Case{0, 0, 0x80008000u},
                          Case{-1, 5, 0x7FFF8005u}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DrawOrderKey(c.layer, c.order), c.key);
    }
    // The highest order in one layer still sorts before the lowest order in the next: 0x7FFFFFFF
    // against 0x80000000.
    EXPECT_LT(DrawOrderKey(-1, 32767), DrawOrderKey(0, -32768));
}

TEST_F(DrawOrderTest, TreeOrdersItemsBeforeGroupsOnEqualKeys) {
    GameEntity* root = Entity();
    DrawOrderGroup* g = Group(root);
    TestRenderable* a = Renderable(root, {DrawOrderKey(0, 3), DrawOrderKey(0, 0)});
    GameEntity* child = Entity(root);
    DrawOrderGroup* inner = Group(child, 0, 0);  // same key as a's second item
    TestRenderable* b = Renderable(child, {DrawOrderKey(0, 1)});
    GameEntity* grandchild = Entity(child);
    // This entity has no group of its own, so the item belongs to the nearest group above, inner.
    // Its layer of -1 puts it ahead of b although it was collected from deeper in the tree.
    TestRenderable* c = Renderable(grandchild, {DrawOrderKey(-1, 0)});
    Update();
    EXPECT_EQ(g->ParentSlot(), kNone);
    EXPECT_EQ(inner->ParentSlot(), g->slot);
    // g's members by key: a[1] (0,0), inner (0,0), a[0] (0,3); inner's
    // members take the numbers right after inner: c (-1,0), then b.
    EXPECT_EQ(a->items[1].order, 1u);
    // A nested group uses up a number itself. Inner takes 2, its two items take 3 and 4, and the
    // outer list resumes at 5.
    EXPECT_EQ(inner->OrderNumber(), 2u);
    EXPECT_EQ(c->items[0].order, 3u);
    EXPECT_EQ(b->items[0].order, 4u);
    EXPECT_EQ(a->items[0].order, 5u);
    for (TestRenderable* r : {a, b, c})
        for (const Item& item : r->items) EXPECT_EQ(item.group, g->slot);  // the root's slot
    EXPECT_TRUE(Dirty().empty());
    EXPECT_EQ(g->dirty, 0);
    EXPECT_EQ(inner->dirty, 0);
    // The registry keeps one summary per registered group, found by the group's slot.
    ASSERT_EQ(Registry().summaries.count, 2u);
    EXPECT_EQ(Registry().summaries[g->slot].key, g->Key());
}

TEST_F(DrawOrderTest, DisabledGroupsAreTransparentAndSortAsRootCutsTheTree) {
    GameEntity* root = Entity();
    DrawOrderGroup* g = Group(root);
    GameEntity* off = Entity(root);
    DrawOrderGroup* disabled = Group(off, 0, 0, false, false);
    // The disabled group on the same entity is skipped when looking for an owner, so this item
    // goes to g, one entity further up.
    TestRenderable* underDisabled = Renderable(off, {DrawOrderKey(0, 1)});
    GameEntity* deeper = Entity(off);
    DrawOrderGroup* live = Group(deeper);
    GameEntity* separate = Entity(root);
    // With sortAsRoot set, the group starts a tree of its own although g sits on the parent
    // entity; its numbering therefore starts again at 1.
    DrawOrderGroup* own = Group(separate, 0, 0, true);
    TestRenderable* inOwn = Renderable(separate, {DrawOrderKey(0, 0)});
    Update();
    EXPECT_EQ(disabled->slot, kNone);
    EXPECT_EQ(underDisabled->items[0].group, g->slot);
    EXPECT_EQ(live->ParentSlot(), g->slot);
    EXPECT_EQ(own->ParentSlot(), kNone);
    EXPECT_EQ(inOwn->items[0].group, own->slot);
    EXPECT_EQ(inOwn->items[0].order, 1u);  // first of its own tree

    // Switching the outer group off hands its members to nobody.
    BaseComponent_SetEnabled(g, false);
    Update();
    // No enabled group is left above this item, so its group is reset. The live group stays
    // registered but becomes a root.
    EXPECT_EQ(underDisabled->items[0].group, kNone);
    EXPECT_EQ(live->ParentSlot(), kNone);
}

TEST_F(DrawOrderTest, InactiveRenderablesGetNoOrderAndKeepTheirGroup) {
    GameEntity* root = Entity();
    DrawOrderGroup* g = Group(root);
    GameEntity* child = Entity(root);
    TestRenderable* r = Renderable(child, {DrawOrderKey(0, 0)});
    Update();
    ASSERT_EQ(r->items[0].order, 1u);
    // Writes the fields directly, so no component hears of the change. The cached state must be
    // reset by hand, or GameEntity_IsActiveCached would keep returning the old value.
    child->activeSelf = 0;
    child->activeCache = kActiveCacheUnknown;
    r->items[0].group = g->slot;
    // Nothing above marked the group as dirty, so without this call the update would have no
    // reason to visit it.
    DrawOrderGroup_Queue(g);
    Update();
    EXPECT_EQ(r->items[0].group, g->slot);  // not collected, left as it was
    // Ordered directly: an inactive item gets order none.
    LabeledArray<DrawOrderGroup*> groups;
    LabeledArray<Component*> renderables;
    LabeledArray_PushBack(renderables, static_cast<Component*>(r));
    // The update never collects an inactive renderable, so the step is called directly with one in
    // its list to reach that case.
    DrawOrderGroup_AssignOrder(1, g->slot, g->slot, renderables, groups);
    EXPECT_EQ(r->items[0].order, kNone);
    EXPECT_EQ(r->items[0].group, g->slot);
    LabeledArray_FreeAndReset(groups);
    LabeledArray_FreeAndReset(renderables);
}

TEST_F(DrawOrderTest, RemovalMovesOnlyTheLastGroup) {
    std::vector<DrawOrderGroup*> g;
    std::vector<TestRenderable*> r;
    for (int i = 0; i < 3; ++i) {
        GameEntity* e = Entity();
        g.push_back(Group(e));
        r.push_back(Renderable(e, {DrawOrderKey(0, 0)}));
    }
    // Empties the dirty list first, so that whatever appears in it later was put there by a
    // removal.
    Update();
    ASSERT_EQ(g[2]->slot, 2u);
    DrawOrderGroupRegistry_Remove(&Registry(), g[2]);  // the last: nobody moves
    EXPECT_EQ(g[2]->slot, kNone);
    EXPECT_EQ(g[0]->slot, 0u);
    EXPECT_EQ(g[1]->slot, 1u);
    EXPECT_TRUE(Dirty().empty());

    // The last group fills the gap: with two groups left, g[1] moves from slot 1 to slot 0. Its
    // items are rewritten to the new slot and it is queued again.
    DrawOrderGroupRegistry_Remove(&Registry(), g[0]);
    EXPECT_EQ(g[1]->slot, 0u);
    EXPECT_EQ(Registry().groups.count, 1u);
    EXPECT_EQ(r[1]->items[0].group, 0u);  // members follow the moved group
    EXPECT_EQ(Dirty(), std::vector<DrawOrderGroup*>{g[1]});
    DrawOrderGroupRegistry_Remove(&Registry(), g[0]);  // unregistered: ignored
    EXPECT_EQ(Registry().groups.count, 1u);
    // Slot 1 was in use until the move and now lies past the end, so the lookup gives null.
    EXPECT_EQ(DrawOrderGroupRegistry_FindBySlot(&Registry(), 1), nullptr);
    EXPECT_EQ(DrawOrderGroupRegistry_FindBySlot(&Registry(), kNone), nullptr);
}

TEST_F(DrawOrderTest, QueueingKeepsTheTailAndIgnoresUnregisteredGroups) {
    GameEntity* a = Entity();
    GameEntity* b = Entity();
    DrawOrderGroup* first = Group(a);
    DrawOrderGroup* second = Group(b);
    // No update has run yet: attaching alone queued both groups, in the order they were attached.
    EXPECT_EQ(Dirty(), (std::vector<DrawOrderGroup*>{first, second}));
    DrawOrderGroup_Queue(second);
    EXPECT_EQ(Dirty(), (std::vector<DrawOrderGroup*>{first, second}));
    // A group already in the list moves to the tail and does not appear twice.
    DrawOrderGroup_Queue(first);
    EXPECT_EQ(Dirty(), (std::vector<DrawOrderGroup*>{second, first}));
    // Never attached to an entity, so it has no slot. Queueing sets its flag but leaves its link
    // out of the list.
    DrawOrderGroup loose(kLabel);
    DrawOrderGroup_Queue(&loose);
    EXPECT_EQ(loose.dirty, 1);
    EXPECT_EQ(loose.dirtyLink.next, nullptr);
}

TEST_F(DrawOrderTest, TreesAboveTheLimitKeepTheirOrder) {
    for (uint32_t members : {kDrawOrderLimit, kDrawOrderLimit + 1}) {
        SCOPED_TRACE(members);
        GameEntity* root = Entity();
        DrawOrderGroup* g = Group(root);
        std::vector<TestRenderable*> rs;
        // Counts from 1 because the root group is itself a member: the limit is reached with one
        // renderable fewer.
        for (uint32_t i = 1; i < members; ++i)
            rs.push_back(Renderable(root, {DrawOrderKey(0, 0), DrawOrderKey(0, 1)}));  // items do not count
        LogCapture log;
        Update();
        if (members == kDrawOrderLimit) {
            EXPECT_EQ(log.Count(), 0u);
            // All first items sort before all second items, and equal keys keep their collection
            // order. With three renderables the first items would get 1 to 3 and the second items
            // 4 to 6, so the last one gets twice the renderable count.
            EXPECT_EQ(rs.back()->items[1].order, 2 * (members - 1));
        } else {
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains("4095"));
            // The numbering was skipped for the whole tree, so the item still has the kNone it was
            // created with.
            EXPECT_EQ(rs.back()->items[1].order, kNone);
            EXPECT_EQ(rs.back()->items[1].group, g->slot);  // re-linked all the same
        }
        // Takes this round's group out of play, so the next round deals with its own tree only.
        BaseComponent_SetEnabled(g, false);
    }
}

TEST_F(DrawOrderTest, OrderLayersAreFoundByIdAndName) {
    TagLayerRegistry* layers = TagLayerRegistry_Create(304);
    TagLayerRegistry* previous = TagLayerRegistry_Get();
    TagLayerRegistry_SetGlobal(layers);
    for (int32_t id : {9, 4}) {
        OrderLayer* l = LabeledArray_EmplaceBack(layers->orderLayers);
        ShortString_InitWithLabel(l->name, 75);
        // Both names have four characters, so one length serves for both.
        ShortString_Assign(l->name, id == 9 ? "nine" : "four", 4);
        l->id = id;
    }
    layers->defaultOrderLayerIndex = 1;  // "nine" is the default: values count from it
    GameEntity* e = Entity();
    DrawOrderGroup* g = Group(e);
    // Clears the entry left by attaching, so that the dirty check below shows the effect of the
    // layer change alone.
    Update();
    DrawOrderGroup_SetOrderLayerById(g, 4);
    // The group stores a distance from the default layer, not an id. "four" directly follows
    // "nine" in the list, which makes it 1.
    EXPECT_EQ(g->orderLayerValue, 1);
    EXPECT_EQ(DrawOrderGroup_GetOrderLayerId(g), 4);
    EXPECT_EQ(Dirty(), std::vector<DrawOrderGroup*>{g});
    {
        LogCapture log;
        DrawOrderGroup_SetOrderLayerById(g, 77);  // unknown: reported, kept
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(g->orderLayerValue, 1);
    }
    ShortString name;
    ShortString_Assign(name, "nine", 4);
    DrawOrderGroup_SetOrderLayerByName(g, name);
    EXPECT_EQ(g->orderLayerValue, 0);
    ShortString_Assign(name, "none", 4);
    DrawOrderGroup_SetOrderLayerByName(g, name);  // unknown name: id 0, value 0
    EXPECT_EQ(g->orderLayerValue, 0);
    ShortString_Destroy(name);
    // The global pointer is put back before the registry is destroyed, so it does not point at
    // freed memory while TearDown runs.
    TagLayerRegistry_SetGlobal(previous);
    TagLayerRegistry_Destroy(layers, 1);
}

}  // namespace
}  // namespace orrery
