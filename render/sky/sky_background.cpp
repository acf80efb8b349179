/*
 * Draws the sky for a camera, either as one sphere or as six cube faces with a shader pass each.
 * SkyBackground_Draw runs the whole sequence: it saves device and property state, picks the shape,
 * sets matrices and light constants, draws, and then undoes the state changes in reverse order.
 * The sphere and face functions set no matrices themselves, so these must be in place before they
 * are called. The cube buffer and both vertex layouts live in one shared object, are made on first
 * use and are dropped by SkyBackground_ReleaseMeshes.
 */
#include "render/sky/sky_background.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/commands/submesh_draw.h"
#include "gfx/device/vertex_layout_cache.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/device/device_matrix.h"
#include "render/materials/material_pass_services.h"
#include "render/device/render_device_state.h"
#include "render/sky/sky_sphere_mesh.h"
#include "serialize/properties/property_sheet.h"
#include "services/names/property_names.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

// Calls supplied from elsewhere. Any of them may be null, so SkyBackground_SetLightingConstants
// tests each one before calling it.
ORRERY_HOOK_SLOT(SkyBackgroundHooks, g_skyBackgroundHooks, SkyBackground,
                 ORRERY_HOOK_FIELD(SkyBackgroundHooks, mainLight),
                 ORRERY_HOOK_FIELD(SkyBackgroundHooks, resetLightParams),
                 ORRERY_HOOK_FIELD(SkyBackgroundHooks, clearGlobalKeyword))
uint32_t g_skyLightColourOverride = 0;

// A light along +z at unit attenuation, no spot cone, and no further lights.
const float kSkyDefaultLighting[7][4] = {{0, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0},
                                         {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};

// clang-format off
const SkyCubeVertex kSkyCubeVertices[kSkyFaceCount * kSkyCubeVerticesPerFace] = {
    {{1, -1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, -1, -1}, 0xFFFFFFFFu, {1, 0}}, {{1, 1, -1}, 0xFFFFFFFFu, {1, 1}},
    {{1, -1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, 1, -1}, 0xFFFFFFFFu, {1, 1}}, {{1, 1, 1}, 0xFFFFFFFFu, {0, 1}},
    {{-1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{-1, -1, 1}, 0xFFFFFFFFu, {1, 0}}, {{-1, 1, 1}, 0xFFFFFFFFu, {1, 1}},
    {{-1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{-1, 1, 1}, 0xFFFFFFFFu, {1, 1}}, {{-1, 1, -1}, 0xFFFFFFFFu, {0, 1}},
    {{-1, 1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, 1, 1}, 0xFFFFFFFFu, {1, 0}}, {{1, 1, -1}, 0xFFFFFFFFu, {1, 1}},
    {{-1, 1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, 1, -1}, 0xFFFFFFFFu, {1, 1}}, {{-1, 1, -1}, 0xFFFFFFFFu, {0, 1}},
    {{-1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{1, -1, -1}, 0xFFFFFFFFu, {1, 0}}, {{1, -1, 1}, 0xFFFFFFFFu, {1, 1}},
    {{-1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{1, -1, 1}, 0xFFFFFFFFu, {1, 1}}, {{-1, -1, 1}, 0xFFFFFFFFu, {0, 1}},
    {{-1, -1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, -1, 1}, 0xFFFFFFFFu, {1, 0}}, {{1, 1, 1}, 0xFFFFFFFFu, {1, 1}},
    {{-1, -1, 1}, 0xFFFFFFFFu, {0, 0}}, {{1, 1, 1}, 0xFFFFFFFFu, {1, 1}}, {{-1, 1, 1}, 0xFFFFFFFFu, {0, 1}},
    {{1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{-1, -1, -1}, 0xFFFFFFFFu, {1, 0}}, {{-1, 1, -1}, 0xFFFFFFFFu, {1, 1}},
    {{1, -1, -1}, 0xFFFFFFFFu, {0, 0}}, {{-1, 1, -1}, 0xFFFFFFFFu, {1, 1}}, {{1, 1, -1}, 0xFFFFFFFFu, {0, 1}},
};
// clang-format on
static_assert(sizeof(kSkyCubeVertices) == kSkyCubeBufferBytes);

namespace {

// {format, component count} per channel: position, normal, tangent, colour,
// eight texture coordinates, skin weights and indices. The sphere's texture
// coordinate 0 is its direction (three floats), the cube's its face
// coordinates (two).
constexpr uint8_t kSphereChannelDefaults[kVertexChannelCount][2] = {{0, 3}, {0, 3}, {0, 4}, {2, 4}, {0, 3},
                                                                    {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2},
                                                                    {0, 2}, {0, 2}, {0, 4}, {6, 4}};
constexpr uint8_t kCubeChannelDefaults[kVertexChannelCount][2] = {{0, 3}, {0, 3}, {0, 4}, {2, 4}, {0, 2},
                                                                  {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2},
                                                                  {0, 2}, {0, 2}, {0, 4}, {6, 4}};

// Shared by all sky draws. The layout sets hold pointers to the channel tables in this same
// object, so it must stay at a fixed address while they are in use.
SkyMeshes g_meshes;

// Builds a layout set once. A non-zero channelMask doubles as the mark that it is built, so
// resetting the set to its default, as SkyBackground_ReleaseMeshes does, makes the next draw build
// it again.
void MakeLayoutSet(VertexLayoutSet* set, VertexChannelTable* table,
                   const uint8_t (&defaults)[kVertexChannelCount][2]) {
    if (set->channelMask != 0) return;
    *table = VertexLayout_Create(defaults, kSkyMeshChannels);
    *set = VertexLayoutSet{};
    set->channelMask = kSkyMeshChannels;
    set->table = table;
}

// One draw of `count` vertices from `first` of the buffer, with the device's
// default stream added when the pass reads channels the mesh lacks.
void DrawVertices(GraphicsDevice* device, BufferHandle buffer, VertexLayoutSet* layouts, uint32_t channels,
                  uint32_t first, uint32_t count) {
    DeviceStreamSet streams;
    // The mesh buffer always takes stream 0; the default stream, when needed, follows as stream 1.
    streams.streams[streams.count++] = DeviceStream_FromBuffer(buffer);
    if (VertexLayout_NeedsDefaultStream(channels, layouts->channelMask))
        streams.streams[streams.count++] = device->GetDefaultStream();
    const uint32_t layout = VertexLayout_ForMissingChannels(layouts, device, channels);
    DrawRange range;
    // The draw is not indexed by face or pass here: the caller chooses the part of the buffer
    // through first and count, the whole sphere or one face of the cube.
    DrawRange_SetSubMesh(&range, 0, 0, 0, 0, first, count);
    device->DrawStreams(streams, &range, 1, layout);
}

// Passes of other types in the shader are left out of the sphere draw. The six-face draw does not
// use this test, since there the pass index itself selects the face.
bool IsSpherePassType(uint8_t type) {
    return type == kSkyPassTypeNormal || type == kSkyPassTypeUse || type == kSkyPassTypeLit;
}

void RefreshKeywordsIfAsked(Material* material, const Shader* shader) {
    if ((shader->flagByte & kShaderFlagRefreshKeywords) != 0) Material_RefreshKeywords(material);
}

// A copy of one global matrix array, held while the sky overwrites the original. SaveMatrices
// allocates it and RestoreMatrices frees it, so each save needs exactly one restore.
struct SavedMatrices {
    int32_t id;
    LabeledArray<float> values;  // 16 floats a matrix
    uint32_t count;
};

void SaveMatrices(SavedMatrices* saved, PropertySheet* store, int32_t id) {
    saved->id = id;
    LabeledArray_Init(saved->values, kSkySavedMatricesLabel);
    LabeledArray_Reserve(saved->values, 16 * kSkyEyeCount, true);
    PropertyValuesView view;
    PropertySheet_FindValues(store, &view, id, kPropertyKindMatrix);
    saved->count = static_cast<uint32_t>(view.count);
    // The property view counts matrices while the array counts floats: two saved matrices need 32
    // floats, and the copy below moves 128 bytes.
    LabeledArray_Resize(saved->values, uint64_t{16} * saved->count);
    // The values are copied rather than kept as a view, because the stereo setup writes to the
    // same property ids before the restore. With nothing stored, the copy is skipped and count
    // stays 0.
    if (saved->count != 0) std::memcpy(saved->values.data, view.data, uint64_t{64} * saved->count);
}

void RestoreMatrices(SavedMatrices* saved, PropertySheet* store) {
    // The saved count is written back along with the values, so a property that held no matrices
    // is set back to a count of zero.
    GlobalPropertyStore_SetValues(store, saved->id, kPropertyKindMatrix, saved->values.data, saved->count);
    LabeledArray_FreeAndReset(saved->values);
}

// Uniform scale with the camera's world position as translation.
void ScaleAtCamera(const Camera* camera, float scale, float* out16) {
    float position[3];
    Camera_GetWorldPosition(camera, position);
    std::memset(out16, 0, 16 * sizeof(float));
    // Elements 0, 5 and 10 are the diagonal and 12 to 14 the translation, in column-major order.
    // With scale 500 and the camera at (10, 2, 0), the mesh point (1, 0, 0) lands at (510, 2, 0).
    out16[0] = out16[5] = out16[10] = scale;
    out16[12] = position[0];
    out16[13] = position[1];
    out16[14] = position[2];
    out16[15] = 1.0f;
}

}  // namespace

// Returned as a mutable reference because SkyBackground_InitPropertyIds fills the ids in place.
SkyPropertyIds& SkyPropertyIds_Get() {
    static SkyPropertyIds ids;
    return ids;
}

// The tag texts are turned into ids on the first call only, and later calls compare ready ids.
const SkyMaterialTags& SkyMaterialTags_Get() {
    static const SkyMaterialTags tags{TagId_FromText(kSkyTagKeyText), TagId_FromText(kSkyTagAText),
                                      TagId_FromText(kSkyTagBText), TagId_FromText(kSkyTagCText)};
    return tags;
}

SkyMeshes& SkyMeshes_Get() { return g_meshes; }

// Rewrites the depth terms so that depth approaches a limit instead of ending at a far distance. A
// point at view z = -near gets clip z = -near and w = near, so depth -1; as z goes to minus
// infinity, depth tends to 1 - epsilon. An epsilon above zero thus keeps even the most distant sky
// just inside a far limit of 1. The x and y terms stay as they were.
void Projection_MakeInfiniteFar(float* p, float epsilon, float nearDistance) {
    p[10] = epsilon - 1.0f;
    p[11] = -1.0f;
    p[14] = (epsilon - 2.0f) * nearDistance;
}

void SkyBackground_InitPropertyIds() {
    SkyPropertyIds& ids = SkyPropertyIds_Get();
    // An id of -1 means not yet resolved, so repeated calls cost two comparisons. Both the draw
    // and the stereo setup call this before they read the ids.
    if (ids.eyeProjection == -1) InitGlobalFromLiteral(&ids.eyeProjection, kSkyEyeProjectionName);
    if (ids.eyeMatrix == -1) InitGlobalFromLiteral(&ids.eyeMatrix, kSkyEyeMatrixName);
}

// Tests run from cheapest to dearest: render queue, then tags, then a search in the shader's name.
// A true result is not final, as SkyBackground_Draw also checks the pass count and the shader's
// own opt-out.
bool SkyMaterial_IsSixFaceCandidate(Material* material) {
    if (material == nullptr) return false;
    const Shader* shader = Material_Shader(material);
    // A negative sortValue means the material sets no queue of its own, so the shader's default
    // order is used.
    const int32_t queue = material->sortValue >= 0 ? material->sortValue : ShaderResource_DefaultOrder(shader);
    if (queue <= kSkySixFaceQueueLimit) return true;
    const SkyMaterialTags& tags = SkyMaterialTags_Get();
    if (Material_GetTag(material, tags.key) == tags.a) return true;
    if (Material_GetTag(material, tags.c) == tags.b) return true;
    ShortString name;
    ShortString_InitWithLabel(name, kSkyNameSearchLabel);
    // The name is copied because strstr needs null-terminated text, while the source is passed as
    // pointer and length. The search is case-sensitive, and its result is taken before the copy is
    // destroyed.
    ShortString_Assign(name, shader->name.data(), shader->name.size());
    const bool named = std::strstr(ShortString_CStr(name), kSkyTagBText) != nullptr;
    ShortString_Destroy(name);
    return named;
}

void SkyBackground_SetupInfiniteProjection(Camera* camera) {
    if (camera == nullptr) return;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    float world[16];
    // The mesh is scaled from the far clip distance, so its size follows the camera's range. The
    // projection set below has no far distance, so the mesh is not bound to stay within farClip.
    ScaleAtCamera(camera, camera->farClip * kSkyInfiniteFarScale, world);
    const float nearDistance = camera->nearClip * kSkyInfiniteNearScale;
    const float epsilon = RenderSettings_Current().infiniteFarEpsilonScale * kSkyInfiniteEpsilon;

    if (device != nullptr && device->GetStereoMode() != 0) {
        float projections[kSkyEyeCount][16];
        float combined[kSkyEyeCount][16];
        for (int32_t eye = 0; eye < int32_t(kSkyEyeCount); ++eye) {
            // Works on a local copy, so the camera's own eye projection is not changed by the
            // edits below.
            std::memcpy(projections[eye], Camera_GetEyeProjection(camera, eye), sizeof(projections[eye]));
            Matrix_SetNearFar(projections[eye], nearDistance, camera->farClip);
            Projection_MakeInfiniteFar(projections[eye], epsilon, nearDistance);
            device->SetEyeMatrix(eye, 0, projections[eye]);
            device->SetEyeMatrix(eye, 1, Camera_GetEyeWorldToCamera(camera, eye));
            // Read back only after this eye's projection and view have been set, since the result
            // is published as the eye's matrix for the sky shaders.
            device->GetEyeMatrix(eye, 3, combined[eye]);
        }
        RenderDevice_SetWorldMatrix(device, world, 0);
        SkyBackground_InitPropertyIds();
        const SkyPropertyIds& ids = SkyPropertyIds_Get();
        GlobalPropertyStore_SetValues(PropertySheet_Global(), ids.eyeProjection, kPropertyKindMatrix,
                                      projections, kSkyEyeCount);
        GlobalPropertyStore_SetValues(PropertySheet_Global(), ids.eyeMatrix, kPropertyKindMatrix, combined,
                                      kSkyEyeCount);
        return;
    }

    float projection[16];
    // An orthographic camera starts from unit x and y scales instead of its own projection; the
    // infinite-far step then fills in the depth terms.
    if (camera->orthographic) {
        std::memset(projection, 0, sizeof(projection));
        projection[0] = projection[5] = projection[15] = 1.0f;
    } else {
        Camera_GetNonObliqueProjectionWithNear(camera, nearDistance, projection);
    }
    Projection_MakeInfiniteFar(projection, epsilon, nearDistance);
    RenderDevice_SetProjectionMatrix(device, projection);
    RenderDevice_SetViewMatrix(device, kIdentityMatrix16);  // the view reset: the sky sits at the eye
    RenderDevice_SetWorldMatrix(device, world, 0);
}

void SkyBackground_SetLightingConstants(Camera* camera, GraphicsDevice*) {
    const uint64_t mask = camera != nullptr ? Camera_GetSceneMask(camera) : kSkyDefaultLightMask;
    // Black light and the fixed default direction remain in force when there is no hook or the
    // hook reports no main light.
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, kSkyLightDirectionZ};
    float lightColour[4];
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    if (g_skyBackgroundHooks->mainLight != nullptr &&
        g_skyBackgroundHooks->mainLight(mask, lightColour, &rotation)) {
        // A non-zero override keeps the colour black, yet the direction below still follows the
        // light's rotation.
        if (g_skyLightColourOverride == 0) std::memcpy(colour, lightColour, sizeof(colour));
        // The rotation writes into direction, so its input is a separate copy and is not
        // overwritten halfway.
        const Vector3f axis = direction;
        Quaternion_RotateVector(&direction, &rotation, &axis);
    }
    DeviceGlobalConstants& globals = RenderDeviceState_Get()->globals;
    std::memcpy(globals.mainLightColor, colour, sizeof(colour));
    const float direction4[4] = {direction.x, direction.y, direction.z, 0.0f};
    std::memcpy(globals.mainLightDirection, direction4, sizeof(direction4));
    // Marks the constants as modified after the writes; the loop below does so again for each row
    // of default lighting.
    globals.changed = 1;
    if (g_skyBackgroundHooks->resetLightParams != nullptr) g_skyBackgroundHooks->resetLightParams();
    if (g_skyBackgroundHooks->clearGlobalKeyword != nullptr)
        g_skyBackgroundHooks->clearGlobalKeyword(kSkyClearedKeywordBit);
    for (int i = 0; i < 7; ++i) {
        std::memcpy(globals.defaultLighting[i], kSkyDefaultLighting[i], sizeof(kSkyDefaultLighting[i]));
        globals.changed = 1;
    }
}

void SkyBackground_DrawSphere(Material* material) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (material == nullptr || device == nullptr) return;
    const BufferHandle sphere = SkySphereMesh_Get();
    if (sphere.IsNull()) return;
    // Done after the null checks, so a draw without a sphere buffer leaves the shared layouts
    // untouched.
    MakeLayoutSet(&g_meshes.sphereLayout, &g_meshes.sphereChannels, kSphereChannelDefaults);
    Shader* shader = Material_Shader(material);
    const int32_t passCount = std::min(shader->passes.count, kMaterialPassLimit);
    for (int32_t pass = 0; pass < passCount; ++pass) {
        if (!IsSpherePassType(shader->passKinds[pass]) || shader->passDisabled[pass] != 0) continue;
        RefreshKeywordsIfAsked(material, shader);
        const ShaderPassChannels setup =
            ShaderPass_Setup(material, PropertySheet_Global(), shader, pass, device);
        // A failed setup skips just this pass, and the remaining passes still draw.
        if (setup.status == kShaderPassSetupFailed) continue;
        DrawVertices(device, sphere, &g_meshes.sphereLayout, setup.channels, 0, SkySphereMesh_VertexCount());
    }
}

void SkyBackground_DrawFace(Material* material, int32_t face) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (material == nullptr || device == nullptr || face < 0 || face >= kSkyFaceCount) return;
    // The cube buffer is created on the first face drawn and kept. If creation fails the handle
    // stays null, so the next face tries again.
    if (g_meshes.cube.IsNull()) {
        g_meshes.cube =
            VertexStream_Create(kSkyMeshChannels, kSkyCubeVertices, kSkyCubeBufferBytes, kSkyCubeBufferKind, 0);
        if (g_meshes.cube.IsNull()) return;
        g_meshes.cubeVerticesPerFace = kSkyCubeVerticesPerFace;
    }
    MakeLayoutSet(&g_meshes.cubeLayout, &g_meshes.cubeChannels, kCubeChannelDefaults);
    Shader* shader = Material_Shader(material);
    // The face number is also the pass number, so it is checked against the pass count before it
    // indexes passDisabled.
    if (face >= shader->passes.count || shader->passDisabled[face] != 0) return;
    const ShaderPassChannels setup =
        ShaderPass_SetupFace(material, PropertySheet_Global(), shader, face, device);
    if (setup.status == kShaderPassSetupFailed) return;
    // Faces lie one after another in the buffer: with six vertices per face, face 2 draws vertices
    // 12 to 17.
    DrawVertices(device, g_meshes.cube, &g_meshes.cubeLayout, setup.channels,
                 g_meshes.cubeVerticesPerFace * uint32_t(face), g_meshes.cubeVerticesPerFace);
}

void SkyBackground_Draw(Material* material, Camera* camera) {
    // Returns before any state is saved or changed, so this exit has nothing to restore.
    if (material == nullptr || camera == nullptr) return;  // a script may pass either as null
    Shader* shader = Material_Shader(material);  // the default shader when the material's does not resolve
    GraphicsDevice* device = GetCurrentGraphicsDevice();

    DeviceMatrixScope scope;
    DeviceMatrixScope_Begin(&scope, device);
    // Remembered in a flag so that the stereo pass is begun again at the end only if it was ended
    // here.
    const bool leftStereo = device != nullptr && device->GetStereoMode() != 0;
    if (leftStereo) device->EndStereoPass();

    SkyBackground_InitPropertyIds();
    const SkyPropertyIds& ids = SkyPropertyIds_Get();
    PropertySheet* store = PropertySheet_Global();
    SavedMatrices saved[2];
    // Must come after the ids are resolved and before the projection setup, which can overwrite
    // both properties.
    SaveMatrices(&saved[0], store, ids.eyeProjection);
    SaveMatrices(&saved[1], store, ids.eyeMatrix);

    // Six faces need exactly one pass each: a candidate whose shader has a single pass is drawn as
    // a sphere instead.
    const bool sixFace = SkyMaterial_IsSixFaceCandidate(material) && shader->passes.count == kSkyFaceCount &&
                         shader->noSixFaceBackground == 0;

    // When the headset cannot render both eyes in a single pass, just the world matrix is set here
    // and the infinite projection is not used, so the mesh is sized from the far clip distance by
    // a separate factor.
    if (Camera_IsStereoEnabled(camera, false) && g_xrDevice != nullptr &&
        !XrDevice_SupportsSinglePass(g_xrDevice)) {
        float scale = camera->farClip * kSkyFarScale;
        // A corner such as (1, 1, 1) lies farther from the centre than the middle of a face.
        // Dividing by the corner distance puts the corners, rather than the face middles, at the
        // scaled radius.
        if (sixFace) scale *= 1.0f / std::sqrt(kSkyCubeCornerDistanceSquared);
        float world[16];
        ScaleAtCamera(camera, scale, world);
        RenderDevice_SetWorldMatrix(device, world, 0);
    } else {
        SkyBackground_SetupInfiniteProjection(camera);
    }

    SkyBackground_SetLightingConstants(camera, device);

    if (sixFace) {
        for (int32_t face = 0; face < kSkyFaceCount; ++face) SkyBackground_DrawFace(material, face);
    } else {
        SkyBackground_DrawSphere(material);
    }

    // The global matrices go back first, then the stereo pass is resumed, and the device matrices
    // are restored last, mirroring the order in which they were set aside.
    for (SavedMatrices& s : saved) RestoreMatrices(&s, store);
    if (leftStereo) device->BeginStereoPass();
    DeviceMatrixScope_Restore(&scope);
}

void SkyBackground_ReleaseMeshes() {
    g_meshes.sphereLayout = VertexLayoutSet{};
    g_meshes.cubeLayout = VertexLayoutSet{};
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        if (!g_meshes.cube.IsNull()) device->DestroyBuffer(g_meshes.cube);
    }
    // The handle is cleared even when there is no device to destroy the buffer, so a later face
    // draw creates a new one instead of using the old handle.
    g_meshes.cube = BufferHandle{};
    g_meshes.cubeVerticesPerFace = 0;
    SkySphereMesh_Release();
}

}  // namespace orrery
