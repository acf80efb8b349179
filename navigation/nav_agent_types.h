// Agent types: one NavBuildSettings record per type, keyed by its id, with a
// parallel list of names, kept by the navigation settings. Type 0 always
// exists and cannot be removed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings/short_string.h"

namespace orrery {

// Sixteen words; words 1-15 belong to the mesh builder, this module copies
// and validates whole records.
struct NavBuildSettings {
    int32_t agentTypeId;
    float agentRadius;
    float agentHeight;
    float maxSlope;
    float stepHeight;
    float word5;
    float word6;
    float word7;
    int32_t flag8;
    float word9;
    int32_t flag10;
    int32_t count11;
    int32_t further[4];
};
static_assert(sizeof(NavBuildSettings) == 64);
static_assert(offsetof(NavBuildSettings, count11) == 44);

// What lookups answer for an id or index not in the list.
extern const NavBuildSettings kNavAgentTypeLookupDefault;
// What a build starts from before the caller's record is copied over it.
extern const NavBuildSettings kNavBuildDefaults;

void NavSettings_GetAgentTypeById(int32_t id, NavBuildSettings* out);
int32_t NavSettings_GetAgentTypeCount();
void NavSettings_GetAgentTypeByIndex(int32_t index, NavBuildSettings* out);
// The name of the first record with the id (its own label), else an empty
// string with label 75. The caller destroys it.
ShortString NavSettings_GetAgentTypeName(int32_t id);
void NavSettings_MakeAgentTypeRecord(NavBuildSettings* out);
void NavSettings_RemoveAgentType(int32_t id);

}  // namespace orrery
