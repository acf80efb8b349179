/*
 * Builds, copies, validates and edits the reference-counted settings block behind a light, and
 * carries its values on to the systems that use them. A typical setter first makes the block
 * unique to its light, stores the value, updates the active-light set, fires a change notification
 * and then refreshes what is derived. The refresh computes the final colour, copies it into the
 * shader record, and from there fills the light's marker and its render record, so the colour step
 * has to come before both. Functions that take a LightSettings pointer write in place, whereas
 * those that take a LightComponent mostly deal with sharing first. Texture and object links are
 * kept as instance ids and resolved on use.
 */
#include "components/light_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "components/light_registry.h"
#include "gfx/commands/command_stream.h"
#include "core/numeric/numeric_conversions.h"
#include "math/transform_component.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "render/overlay/marker_component.h"
#include "render/lighting/colour_temperature.h"
#include "objects/entities/game_entity.h"
#include "scripting/component_lookup.h"
#include "core/graphics_settings.h"
#include "render/lighting/light_render_table.h"
#include "gfx/render_settings.h"
#include "objects/identity/change_notification.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfFactor = 0.5f;
// Shader-record defaults: the two 4-vectors end in 1.
constexpr float kShaderVectorDefault[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// The engine's two float routines of the default inner angle: the inner
// cone's tangent is a fixed fraction of the outer one's.
float OuterAngleFn(float halfAngle) { return std::tan(halfAngle); }
float InnerAngleFn(float value) { return std::atan(value); }

float Degrees(float radians) { return radians * 180.0f / kPi; }

// halfAngle is in radians and must be above 0, because the cotangent divides by its sine. A spot
// angle of 90 degrees arrives as pi/4 and gives a cotangent of 1 and a secant of about 1.414.
void SpotTerms(LightSettings* block, float halfAngle) {
    block->spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    block->spotSecant = 1.0f / std::cos(halfAngle);
}

// Null can mean no link, an id that no longer resolves, or an object that is not a texture.
// Validation resolves the id once more to tell the last case from the others.
TextureBase* ResolveTexture(const LightSettings* block) {
    return dynamic_cast<TextureBase*>(LightSettings_ResolveObjectRef(block));
}

// Clearing the pointer makes a second call do nothing and lets LightSettings_SetExtraData allocate
// again.
void FreeExtra(LightSettings* block) {
    if (block->extraData == nullptr) return;
    MemoryLabel_Release(block->extraData, block->header.label, __FILE__, __LINE__);
    block->extraData = nullptr;
}

// The owner is tested first because the next test is handed it. Callers rely on a true result to
// use light->owner without a check of their own.
bool LightAndOwnerActive(const LightComponent* light) {
    return light->owner != nullptr && GameEntity_IsActiveCached(light->owner) && light->enabled != 0 &&
           light->active != 0;
}

void TellActiveSet(LightComponent* light) {
    if (g_lightRegistry != nullptr) LightRegistry_UpdateAndNotify(g_lightRegistry, light);
}

// The setters' common path: unique block, store, geometry change, the
// active-light set, then the refresh the setting asks for.
enum class Refresh { kNone, kFull };
// When the block can't be made unique, nothing is stored and nobody is told. The store comes
// before the projection and the set update, since both work from the new values.
template <class Store>
void SetAndRefresh(LightComponent* light, bool geometryChanged, Refresh refresh, Store store) {
    if (!SharedSettings_MakeUnique(light)) return;
    // light->settings is read after MakeUnique, which may have replaced the block; a pointer taken
    // earlier could still be the one shared with other lights.
    store(*light->settings);
    if (geometryChanged) Projection_FromFieldOfView(light->settings);
    TellActiveSet(light);
    if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(light);
    if (refresh == Refresh::kFull) LightComponent_FullRefresh(light);
}

// Gives back one reference per entry, so an item attached twice is released twice, and then frees
// the array.
void ReleaseSlotItems(LabeledArray<LightSlotItem>& slot) {
    for (const LightSlotItem& entry : slot) CommandStream_Release(entry.item);
    LabeledArray_FreeAndReset(slot);
}

// The lists were built with placement new, so the destructor is called by hand before the memory
// goes back under the block's label. The null pointer afterwards means "no lists", and the next
// add builds new ones.
void FreeSlotItems(LightSettings* block) {
    if (block->slotItems == nullptr) return;
    for (auto& slot : block->slotItems->slots) ReleaseSlotItems(slot);
    block->slotItems->~LightSlotItemLists();
    MemoryLabel_Release(block->slotItems, block->header.label, __FILE__, __LINE__);
    block->slotItems = nullptr;
}

LightSlotItemLists* NewSlotItems(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(LightSlotItemLists), alignof(LightSlotItemLists), label,
                                        __FILE__, __LINE__);
    auto* lists = new (memory) LightSlotItemLists();
    for (auto& slot : lists->slots) LabeledArray_Init(slot, label);
    return lists;
}

// A copy of the lists with references of its own.
LightSlotItemLists* CopySlotItems(const LightSlotItemLists* source, MemoryLabel label) {
    // A block without lists stays without them, so copying it allocates nothing here.
    if (source == nullptr) return nullptr;
    LightSlotItemLists* copy = NewSlotItems(label);
    for (int32_t i = 0; i < kLightSlotCount; ++i) {
        for (const LightSlotItem& entry : source->slots[i]) {
            // The new entry needs its own reference, because source and copy will each release
            // theirs.
            CommandStream_Retain(entry.item);
            LabeledArray_PushBack(copy->slots[i], entry);
        }
    }
    return copy;
}

// Leaves out the listeners when asked, but fires the change notification either way. It doesn't
// make the block unique; callers that write do so beforehand.
void ActiveSequence(LightComponent* light, bool tellListeners) {
    if (g_lightRegistry != nullptr) {
        if (tellListeners)
            ActiveSet_UpdateAndNotify(g_lightRegistry, light);
        else
            ActiveSet_Update(g_lightRegistry, light);
    }
    if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(light);
}

}  // namespace

void ShadowSettings_Construct(ShadowSettings* shadow) {
    // Zeroing comes first, as it would wipe the non-zero defaults set below.
    std::memset(static_cast<void*>(shadow), 0, sizeof(*shadow));
    shadow->resolution = -1;
    shadow->customResolution = -1;
    shadow->shadowParam[kShadowStrength] = 1.0f;
    shadow->shadowParam[kShadowBias] = 0.05f;
    shadow->shadowParam[kShadowNormalBias] = 0.4f;
    shadow->shadowParam[kShadowNearPlane] = 0.2f;
    std::memcpy(shadow->cullingMatrix, kIdentity, sizeof(kIdentity));
}

// Expects raw memory. The block starts with a count of 1, a reference that belongs to the caller
// and is given back through LightSettings_Release.
void LightSettings_Construct(LightSettings* block, MemoryLabel label) {
    // This also makes slotItems null, which no later line does by name; FreeSlotItems and the add
    // function test that pointer.
    std::memset(static_cast<void*>(block), 0, sizeof(LightSettings));
    block->header.label = label;
    block->header.count.store(1, std::memory_order_relaxed);
    block->ownerId = 0;
    block->outputRecord = {};
    block->outputRecord.first = -1;
    block->outputRecord.second = -1;
    block->outputRecord.mode = 4;
    block->outputRecord.modeB = 2;
    block->linkedTexture = 0;
    block->linkedTextureInfo[0] = 0;
    ShadowSettings_Construct(&block->shadow);
    block->extraData = nullptr;
    std::memcpy(block->shaderRecord.vectorA, kShaderVectorDefault, sizeof(kShaderVectorDefault));
    std::memcpy(block->shaderRecord.vectorB, kShaderVectorDefault, sizeof(kShaderVectorDefault));
    block->shaderRecord.colour[3] = 1.0f;
    block->shaderRecord.type = 1;
    std::memcpy(block->localToWorld, kIdentity, sizeof(kIdentity));
    std::memcpy(block->worldToLocal, kIdentity, sizeof(kIdentity));
    // Neither is stored: a copy or a loaded light reaches what a new one
    // reaches, never no layer at all.
    block->cullingMask = 0xFFFFFFFFu;
    block->renderingLayers = 1;
}

// The label is kept in the header as well, because the release has nothing else to tell it where
// the memory came from.
LightSettings* LightSettings_New(MemoryLabel label) {
    void* memory =
        MemoryLabel_Allocate(sizeof(LightSettings), alignof(LightSettings), label, __FILE__, __LINE__);
    auto* block = static_cast<LightSettings*>(memory);
    LightSettings_Construct(block, label);
    return block;
}

// block is raw memory and gets a count of 1 of its own. The header is left out of the byte copy
// because it holds the atomic count, which says how many holders the source has and nothing about
// the copy.
void LightSettings_CopyConstruct(LightSettings* block, const LightSettings* source) {
    // Everything after the header is plain data but the extra record.
    std::memcpy(reinterpret_cast<char*>(block) + sizeof(RefCountedHeader),
                reinterpret_cast<const char*>(source) + sizeof(RefCountedHeader),
                sizeof(LightSettings) - sizeof(RefCountedHeader));
    block->header.label = source->header.label;
    block->header.count.store(1, std::memory_order_relaxed);
    // The output fields don't follow the source: they go back to the same values that
    // LightSettings_Reset gives them.
    block->outputValid = 0;
    block->outputFlagA = 1;
    block->outputFlagB = 0;
    std::memcpy(block->outputValues, kDefaultOutputValues, sizeof(kDefaultOutputValues));
    // After the byte copy, extraData and slotItems still point at memory owned by the source. Both
    // are replaced here, or the two blocks would free the same memory.
    block->extraData = nullptr;
    block->slotItems = CopySlotItems(source->slotItems, block->header.label);
    if (source->extraData != nullptr) {
        block->extraData = static_cast<uint8_t*>(
            MemoryLabel_Allocate(kLightExtraDataBytes, 4, block->header.label, __FILE__, __LINE__));
        std::memcpy(block->extraData, source->extraData, kLightExtraDataBytes);
    }
}

// fetch_sub returns the count before the decrement: with two holders the first call sees 2 and
// leaves, the second sees 1 and frees. The acquire-release order makes the other holders' writes
// visible before the memory goes. The two side allocations are freed first, since their release
// reads the label in the block's header.
void LightSettings_Release(LightSettings* block) {
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    FreeExtra(block);
    FreeSlotItems(block);
    MemoryLabel_Release(block, block->header.label, __FILE__, __LINE__);
}

// A null source removes the data. Otherwise source must hold kLightExtraDataBytes readable bytes,
// and an existing buffer is overwritten in place.
void LightSettings_SetExtraData(LightSettings* block, const void* source) {
    if (source == nullptr) {
        FreeExtra(block);
        return;
    }
    if (block->extraData == nullptr)
        block->extraData = static_cast<uint8_t*>(
            MemoryLabel_Allocate(kLightExtraDataBytes, 4, block->header.label, __FILE__, __LINE__));
    std::memcpy(block->extraData, source, kLightExtraDataBytes);
}

// Puts the editable settings back to their defaults but leaves the owner id, the matrices, the
// output record and the slot items alone. It tells neither the active set nor the listeners and
// doesn't refill the shader record, so that is up to the caller.
void LightSettings_Reset(LightComponent* light) {
    if (!SharedSettings_MakeUnique(light)) return;
    LightSettings& s = *light->settings;
    ShadowSettings_Construct(&s.shadow);
    LightSettings_SetExtraData(&s, nullptr);
    std::memcpy(s.colour, kDefaultLightColour, sizeof(s.colour));
    s.areaSize[0] = s.areaSize[1] = 1.0f;
    s.type = kLightTypePoint;
    s.intensity = 1.0f;
    s.range = 10.0f;
    s.spotAngle = 30.0f;
    // Half of 30 degrees in radians: 30 * 0.5 / 360 * 2 * pi is about 0.262.
    const float h0 = 30.0f * kHalfFactor / 360.0f * 2.0f * kPi;
    // The ratio applies to tangents of half angles: tan(15 degrees), about 0.268, is scaled,
    // turned back into an angle and doubled to a full angle in degrees.
    s.innerSpotAngle = 2.0f * Degrees(InnerAngleFn(OuterAngleFn(h0) * kInnerAngleRatio));
    s.shapeExtent[0] = s.shapeExtent[1] = 0.5f;
    SpotTerms(&s, h0);
    s.auxValue = 0;
    s.updateMode = 4;
    s.auxValue2 = 0;
    s.hasLinkedTexture = 0;
    s.proxyEnabled = 0;
    s.auxIndex = 0xFFFFFFFFu;
    s.colourTemperature = kLightDefaultTemperature;
    s.useColourTemperature = 0;
    std::memcpy(s.finalColour, kDefaultLightColour, sizeof(s.finalColour));
    s.linkedTexture = 0;
    s.linkedTextureInfo[0] = 0;
    s.outputValid = 0;
    std::memcpy(s.outputValues, kDefaultOutputValues, sizeof(s.outputValues));
    s.outputFlagA = 1;
    s.outputFlagB = 0;
    s.auxMode = 1;
    s.extraFactor = 1.0f;
    s.extraMode = 1;
    s.extraFactor2 = 1.0f;
    s.extraFlag = 1;
    s.cullingMask = 0xFFFFFFFFu;
    s.renderingLayers = 1;
}

void LightSettings_Validate(LightComponent* light) {
    if (SharedSettings_MakeUnique(light)) LightSettings_ValidateBlock(light->settings);
}

// Corrects the stored inputs in place, so the block must already belong to the caller alone. Final
// colour, shader record and spot terms are not recomputed here. The order matters: later limits
// use range and spotAngle after they were clamped.
void LightSettings_ValidateBlock(LightSettings* s) {
    // 1. The texture's dimension must suit the type.
    if (TextureBase* texture = ResolveTexture(s)) {
        const bool cube = texture->TextureDimension() == kTextureDimensionCube;
        // A point light needs a cube texture and the other types must not have one. A cube on a
        // spot light compares true with false and is dropped; so is a flat texture on a point
        // light.
        if (cube != (s->type == kLightTypePoint)) s->linkedTexture = 0;
    } else if (s->linkedTexture != 0 && LightSettings_ResolveObjectRef(s) != nullptr) {
        // An id that resolves to no object at all is kept; this branch is for an object of another
        // class.
        s->linkedTexture = 0;  // not a texture at all
    }
    // 2. Cookies of types 0, 5 and 6 must be square.
    if (s->type == 0 || s->type == 5 || s->type == kLightTypeSquareCookieLast) {
        // Resolved afresh because the step above may have cleared the link, in which case there is
        // nothing to measure and nothing is logged.
        if (TextureBase* texture = ResolveTexture(s);
            texture && texture->DataWidth() != texture->DataHeight()) {
            LogReport_Simple("Light cookie textures must be square: the texture is dropped", __FILE__,
                             __LINE__, static_cast<int32_t>(s->ownerId));
            s->linkedTexture = 0;
        }
    }
    // 3, 4.
    s->type = std::clamp(s->type, 0, kLightTypeMax);
    // Accepts 1, 2 and 4; a 3, for example, becomes 4. The disc rule on the next line has to
    // follow, as it overrides the result with 2.
    if (s->updateMode != 1 && s->updateMode != 2 && s->updateMode != 4) s->updateMode = 4;
    if (s->type == kLightTypeDisc) s->updateMode = 2;
    // 5. Ranges.
    s->range = std::max(0.0f, s->range);
    s->intensity = std::max(0.0f, s->intensity);
    s->areaSize[0] = std::max(0.0f, s->areaSize[0]);
    s->areaSize[1] = std::max(0.0f, s->areaSize[1]);
    s->spotAngle = std::clamp(s->spotAngle, 1.0f, kMaxSpotAngle);
    // The inner cone may not be wider than the outer one: an inner angle of 50 with a spot angle
    // of 30 becomes 30. Type 5 is not tied to spotAngle, just to kMaxSpotAngle.
    s->innerSpotAngle =
        s->type == 5 ? std::min(kMaxSpotAngle, s->innerSpotAngle) : std::min(s->innerSpotAngle, s->spotAngle);
    s->innerSpotAngle = std::max(0.0f, s->innerSpotAngle);
    s->shapeExtent[0] = std::max(0.0f, s->shapeExtent[0]);
    s->shapeExtent[1] = std::max(0.0f, s->shapeExtent[1]);
    float* p = s->shadow.shadowParam;
    for (int i : {kShadowBias, kShadowNormalBias}) p[i] = p[i] < 0.0f ? 0.0f : std::min(kMaxShadowBias, p[i]);
    // The lower limit shrinks with the range so that a short light can still have a near plane
    // inside it; at range 0 the product is 0. range is already non-negative here.
    const float nearLow = std::min(kMinNearPlane, s->range * kNearPlaneRangeFactor);
    p[kShadowNearPlane] =
        p[kShadowNearPlane] < nearLow ? nearLow : std::min(kMaxShadowBias, p[kShadowNearPlane]);
    p[kShadowStrength] = p[kShadowStrength] < 0.0f ? 0.0f : std::min(1.0f, p[kShadowStrength]);
    s->extraFactor = std::max(0.0f, s->extraFactor);
    s->extraFactor2 = std::max(0.0f, s->extraFactor2);
}

void LightSettings_ComputeColour(LightSettings* s, bool linearIntensity) {
    const float I = s->intensity;
    if (!linearIntensity) {
        for (int i = 0; i < 3; ++i) s->finalColour[i] = Srgb_ToLinear(I * s->colour[i]);
        s->finalColour[3] = I * s->colour[3];
    } else {
        float tint[4];
        if (s->useColourTemperature)
            ColourFromTemperature(tint, s->colourTemperature);
        else
            std::memcpy(tint, kDefaultLightColour, sizeof(tint));
        for (int i = 0; i < 3; ++i) s->finalColour[i] = Srgb_ToLinear(s->colour[i]) * tint[i] * I;
        s->finalColour[3] = s->colour[3] * tint[3] * I;
    }
    // Has to come last, as the record copies the finalColour just computed.
    LightShaderRecord_Fill(&s->shaderRecord, s);
}

// Without a settings object the non-linear branch is used. The angle expression halves and
// converts in one go: 90 degrees gives pi/4.
void LightSettings_RecomputeDerived(LightSettings* s) {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    LightSettings_ComputeColour(s, settings != nullptr && settings->lightsUseLinearIntensity != 0);
    SpotTerms(s, s->spotAngle * kHalfFactor / 360.0f * 2.0f * kPi);
}

// Area lights reach further by half their extent. A rectangle of 3 by 4 with range 10 gives 10 +
// 0.5 * 5 = 12.5; a disc uses the first size alone, so 3 gives 11.5.
float LightSettings_EffectiveRange(const LightSettings* s) {
    if (s->type == kLightTypeRectangle) return s->range + 0.5f * std::hypot(s->areaSize[0], s->areaSize[1]);
    if (s->type == kLightTypeDisc) return s->range + 0.5f * s->areaSize[0];
    return s->range;
}

// 0 stands for no link. A non-zero id can still resolve to null, so callers test the result and
// not the id.
EngineObject* LightSettings_ResolveObjectRef(const LightSettings* s) {
    if (s->linkedTexture == 0) return nullptr;
    return ResolveInstanceId(&s->linkedTexture);
}

// Reads finalColour and localToWorld as they are, so both must be current before the call.
void LightShaderRecord_Fill(VertexLightInput* record, const LightSettings* s) {
    std::memcpy(record->colour, s->finalColour, sizeof(record->colour));
    const float* m = s->localToWorld;  // by columns
    for (int i = 0; i < 3; ++i) {
        // Elements 12 to 14 are the matrix's translation column and 8 to 10 its third axis.
        record->vectorA[i] = m[12 + i];
        record->vectorB[i] = m[8 + i];
    }
    record->vectorA[3] = 1.0f;
    record->vectorB[3] = 1.0f;
    // Combines halving with the change to radians: a full angle of 60 degrees gives cos(30
    // degrees), about 0.866.
    const float toHalfRadians = kPi / 360.0f;
    record->values[0] = LightSettings_EffectiveRange(s);
    record->values[1] = std::cos(s->spotAngle * toHalfRadians);
    record->values[2] = std::cos(s->innerSpotAngle * toHalfRadians);
    // The record gets a clamped type while the block keeps the wrong one, so the message repeats
    // with each fill until the setting changes.
    if (s->type < 0 || s->type > kLightTypeMax) {
        LogReport_Simple("Light type outside 0..7 in the shader record", __FILE__, __LINE__,
                         static_cast<int32_t>(s->ownerId));
        record->type = std::clamp(s->type, 0, kLightTypeMax);
        return;
    }
    record->type = s->type;
}

// Makes the block unique first because the steps below write to it. Marker and render record come
// after the recompute, since both take their colour from the shader record.
void LightComponent_FullRefresh(LightComponent* light) {
    if (!SharedSettings_MakeUnique(light)) return;
    LightSettings* s = light->settings;
    s->hasLinkedTexture = LightSettings_ResolveObjectRef(s) != nullptr;
    LightSettings_RecomputeDerived(s);
    LightLike_UpdateProxyEntry(light);
    LightLike_RegisterRenderRecord(light);
}

// Clamps before the cast, since a float outside the byte range has no defined conversion. Adding
// 0.5 rounds to nearest: 0.5 becomes 128, 1.0 becomes 255 and negative input becomes 0.
uint8_t LightColour_ToByte(float c) {
    return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, c)) * 255.0f + 0.5f);
}

// Brings the marker in line with the current state: adds it on first need, updates it while the
// light is active, and removes it otherwise. A handle of 0 means there is no marker; if adding
// fails, a later call tries again.
void LightLike_UpdateProxyEntry(LightComponent* light) {
    MarkerList* list = MarkerList_Get();
    const LightSettings& s = *light->settings;
    GameEntity* owner = light->owner;
    if (s.proxyEnabled && LightAndOwnerActive(light)) {
        if (light->proxyHandle == 0) {
            light->proxyHandle = MarkerList_Add(list, kMarkerKindLight);
            if (light->proxyHandle == 0) return;
        }
        float c[4];
        std::memcpy(c, s.shaderRecord.colour, sizeof(c));
        if (GlobalColorSpace() == kColorSpaceLinear)
            for (int i = 0; i < 3; ++i) c[i] = Srgb_FromLinear(c[i]);
        const GraphicsSettingsObject* settings = GlobalSettings_Get();
        const float factor = settings != nullptr ? settings->lightProxyFactor : 1.0f;
        // The factor is converted for use on the colour, which is no longer linear by now, while
        // the extent below takes it unconverted.
        const float f = Srgb_FromLinear(factor);
        uint32_t packed = 0;
        // Component 0 lands in the lowest byte: (1, 0, 0, 1) with f = 1 packs to 0xFF0000FF.
        for (int i = 0; i < 4; ++i) packed |= uint32_t{LightColour_ToByte(c[i] * f)} << (8 * i);
        float extent = s.range;
        if (s.type == kLightTypeRectangle || s.type == kLightTypeDisc)
            extent = std::max(s.areaSize[0], s.areaSize[1]);
        // owner is known to be non-null because LightAndOwnerActive passed. Masking the layer with
        // 31 keeps the shift within 32 bits.
        MarkerList_Set(list, light->proxyHandle, GameEntity_TransformComponent(owner), packed,
                       extent * factor, 1u << (owner->layer & 31));
    } else {
        LightComponent_RemoveProxyEntry(light);
    }
}

// Leaves the render record alone; LightLike_RefreshDerived calls LightLike_RegisterRenderRecord
// right after it for that.
void LightLike_ApplyTwoFloats(LightComponent* light) {
    if (light == nullptr) return;
    LightSettings_RecomputeDerived(light->settings);
    LightLike_UpdateProxyEntry(light);
}

// A light has a render record while its linked object resolves and both light and owner are
// active. If one of these fails, the slot is given up, so this one call serves for adding,
// updating and removing.
void LightLike_RegisterRenderRecord(LightComponent* light) {
    if (light == nullptr) return;
    LightRenderTable* table = LightRenderTable_Global();
    if (light->linkedObject != 0 && ResolveInstanceId(&light->linkedObject) != nullptr &&
        LightAndOwnerActive(light)) {
        LightLike_RefreshTransformTracking(light);
        // -1 means no slot yet. The slot is kept across later calls, and the record is looked up
        // by index each time instead of being held by pointer.
        if (light->renderSlot == -1) light->renderSlot = LightRenderTable_AllocSlot(table, 1);
        LightRenderRecord* r = LightRenderTable_At(table, light->renderSlot);
        if (r == nullptr) return;
        const LightSettings& s = *light->settings;
        std::memcpy(r->colour, s.shaderRecord.colour, sizeof(r->colour));
        if (GlobalColorSpace() == kColorSpaceLinear)
            for (int i = 0; i < 3; ++i) r->colour[i] = Srgb_FromLinear(r->colour[i]);
        r->linkedObjectId = light->linkedObject;
        r->layerMask = 1u << (light->owner->layer & 31);
        r->kind = kLightRenderRecordKind;
        const RenderSettingsRecord& settings = RenderSettings_Current();
        r->settingsValues[0] = settings.lightRecordValues[0];
        r->settingsValues[1] = settings.lightRecordValues[1];
        r->directional = s.type == kLightTypeDirectional ? 1 : 0;
        r->inUse = 1;
        r->linkedComponent = ComponentList_FindByClass(light);
    } else if (light->renderSlot != -1) {
        LightComponent_FreeRenderSlot(light);
    }
}

// Clears the component pointer and the in-use mark in the record, then forgets the index even if
// the lookup found no record. A second call does nothing.
void LightComponent_FreeRenderSlot(LightComponent* light) {
    if (light->renderSlot == -1) return;
    if (LightRenderRecord* r = LightRenderTable_At(LightRenderTable_Global(), light->renderSlot)) {
        r->linkedComponent = nullptr;
        r->inUse = 0;
    }
    light->renderSlot = -1;
}

// Resetting the handle to 0 makes a repeated call harmless and lets the marker be added again
// later.
void LightComponent_RemoveProxyEntry(LightComponent* light) {
    if (light->proxyHandle == 0) return;
    MarkerList_Remove(MarkerList_Get(), light->proxyHandle);
    light->proxyHandle = 0;
}

// A negative range is stored as 0. The shader record's effective range is rebuilt by the full
// refresh.
void LightSettings_SetRange(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kFull, [v](LightSettings& s) { s.range = std::max(0.0f, v); });
}
// Stores the full angle in degrees as given; the limits are applied by
// LightSettings_ValidateBlock. The true flag has the projection rebuilt before the refresh.
void LightSettings_SetSpotAngle(LightComponent* l, float v) {
    SetAndRefresh(l, true, Refresh::kFull, [v](LightSettings& s) { s.spotAngle = v; });
}
void LightSettings_SetInnerSpotAngle(LightComponent* l, float v) {
    SetAndRefresh(l, true, Refresh::kFull, [v](LightSettings& s) { s.innerSpotAngle = v; });
}
void LightSettings_SetShapeExtent(LightComponent* l, const float v[2]) {
    // v must point to two floats. The lambda runs before the setter returns, so capturing the
    // pointer is enough.
    SetAndRefresh(l, true, Refresh::kFull, [v](LightSettings& s) { std::memcpy(s.shapeExtent, v, 8); });
}
// The value shows in the final colour just when useColourTemperature is set and linear intensity
// is on.
void LightSettings_SetColourTemperature(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kFull, [v](LightSettings& s) { s.colourTemperature = v; });
}
void LightSettings_SetIntensity(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kFull, [v](LightSettings& s) { s.intensity = std::max(0.0f, v); });
}
// v must point to four floats; the fourth scales with intensity but skips the colour conversion.
void LightSettings_SetColour(LightComponent* l, const float v[4]) {
    SetAndRefresh(l, false, Refresh::kFull, [v](LightSettings& s) { std::memcpy(s.colour, v, 16); });
}
// The shadow setters ask for no refresh, because final colour, shader record and spot terms don't
// read the shadow values.
void LightSettings_SetShadowStrength(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone,
                  [v](LightSettings& s) { s.shadow.shadowParam[kShadowStrength] = v; });
}
// Stores the value unchanged and silently; LightLike_SetClampedShadowBias is the variant that
// limits and logs.
void LightSettings_SetShadowBias(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone, [v](LightSettings& s) { s.shadow.shadowParam[kShadowBias] = v; });
}
void LightSettings_SetShadowNormalBias(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone,
                  [v](LightSettings& s) { s.shadow.shadowParam[kShadowNormalBias] = v; });
}
void LightSettings_SetShadowNearPlane(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone,
                  [v](LightSettings& s) { s.shadow.shadowParam[kShadowNearPlane] = v; });
}
void LightSettings_SetExtraFactor(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone, [v](LightSettings& s) { s.extraFactor = v; });
}
// Turns a float into a flag: a value from kBoolLow to kBoolHigh counts as off, one outside that
// band as on. The marker is updated directly afterwards because the common path is told not to
// refresh.
void LightSettings_SetProxyEnabled(LightComponent* l, float v) {
    SetAndRefresh(l, false, Refresh::kNone,
                  [v](LightSettings& s) { s.proxyEnabled = (v > kBoolHigh || v < kBoolLow) ? 1 : 0; });
    LightLike_UpdateProxyEntry(l);
}

}  // namespace orrery

namespace orrery {

// For callers that have already written a setting themselves; the policy says how much has to
// follow. Partial updates the active set like Active but without telling the listeners.
void LightLike_AfterWrite(LightComponent* light, LightWritePolicy policy) {
    switch (policy) {
        case LightWritePolicy::Plain:
            return;
        case LightWritePolicy::Notify:
            if (ChangeTrackingEnabled != 0) ChangeNotify_Fire(light);
            return;
        case LightWritePolicy::Active:
            ActiveSequence(light, true);
            return;
        case LightWritePolicy::Partial:
            ActiveSequence(light, false);
            return;
        case LightWritePolicy::Refresh:
            ActiveSequence(light, true);
            LightLike_RefreshDerived(light);
            return;
    }
}


// Does the work of LightComponent_FullRefresh and also rebuilds the projection, for changes that
// can affect it, such as a new type or texture.
void LightLike_RefreshDerived(LightComponent* light) {
    if (!SharedSettings_MakeUnique(light)) return;
    LightSettings* s = light->settings;
    s->hasLinkedTexture = LightSettings_ResolveObjectRef(s) != nullptr;
    Projection_FromFieldOfView(s);
    LightLike_ApplyTwoFloats(light);
    LightLike_RegisterRenderRecord(light);
}

void LightLike_SetKind(LightComponent* light, int32_t kind) {
    if (!SharedSettings_MakeUnique(light)) return;
    light->settings->type = kind;
    // The same rule as in validation: a disc light has updateMode 2.
    if (kind == kLightTypeDisc) light->settings->updateMode = 2;
    ActiveSequence(light, true);
    LightLike_RefreshDerived(light);
}

// Limits the bias to 0..kMaxShadowBias and logs when that changed the value: -0.2 is stored as 0
// with a warning. No refresh follows, since the bias feeds no derived value.
void LightLike_SetClampedShadowBias(LightComponent* light, float value) {
    float clamped = value < 0.0f ? 0.0f : std::min(value, kMaxShadowBias);
    // NaN fails the test against 0 and comes out of std::min unchanged, so it is replaced here. It
    // then also differs from the input and gets logged.
    if (std::isnan(clamped)) clamped = kMaxShadowBias;
    if (!(clamped == value)) {
        std::string text;
        FormatString(text, "Shadow bias %f is outside 0..%f and was clamped", static_cast<double>(value),
                     static_cast<double>(kMaxShadowBias));
        LogRecord record;
        // The record points into text, which therefore has to live until LogReport returns.
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = kLightClampWarningLine;
        record.kind = kLightClampWarningKind;
        record.instanceId = light->instanceId;
        LogReport(record);
    }
    if (!SharedSettings_MakeUnique(light)) return;
    light->settings->shadow.shadowParam[kShadowBias] = clamped;
    ActiveSequence(light, true);
}

void LightSettings_FillLinkedInfo(LightSettings* s) {
    // Clearing first leaves zeros when the link doesn't resolve to a texture. Otherwise the four
    // values are a snapshot of id, width, height and dimension taken at this moment.
    std::memset(s->linkedTextureInfo, 0, sizeof(s->linkedTextureInfo));
    if (TextureBase* texture = ResolveTexture(s)) {
        s->linkedTextureInfo[0] = static_cast<uint32_t>(texture->instanceId);
        s->linkedTextureInfo[1] = static_cast<uint32_t>(texture->DataWidth());
        s->linkedTextureInfo[2] = static_cast<uint32_t>(texture->DataHeight());
        s->linkedTextureInfo[3] = static_cast<uint32_t>(texture->TextureDimension());
    }
}

void LightLike_SetLinkedTexture(LightComponent* light, const EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    EngineObject* wanted = id != 0 ? ResolveInstanceId(&id) : nullptr;
    // Compares resolved objects, not ids, and does so before MakeUnique, so setting the same
    // texture again copies no block. Clearing a link that already resolves to nothing also ends
    // here.
    if (LightSettings_ResolveObjectRef(light->settings) == wanted) return;
    if (!SharedSettings_MakeUnique(light)) return;
    light->settings->linkedTexture = id;
    // Must follow the store, because it resolves the id from the block.
    LightSettings_FillLinkedInfo(light->settings);
    ActiveSequence(light, true);
    Projection_FromFieldOfView(light->settings);
    LightLike_RefreshDerived(light);
}

// The id belongs to the component and not to the shared block, so nothing has to be made unique.
// On an active light, null sets the id to 0, and the call below then frees the render slot.
void LightLike_SetLinkedObject(LightComponent* light, const EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (light->linkedObject == id) return;
    light->linkedObject = id;
    if (Component_IsActiveAndEnabled(light) && light->owner != nullptr && GameEntity_IsActiveCached(light->owner))
        LightLike_RegisterRenderRecord(light);
}

// Both arguments are checked before a list is created or a reference taken. The same item may be
// added more than once; each entry holds its own reference.
bool LightSettings_AddSlotItem(LightSettings* block, int32_t slot, CommandStream* item, uint32_t count) {
    if (!LightSlot_IsValid(slot) || item == nullptr) return false;
    if (block->slotItems == nullptr) block->slotItems = NewSlotItems(block->header.label);
    CommandStream_Retain(item);
    LabeledArray_PushBack(block->slotItems->slots[slot], LightSlotItem{item, count});
    return true;
}

// Removes every entry for the item and returns true for a valid slot even if nothing matched.
bool LightSettings_RemoveSlotItem(LightSettings* block, int32_t slot, const CommandStream* item) {
    if (!LightSlot_IsValid(slot)) return false;
    if (block->slotItems == nullptr) return true;
    LabeledArray<LightSlotItem>& entries = block->slotItems->slots[slot];
    // Closes the gaps in place and keeps the order. Removing A from A, B, A, C moves B to index 0
    // and C to index 1, and the count becomes 2. item is just compared by address, so releasing
    // its last reference on the way does no harm to the loop.
    uint64_t kept = 0;
    for (uint64_t i = 0; i < entries.count; ++i) {
        if (entries.data[i].item == item)
            CommandStream_Release(entries.data[i].item);
        else
            entries.data[kept++] = entries.data[i];
    }
    entries.count = kept;
    return true;
}

// Empties the whole slot; the argument is a slot number, not the index of an entry.
bool LightSettings_RemoveSlotItemAt(LightSettings* block, int32_t slot) {
    if (!LightSlot_IsValid(slot)) return false;
    if (block->slotItems != nullptr) ReleaseSlotItems(block->slotItems->slots[slot]);
    return true;
}

void LightSettings_ClearSlotItems(LightSettings* block) { FreeSlotItems(block); }

// The span borrows the block's array and holds no references, so it must not be used after entries
// are added, removed or cleared.
std::span<const LightSlotItem> LightSettings_SlotItems(const LightSettings* block, int32_t slot) {
    if (!LightSlot_IsValid(slot) || block->slotItems == nullptr) return {};
    const LabeledArray<LightSlotItem>& entries = block->slotItems->slots[slot];
    return {entries.data, static_cast<size_t>(entries.count)};
}

uint64_t LightSettings_TotalSlotItemCount(const LightSettings* block) {
    if (block->slotItems == nullptr) return 0;
    uint64_t total = 0;
    // Adds up the number of entries; the count stored inside an entry is not part of the sum.
    for (const auto& slot : block->slotItems->slots) total += slot.count;
    return total;
}

bool LightLike_AddSlotItem(LightComponent* light, int32_t slot, CommandStream* item, uint32_t count,
                           uint32_t mode) {
    if (item == nullptr) {
        LogReport_Simple("A null command buffer cannot be attached to a light", __FILE__, kLightNullItemLine,
                         light->instanceId);
        return false;
    }
    if (!LightSlot_IsValid(slot)) return false;
    // The mode is written to the command stream itself, not to the entry, so an item attached in
    // several places carries the mode given last.
    item->executionFlags = mode;
    // Without this the item would also appear on other lights that share the block.
    if (!SharedSettings_MakeUnique(light)) return false;
    return LightSettings_AddSlotItem(light->settings, slot, item, count);
}

}  // namespace orrery
