// The hierarchy side of asynchronous instantiation, over the object model's
// hierarchy access (which the transform code fills): the subtree walk in
// pre-order, the copies' parent links with their transform nodes, and the
// copied root's pose.
#include <unordered_map>
#include <vector>

#include "gfx/registry/instantiation_request.h"
#include "objects/entities/entity_hierarchy.h"
#include "serialize/cloning/transform_system.h"

namespace orrery {
namespace {

void CollectSubtree(GameEntity* root, std::vector<GameEntity*>* out) {
    // An explicit stack: a deep hierarchy never runs out of call stack.
    std::vector<GameEntity*> pending{root};
    while (!pending.empty()) {
        GameEntity* entity = pending.back();
        pending.pop_back();
        out->push_back(entity);
        Component* transform = Entity_Transform(entity);
        if (transform == nullptr || g_entityHierarchy->childCount == nullptr) continue;
        for (uint32_t i = g_entityHierarchy->childCount(transform); i-- > 0;) {
            Component* child = g_entityHierarchy->childAt(transform, i);
            if (child != nullptr && child->owner != nullptr) pending.push_back(child->owner);
        }
    }
}

void LinkCopy(GameEntity* const* sources, GameEntity* const* copies, uint32_t count, GameEntity* parent) {
    if (count == 0 || g_entityHierarchy->setParent == nullptr) return;
    std::unordered_map<const Component*, uint32_t> indexOfSource;
    std::vector<Component*> sourceTransforms(count), copyTransforms(count);
    for (uint32_t i = 0; i < count; ++i) {
        sourceTransforms[i] = Entity_Transform(sources[i]);
        copyTransforms[i] = copies[i] != nullptr ? Entity_Transform(copies[i]) : nullptr;
        if (sourceTransforms[i] == nullptr || copyTransforms[i] == nullptr) return;
        indexOfSource.emplace(sourceTransforms[i], i);
    }
    Component* parentTransform = parent != nullptr ? Entity_Transform(parent) : nullptr;
    // Pre-order: a node's parent copy is linked before the node itself.
    g_entityHierarchy->setParent(copyTransforms[0], parentTransform);
    for (uint32_t i = 1; i < count; ++i) {
        const auto found = indexOfSource.find(g_entityHierarchy->parentTransform(sourceTransforms[i]));
        g_entityHierarchy->setParent(copyTransforms[i],
                                    found != indexOfSource.end() ? copyTransforms[found->second] : nullptr);
    }
    if (g_entityHierarchy->copyNodes != nullptr)
        g_entityHierarchy->copyNodes(sourceTransforms.data(), copyTransforms.data(), count, parentTransform);
    if (g_entityHierarchy->notifyParentChanged != nullptr)
        g_entityHierarchy->notifyParentChanged(copies[0], parentTransform, nullptr);
    if (g_entityHierarchy->hierarchyOf != nullptr)
        TransformSystem_UpdateHierarchy(TransformSystem_Get(),
                                        g_entityHierarchy->hierarchyOf(copyTransforms[0]));
}

void Place(GameEntity* copyRoot, const float position[3], const float rotation[4]) {
    Component* transform = Entity_Transform(copyRoot);
    if (transform == nullptr || g_entityHierarchy->setPose == nullptr) return;
    const float position4[4] = {position[0], position[1], position[2], 0.0f};
    g_entityHierarchy->setPose(transform, position4, rotation, true);
}

}  // namespace

InstantiationHierarchyHooks InstantiationHierarchy_EngineHooks() {
    return {&CollectSubtree, &LinkCopy, &Place};
}

}  // namespace orrery
