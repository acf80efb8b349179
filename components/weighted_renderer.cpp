/*
 * Keeps a renderer's slot in a shared manager, its weights and bounds, and the life of its
 * internal device buffer. The manager stores renderers by slot index, with a flag byte and a
 * changed bit under the same index, and each renderer remembers its slot so that unregistering
 * needs no search. Buffer objects handed out share an owner block with the renderer, which is
 * marked unavailable before the buffer is destroyed. Destruction undoes all of this, starting with
 * the slot.
 */
#include "components/weighted_renderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/device/graphics_device.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(WeightedRenderer, RendererComponent_Class(), 5907, kClassStored)

WeightedRenderer::WeightedRenderer(uint16_t label) : RendererComponent(label) {
    LabeledArray_Init(referenceList, kWeightedRendererListLabel);
    LabeledArray_Init(weights, kWeightedRendererListLabel);
}

WeightedRenderer::~WeightedRenderer() {
    // Leaving the manager first keeps its slot table from pointing at a renderer that is being
    // torn down.
    if (managerSlot != -1) WeightedRendererManager_Unregister(WeightedRendererManager_Get(), this);
    WeightedRenderer_ReleaseInternalBuffer(this);
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !deviceResource.IsNull())
        device->DestroyBuffer(deviceResource);
    LabeledArray_FreeAndReset(referenceList);
    LabeledArray_FreeAndReset(weights);
}

WeightedRendererManager* WeightedRendererManager_Get() {
    // The manager is created on first use and is not deleted here, so renderers destroyed late in
    // the program can still unregister.
    static auto* manager = [] {
        auto* m = new WeightedRendererManager();
        LabeledArray_Init(m->changedBits, kMemoryLabelNewDelete);
        LabeledArray_Init(m->slotFlags, kMemoryLabelNewDelete);
        LabeledArray_Init(m->slots, kMemoryLabelNewDelete);
        return m;
    }();
    return manager;
}

void WeightedRendererManager_Register(WeightedRendererManager* manager, WeightedRenderer* renderer) {
    if (renderer->managerSlot != -1) return;
    // Takes the first null entry: with slots A, null, C the new renderer gets 1, and only a full
    // table grows.
    uint64_t slot = 0;
    while (slot < manager->slots.count && manager->slots.data[slot] != nullptr) ++slot;
    if (slot == manager->slots.count) {
        LabeledArray_PushBack(manager->slots, static_cast<WeightedRenderer*>(nullptr));
        LabeledArray_PushBack(manager->slotFlags, uint8_t{0});
        // One word covers 32 slots, so a word is added when the count passes a multiple of 32. The
        // first slot adds word 0, and slot 32 makes the count 33, which exceeds 1 * 32 and adds
        // word 1.
        if (manager->changedBits.count * 32 < manager->slots.count) LabeledArray_PushBack(manager->changedBits, 0u);
    }
    manager->slots.data[slot] = renderer;
    renderer->managerSlot = static_cast<int32_t>(slot);
}

// The entry is emptied, not removed, because other renderers hold their slot numbers and removal
// would shift them. Flag and bit are cleared so that the next renderer given this slot does not
// inherit them. An unregistered renderer, at -1, is left alone.
void WeightedRendererManager_Unregister(WeightedRendererManager* manager, WeightedRenderer* renderer) {
    const int32_t slot = renderer->managerSlot;
    if (slot < 0 || static_cast<uint64_t>(slot) >= manager->slots.count) return;
    manager->slots.data[slot] = nullptr;
    manager->slotFlags.data[slot] = 0;
    manager->changedBits.data[slot / 32] &= ~(1u << (slot % 32));
    renderer->managerSlot = -1;
}

void WeightedRendererManager_Touch(WeightedRendererManager* manager, WeightedRenderer* /*renderer*/) {
    ++manager->touches;
}

// Slot 37 is read from word 37 / 32 = 1, bit 37 % 32 = 5. The range tests come first, so a slot of
// -1 or one past the words answers false without touching the array.
bool WeightedRendererManager_SlotBit(const WeightedRendererManager* manager, int32_t slot) {
    return slot >= 0 && static_cast<uint64_t>(slot / 32) < manager->changedBits.count &&
           (manager->changedBits.data[slot / 32] >> (slot % 32) & 1u) != 0;
}

void WeightedRendererManager_MarkSlot(WeightedRendererManager* manager, int32_t slot) {
    if (slot < 0 || static_cast<uint64_t>(slot / 32) >= manager->changedBits.count) return;
    manager->changedBits.data[slot / 32] |= 1u << (slot % 32);
}

void WeightedRendererManager_SetSlotFlag(LabeledArray<uint8_t>& slotFlags, int32_t slot, bool value) {
    if (slot >= 0 && static_cast<uint64_t>(slot) < slotFlags.count) slotFlags.data[slot] = value ? 1 : 0;
}

void WeightedRendererManager_Update(WeightedRendererManager* manager, WeightedRenderer* /*renderer*/) {
    ++manager->updates;
}

void WeightedRenderer_AssignReferenceList(LabeledArray<int32_t>& list, const LabeledArray<int32_t>& ids) {
    LabeledArray_AssignRange(list, ids.data, ids.data + ids.count);
}

void WeightedRenderer_OnReferencesSet(WeightedRenderer* renderer) { ++renderer->referencesSetCount; }
void WeightedRenderer_OnReferenceAChanged(WeightedRenderer* renderer) { ++renderer->referenceAChanges; }
void WeightedRenderer_OnBoundsSourceChanged(WeightedRenderer* renderer) {
    ++renderer->boundsSourceChanges;
    renderer->boundsUpdatePending = 1;
}

// Copies six floats into the second bounds block and clears the pending mark, so further calls do
// nothing until the source changes again.
void DerivedRenderer_UpdateBounds(WeightedRenderer* renderer) {
    if (renderer->boundsUpdatePending == 0) return;
    std::memcpy(renderer->bounds[1], renderer->ownBounds, sizeof renderer->ownBounds);
    renderer->boundsUpdatePending = 0;
}

float WeightedRenderer_GetWeight(const WeightedRenderer* renderer, int32_t index) {
    const int64_t shapes = renderer->attachedData != nullptr ? renderer->attachedData->shapeCount : 0;
    // The smaller count wins: with 5 weights and 3 shapes, index 3 gives 0. Without attached data
    // the bound is 0, so every index gives 0.
    const int64_t bound = std::min<int64_t>(static_cast<int64_t>(renderer->weights.count), shapes);
    return index >= 0 && index < bound ? renderer->weights.data[index] : 0.0f;
}

// The internal buffer must already exist, since its record is read here. The new object shares the
// renderer's owner block, through which it later learns that the buffer is gone.
GpuBufferObject* WeightedRenderer_WrapInternalBuffer(WeightedRenderer* renderer) {
    const GpuBuffer* buffer = renderer->internalBuffer;
    return GpuBufferObject_CreateForOwner(renderer->internalBufferOwner, -1, renderer->internalBuffer,
                                          buffer->elementCount, buffer->stride, buffer->usage);
}

GpuBufferObject* WeightedRenderer_CreateInternalBuffer(WeightedRenderer* renderer) {
    GraphicsDevice* device = GetGraphicsDevice();
    // Returning before any allocation leaves the renderer's fields unchanged.
    if (device == nullptr) return nullptr;
    const int32_t shapes = renderer->attachedData != nullptr ? renderer->attachedData->shapeCount : 0;
    void* memory = MemoryLabel_Allocate(sizeof(GpuBuffer), alignof(GpuBuffer), kGpuBufferObjectLabel, __FILE__,
                                        __LINE__);
    auto* buffer = new (memory) GpuBuffer{};
    // Count and stride are set before the record is asked for its byte size. With 0 shapes there
    // is still one 16-byte element.
    buffer->elementCount = static_cast<uint64_t>(std::max(shapes, 1));
    buffer->stride = kWeightedRendererBufferStride;
    buffer->handle = device->CreateBuffer(buffer->ByteSize(), 0);
    renderer->internalBuffer = buffer;
    void* block = MemoryLabel_Allocate(sizeof(GpuBufferOwnerBlock), alignof(GpuBufferOwnerBlock),
                                       kGpuBufferObjectLabel, __FILE__, __LINE__);
    renderer->internalBufferOwner = new (block) GpuBufferOwnerBlock(kGpuBufferObjectLabel);
    return WeightedRenderer_WrapInternalBuffer(renderer);
}

void WeightedRenderer_ReleaseInternalBuffer(WeightedRenderer* renderer) {
    if (GpuBufferOwnerBlock* owner = renderer->internalBufferOwner; owner != nullptr) {
        // The state changes while the renderer still holds its reference, because the block may be
        // gone after the release. Objects that still hold the block then see the new state.
        owner->state = kGpuBufferOwnerUnavailable;
        FactoryObject_Release(owner);
        renderer->internalBufferOwner = nullptr;
    }
    DeviceBuffer_Release(renderer->internalBuffer);
    // With both pointers null, a second call, such as the one from the destructor, does nothing.
    renderer->internalBuffer = nullptr;
}

void DeviceBuffer_Release(GpuBuffer* buffer) {
    if (buffer == nullptr) return;
    if (GraphicsDevice* device = GetGraphicsDevice(); device != nullptr && !buffer->handle.IsNull())
        device->DestroyBuffer(buffer->handle);
    // The record was built in a labelled block, so it is destroyed explicitly and released under
    // the label used to allocate it. This happens even when no device is present.
    buffer->~GpuBuffer();
    MemoryLabel_Release(buffer, kGpuBufferObjectLabel, __FILE__, __LINE__);
}

}  // namespace orrery
