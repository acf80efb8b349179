/*
 * Runs and tears down handler chains, fills light falloff tables, frees owned buffers and tests
 * stored ids. The two inverse-square fills scale the shared normalised sample positions by a range
 * and leave entries 0 and 1 to the caller. The functions keep no state of their own between calls;
 * what they change is in the struct passed in.
 */
#include "components/render_small_ops.h"

#include <algorithm>
#include <bit>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

// Evenly spaced out to the range; entries 0 and 1 take no sample.
const float kFalloffSamplePositions[kFalloffTableSize] = {
    0.0f,         0.0f,          1.0f / 13.0f,  2.0f / 13.0f,  3.0f / 13.0f,
    4.0f / 13.0f, 5.0f / 13.0f,  6.0f / 13.0f,  7.0f / 13.0f,  8.0f / 13.0f,
    9.0f / 13.0f, 10.0f / 13.0f, 11.0f / 13.0f, 12.0f / 13.0f, 1.0f};

uint32_t HandlerList_Run(HandlerList* list, void* argument1, uint32_t initial, void* argument3,
                         void* argument4, uint8_t argument5, void* argument6) {
    uint32_t result = initial;
    for (ChainHandler* handler : list->handlers)
        result = handler->Handle(argument1, result, argument3, argument4, argument5, argument6);
    return result;
}

void HandlerList_DestroyAll(HandlerList* list) {
    // Handlers are destroyed while the array is still readable; the storage goes afterwards.
    for (ChainHandler* handler : list->handlers) handler->Destroy();
    LabeledArray<ChainHandler*>& a = list->handlers;
    if (!a.IsBorrowed()) {
        LabeledArray_FreeAndReset(a);
    } else {
        // Borrowed storage belongs to someone else, so the list just lets go of it. A capacity
        // word of 1 is the state for no storage.
        a.data = nullptr;
        a.count = 0;
        a.capacityWord = 1;
    }
}

void FalloffTable_FillInverseSquare(FalloffTable* table, float range) {
    for (int i = kFalloffFirstSample; i < kFalloffTableSize; ++i) {
        const float d = range * kFalloffSamplePositions[i];
        table->entries[i] = 1.0f / std::max(kFalloffEpsilon, d * d);
    }
}

void FalloffTable_FillWindowedInverseSquare(FalloffTable* table, float range) {
    const float c = 1.0f / std::max(kFalloffEpsilon, range * range);
    for (int i = kFalloffFirstSample; i < kFalloffTableSize; ++i) {
        const float d = range * kFalloffSamplePositions[i];
        const float d2 = d * d;
        // At the range d2 * c is about 1 and the weight falls to 0; halfway it is 1 - 0.25² =
        // 0.9375, which the next line squares to about 0.879. The clamp catches a product rounded
        // just above 1.
        const float w = std::clamp(1.0f - (d2 * c) * (d2 * c), 0.0f, 1.0f);
        table->entries[i] = 1.0f / std::max(kFalloffEpsilon, d2) * w * w;
    }
}

void FalloffTable_FillThirdShape(FalloffTable* table) {
    table->entries[0] = 0.0f;
    table->entries[1] = 0.0f;
    const float quietNaN = std::bit_cast<float>(0xFFC00000u);
    for (int i = kFalloffFirstSample; i < kFalloffTableSize - 1; ++i) table->entries[i] = quietNaN;
    // The shape ends at 0 where the samples end.
    const float t = kFalloffSamplePositions[kFalloffTableSize - 1];
    table->entries[kFalloffTableSize - 1] = 1.0f - t * t;
}

void OwnedBuffer_Release(OwnedBuffer* holder) {
    if (holder->data != nullptr) MemoryLabel_Release(holder->data, holder->label, __FILE__, __LINE__);
    holder->data = nullptr;
}

bool ReferenceHolder_IsLive(const ReferenceHolder* holder) {
    // Id 0 means no reference and is answered without a lookup.
    return holder->instanceId != 0 && ResolveInstanceId(&holder->instanceId) != nullptr;
}

}  // namespace orrery
