// What a renderer component puts into the render queue: its draw item (the
// common fill, its group membership, its materials taken from the frame
// arena, its ids and values), its 128-bit record mask by mode, and the
// operations that keep the mask and the second mode in step with the
// renderer record table. Render-loop thread during queue building; the only
// atomic operation is the reference-count increment of material references.
#pragma once

#include <cstdint>

#include "objects/entities/renderer_component.h"
#include "render/loop/draw_item.h"
#include "objects/entities/renderer_record_table.h"
#include "services/memory/scratch_arena.h"

namespace orrery {

// The request of one fill: the common fill's two values, the item index, a
// camera-side value, the frame arena and queue context, the transform-step
// value, and the renderer's render-side node.
struct DrawItemRequest {
    uint8_t queueByte = 0;
    uint32_t sortKey = 0;
    int32_t itemIndex = 0;
    uint32_t cameraValue = 0;
    ScratchArena* arena = nullptr;
    void* queueContext = nullptr;
    uint32_t transformValue = 0;
    const RenderNodeSource* node = nullptr;
};

int32_t RendererComponent_FillDrawItem(const RendererComponent* renderer, DrawItem* items,
                                       const DrawItemRequest& request);
// One material reference per slot: the slot's reference, or the renderer's
// shared block for an empty slot or an empty reference array.
void RendererComponent_SetDrawItemMaterials(const RendererComponent* renderer, ScratchArena* arena,
                                            DrawItem* item);
// Mode 0: every bit; 1: none; 2 and 3: the record table's mask.
RecordMask RendererComponent_GetRecordMask(const RendererComponent* renderer);
void RendererComponent_SetFlags2Mode(RendererComponent* renderer, uint32_t mode);
void RendererComponent_MoveRecordMask(RendererComponent* renderer, int32_t newIndex);

struct RendererDescriptor {
    const int32_t* field = nullptr;  // the field after recordIndex, when bits 15..17 are set
    uint32_t transformIndex = 0;
    uint16_t queueKey = 0;
    uint32_t setting = 0;
    uint32_t lastWord = 0;  // bits 0..1: rendererFlags bits 10..11; the rest kept
};
void RendererComponent_FillDescriptor(const RendererComponent* renderer, void* context,
                                      RendererDescriptor* out);

}  // namespace orrery
