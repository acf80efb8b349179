// Script entry points of sphere groups and the per-camera script records. The
// managed SphereGroup keeps the native group pointer; its changes come back
// through the states-changed method named below, called on the culling thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/overlay/sphere_group.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Filled when the managed classes are known; a missing method is skipped.
struct SphereGroupManagedMethods {
    // static (group object, SphereStateChange* changes, int count)
    ScriptMethod* statesChanged;
};
extern SphereGroupManagedMethods g_sphereGroupManaged;

// Argument kinds of the states-changed call, in argument order.
inline constexpr int32_t kSphereGroupArgumentKinds[3] = {11, 16, 6};

SphereGroup* SphereGroupScript_Create(ScriptObject* self);
void SphereGroupScript_Dispose(SphereGroup* group);
// The finaliser's path: the script never disposed of the group.
void SphereGroupScript_Finalize(SphereGroup* group);
void SphereGroupScript_RemoveSphere(SphereGroup* group, int32_t index);
void SphereGroupScript_SetEnabled(SphereGroup* group, uint8_t enabled);
void SphereGroupScript_SetSpheres(SphereGroup* group, ScriptObject* sphereArray);
void SphereGroupScript_SetSphereCount(SphereGroup* group, int32_t count);
void SphereGroupScript_SetBandDistances(SphereGroup* group, ScriptObject* floatArray);
void SphereGroupScript_SetReferencePoint(SphereGroup* group, const float* point);
void SphereGroupScript_SetReferenceTransform(SphereGroup* group, int32_t transformId);
void SphereGroupScript_SetCamera(SphereGroup* group, int32_t cameraId);
int32_t SphereGroupScript_GetCamera(SphereGroup* group);

// Per-camera script records: the first field is the camera's instance id.
struct CameraScriptRecord {
    int32_t cameraId;
    ManagedHandle data;
};
extern LabeledArray<CameraScriptRecord> g_cameraScriptRecords;
// Erases the first record of the camera (the camera teardown hook).
void CameraScriptRecords_Erase(int32_t cameraId);

// The groups' entry points under their script names.
BindingTable SphereGroup_Bindings();
void SphereGroup_RegisterBindings();

// Sets (and clears) the sphere-group delivery and the camera teardown hook.
void SphereGroupScript_Install();
void SphereGroupScript_Uninstall();

}  // namespace orrery
