// Draw callbacks of procedural mesh renderers (kind 16): at registration an
// item takes a reference on the renderer's shared mesh data and a side block
// in the frame's side buffer; at draw time the mesh is copied into the
// device's dynamic geometry, channels the pass asks for and the mesh lacks
// filled with defaults. The release callback drops the reference.
//
//   ProceduralMesh_RegisterItem(&item, kindWord, flags, mesh, &sideBuffer, words, rendererWord);
//   DrawBatchContext_AddDraw(&context, {index, subItem, 0});  // draws through the callbacks
//
// A mesh that cannot be drawn safely (no channels, indices without data or
// past the vertices, vertex data shorter than its layout says) is reported
// once and not drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/prefetch.h"
#include "gfx/device/shared_vertex_data.h"
#include "render/loop/draw_item.h"
#include "render/loop/draw_item_list.h"
#include "render/passes/render_queue_jobs.h"

namespace orrery {

inline constexpr uint32_t kRendererKindMask = 0x3F;
inline constexpr uint32_t kRendererKindMesh = 3;
inline constexpr uint32_t kRendererKindProceduralMesh = 16;
inline constexpr uint32_t kRendererSkipFlag = 1u << 29;
inline constexpr uint32_t kItemSortFlagsCleared = 0x1Fu << 13;  // bits 13-17
inline constexpr uint32_t kSideBufferStep = 0x8000;

// Per-frame memory of the items' side blocks, in chunks of at least 32 KiB so
// a block never moves once handed out. Owned by the thread building items.
class FrameSideBuffer {
public:
    // 8-aligned room for `bytes`, zeroed.
    void* Reserve(uint32_t bytes);
    void Reset();
    // Empties the buffer for the next frame and keeps its memory: several
    // chunks become one of their total capacity, so a frame that needs as
    // much as the last takes nothing from the heap.
    void Rewind();
    size_t ChunkCount() const { return chunks_.size(); }
    // Bytes handed out since the last reset or rewind.
    size_t UsedBytes() const;

private:
    struct Chunk {
        std::unique_ptr<uint8_t[]> data;
        uint32_t used;
        uint32_t capacity;
    };
    std::vector<Chunk> chunks_;
};

struct MaterialSlotEntry;
struct ProceduralMeshSideBlock {
    SharedVertexData* mesh;  // referenced
    uint32_t words[4];
    uint32_t rendererWord;
    const MaterialSlotEntry* materials;  // in the side buffer; null without materials
    uint32_t materialCount;
    int32_t keywordSlot;  // global keyword the draw enables while it is on; -1 none
};
inline constexpr uint32_t kProceduralMeshSideBlockBytes = 64;
static_assert(sizeof(ProceduralMeshSideBlock) <= kProceduralMeshSideBlockBytes);

// False (nothing taken) for another kind, a skipped renderer or no mesh.
bool ProceduralMesh_RegisterItem(DrawItem* item, uint32_t kindWord, uint32_t flagsWord,
                                 SharedVertexData* mesh, FrameSideBuffer* sideBuffer, const uint32_t words[4],
                                 uint32_t rendererWord, int32_t keywordSlot = -1);

// Which channels a request gets as defaults, and the layout key the draw
// builds: available bits 1 and 2, 0x8 / 0x40 / 0x10 for missing channels 1,
// 2 and 3, 0x20 for any missing channel of 4-11, and 0x100 always.
uint32_t MeshChannels_Missing(uint32_t available, uint32_t request);
uint32_t MeshChannels_LayoutKey(uint32_t available, uint32_t missing);

// Draws the item's sub-item with the channels of the request (the pass
// argument of the draw callbacks).
void ProceduralMesh_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem);
void ProceduralMesh_DrawBatch(DrawItemList* list, const struct DrawBatchEntry* entries, uint32_t count,
                              int32_t channelRequest, const struct BatchDrawFlags* flags);
void ProceduralMesh_Release(DrawItemList* list, uint32_t itemIndex);

// --- Mesh renderers (kind 3): the mesh and materials are referenced by
// instance id and resolved by the caller; the side block keeps the mesh
// data, the renderer's flags the layout key carries and the per-draw state
// set before each draw.

// Where one sub-mesh's vertices start in the vertex data and how far apart
// they are.
struct MeshStreamRecord {
    uint64_t vertexDataOffset;
    uint32_t stride;
    uint32_t reserved;
};
static_assert(sizeof(MeshStreamRecord) == 16);
// The sub-meshes [firstSubMesh, firstSubMesh + subMeshCount) of one row of
// an instanced draw; the fill writes at most `capacity` records and sets
// streamCount.
struct MeshStreamRow {
    uint32_t firstSubMesh;
    uint32_t subMeshCount;
    uint32_t streamCount;
    uint32_t capacity;
    MeshStreamRecord* records;
};
struct MeshRendererSideBlock;
using MeshChannelFillCallback = void (*)(const MeshRendererSideBlock* side, MeshStreamRow* row);
// The renderer's own per-draw set-up, run in place of the keyword slot.
using MeshDrawSetupCallback = void (*)(DrawItemList* list, uint32_t itemIndex, uint32_t subItem);

// The extra stream for channels the material needs and the mesh lacks (1,
// 2, 3 and 12): channel 1 at offset 0 with 3 floats, 2 at 12 with 4 floats,
// 3 at 4 and 12 at 16 with 4 components of format 2. Channels 1 and 2 share
// one stream, 3 and 12 another; streams are numbered from 1 in order of
// first use. Entries of other channels stay zero. Returns the number of
// extra streams.
inline constexpr uint8_t kMissingStreamByteFormat = 2;
int MeshStreams_DescribeMissing(uint32_t available, uint32_t request, VertexChannel out[kVertexChannelCount]);

struct MeshRendererSideBlock {
    MeshChannelFillCallback channelFill;
    SharedVertexData* mesh;  // referenced
    float bounds[4];
    uint8_t rendererFlags[2];  // layout key bits 9 and 10
    uint32_t rendererWord;
    const MaterialSlotEntry* materials;
    uint32_t materialCount;
    int32_t keywordSlot;                      // -1 none
    const PropertySheet* materialSheet;       // null: none
    MeshDrawSetupCallback customSetup;        // null: the keyword slot
    const MeshStreamRecord* streamOverrides;  // the material's table; null: the mesh's streams
    uint32_t streamOverrideCount;
    uint32_t extraStreamCount;
    VertexChannel extraStreams[kVertexChannelCount];  // MeshStreams_DescribeMissing at registration
};
inline constexpr uint32_t kMeshRendererSideBlockBytes = 200;
static_assert(sizeof(MeshRendererSideBlock) <= kMeshRendererSideBlockBytes);
inline constexpr uint32_t kLayoutKeyFirstRendererFlag = 1u << 9;
inline constexpr uint32_t kLayoutKeySecondRendererFlag = 1u << 10;
inline constexpr uint32_t kLayoutKeyMirrored = 1u << 11;

// The global grid step item positions snap to (0: no snapping); each
// coordinate becomes step x round(coordinate / step).
extern float g_meshGridSnapStep;
void MeshPosition_SnapToGrid(float* position3, float step);

// Fills the row's stream records, one per sub-mesh the row covers that the
// mesh has: {stream offset + base vertex x stride, stride} of the position
// stream, or the override table's entry when the renderer gives one. A
// sub-mesh whose base vertex lies past the vertices gets no record.
void MeshRenderer_FillChannels(const MeshRendererSideBlock* side, MeshStreamRow* row);

// False (nothing taken) for a skipped renderer, no mesh, a mesh without
// vertex channels or with 32-bit indices but no index data.
bool MeshRenderer_PrepareItem(DrawItem* item, uint32_t flagsWord, SharedVertexData* mesh,
                              FrameSideBuffer* sideBuffer, const uint8_t rendererFlags[2],
                              uint32_t rendererWord);
// Whether the world matrix mirrors the picture (its first two basis
// vectors' x and y parts turn clockwise).
bool Matrix_Mirrors(const float* world16);
void MeshRenderer_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem);
void MeshRenderer_DrawBatch(DrawItemList* list, const struct DrawBatchEntry* entries, uint32_t count,
                            int32_t channelRequest, const struct BatchDrawFlags* flags);
// The batch as instanced submissions: the entries' items grouped by mesh
// (one combined item per mesh and sub-item, a row per entry), at most 88
// combined items and 93 rows each per submission, and at most
// max(4000, 32000 / n) rows, n the batch's instanced count (1 when 0). Each
// combined item holds a reference on its mesh while it is submitted.
void MeshRenderer_DrawInstanced(DrawItemList* list, const struct DrawBatchEntry* entries, uint32_t count,
                                int32_t channelRequest, const struct BatchDrawFlags* flags);
uint32_t MeshRenderer_InstancedBudget(uint32_t contextCount);
void MeshRenderer_Release(DrawItemList* list, uint32_t itemIndex);

// The mesh draw path of draw nodes (a mesh drawn with a matrix): a mesh
// object's submesh (its node's, at the item's level) drawn from the mesh's
// device buffers (MeshLike_DrawSubmesh); geometry of no mesh object, the
// item's MeshDrawPayload geometry, drawn the way a mesh renderer's is,
// without a renderer's materials. A batch is drawn entry by entry. The render module
// installs them as the draw nodes' mesh callbacks.
void MeshDrawNode_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem);
void MeshDrawNode_DrawBatch(DrawItemList* list, const struct DrawBatchEntry* entries, uint32_t count,
                            int32_t channelRequest, const struct BatchDrawFlags* flags);

// One material slot of an item: the material (or the shared error
// material) and its index (0x7FFFFFFF for the error material).
struct MaterialSlotEntry {
    const void* material;
    int32_t index;
    int32_t reserved;
};
static_assert(sizeof(MaterialSlotEntry) == 16);
inline constexpr int32_t kErrorMaterialIndex = 0x7FFFFFFF;
inline constexpr uint32_t kMaxMaterialSlots = 1u << 20;  // more yields no list
// The material every missing or disabled slot draws with; made by the
// passes module's install step, destroyed by its uninstall.
extern const void* g_errorMaterial;
// count slots (none past kMaxMaterialSlots) from the side buffer: slot i gets materials[i] when it is
// non-null and enabled in the 128-bit mask (slots of 128 and up always are).
MaterialSlotEntry* Renderer_FillMaterials(const void* const* materials, uint32_t count,
                                          const uint64_t slotMask[2], FrameSideBuffer* sideBuffer);

// A renderer as item registration reads it.
struct MeshRendererRecord {
    const RenderNodeSource* source;
    uint32_t kindWord;
    uint32_t flagsWord;
    SharedVertexData* mesh;
    const void* const* materials;  // resolved; null: missing
    uint32_t materialCount;
    uint64_t slotMask[2];
    uint32_t words[4];
    uint32_t rendererWord;
    uint8_t rendererFlags[2];
    uint8_t sortingByte;
    // Per-draw state the side block keeps.
    int32_t keywordSlot = -1;
    const PropertySheet* materialSheet = nullptr;
    MeshDrawSetupCallback customSetup = nullptr;
    uint32_t materialChannels = 0;  // the channels the renderer's materials read
    const MeshStreamRecord* streamOverrides = nullptr;
    uint32_t streamOverrideCount = 0;
    const int32_t* materialIds = nullptr;  // for the checked registration; materialCount of them
};
// Items for the renderers from `position` on while their kind is 16 (3 for
// the mesh renderers); a skipped renderer, or one whose mesh cannot be
// drawn, adds none. Returns the position of the first renderer of another
// kind, or count.
uint32_t ProceduralMesh_AddItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                                 DrawItemList* list, FrameSideBuffer* sideBuffer);
uint32_t MeshRenderer_AddItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                               DrawItemList* list, FrameSideBuffer* sideBuffer);

// The checked variants: a renderer whose materials are not all valid
// (Renderer_MaterialsValid over its material ids and the material class)
// adds no item and goes to the culling side's invalid-item path instead.
struct InvalidItemPath {
    void (*callback)(void* user, const MeshRendererRecord* renderer);
    void* user;
};
uint32_t ProceduralMesh_AddItemsChecked(const MeshRendererRecord* renderers, uint32_t count,
                                        uint32_t position, DrawItemList* list, FrameSideBuffer* sideBuffer,
                                        ClassRange materialClass, const InvalidItemPath& invalid);
uint32_t MeshRenderer_AddItemsChecked(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                                      DrawItemList* list, FrameSideBuffer* sideBuffer,
                                      ClassRange materialClass, const InvalidItemPath& invalid);

// The first lines of a mesh renderer item's material sheet, for draw loops
// in sorted order to ask for a record or so ahead, once the side block that
// names the sheet has arrived: the sheet is the first thing the draw's
// device call reads, and a sheet the scene draw kept lies in one stretch
// with its arrays. Anything but a mesh renderer's item asks for nothing.
inline constexpr size_t kMeshSheetPrefetchBytes = 384;
[[gnu::always_inline]] inline void MeshRenderer_PrefetchSheet(const DrawItem* item) {
    if (item == nullptr || item->drawCallback != &MeshRenderer_Draw || item->customData == nullptr) return;
    const PropertySheet* sheet = static_cast<const MeshRendererSideBlock*>(item->customData)->materialSheet;
    if (sheet != nullptr) Memory_PrefetchLines(sheet, kMeshSheetPrefetchBytes);
}

}  // namespace orrery
