// Ids of the values shaders read as built-in render state. Bits 30-31 give
// the family: 00 a named property (kept in a PropertySheet), 01 a vector
// slot, 10 a matrix slot, 11 a texture slot of the device's
// GlobalConstantBlock; bits 0-29 the name index or slot number. All bits set
// means no property, and every setter ignores it.
//
//   constexpr BuiltinPropertyId id = BuiltinVectorId(kSlotItemValue);  // 0x40000040
//   if (BuiltinPropertyId_Family(id) == kBuiltinFamilyVector) ...
//
// Slot numbers are compile-time constants; nothing takes them from input.
#pragma once

#include <cstdint>

#include "gfx/device/global_constant_block.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

using BuiltinPropertyId = uint32_t;
// The id as scripts and shader descriptions pass it.
using PropertyId = BuiltinPropertyId;

inline constexpr BuiltinPropertyId kNoBuiltinProperty = 0xFFFFFFFFu;
inline constexpr uint32_t kBuiltinFamilyMask = 0xC0000000u;
inline constexpr uint32_t kBuiltinFamilyNamed = 0x00000000u;
inline constexpr uint32_t kBuiltinFamilyVector = 0x40000000u;
inline constexpr uint32_t kBuiltinFamilyMatrix = 0x80000000u;
inline constexpr uint32_t kBuiltinFamilyTexture = 0xC0000000u;
inline constexpr uint32_t kBuiltinSlotMask = 0x3FFFFFFFu;

constexpr uint32_t BuiltinPropertyId_Family(BuiltinPropertyId id) { return id & kBuiltinFamilyMask; }
constexpr uint32_t BuiltinPropertyId_Slot(BuiltinPropertyId id) { return id & kBuiltinSlotMask; }
constexpr BuiltinPropertyId BuiltinVectorId(uint32_t slot) { return kBuiltinFamilyVector | slot; }
constexpr BuiltinPropertyId BuiltinMatrixId(uint32_t slot) { return kBuiltinFamilyMatrix | slot; }
constexpr BuiltinPropertyId BuiltinTextureId(uint32_t slot) { return kBuiltinFamilyTexture | slot; }
// Ids that address a vector or matrix slot of the device's block. Ids of the
// family with a slot past the block's slots are named ids to the property
// sheets, so no id from outside reaches past the block.
constexpr bool PropertyId_IsBuiltinVector(PropertyId id) {
    return id != kNoBuiltinProperty && BuiltinPropertyId_Family(id) == kBuiltinFamilyVector &&
           BuiltinPropertyId_Slot(id) < static_cast<uint32_t>(kGlobalVectorSlotCount);
}
constexpr bool PropertyId_IsBuiltinMatrix(PropertyId id) {
    return BuiltinPropertyId_Family(id) == kBuiltinFamilyMatrix &&
           BuiltinPropertyId_Slot(id) < static_cast<uint32_t>(kGlobalMatrixSlotCount);
}

// The property sheet's kind for recorded vector, matrix and texture values.
// (Texture values are the sheet's kind 4 wherever the render code records
// one; this is the one place that says so.)
inline constexpr int kRecordedVectorKind = kPropertyKindVector;
inline constexpr int kRecordedMatrixKind = kPropertyKindMatrix;
inline constexpr int kRecordedTextureKind = kPropertyKindTexture;

// Vector slots.
inline constexpr int kSlotItemVector = 47;
inline constexpr int kSlotItemValue = 64;
inline constexpr int kSlotProbeVectorPair = 66;  // 66, 67
inline constexpr int kSlotAmbient = 68;          // 68..74
inline constexpr int kAmbientVectorCount = 7;
inline constexpr int kSlotReflectionA = 100;  // 100..104
inline constexpr int kSlotReflectionB = 105;  // 105..109
inline constexpr int kSlotProbeVolumeOffset = 113;
inline constexpr int kSlotProbeVolumeInverseSize = 114;
inline constexpr int kSlotProbeVolumeFlags = 115;
// Matrix slots.
inline constexpr int kMatrixSlotProbeVolume = 18;
// Texture slots (0..22 hold the device's default textures).
inline constexpr int kTextureSlotReflectionA = 23;
inline constexpr int kTextureSlotReflectionB = 24;
inline constexpr int kTextureSlotProbeVolume = 25;

// Keyword bits of the global KeywordMask.
inline constexpr int kKeywordItemAmbient = 16;
inline constexpr int kKeywordFogFirst = 17;  // 17, 18, 19: fog modes 1, 2, 3
inline constexpr int kKeywordItemValue = 24;

}  // namespace orrery
