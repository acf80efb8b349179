// One sub-mesh of a mesh as one device draw: the streams to bind (with the
// device's default stream for channels the mesh lacks), the layout for the
// requested channels and one DrawRange; and the render loop's draw callback
// for records that draw a sub-mesh. Render thread.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/commands/device_buffers.h"
#include "gfx/device/gpu_buffer_block.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/passes/mesh_record_draw.h"
#include "gfx/registry/handle_registry.h"
#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The index ranges of one sub-mesh's variants: range words of the first
// index (low 32 bits, in indices) and the index count (high 32 bits).
struct IndexRangeVariant {
    const uint64_t* ranges = nullptr;
    uint64_t reserved[3] = {};
};
static_assert(sizeof(IndexRangeVariant) == 32);

// What a draw reads of the mesh data.
struct SubMeshDrawData {
    const SubMeshRecord* subMeshes = nullptr;
    uint64_t subMeshCount = 0;
    uint32_t drawable = 1;     // 0: nothing of the mesh can be drawn
    uint32_t indexFormat = 0;  // 1: 4-byte indices, else 2-byte
    int32_t variantCount = 0;  // index-range variants per sub-mesh
    const IndexRangeVariant* variants = nullptr;
    uint64_t variantEntryCount = 0;
};

// The record a drawable keeps for its mesh.
struct DrawSource {
    const SubMeshDrawData* mesh = nullptr;
    VertexLayoutSet* vertexData[3] = {nullptr, nullptr, nullptr};  // primary, second, third
    uint64_t header = 0;
    uint32_t streamCount = 0;
    uint64_t streams[kDeviceStreamSetCapacity] = {};
};

// DrawRange as sub-mesh draws fill it: topology, first index (bytes),
// index count, base vertex, first vertex, vertex count.
void DrawRange_SetSubMesh(DrawRange* range, uint32_t topology, uint32_t firstIndex, uint32_t indexCount,
                          uint32_t baseVertex, uint32_t firstVertex, uint32_t vertexCount);
inline uint32_t DrawRange_Topology(const DrawRange& range) { return range.topology; }

// False when the mesh has no sub-mesh or may not be drawn, or when the
// stream set has no room left for the default stream the channels need (an
// error is logged). An index past the end draws the last sub-mesh.
bool DrawArgs_BuildForSubMesh(const DrawSource* source, GraphicsDevice* device, uint16_t requested,
                              uint32_t* outLayout, DeviceStreamSet* outStreams, DrawRange* outRange,
                              uint32_t subMeshIndex);
// Fills the range (with the sub-mesh's first variant range when the mesh has
// variants) and draws when it has vertices.
void DrawArgs_SubmitSubMesh(GraphicsDevice* device, const DeviceStreamSet& streams, uint32_t layout,
                            const DrawSource* source, uint32_t subMeshIndex);

// A drawable drawn directly: its draw source (at most four of its streams
// are bound) and whether it must be brought up to date first.
class DirectDrawable : public EngineObject {
public:
    explicit DirectDrawable(uint16_t label = kDirectDrawableLabel) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    static constexpr uint16_t kDirectDrawableLabel = 1;
    DrawSource source;
    uint8_t pendingUpdate[2] = {};
    uint8_t updateFlags = 0;  // bits 0 and 1: kinds of update that must run before a draw
};
// The class record of direct drawables, entered into the class registry at
// start-up.
inline constexpr int32_t kDirectDrawableClassId = 1901;
ClassRecord* DirectDrawable_Class();
// Marks every live direct drawable (in instance-id order) as needing both
// updates, with `value` as the kinds of update to run before its next draw.
void ClassInstances_SetUpdateFlags(uint8_t value);
// Brings the drawable up to date before a direct draw: a host's, as no
// layer of the library owns direct drawables; without it nothing is updated.
struct DirectDrawableHooks {
    void (*update)(DirectDrawable* drawable);
};
extern HookSlot<DirectDrawableHooks> g_directDrawableHooks;
void DirectDrawable_InstallHooks(const DirectDrawableHooks& hooks);
void DirectDrawable_UninstallHooks();
// Draws one sub-mesh of the drawable with the requested channels, the
// default stream added for channels its vertex data lacks; nothing without
// a stream header.
void SubMesh_DrawWithChannels(uint16_t requested, DirectDrawable* drawable, uint32_t subMeshIndex);

// Draws the mesh at once, outside the render loop: sub-mesh `subMeshIndex`
// (past the end: the last), or every sub-mesh with -1, with the channels the
// pass requests. The device's world matrix is kept across the draws and the
// draws are marked with an event naming the pass.
void DrawMeshNow(const DrawSource* mesh, uint8_t passByte, int32_t subMeshIndex, uint16_t requested);

// A render-loop record that draws a sub-mesh.
struct SubMeshDrawRecord {
    const DrawSource* source = nullptr;
    const void* data = nullptr;  // per-record data, or sub-items with kMeshRecordHasSubItems
    uint32_t flags = 0;
    uint16_t firstSubItem = 0;
    uint8_t stateByte = 0;                 // bits 4-5: state object, bit 3: from table A with flag 129
    uint32_t variantSelector = 0;          // which range word of a variant entry
    GeometryRefEntry* geometry = nullptr;  // the references the record holds for its draw
};
extern MeshDrawStateObject g_subMeshStateTableA[4];
extern MeshDrawStateObject g_subMeshStateTableB[4];
void MeshRecord_ApplyBlendState(GraphicsDevice* device, const SubMeshDrawRecord& record);
bool MeshRecord_DrawSubMesh(std::span<const SubMeshDrawRecord> records, uint32_t recordIndex,
                            uint16_t requested, uint32_t subMeshIndex);
// Releases the record's geometry references; true when it held them.
bool MeshRecord_ReleaseGeometry(std::span<const SubMeshDrawRecord> records, uint32_t recordIndex);

// The per-record data of a draw: the record's pointer, or with
// kMeshRecordHasSubItems the first word of sub-item (index - firstSubItem).
const void* MeshRecord_PerRecordData(const void* data, uint32_t flags, uint16_t firstSubItem,
                                     uint32_t subItemIndex);

// Draws without mesh data: every channel the shader asks for reads the
// device's default stream (always bound, the device draws nothing without a
// stream). `header` is the index buffer word of an indexed draw, 0 otherwise.
bool VertexStream_DrawRange(uint16_t requested, uint64_t header, const DrawRange& range);

// What a procedural record draws: a topology and a vertex count, or with an
// index source that many of its indices.
struct ProceduralDrawParams {
    uint32_t topology = 0;
    uint32_t vertexCount = 0;
    const GpuBuffer* indexSource = nullptr;
};
// One draw of a procedural list, its argument block at the list's offset +
// position x the block size.
struct ProceduralDrawListEntry {
    int32_t sequence = 0;
    int32_t reserved = 0;
};
inline constexpr int32_t kProceduralListSequenceId = 0x50524F31;  // "PRO1"
inline constexpr int32_t kProceduralListValueId = 0x50524F32;     // "PRO2"
// A render-loop record that draws without mesh data.
struct ProceduralDrawRecord {
    const void* data = nullptr;  // per-record data, or sub-items with kMeshRecordHasSubItems
    uint32_t flags = 0;
    uint16_t firstSubItem = 0;
    ProceduralDrawParams params;
    // The list form: counts come from argument blocks of `arguments`.
    const ProceduralDrawListEntry* list = nullptr;
    uint64_t listCount = 0;
    BufferHandle arguments{};
    uint64_t argumentOffset = 0;
    bool instanced = false;  // indexed blocks of 20 bytes through params.indexSource
    int32_t sequenceBase = 0;
    int32_t fixedValue = 0;
};
// One draw of the record's topology and counts.
void MeshRecord_DrawProcedural(std::span<const ProceduralDrawRecord> records, uint32_t recordIndex,
                               uint16_t requested, uint32_t subItemIndex);
// One draw per list entry, each after uploading a sheet of two integer
// properties: the entry's sequence number + the record's base, and the
// record's fixed value.
void MeshRecord_DrawProceduralList(std::span<const ProceduralDrawRecord> records, uint32_t recordIndex,
                                   uint16_t requested, uint32_t subItemIndex);

}  // namespace orrery
