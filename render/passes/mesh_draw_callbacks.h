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

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/device/shared_vertex_data.h"
#include "render/loop/draw_item.h"
#include "render/loop/draw_item_list.h"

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
    size_t ChunkCount() const { return chunks_.size(); }

private:
    struct Chunk {
        std::unique_ptr<uint8_t[]> data;
        uint32_t used;
        uint32_t capacity;
    };
    std::vector<Chunk> chunks_;
};

struct ProceduralMeshSideBlock {
    SharedVertexData* mesh;  // referenced
    uint32_t words[4];
    uint32_t rendererWord;
};
inline constexpr uint32_t kProceduralMeshSideBlockBytes = 64;
static_assert(sizeof(ProceduralMeshSideBlock) <= kProceduralMeshSideBlockBytes);

// False (nothing taken) for another kind, a skipped renderer or no mesh.
bool ProceduralMesh_RegisterItem(DrawItem* item, uint32_t kindWord, uint32_t flagsWord,
                                 SharedVertexData* mesh, FrameSideBuffer* sideBuffer, const uint32_t words[4],
                                 uint32_t rendererWord);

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
// data and the renderer's flags the layout key carries.
struct MeshRendererSideBlock {
    SharedVertexData* mesh;  // referenced
    float bounds[4];
    uint8_t rendererFlags[2];  // layout key bits 9 and 10
    uint32_t rendererWord;
};
inline constexpr uint32_t kMeshRendererSideBlockBytes = 200;
static_assert(sizeof(MeshRendererSideBlock) <= kMeshRendererSideBlockBytes);
inline constexpr uint32_t kLayoutKeyRendererFlagA = 1u << 9;
inline constexpr uint32_t kLayoutKeyRendererFlagB = 1u << 10;
inline constexpr uint32_t kLayoutKeyMirrored = 1u << 11;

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
void MeshRenderer_Release(DrawItemList* list, uint32_t itemIndex);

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
// The material every missing or disabled slot draws with; set by the
// graphics start-up.
extern const void* g_errorMaterial;
// count slots (none past kMaxMaterialSlots) from the side buffer: slot i gets materials[i] when it is
// non-null and enabled in the 128-bit mask (slots of 128 and up always are).
MaterialSlotEntry* Renderer_FillMaterials(const void* const* materials, uint32_t count,
                                          const uint64_t slotMask[2], FrameSideBuffer* sideBuffer);

}  // namespace orrery
