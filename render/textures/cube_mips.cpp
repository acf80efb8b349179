/*
 * Filters the mip levels of a cube texture by drawing its faces, and blends two cubes into a
 * third. Each draw binds a face, puts its values on a property sheet, hands the sheet to the
 * device and then draws. The filter chain alternates between the source and a scratch cube, then
 * copies levels so that the result ends up in the source. The materials are looked up on first use
 * and shared by later calls through file-level pointers.
 */
#include "render/textures/cube_mips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "objects/identity/change_notification.h"
#include "render/device/device_matrix.h"
#include "render/passes/render_utils.h"
#include "render/device/render_device_state.h"
#include "services/platform/crt_math.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Set once, never released (the registry keeps the materials alive).
Material* CubeFilterMaterial = nullptr;
// Stored together with the filter material, so testing that one for null covers both.
Material* CubeCopyMaterial = nullptr;
// Looked up by CubeTexture_Blend, which has to run before CubeTexture_DrawAllFaces can draw with
// it.
Material* CubeBlendMaterial = nullptr;

constexpr uint32_t kFaceBindFlags = 6;

// The new mode is applied through UpdateSampler, and listeners are told only while change tracking
// is on.
void SetFilterMode(RenderTargetTexture* texture, int32_t mode) {
    texture->sampler.filterMode = mode;
    texture->UpdateSampler();
    if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(texture);
}

int32_t LevelZeroSize(const RenderTargetTexture* texture) { return texture->desc.width; }

bool HasMipChain(const RenderTargetTexture* texture) { return (texture->desc.flags & kRtFlagMipmapped) != 0; }

// A pass key of -1 stands for no pass; it stays until a material is set.
void DrawKey_Begin(DrawKey* key, GraphicsDevice* device) {
    key->material = nullptr;
    key->second = nullptr;
    key->passKey = -1;
    key->device = device;
}

// The material and its pass key (the one pass of the cube shaders).
void DrawKey_SetMaterial(DrawKey* key, Material* material) {
    key->material = material;
    key->passKey = material != nullptr ? 0 : -1;
}

// A null texture binds handle 0 with dimension 0.
void SetTexture(DrawKey* key, int32_t id, const RenderTargetTexture* texture) {
    PropertySheet_SetTexture(&key->sheet, id, texture != nullptr ? texture->textureHandle : 0,
                             texture != nullptr ? texture->desc.dimension : 0, 0);
}

// Hands the key's values to the device and draws the face.
void DrawFace(DrawKey* key, int32_t face, float value) {
    PropertySheet_SetFloat(&key->sheet, kCubePropFaceValue, value, 0);
    if (key->device != nullptr) key->device->ApplyPropertySheet(*&key->sheet);
    FaceAxes_Draw(face, false);
}

// Matrices, unit-square projection and the target's write conversion.
void BeginFaceDrawing(DeviceMatrixScope* scope, GraphicsDevice* device, const RenderTargetTexture* target) {
    DeviceMatrixScope_Begin(scope, device);
    Device_SetOrthoProjection01(kCubeOrthoNear, kCubeOrthoFar, device);
    device->SetStateByte(target != nullptr && (target->desc.flags & kRtFlagSrgb) != 0 ? 1 : 0);
}

// Draws the six faces of `target`'s level with the copy material reading
// `from` at `sourceLevel`.
void CopyLevel(DrawKey* key, RenderTargetTexture* target, RenderTargetTexture* from, int32_t level,
               float sourceLevel, float* value) {
    // The value is advanced through the pointer, so the sequence runs on over all levels and
    // passes of one chain and does not restart here.
    for (int32_t face = 0; face < 6; ++face) {
        RenderTargetSurfaces_BindFace(target, level, face, 0, kFaceBindFlags);
        DrawKey_SetMaterial(key, CubeCopyMaterial);
        PropertySheet_SetFloat(&key->sheet, kCubePropSourceLevel, sourceLevel, 0);
        SetTexture(key, kCubePropSource, from);
        DrawFace(key, face, *value);
        *value += kCubeFaceValueStep;
    }
}

}  // namespace

// Returns null after logging when the shader is missing, so callers need only the null check.
Material* ShaderRegistry_FindLogged(const char* name) {
    Shader* shader = Shader_FindByName(name, std::strlen(name));
    if (shader == nullptr) {
        const std::string message =
            std::string("Shader '") + name + "' not found; is it in the built-in shaders?";
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.mode = 0x40001;
        LogReport(record);
        return nullptr;
    }
    return Material_CreateFromShader(shader);
}

// Only forgets the pointers and releases nothing; the next filter or blend looks its materials up
// again.
void CubeMips_ResetMaterials() { CubeFilterMaterial = CubeCopyMaterial = CubeBlendMaterial = nullptr; }

// Turns a level number into the source level to sample, which can be fractional. Levels of one
// texel or less give 7 at once.
float CubeMips_ResampleLevel(int32_t level, int32_t size) {
    if ((size >> level) <= 1) return 7.0f;
    const float r = CrtPowf(kCubeResampleScale * float(level), kCubeResamplePower);
    const float v = 2.0f * float(size) * r;
    int32_t k = 7;
    float lower = kCubeResampleFirstLower;
    // Bounded: a v of 0 would otherwise walk k down past every float.
    while (lower > v && k > -126) {
        --k;
        // From here on lower is 2^(k+1), the start of the power-of-two interval tested for v.
        lower = std::ldexp(1.0f, k + 1);
    }
    // Places v linearly within its interval. If v is 96 and the walk stops at k = 5, the interval
    // is 64 to 128 and the result is 5 + 32 / 64 = 5.5.
    const float frac = (v - lower) / (std::ldexp(1.0f, k + 2) - lower);
    return float(k) + frac;
}

// Binds the face and fills the sheet but does not draw; the caller follows with DrawFace, which
// hands these values to the device.
void CubeMips_FilterFace(const CubeFaceStep& step, RenderTargetTexture* target, RenderTargetTexture* source) {
    RenderTargetSurfaces_BindFace(target, *step.level, *step.face, 0, kFaceBindFlags);
    DrawKey_SetMaterial(step.key, CubeFilterMaterial);
    PropertySheet* sheet = &step.key->sheet;
    PropertySheet_SetFloat(sheet, kCubePropTexelSize, *step.texelSize, 0);
    PropertySheet_SetFloat(sheet, kCubePropFilterA, kCubeTexelNumerator, 0);
    PropertySheet_SetFloat(sheet, kCubePropFilterB, kCubeFilterSecond, 0);
    PropertySheet_SetFloat(sheet, kCubePropSourceLevel, float(*step.level) - kCubeTexelNumerator, 0);
    SetTexture(step.key, kCubePropSource, source);
}

// Returns -1 when a texture is null, a shader is missing or there is no device. The unnamed byte
// parameter is ignored.
int32_t CubeMips_FilterChain(RenderTargetTexture* source, RenderTargetTexture* scratch, uint8_t,
                             uint32_t faceMask, int32_t firstLevel, uint32_t lastLevel, bool finish) {
    if (source == nullptr || scratch == nullptr) return -1;
    if (CubeFilterMaterial == nullptr) {
        // Both materials are found before either is stored, so a failed lookup leaves the pointers
        // as they were and the next call tries again.
        Material* copy = ShaderRegistry_FindLogged(kCubeCopyShaderName);
        if (copy == nullptr) return -1;
        Material* filter = ShaderRegistry_FindLogged(kCubeFilterShaderName);
        if (filter == nullptr) return -1;
        CubeCopyMaterial = copy;
        CubeFilterMaterial = filter;
    }
    for (RenderTargetTexture* cube : {source, scratch})
        if (cube->sampler.filterMode != 0) SetFilterMode(cube, 0);
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return -1;
    // A frame is begun only if none is active, and only a frame begun here is ended at the bottom.
    const bool beganFrame = RenderDeviceState_Get()->frame.frameActive == 0;
    if (beganFrame) RenderDevice_BeginFrame();
    DeviceMatrixScope scope;
    BeginFaceDrawing(&scope, device, scratch);
    DrawKey key;
    DrawKey_Begin(&key, device);
    float value = kCubeFaceValueStart;

    const int32_t size = LevelZeroSize(source);
    int32_t s = size >> 1;
    // Level 1 is half the size of level 0. A source of one texel has s = 0, which skips both the
    // division and the loop.
    float texelSize = s != 0 ? kCubeTexelNumerator / float(s) : 0.0f;
    bool reached = false;
    for (int32_t level = 1; s != 0; ++level) {
        if (uint32_t(level) <= lastLevel) {
            if (level >= firstLevel) {
                // Odd levels go to the scratch cube and even ones to the source, each reading the
                // other cube. With two different cubes, no draw reads the texture it writes.
                RenderTargetTexture* target = (level & 1) != 0 ? scratch : source;
                RenderTargetTexture* from = (level & 1) != 0 ? source : scratch;
                for (int32_t face = 0; face < 6; ++face) {
                    // A face that is masked out does not advance the face value either.
                    if ((faceMask & (1u << face)) == 0) continue;
                    int32_t l = level, f = face;
                    CubeMips_FilterFace({&l, &f, &key, &texelSize}, target, from);
                    DrawFace(&key, face, value);
                    value += kCubeFaceValueStep;
                }
            }
            // True once the one-texel level lies within lastLevel. A size of 8 has levels 1 to 3
            // here, so a lastLevel of 3 reaches it and 2 does not.
            reached = s == 1;
        }
        // Size and texel size advance for skipped levels too, so they fit the level whenever
        // drawing starts.
        texelSize *= kCubeTexelSizeFactor;
        s >>= 1;
    }

    int32_t result = 0;
    if (reached && finish) {
        // Completes the chain in the scratch cube. Odd levels from firstLevel on are already
        // there; the others are copied from the source. With size 8 and firstLevel 2, levels 0, 1
        // and 2 are copied and 3 stays.
        for (int32_t level = 0; (size >> level) != 0; ++level)
            if (level < firstLevel || (level & 1) == 0)
                CopyLevel(&key, scratch, source, level, float(level), &value);
        SetFilterMode(scratch, 2);
        // Starts at 1, so the source keeps its own level 0. The scratch chain has to be complete
        // by now, since the resampled levels may lie between two of its levels.
        for (int32_t level = 1; (size >> level) != 0; ++level)
            CopyLevel(&key, source, scratch, level, CubeMips_ResampleLevel(level, size), &value);
        RenderTargets_RebindCurrent();
        result = 1;
    } else if (source != scratch) {
        // Even levels were drawn into the source directly, so only the odd ones have to be brought
        // back from the scratch cube.
        for (int32_t level = 1; (size >> level) != 0; level += 2) {
            // Levels outside the range were not filtered, so the scratch cube holds nothing of
            // this run for them.
            if (level < firstLevel || uint32_t(level) > lastLevel) continue;
            CopyLevel(&key, source, scratch, level, float(level), &value);
            if ((size >> level) == 1) result = 1;
        }
        // The face draws replaced the bound targets, so the current ones are bound again.
        RenderTargets_RebindCurrent();
    }
    if (result == 1) SetFilterMode(source, 2);

    // Undone in reverse order of setup: the matrices first, then the frame.
    DeviceMatrixScope_Restore(&scope);
    if (beganFrame) RenderDevice_EndFrame();
    return result;
}

// Draws with the blend material, whose inputs must already be set. A null target is treated as a
// single level of size 1.
bool CubeTexture_DrawAllFaces(RenderTargetTexture* target) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    DeviceMatrixScope scope;
    BeginFaceDrawing(&scope, device, target);
    DrawKey key;
    DrawKey_Begin(&key, device);
    const int32_t size = target != nullptr ? LevelZeroSize(target) : 1;
    for (int32_t level = 0, s = size; s != 0; ++level, s >>= 1) {
        for (int32_t face = 0; face < 6; ++face) {
            RenderTargetSurfaces_BindFace(target, level, face, 0, kFaceBindFlags);
            DrawKey_SetMaterial(&key, CubeBlendMaterial);
            PropertySheet_SetFloat(&key.sheet, kCubePropSourceLevel, float(level), 0);
            DrawFace(&key, face, kCubeFaceValueStart);
        }
        // Levels below the first are drawn only for a target that has a mip chain and does not
        // carry the automatic mips flag.
        if (target == nullptr || !HasMipChain(target) || (target->desc.flags & kRtFlagAutoMips) != 0) break;
    }
    RenderTargets_RebindCurrent();
    DeviceMatrixScope_Restore(&scope);
    return false;
}

bool CubeTexture_Blend(RenderTargetTexture* a, RenderTargetTexture* b, float factor,
                       RenderTargetTexture* target) {
    if (CubeBlendMaterial == nullptr) {
        Material* blend = ShaderRegistry_FindLogged(kCubeBlendShaderName);
        if (blend == nullptr) return false;
        CubeBlendMaterial = blend;
    }
    // The surfaces have to exist before the faces are bound for drawing.
    if (target != nullptr) RenderTargetTexture_CreateSurfaces(target);
    // The inputs are set on the material and not on the draw key's sheet, so they hold for all
    // faces and levels. A null cube gives handle 0.
    Material_SetTextureProperty(CubeBlendMaterial, kCubePropBlendA, a != nullptr ? a->textureHandle : 0, 0);
    Material_SetTextureProperty(CubeBlendMaterial, kCubePropBlendB, b != nullptr ? b->textureHandle : 0, 0);
    // Limits the factor at both ends: -0.5 becomes 0. A NaN fails both comparisons and ends at the
    // upper limit.
    const float value = factor < 0.0f ? 0.0f : std::min(kCubeTexelNumerator, factor);
    Material_SetFloat(CubeBlendMaterial, kCubePropBlendFactor, value);
    CubeTexture_DrawAllFaces(target);
    return true;
}

}  // namespace orrery
