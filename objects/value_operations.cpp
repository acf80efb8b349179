/*
 * Answers two start-up settings from caches, converts and grows axis-aligned boxes, sets 16-bit
 * slots and writes decimal digits backwards. Each setting is looked up on its first call only, so
 * the settings must be in place before then. The box helpers share the inverted infinite box as
 * the mark for "nothing inside yet".
 */
#include "objects/value_operations.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/settings/startup_settings.h"

namespace orrery {
namespace {

constexpr float kHalf = 0.5f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

const char* SettingValue(const char* key, size_t length) {
    return StartupSettings_FirstValue(StartupSettings_Find(key, length));
}

}  // namespace

SettingCache g_settingFlagTextCache = {false, false};
SettingCache g_settingPositiveCache = {false, false};

// Being inverted, this box takes its minimum and maximum from the first finite point given to
// Aabb_Encapsulate, with no special case.
const float kInvalidBoxMin[3] = {kInfinity, kInfinity, kInfinity};
const float kInvalidBoxMax[3] = {-kInfinity, -kInfinity, -kInfinity};

bool Setting_IsFlagText() {
    if (!g_settingFlagTextCache.computed) {
        // sizeof counts the terminating zero, which is not part of the key.
        const char* value = SettingValue(kSettingFlagTextKey, sizeof kSettingFlagTextKey - 1);
        g_settingFlagTextCache.value = value != nullptr && std::strcmp(value, kSettingFlagTextValue) == 0;
        g_settingFlagTextCache.computed = true;
    }
    return g_settingFlagTextCache.value;
}

bool Setting_IsPositive() {
    if (!g_settingPositiveCache.computed) {
        const char* value = SettingValue(kSettingPositiveKey, sizeof kSettingPositiveKey - 1);
        // Only leading digits count: "12abc" gives 12 and true, while "abc", "0" and "-3" give
        // false, as does a missing value.
        g_settingPositiveCache.value = value != nullptr && std::strtoll(value, nullptr, 10) > 0;
        g_settingPositiveCache.computed = true;
    }
    return g_settingPositiveCache.value;
}

CenterExtentBox* Aabb_ToCenterExtent(CenterExtentBox* out, const MinMaxBox* box) {
    // The bounds are copied before out is written, so out may share storage with box. A side from
    // 1 to 5 gives centre 3 and extent 2; the invalid box gives a NaN centre.
    const float min[3] = {box->min.x, box->min.y, box->min.z};
    const float max[3] = {box->max.x, box->max.y, box->max.z};
    for (int i = 0; i < 3; ++i) {
        out->center[i] = (min[i] + max[i]) * kHalf;
        out->extent[i] = (max[i] - min[i]) * kHalf;
    }
    return out;
}

void Aabb_Encapsulate(MinMaxBox* box, const float point[3]) {
    // A NaN coordinate of the point leaves the box as it was.
    const auto lower = [](float p, float m) { return p < m ? p : m; };
    // The box's bound must stay the fallback operand: a comparison with NaN is false, so the other
    // way round would let the NaN in.
    const auto upper = [](float p, float m) { return p > m ? p : m; };
    box->min = {lower(point[0], box->min.x), lower(point[1], box->min.y), lower(point[2], box->min.z)};
    box->max = {upper(point[0], box->max.x), upper(point[1], box->max.y), upper(point[2], box->max.z)};
}

bool Aabb_DiffersFromInvalid(const MinMaxBox* box) {
    const float min[3] = {box->min.x, box->min.y, box->min.z};
    const float max[3] = {box->max.x, box->max.y, box->max.z};
    for (int i = 0; i < 3; ++i) {
        // One differing bound is enough, and a NaN bound counts as different because it equals
        // nothing.
        if (!(min[i] == kInvalidBoxMin[i]) || !(max[i] == kInvalidBoxMax[i])) return true;
    }
    return false;
}

bool U16Slot_Set(uint16_t* slots, int32_t index, uint32_t value) {
    // Comes before the range test, which would otherwise report this value as too large.
    if (value == 0xFFFFFFFFu) return false;
    if (value > 0xFFFFu) {
        std::string message;
        FormatString(message, "Value %u does not fit a 16-bit slot (largest is 65535)", value);
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
        return false;
    }
    if (slots[index] == value) return false;
    slots[index] = static_cast<uint16_t>(value);
    return true;
}

// The caller needs room for up to 20 digits before end, and no terminator is written. For 407 the
// digits go in as 7, 0, 4 and the result points at the 4.
char* Int_ToDecimalBackwards(char* end, uint64_t value) {
    char* cursor = end;
    // The body runs once before the test, so 0 still yields one digit.
    do {
        *--cursor = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return cursor;
}

}  // namespace orrery
