/*
 * Copies selected values of the current settings profile into one global record that readers get
 * by const reference. An apply takes over the whole set, a refresh takes I10 alone, and each has
 * its own counter.
 */
#include "render/device/render_profile_state.h"

namespace orrery {

namespace {
RenderProfileState g_renderProfileState;
}  // namespace

const RenderProfileState& RenderProfileState_Get() { return g_renderProfileState; }

void RenderProfileState_ApplyCurrent(SettingsProfileTable* table, int32_t, int32_t) {
    const SettingsProfileEntry* profile = SettingsProfileTable_Current(table);
    // Without a current profile the earlier values and the counter stay untouched.
    if (profile == nullptr) return;
    RenderProfileState& state = g_renderProfileState;
    state.profileIndex = table->currentIndex;
    // Counts each successful apply, even when the profile and its values are the same as before.
    ++state.applyCount;
    state.I2 = profile->I2;
    state.I3 = profile->I3;
    state.I4 = profile->I4;
    state.I5 = profile->I5;
    state.I6 = profile->I6;
    state.F1 = profile->F1;
    state.F3 = profile->F3;
    for (int i = 0; i < 3; ++i) state.V1[i] = profile->V1[i];
    state.I10 = profile->I10;
}

void RenderProfileState_RefreshI10(SettingsProfileTable* table) {
    const SettingsProfileEntry* profile = SettingsProfileTable_Current(table);
    if (profile == nullptr) return;
    g_renderProfileState.I10 = profile->I10;
    ++g_renderProfileState.refreshCount;
}

// Returns profileIndex to -1 and both counters to 0.
void RenderProfileState_Reset() { g_renderProfileState = RenderProfileState{}; }

}  // namespace orrery
