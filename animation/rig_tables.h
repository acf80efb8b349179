// The body rig's fixed tables as scripts read them by index: its 95 degrees
// of freedom over 55 bones, the bones' parents and required flags, each
// degree's row, axis and default value, the limit rows and the names.
// Constant data; the degree-to-row mapping is the engine's, behind
// g_rigTableHooks.
#pragma once

#include <array>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kRigDegreeCount = 95;
inline constexpr int32_t kRigEntryCount = 55;
inline constexpr int32_t kRigFlagCount = 25;
inline constexpr int32_t kRigFirstLimitRows = 55;
inline constexpr int32_t kRigSecondLimitRows = 20;
// Degrees from here on read the second limit table, each hand's its own
// row shift off the engine's row number.
inline constexpr int32_t kRigFirstHandDegree = 55;
inline constexpr int32_t kRigSecondHandDegree = 75;
inline constexpr int32_t kRigFirstHandRowShift = 25;
inline constexpr int32_t kRigSecondHandRowShift = 40;

struct RigLimitRow {
    float minimum[3];
    float maximum[3];
    float reserved[16];
};
static_assert(sizeof(RigLimitRow) == 88);

struct RigDegreeRow {
    int32_t row;
    int32_t axisDegree[3];  // the degree on x, y, z of the row (-1: none)
};

struct RigTableHooks {
    // The row of `degree` (0..94) and the degrees of that row's three axes.
    RigDegreeRow (*degreeRow)(int32_t degree) = nullptr;
};
extern HookSlot<RigTableHooks> g_rigTableHooks;
void RigTables_InstallHooks(const RigTableHooks& hooks);
void RigTables_UninstallHooks();
RigTableHooks RigTables_EngineHooks();

extern const std::array<RigLimitRow, kRigFirstLimitRows> kRigFirstLimits;
extern const std::array<RigLimitRow, kRigSecondLimitRows> kRigSecondLimits;

int32_t RigTables_DegreeCount();
int32_t RigTables_EntryCount();
// Per degree: its row, its axis (0 x, 1 y, 2 z) and its default value; an
// index outside 0..94 answers 0.
int32_t RigTables_GetValueA(int32_t index);
int32_t RigTables_GetValueB(int32_t index);
float RigTables_GetFloat(int32_t index);
uint8_t RigTables_GetFlag(int32_t pos);
// The parent bone of each of the 55 bones (-1 for the root); -1 outside.
int32_t RigTables_GetEntry(int32_t index);
float RigTables_GetDegreeMin(int32_t degree);
float RigTables_GetDegreeMax(int32_t degree);
// The bone names and the degree names, filled under `label`.
void RigTables_BoneNames(LabeledArray<ShortString>* out, MemoryLabel label);
void RigTables_DegreeNames(LabeledArray<ShortString>* out, MemoryLabel label);

}  // namespace orrery
