/*
 * Connects draw-order groups to transform changes: a position change refreshes the group on the
 * changed entity, and a parent change queues it. Registration hands the resulting interest bits to
 * the group code, and unregistration withdraws the handlers and then the bits.
 */
#include "math/draw_order_group_handlers.h"

#include "math/transform_change_handlers.h"
#include "math/transform_component.h"
#include "objects/entities/draw_order_group.h"

namespace orrery {
namespace {

// Registration and unregistration must work on these same two objects, since unregistering passes
// the address of the bit stored inside each.
TransformChangeHandler g_refreshHandler;
TransformChangeHandler g_dirtyHandler;

// The group on the entity of the transform a change record names.
DrawOrderGroup* GroupAtNode(const ChangedTransformNode& record) {
    // The lookup can yield no transform, so callers must expect null and skip that record.
    TransformComponent* transform = TransformComponent_AtNode(record.hierarchy, record.nodeIndex);
    return transform != nullptr ? DrawOrderGroup_OnEntity(transform->owner) : nullptr;
}

}  // namespace

void DrawOrderGroup_RegisterChangeHandlers() {
    TransformChangeService* dispatcher = TransformChangeService_Get();
    const int32_t* refresh =
        TransformChange_RegisterHandler(dispatcher, &g_refreshHandler, "DrawOrderGroup.Refresh",
                                        kTransformChangePosition, DrawOrderGroup_HandleRefreshChanges);
    const int32_t refreshBit = *refresh;
    const int32_t* dirty =
        TransformChange_RegisterHandler(dispatcher, &g_dirtyHandler, "DrawOrderGroup.Dirty",
                                        kTransformChangeParent, DrawOrderGroup_HandleDirtyChanges);
    DrawOrderGroup_SetInterestBits(refreshBit, *dirty);
}

void DrawOrderGroup_UnregisterChangeHandlers() {
    TransformChangeService* dispatcher = TransformChangeService_Get();
    TransformChange_UnregisterHandler(dispatcher, &g_dirtyHandler.bit);
    TransformChange_UnregisterHandler(dispatcher, &g_refreshHandler.bit);
    // Setting both to -1 leaves the group code without the bits of handlers that are gone.
    DrawOrderGroup_SetInterestBits(-1, -1);
}

void DrawOrderGroup_HandleRefreshChanges(const ChangedTransformNode* records, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
        if (DrawOrderGroup* group = GroupAtNode(records[i])) DrawOrderGroup_Refresh(group);
}

void DrawOrderGroup_HandleDirtyChanges(const ChangedTransformNode* records, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
        if (DrawOrderGroup* group = GroupAtNode(records[i])) DrawOrderGroup_Queue(group);
}

}  // namespace orrery
