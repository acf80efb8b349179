// The settings record of the module queries scripts run, in native form, the
// five queries over it, and the three hook slots the queries consult (empty
// until scripts install the module's hooks). Script thread only.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"

namespace orrery {

class EngineObject;

struct QuerySettings {
    ShortString text;  // label 75
    EngineObject* object;
    int32_t value1;
    float value2;
    int32_t value3;
    float value4[4];
    int32_t value5;
    uint8_t flag1;
    float value6;
    uint8_t flag2;
};

// A hook slot's routine: a float the queries use in place of their own.
using QuerySettingsHook = float (*)(const QuerySettings* settings);
inline constexpr int32_t kQuerySettingsHookCount = 3;
extern QuerySettingsHook g_querySettingsHooks[kQuerySettingsHookCount];
// The module's own hooks: value 2 scaled by value 6 when flag 1 is set; the
// text's length; value 1 plus value 5.
float QuerySettings_HookA(const QuerySettings* settings);
float QuerySettings_HookB(const QuerySettings* settings);
float QuerySettings_HookC(const QuerySettings* settings);
void QuerySettings_InstallHooks();
void QuerySettings_ClearHooks();

// Slot 1 when installed, else value 2.
float QuerySettings_ComputeFloatA(const QuerySettings* settings);
// Slot 2 when installed, else value 6.
float QuerySettings_ComputeFloatB(const QuerySettings* settings);
// {p.x + value 1, p.y + k}.
Vector2f QuerySettings_ComputePairWithInt(const QuerySettings* settings, Vector2f p, int32_t k);
// Runs slot 3 (when installed) and keeps its answer with p and q.
void QuerySettings_Execute(const QuerySettings* settings, Vector2f p, Vector2f q);
// {p.x · value 2, p.y · value 6}.
Vector2f QuerySettings_ComputePair(const QuerySettings* settings, Vector2f p);

// What the last run kept.
struct QuerySettingsRun {
    float answer;
    Vector2f p;
    Vector2f q;
    int32_t runs;
};
const QuerySettingsRun* QuerySettings_LastRun();

}  // namespace orrery
