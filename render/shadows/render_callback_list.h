// The per-light render callback list and small shared utilities of the
// shadow code.
//
// A RenderCallbackList is one of the global callback block's fixed-capacity
// lists, called once per shadowed light with (object, render context), or
// (user data, object, render context) for entries added with user data.
// Render thread only; removal while the list runs is deferred to its end.
#pragma once

#include <cstdint>

#include "core/containers/callback_list.h"
#include "objects/identity/engine_object.h"

namespace orrery {

using RenderCallbackList = CallbackList;
// The list of the global callback block that light set-up runs once per
// shadowed light.
inline constexpr size_t kShadowedLightCallbackListIndex = 32;
using RenderCallbackFn = void (*)(void* object, void* renderContext);
using RenderCallbackWithDataFn = void (*)(void* userData, void* object, void* renderContext);

void RenderCallbackList_Invoke(RenderCallbackList* list, void* object, void* renderContext);
// A full list (134 entries) reports an error and is left unchanged.
void RenderCallbackList_Add(RenderCallbackList* list, RenderCallbackFn callback);
void RenderCallbackList_Add(RenderCallbackList* list, RenderCallbackWithDataFn callback, void* userData);
// Removes the first entry with this callback and no user data.
void RenderCallbackList_Remove(RenderCallbackList* list, RenderCallbackFn callback);

// The nearer of the two powers of two around a; a tie goes to the lower one
// (6 -> 4, 7 -> 8, 3 -> 2, 1 -> 1, 0 -> 0).
uint32_t NearestPowerOfTwo(uint32_t a);

// A 432-byte engine object of the render managers: the common header, then
// zeroed words until its owner fills them.
class RenderObject432 : public EngineObject {
public:
    explicit RenderObject432(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint64_t words[50] = {};
};
ClassRecord* RenderObject432_Class();
static_assert(sizeof(RenderObject432) == 432);

// 432 bytes at alignment 8 under the label; header word 0xFFE00000 | label,
// no class index yet. Freed through Object_Destroy like any engine object.
RenderObject432* RenderObject432_Create(uint16_t label);

}  // namespace orrery
