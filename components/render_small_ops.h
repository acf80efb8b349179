// Small operations beside the render-side components: a chain of handler
// objects, light falloff sample tables, an empty array without storage, the
// release of an owned buffer and the liveness test of a stored reference.
// Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

// One link of a handler chain: Handle gets the previous link's result.
class ChainHandler {
public:
    virtual uint32_t Handle(void* argument1, uint32_t previous, void* argument3, void* argument4,
                            uint8_t argument5, void* argument6) = 0;
    virtual void Destroy() = 0;

protected:
    ~ChainHandler() = default;
};

struct HandlerList {
    LabeledArray<ChainHandler*> handlers;
};

// Every handler in order, each given the previous result; the initial value
// for an empty list.
uint32_t HandlerList_Run(HandlerList* list, void* argument1, uint32_t initial, void* argument3,
                         void* argument4, uint8_t argument5, void* argument6);
// Destroy on every handler, then the storage (unless borrowed); the list
// ends empty.
void HandlerList_DestroyAll(HandlerList* list);

// 15 entries: 0 and 1 belong to the caller, 2..14 are samples at the fixed
// normalised distances kFalloffSamplePositions.
inline constexpr int kFalloffTableSize = 15;
inline constexpr int kFalloffFirstSample = 2;
inline constexpr float kFalloffEpsilon = 1e-5f;
extern const float kFalloffSamplePositions[kFalloffTableSize];
struct FalloffTable {
    float entries[kFalloffTableSize];
};
// 1 / max(e, d²), d = range × t.
void FalloffTable_FillInverseSquare(FalloffTable* table, float range);
// The inverse square faded to 0 at the range: × clamp(1 − (d² / max(e, range²))², 0, 1)².
void FalloffTable_FillWindowedInverseSquare(FalloffTable* table, float range);
// Entries 0 and 1 zero, samples 2..13 a quiet NaN, sample 14 from t14².
void FalloffTable_FillThirdShape(FalloffTable* table);

// No storage (never freed), the label, count 0.
template <typename T>
LabeledArray<T>* LabeledArray_InitEmpty(LabeledArray<T>* array, MemoryLabel label) {
    array->data = nullptr;
    array->label = label;
    array->count = 0;
    array->capacityWord = 1;
    return array;
}

struct OwnedBuffer {
    void* data;
    MemoryLabel label;
};
// Frees the buffer with its label when there is one; the pointer is null after.
void OwnedBuffer_Release(OwnedBuffer* holder);

// A stored instance id.
struct ReferenceHolder {
    int32_t instanceId;
};
// Whether the id resolves to a live object.
bool ReferenceHolder_IsLive(const ReferenceHolder* holder);

}  // namespace orrery
