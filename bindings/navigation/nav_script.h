// Script entry points of the navigation module that marshal managed values:
// object lookups that answer wrappers, managed arrays and lists in and out
// (corners, costs, names, triangulation, build sources, validation
// messages), strings, and the creation of data assets from scripts. The
// navigation operations themselves are plain C++ in navigation/.
#pragma once

#include <cstdint>

#include "navigation/nav_agent_types.h"
#include "navigation/nav_data.h"
#include "navigation/nav_link_component.h"
#include "navigation/nav_path.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Wrappers of the objects the ids name (null for 0, an unknown id or a
// class outside the lookup's filter).
ScriptObject* Nav_ObjectFromId(const int32_t* id);
ScriptObject* Nav_LinkComponentFromId(const int32_t* id);
ScriptObject* Nav_FilteredObjectFromId(const int32_t* id);
ScriptObject* Nav_AnyObjectFromId(const int32_t* id);
ScriptObject* Nav_TransformFromId(const int32_t* id);
ScriptObject* Nav_WrapServiceObject(int32_t a, int32_t b, int32_t c, int32_t d);

// A managed int array with the array's elements (empty without storage).
void IntArray_ToScript(ScriptObject** slot, const LabeledArray<int32_t>* array);

ScriptObject* LinkInstance_GetOwner(LinkInstanceHandle handle);
ScriptObject* DataInstance_GetOwner(int32_t id);
ScriptObject* NavLinkComponentScript_GetStartObject(const NavLinkComponent* component);
ScriptObject* NavLinkComponentScript_GetEndObject(const NavLinkComponent* component);
void NavLinkComponentScript_SetStartObject(NavLinkComponent* component, ScriptObject* object);
void NavLinkComponentScript_SetEndObject(NavLinkComponent* component, ScriptObject* object);

// Corners written back into the script's array record; the result slot is cleared.
void NavPath_GetCornersToScript(ScriptObject** resultSlot, const NavPath* path, BindingArrayOut* record);
// Corners written into the script's own array, at most its length; answers how many.
int32_t NavPath_GetCornersInto(const NavPath* path, ScriptArrayRecord* record);

bool Nav_PlanPathFilteredScript(const Vector3f* source, const Vector3f* target, NavPath* path,
                                int32_t agentTypeId, int32_t areaMask, const ScriptArraySpan* costs);
int32_t Nav_GetAreaFromNameScript(ScriptStringView* name);
ScriptObject* Nav_GetAreaNames();

// The script-facing triangulation: managed vector, index and area arrays.
struct NavTriangulation {
    ScriptObject* vertices;
    ScriptObject* indices;
    ScriptObject* areas;
};
void Nav_CalculateTriangulation(NavTriangulation* out);

void NavSettings_GetAgentTypeNameUtf16(int32_t id, ScriptStringView* out);

void NavDataAsset_CreateFromScript(ScriptObject* self, int32_t value);
void Nav_CollectSources(int32_t scopeValue, const void* scopeBlock, ScriptObject* root, bool flagA,
                        int32_t valueA, int32_t valueB, bool flagB, const ScriptArraySpan* markups,
                        bool flagC, ScriptArrayRecord* out);
// sources: a managed list of 96-byte records.
bool NavData_BuildNowScript(ScriptObject* asset, const NavBuildSettings* settings, ScriptObject* sources,
                            const float* bounds);
NavBuildOperation* NavData_BuildAsyncScript(ScriptObject* asset, const NavBuildSettings* settings,
                                            ScriptObject* sources, const float* bounds);
ScriptObject* NavBuild_ValidationReport(const NavBuildSettings* settings, const float* bounds);

}  // namespace orrery
