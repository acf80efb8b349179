// What render state took over of the current settings profile: the values
// the render paths read, copied when the profile changes or another profile
// becomes current, so a frame never reads a profile halfway through an edit.
// Main thread.
#pragma once

#include <cstdint>

#include "gfx/registry/settings_profile_table.h"

namespace orrery {

struct RenderProfileState {
    int32_t profileIndex = -1;  // -1: no profile applied yet
    uint32_t applyCount = 0;    // raised by every apply
    int32_t I2 = 0;
    int32_t I3 = 0;
    int32_t I4 = 0;
    int32_t I5 = 1;
    int32_t I6 = 0;
    float F1 = 0.0f;
    float F3 = 0.0f;
    float V1[3] = {};
    int32_t I10 = 0;
    uint32_t refreshCount = 0;  // raised by every refresh of I10 alone
};

const RenderProfileState& RenderProfileState_Get();
// The apply hook of the settings profile table.
void RenderProfileState_ApplyCurrent(SettingsProfileTable* table, int32_t previousIndex, int32_t flags);
// The refresh hook: a change of I10 alone is taken over without a whole
// apply.
void RenderProfileState_RefreshI10(SettingsProfileTable* table);
void RenderProfileState_Reset();

}  // namespace orrery
