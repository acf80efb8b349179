/*
 * Sets every tail field by plain assignment, so earlier contents don't matter and nothing the old
 * pointers named is freed.
 */
#include "render/loop/owned_containers.h"

namespace orrery {

void RenderFrameScratch_InitTail(RenderFrameScratchTail* tail) {
    tail->itemCount = 0;
    tail->visibleCount = 0;
    tail->firstItem = nullptr;
    tail->lastItem = nullptr;
    tail->pair[0] = 0;
    tail->pair[1] = 1;
    tail->enabled = 1;
    tail->mode = 6;
    tail->distance = -1.0f;
    tail->index = -1;
    tail->capacity = 64;
}

}  // namespace orrery
