// Small value operations kept beside the block arena: cached tests of two
// start-up settings, axis-aligned box helpers, a range-tested 16-bit slot
// setter and a backwards decimal digit writer.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"  // Vector3f

namespace orrery {

// Start-up setting keys and the text the first is compared with.
inline constexpr char kSettingFlagTextKey[] = "native-call-log";
inline constexpr char kSettingFlagTextValue[] = "verbose";
inline constexpr char kSettingPositiveKey[] = "native-module-search";

// Each answer is computed on the first call and kept for all later calls.
struct SettingCache {
    bool computed;
    bool value;
};
extern SettingCache g_settingFlagTextCache;
extern SettingCache g_settingPositiveCache;
bool Setting_IsFlagText();
bool Setting_IsPositive();

// Six floats: minimum x, y, z, then maximum x, y, z.
struct MinMaxBox {
    Vector3f min;
    Vector3f max;
};
static_assert(sizeof(MinMaxBox) == 24);
// Centre then extent.
struct CenterExtentBox {
    float center[3];
    float extent[3];
};
// The box that holds nothing: every minimum +infinity, every maximum -infinity.
extern const float kInvalidBoxMin[3];
extern const float kInvalidBoxMax[3];

CenterExtentBox* Aabb_ToCenterExtent(CenterExtentBox* out, const MinMaxBox* box);
void Aabb_Encapsulate(MinMaxBox* box, const float point[3]);
bool Aabb_DiffersFromInvalid(const MinMaxBox* box);

// 0xFFFFFFFF leaves the slot; a value above 65535 is reported and not stored.
// Answers whether the slot changed.
bool U16Slot_Set(uint16_t* slots, int32_t index, uint32_t value);

// Writes the digits of value so they end just before end; answers the first.
char* Int_ToDecimalBackwards(char* end, uint64_t value);

}  // namespace orrery
