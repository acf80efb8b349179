/*
 * Copies textures with a small table of built-in materials that are created on demand and then
 * shared. PreparedVariant_Select maps the source, the target and the output parameters attached to
 * the target's colour surface to a table index, fetches the material through PreparedVariant_Get
 * and writes its parameters. TextureBlit_Draw sends the result to the full-screen pass code, while
 * PreparedVariant_DrawRect takes an index from the caller and draws a rectangle in immediate mode.
 * Because the materials are shared, parameters written for one copy stay until they are written
 * again or the table is reset. The last two functions work with materials of the caller instead.
 */
#include "gfx/passes/blit_variants.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "gfx/material.h"
#include "gfx/gfx_report.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "image/texture_format_table.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

// The position in this list is the variant index. The numbers in PreparedVariant_Select, the
// ranges in PreparedVariant_DrawRect and the bits of kVariantsWithValue depend on it, so
// reordering the names means changing all three.
const char* const kPreparedVariantShaderNames[kPreparedVariantCount] = {
    "Hidden/BlitCopy",
    "Hidden/BlitCopyFromArraySlice",
    "Hidden/BlitCopySrgb",
    "Hidden/BlitCopyWithDepth",
    "Hidden/BlitCopyFirstKind",
    "Hidden/BlitCopyFirstKindArray",
    "Hidden/BlitCopyFirstKindScaled",
    "Hidden/BlitCopyFirstKindScaledArray",
    "Hidden/BlitCopyToArraySlice",
    "Hidden/BlitCopyToOutput",
    "Hidden/BlitCopyToOutputArray",
    "Hidden/BlitCopyToOutputScaled",
    "Hidden/BlitCopyToOutputBoth",
    "Hidden/BlitCopyToOutputSecond",
    "Hidden/BlitCopyToOutputSecondArray",
};

namespace {

constexpr uint32_t kFormatFlagNotCopyable = 1u << 6;
constexpr uint32_t kSurfaceFlagOutputParams = 1u << 9;
// Variants whose first parameter is the caller's value: 1, 6, 7, 10, 12.
constexpr uint32_t kVariantsWithValue = 0x14C2;

// Null marks a variant that has not been created yet.
Material* g_variants[kPreparedVariantCount] = {};

// Keyed by surface address and holding plain pointers. The parameters must outlive their entry,
// and an entry should be removed before its surface goes away.
std::unordered_map<const DeviceSurfaceRecord*, const OutputSurfaceParams*>& OutputParams() {
    static std::unordered_map<const DeviceSurfaceRecord*, const OutputSurfaceParams*> map;
    return map;
}

// A null target stands for the device's default colour surface. Without a device the result is
// null, which OutputSurfaceParams_Find accepts as having no parameters.
const DeviceSurfaceRecord* TargetColorSurface(RenderTargetObject* target) {
    if (target != nullptr) return target->GetColorSurface();
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    return device != nullptr ? device->GetDefaultColorSurface() : nullptr;
}

// A surface's output parameters when it offers them and both enables are on.
const OutputSurfaceParams* EnabledOutputParams(RenderTargetObject* target) {
    const OutputSurfaceParams* p = OutputSurfaceParams_Find(TargetColorSurface(target));
    return p != nullptr && p->descriptor != nullptr && p->descriptor->enabled != 0 && p->enabled != 0
               ? p
               : nullptr;
}

// The order is value, first integer, a constant 0, second integer. Parameters with value 2.5,
// firstInt 7 and secondInt 9 give {2.5, 7, 0, 9}; null gives {80, 0, 0, 80}.
void SetGroup(Material* material, const int32_t (&ids)[4], const OutputSurfaceParams* p) {
    const float values[4] = {p != nullptr ? p->value : kVariantOutputDefault,
                             p != nullptr ? float(p->firstInt) : 0.0f, 0.0f,
                             p != nullptr ? float(p->secondInt) : kVariantOutputDefault};
    for (int i = 0; i < 4; ++i) Material_SetFloat(material, ids[i], values[i]);
}

bool InRange(int32_t i, int32_t low, int32_t high) { return i >= low && i <= high; }

}  // namespace

void OutputSurfaceParams_Attach(const DeviceSurfaceRecord* surface, const OutputSurfaceParams* params) {
    if (params == nullptr)
        OutputParams().erase(surface);
    else
        OutputParams()[surface] = params;
}

// The surface is checked at lookup and not when parameters are attached, so an entry can exist and
// stay hidden until the surface becomes a display surface or gains the flag.
const OutputSurfaceParams* OutputSurfaceParams_Find(const DeviceSurfaceRecord* surface) {
    if (surface == nullptr ||
        (surface->isDisplaySurface == 0 && (surface->flags & kSurfaceFlagOutputParams) == 0))
        return nullptr;
    const auto found = OutputParams().find(surface);
    return found != OutputParams().end() ? found->second : nullptr;
}

Material* PreparedVariant_Get(int32_t index) {
    if (index < 0 || index >= kPreparedVariantCount) {
        Gfx_Report(kLogKindError, 0, "There is no built-in copy material " + std::to_string(index));
        return nullptr;
    }
    if (g_variants[index] != nullptr) return g_variants[index];
    const char* name = kPreparedVariantShaderNames[index];
    Shader* shader = Shader_FindByName(name, std::strlen(name));
    if (shader == nullptr) {
        Gfx_Report(kLogKindError, 0, std::string("Built-in shader '") + name + "' was not found");
        return nullptr;
    }
    // Stored only once the shader was found, so a failed lookup leaves the slot empty.
    g_variants[index] = Material_CreateFromShader(shader);
    return g_variants[index];
}

// The table owns the copy materials it made.
void PreparedVariantTable_Reset() {
    // Pointers handed out earlier by PreparedVariant_Get dangle after this, as the materials are
    // destroyed.
    for (Material*& m : g_variants) {
        if (m != nullptr) Object_Destroy(m);
        m = nullptr;
    }
}

// The order of the tests is the rule: an sRGB source wins over everything, then a 2D source into
// an array, then enabled output parameters, then any other array case, and last the plain copy. An
// sRGB source with slice 3 of an array still gets variant 2, and its slice parameter is not
// written.
Material* PreparedVariant_Select(bool sourceFlag, int32_t sourceDimension, uint32_t sourceFormat,
                                 int32_t sliceIndex, RenderTargetObject* target, int32_t targetSliceCount,
                                 uint32_t* drawFlags, int32_t* variantIndex) {
    // s means that a slice of an array source is asked for, t that the target is an array with at
    // least one slice. A negative slice index turns s off.
    const bool s = sliceIndex >= 0 && sourceDimension == 5;
    const bool t = targetSliceCount >= 1 && target != nullptr && target->GetDimension() == 5;
    int32_t variant = -1;
    bool setSlice = false;
    const OutputSurfaceParams* group = nullptr;
    if (sourceFlag) {
        variant = 2;
    } else if (sourceDimension == 2 && t) {
        variant = 8;
        setSlice = true;
    } else if (const OutputSurfaceParams* p = EnabledOutputParams(target)) {
        variant = s || t ? 10 : 9;
        setSlice = s || t;
        group = p;
    } else if (s || t) {
        variant = 1;
        setSlice = true;
    }
    // The format is tested only on the way to the plain copy; the variants chosen above skip this
    // test.
    if (variant < 0) {
        if ((TextureFormatTable_Entry(sourceFormat).flags & kFormatFlagNotCopyable) != 0) {
            Gfx_Report(
                kLogKindError, 0,
                "Textures of format " + std::to_string(sourceFormat) + " cannot be copied with a material");
            return nullptr;
        }
        variant = 0;
    }
    Material* material = PreparedVariant_Get(variant);
    if (material == nullptr) return nullptr;
    // Variants without a slice leave the parameter as it is.
    if (setSlice) Material_SetFloat(material, kVariantSliceParamId, float(sliceIndex));
    if (group != nullptr) SetGroup(material, kVariantOutputParamA, group);
    const Shader* shader = Material_Shader(material);
    if ((shader->flagByte & kShaderFlagRefreshKeywords) != 0) Material_RefreshKeywords(material);
    if (drawFlags != nullptr && shader->usesMainTexture != 0) *drawFlags |= kPassFlagMainTexture;
    if (variantIndex != nullptr) *variantIndex = variant;
    return material;
}

void TextureBlit_Draw(PassDrawContext* context, RenderTargetTexture* source, RenderTargetObject* target,
                      int32_t slice) {
    if (source == nullptr) {
        if (target != nullptr) Viewport_DrawTextureIntoCamera(target);
        return;
    }
    // A copy onto the source's own surface has nothing to do.
    if (target != nullptr && RenderSurface_IsCreated(source->colorSurface.get()) &&
        target->GetColorSurface() == source->colorSurface.get())
        return;
    // The bind flag is the starting value; the selection may add the main-texture flag.
    uint32_t flags = kPassFlagBind;
    const bool srgb = (source->desc.flags & kRtFlagSrgb) != 0;
    Material* material =
        PreparedVariant_Select(srgb, source->desc.dimension, uint32_t(source->desc.colorFormat), slice,
                               target, target != nullptr ? target->GetSliceCount() : 0, &flags);
    if (material == nullptr) return;
    // The draw takes slice 0 for a negative index, but the selection above must see the original
    // value, because a negative index there means that no source slice was asked for.
    FullScreenPass_DrawRenderTexture(context, source, target, -1, Material_Shader(material), material, flags,
                                     slice < 0 ? 0 : slice);
}

// The index is not checked against the source or target, so the caller must know that the variant
// suits them. An invalid index is reported by PreparedVariant_Get and draws nothing.
void PreparedVariant_DrawRect(int32_t index, PassDrawContext* context, const TextureBase* source,
                              RenderTargetObject* target, const float* sourceRect4, const float* destRect4,
                              const float* color4, float value) {
    Material* material = PreparedVariant_Get(index);
    if (material == nullptr) return;
    if (((kVariantsWithValue >> index) & 1) != 0) Material_SetFloat(material, kVariantSliceParamId, value);
    // Takes whatever parameters the surface offers without looking at the two enables, which
    // PreparedVariant_Select does require.
    const OutputSurfaceParams* p = OutputSurfaceParams_Find(TargetColorSurface(target));
    // The two ranges overlap, so variants 11 and 12 get both groups, 9 and 10 only A, 13 and 14
    // only B.
    if (InRange(index, 9, 12)) SetGroup(material, kVariantOutputParamA, p);
    if (InRange(index, 11, 14)) SetGroup(material, kVariantOutputParamB, p);
    TextureRect_DrawImmediate(context, source, sourceRect4, destRect4, target, 0, material, color4);
}

// Changes device state for its own draw and puts it back at the end: the toggle, the matrices and
// the stereo target mode. A return added in the middle would leave that state changed for later
// draws.
void TextureRect_DrawImmediate(PassDrawContext* context, const TextureBase* source, const float* sourceRect4,
                               const float* destRect4, RenderTargetObject* target, int32_t depthSlice,
                               const Material* material, const float* color4) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || material == nullptr) return;
    const Shader* shader = Material_Shader(material);
    FullScreenPass_BindTarget(target, depthSlice, kPassFlagBind, -1);
    float src[4];
    std::memcpy(src, sourceRect4, sizeof src);
    // A flip exchanges the lower and upper v only. A source rectangle {0, 0, 0.5, 0.5} runs from v
    // 0 to 0.5, or from 0.5 to 0 when flipped.
    float v0 = src[1], v1 = src[1] + src[3];
    if (FullScreenPass_SourceNeedsFlip(source, target)) std::swap(v0, v1);
    const float* d = destRect4;

    const bool savedToggle = device->GetStateToggle();
    device->SetStateToggle(false);
    PassSheet sheet;
    PassSheet_Begin(&sheet, shader->propertyCount, shader->usesMainTexture ? kPassFlagMainTexture : 0,
                    TextureDrawInfo_FromTexture(source));
    DeviceMatrixSave matrices;
    // Must come before UnitSquareOrtho_Load, which replaces the matrices saved here.
    DeviceMatrixSave_Take(device, &matrices);
    const int32_t stereo = device->GetStereoMode();
    // Read before the stereo branch overwrites it, so that the old mode can be set again after the
    // passes.
    const int32_t savedTargetMode = GfxDevice_GetStereoTargetMode(device);
    if (stereo != 0) {
        device->BeginStereoPass();
        GfxDevice_SetStereoTargetMode(device, 2);
    }
    UnitSquareOrtho_Load(device, stereo != 0);
    static constexpr float kWhite[4] = {1, 1, 1, 1};
    const float* c = color4 != nullptr ? color4 : kWhite;
    // Both corner lists go around the rectangle in the same order, starting at (x, y) and moving
    // along y first. Entry i of one belongs to entry i of the other, so they must be changed
    // together.
    const float uv[4][2] = {{src[0], v0}, {src[0], v1}, {src[0] + src[2], v1}, {src[0] + src[2], v0}};
    const float xy[4][2] = {
        {d[0], d[1]}, {d[0], d[1] + d[3]}, {d[0] + d[2], d[1] + d[3]}, {d[0] + d[2], d[1]}};
    // A negative pass count draws nothing, and a large one stops at kMaterialPassLimit.
    const int32_t passCount = std::clamp(shader->passes.count, 0, kMaterialPassLimit);
    (void)context;
    for (int32_t pass = 0; pass < passCount; ++pass) {
        // Only passes of kind 0 use their own state key. A key with 0xFFFF in its upper half marks
        // a pass that is not drawn.
        const uint32_t key =
            shader->passKinds[pass] == 0 ? shader->passes.states[pass] : kPassStateNotApplicable;
        if ((key >> 16) == 0xFFFFu) continue;
        device->SetShaderProperties(sheet.sheet, PassSheet_Count(sheet));
        device->ImmBegin(2, key);
        device->ImmColor4(c[0], c[1], c[2], c[3]);
        for (int corner = 0; corner < 4; ++corner) {
            // The coordinate is given before its vertex, as immediate mode attaches the current
            // attributes to the vertex that follows.
            device->ImmTexCoord3(0, uv[corner][0], uv[corner][1], 0.0f);
            device->ImmVertex3(xy[corner][0], xy[corner][1], 0.1f);
        }
        device->ImmEnd();
    }
    if (stereo != 0) {
        device->EndStereoPass();
        GfxDevice_SetStereoTargetMode(device, savedTargetMode);
    }
    DeviceMatrixSave_Restore(device, matrices, stereo != 0);
    PassSheet_End(&sheet);
    device->SetStateToggle(savedToggle);
}

// Performs the draw itself and returns whether it drew. Keywords are refreshed before and after it
// when the shader asks for that.
bool MaterialLike_PreparePass(PassDrawContext* context, RenderTargetTexture* source,
                              RenderTargetObject* target, int32_t passIndex, Material* material,
                              uint32_t flags) {
    if (material == nullptr) return false;
    const Shader* shader = Material_Shader(material);
    const bool refresh = (shader->flagByte & kShaderFlagRefreshKeywords) != 0;
    if (refresh) Material_RefreshKeywords(material);
    // Adds the main-texture flag for a shader that reads the main texture, so callers need not
    // know this about their material.
    if ((flags & kPassFlagMainTexture) == 0 && shader->usesMainTexture != 0) flags |= kPassFlagMainTexture;
    const bool drew =
        FullScreenPass_DrawRenderTexture(context, source, target, passIndex, shader, material, flags);
    if (refresh) Material_RefreshKeywords(material);
    return drew;
}

// An existing material is kept and only switched to the new shader, so pointers to it stay valid.
// On failure the slot is left untouched and may still hold a material of an earlier shader, so use
// the return value. Whoever owns the slot owns the material.
Material* ResourceById_AcquireChecked(const int32_t* shaderId, Material** slot, int32_t requiredPasses) {
    EngineObject* object = shaderId != nullptr && *shaderId != 0 ? ResolveInstanceId(shaderId) : nullptr;
    auto* shader = dynamic_cast<Shader*>(object);
    if (shader == nullptr) return nullptr;
    // A shader without passes is refused even when requiredPasses is 0 or negative.
    if (shader->passes.count > 0 && shader->passes.count >= requiredPasses) {
        if (*slot != nullptr && (*slot)->shaderId != shader->instanceId)
            Material_SetShader(*slot, shader);
        else if (*slot == nullptr)
            *slot = Material_CreateFromShader(shader);
        return *slot;
    }
    Gfx_Report(
        kLogKindError, shader->instanceId,
        "Shader " + Gfx_ObjectName(shader) + " needs at least " + std::to_string(requiredPasses) + " passes");
    return nullptr;
}

}  // namespace orrery
