/*
 * Answers queries over a settings record, letting three replaceable routines stand in for the
 * built-in answers. Each of the two float queries reads its own slot on every call and falls back
 * to a plain field when the slot is null, so installing or clearing takes effect at once. The
 * third slot feeds the execute call, which keeps its result in one shared run record.
 */
#include "components/query_settings.h"

namespace orrery {

QuerySettingsHook g_querySettingsHooks[kQuerySettingsHookCount] = {};

namespace {

QuerySettingsRun g_lastRun{};

}  // namespace

float QuerySettings_HookA(const QuerySettings* s) { return s->flag1 != 0 ? s->value2 * s->value6 : s->value2; }
float QuerySettings_HookB(const QuerySettings* s) { return static_cast<float>(ShortString_Size(s->text)); }
float QuerySettings_HookC(const QuerySettings* s) { return static_cast<float>(s->value1 + s->value5); }

void QuerySettings_InstallHooks() {
    g_querySettingsHooks[0] = &QuerySettings_HookA;
    g_querySettingsHooks[1] = &QuerySettings_HookB;
    g_querySettingsHooks[2] = &QuerySettings_HookC;
}

// Forgets the last run as well, so the run count starts again from 0.
void QuerySettings_ClearHooks() {
    for (QuerySettingsHook& hook : g_querySettingsHooks) hook = nullptr;
    g_lastRun = {};
}

float QuerySettings_ComputeFloatA(const QuerySettings* s) {
    return g_querySettingsHooks[0] != nullptr ? g_querySettingsHooks[0](s) : s->value2;
}

float QuerySettings_ComputeFloatB(const QuerySettings* s) {
    return g_querySettingsHooks[1] != nullptr ? g_querySettingsHooks[1](s) : s->value6;
}

Vector2f QuerySettings_ComputePairWithInt(const QuerySettings* s, Vector2f p, int32_t k) {
    return {p.x + static_cast<float>(s->value1), p.y + static_cast<float>(k)};
}

// An empty third slot still counts as a run, with answer 0. With the module's hook there, value 1
// = 2 and value 5 = 3 give 5.
void QuerySettings_Execute(const QuerySettings* s, Vector2f p, Vector2f q) {
    const float answer = g_querySettingsHooks[2] != nullptr ? g_querySettingsHooks[2](s) : 0.0f;
    g_lastRun = {answer, p, q, g_lastRun.runs + 1};
}

Vector2f QuerySettings_ComputePair(const QuerySettings* s, Vector2f p) { return {p.x * s->value2, p.y * s->value6}; }

// Points at the live record, whose contents change with the next execute or clear.
const QuerySettingsRun* QuerySettings_LastRun() { return &g_lastRun; }

}  // namespace orrery
