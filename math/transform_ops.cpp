#include "math/transform_ops.h"

#include <vector>

#include "objects/entities/entity_hierarchy.h"

namespace orrery {
namespace {

void CollectSubtree(TransformComponent* transform, std::vector<Component*>& out) {
    out.push_back(transform);
    for (TransformComponent* child : transform->children) CollectSubtree(child, out);
}

bool IsInSubtree(const TransformComponent* candidate, const TransformComponent* root) {
    for (; candidate != nullptr; candidate = candidate->parent)
        if (candidate == root) return true;
    return false;
}

}  // namespace

TransformComponent* TransformOps_CreateForEntity(GameEntity* entity, uint16_t label) {
    auto* transform = static_cast<TransformComponent*>(TransformComponent_Class()->factory(label, 0));
    Object_RegisterNewInstance(transform);
    TransformTree* tree = TransformTree_Create(1, label);
    TransformComponent_BindNode(transform, TransformHandle{tree, 0});
    transform->ownedTree = tree;
    GameEntity_AddComponent(entity, transform);
    return transform;
}

void TransformOps_SetParent(TransformComponent* transform, TransformComponent* parent, int32_t mode) {
    if (transform == nullptr || transform->parent == parent || IsInSubtree(parent, transform)) return;
    if (parent != nullptr && parent->transform.tree == nullptr)
        return;  // a parent outside every tree has no frame to place the nodes in
    float position[4] = {0, 0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    const bool keepWorld = mode == kTransformParentKeepWorld && transform->transform.tree != nullptr;
    if (keepWorld) g_entityHierarchy->worldPose(transform, position, rotation);
    // A subtree copied out to a tree of its own starts at its world pose; the
    // local values it keeps in mode 2 are put back after the copy.
    const bool restoreLocal = !keepWorld && parent == nullptr && transform->transform.tree != nullptr;
    LocalTransform local{};
    if (restoreLocal) {
        TransformTree_CompletePendingFence(transform->transform.tree);
        local = transform->transform.tree->localTransforms[transform->transform.index];
    }
    TransformComponent* oldParent = transform->parent;
    const TransformHandle oldNode = transform->transform;
    if (oldNode.tree != nullptr) {
        std::vector<Component*> subtree;
        CollectSubtree(transform, subtree);
        // The subtree is its own source: each component keeps its values and
        // gets a node in the destination.
        g_entityHierarchy->copyNodes(subtree.data(), subtree.data(), static_cast<uint32_t>(subtree.size()),
                                    parent);
        // The nodes it left would otherwise still count in the old tree's
        // sizes and order until that tree is freed.
        if (transform->transform.tree != oldNode.tree || transform->transform.index != oldNode.index)
            TransformTree_DetachSubtree(oldNode.tree, oldNode.index);
    }
    TransformComponent_SetParent(transform, parent);
    if (keepWorld) g_entityHierarchy->setPose(transform, position, rotation, true);
    if (restoreLocal) {
        const float p[4] = {local.position.x, local.position.y, local.position.z, local.position.w};
        const float r[4] = {local.rotation.x, local.rotation.y, local.rotation.z, local.rotation.w};
        g_entityHierarchy->setPose(transform, p, r, false);
    }
    if (transform->owner != nullptr && g_entityHierarchy->notifyParentChanged != nullptr)
        g_entityHierarchy->notifyParentChanged(transform->owner, parent, oldParent);
}

void TransformOps_SetLocalPosition(TransformComponent* transform, const Float4& position) {
    if (transform->transform.tree == nullptr) return;
    TransformTree_CompletePendingFence(transform->transform.tree);
    TransformTree_SetLocalPosition(transform->transform, position, 0);
}

Float4 TransformOps_GetPosition(TransformComponent* transform) {
    Float4 position{0, 0, 0, 0};
    Transform_GetWorldPosition(transform, &position.x);
    return position;
}

bool TransformOps_IsValid(const TransformAccess* access) {
    return access != nullptr && access->node != nullptr && access->node->tree != nullptr &&
           access->node->index < access->node->tree->nodeCount;
}

void TransformOps_SetLocalRotation(const TransformAccess* access, const Float4& rotation) {
    if (!TransformOps_IsValid(access)) return;
    TransformTree_CompletePendingFence(access->node->tree);
    TransformTree_SetLocalRotation(*access->node, rotation, 0);
}

void TransformOps_SetLocalScale(const TransformAccess* access, const Float4& scale) {
    if (!TransformOps_IsValid(access)) return;
    TransformTree_CompletePendingFence(access->node->tree);
    TransformTree_SetLocalScale(*access->node, scale, 0);
}

Float4* TransformOps_GetLocalScale(TransformComponent* transform, Float4* out) {
    *out = Float4{1.0f, 1.0f, 1.0f, 0.0f};
    if (transform->transform.tree == nullptr) return out;
    TransformTree_CompletePendingFence(transform->transform.tree);
    *out = TransformHandle_LocalRecord(transform->transform)->scale;
    return out;
}

Float4* TransformOps_GetRotation(TransformComponent* /*transform*/, Float4* out, const TransformHandle* node) {
    *out = kFallbackQuaternion;
    if (node->tree == nullptr) return out;
    TransformTree_CompletePendingFence(node->tree);
    return TransformTree_WorldRotation(*node, out);
}

float* Transform_GetWorldPosition(TransformComponent* transform, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (transform == nullptr || transform->transform.tree == nullptr) return out;
    TransformTree_CompletePendingFence(transform->transform.tree);
    Float4 position{};
    TransformTree_WorldPosition(transform->transform, &position);
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
    return out;
}

bool Transform_SetWorldPosition(TransformComponent* transform, const float position[3]) {
    if (transform == nullptr || transform->transform.tree == nullptr) return false;
    TransformTree_CompletePendingFence(transform->transform.tree);
    return TransformTree_SetWorldPosition(transform->transform,
                                          {position[0], position[1], position[2], 0.0f});
}

}  // namespace orrery
