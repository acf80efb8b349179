/*
 * Gives the renderable items and nested groups of an entity subtree consecutive draw-order
 * numbers, one tree at a time. A change reaches DrawOrderGroup_Refresh, which queues the group if
 * it is live and otherwise releases its members and queues whichever live groups must take over.
 * The registry's update later calls DrawOrderGroup_ProcessDirty, and DrawOrderGroup_Rebuild climbs
 * to the root, lists the tree, writes slots from the outermost group inwards and then numbers
 * everything recursively. Slots tie it together: members store a group's slot, so a slot has to be
 * handed out before the first refresh and kept until the last one.
 */
#include "objects/entities/draw_order_group.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/types/class_declaration.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/tag_layer_registry.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

ClassIndexRange g_renderableClassRange = {0, 0};

namespace {

// Interest bits given by the transform-change dispatcher to the two change
// handlers; none until they are registered.
constexpr uint32_t kNoInterestBit = 0xFFFFFFFFu;
// Both bits are read whenever a group is enabled or disabled, so they have to be stored before the
// first group is enabled for its transform to be watched.
uint32_t g_refreshInterestBit = kNoInterestBit;
uint32_t g_dirtyInterestBit = kNoInterestBit;

// Asks the hierarchy to report, or stop reporting, changes of this group's transform to the two
// handlers. A bit that was never registered is skipped, because kNoInterestBit is no valid bit
// number.
void SetInterestBits(DrawOrderGroup* group, bool set) {
    Component* transform = Entity_Transform(group->owner);
    if (transform == nullptr || g_entityHierarchy->setInterestBit == nullptr) return;
    for (uint32_t bit : {g_refreshInterestBit, g_dirtyInterestBit})
        if (bit != kNoInterestBit) g_entityHierarchy->setInterestBit(transform, bit, set);
}

// Yields null for a component that does not implement GroupedRenderable, so callers test the
// result even after the class range matched.
GroupedRenderable* AsRenderable(Component* component) { return dynamic_cast<GroupedRenderable*>(component); }

bool IsGroupClass(uint32_t classIndex) { return classIndex == DrawOrderGroup_Class()->classIndex; }

// The first component of the entity in the group class range.
DrawOrderGroup* GroupOn(GameEntity* entity) {
    return static_cast<DrawOrderGroup*>(
        GameEntity_FindComponentInClassRange(entity, DrawOrderGroup_ClassRange()));
}

DrawOrderGroup* GroupUpward(GameEntity* entity) {
    return static_cast<DrawOrderGroup*>(Entity_FindComponentUpward(entity, DrawOrderGroup_ClassRange()));
}

// The live group enclosing `entity` (itself included).
DrawOrderGroup* EnclosingLiveGroup(GameEntity* entity) {
    // GroupUpward stops at the nearest group whether or not it is live. A switched-off group must
    // not hide a live one further up, so the search resumes at the parent of the entity that
    // carries it.
    DrawOrderGroup* up = GroupUpward(entity);
    if (up == nullptr) return nullptr;
    if (DrawOrderGroup_IsLive(up)) return up;
    Component* parent = Entity_ParentTransform(up->owner);
    return parent != nullptr ? DrawOrderGroup_FindLiveAncestor(parent) : nullptr;
}

// Items of the entity's renderables join group A; an inactive entity's
// items are released but never claimed.
void ApplyItems(GameEntity* entity, uint32_t assigned) {
    const bool entityActive = GameEntity_IsActiveCached(entity);
    for (const ComponentEntry& entry : entity->components) {
        if (!ClassIndexRange_Contains(g_renderableClassRange, entry.classIndex)) continue;
        GroupedRenderable* renderable = AsRenderable(entry.component);
        if (renderable == nullptr) continue;
        for (uint32_t item = 0; item < renderable->ItemCount(); ++item)
            if (entityActive || assigned == kDrawOrderNoSlot) renderable->SetItemGroup(assigned, item);
    }
}

// The child count is read again on each pass, so f must not add, remove or reorder children of
// this transform, or some would be skipped or visited twice.
template <class F>
void ForEachChild(Component* transform, F&& f) {
    if (transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    for (uint32_t i = 0; i < g_entityHierarchy->childCount(transform); ++i)
        f(g_entityHierarchy->childAt(transform, i));
}

// Writes one slot into everything below the transform, including the items and child groups inside
// nested live groups. The result is therefore final only after the nested groups have written
// their own slots over it, which DrawOrderGroup_Rebuild ensures by going through the groups in
// pre-order.
void PropagateSlot(Component* transform, uint32_t assigned) {
    ForEachChild(transform, [&](Component* child) {
        GameEntity* entity = child->owner;
        if (DrawOrderGroup* group = GroupOn(entity); group != nullptr && DrawOrderGroup_IsLive(group)) {
            // A live group that sorts as root starts a separate tree: neither its parent slot nor
            // anything beneath it may be touched. CollectComponents cuts the listing at the same
            // place, and the two tests must stay in agreement.
            if (group->sortAsRoot != 0) return;
            group->SetParentSlot(assigned);
        }
        ApplyItems(entity, assigned);
        PropagateSlot(child, assigned);
    });
}

// Appends the entity's groups and renderables to the lists. When a separate tree starts here,
// cutOff tells the caller not to descend either.
void CollectComponents(GameEntity* entity, bool belowRoot, LabeledArray<DrawOrderGroup*>& groups,
                       LabeledArray<Component*>& renderables, bool* cutOff) {
    const uint64_t renderablesBefore = renderables.count;
    for (const ComponentEntry& entry : entity->components) {
        if (IsGroupClass(entry.classIndex)) {
            auto* group = static_cast<DrawOrderGroup*>(entry.component);
            if (belowRoot && group->sortAsRoot != 0 && DrawOrderGroup_IsLive(group)) {
                // The group component may come after renderables of the same entity that are
                // already listed. They belong to the other tree, so the list is cut back to its
                // length on entry.
                renderables.count = renderablesBefore;  // the subtree is another tree
                *cutOff = true;
                return;
            }
            LabeledArray_PushBack(groups, group);
        } else if (ClassIndexRange_Contains(g_renderableClassRange, entry.classIndex)) {
            LabeledArray_PushBack(renderables, entry.component);
        }
    }
}

void CollectBelow(GameEntity* entity, LabeledArray<DrawOrderGroup*>& groups,
                  LabeledArray<Component*>& renderables) {
    bool cutOff = false;
    // An inactive entity adds nothing itself, but its children are still visited, and cutOff stays
    // false for it.
    if (GameEntity_IsActiveCached(entity)) CollectComponents(entity, true, groups, renderables, &cutOff);
    if (cutOff) return;
    ForEachChild(Entity_Transform(entity),
                 [&](Component* child) { CollectBelow(child->owner, groups, renderables); });
}

// One entry to be sorted by AssignOrder: either a single item of a renderable or a whole nested
// group. A renderable with three items can give three entries with different keys, so other
// members may be drawn between its items.
struct OrderMember {
    Component* component;  // the renderable, or null for a group
    GroupedRenderable* renderable;
    DrawOrderGroup* group;
    uint32_t key;
    uint32_t item;
};

}  // namespace

ORRERY_ENGINE_CLASS(DrawOrderGroup, BaseComponent_Class(), 210, kClassStored)

ClassIndexRange DrawOrderGroup_ClassRange() {
    const ClassRecord* record = DrawOrderGroup_Class();
    return ClassIndexRange{record->classIndex, record->descendantCount};
}

// The list node points back to its group, which is how the registry's update gets from a dirty
// link to the group it must process.
DrawOrderGroup::DrawOrderGroup(uint16_t label) : BaseComponent(label) { dirtyLink.owner = this; }

// The slot table and the dirty list hold plain pointers to the group, so both must let go of it
// before its memory is released.
DrawOrderGroup::~DrawOrderGroup() { DrawOrderGroup_Teardown(this); }

void DrawOrderGroup::Activate() { DrawOrderGroup_OnEnable(this); }

void DrawOrderGroup::Deactivate() { DrawOrderGroup_OnDisable(this); }

EngineObject* DrawOrderGroup_Create(uint16_t label, int /*mode*/) {
    void* memory =
        MemoryLabel_Allocate(sizeof(DrawOrderGroup), alignof(DrawOrderGroup), label, __FILE__, __LINE__);
    return new (memory) DrawOrderGroup(label);
}

// The slot test matters as much as the two switches: without a registry a group never gets a slot,
// so it is never live and members could not name it.
bool DrawOrderGroup_IsLive(const DrawOrderGroup* group) {
    return Component_IsSwitchedOn(group) && group->active != 0 && group->slot != kDrawOrderNoSlot;
}

// Marks the group and moves it to the tail of the dirty list, so a group queued twice is still
// linked once. Without a slot or a registry only the flag is set. A node already at the tail stays
// where it is.
void DrawOrderGroup_Queue(DrawOrderGroup* group) {
    group->dirty = 1;
    DrawOrderGroupRegistry* registry = g_drawOrderGroupRegistry;
    if (group->slot == kDrawOrderNoSlot || registry == nullptr ||
        registry->dirtyList.prev == &group->dirtyLink)
        return;
    // The push overwrites both pointers of the node, so it has to leave its old place first or its
    // former neighbours would still point to it.
    DrawOrderDirtyList_Unlink(&group->dirtyLink);
    DrawOrderDirtyList_PushTail(&registry->dirtyList, &group->dirtyLink);
}

// Climbs from group to group rather than entity by entity. With a live group on A, a switched-off
// one on its child B and a start at B's child C, the first pass finds B's group, the second starts
// at A and returns A's. Null means no live group encloses the start.
DrawOrderGroup* DrawOrderGroup_FindLiveAncestor(Component* transform) {
    while (transform != nullptr) {
        GameEntity* entity = transform->owner;
        if (entity == nullptr) return nullptr;
        DrawOrderGroup* group = GroupUpward(entity);
        if (group == nullptr) return nullptr;
        if (DrawOrderGroup_IsLive(group)) return group;
        transform = Entity_ParentTransform(group->owner);
    }
    return nullptr;
}

// Claims the subtree for a live group. For any other group the same walk writes kDrawOrderNoSlot
// and so releases it, which is how DrawOrderGroup_Refresh uses it.
void DrawOrderGroup_AssignMembers(DrawOrderGroup* group) {
    if (group->owner == nullptr) return;
    Component* transform = Entity_Transform(group->owner);
    if (transform == nullptr) return;
    const uint32_t assigned = DrawOrderGroup_IsLive(group) ? group->slot : kDrawOrderNoSlot;
    ApplyItems(group->owner, assigned);
    PropagateSlot(transform, assigned);
}

void DrawOrderGroup_Refresh(DrawOrderGroup* group) {
    // The old parent may no longer apply after a move or a change of sortAsRoot. Clearing it makes
    // the group count as top-level until a rebuild from an enclosing root writes the parent slot
    // again.
    group->SetParentSlot(kDrawOrderNoSlot);
    if (DrawOrderGroup_IsLive(group)) {
        DrawOrderGroup_Queue(group);
        return;
    }
    if (group->owner == nullptr) return;
    // The members go to the nearest live group above, if there is one.
    if (DrawOrderGroup* target = EnclosingLiveGroup(group->owner)) {
        DrawOrderGroup_Queue(target);
        // The group is not live at this point, so this only releases the members. The queued
        // target gives them its slot when its tree is rebuilt.
        DrawOrderGroup_AssignMembers(group);
        return;
    }
    // With no live group above, each group directly under this one becomes the root of its own
    // tree and is queued. Groups further down need no entry, since they are reached when the tree
    // above them is rebuilt.
    LabeledArray<Component*> below;
    LabeledArray_Init(below, kMemoryLabelTemp);
    Entity_CollectComponentsBelow(group->owner, DrawOrderGroup_ClassRange(), below);
    for (Component* component : below) {
        auto* child = static_cast<DrawOrderGroup*>(component);
        // Children are recognised by this group's slot number, so the slot must not have been
        // given up or reused before this comparison.
        if (child->ParentSlot() == group->slot) {
            child->SetParentSlot(kDrawOrderNoSlot);
            DrawOrderGroup_Queue(child);
        }
    }
    LabeledArray_FreeAndReset(below);
    DrawOrderGroup_AssignMembers(group);
}

// The slot comes first because DrawOrderGroup_IsLive and DrawOrderGroup_Queue both depend on it. A
// new group takes the end of the table: with four groups registered it gets slot 4.
void DrawOrderGroup_OnEnable(DrawOrderGroup* group) {
    if (DrawOrderGroupRegistry* registry = g_drawOrderGroupRegistry) {
        group->slot = static_cast<uint32_t>(registry->groups.count);
        LabeledArray_PushBack(registry->groups, group);
    }
    DrawOrderGroup_Refresh(group);
    SetInterestBits(group, true);
    ChangeNotify_Fire(group);
}

void DrawOrderGroup_OnDisable(DrawOrderGroup* group) {
    SetInterestBits(group, false);
    // Refresh has to run before the removal: it finds the child groups through this group's slot,
    // and the removal clears that slot and may pass it to another group.
    DrawOrderGroup_Refresh(group);
    if (g_drawOrderGroupRegistry != nullptr) DrawOrderGroupRegistry_Remove(g_drawOrderGroupRegistry, group);
    // Comes after the refresh and the removal, so that nothing queued by them leaves this group in
    // the list.
    DrawOrderDirtyList_Unlink(&group->dirtyLink);
    ChangeNotify_Fire(group);
}

// Can follow DrawOrderGroup_OnDisable without harm: the slot is then already kDrawOrderNoSlot and
// unlinking a node outside the list does nothing. It does not refresh, so members are not handed
// on here.
void DrawOrderGroup_Teardown(DrawOrderGroup* group) {
    if (group->slot != kDrawOrderNoSlot && g_drawOrderGroupRegistry != nullptr)
        DrawOrderGroupRegistry_Remove(g_drawOrderGroupRegistry, group);
    DrawOrderDirtyList_Unlink(&group->dirtyLink);
}

// Writes the fields directly instead of through the setters, so there is one refresh for all of
// them and no change notification.
void DrawOrderGroup_Reset(DrawOrderGroup* group) {
    group->storedValue = 0;
    group->orderLayerValue = 0;
    group->orderInLayer = 0;
    group->sortAsRoot = 0;
    group->storedFlag = 0;
    DrawOrderGroup_Refresh(group);
}

void DrawOrderGroup_OnLoaded(DrawOrderGroup* group, int32_t mode) {
    // Refresh decides by DrawOrderGroup_IsLive, which reads the active state, so that state is
    // brought up to date first.
    Component_UpdateActiveState(group, mode);
    // Mode 0 and any mode sharing a bit with 0x17 refresh. Mode 8 shares none (8 & 0x17 is 0), so
    // it stops after the active state.
    if (mode == 0 || (mode & 0x17) != 0) DrawOrderGroup_Refresh(group);
}

void DrawOrderGroup_SwitchOffAndRefresh(DrawOrderGroup* group) {
    if (!Component_IsSwitchedOn(group) || group->owner == nullptr) return;
    // Once switched off the group is no longer live, so the refresh releases its members instead
    // of queueing the group itself.
    Component_SetSwitchedOn(group, false);
    DrawOrderGroup_Refresh(group);
}

void DrawOrderGroup_SetOrderInLayer(DrawOrderGroup* group, int16_t value) {
    if (group->orderInLayer == value) return;
    group->orderInLayer = value;
    DrawOrderGroup_Refresh(group);
    ChangeNotify_Fire(group);
}

void DrawOrderGroup_SetSortAsRoot(DrawOrderGroup* group, bool value) {
    const uint8_t stored = value ? 1 : 0;
    if (group->sortAsRoot == stored) return;
    group->sortAsRoot = stored;
    DrawOrderGroup_Refresh(group);
    ChangeNotify_Fire(group);
}

int32_t DrawOrderGroup_GetOrderLayerId(const DrawOrderGroup* group) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    return registry != nullptr ? TagLayerRegistry_OrderLayerIdFromValue(registry, group->orderLayerValue) : 0;
}

// Layer values are offsets from the default layer, so layers listed before it become negative.
// With the default at index 2, the layer at index 0 is stored as -2 and its key starts with
// 0x7FFE, below the 0x8000 of the default. Id 0 stores offset 0 without a lookup. There is no test
// for an equal value, so setting the same layer again still refreshes and notifies.
void DrawOrderGroup_SetOrderLayerById(DrawOrderGroup* group, int32_t id) {
    int32_t value = 0;
    if (id != 0) {
        const TagLayerRegistry* registry = TagLayerRegistry_Get();
        int64_t position = -1;
        if (registry != nullptr)
            for (uint64_t i = 0; i < registry->orderLayers.count && position < 0; ++i)
                if (registry->orderLayers[i].id == id) position = static_cast<int64_t>(i);
        // A missing registry also leaves the position at -1 and returns here, so the registry is
        // not null when it is read below.
        if (position < 0) {
            std::string text;
            FormatString(text, "Draw-order group: there is no order layer with id %d", id);
            LogReport_Simple(text.c_str(), __FILE__, __LINE__, group->instanceId);
            return;
        }
        value = static_cast<int32_t>(position - registry->defaultOrderLayerIndex);
    }
    group->orderLayerValue = static_cast<int16_t>(value);
    DrawOrderGroup_Refresh(group);
    ChangeNotify_Fire(group);
}

// A name that resolves to id 0 is not reported as an error: it puts the group on offset 0, the
// default layer.
void DrawOrderGroup_SetOrderLayerByName(DrawOrderGroup* group, const ShortString& name) {
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    DrawOrderGroup_SetOrderLayerById(group,
                                     registry != nullptr ? TagLayerRegistry_FindByName(registry, name) : 0);
}

// The flag may already have been cleared by the rebuild of a tree containing this group. Then only
// the unlinking is left to do, and the tree is not numbered a second time.
void DrawOrderGroup_ProcessDirty(DrawOrderGroup* group) {
    if (group->dirty != 0) DrawOrderGroup_Rebuild(group);
    DrawOrderDirtyList_Unlink(&group->dirtyLink);
}

void DrawOrderGroup_CollectTree(GameEntity* entity, LabeledArray<DrawOrderGroup*>& groups,
                                LabeledArray<Component*>& renderables) {
    bool cutOff = false;
    // The starting entity passes false for belowRoot, because its own sortAsRoot flag must not cut
    // off the very tree being listed.
    if (GameEntity_IsActiveCached(entity)) CollectComponents(entity, false, groups, renderables, &cutOff);
    ForEachChild(Entity_Transform(entity),
                 [&](Component* child) { CollectBelow(child->owner, groups, renderables); });
}

void DrawOrderGroup_Rebuild(DrawOrderGroup* group) {
    if (group->owner == nullptr) return;
    // A tree is always rebuilt from its root.
    if (group->sortAsRoot == 0) {
        // The search starts at the parent, as starting at the entity itself would find this group
        // again and recurse without end. Groups that sort as root skip the climb.
        Component* parent = Entity_ParentTransform(group->owner);
        if (DrawOrderGroup* root = parent != nullptr ? EnclosingLiveGroup(parent->owner) : nullptr) {
            DrawOrderGroup_Rebuild(root);
            return;
        }
    }
    LabeledArray<DrawOrderGroup*> groups;
    LabeledArray<Component*> renderables;
    LabeledArray_Init(groups, kMemoryLabelTemp);
    LabeledArray_Init(renderables, kMemoryLabelTemp);
    DrawOrderGroup_CollectTree(group->owner, groups, renderables);
    // The list is in pre-order, so an outer group writes its slot first and each inner group then
    // overwrites it for its own members. In reverse order the outermost slot would win everywhere.
    for (DrawOrderGroup* member : groups) {
        if (DrawOrderGroup_IsLive(member)) {
            DrawOrderGroup_AssignMembers(member);
            member->dirty = 0;
        }
    }
    // Order numbers have 12 bits, which makes 4095 the highest. A tree with 4000 renderables and
    // 96 groups counts 4096 and is not numbered, although its slots have been assigned and its
    // dirty flags cleared by then.
    if (groups.count + renderables.count > kDrawOrderLimit) {
        std::string text;
        FormatString(
            text, "Draw-order group tree has %llu members; at most %u can be ordered, so its order is kept",
            static_cast<unsigned long long>(groups.count + renderables.count), kDrawOrderLimit);
        LogReport_Simple(text.c_str(), __FILE__, __LINE__, group->instanceId);
    } else {
        const uint32_t root = DrawOrderGroup_IsLive(group) ? group->slot : kDrawOrderNoSlot;
        DrawOrderGroup_AssignOrder(1, root, group->slot, renderables, groups);
    }
    LabeledArray_FreeAndReset(groups);
    LabeledArray_FreeAndReset(renderables);
}

// Sorts the direct members of one slot and numbers them depth first. Take root slot 2 with items
// of keys 10 and 30, and a nested group in slot 5 with key 20 and two items. The first item gets
// 1, the nested group 2, its items 3 and 4, the last item 5, and 6 is returned. The nested block
// stays together because its numbers are used up before the outer loop goes on.
uint32_t DrawOrderGroup_AssignOrder(uint32_t next, uint32_t root, uint32_t parent,
                                    const LabeledArray<Component*>& renderables,
                                    const LabeledArray<DrawOrderGroup*>& groups) {
    LabeledArray<OrderMember> members;
    LabeledArray_Init(members, kMemoryLabelTemp);
    // The whole member list is taken before any number is given out. Numbering a nested group
    // rewrites its items to the root's slot, and a later scan for that slot would pick them up
    // again as direct members.
    for (Component* component : renderables) {
        GroupedRenderable* renderable = AsRenderable(component);
        if (renderable == nullptr) continue;
        for (uint32_t item = 0; item < renderable->ItemCount(); ++item)
            if (renderable->GetItemGroup(item) == parent)
                LabeledArray_PushBack(
                    members, OrderMember{component, renderable, nullptr, renderable->GetItemKey(item), item});
    }
    for (DrawOrderGroup* group : groups)
        if (group->ParentSlot() == parent)
            LabeledArray_PushBack(members, OrderMember{nullptr, nullptr, group, group->Key(), 0});
    // Stable: equal keys keep list order, so items come before groups.
    std::stable_sort(members.begin(), members.end(),
                     [](const OrderMember& a, const OrderMember& b) { return a.key < b.key; });
    for (const OrderMember& member : members) {
        if (member.group != nullptr) {
            DrawOrderGroup* group = member.group;
            group->SetOrderNumber(next++);
            // A nested group that is not live still takes a number but has no members to descend
            // into. If the tree has no live root, the first live group on the way down serves as
            // root for what is below it.
            if (DrawOrderGroup_IsLive(group))
                next = DrawOrderGroup_AssignOrder(next, root != kDrawOrderNoSlot ? root : group->slot,
                                                  group->slot, renderables, groups);
            group->dirty = 0;
            continue;
        }
        Component* component = member.component;
        GroupedRenderable* renderable = member.renderable;
        if (component->owner != nullptr && GameEntity_IsActiveCached(component->owner)) {
            // Items end up naming the root of the tree, not the nested group they were sorted in;
            // their place inside the block is carried by the order number alone.
            renderable->SetItemGroup(root, member.item);
            renderable->SetItemOrder(next++, member.item);
        } else {
            // An item that cannot be drawn is marked as unordered and uses up no number.
            renderable->SetItemOrder(kDrawOrderNoSlot, member.item);
        }
    }
    LabeledArray_FreeAndReset(members);
    return next;
}

void GroupedRenderable_ClearGroup(Component* renderable) {
    GroupedRenderable* r = AsRenderable(renderable);
    if (r == nullptr) return;
    for (uint32_t item = 0; item < r->ItemCount(); ++item) r->SetItemGroup(kDrawOrderNoSlot, item);
}

void DrawOrderGroup_OnRenderableChanged(Component* renderable) {
    GroupedRenderable* r = AsRenderable(renderable);
    if (r == nullptr) return;
    // Item 0 stands for the whole renderable. Numbered items carry the root's slot, so this
    // normally queues the root directly.
    const uint32_t slot = r->ItemCount() != 0 ? r->GetItemGroup(0) : kDrawOrderNoSlot;
    if (slot != kDrawOrderNoSlot) {
        if (DrawOrderGroup* group = DrawOrderGroupRegistry_FindBySlot(g_drawOrderGroupRegistry, slot))
            DrawOrderGroup_Queue(group);
        return;
    }
    // The renderable is in no group yet, for example because it has just been added, so the
    // hierarchy is searched instead. The rebuild of the group found will claim its items.
    DrawOrderGroup* found = renderable->owner != nullptr ? EnclosingLiveGroup(renderable->owner) : nullptr;
    if (found != nullptr)
        DrawOrderGroup_Queue(found);
    else
        GroupedRenderable_ClearGroup(renderable);
}

// A negative bit turns that handler off. The values are only stored here; groups already enabled
// are not visited.
void DrawOrderGroup_SetInterestBits(int32_t refreshBit, int32_t dirtyBit) {
    g_refreshInterestBit = refreshBit >= 0 ? static_cast<uint32_t>(refreshBit) : kNoInterestBit;
    g_dirtyInterestBit = dirtyBit >= 0 ? static_cast<uint32_t>(dirtyBit) : kNoInterestBit;
}

DrawOrderGroup* DrawOrderGroup_OnEntity(GameEntity* entity) {
    return entity != nullptr ? GroupOn(entity) : nullptr;
}

}  // namespace orrery
