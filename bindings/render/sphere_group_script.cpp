/*
 * Carries sphere-group calls from scripts to the native group, and carries state changes back to
 * the script. The functions in the script namespace, listed in the binding table, convert
 * arguments and check indices, then go on to the null-tolerant SphereGroupScript functions or
 * straight to the native group. In the other direction, DeliverChanges is hooked in by
 * SphereGroupScript_Install and calls the managed method held in g_sphereGroupManaged. The same
 * install step lets camera teardown erase from g_cameraScriptRecords, so both globals are state
 * shared by all groups and cameras. Uninstall removes the hooks before it frees the records.
 */
#include "bindings/render/sphere_group_script.h"

#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_exception_report.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {

SphereGroupManagedMethods g_sphereGroupManaged = {nullptr};
// Searched from the front by camera id. An id may occur more than once, since an erase takes out a
// single match.
LabeledArray<CameraScriptRecord> g_cameraScriptRecords;

namespace {

// The runtime takes an array of argument addresses, so target, list and count must be locals that
// outlive the invoke. The changes are not copied: the managed method reads the caller's own array
// through list.
void DeliverChanges(ManagedHandle scriptObject, const SphereStateChange* changes, int32_t count) {
    if (g_sphereGroupManaged.statesChanged == nullptr) return;
    // A zero handle does not stop the delivery; the method is then called with a null target.
    ScriptObject* target = scriptObject != 0 ? ScriptRuntimeApi_HandleTarget(scriptObject) : nullptr;
    const SphereStateChange* list = changes;
    void* arguments[3] = {&target, &list, &count};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(g_sphereGroupManaged.statesChanged, nullptr, arguments, &exception);
    // The delivered states are already updated: the script's failure stops here.
    if (exception != nullptr) ManagedException_Report(exception, "SphereGroup states changed", 0, 1);
}

}  // namespace

// Closes the gap by moving later records down one place, which keeps their order. With ids 5, 7,
// 5, erasing 5 leaves 7, 5. An unknown id changes nothing.
void CameraScriptRecords_Erase(int32_t cameraId) {
    for (uint64_t i = 0; i < g_cameraScriptRecords.count; ++i) {
        if (g_cameraScriptRecords[i].cameraId != cameraId) continue;
        // The handle has to be freed before the shift below, which overwrites this record and with
        // it the last copy of the handle. Zero means there is no handle to free.
        if (g_cameraScriptRecords[i].data != 0) ScriptRuntimeApi_FreeHandle(g_cameraScriptRecords[i].data);
        for (uint64_t j = i + 1; j < g_cameraScriptRecords.count; ++j)
            g_cameraScriptRecords[j - 1] = g_cameraScriptRecords[j];
        --g_cameraScriptRecords.count;
        return;
    }
}

SphereGroup* SphereGroupScript_Create(ScriptObject* self) { return SphereGroup_Create(self); }
void SphereGroupScript_Dispose(SphereGroup* group) { SphereGroup_Destroy(group); }
void SphereGroupScript_Finalize(SphereGroup* group) { SphereGroup_DestroyUnreleased(group); }

void SphereGroupScript_RemoveSphere(SphereGroup* group, int32_t index) {
    if (group != nullptr) SphereGroup_RemoveSphere(group, index);
}
void SphereGroupScript_SetEnabled(SphereGroup* group, uint8_t enabled) {
    if (group != nullptr) SphereGroup_SetEnabled(group, enabled);
}
void SphereGroupScript_SetSpheres(SphereGroup* group, ScriptObject* sphereArray) {
    if (group != nullptr) SphereGroup_SetSpheres(group, sphereArray);
}
void SphereGroupScript_SetSphereCount(SphereGroup* group, int32_t count) {
    // A negative count from the script is as far past the array as any.
    if (group != nullptr)
        SphereGroup_SetSphereCount(group, count < 0 ? UINT32_MAX : static_cast<uint32_t>(count));
}
// A null array is passed on as a null pointer with length 0, so the native setter is still called
// and can drop the earlier distances.
void SphereGroupScript_SetBandDistances(SphereGroup* group, ScriptObject* floatArray) {
    if (group == nullptr) return;
    const int32_t length = floatArray != nullptr ? ScriptArray_RawLength(floatArray) : 0;
    const auto* distances =
        floatArray != nullptr ? reinterpret_cast<const float*>(ScriptArray_Data(floatArray)) : nullptr;
    // The clamp comes before the widening cast, because a negative length turned into an unsigned
    // 64-bit value would be enormous.
    SphereGroup_SetBandDistances(group, distances, length > 0 ? static_cast<uint64_t>(length) : 0);
}
void SphereGroupScript_SetReferencePoint(SphereGroup* group, const float* point) {
    if (group != nullptr && point != nullptr) SphereGroup_SetReferencePoint(group, point);
}
void SphereGroupScript_SetReferenceTransform(SphereGroup* group, int32_t transformId) {
    if (group != nullptr) group->referenceTransformId = transformId;
}
void SphereGroupScript_SetCamera(SphereGroup* group, int32_t cameraId) {
    if (group != nullptr) group->cameraId = cameraId;
}
// Setting a camera stores its id unchecked, so the check happens here on reading: an id that no
// longer resolves to a Camera is answered as 0. The lookup works on a local copy, which leaves the
// group's stored id as it was.
int32_t SphereGroupScript_GetCamera(SphereGroup* group) {
    if (group == nullptr || group->cameraId == 0) return 0;
    int32_t id = group->cameraId;
    return dynamic_cast<Camera*>(ResolveInstanceId(&id)) != nullptr ? id : 0;
}

namespace script {
namespace {

// Raises the index error unless the index names a sphere in use.
uint32_t CheckedSphereIndex(const SphereGroup* group, int32_t index) {
    // The sign is tested first, so the casts see non-negative values. The index must lie within
    // both the sphere count and the states array: with a count of 3 but 2 states, index 2 is
    // refused, although the error reports 3 as the limit.
    if (index < 0 || static_cast<uint32_t>(index) >= group->sphereCount ||
        static_cast<uint64_t>(index) >= group->states.count) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, index, group->sphereCount);
        Script_RaiseIfPending(error);
    }
    return static_cast<uint32_t>(index);
}

}  // namespace

SphereGroup* SphereGroup_Create(ScriptObject* owner) { return ::orrery::SphereGroup_Create(owner); }
void SphereGroup_Destroy(SphereGroup* group) { ::orrery::SphereGroup_Destroy(group); }
void SphereGroup_DestroyUnreleased(SphereGroup* group) { ::orrery::SphereGroup_DestroyUnreleased(group); }
bool SphereGroup_IsEnabled(SphereGroup* group) { return ::orrery::SphereGroup_IsEnabled(group); }
// Any non-zero byte is brought to 1 before it goes on, so 2 enables the group just as 1 does.
void SphereGroup_SetEnabled(SphereGroup* group, uint8_t enabled) { SphereGroupScript_SetEnabled(group, enabled != 0); }
// Answers null when no camera is set or when the stored id no longer names a Camera. The group
// itself must not be null here.
ScriptObject* SphereGroup_GetCamera(SphereGroup* group) {
    int32_t id = group->cameraId;
    auto* camera = id != 0 ? dynamic_cast<Camera*>(ResolveInstanceId(&id)) : nullptr;
    ScriptObject* wrapper = nullptr;
    if (camera != nullptr) NativeToManagedObject(&wrapper, camera);
    return wrapper;
}
void SphereGroup_SetCamera(SphereGroup* group, Camera* camera) {
    group->cameraId = camera != nullptr ? camera->instanceId : 0;
}
void SphereGroup_SetSpheres(SphereGroup* group, ScriptObject* spheres) { SphereGroupScript_SetSpheres(group, spheres); }
void SphereGroup_SetCount(SphereGroup* group, int32_t count) { SphereGroupScript_SetSphereCount(group, count); }
void SphereGroup_RemoveBySwap(SphereGroup* group, int32_t index) { SphereGroupScript_RemoveSphere(group, index); }
// A negative first index raises an index error, since the cast below would turn -1 into
// 4294967295. An upper limit is not tested in this function.
int32_t SphereGroup_CollectIndices(SphereGroup* group, uint8_t visible, int32_t band, int32_t mode,
                                   const ScriptArraySpan* result, int32_t firstIndex) {
    if (firstIndex < 0) {
        ScriptError error{};
        Script_MakeIndexRangeError(&error, firstIndex, group->sphereCount);
        Script_RaiseIfPending(error);
    }
    // Without a result span the native call gets a null pointer and a capacity of 0, so the two
    // always agree.
    auto* data = result != nullptr ? static_cast<int32_t*>(result->data) : nullptr;
    return ::orrery::SphereGroup_CollectIndices(group, visible != 0, band, mode, data,
                                                data != nullptr ? result->count : 0,
                                                static_cast<uint32_t>(firstIndex));
}
// The index is checked before the native read, which receives it already unsigned.
bool SphereGroup_GetVisibleBit(SphereGroup* group, int32_t index) {
    return ::orrery::SphereGroup_GetVisibleBit(group, CheckedSphereIndex(group, index));
}
int32_t SphereGroup_GetBand(SphereGroup* group, int32_t index) {
    return ::orrery::SphereGroup_GetBand(group, CheckedSphereIndex(group, index));
}
void SphereGroup_SetBandLimits(SphereGroup* group, ScriptObject* limits) {
    SphereGroupScript_SetBandDistances(group, limits);
}
void SphereGroup_SetDistanceOrigin(SphereGroup* group, float x, float y, float z) {
    const float point[3] = {x, y, z};
    SphereGroup_SetReferencePoint(group, point);
}
void SphereGroup_SetDistanceOriginObject(SphereGroup* group, EngineObject* object) {
    ::orrery::SphereGroup_SetDistanceOriginObject(group, object);
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SphereGroup_Create),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(SphereGroup_Destroy, 0),
    ORRERY_SCRIPT_ENTRY(SphereGroup_DestroyUnreleased),
    ORRERY_SCRIPT_ENTRY(SphereGroup_IsEnabled),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetEnabled),
    ORRERY_SCRIPT_ENTRY(SphereGroup_GetCamera),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetCamera),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetSpheres),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetCount),
    ORRERY_SCRIPT_ENTRY(SphereGroup_RemoveBySwap),
    ORRERY_SCRIPT_ENTRY(SphereGroup_CollectIndices),
    ORRERY_SCRIPT_ENTRY(SphereGroup_GetVisibleBit),
    ORRERY_SCRIPT_ENTRY(SphereGroup_GetBand),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetBandLimits),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetDistanceOrigin),
    ORRERY_SCRIPT_ENTRY(SphereGroup_SetDistanceOriginObject),
};

}  // namespace

BindingTable SphereGroup_Bindings() { return kBindings; }

void SphereGroup_RegisterBindings() { BindingTable_Register(kBindings); }

// Has to run before deliveries or camera teardown can reach the script layer;
// SphereGroupScript_Uninstall is its counterpart.
void SphereGroupScript_Install() {
    SphereGroupScriptHooks hooks;
    hooks.deliverChanges = DeliverChanges;
    SphereGroupScript_InstallHooks(hooks);
    // The script layer is the only one that keeps per-camera records.
    CameraHooks cameraHooks{};
    cameraHooks.eraseScriptRecord = CameraScriptRecords_Erase;
    Camera_InstallHooks(cameraHooks);
}

// The hooks go first, so a camera torn down later cannot call the erase function on records that
// are being freed.
void SphereGroupScript_Uninstall() {
    SphereGroupScript_UninstallHooks();
    Camera_UninstallHooks();
    LabeledArray_FreeAndReset(g_cameraScriptRecords);
}

}  // namespace orrery
