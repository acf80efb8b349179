// The render list a camera builds (renderer records and draw entries, 432
// bytes each). The render loop fills these; here they are the least the draw
// paths need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class Material;
struct RenderList;
struct RenderListRecord;
struct RenderStateDesc;

inline constexpr uint32_t kRenderRecordRenderer = 0;
inline constexpr uint32_t kRenderRecordDrawEntry = 2;

using RenderEntryDrawFn = void (*)(RenderList* list, uint32_t index, void* context);
using RenderEntryReleaseFn = void (*)(RenderList* list, uint32_t index);
// A renderer's own draw of one sub-mesh.
using RendererDrawFn = void (*)(const RenderListRecord& record, uint32_t subMesh, void* context);

struct MaterialSlot {
    Material* material;
};

struct RenderListRecord {
    float localToWorld[16];
    float boundsCenter[3];
    float boundsExtent[3];
    uint8_t matrixKind;
    uint8_t pad0;
    uint16_t firstSubMesh;
    uint16_t subMeshCount;
    uint16_t pad1;
    int32_t layer;
    uint32_t kind;        // kRenderRecordRenderer or kRenderRecordDrawEntry
    uint32_t entryLayer;  // sort layer of a draw entry
    uint32_t materialSlotCount;
    const MaterialSlot* materialSlots;
    void* drawData;
    RenderEntryDrawFn draw;
    RenderEntryReleaseFn release;
    RendererDrawFn rendererDraw;
    const RenderStateDesc* renderState;  // shared, not owned; null: the draw's own
    uint8_t reserved[432 - 160];
};
static_assert(sizeof(RenderListRecord) == 432);
static_assert(offsetof(RenderListRecord, boundsCenter) == 64);
static_assert(offsetof(RenderListRecord, matrixKind) == 88);
static_assert(offsetof(RenderListRecord, layer) == 96);
static_assert(offsetof(RenderListRecord, drawData) == 120);

struct RenderList {
    LabeledArray<RenderListRecord> records;
};

}  // namespace orrery
