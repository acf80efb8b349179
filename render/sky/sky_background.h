// Drawing a material as a camera's background: a sphere around the camera,
// one draw per drawable pass of the material's shader, or for six-face
// materials six faces of a cube, face n with pass n. The background is
// centred on the camera and scaled to its far plane, or drawn with an
// infinite far plane; the main light's colour and direction and the default
// lighting vectors go into the device's global constants first. A draw
// leaves the device matrices, the two global matrix-array properties it may
// write and the stereo pass as it found them. Render thread; only the tag
// ids are made under a one-time guard.
//
//   SkyBackground_Draw(skyMaterial, camera);   // from the camera's background step
//   SkyBackground_ReleaseMeshes();             // when the device goes away
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/commands/device_buffers.h"
#include "gfx/device/device_handles.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "render/sky/sky_sphere_mesh.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Camera;

// The draw's scale of the far distance, and of the far distance once more
// under an infinite projection; the near distance's factor there; the cube's
// corner distance squared (its corners lie at sqrt(3) from its centre).
inline constexpr float kSkyFarScale = 0.99f;
inline constexpr float kSkyInfiniteFarScale = 10.0f;
inline constexpr float kSkyInfiniteNearScale = 0.5f;
inline constexpr float kSkyCubeCornerDistanceSquared = 3.0f;
// e = (global setting) x this: how far inside the infinite far plane the sky lies.
inline constexpr float kSkyInfiniteEpsilon = 1e-6f;
// The main light's direction before its rotation: it shines along -z.
inline constexpr float kSkyLightDirectionZ = -1.0f;
// Light masks of a camera that has none: the scene-view kind's, and the others'.
inline constexpr uint64_t kSkySceneViewLightMask = 0x6000000000000000ull;
inline constexpr uint64_t kSkyDefaultLightMask = 0x8000000000000000ull;
// Render queue up to which a material counts as a six-face candidate.
inline constexpr int32_t kSkySixFaceQueueLimit = 1000;
inline constexpr int32_t kSkyFaceCount = 6;
inline constexpr uint32_t kSkyCubeVerticesPerFace = 6;
inline constexpr uint32_t kSkyCubeVertexStride = 24;
inline constexpr uint32_t kSkyCubeBufferBytes =
    kSkyFaceCount * kSkyCubeVerticesPerFace * kSkyCubeVertexStride;
inline constexpr uint32_t kSkyCubeBufferKind = 1;
// Keyword bit of the global set that a sky draw switches off.
inline constexpr int kSkyClearedKeywordBit = 16;
// Pass types the sphere is drawn with.
inline constexpr uint8_t kSkyPassTypeNormal = 0;
inline constexpr uint8_t kSkyPassTypeUse = 1;
inline constexpr uint8_t kSkyPassTypeLit = 4;
// Memory labels: the saved matrix arrays, the shader-name copy.
inline constexpr MemoryLabel kSkySavedMatricesLabel = 1;
inline constexpr MemoryLabel kSkyNameSearchLabel = 75;

// The tag texts: the tag key, the value A it is compared with, the key C
// and the value B that also names six-face shaders.
inline constexpr const char kSkyTagKeyText[] = "RenderKind";
inline constexpr const char kSkyTagAText[] = "Backdrop";
inline constexpr const char kSkyTagCText[] = "PreviewKind";
inline constexpr const char kSkyTagBText[] = "Skybox";
static_assert(sizeof(kSkyTagBText) - 1 == 6 && kSkyTagBText[0] == 'S');
// The global matrix-array properties (one matrix per eye): the eyes'
// infinite projections, and their combined matrices as the device reads
// them back.
inline constexpr const char kSkyEyeProjectionName[] = "_SkyEyeProjection";
inline constexpr const char kSkyEyeMatrixName[] = "_SkyEyeMatrix";
inline constexpr uint32_t kSkyEyeCount = 2;

// The seven default lighting vectors every sky draw writes.
extern const float kSkyDefaultLighting[7][4];
// The 36 cube vertices: face f (+x, -x, +y, -y, +z, -z) is vertices 6f..6f+5,
// each position (3 floats), colour (0xFFFFFFFF), face coordinates (2 floats);
// every triangle counter-clockwise seen from outside, as the sphere's are.
struct SkyCubeVertex {
    float position[3];
    uint32_t colour;
    float uv[2];
};
static_assert(sizeof(SkyCubeVertex) == kSkyCubeVertexStride);
extern const SkyCubeVertex kSkyCubeVertices[kSkyFaceCount * kSkyCubeVerticesPerFace];

struct SkyPropertyIds {
    int32_t eyeProjection = -1;
    int32_t eyeMatrix = -1;
};
SkyPropertyIds& SkyPropertyIds_Get();

struct SkyMaterialTags {
    int32_t key;
    int32_t a;
    int32_t b;
    int32_t c;
};
// Made on first use, once, whichever thread asks first.
const SkyMaterialTags& SkyMaterialTags_Get();

// The cube and the layouts the draws use, made on first use (the sphere's
// buffer and vertex count are kept by SkySphereMesh_Get). A layout set with
// channel mask 0 is not made yet.
struct SkyMeshes {
    BufferHandle cube{};
    uint32_t cubeVerticesPerFace = 0;
    VertexChannelTable sphereChannels{};
    VertexChannelTable cubeChannels{};
    VertexLayoutSet sphereLayout{};
    VertexLayoutSet cubeLayout{};
};
SkyMeshes& SkyMeshes_Get();

// What the sky needs of the lights and the shader globals above the render
// module; the components module installs it. Render code runs without it in
// its own tests: then there is no main light and nothing is reset or cleared.
struct SkyBackgroundHooks {
    // The main light the render settings resolve for the light mask: its
    // shader-record colour and its owner's world rotation; false: none.
    bool (*mainLight)(uint64_t lightMask, float colour[4], Quaternionf* rotation);
    // Resets the per-light shader parameters when no light applies.
    void (*resetLightParams)();
    // Switches a bit of the global keyword set off.
    void (*clearGlobalKeyword)(int bit);
};
extern HookSlot<SkyBackgroundHooks> g_skyBackgroundHooks;
void SkyBackground_InstallHooks(const SkyBackgroundHooks& hooks);
void SkyBackground_UninstallHooks();
// Non-zero: the main light's colour is not written (it stays zero).
extern uint32_t g_skyLightColourOverride;

void SkyBackground_Draw(Material* material, Camera* camera);
bool SkyMaterial_IsSixFaceCandidate(Material* material);
void SkyBackground_DrawSphere(Material* material);
void SkyBackground_DrawFace(Material* material, int32_t face);
void SkyBackground_SetupInfiniteProjection(Camera* camera);
void SkyBackground_SetLightingConstants(Camera* camera, GraphicsDevice* device);
void SkyBackground_InitPropertyIds();
// Forgets the layouts and gives both buffers back to the device; the next
// draw makes them again.
void SkyBackground_ReleaseMeshes();

// The infinite-far form of a projection, in place: P[10] = e - 1,
// P[11] = -1, P[14] = (e - 2) x near.
void Projection_MakeInfiniteFar(float* projection16, float epsilon, float nearDistance);

}  // namespace orrery
