/*
 * Looks up, counts, names and removes the agent type records held in the global navigation
 * settings. Records and names sit in two parallel arrays, and one index found by id serves both,
 * so code that shifts one array must shift the other. Lookups copy their answer out and give a
 * default record or an empty string on a miss, also when there are no settings. Removal edits the
 * arrays in place and then notifies.
 */
#include "navigation/nav_agent_types.h"

#include <cstring>

#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_service.h"
#include "objects/identity/change_notification.h"
#include "services/logging/log_report.h"

namespace orrery {

// Differs from the build defaults in the id alone: -1 lets a caller tell a miss from agent type 0.
const NavBuildSettings kNavAgentTypeLookupDefault = {-1,   0.5f, 2.0f,        45.0f, 0.4f, 0,           0,
                                                     2.0f, 0,    1.0f / 6.0f, 0,     256,  {0, 0, 0, 0}};
const NavBuildSettings kNavBuildDefaults = {0,    0.5f, 2.0f,        45.0f, 0.4f, 0,           0,
                                            2.0f, 0,    1.0f / 6.0f, 0,     256,  {0, 0, 0, 0}};

namespace {

// Linear scan that stops at the first match, so of two records with the same id the earlier one
// wins. Null settings give -1, which is why callers may use the settings pointer once the index is
// not negative.
int64_t FindIndex(const NavigationSettings* settings, int32_t id) {
    if (settings == nullptr) return -1;
    for (uint64_t i = 0; i < settings->agentTypes.count; ++i)
        if (settings->agentTypes[i].agentTypeId == id) return static_cast<int64_t>(i);
    return -1;
}

}  // namespace

void NavSettings_GetAgentTypeById(int32_t id, NavBuildSettings* out) {
    const int64_t i = FindIndex(g_navigationSettings, id);
    *out = i >= 0 ? g_navigationSettings->agentTypes[static_cast<size_t>(i)] : kNavAgentTypeLookupDefault;
}

int32_t NavSettings_GetAgentTypeCount() {
    const NavigationSettings* settings = g_navigationSettings;
    return settings ? static_cast<int32_t>(settings->agentTypes.count) : 0;
}

void NavSettings_GetAgentTypeByIndex(int32_t index, NavBuildSettings* out) {
    const NavigationSettings* settings = g_navigationSettings;
    if (settings != nullptr && index >= 0 && static_cast<uint64_t>(index) < settings->agentTypes.count)
        *out = settings->agentTypes[static_cast<size_t>(index)];
    else
        *out = kNavAgentTypeLookupDefault;
}

ShortString NavSettings_GetAgentTypeName(int32_t id) {
    ShortString name;
    const int64_t i = FindIndex(g_navigationSettings, id);
    const NavigationSettings* settings = g_navigationSettings;
    // The name list may be shorter than the record list, so the index found among the records is
    // checked against the names too.
    if (i >= 0 && static_cast<uint64_t>(i) < settings->agentTypeNames.count) {
        const ShortString& source = settings->agentTypeNames[static_cast<size_t>(i)];
        ShortString_CopyConstruct(name, source);
        return name;
    }
    ShortString_InitWithLabel(name, kMemoryLabelString);
    return name;
}

void NavSettings_MakeAgentTypeRecord(NavBuildSettings* out) {
    std::memcpy(out, NavSettings_ProvideAgentType(g_navigationSettings), sizeof(NavBuildSettings));
}

void NavSettings_RemoveAgentType(int32_t id) {
    NavigationSettings* settings = g_navigationSettings;
    if (id == 0) {
        LogReport_Simple("Cannot remove the default agent type (id 0).", __FILE__, __LINE__);
        return;
    }
    const int64_t i = FindIndex(settings, id);
    if (i < 0) return;
    LabeledArray<NavBuildSettings>& types = settings->agentTypes;
    const size_t at = static_cast<size_t>(i);
    // Closes the gap by moving the later records down one. Removing index 1 of 3 moves 3 - 1 - 1 =
    // 1 record; removing the last moves none.
    std::memmove(&types[at], &types[at] + 1, (types.count - at - 1) * sizeof(NavBuildSettings));
    --types.count;
    // The name list is kept in step; a shorter one loses nothing it does not hold.
    if (at < settings->agentTypeNames.count) {
        ShortString* name = settings->agentTypeNames.data + at;
        ShortStringArray_EraseRange(settings->agentTypeNames, name, name + 1);
    }
    ChangeNotify_Fire(settings);
}

}  // namespace orrery
