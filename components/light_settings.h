// The light's settings block: construction and copy (the copy starts its
// output state afresh and deep-copies the extra record), reset to defaults,
// validation after loading, derived values (final colour, spot terms), the
// effective range, and the setters that clamp, make the block unique and
// refresh what depends on them.
//
//   LightSettings_SetRange(light, 12.0f);   // unshares first; other sharers keep theirs
//
// Main thread; only the release's count decrement is atomic.
#pragma once

#include <cstdint>
#include <span>

#include "components/light_component.h"
#include "core/containers/labeled_array.h"
#include "gfx/device/global_constant_block.h"  // kTextureDimensionCube
#include "render/light_type.h"

namespace orrery {

inline constexpr float kDefaultLightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kDefaultOutputValues[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
inline constexpr float kMaxSpotAngle = 179.0f;
inline constexpr float kMaxShadowBias = 10.0f;
inline constexpr float kMinNearPlane = 0.1f;
inline constexpr float kNearPlaneRangeFactor = 0.01f;
inline constexpr float kInnerAngleRatio = 46.0f / 64.0f;
inline constexpr float kBoolHigh = 0.5f;
inline constexpr float kBoolLow = -0.5f;
inline constexpr float kLightDefaultTemperature = 6570.0f;
inline constexpr uint32_t kLightExtraDataBytes = 128;
inline constexpr int32_t kLightTypeSquareCookieLast = 6;  // types 0, 5, 6 need square textures

// Only construction fields: label, count 1, owner 0, output record, no
// linked texture, shadow defaults, no extra data, shader-record defaults,
// identity matrices. The rest is zero until LightSettings_Reset.
void LightSettings_Construct(LightSettings* block, MemoryLabel label);
// A copy with one reference: output state afresh (outputValid false,
// outputFlagA true, outputFlagB false, outputValues the defaults) and the
// extra record deep-copied.
void LightSettings_CopyConstruct(LightSettings* block, const LightSettings* source);
// The last reference frees the extra record and the block.
void LightSettings_Release(LightSettings* block);
// A block under the label with one reference, constructed.
LightSettings* LightSettings_New(MemoryLabel label);

void ShadowSettings_Construct(ShadowSettings* shadow);

// Source null: frees the record. Otherwise copies 128 bytes into it.
void LightSettings_SetExtraData(LightSettings* block, const void* source);

void LightSettings_Reset(LightComponent* light);
// Makes unique, then LightSettings_ValidateBlock.
void LightSettings_Validate(LightComponent* light);
// Drops a linked texture of the wrong dimension or (types 0, 5, 6) not
// square, clamps the type, the update mode and the ranges.
void LightSettings_ValidateBlock(LightSettings* block);
// The final colour, then the spot cotangent and secant of half the angle.
void LightSettings_RecomputeDerived(LightSettings* block);
void LightSettings_ComputeColour(LightSettings* block, bool linearIntensity);
// The light's reach: the range, plus the half diagonal for type 3 and half
// the width for type 4.
float LightSettings_EffectiveRange(const LightSettings* block);
// The linked texture, or null when it does not resolve.
EngineObject* LightSettings_ResolveObjectRef(const LightSettings* block);
// The shader record from the block: colour and type.
void LightShaderRecord_Fill(VertexLightInput* record, const LightSettings* block);

// Setters: make unique, store (with the clamp), tell the active-light set,
// and for the drawn settings recompute the derived values.
void LightSettings_SetRange(LightComponent* light, float value);
void LightSettings_SetSpotAngle(LightComponent* light, float value);
void LightSettings_SetInnerSpotAngle(LightComponent* light, float value);
void LightSettings_SetShapeExtent(LightComponent* light, const float value[2]);
void LightSettings_SetColourTemperature(LightComponent* light, float value);
void LightSettings_SetIntensity(LightComponent* light, float value);
void LightSettings_SetColour(LightComponent* light, const float value[4]);
void LightSettings_SetShadowStrength(LightComponent* light, float value);
void LightSettings_SetShadowBias(LightComponent* light, float value);
void LightSettings_SetShadowNormalBias(LightComponent* light, float value);
void LightSettings_SetShadowNearPlane(LightComponent* light, float value);
void LightSettings_SetExtraFactor(LightComponent* light, float value);
void LightSettings_SetProxyEnabled(LightComponent* light, float value);

// The light's proxy entry, its MarkerList entry of the light kind: added or
// set (owner's transform, packed colour, extent, owner's layer bit) while
// proxies are enabled and the light and its owner are active, else removed.
void LightLike_UpdateProxyEntry(LightComponent* light);
// The light's render record: a slot (kind 6) filled while the linked object
// resolves and the light and its owner are active, else freed.
void LightLike_RegisterRenderRecord(LightComponent* light);
// The light re-applies its two derived settings (the final colour and the
// two spot terms) and picks up the render settings' light scalars: its proxy
// entry is brought up to date (it exists only while proxies are on and the
// light and its owner are active). Nothing for null.
void LightLike_ApplyTwoFloats(LightComponent* light);
void LightComponent_FreeRenderSlot(LightComponent* light);
void LightComponent_RemoveProxyEntry(LightComponent* light);
// A colour channel as a byte: trunc(clamp(c, 0, 1) × 255 + 0.5).
uint8_t LightColour_ToByte(float channel);

// What follows a drawn setting: derived values and the light's
// registrations.
void LightComponent_FullRefresh(LightComponent* light);

// --- Writes from scripts. Every write makes the block unique first; then,
// after the store, the field's policy runs:
//   Plain    nothing more;
//   Notify   the change notification;
//   Active   the active-light set updated and its listeners told, then the
//            change notification;
//   Partial  as Active, but the listeners are not told;
//   Refresh  as Active, then LightLike_RefreshDerived.
enum class LightWritePolicy : uint8_t { Plain, Notify, Active, Partial, Refresh };
void LightLike_AfterWrite(LightComponent* light, LightWritePolicy policy);

// The light's reach (kind 3: plus half the diagonal of the size pair;
// kind 4: plus half its first value).
inline constexpr auto& LightSettings_EffectiveExtent = LightSettings_EffectiveRange;
// Unique block, the linked-texture flag, the projection terms, the two
// floats, then the render record.
void LightLike_RefreshDerived(LightComponent* light);
// Kind 4 also sets the update mode to 2; then Active and the refresh.
void LightLike_SetKind(LightComponent* light, int32_t kind);

// The clamped shadow bias: below 0 stores 0, above the limit (or NaN) the
// limit; a value that had to change is logged as a warning with the light's id.
inline constexpr int32_t kLightClampWarningLine = 26;
inline constexpr int32_t kLightClampWarningKind = 0x200;
void LightLike_SetClampedShadowBias(LightComponent* light, float value);

// The linked texture by object (null clears it): nothing when it resolves
// to what the light already refers to; else stored with its info record,
// Active, the projection terms and the refresh.
void LightLike_SetLinkedTexture(LightComponent* light, const EngineObject* object);
// The light's own linked object (its render record's subject): stored when
// it differs, then the render record while the light and its owner are active.
void LightLike_SetLinkedObject(LightComponent* light, const EngineObject* object);
// Fills the info record from the linked texture, or zeroes its first word.
void LightSettings_FillLinkedInfo(LightSettings* block);

inline constexpr int32_t kLightExtraFloatCount = 32;

// Command lists attached to the light, per event slot (the slot lists are
// declared with the settings block, render/lighting/light_settings.h). The
// block owns them; a copy of the block takes its own references.
// Slots outside 0..kLightSlotCount-1 are refused (false, nothing changed).
bool LightSettings_AddSlotItem(LightSettings* block, int32_t slot, CommandStream* item, uint32_t count);
bool LightSettings_RemoveSlotItem(LightSettings* block, int32_t slot, const CommandStream* item);
bool LightSettings_RemoveSlotItemAt(LightSettings* block, int32_t slot);
void LightSettings_ClearSlotItems(LightSettings* block);
// The slot's entries (empty for none or an invalid slot).
std::span<const LightSlotItem> LightSettings_SlotItems(const LightSettings* block, int32_t slot);
uint64_t LightSettings_TotalSlotItemCount(const LightSettings* block);
// A null item is logged (kind 1, line kLightNullItemLine, the light's id)
// and nothing changes; otherwise the item's execution flags become `mode`,
// the block is made unique and the item added.
inline constexpr int32_t kLightNullItemLine = 125;
bool LightLike_AddSlotItem(LightComponent* light, int32_t slot, CommandStream* item, uint32_t count,
                           uint32_t mode);

}  // namespace orrery
