#include "math/transform_change_handlers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

std::vector<TransformChangeHandler*>& Handlers() {
    static std::vector<TransformChangeHandler*> handlers;
    return handlers;
}

uint64_t g_parentChangeBits = 0;

void SetKindBits(uint32_t changeMask, uint64_t bit, bool set) {
    TransformChangeMasks& m = g_transformChangeMasks;
    auto apply = [&](uint64_t& word) { word = set ? word | bit : word & ~bit; };
    if (changeMask & kTransformChangePosition) {
        apply(m.localPositionBits);
        apply(m.worldPositionBits);
    }
    if (changeMask & kTransformChangeRotationScale) {
        apply(m.localRotationBits);
        apply(m.worldRotationBits);
        apply(m.localScaleBits);
        apply(m.worldScaleBits);
    }
    if (changeMask & kTransformChangeParent) apply(g_parentChangeBits);
}

}  // namespace

int32_t* TransformChange_RegisterHandler(TransformChangeService* dispatcher, TransformChangeHandler* out,
                                         const char* name, uint32_t changeMask,
                                         TransformChangeCallback callback) {
    out->bit = -1;
    out->changeMask = changeMask;
    out->callback = callback;
    out->name = name != nullptr ? name : "";
    const uint64_t taken = dispatcher->allocationMask;
    if (taken == ~uint64_t{0}) return &out->bit;
    int32_t bit = 0;
    while ((taken >> bit) & 1) ++bit;
    const uint64_t b = uint64_t{1} << bit;
    dispatcher->allocationMask |= b;
    for (uint64_t& m : dispatcher->bitMasks) m |= b;
    ShortString_Assign(dispatcher->bitNames[bit], out->name, std::strlen(out->name));
    SetKindBits(changeMask, b, true);
    TransformChangeBits_Refresh(dispatcher);
    out->bit = bit;
    Handlers().push_back(out);
    return &out->bit;
}

void TransformChange_UnregisterHandler(TransformChangeService* dispatcher, int32_t* bit) {
    if (*bit < 0 || *bit > 63) return;
    auto& handlers = Handlers();
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (&(*it)->bit == bit) {
            SetKindBits((*it)->changeMask, uint64_t{1} << *bit, false);
            handlers.erase(it);
            break;
        }
    }
    TransformChangeBits_Release(dispatcher, bit);
}

void TransformChange_MarkParentChanged(TransformHandle handle) {
    if (handle.tree != nullptr && g_parentChangeBits != 0)
        TransformTree_MarkChanged(handle, 0, g_parentChangeBits, 0);
}

void TransformChange_DispatchHandlers(TransformChangeService* dispatcher) {
    // A copy: a callback may register or unregister handlers.
    const std::vector<TransformChangeHandler*> handlers = Handlers();
    for (TransformChangeHandler* handler : handlers) {
        if (handler->bit < 0 || handler->callback == nullptr) continue;
        LabeledArray<ChangedTransformNode> records;
        LabeledArray_Init(records, kMemoryLabelTemp);
        TransformChangeBits_CollectChanged(dispatcher, handler->bit, &records);
        const uint64_t b = uint64_t{1} << handler->bit;
        for (const ChangedTransformNode& r : records) r.hierarchy->changedMasks[r.nodeIndex] &= ~b;
        if (records.count != 0) handler->callback(records.data, records.count);
        LabeledArray_FreeAndReset(records);
    }
}

}  // namespace orrery
