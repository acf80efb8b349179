// The two transform-change handlers of draw-order groups (start-up and
// shutdown): a moved group's transform refreshes the group, a re-parented one
// queues it.
#pragma once

#include <cstdint>

#include "math/transform_change_service.h"

namespace orrery {

void DrawOrderGroup_RegisterChangeHandlers();
void DrawOrderGroup_UnregisterChangeHandlers();
void DrawOrderGroup_HandleRefreshChanges(const ChangedTransformNode* records, uint64_t count);
void DrawOrderGroup_HandleDirtyChanges(const ChangedTransformNode* records, uint64_t count);

}  // namespace orrery
