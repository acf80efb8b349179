#include "math/transform_component.h"

#include "objects/entity_hierarchy.h"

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

}  // namespace

TransformComponent::TransformComponent(uint16_t label) : Component(label) { LabeledArray_Init(children, label); }

TransformComponent::~TransformComponent() {
    for (TransformComponent* child : children)
        child->parent = nullptr;
    if (parent != nullptr)
        RemoveChild(parent, this);
    LabeledArray_FreeAndReset(children);
}

ClassRecord* TransformComponent_Class() {
    static ClassRecord record{RootClassDescriptor_Get(), nullptr, "TransformComponent", "", "", 4, 0,
                              kClassIndexUnassigned, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr, 0};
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
