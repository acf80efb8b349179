/*
 * Turns one set of render settings into what rendering reads: ambient coefficients, fog and colour
 * constants, global shader properties and the default reflection. The settings object holds the
 * inputs and two derived results, the ambient coefficients and the derived environment colour,
 * which are recomputed when new environment coefficients are stored. ApplyAll and ApplyReflection
 * act only on the current settings, while the fog and ambient colour steps write whatever object
 * they are given. Constants go to the device's global block, which may be absent; shader
 * properties and keywords go to the shader globals. CreateGlobal makes the engine's own object and
 * DestroyGlobal removes it.
 */
#include "render/lighting/global_render_settings.h"

#include "render/probes/environment_probe_manager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/device/global_constant_block.h"
#include "gfx/device/graphics_device.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_textures.h"
#include "image/cube_face_projection.h"
#include "image/image_allocate.h"
#include "image/image_fill.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "render/camera/camera_list.h"
#include "render/lighting/probe_query.h"
#include "render/lighting/render_component_hooks.h"
#include "render/state/shader_globals.h"
#include "scripting/reflection_change_script.h"
#include "gfx/textures/builtin_resources.h"
#include "core/graphics_settings.h"
#include "services/names/property_names.h"

namespace orrery {

// Null before CreateGlobal and after the engine's own object is destroyed while current, so code
// that reads it has to allow for null.
GlobalRenderSettings* g_currentGlobalRenderSettings = nullptr;
// No texture at full intensity until ApplyReflection writes the first record.
DefaultReflectionRecord g_defaultReflection{0, 1.0f};

namespace {

constexpr uint32_t kGradientImageFormat = 89;
constexpr uint16_t kGradientImageLabel = 115;
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
constexpr float kDown[3] = {0.0f, -1.0f, 0.0f};
constexpr float kDerivedColourNoEnvironmentW = 1.0f;

void CopyColour(float* out, const float* in) { std::memcpy(out, in, 4 * sizeof(float)); }

// Converts in any colour space and copies alpha unchanged. The ambient coefficients use this one,
// while the constant block uses ToLinear, which depends on the colour space.
void ToLinearAlways(float* out, const float* in) {
    for (int i = 0; i < 3; ++i) out[i] = Srgb_ToLinear(in[i]);
    out[3] = in[3];
}

// Taken to linear in linear colour space only.
void ToLinear(float* out, const float* in) {
    if (GlobalColorSpace() == kColorSpaceLinear)
        ToLinearAlways(out, in);
    else
        CopyColour(out, in);
}

void Fill4(float* out, float value) {
    for (int i = 0; i < 4; ++i) out[i] = value;
}

// Null without a graphics device, so callers test the result before writing.
GlobalConstantBlock* Block() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? device->GetGlobalConstantBlock() : nullptr;
}

EngineObject* Resolve(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }

// The length passed leaves out the terminating zero. An object that cannot be loaded gives id 0,
// and ApplyAll then looks again.
int32_t FindBuiltinObjectId() {
    auto* object = static_cast<EngineObject*>(
        BuiltinResources_Load(kRenderSettingsBuiltinName, sizeof(kRenderSettingsBuiltinName) - 1));
    return object != nullptr ? object->instanceId : 0;
}

int32_t TextureIdOf(const GeneratedTexture* texture) { return texture != nullptr ? texture->instanceId : 0; }

// Coefficients are stored nine to a channel with the constant term first, so red, green and blue
// go to result[0], result[9] and result[18].
void AddSkyTerm(float* result, const float* colour) {
    for (int ch = 0; ch < 3; ++ch) result[9 * ch] += colour[ch];
}

// The six uniform faces of the gradient, projected into the result. An image
// that cannot be made leaves the result as it is.
void ProjectGradientFaces(const float* sky, const float* equator, const float* ground, float* result) {
    OwnedImage image{};
    image.label = kGradientImageLabel;
    if (!Image_Allocate(&image, 2, 2, kGradientImageFormat)) {
        Image_FreePixels(&image);
        return;
    }
    // Indexed by the same f as kCubeFaceFrames, so the order has to match that table: entry 2 is
    // the sky, entry 3 the ground, and the four sides take the equator colour.
    const float* faceColours[6] = {equator, equator, sky, ground, equator, equator};
    for (int f = 0; f < 6; ++f) {
        const float* c = faceColours[f];
        // One 2 by 2 image serves all six faces: it is refilled with a single colour and projected
        // before the next face overwrites it.
        Image_ConvertWithFallback(image.desc, ColorRGBAf{c[0], c[1], c[2], c[3]});
        if (image.desc.format != 88 && image.desc.format != 89) continue;
        const CubeFaceFrame& face = kCubeFaceFrames[f];
        // Each projection has its own weight constant, so the weight has to stay with its
        // function.
        if (Image_ProjectsFloatChannels(image.desc.format))
            Image_FilterRowsA(image.desc, face.axis1, face.axis2, face.negatedDirection, 0, result,
                              kGradientFaceWeightFloat);
        else
            Image_FilterRowsB(image.desc, face.axis1, face.axis2, face.negatedDirection, 0, result,
                              kGradientFaceWeightBytes);
    }
    // The image owns its pixels, and both ways out of this function free them.
    Image_FreePixels(&image);
}

// State carried through the light visitor: best is the score to beat, and light stays null until a
// candidate beats it.
struct SunSearch {
    uint32_t layerMask;
    float best;
    EngineObject* light;
};

void VisitSunCandidate(void* context, EngineObject* light, const LightSettings* s, int32_t layer) {
    auto* search = static_cast<SunSearch*>(context);
    // Only directional lights (type 1) that are not baked only can be the sun.
    if (s == nullptr || s->type != 1 || Light_IsBakedOnly(s)) return;
    // The layer is reduced to 0..31 to keep the shift defined: layer 33 tests bit 1.
    if (((search->layerMask >> (static_cast<uint32_t>(layer) & 31u)) & 1u) == 0) return;
    // Brightness as a weighted sum of the channels times intensity, so a dim colour can still win
    // with a high intensity.
    float score =
        (s->colour[1] * kSunWeightGreen + s->colour[0] * kSunWeightRed + s->colour[2] * kSunWeightBlue) *
        s->intensity;
    if (s->shadow.shadowType != 0) score *= kSunShadowedFactor;
    // Strictly greater, so of two equal lights the one visited first is kept.
    if (score > search->best) {
        search->best = score;
        search->light = light;
    }
}

}  // namespace

const RenderSettingsPropertyIds& RenderSettingsPropertyIds_Get() {
    // Built on the first call and kept; the language makes this initialisation run once even when
    // threads race to it.
    static const RenderSettingsPropertyIds ids = [] {
        RenderSettingsPropertyIds r{};
        const char* const textures[3] = {"_ShadowMaskTexture", "_LightBufferTexture",
                                         "_ReflectionBufferTexture"};
        for (int i = 0; i < 3; ++i) InitGlobalFromLiteral(&r.textures[i], textures[i]);
        InitGlobalFromLiteral(&r.fadeFloat, "_GlobalFade");
        InitGlobalFromLiteral(&r.constantVectors[0], "_GlobalTint");
        InitGlobalFromLiteral(&r.constantVectors[1], "_GlobalOffset");
        const char* const cleared[3] = {"_GlobalParamsA", "_GlobalParamsB", "_GlobalParamsC"};
        for (int i = 0; i < 3; ++i) InitGlobalFromLiteral(&r.clearedVectors[i], cleared[i]);
        InitGlobalFromLiteral(&r.secondaryTexture, "_SecondaryAmbientTexture");
        return r;
    }();
    return ids;
}

// Its stored form carries the name "RenderSettings", which the render-settings
// asset's record holds already; the record keeps the class's own name.
ORRERY_ENGINE_CLASS(GlobalRenderSettings, ::orrery::RootClassDescriptor_Get(), 3036, kClassStored)

GlobalRenderSettings::GlobalRenderSettings(uint16_t label) : EngineObject(label) {
    // Reset does not touch these three ids, so they need a first value here. It also means that a
    // later Reset keeps the environment object, the generated reflection and the chosen sun.
    environmentObject = 0;
    generatedReflectionTexture = 0;
    sunReference = 0;
    GlobalRenderSettings_Reset(this);
}

// Returns null when the allocation fails; otherwise the object is constructed in place in the
// labelled memory.
GlobalRenderSettings* GlobalRenderSettings_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(GlobalRenderSettings), alignof(GlobalRenderSettings), label,
                                        __FILE__, __LINE__);
    return memory != nullptr ? new (memory) GlobalRenderSettings(label) : nullptr;
}

// Only stores defaults in the object. Nothing reaches the device or the shader globals until the
// settings are applied.
void GlobalRenderSettings_Reset(GlobalRenderSettings* s) {
    const float sky[4] = {0.212f, 0.227f, 0.259f, 1.0f};
    const float equator[4] = {0.114f, 0.125f, 0.133f, 1.0f};
    const float ground[4] = {0.047f, 0.043f, 0.035f, 1.0f};
    const float secondary[4] = {0.42f, 0.478f, 0.627f, 1.0f};
    const float fog[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    CopyColour(s->skyColour, sky);
    CopyColour(s->equatorColour, equator);
    CopyColour(s->groundColour, ground);
    std::memset(s->environmentCoefficients, 0, sizeof(s->environmentCoefficients));
    s->ambientIntensity = 1.0f;
    // With no environment object this mode falls back to the flat sky colour in
    // ComputeAmbientCoefficients.
    s->ambientMode = kAmbientModeEnvironment;
    CopyColour(s->secondaryColour, secondary);
    std::memset(s->ambientCoefficients, 0, sizeof(s->ambientCoefficients));
    s->analyticGradient = 0;
    s->reserved = 0;
    s->sharedValues[0] = 0.5f;
    s->sharedValues[1] = 1.0f;
    s->sharedValues[2] = 3.0f;
    s->fogEnabled = 0;
    s->fogMode = kFogModeExponentialSquared;
    CopyColour(s->fogColour, fog);
    s->fogStart = 0.0f;
    s->fogEnd = 300.0f;
    s->fogDensity = 0.01f;
    s->builtinObject = FindBuiltinObjectId();
    s->secondaryTexture = 0;
    s->reflectionIntensity = 1.0f;
    s->reflectionMode = 0;
    s->reflectionResolution = 128;
    s->reflectionBounces = 1;
    s->customReflectionTexture = 0;
    // The same black with w 1 that ComputeDerivedColour gives when there is no environment object.
    const float derived[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CopyColour(s->derivedEnvironmentColour, derived);
}

void GlobalRenderSettings_ApplyAll(GlobalRenderSettings* s) {
    // ApplyCurrent passes the global pointer unchecked, so null has to be handled here.
    if (s == nullptr || s != g_currentGlobalRenderSettings) return;
    ShaderGlobals* globals = ShaderGlobals_Get();
    const RenderSettingsPropertyIds& ids = RenderSettingsPropertyIds_Get();
    const BuiltinTextureSet& builtins = BuiltinTextures_Get();
    const int32_t firstDefault = TextureIdOf(builtins.white);
    const int32_t secondDefault = TextureIdOf(builtins.clear);
    GlobalProperties_BindTexture(globals, ids.textures[0], static_cast<uint32_t>(firstDefault), 2);
    GlobalProperties_BindTexture(globals, ids.textures[1], static_cast<uint32_t>(secondDefault), 2);
    GlobalProperties_BindTexture(globals, ids.textures[2], static_cast<uint32_t>(secondDefault), 2);

    GlobalProperties_SetFloat(globals, ids.fadeFloat, 0.0f);
    GlobalProperties_SetVector(globals, ids.constantVectors[0], kRenderSettingsOnes);
    GlobalProperties_SetVector(globals, ids.constantVectors[1], kRenderSettingsUnitW);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t id : ids.clearedVectors) GlobalProperties_SetVector(globals, id, zero);

    // An id that no longer resolves is looked up again and the stored id replaced.
    if (Resolve(s->builtinObject) == nullptr) s->builtinObject = FindBuiltinObjectId();

    GlobalRenderSettings_ComputeAmbient(s);
    GlobalRenderSettings_ApplyFog(s);

    int32_t secondary = s->secondaryTexture;
    // The fallback stays in the local, so the settings keep their own id and the texture is used
    // on a later apply once it resolves.
    if (Resolve(secondary) == nullptr) secondary = firstDefault;
    const PropertySlotKey key{ids.secondaryTexture, -1, -1, -1};
    const int64_t slot = PropertySheet_FindSlot(globals->properties, key, kPropertySlotKindGlobalTexture);
    GlobalProperties_SetTextureAt(globals, slot, key, static_cast<uint32_t>(secondary), 0);

    // The hook is optional; without it the light records are left alone.
    if (g_renderComponentHooks->refreshLightRecords != nullptr) g_renderComponentHooks->refreshLightRecords();

    GlobalRenderSettings_ApplyReflection(s);
    // This only stores the colour in the settings; ApplyAmbientColours copies it to the constant
    // block.
    GlobalRenderSettings_ComputeDerivedColour(s);
}

void GlobalRenderSettings_OnChanged(GlobalRenderSettings* s, int32_t flag) {
    // Any flag other than 0 is ignored, and so are settings that are not current. SetUpWithMode
    // passes its mode on as this flag.
    if (flag == 0 && s == g_currentGlobalRenderSettings) GlobalRenderSettings_ApplyAll(s);
}

void GlobalRenderSettings::SetUpWithMode(int32_t mode) { GlobalRenderSettings_OnChanged(this, mode); }

void GlobalRenderSettings_PrepareOperation(GlobalRenderSettings* s) { s->SetUp(); }

void GlobalRenderSettings_OperationWithMode(GlobalRenderSettings* s, int32_t mode) { s->SetUpWithMode(mode); }

void GlobalRenderSettings_ApplyCurrent() { GlobalRenderSettings_ApplyAll(g_currentGlobalRenderSettings); }

// Returns whether the coefficients were taken. The comparison is with the stored values, which do
// not move on a refusal, so a slow drift is taken as soon as it adds up to more than the epsilon.
bool GlobalRenderSettings_SetEnvironmentCoefficients(
    GlobalRenderSettings* s, const float coefficients[kRenderSettingsCoefficientCount]) {
    bool differs = false;
    for (int i = 0; i < kRenderSettingsCoefficientCount && !differs; ++i)
        differs = !(std::fabs(coefficients[i] - s->environmentCoefficients[i]) <= kCoefficientEpsilon);
    // Skips both recomputations when nothing changed enough; the negated test above makes a NaN
    // count as a difference.
    if (!differs) return false;
    std::memcpy(s->environmentCoefficients, coefficients, sizeof(s->environmentCoefficients));
    // Both calls read the stored coefficients, so they have to follow the copy.
    GlobalRenderSettings_ComputeDerivedColour(s);
    GlobalRenderSettings_ComputeAmbient(s);
    return true;
}

// The packed form of the current settings' ambient coefficients; computing the ambient of other
// settings leaves it alone.
float g_environmentAmbient[kAmbientVectorCount][4] = {};

namespace {
void ComputeAmbientCoefficients(GlobalRenderSettings* s);
}  // namespace

void GlobalRenderSettings_ComputeAmbient(GlobalRenderSettings* s) {
    ComputeAmbientCoefficients(s);
    if (s == g_currentGlobalRenderSettings)
        Coefficients_PackVectors(s->ambientCoefficients, g_environmentAmbient);
}

namespace {
// Picks the source by mode: scaled environment coefficients, a plain copy of them, or the three
// colours. A mode that matches none of the branches ends with all coefficients zero, which is
// black.
void ComputeAmbientCoefficients(GlobalRenderSettings* s) {
    float* result = s->ambientCoefficients;
    const bool environment = Resolve(s->environmentObject) != nullptr;
    if (s->ambientMode == kAmbientModeEnvironment && environment) {
        std::memset(result, 0, sizeof(s->ambientCoefficients));
        // AddScaled accumulates, so the result is cleared first. The intensity goes through the
        // sRGB curve: 1 stays 1, but 0.5 scales by about 0.214.
        Coefficients_AddScaled(result, s->environmentCoefficients, Srgb_ToLinear(s->ambientIntensity));
        return;
    }
    if (s->ambientMode == kAmbientModeCoefficients) {
        // This mode takes the coefficients as they are, without the ambient intensity.
        std::memcpy(result, s->environmentCoefficients, sizeof(s->ambientCoefficients));
        return;
    }
    float sky[4], equator[4], ground[4];
    ToLinearAlways(sky, s->skyColour);
    ToLinearAlways(equator, s->equatorColour);
    ToLinearAlways(ground, s->groundColour);
    std::memset(result, 0, sizeof(s->ambientCoefficients));
    // The environment mode gets here only when its object does not resolve.
    if (s->ambientMode == kAmbientModeFlat || s->ambientMode == kAmbientModeEnvironment) {
        AddSkyTerm(result, sky);
    } else if (s->ambientMode == kAmbientModeGradient) {
        if (s->analyticGradient != 0) {
            // The equator colour is added for all directions, then the differences towards up and
            // down. With linear reds of 0.5 sky, 0.2 equator and 0.1 ground, the constant is 0.2,
            // up adds 0.3 and down adds -0.1.
            AddSkyTerm(result, equator);
            float up[4], down[4];
            for (int i = 0; i < 4; ++i) {
                up[i] = sky[i] - equator[i];
                down[i] = ground[i] - equator[i];
            }
            Coefficients_AddDirectional(result, kUp, up);
            Coefficients_AddDirectional(result, kDown, down);
        } else {
            ProjectGradientFaces(sky, equator, ground, result);
        }
    }
}
}  // namespace

void GlobalRenderSettings_ComputeDerivedColour(GlobalRenderSettings* s) {
    float* out = s->derivedEnvironmentColour;
    // The test is on the object alone; the ambient mode plays no part in this colour.
    if (Resolve(s->environmentObject) == nullptr) {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = kDerivedColourNoEnvironmentW;
        return;
    }
    const float k = s->reflectionIntensity;
    for (int ch = 0; ch < 3; ++ch) {
        // Index 9 * ch is the channel's constant term, so directional detail is left out of the
        // colour.
        const float v = s->environmentCoefficients[9 * ch] * k;
        // In colour space 0 the value is converted back to sRGB; otherwise it stays linear.
        out[ch] = GlobalColorSpace() == 0 ? Srgb_FromLinear(v) : v;
    }
    // The fourth component carries the reflection intensity, not an opacity.
    out[3] = k;
}

void GlobalRenderSettings_ApplyFog(GlobalRenderSettings* s) {
    // Fog that is switched off is handled as mode 0 from here on, whatever mode is stored.
    const int32_t m = s->fogEnabled != 0 ? s->fogMode : 0;
    float start = s->fogStart, end = s->fogEnd, density = s->fogDensity;
    float linear1 = 0.0f, linear2 = 0.0f, density1 = 0.0f, density2 = 0.0f;
    if (m != 0) {
        // The range matters only to linear fog; for other modes d is 0, so r and both linear terms
        // stay 0.
        const float d = m == kFogModeLinear ? end - start : 0.0f;
        // A range near zero gives 0 instead of a division by almost nothing. The absolute value
        // lets an end before the start through, with a negative r.
        const float r = std::fabs(d) > kFogRangeEpsilon ? kFogLinearNumerator / d : 0.0f;
        if (m == kFogModeLinear) {
            // Together these give (end - x) * r at distance x. With start 0, end 300 and numerator
            // N, linear1 is -N/300 and linear2 is N, so the result is N at distance 0 and 0 at
            // 300.
            linear1 = -r;
            linear2 = end * r;
        }
        // Set for every enabled mode, linear included.
        density1 = density * kFogDensityScale1;
        density2 = density * kFogDensityScale2;
    } else {
        start = kFogOffStart;
        end = kFogOffEnd;
        density = 0.0f;
    }
    // Without a block the constants are skipped, but the keywords below are still updated.
    if (GlobalConstantBlock* block = Block()) {
        Fill4(GlobalConstantBlock_Vector(block, kSlotFogStart), start);
        Fill4(GlobalConstantBlock_Vector(block, kSlotFogEnd), end);
        Fill4(GlobalConstantBlock_Vector(block, kSlotFogDensity), density);
        block->dirty = 1;
        float* params = GlobalConstantBlock_Vector(block, kSlotFogParams);
        params[0] = density1;
        params[1] = density2;
        params[2] = linear1;
        params[3] = linear2;
        ToLinear(GlobalConstantBlock_Vector(block, kSlotFogColour), s->fogColour);
        // Marked again because the parameters and the colour were written after the first mark.
        block->dirty = 1;
    }
    ShaderGlobals* globals = ShaderGlobals_Get();
    // All three fog keywords are cleared first, so a change of mode cannot leave two set. A mode
    // outside the linear to exponential-squared range sets none.
    for (int bit = kFogKeywordBase + 1; bit <= kFogKeywordBase + 3; ++bit)
        KeywordMask_Set(globals, bit, false);
    if (m >= kFogModeLinear && m <= kFogModeExponentialSquared)
        KeywordMask_Set(globals, kFogKeywordBase + m, true);
}

// Does not check for the current settings, so the caller decides whose colours end up in the
// block.
void GlobalRenderSettings_ApplyAmbientColours(GlobalRenderSettings* s) {
    GlobalConstantBlock* block = Block();
    if (block == nullptr) return;
    float* sky = GlobalConstantBlock_Vector(block, kSlotAmbientSky);
    ToLinear(sky, s->skyColour);
    // Scaled after the conversion, because the sRGB curve is not linear and scaling first would
    // give another colour. Alpha is scaled as well.
    for (int i = 0; i < 4; ++i) sky[i] *= kAmbientSkyScale;
    block->dirty = 1;
    ToLinear(GlobalConstantBlock_Vector(block, kSlotAmbientSkyColour), s->skyColour);
    ToLinear(GlobalConstantBlock_Vector(block, kSlotAmbientEquatorColour), s->equatorColour);
    ToLinear(GlobalConstantBlock_Vector(block, kSlotAmbientGroundColour), s->groundColour);
    block->dirty = 1;
    // Copied as it is, because ComputeDerivedColour has already dealt with the colour space.
    CopyColour(GlobalConstantBlock_Vector(block, kSlotEnvironmentColour), s->derivedEnvironmentColour);
    block->dirty = 1;
    ToLinear(GlobalConstantBlock_Vector(block, kSlotSecondaryColour), s->secondaryColour);
    block->dirty = 1;
}

void GlobalRenderSettings_ApplyReflection(GlobalRenderSettings* s) {
    if (s == nullptr || s != g_currentGlobalRenderSettings) return;
    // Mode 0 uses the generated texture; any other mode uses the custom one.
    int32_t textureId = s->generatedReflectionTexture;
    if (s->reflectionMode != 0) {
        auto* custom = dynamic_cast<TextureBase*>(Resolve(s->customReflectionTexture));
        // A custom object that is missing, is not a texture or has another dimension gives id 0,
        // with no return to the generated texture.
        textureId = custom != nullptr && custom->TextureDimension() == 4 ? s->customReflectionTexture : 0;
    }
    // Written before the camera and probe lists are updated and scripts are notified, so they all
    // follow the new record.
    g_defaultReflection = DefaultReflectionRecord{textureId, s->reflectionIntensity};
    ItemList_UpdateWithCullParams(g_cameraList);
    // The probe manager keeps the default reflection in its records.
    if (EnvironmentProbeManager* manager = EnvironmentProbeManager_Get())
        ItemList_UpdateWithCullParams(&manager->cullItems);
    // Sent on each call, even if the texture is the same; id 0 passes null.
    ReflectionChange_NotifyScripts(Resolve(textureId));
}

EngineObject* GlobalRenderSettings_FindSunLight(GlobalRenderSettings* s, uint32_t layerMask) {
    // A sun set by reference wins outright: the layer mask, light type and brightness are not
    // looked at.
    if (EngineObject* sun = Resolve(s->sunReference)) return sun;
    const RenderComponentHooks& hooks = g_renderComponentHooks.Get();
    if (hooks.forEachLight == nullptr) return nullptr;
    // A light has to score above the start value to be chosen, so the result can be null even when
    // lights exist.
    SunSearch search{layerMask, kSunStartScore, nullptr};
    hooks.forEachLight(&search, VisitSunCandidate);
    return search.light;
}

EngineObject* GlobalRenderSettings_FindPrimaryLight(GlobalRenderSettings* s, uint64_t) {
    // All mask bits are set, so no light is left out for its layer.
    return GlobalRenderSettings_FindSunLight(s, ~0u);
}

// Updates the ambient coefficients only; the derived colour keeps its value.
void GlobalRenderSettings_RecomputeEnvironment(GlobalRenderSettings* s) { GlobalRenderSettings_ComputeAmbient(s); }

void GlobalRenderSettings_StoreCoefficients(GlobalRenderSettings* s,
                                            const float coefficients[kRenderSettingsCoefficientCount]) {
    GlobalRenderSettings_SetEnvironmentCoefficients(s, coefficients);
}

void GlobalRenderSettings_UpdateAverageColor(GlobalRenderSettings* s) {
    GlobalRenderSettings_ComputeDerivedColour(s);
}

namespace {
// The object CreateGlobal made, held apart from the current pointer so that DestroyGlobal finds it
// even when other settings have become current.
GlobalRenderSettings* g_engineRenderSettings = nullptr;
int32_t g_displayRenderValue = 0;
}  // namespace

// The display is ignored: one value is shared by all of them, and the last call wins.
void GlobalRenderSettings_SetDisplayValue(DisplayObject*, int32_t value) { g_displayRenderValue = value; }

int32_t GlobalRenderSettings_DisplayValue() { return g_displayRenderValue; }

void GlobalRenderSettings_CreateGlobal() {
    // Does nothing when either pointer is set, so a second call neither leaks an object nor
    // replaces current settings made elsewhere.
    if (g_engineRenderSettings != nullptr || g_currentGlobalRenderSettings != nullptr) return;
    GlobalRenderSettings* settings = GlobalRenderSettings_Create(kGlobalRenderSettingsLabel);
    if (settings == nullptr) return;
    Object_RegisterNewInstance(settings);
    GlobalRenderSettings_Reset(settings);
    g_engineRenderSettings = settings;
    // Makes the settings current without applying them; GlobalRenderSettings_ApplyCurrent does
    // that.
    g_currentGlobalRenderSettings = settings;
}

void GlobalRenderSettings_DestroyGlobal() {
    GlobalRenderSettings* settings = g_engineRenderSettings;
    if (settings == nullptr) return;
    // Both globals are cleared before the object is destroyed, so neither is left pointing at it.
    // Other current settings stay in place.
    if (g_currentGlobalRenderSettings == settings) g_currentGlobalRenderSettings = nullptr;
    g_engineRenderSettings = nullptr;
    Object_Destroy(settings);
}

}  // namespace orrery
