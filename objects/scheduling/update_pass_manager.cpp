/*
 * Calls one of three component operations on groups of members, group after group in key order.
 * Joining puts a member's node in its group's pending list; a pass first merges pending into
 * active and then walks the active lists, so a member that joins during a pass waits for the next
 * one. The nodes live inside the memberships and the managers only link them, so leaving is a
 * plain unlink. The four global managers must be created before a join has any effect.
 */
#include "objects/scheduling/update_pass_manager.h"

#include <iterator>
#include <new>
#include <stdexcept>

#include "core/memory/memory_label.h"
#include "objects/entities/component.h"
#include "services/logging/profiler_scope.h"

namespace orrery {

static_assert(sizeof(UpdatePassManager) == 24);

UpdatePassManager* g_updatePassManagers[4] = {nullptr, nullptr, nullptr, nullptr};

void BaseComponent_PassOne(BaseComponent* component) { component->PassOne(); }
void BaseComponent_PassTwo(BaseComponent* component) { component->PassTwo(); }
void BaseComponent_PassThree(BaseComponent* component) { component->PassThree(); }

namespace {

// Lets a list head stand in for a node, so the link code needs no special case at the ends. Only
// previous and next may be used through the result; a head has no component.
PassListNode* AsNode(PassListHead* head) { return reinterpret_cast<PassListNode*>(head); }

PassListHead* NewListHead() {
    auto* head = static_cast<PassListHead*>(
        MemoryLabel_Allocate(sizeof(PassListHead), 16, kPassListHeadLabel, __FILE__, __LINE__));
    head->previous = AsNode(head);
    head->next = AsNode(head);
    return head;
}

bool ListEmpty(const PassListHead* head) { return head->next == reinterpret_cast<const PassListNode*>(head); }

// Moves every node of `from` to the end of `to`, keeping their order.
void SpliceToEnd(PassListHead* to, PassListHead* from) {
    // Needed for correctness: the first node of an empty list is its own head, which would
    // otherwise be linked into the target list as a member.
    if (ListEmpty(from)) return;
    PassListNode* first = from->next;
    PassListNode* last = from->previous;
    PassListNode* toNode = AsNode(to);
    // With to = [a] and from = [b, c] the result is [a, b, c], and from is left empty and ready
    // for use.
    first->previous = to->previous;
    to->previous->next = first;
    last->next = toNode;
    to->previous = last;
    from->next = AsNode(from);
    from->previous = AsNode(from);
}

int32_t KeyOf(OrderedTreeLinks* links) { return reinterpret_cast<PassMapNode*>(links)->value.key; }
PassGroup& GroupOf(OrderedTreeLinks* links) { return reinterpret_cast<PassMapNode*>(links)->value.group; }

OrderedTreeLinks* NewMapNode() {
    return static_cast<OrderedTreeLinks*>(
        MemoryLabel_Allocate(sizeof(PassMapNode), 16, kUpdatePassLabel, __FILE__, __LINE__));
}

PassGroup& FindOrInsertGroup(UpdatePassManager* manager, int32_t key) {
    OrderedTreeLinks* parent = nullptr;
    bool asLeft = false;
    if (OrderedTreeLinks* found = OrderedTree_FindUnique(&manager->groups, key, KeyOf, &parent, &asLeft))
        return GroupOf(found);
    // Checked before allocating, so the throw leaves the tree unchanged and leaks nothing.
    if (manager->groups.count >= kUpdatePassMaxGroups) throw std::length_error("map/set too long");
    auto* node = reinterpret_cast<PassMapNode*>(NewMapNode());
    node->value.key = key;
    // The list heads are made by UpdatePassManager_Add, so code that walks the groups has to
    // accept null here.
    node->value.group = {nullptr, nullptr};
    OrderedTree_InsertAt(&manager->groups, parent, asLeft, &node->links);
    return node->value.group;
}

void RunPass(UpdatePassManager* manager, void (*operation)(BaseComponent*)) {
    ProfilerScope scope;
    ProfilerScope_Begin(&scope, 1);
    // Comes before the walk, so everything that joined since the last pass takes part in this one.
    UpdatePassManager_MergePending(manager);
    OrderedTree* groups = &manager->groups;
    for (OrderedTreeLinks* n = OrderedTree_First(groups); n != groups->head; n = OrderedTree_Next(n)) {
        PassListHead* active = GroupOf(n).active;
        if (active == nullptr) continue;
        // Every member goes back into the active list before its operation
        // runs, so removals during the walk only ever touch the still
        // unvisited rest held here.
        PassListHead rest{AsNode(&rest), AsNode(&rest)};
        SpliceToEnd(&rest, active);
        while (!ListEmpty(&rest)) {
            PassListNode* member = rest.next;
            // Inserting first unlinks the member from the rest, which is what moves the loop
            // forward. With [a, b, c], if a's operation removes b, the rest is [c] and c runs
            // next. The member is not read again after its operation returns.
            IntrusiveList_InsertBefore(AsNode(active), member);
            operation(member->component);
        }
    }
    ProfilerScope_End(&scope);
}

// Members outlive their manager at shutdown only by mistake; clearing their
// links keeps a later unlink from writing into the freed heads.
void DetachAll(PassListHead* head) {
    if (head == nullptr) return;
    PassListNode* node = head->next;
    while (node != AsNode(head)) {
        // Read first, because the node's own links are cleared next. A null previous is also the
        // mark by which a node counts as not linked.
        PassListNode* next = node->next;
        node->previous = nullptr;
        node->next = nullptr;
        node = next;
    }
}

class UpdatePassManagerPassOne final : public UpdatePassManager {
public:
    void RunPass() override { UpdatePassManager_RunPassOne(this); }
};
class UpdatePassManagerPassTwo final : public UpdatePassManager {
public:
    void RunPass() override { UpdatePassManager_RunPassTwo(this); }
};
class UpdatePassManagerPassThree final : public UpdatePassManager {
public:
    void RunPass() override { UpdatePassManager_RunPassThree(this); }
};

}  // namespace

// The tree's end marker is allocated like a map node, but its value is never set.
UpdatePassManager::UpdatePassManager() { OrderedTree_Init(&groups, NewMapNode()); }

UpdatePassManager::~UpdatePassManager() {
    // Children come before their parent, so a node is freed only when nothing below it is left to
    // visit. The end marker goes last, after the walk.
    OrderedTree_ForEachPostOrder(groups.head->parent, [](OrderedTreeLinks* links) {
        PassGroup& group = GroupOf(links);
        DetachAll(group.active);
        DetachAll(group.pending);
        if (group.active) MemoryLabel_Release(group.active, kPassListHeadLabel, __FILE__, __LINE__);
        if (group.pending) MemoryLabel_Release(group.pending, kPassListHeadLabel, __FILE__, __LINE__);
        MemoryLabel_Release(links, kUpdatePassLabel, __FILE__, __LINE__);
    });
    MemoryLabel_Release(groups.head, kUpdatePassLabel, __FILE__, __LINE__);
    groups.head = nullptr;
    groups.count = 0;
}

UpdatePassManager* UpdatePassManager_Create(UpdatePassKind kind) {
    void* memory = MemoryLabel_Allocate(sizeof(UpdatePassManager), 8, kUpdatePassLabel, __FILE__, __LINE__);
    switch (kind) {
        case UpdatePassKind::A:
            return new (memory) UpdatePassManagerPassOne;
        case UpdatePassKind::B:
            return new (memory) UpdatePassManagerPassTwo;
        case UpdatePassKind::C:
            break;
    }
    // Handles kind C and also any value outside the enum. The derived classes add no fields, so
    // the block sized for the base class is large enough.
    return new (memory) UpdatePassManagerPassThree;
}

void UpdatePassManager_CreateAll() {
    constexpr UpdatePassKind kinds[4] = {UpdatePassKind::A, UpdatePassKind::B, UpdatePassKind::C,
                                         UpdatePassKind::A};
    // Slots 0 and 3 both get a pass-one manager; they are separate objects with their own groups.
    for (int i = 0; i < 4; ++i) g_updatePassManagers[i] = UpdatePassManager_Create(kinds[i]);
}

void UpdatePassManager_Destroy(UpdatePassManager* manager, uint32_t flags) {
    manager->~UpdatePassManager();
    if (flags & 1u) MemoryLabel_Release(manager, kPassListHeadLabel, __FILE__, __LINE__);
}

void UpdatePassManager_DestroyAll() {
    for (UpdatePassManager*& manager : g_updatePassManagers) {
        if (manager == nullptr) continue;
        // Flags 0 runs the destructor only; the memory is released on the next line, under the
        // label it was allocated with.
        UpdatePassManager_Destroy(manager, 0);
        MemoryLabel_Release(manager, kUpdatePassLabel, __FILE__, __LINE__);
        // From here on a join that names this slot finds null and does nothing.
        manager = nullptr;
    }
}

void UpdatePassManager_Add(UpdatePassManager* manager, PassListNode* node, int32_t key) {
    PassGroup& group = FindOrInsertGroup(manager, key);
    // Both heads are made together, so testing one is enough here, and in the merge a pending list
    // implies an active one.
    if (group.active == nullptr) {
        group.active = NewListHead();
        group.pending = NewListHead();
    }
    // Inserting before the head appends, so members run in the order they joined. A node still
    // linked elsewhere is unlinked first.
    IntrusiveList_InsertBefore(AsNode(group.pending), node);
}

void UpdatePassManager_MergePending(UpdatePassManager* manager) {
    OrderedTree* groups = &manager->groups;
    for (OrderedTreeLinks* n = OrderedTree_First(groups); n != groups->head; n = OrderedTree_Next(n)) {
        PassGroup& group = GroupOf(n);
        if (group.pending != nullptr) SpliceToEnd(group.active, group.pending);
    }
}

void UpdatePassManager_RunPassOne(UpdatePassManager* manager) { RunPass(manager, BaseComponent_PassOne); }
void UpdatePassManager_RunPassTwo(UpdatePassManager* manager) { RunPass(manager, BaseComponent_PassTwo); }
void UpdatePassManager_RunPassThree(UpdatePassManager* manager) { RunPass(manager, BaseComponent_PassThree); }

UpdatePassMembership::~UpdatePassMembership() { IntrusiveList_Unlink(&node); }

void UpdatePassMembership_Join(UpdatePassMembership* membership) {
    // A second join is ignored, so a changed key or manager index takes effect only after leaving
    // and joining again.
    if (UpdatePassMembership_IsJoined(membership)) return;
    // An index past the table, like an empty slot below, leaves the membership unjoined without an
    // error.
    if (membership->managerIndex >= std::size(g_updatePassManagers)) return;
    UpdatePassManager* manager = g_updatePassManagers[membership->managerIndex];
    if (manager == nullptr) return;
    UpdatePassManager_Add(manager, &membership->node, membership->key);
}

void UpdatePassMembership_Leave(UpdatePassMembership* membership) { IntrusiveList_Unlink(&membership->node); }

void IntrusiveList_Unlink(PassListNode* node) {
    // Makes unlinking repeatable: a membership may leave and later be destroyed, and the second
    // call does nothing.
    if (node->previous == nullptr) return;
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
}

void IntrusiveList_InsertBefore(PassListNode* position, PassListNode* node) {
    // Without this check, unlinking the node would clear the links of the position itself, and the
    // code below would follow a null pointer.
    if (node == position) return;
    IntrusiveList_Unlink(node);
    node->next = position;
    // Has to be read after the unlink: if the node already stood right before the position, the
    // old value would be the node itself.
    node->previous = position->previous;
    position->previous->next = node;
    position->previous = node;
}

}  // namespace orrery
