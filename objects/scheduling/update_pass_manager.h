// Update pass managers: the components that take part in one per-frame pass,
// grouped by a signed order key. A pass calls each member's pass operation
// once: groups in ascending key order, members of a group in registration
// order. Members registered during a pass join at the next one; a member may
// leave its group at any time, also from inside its own pass operation.
//
//   UpdatePassManager_CreateAll();                      // start-up
//   UpdatePassManager_Add(g_updatePassManagers[0], &component->passNode, order);
//   g_updatePassManagers[0]->RunPass();                   // once per frame
//   IntrusiveList_Unlink(&component->passNode);         // leave
//   UpdatePassManager_DestroyAll();                     // shutdown
//
// Components join through UpdatePassMembership (below) as they activate.
//
// Threads: the frame-loop thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/ordered_tree.h"

namespace orrery {

class BaseComponent;

// The membership record a component embeds. previous is null while the node
// is in no list. A list head is the first two words alone.
struct PassListNode {
    PassListNode* previous;
    PassListNode* next;
    BaseComponent* component;
};
struct PassListHead {
    PassListNode* previous;
    PassListNode* next;
};
static_assert(sizeof(PassListHead) == 16);

struct PassGroup {
    PassListHead* active;   // walked by the next pass
    PassListHead* pending;  // registered since the last pass
};

struct PassMapEntry {
    int32_t key;
    PassGroup group;
};
using PassMapNode = OrderedTreeNode<PassMapEntry>;
static_assert(sizeof(PassMapNode) == 56);

// The component's three pass operations, as the managers call them.
void BaseComponent_PassOne(BaseComponent* component);
void BaseComponent_PassTwo(BaseComponent* component);
void BaseComponent_PassThree(BaseComponent* component);

class UpdatePassManager {
public:
    UpdatePassManager();
    virtual ~UpdatePassManager();
    UpdatePassManager(const UpdatePassManager&) = delete;
    UpdatePassManager& operator=(const UpdatePassManager&) = delete;

    // The kind's pass entry point.
    virtual void RunPass() = 0;

    OrderedTree groups;  // key -> PassGroup, ascending
};

enum class UpdatePassKind { A, B, C };

inline constexpr uint16_t kUpdatePassLabel = 9;
inline constexpr uint16_t kPassListHeadLabel = 12;
inline constexpr uint64_t kUpdatePassMaxGroups = 0x7FFFFFFF;

// Managers 1 to 4 in creation order: kinds A, B, C, A.
extern UpdatePassManager* g_updatePassManagers[4];

void UpdatePassManager_CreateAll();
void UpdatePassManager_DestroyAll();
// A manager of the kind, constructed in place in 24 bytes of label 9.
UpdatePassManager* UpdatePassManager_Create(UpdatePassKind kind);

void UpdatePassManager_Add(UpdatePassManager* manager, PassListNode* node, int32_t key);
void UpdatePassManager_MergePending(UpdatePassManager* manager);
void UpdatePassManager_RunPassOne(UpdatePassManager* manager);
void UpdatePassManager_RunPassTwo(UpdatePassManager* manager);
void UpdatePassManager_RunPassThree(UpdatePassManager* manager);
// Frees the heads, the map and, with bit 0 of flags, the manager (label 12).
// Members still in its lists are detached first, so none keeps pointing
// into freed heads.
void UpdatePassManager_Destroy(UpdatePassManager* manager, uint32_t flags);

// A component's place in one update pass: which of the four managers runs
// it and under which order key. A component that takes part embeds one per
// pass and lists them in BaseComponent::UpdatePasses(); it joins its
// managers when it becomes active and leaves them when it goes inactive.
// Destroying the membership takes the component out, so a destroyed
// component is never walked.
class UpdatePassMembership {
public:
    UpdatePassMembership(BaseComponent* component, uint32_t managerIndex, int32_t key)
        : node{nullptr, nullptr, component}, managerIndex(managerIndex), key(key) {}
    ~UpdatePassMembership();
    UpdatePassMembership(const UpdatePassMembership&) = delete;
    UpdatePassMembership& operator=(const UpdatePassMembership&) = delete;

    PassListNode node;
    uint32_t managerIndex;  // into g_updatePassManagers
    int32_t key;
};

// Adds the member to its manager's pending list unless it is already in a
// list; nothing while the manager does not exist (before start-up, after
// shutdown).
void UpdatePassMembership_Join(UpdatePassMembership* membership);
void UpdatePassMembership_Leave(UpdatePassMembership* membership);
inline bool UpdatePassMembership_IsJoined(const UpdatePassMembership* membership) {
    return membership->node.previous != nullptr;
}

// Inserts node before position, first unlinking it from wherever it is; a
// node is never inserted before itself.
void IntrusiveList_InsertBefore(PassListNode* position, PassListNode* node);
// Takes the node out of its list (no effect when it is in none).
void IntrusiveList_Unlink(PassListNode* node);

}  // namespace orrery
