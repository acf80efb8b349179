// Small labelled objects beside the renderer code: a 72-byte engine object
// made with its class bits all set until registration, a buffer held with
// its memory label, and a lazily made 24-byte global.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"

namespace orrery {

class SmallEngineObject : public EngineObject {
public:
    explicit SmallEngineObject(uint16_t label);
    uint64_t values[4] = {0, 0, 0, 0};
};
static_assert(sizeof(SmallEngineObject) == 64 || sizeof(SmallEngineObject) == 72);

// 72 bytes at alignment 8 under the label; header word 0xFFE00000 | label.
SmallEngineObject* SmallEngineObject_Create(uint16_t label);

// A block and the label it was allocated under.
struct LabeledOwnedPtr {
    void* pointer = nullptr;
    uint16_t label = 0;
};
// Frees the block once and nulls the pointer; a null pointer is only cleared.
void LabeledOwnedPtr_Release(LabeledOwnedPtr* holder);

struct LazyGlobal24 {
    uint64_t words[3];
};
static_assert(sizeof(LazyGlobal24) == 24);
// The slot's global, made (zeroed) on first use.
LazyGlobal24* LazyGlobal24_Get(void** slot);

}  // namespace orrery
