#include "math/transform_component.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "core/memory_label.h"
#include "math/transform_change_handlers.h"
#include "objects/entity_hierarchy.h"
#include "objects/object_factory.h"

namespace orrery {
namespace {

void RemoveChild(TransformComponent* parent, TransformComponent* child) {
    LabeledArray<TransformComponent*>& list = parent->children;
    for (uint64_t i = 0; i < list.count; ++i) {
        if (list[i] == child) {
            for (uint64_t j = i + 1; j < list.count; ++j)
                list[j - 1] = list[j];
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
using NodeMap = std::unordered_map<std::pair<const TransformTree*, uint32_t>, TransformComponent*, NodeKeyHash>;
NodeMap& BoundNodes() {
    static NodeMap nodes;
    return nodes;
}

void Unbind(TransformComponent* transform) {
    if (transform->transform.tree == nullptr)
        return;
    auto found = BoundNodes().find({transform->transform.tree, transform->transform.index});
    if (found != BoundNodes().end() && found->second == transform)
        BoundNodes().erase(found);
}

TransformComponent* AsTransform(Component* transform) { return static_cast<TransformComponent*>(transform); }

void WorldPosition(Component* transform, float out[3]) {
    const TransformHandle handle = AsTransform(transform)->transform;
    out[0] = out[1] = out[2] = 0.0f;
    if (handle.tree == nullptr)
        return;
    TransformTree_CompletePendingFence(handle.tree);
    Float4 position;
    TransformTree_WorldPosition(handle, &position);
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
}

void SetInterestBit(Component* transform, uint32_t bit, bool set) {
    const TransformHandle handle = AsTransform(transform)->transform;
    if (handle.tree == nullptr || bit >= 64)
        return;
    TransformTree_CompletePendingFence(handle.tree);
    uint64_t& word = handle.tree->interestMasks[handle.index];
    word = set ? word | (uint64_t{1} << bit) : word & ~(uint64_t{1} << bit);
}

void WorldPose(Component* transform, float position[4], float rotation[4]) {
    const TransformHandle handle = AsTransform(transform)->transform;
    Float4 p{0, 0, 0, 0};
    Float4 r = fallbackQuaternion;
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
    if (handle.tree == nullptr)
        return;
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

// The copied subtree becomes a tree of its own: node i is clones[i], the
// root carries its source's world position and rotation, the others their
// local values. A copy under a parent keeps the parent's nodes untouched
// and gets none of its own.
void CopyNodes(Component* const* sources, Component* const* clones, uint32_t count, Component* parent) {
    if (count == 0 || parent != nullptr)
        return;
    const TransformHandle root = AsTransform(sources[0])->transform;
    if (root.tree == nullptr)
        return;
    TransformTree* source = root.tree;
    TransformTree_CompletePendingFence(source);
    for (uint32_t i = 0; i < count; ++i)
        if (clones[i] == nullptr || AsTransform(sources[i])->transform.tree != source)
            return;
    const uint32_t sourceNodes = source->subtreeSizes[0];
    // Source node -> copy index, and copy index -> source node.
    const size_t mapBytes = (size_t{sourceNodes} + count) * sizeof(int32_t);
    alignas(16) unsigned char stack[kIndexMapStackBytes];
    void* heap = mapBytes > sizeof stack ? MemoryLabel_Allocate(mapBytes, 16, kIndexMapLabel, __FILE__, __LINE__)
                                         : nullptr;
    auto* toCopy = static_cast<int32_t*>(heap != nullptr ? heap : static_cast<void*>(stack));
    int32_t* toSource = toCopy + sourceNodes;
    std::fill(toCopy, toCopy + sourceNodes, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t node = AsTransform(sources[i])->transform.index;
        toSource[i] = static_cast<int32_t>(node);
        if (node < sourceNodes)
            toCopy[node] = static_cast<int32_t>(i);
    }
    TransformTree* tree = TransformTree_Create(count, Object_Label(clones[0]));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t node = static_cast<uint32_t>(toSource[i]);
        tree->localTransforms[i] = source->localTransforms[node];
        tree->scaleKinds[i] = source->scaleKinds[node];
        const int32_t sourceParent = i == 0 ? -1 : source->parentIndices[node];
        tree->parentIndices[i] = sourceParent >= 0 && static_cast<uint32_t>(sourceParent) < sourceNodes
                                     ? toCopy[sourceParent]
                                     : (i == 0 ? -1 : 0);
        tree->nextInOrder[i] = i + 1 < count ? static_cast<int32_t>(i + 1) : -1;
    }
    // Pre-order: every parent comes before its children.
    for (uint32_t i = count; i-- > 1;)
        tree->subtreeSizes[tree->parentIndices[i]] += tree->subtreeSizes[i];
    Float4 position;
    Float4 rotation;
    TransformTree_WorldPositionRotation(root, &position, &rotation);
    tree->localTransforms[0].position = position;
    tree->localTransforms[0].rotation = rotation;
    for (uint32_t i = 0; i < count; ++i)
        TransformComponent_BindNode(AsTransform(clones[i]), TransformHandle{tree, i});
    TransformTree_Destroy(AsTransform(clones[0])->ownedTree);
    AsTransform(clones[0])->ownedTree = tree;
    if (heap != nullptr)
        MemoryLabel_Release(heap, kIndexMapLabel, __FILE__, __LINE__);
}

}  // namespace

TransformComponent::TransformComponent(uint16_t label) : Component(label) { LabeledArray_Init(children, label); }

TransformComponent::~TransformComponent() {
    Unbind(this);
    TransformTree_Destroy(ownedTree);
    for (TransformComponent* child : children)
        child->parent = nullptr;
    if (parent != nullptr)
        RemoveChild(parent, this);
    LabeledArray_FreeAndReset(children);
}

ClassRecord* TransformComponent_Class() {
    static ClassRecord record{RootClassDescriptor_Get(),
                              ObjectFactory_ForClass<TransformComponent>,
                              "TransformComponent", "", "", 4, 0, kClassIndexUnassigned, 0, {0, 0, 0, 0}, {0, 0, 0, 0},
                              nullptr, 0};
    return &record;
}

const ClassRecord* TransformComponent::ClassDescriptor() const { return TransformComponent_Class(); }

void TransformComponent_InstallHierarchyAccess() {
    const ClassRecord* record = TransformComponent_Class();
    TransformClassRange = {record->classIndex, record->descendantCount};
    TransformParentEntity = ParentEntity;
    EntityHierarchy.childCount = [](Component* t) { return static_cast<uint32_t>(AsTransform(t)->children.count); };
    EntityHierarchy.childAt = [](Component* t, uint32_t i) -> Component* { return AsTransform(t)->children[i]; };
    EntityHierarchy.parentTransform = [](Component* t) -> Component* { return AsTransform(t)->parent; };
    EntityHierarchy.worldPosition = WorldPosition;
    EntityHierarchy.setInterestBit = SetInterestBit;
    EntityHierarchy.worldPose = WorldPose;
    EntityHierarchy.setPose = SetPose;
    EntityHierarchy.notifyParentChanged = [](GameEntity* entity, Component*, Component*) {
        TransformComponent* transform = GameEntity_TransformComponent(entity);
        if (transform == nullptr || transform->transform.tree == nullptr)
            return;
        TransformTree_CompletePendingFence(transform->transform.tree);
        TransformChange_MarkParentChanged(transform->transform);
        TransformHierarchy_QueueChanged(TransformChangeService_Get(), transform->transform.tree);
    };
    EntityHierarchy.copyNodes = CopyNodes;
    EntityHierarchy.hierarchyOf = [](Component* t) -> void* { return AsTransform(t)->transform.tree; };
    EntityHierarchy.setParent = [](Component* t, Component* parent) {
        TransformComponent_SetParent(AsTransform(t), static_cast<TransformComponent*>(parent));
    };
}

void TransformComponent_SetParent(TransformComponent* transform, TransformComponent* parent) {
    if (transform->parent == parent || parent == transform)
        return;
    if (transform->parent != nullptr)
        RemoveChild(transform->parent, transform);
    transform->parent = parent;
    if (parent != nullptr)
        LabeledArray_PushBack(parent->children, transform);
}

void TransformComponent_BindNode(TransformComponent* transform, TransformHandle handle) {
    Unbind(transform);
    transform->transform = handle;
    if (handle.tree != nullptr)
        BoundNodes()[{handle.tree, handle.index}] = transform;
}

TransformComponent* TransformComponent_AtNode(const TransformTree* tree, uint32_t index) {
    auto found = BoundNodes().find({tree, index});
    return found != BoundNodes().end() ? found->second : nullptr;
}

TransformComponent* GameEntity_TransformComponent(GameEntity* entity) {
    return static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(entity, TransformClassRange));
}

ClassIndexRange FixedComponentClassRange = {0, 0};

Component* GameEntity_FindComponentOfFixedRange(GameEntity* entity) {
    const ClassIndexRange range = FixedComponentClassRange;
    for (const ComponentEntry& entry : entity->components) {
        if (entry.classIndex - range.first < range.count)
            return entry.component;
    }
    return nullptr;
}

uint64_t GameEntity_GetSceneMask(GameEntity* entity) {
    TransformComponent* transform = GameEntity_TransformComponent(entity);
    if (transform != nullptr && transform->sceneMask != 0)
        return transform->sceneMask;
    return ~0ull;
}

}  // namespace orrery
