#include "math/transform_component.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/memory/memory_label.h"
#include "math/transform_change_handlers.h"
#include "math/transform_ops.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/types/object_factory.h"
#include "objects/types/class_declaration.h"

namespace orrery {
namespace {

void RemoveChild(TransformComponent* parent, TransformComponent* child) {
    LabeledArray<TransformComponent*>& list = parent->children;
    for (uint64_t i = 0; i < list.count; ++i) {
        if (list[i] == child) {
            for (uint64_t j = i + 1; j < list.count; ++j) list[j - 1] = list[j];
            --list.count;
            return;
        }
    }
}

GameEntity* ParentEntity(Component* transform) {
    TransformComponent* parent = static_cast<TransformComponent*>(transform)->parent;
    return parent != nullptr ? parent->owner : nullptr;
}

struct NodeKeyHash {
    size_t operator()(const std::pair<const TransformTree*, uint32_t>& key) const {
        return std::hash<const void*>()(key.first) ^ (size_t{key.second} * 0x9E3779B1u);
    }
};
using NodeMap =
    std::unordered_map<std::pair<const TransformTree*, uint32_t>, TransformComponent*, NodeKeyHash>;
NodeMap& BoundNodes() {
    static NodeMap nodes;
    return nodes;
}

void Unbind(TransformComponent* transform) {
    if (transform->transform.tree == nullptr) return;
    auto found = BoundNodes().find({transform->transform.tree, transform->transform.index});
    if (found != BoundNodes().end() && found->second == transform) BoundNodes().erase(found);
}

TransformComponent* AsTransform(Component* transform) { return static_cast<TransformComponent*>(transform); }

void WorldPosition(Component* transform, float out[3]) {
    const TransformHandle handle = AsTransform(transform)->transform;
    out[0] = out[1] = out[2] = 0.0f;
    if (handle.tree == nullptr) return;
    TransformTree_CompletePendingFence(handle.tree);
    Float4 position;
    TransformTree_WorldPosition(handle, &position);
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
}

void SetInterestBit(Component* transform, uint32_t bit, bool set) {
    const TransformHandle handle = AsTransform(transform)->transform;
    if (handle.tree == nullptr || bit >= 64) return;
    TransformTree_CompletePendingFence(handle.tree);
    uint64_t& word = handle.tree->interestMasks[handle.index];
    word = set ? word | (uint64_t{1} << bit) : word & ~(uint64_t{1} << bit);
}

void WorldPose(Component* transform, float position[4], float rotation[4]) {
    const TransformHandle handle = AsTransform(transform)->transform;
    Float4 p{0, 0, 0, 0};
    Float4 r = kFallbackQuaternion;
    if (handle.tree != nullptr) {
        TransformTree_CompletePendingFence(handle.tree);
        TransformTree_WorldPositionRotation(handle, &p, &r);
    }
    const float pv[4] = {p.x, p.y, p.z, p.w};
    const float rv[4] = {r.x, r.y, r.z, r.w};
    std::copy(pv, pv + 4, position);
    std::copy(rv, rv + 4, rotation);
}

void SetPose(Component* transform, const float position[4], const float rotation[4], bool world) {
    const TransformHandle handle = AsTransform(transform)->transform;
    if (handle.tree == nullptr) return;
    TransformTree_CompletePendingFence(handle.tree);
    Float4 p{position[0], position[1], position[2], position[3]};
    Float4 r{rotation[0], rotation[1], rotation[2], rotation[3]};
    // A world pose is brought into the parent's frame first; the root's
    // parent frame is the world.
    if (world && handle.index != 0)
        TransformTree_WorldToLocalPositionRotation(TransformHandle_Parent(handle), &p, &r);
    TransformTree_SetPositionRotation(handle, p, r, 0);
}

constexpr uint16_t kIndexMapLabel = 9;
constexpr size_t kIndexMapStackBytes = 2000;

// Nodes a tree holds: its own count when TransformTree_Create made it, else
// (a tree laid out by hand) the root's subtree.
uint32_t NodeBound(const TransformTree* tree) {
    return tree->nodeCount != 0 ? tree->nodeCount : tree->subtreeSizes[0];
}

void ReleaseOwnedTree(TransformComponent* owner);

// The last node of the subtree at `index` in depth-first order.
int32_t LastInSubtree(const TransformTree* tree, int32_t index) {
    for (uint32_t n = tree->subtreeSizes[index]; n > 1; --n) index = tree->nextInOrder[index];
    return index;
}

// Copies the source nodes into nodes [first, first + count) of `tree`:
// node first + i is clones[i], each keeps its source's local values, and the
// copied root's parent index is `rootParent`. The copies form one depth-first
// run; linking that run into the tree's order is the caller's.
void CopyNodeRun(const TransformTree* source, Component* const* sources, uint32_t count, TransformTree* tree,
                 uint32_t first, int32_t rootParent) {
    const uint32_t sourceNodes = NodeBound(source);
    // Source node -> copy index, and copy index -> source node.
    const size_t mapBytes = (size_t{sourceNodes} + count) * sizeof(int32_t);
    alignas(16) unsigned char stack[kIndexMapStackBytes];
    void* heap = mapBytes > sizeof stack
                     ? MemoryLabel_Allocate(mapBytes, 16, kIndexMapLabel, __FILE__, __LINE__)
                     : nullptr;
    auto* toCopy = static_cast<int32_t*>(heap != nullptr ? heap : static_cast<void*>(stack));
    int32_t* toSource = toCopy + sourceNodes;
    std::fill(toCopy, toCopy + sourceNodes, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t node = AsTransform(sources[i])->transform.index;
        toSource[i] = static_cast<int32_t>(node);
        if (node < sourceNodes) toCopy[node] = static_cast<int32_t>(i);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t node = static_cast<uint32_t>(toSource[i]);
        const uint32_t at = first + i;
        tree->localTransforms[at] = source->localTransforms[node];
        tree->scaleKinds[at] = source->scaleKinds[node];
        const int32_t sourceParent = i == 0 ? -1 : source->parentIndices[node];
        const int32_t copyParent =
            sourceParent >= 0 && static_cast<uint32_t>(sourceParent) < sourceNodes ? toCopy[sourceParent] : 0;
        tree->parentIndices[at] = i == 0 ? rootParent : static_cast<int32_t>(first) + std::max(copyParent, 0);
        tree->subtreeSizes[at] = 1;
        tree->nextInOrder[at] = i + 1 < count ? static_cast<int32_t>(at + 1) : -1;
    }
    // Pre-order: every parent comes before its children.
    for (uint32_t i = count; i-- > 1;)
        tree->subtreeSizes[tree->parentIndices[first + i]] += tree->subtreeSizes[first + i];
    if (heap != nullptr) MemoryLabel_Release(heap, kIndexMapLabel, __FILE__, __LINE__);
}

// Gives the copied subtree its nodes. Under a parent bound to a tree, the
// copies take new nodes at the end of that tree and join its depth-first
// order after the parent's last descendant; the copied root keeps its local
// values. Otherwise the copy becomes a tree of its own, owned by the copied
// root: node i is clones[i], the root carries its source's world position
// and rotation, the others their local values.
void CopyNodes(Component* const* sources, Component* const* clones, uint32_t count, Component* parent) {
    if (count == 0) return;
    const TransformHandle root = AsTransform(sources[0])->transform;
    if (root.tree == nullptr) return;
    TransformTree* source = root.tree;
    TransformTree_CompletePendingFence(source);
    for (uint32_t i = 0; i < count; ++i)
        if (clones[i] == nullptr || AsTransform(sources[i])->transform.tree != source) return;
    const TransformHandle parentNode = parent != nullptr ? AsTransform(parent)->transform : TransformHandle{};
    if (parent != nullptr && parentNode.tree == nullptr)
        return;  // a parent outside every tree has no frame to place nodes in
    if (parentNode.tree != nullptr && parentNode.tree->nodeCount != 0) {
        TransformTree* tree = parentNode.tree;
        TransformTree_CompletePendingFence(tree);
        const int32_t parentIndex = static_cast<int32_t>(parentNode.index);
        const int32_t after = LastInSubtree(tree, parentIndex);
        // Growth may move the arrays of the source too when both are one tree;
        // everything below reads through the tree records.
        const uint32_t first = TransformTree_AppendNodes(tree, count);
        CopyNodeRun(source, sources, count, tree, first, parentIndex);
        tree->nextInOrder[first + count - 1] = tree->nextInOrder[after];
        tree->nextInOrder[after] = static_cast<int32_t>(first);
        for (int32_t a = parentIndex; a >= 0; a = tree->parentIndices[a]) tree->subtreeSizes[a] += count;
        for (uint32_t i = 0; i < count; ++i)
            TransformComponent_BindNode(AsTransform(clones[i]), TransformHandle{tree, first + i});
        return;
    }
    if (parent != nullptr) return;  // a hand-laid tree has no room to grow
    TransformTree* tree = TransformTree_Create(count, Object_Label(clones[0]));
    CopyNodeRun(source, sources, count, tree, 0, -1);
    Float4 position;
    Float4 rotation;
    TransformTree_WorldPositionRotation(root, &position, &rotation);
    tree->localTransforms[0].position = position;
    tree->localTransforms[0].rotation = rotation;
    ReleaseOwnedTree(AsTransform(clones[0]));
    for (uint32_t i = 0; i < count; ++i)
        TransformComponent_BindNode(AsTransform(clones[i]), TransformHandle{tree, i});
    AsTransform(clones[0])->ownedTree = tree;
}

// Frees the tree the component owns. Components still bound to its nodes
// (the copied root's descendants, or copies placed under them) outlive it
// unbound rather than pointing into freed memory, and the change service
// forgets it.
void ReleaseOwnedTree(TransformComponent* owner) {
    TransformTree* tree = owner->ownedTree;
    if (tree == nullptr) return;
    owner->ownedTree = nullptr;
    TransformTree_CompletePendingFence(tree);
    for (uint32_t i = 0, nodes = NodeBound(tree); i < nodes; ++i)
        if (TransformComponent* bound = TransformComponent_AtNode(tree, i))
            TransformComponent_BindNode(bound, TransformHandle{});
    TransformHierarchy_Forget(TransformChangeService_Get(), tree);
    TransformTree_Destroy(tree);
}

}  // namespace

TransformComponent::TransformComponent(uint16_t label) : Component(label) {
    LabeledArray_Init(children, label);
}

TransformComponent::~TransformComponent() {
    Unbind(this);
    ReleaseOwnedTree(this);
    for (TransformComponent* child : children) child->parent = nullptr;
    if (parent != nullptr) RemoveChild(parent, this);
    LabeledArray_FreeAndReset(children);
}

ClassRecord* TransformComponent_Class() {
    static ClassRecord record{Component_Class(),
                              ObjectFactory_ForClass<TransformComponent>,
                              "TransformComponent",
                              "",
                              "",
                              4,
                              0,
                              kClassIndexUnassigned,
                              0,
                              {kClassStored, 0, 0, 0},
                              {0, 0, 0, 0},
                              nullptr,
                              0};
    return &record;
}

const ClassRecord* TransformComponent::ClassDescriptor() const { return TransformComponent_Class(); }

void TransformComponent_InstallHierarchyAccess() {
    const ClassRecord* record = TransformComponent_Class();
    TransformClassRange = {record->classIndex, record->descendantCount};
    TransformParent_InstallHooks({&ParentEntity});
    EntityHierarchyAccess access;
    access.childCount = [](Component* t) { return static_cast<uint32_t>(AsTransform(t)->children.count); };
    access.childAt = [](Component* t, uint32_t i) -> Component* { return AsTransform(t)->children[i]; };
    access.parentTransform = [](Component* t) -> Component* { return AsTransform(t)->parent; };
    access.worldPosition = WorldPosition;
    access.setInterestBit = SetInterestBit;
    access.worldPose = WorldPose;
    access.setPose = SetPose;
    access.notifyParentChanged = [](GameEntity* entity, Component*, Component*) {
        TransformComponent* transform = GameEntity_TransformComponent(entity);
        if (transform == nullptr || transform->transform.tree == nullptr) return;
        TransformTree_CompletePendingFence(transform->transform.tree);
        TransformChange_MarkParentChanged(transform->transform);
        TransformHierarchy_QueueChanged(TransformChangeService_Get(), transform->transform.tree);
    };
    access.copyNodes = CopyNodes;
    access.hierarchyOf = [](Component* t) -> void* { return AsTransform(t)->transform.tree; };
    access.setParent = [](Component* t, Component* parent) {
        TransformComponent_SetParent(AsTransform(t), static_cast<TransformComponent*>(parent));
    };
    access.attachKeepingLocal = [](Component* t, Component* parent) {
        TransformOps_SetParent(AsTransform(t), static_cast<TransformComponent*>(parent), kTransformParentKeepLocal);
    };
    EntityHierarchy_InstallHooks(access);
}

void TransformComponent_SetParent(TransformComponent* transform, TransformComponent* parent) {
    if (transform->parent == parent || parent == transform) return;
    if (transform->parent != nullptr) RemoveChild(transform->parent, transform);
    transform->parent = parent;
    if (parent != nullptr) LabeledArray_PushBack(parent->children, transform);
}

void TransformComponent_BindNode(TransformComponent* transform, TransformHandle handle) {
    Unbind(transform);
    transform->transform = handle;
    if (handle.tree != nullptr) BoundNodes()[{handle.tree, handle.index}] = transform;
}

const TransformAccess& TransformComponent_Access(TransformComponent* transform) {
    if (transform->access.node == nullptr)
        transform->access = TransformAccess{&transform->transform, static_cast<uint32_t>(transform->instanceId)};
    return transform->access;
}

TransformComponent* TransformComponent_AtNode(const TransformTree* tree, uint32_t index) {
    auto found = BoundNodes().find({tree, index});
    return found != BoundNodes().end() ? found->second : nullptr;
}

TransformComponent* GameEntity_TransformComponent(GameEntity* entity) {
    return static_cast<TransformComponent*>(
        GameEntity_FindComponentInClassRange(entity, TransformClassRange));
}

ClassIndexRange g_fixedComponentClassRange = {0, 0};

Component* GameEntity_FindComponentOfFixedRange(GameEntity* entity) {
    const ClassIndexRange range = g_fixedComponentClassRange;
    for (const ComponentEntry& entry : entity->components) {
        if (entry.classIndex - range.first < range.count) return entry.component;
    }
    return nullptr;
}

uint64_t GameEntity_GetSceneMask(GameEntity* entity) {
    TransformComponent* transform = GameEntity_TransformComponent(entity);
    if (transform != nullptr && transform->sceneMask != 0) return transform->sceneMask;
    return ~0ull;
}

}  // namespace orrery

namespace orrery {

Vector3f* TransformComponent_TransformPoint(Vector3f* out, const TransformHandle* access, const Vector3f* local) {
    const Vector3f p = *local;
    if (access == nullptr || access->tree == nullptr) {
        *out = p;
        return out;
    }
    Matrix4x4f m;
    TransformTree_WorldMatrix(*access, &m);
    out->x = m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12];
    out->y = m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13];
    out->z = m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14];
    return out;
}

}  // namespace orrery
