// Pieces of drawing screen items as camera-facing sprites: the atlas cell
// of an element's texture and the index pattern of its quads. An item's
// quads are indexed with 16 bits, so one item draws at most
// kScreenItemMaxElements elements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/lighting/screen_item_asset.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Camera;
struct ScreenItemSet;

// Layout constants: the whole texture, its half, a quarter and three quarters.
inline constexpr float kAtlasFull = 1.0f;
inline constexpr float kAtlasHalf = 0.5f;
inline constexpr float kAtlasQuarter = 0.25f;
inline constexpr float kAtlasThreeQuarters = 0.75f;

inline constexpr uint32_t kScreenItemMaxVertices = 65536;
inline constexpr uint32_t kScreenItemMaxElements = kScreenItemMaxVertices / 4;

struct AtlasCorner {
    float u, v;
};

// The texture rectangle of cell `cell` in layout mode `mode` (0: one wide
// cell over two columns of half cells, 1: one wide and two half-height cells
// beside a grid of quarter cells, m >= 2: an (m - 1) x (m - 1) grid). The
// inset moves minimum corners in and maximum corners back.
void ScreenItemAtlas_CellRect(int32_t mode, int32_t cell, const float inset[2], AtlasCorner* min,
                              AtlasCorner* max);

// Writes the six indices of each quad (4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3) for
// `quads` quads numbered from `firstQuad`; false, nothing written, when the
// vertices would pass 16-bit indices.
bool ScreenItemQuads_WriteIndices(uint16_t* out, uint32_t firstQuad, uint32_t quads);
// Byte offset of a quad's first index in the index memory.
inline uint32_t ScreenItemQuads_IndexOffset(uint32_t quad) { return quad * 6 * sizeof(uint16_t); }

// What the geometry job reads of one visible item; its elements follow it in
// the job block.
struct ScreenItemRenderRecord {
    float view[16];
    float inverseView[16];
    float brightness;  // the item's brightness x its scale
    float color[4];
    int32_t layoutMode;
    float fogDensity;
    float directionalDistance;  // twice the camera's near distance
    uint8_t directional;
    uint8_t fogFade;
    uint8_t padding0[2];
    float position[3];
    float inset[2];
    int32_t elementCount;
    uint8_t worldSpace;  // quads are built in world space, facing the camera
    uint8_t padding1[3];
};
static_assert(sizeof(ScreenItemRenderRecord) == 192);
static_assert(offsetof(ScreenItemRenderRecord, brightness) == 128);
static_assert(offsetof(ScreenItemRenderRecord, position) == 164);
static_assert(offsetof(ScreenItemRenderRecord, elementCount) == 184);
// Each record's room in the job block: the record, 32 bytes kept free, then
// its elements.
inline constexpr size_t kScreenItemRecordStride = 224;
inline constexpr size_t kScreenItemElementOffset = 224;

struct ScreenItemVertex {
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(ScreenItemVertex) == 24);

// The data of one geometry job: the offset table and records, and where each
// item's vertices and indices go.
struct ScreenItemJobBlock {
    uint8_t* data = nullptr;
    const uint32_t* offsets = nullptr;  // of each record in `data`
    const uint32_t* firstQuads = nullptr;
    ScreenItemVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
};

// The item's quads: indices from its own first vertex, then its vertices.
void ScreenItemGeometryJob_Run(ScreenItemJobBlock* block, uint32_t item);

// One world-space quad facing the camera around `centre`: corners
// c - aR - bU, c + bR - aU, c + aR + bU, c - bR + aU with R and U the
// camera's right and up (the fixed world axes with useFixedUp).
void ScreenItemQuad_BuildFacing(ScreenItemVertex* out4, const float corner[2], const AtlasCorner& texA,
                                const AtlasCorner& texB, const uint8_t color[4], const float* cameraToWorld,
                                const float centre[3], bool useFixedUp);
// Right and up from a forward direction and an up hint; false when they are
// parallel (or forward is zero).
bool Basis_FromForwardUp(const float forward[3], const float upHint[3], float right[3], float up[3]);

// A colour channel clamped to [0, 1] and rounded into a byte; in a linear
// project red, green and blue are quantised once more after going to linear.
void ScreenItem_QuantiseColor(const float rgba[4], bool linear, uint8_t out[4]);

// What the drawing reads from the render settings (the lighting module
// installs the current settings' fog): null answers no fog.
struct ScreenItemDrawHooks {
    float (*fogDensity)();
};
extern HookSlot<ScreenItemDrawHooks> g_screenItemDrawHooks;
void ScreenItemDraw_InstallHooks(const ScreenItemDrawHooks& hooks);
void ScreenItemDraw_UninstallHooks();

// The global texture property the items' texture is bound to.
inline constexpr int32_t kScreenItemTextureProperty = 0x53490001;

// The set's material, made on first use from the set's shader or, while the
// set names none that resolves, from the built-in screen-item shader
// (kScreenItemShaderName); null while neither is there or the shader has no
// pass (reported).
inline constexpr int32_t kScreenItemShaderPasses = 1;
class Material;
Material* ScreenItemSet_AcquireMaterial(ScreenItemSet* set);
// Draws the items of the set's camera whose brightness is above 0 (after
// the occlusion jobs moved it) as textured quads, one draw per run of items
// sharing a texture, each run with the material's first pass. Nothing
// without a material. Returns the number of draws.
uint32_t ScreenItems_RenderForCamera(ScreenItemSet* set, const float* viewMatrix);

}  // namespace orrery
