// Small services of the render-pass builders: screen-covering quads per eye,
// light volumes drawn with the built-in light meshes, the probe blocks of
// renderers, the slot index behind a renderer's instance id, a camera matrix
// combined with the device's adjustment, and drawing only the flagged items
// of a pass.
//
// Render thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "objects/identity/engine_object.h"
#include "render/camera/camera.h"
#include "render/lighting/light_setup.h"
#include "render/loop/draw_item_list.h"
#include "render/passes/pass_draw_record.h"

namespace orrery {

// --- Screen quads.

// Unit square to clip space for the per-eye quads (x, y → 2x − 1, 2y − 1).
extern const float kScreenQuadEyeProjection[16];
inline constexpr int32_t kScreenQuadMono = 2;
// One quad over the rectangle (normalised viewport units) at the depth:
// texture unit 0 carries each corner's view-space ray to the far plane, the
// corners (x, y), (x, y + h), (x + w, y + h), (x + w, y). Eyes 0 and 1 set the
// eye's matrices first and draw with that eye; the eye is restored.
void ScreenQuad_Draw(GraphicsDevice* device, Camera* camera, int32_t eye, const RectF& rect, float depth);
// Eye 0 then eye 1 when the device renders both eyes in one pass, else mono.
void ScreenQuad_DrawEyes(GraphicsDevice* device, Camera* camera, const RectF& rect, float depth);

// --- Light volumes.

// A built-in mesh drawn as non-indexed triangles of float3 positions.
class LightVolumeMesh : public EngineObject {
public:
    explicit LightVolumeMesh(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    ~LightVolumeMesh() override;
    BufferHandle vertices{};
    // Sub-meshes as {first vertex, vertex count}.
    struct Range {
        uint32_t first;
        uint32_t count;
    };
    LabeledArray<Range> subMeshes{};
};
ClassRecord* LightVolumeMesh_Class();

enum LightMeshKind : int { kLightMeshSphere = 0, kLightMeshSphereInside = 1, kLightMeshCone = 2 };
inline constexpr int kLightMeshCount = 3;
// The three meshes' instance ids; 0: not created yet.
extern int32_t g_lightMeshIds[kLightMeshCount];
inline constexpr uint16_t kLightMeshLabel = 2;
// Creates each mesh whose id is 0 or no longer resolves; stores the new ids.
void LightMeshes_EnsureCreated(GraphicsDevice* device);
LightVolumeMesh* LightMeshes_Get(LightMeshKind kind);
// Destroys the three meshes (shutdown and tests).
void LightMeshes_Release();

// Point lights (type 2) and cone lights (0, 5, 6) whose volume does not hold
// the camera are drawn as their mesh: the world matrix from the light (range
// on the diagonal, or the light matrix's columns scaled by range / cone term
// and range), every sub-mesh with the shader's pass. Every other light, and
// a volume that holds the camera, draws a screen quad over its rectangle
// (both eyes when stereo).
void LightVolume_Draw(GraphicsDevice* device, Camera* camera, const LightSetupRecord* light,
                      const RectF& rect, Shader* shader, int32_t pass);

// --- Probe blocks.

struct ProbeBlock {
    float values[2];
    float one;
    float groupA[4];     // 16 bytes
    float groupB[6];     // 24 bytes
    float matrix[3][4];  // the 4 × 4 matrix's first three rows; the last is (0, 0, 0, 1)
    uint8_t flag;
    uint8_t valid;
};
static_assert(sizeof(ProbeBlock) == 104);
struct ProbeBlockArray {
    LabeledArray<ProbeBlock> blocks;
    uint32_t trailing;
};
void DefaultProbeBlock_Init(ProbeBlock* block);
const ProbeBlock& DefaultProbeBlock();
// Block `index`, or the default block for -1 (and for an index past the array).
void ProbeBlock_Get(const ProbeBlockArray* array, int32_t index, ProbeBlock* out);
void ProbeBlockArray_Assign(ProbeBlockArray* array, const ProbeBlockArray* other);

// --- Slot index behind a renderer.

inline constexpr uint32_t kRendererDrawnMask = 0x38000u;
inline constexpr uint32_t kRendererDrawnValue = 0x10000u;
struct SlotRenderer {
    uint32_t flags;
    EngineObject* linked;  // may be null
    int32_t instanceId;
};
struct RendererSlotList {
    uint8_t active;
    int32_t (*slotIndexOf)(const EngineObject* object);  // -1: none
};
int32_t Renderer_GetSlotIndexById(const RendererSlotList* list, const SlotRenderer* renderer);
// The same without the renderer test.
int32_t ObjectById_GetSlotIndex(const RendererSlotList* list, const SlotRenderer* renderer);

// The camera's projection for the eye (2: mono) as the device adjusts it.
void Camera_ApplyDeviceMatrix(float out[16], Camera* camera, int32_t eye, GraphicsDevice* device);

// --- Flagged items.

inline constexpr uint32_t kDrawItemFlaggedPass = 0x100u;
// One filtered record (56 bytes).
struct FlaggedDrawElement {
    PassDrawRecord record;
    uint32_t pad;
    const DrawItem* item;
    int32_t passArgument;
    uint32_t subItem;
    uint8_t reserved[12];
};
static_assert(sizeof(FlaggedDrawElement) == 56);
inline constexpr size_t kTemporaryStackBytes = 2000;
inline constexpr uint16_t kTemporaryHeapLabel = 1;
// Draws, in order, the records whose item has kDrawItemFlaggedPass in its
// callback flags and a pass to draw (passDataA's upper half not 0xFFFF),
// with the device's current eye. Returns the number drawn.
size_t PassFilter_DrawFlagged(DrawItemList* list, const PassDrawRecord* records, size_t count);

}  // namespace orrery
