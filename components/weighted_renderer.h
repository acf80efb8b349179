// A renderer whose drawing blends a list of referenced objects by per-shape
// weights. It keeps the referenced objects' ids, a weight per shape of its
// attached data, further object references, switches and a device-side
// buffer, and is registered with the weighted-renderer manager, which keeps
// the changed renderers in a bit set for the frame. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/gpu_buffer_block.h"
#include "objects/entities/renderer_component.h"

namespace orrery {

struct GpuBufferObject;
class GpuBufferOwnerBlock;

// What a weighted renderer draws from: its shape count bounds the weights.
struct WeightedShapeRecord {
    int32_t shapeCount;
};

inline constexpr MemoryLabel kWeightedRendererListLabel = 1;
inline constexpr uint64_t kWeightedRendererBufferStride = 16;

class WeightedRenderer : public RendererComponent {
public:
    explicit WeightedRenderer(uint16_t label);
    ~WeightedRenderer() override;
    const ClassRecord* ClassDescriptor() const override;

    BufferHandle deviceResource{};  // released when flag H goes off
    int32_t referenceA = 0, referenceB = 0, referenceC = 0, referenceD = 0;
    const WeightedShapeRecord* attachedData = nullptr;
    LabeledArray<int32_t> referenceList;
    LabeledArray<float> weights;
    GpuBuffer* internalBuffer = nullptr;
    // Held by every buffer object handed out around the internal buffer, so
    // that they see it go.
    GpuBufferOwnerBlock* internalBufferOwner = nullptr;
    uint32_t wordE = 1;  // always odd
    uint32_t wordF = 0;
    uint8_t flagG = 0, flagH = 1, flagI = 0;
    uint16_t wordJ = 0;
    int32_t managerSlot = -1;  // -1: not registered

    // What the renderer's own reactions did, for the frame and tests.
    int32_t referencesSetCount = 0;
    int32_t referenceAChanges = 0;
    int32_t boundsSourceChanges = 0;
    // The bounds (centre, extent) the renderer keeps of its own, from what it
    // blends, and whether a change of that source waits to reach bounds
    // block B (run time only).
    float ownBounds[6] = {};
    uint8_t boundsUpdatePending = 0;
};
ClassRecord* WeightedRenderer_Class();

struct WeightedRendererManager {
    LabeledArray<uint32_t> changedBits;  // bit per slot
    uint32_t changedCount = 0;           // slots whose bit was set since the last frame
    LabeledArray<uint8_t> slotFlags;
    LabeledArray<WeightedRenderer*> slots;
    uint64_t touches = 0;
    uint64_t updates = 0;
};
WeightedRendererManager* WeightedRendererManager_Get();
// Gives the renderer a slot (the lowest free one).
void WeightedRendererManager_Register(WeightedRendererManager* manager, WeightedRenderer* renderer);
void WeightedRendererManager_Unregister(WeightedRendererManager* manager, WeightedRenderer* renderer);
// The renderer's settings are about to change.
void WeightedRendererManager_Touch(WeightedRendererManager* manager, WeightedRenderer* renderer);
void WeightedRendererManager_MarkSlot(WeightedRendererManager* manager, int32_t slot);
void WeightedRendererManager_SetSlotFlag(LabeledArray<uint8_t>& slotFlags, int32_t slot, bool value);
void WeightedRendererManager_Update(WeightedRendererManager* manager, WeightedRenderer* renderer);
bool WeightedRendererManager_SlotBit(const WeightedRendererManager* manager, int32_t slot);

void WeightedRenderer_AssignReferenceList(LabeledArray<int32_t>& list, const LabeledArray<int32_t>& ids);
void WeightedRenderer_OnReferencesSet(WeightedRenderer* renderer);
void WeightedRenderer_OnReferenceAChanged(WeightedRenderer* renderer);
// Marks the renderer's own bounds as waiting for an update.
void WeightedRenderer_OnBoundsSourceChanged(WeightedRenderer* renderer);
// A pending update of the renderer's own bounds reaches bounds block B.
void DerivedRenderer_UpdateBounds(WeightedRenderer* renderer);
// The weight at index, 0 past the weights or the attached data's shapes.
float WeightedRenderer_GetWeight(const WeightedRenderer* renderer, int32_t index);
// Makes the internal buffer (one element per shape, at least one) and hands
// out a buffer object around it.
GpuBufferObject* WeightedRenderer_CreateInternalBuffer(WeightedRenderer* renderer);
// A new buffer object around the internal buffer, which stays the renderer's.
GpuBufferObject* WeightedRenderer_WrapInternalBuffer(WeightedRenderer* renderer);
// Buffer objects handed out around the internal buffer answer as invalid
// from now on; then the buffer goes.
void WeightedRenderer_ReleaseInternalBuffer(WeightedRenderer* renderer);
// Destroys a device-side buffer and frees its record; null does nothing.
void DeviceBuffer_Release(GpuBuffer* buffer);

}  // namespace orrery
