/*
 * Carries script calls to the graphics state: backend handles and their registries, string lists,
 * capability values, instance-id sets, the render loop and a few math helpers. Managed arguments
 * are first held in local slots or turned into native objects and arrays, and the engine function
 * then gets plain native values. Single and array handle requests each share one helper, with the
 * register function passed in to choose resources or geometry. Capability, switch and loop state
 * is read from global records at the moment of the call, so nothing is cached here. The table at
 * the end is what makes a function reachable as an entry point.
 */
#include "bindings/gfx/handle_registry_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "scripting/wrapped_natives.h"
#include "gfx/gfx_report.h"
#include "gfx/registry/handle_registry.h"
#include "gfx/registry/handle_registry_dispatch.h"
#include "gfx/render_settings.h"
#include "objects/identity/instance_id_map.h"
#include "render/loop/render_loop_services.h"
#include "render/loop/string_list.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_array_arg.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

using RegisterFn = void (*)(HandleRegistry*, uint32_t*, EngineObject*);

// Registers one object through registerFn, which receives outHandle itself to fill. A null script
// object goes on as a null native object, so the handle a null one gets is decided by registerFn
// and not here.
void GetOrCreate(HandleRegistry* registry, ScriptObject* object, uint32_t* outHandle, RegisterFn registerFn) {
    ScriptObject* held = nullptr;
    // The reference is rooted in a local slot, and the conversion reads the slot rather than the
    // raw argument.
    ScriptSlot_Store(&held, object);
    registerFn(registry, outHandle, held != nullptr ? ManagedToNativeObject(held) : nullptr);
}

// Each object's handle at its own position; arrays of different lengths are
// logged and leave the handles as they were.
void GetOrCreateMany(HandleRegistry* registry, ScriptObject* objects, ScriptObject* handles, RegisterFn registerFn) {
    // The handles array is written long after this point, inside the callback and between calls
    // into the engine, so it is held in a slot for the whole function.
    ScriptObject* heldHandles = nullptr;
    ScriptSlot_Store(&heldHandles, handles);
    // Each length is checked against its own element size: a script reference for the objects,
    // four bytes for the handles.
    const uint32_t objectCount = ManagedArray_CheckedLength(objects, kScriptReferenceSize);
    const uint32_t handleCount = ManagedArray_CheckedLength(heldHandles, sizeof(uint32_t));
    // Compared before any registration, so a mismatch such as 3 objects with room for 2 handles
    // registers nothing; there are no handles handed out that the script never sees and could not
    // release.
    if (objectCount != handleCount) {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "backend handles: %u objects but room for %u handles; no handle was written", objectCount,
                      handleCount);
        Gfx_Report(kLogKindValueWarning, 0, message);
        return;
    }
    // The callback sees the objects as instance ids, one for each position. The objects themselves
    // are not changed, hence no write-back; the results go straight into the handles array's own
    // storage.
    ArrayArgCall(objects, ArrayArgWriteBack::None, [&](LabeledArray<int32_t>& ids) {
        auto* out = reinterpret_cast<uint32_t*>(ScriptArray_Data(heldHandles));
        for (uint64_t i = 0; i < ids.count; ++i) {
            const int32_t id = ids.data[i];
            // Starts at 0 so that a register function that writes nothing leaves 0 in the array
            // and not the handle of the element before.
            uint32_t handle = 0;
            // Id 0 stands for a null element and still gets its call, which keeps positions
            // aligned. For ids {12, 0, 7} there are three calls, the second with a null object,
            // and its result lands in out[1].
            registerFn(registry, &handle, id != 0 ? ResolveInstanceId(&id) : nullptr);
            out[i] = handle;
        }
    });
}

// Last step of both lookups: goes from the source id kept in an entry to the native object, and
// from there to its script object.
ScriptObject* WrapSource(uint32_t sourceId) {
    return Script_WrapNative(HandleRegistry_SourceObject(sourceId));
}

// Tells the check in StringList_AddFromManaged what an element's text field has to be: a
// System.String from mscorlib.
const ScriptArgDescriptor kStringListText = {"text", "mscorlib", "System", "String"};

}  // namespace

// --- Backend handles -----------------------------------------------------------

void BackendHandle_GetOrCreateResource(HandleRegistry* registry, ScriptObject* object, uint32_t* outHandle) {
    GetOrCreate(registry, object, outHandle, &HandleRegistry_RegisterResource);
}
void BackendHandle_GetOrCreateGeometry(HandleRegistry* registry, ScriptObject* object, uint32_t* outHandle) {
    GetOrCreate(registry, object, outHandle, &HandleRegistry_RegisterGeometry);
}
// The same after the engine's pending changes of registered objects are
// applied, so that a changed object is not answered from its old entry.
void BackendHandle_GetOrCreateResourceRefreshed(HandleRegistry* registry, ScriptObject* object,
                                                uint32_t* outHandle) {
    // Must come before the registration. It covers the whole registry and not just this object, so
    // calling the refreshed form in a loop repeats that work for each object.
    HandleRegistry_ApplySourceChanges(registry);
    BackendHandle_GetOrCreateResource(registry, object, outHandle);
}
void BackendHandle_GetOrCreateGeometryRefreshed(HandleRegistry* registry, ScriptObject* object,
                                                uint32_t* outHandle) {
    HandleRegistry_ApplySourceChanges(registry);
    BackendHandle_GetOrCreateGeometry(registry, object, outHandle);
}

// Unlike the refreshed single forms, the array forms do not apply pending source changes before
// they register.
void BackendHandle_GetOrCreateManyResource(HandleRegistry* registry, ScriptObject* objects, ScriptObject* handles) {
    GetOrCreateMany(registry, objects, handles, &HandleRegistry_RegisterResource);
}
void BackendHandle_GetOrCreateManyGeometry(HandleRegistry* registry, ScriptObject* objects, ScriptObject* handles) {
    GetOrCreateMany(registry, objects, handles, &HandleRegistry_RegisterGeometry);
}

// An entry that is found is enough here; there is no count to test as there is for resources. An
// unknown handle gives a null script object.
ScriptObject* BackendHandle_LookupGeometry(HandleRegistry* registry, uint32_t handle) {
    const GeometryRefEntry* entry = HandleRegistry_LookupC(registry, handle);
    return entry != nullptr ? WrapSource(entry->sourceId) : nullptr;
}
ScriptObject* BackendHandle_LookupResource(HandleRegistry* registry, uint32_t handle) {
    const BackendHandleRecord* record = HandleRegistry_LookupLive(registry, handle);
    // A record may still be found when its registration count has dropped to 0; it is then
    // answered like an unknown handle, with null.
    return record != nullptr && record->registrationCount > 0 ? WrapSource(record->sourceId) : nullptr;
}

// The handle comes by address but is passed on by value, so the caller's variable still holds the
// old number after the release. The address is read without a test and must not be null; the same
// holds for the forwards below.
void BackendHandle_ForwardReleaseResource(HandleRegistry* registry, const uint32_t* handle) {
    HandleRegistry_ReleaseResource(registry, *handle);
}
void BackendHandle_ForwardReleaseGeometry(HandleRegistry* registry, const uint32_t* handle) {
    HandleRegistry_ReleaseGeometry(registry, *handle);
}
void BackendHandle_ForwardRemoveBatch(HandleRegistry* registry, const uint32_t* handle) {
    HandleRegistry_RemoveBatch(registry, *handle);
}
void BackendHandle_ForwardQueueRequest(HandleRegistry* registry, const uint32_t* batch, const uint32_t* parameter) {
    HandleRegistry_QueueRequest(registry, *batch, *parameter);
}
// Adds a batch from explicit pairs. The two zeros are the buffer offset and window size, which
// only the windowed form below fills in; that form in turn passes no pairs and a count of 0.
void BackendHandle_ForwardAddBatch(HandleRegistry* registry, const uint32_t* parameter, const BatchPair* pairs,
                                   int32_t pairCount, uint32_t* outHandle) {
    HandleRegistry_AddBatch(registry, outHandle, pairs, pairCount, *parameter, 0, 0);
}
void BackendHandle_ForwardAddWindowedBatch(HandleRegistry* registry, const uint32_t* parameter,
                                           uint32_t bufferOffset, uint32_t windowSize, uint32_t* outHandle) {
    HandleRegistry_AddBatch(registry, outHandle, nullptr, 0, *parameter, bufferOffset, windowSize);
}

int32_t DeviceKindClass_Get() { return HandleRegistry_DeviceKindClass(); }

// --- Registries ----------------------------------------------------------------

namespace script {

// The owner is rooted in a slot during the call. The ::orrery:: prefix picks the engine function,
// since this wrapper has the same name in the inner namespace.
HandleRegistry* HandleRegistry_Create(ScriptObject* owner, uint64_t value) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, owner);
    return ::orrery::HandleRegistry_Create(held, value);
}

void HandleRegistry_Destroy(HandleRegistry* registry) { ::orrery::HandleRegistry_Destroy(registry); }

// The steps are counted off dt in floats, so a time too large for one step
// to change it (an infinity among them) would step for ever: it is the range
// error, raised before anything is advanced or recorded.
void RenderLoop_AdvanceTime(float dt) {
    // Read once, so that the test and the subtraction below use the same step.
    const float step = g_renderLoopState.stepLength;
    // Example with a step of 0.02: near 1000000 neighbouring floats lie 0.0625 apart, so dt - step
    // rounds back to dt and the error is raised, while 1000 still shrinks and passes. Infinity has
    // its own test because infinity minus an infinite step is NaN, which equals nothing. A halted
    // loop, a negative or NaN dt, or a step that is not positive skips the check and goes straight
    // to the engine.
    if (g_renderLoopState.mode != kRenderLoopModeHalted && dt >= 0.0f && step > 0.0f &&
        (std::isinf(dt) || dt - step == dt)) {
        ScriptError error{};
        Script_MakeOutOfRangeError(&error, "The time to advance is too large to count off in steps", 0);
        FatalError(&error);
    }
    ::orrery::RenderLoop_AdvanceTime(dt);
}

}  // namespace script

// Selector numbers 1 to 32 name bits 0 to 31; 0 and numbers outside name none.
void HandleRegistry_SetSelectMask(HandleRegistry* registry, const ScriptArraySpan* view) {
    LabeledArray<int32_t> numbers;
    LabeledArray_InitView(view, &numbers);
    // Built from zero, so the call replaces the whole mask: selectors missing from the list are
    // switched off, and an empty list gives a mask of 0.
    uint32_t mask = 0;
    // The numbers {1, 3, 3, 40} give binary 101, which is 5: the repeated 3 sets the same bit
    // again and 40 is skipped. The range test also keeps the shift between 0 and 31, as shifting a
    // 32-bit value by more is undefined.
    for (const int32_t v : numbers)
        if (v >= 1 && v <= 32) mask |= 1u << (v - 1);
    registry->passMask = mask;
}

// Stores the box as centre and extent, without turning it into corners and without checking the
// sign of the extent.
void Registry_StoreBlock24(HandleRegistry* registry, const ScriptCentreExtentBox* bounds) {
    registry->boundsCentre = {bounds->centre.x, bounds->centre.y, bounds->centre.z};
    registry->boundsExtent = {bounds->extent.x, bounds->extent.y, bounds->extent.z};
}

// --- String lists --------------------------------------------------------------

namespace script {
// The prefix is essential here: an unqualified StringList_Create would find this wrapper itself
// and recurse without end.
StringList* StringList_Create() { return ::orrery::StringList_Create(); }
void StringList_Destroy(StringList* holder) { ::orrery::StringList_Destroy(holder); }
void StringList_Clear(StringList* holder) { ::orrery::StringList_Clear(holder); }
}  // namespace script
// Goes to StringList_Empty, a different engine function from the one behind StringList_Clear, so
// the two entry points should not be merged without comparing both.
void StringList_Op(StringList* holder) { StringList_Empty(holder); }

// All or nothing: an element whose text is not a string stops the loop, and
// the holder is left as it was.
void StringList_AddFromManaged(StringList* holder, ScriptObject* array) {
    ScriptError error{};
    LabeledArray<StringListRecord> local;
    LabeledArray_Init(local, kMemoryLabelTemp);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, array);
    const uint32_t count = ManagedArray_CheckedLength(held, sizeof(ScriptStringListElement));
    // The loop adds records by raising the count with no growth check, so room for all of them has
    // to be reserved first.
    if (count != 0) LabeledArray_Reserve(local, count, true);
    for (uint32_t i = 0; i < count; ++i) {
        auto* element = reinterpret_cast<ScriptStringListElement*>(ScriptArray_Data(held)) + i;
        // Checked before a record is added, so the count covers only records whose name has been
        // set up; the free on the error path relies on that. A true result means the text was
        // refused.
        if (ScriptValue_Validate(&element->text, &error, &kStringListText)) break;
        StringListRecord* record = local.data + local.count++;
        // The reserved memory is raw, so the name must be initialised before anything is assigned
        // to it. A null text that passes the check leaves it as initialised.
        ShortString_InitWithLabel(record->name, kStringListNameLabel);
        std::memcpy(record->values, element->values, sizeof(record->values));
        if (element->text != nullptr) ShortString_AssignFromScriptString(&record->name, &element->text);
    }
    // The temporary records are freed before the error is raised, because the frees at the end
    // belong to the successful path. If the third of five elements is refused, two records are
    // freed here and the holder gets none.
    if (error.exception != nullptr || error.detail != 0) {
        StringListRecords_Free(local);
        FatalError(&error);
    }
    // The finished records move to a second array, which is what the holder appends from. Both
    // arrays then go through the free, whatever either still holds.
    LabeledArray<StringListRecord> moved;
    LabeledArray_Init(moved, kMemoryLabelTemp);
    LabeledArray_MoveAssign(moved, local);
    StringList_AppendRecords(holder, moved);
    StringListRecords_Free(moved);
    StringListRecords_Free(local);
}

// --- Capability summary and switches -------------------------------------------

uint8_t GraphicsCaps_GetByte(int32_t index) {
    // An index out of range reads the nearest end instead of failing: -3 gives byte 0 and 12 gives
    // byte 8.
    return g_capabilityRecord.summaryBytes[std::clamp(index, 0, 8)];
}
// An exact match, unlike the test below: a level of 3 would answer false here and true there.
bool GraphicsCaps_IsLevel2() { return g_capabilityRecord.summaryLevel == 2; }
bool GraphicsCaps_AtLeastLevel1() { return g_capabilityRecord.summaryLevel >= 1; }
// Writes two integers, so the caller must supply room for both.
void GraphicsCaps_GetSizePair(int32_t* out) {
    out[0] = g_capabilityRecord.summarySizeA;
    out[1] = g_capabilityRecord.summarySizeB;
}
void GraphicsCaps_GetList(ScriptArrayRecord* out) {
    // The span covers the record's own list. The count is limited to 16 while still unsigned, so a
    // larger value cannot turn negative in the cast or reach past 16 entries.
    const ScriptArraySpan span{g_capabilityRecord.summaryList,
                               static_cast<int32_t>(std::min<uint32_t>(g_capabilityRecord.summaryListCount, 16))};
    LabeledArray<int32_t> view;
    LabeledArray_InitView(&span, &view);
    BindingArray_EndWrite(&view, out, 0);
}
int32_t GraphicsCaps_GetCount() { return g_capabilityRecord.summaryCount; }

// Any nonzero value reads as on, while the setter stores only 0 or 1.
bool GraphicsSwitch_Get() { return g_graphicsSwitch != 0; }
void GraphicsSwitch_Set(bool on) { g_graphicsSwitch = on ? 1 : 0; }

void GraphicsState_SetMode(int32_t mode) { RenderLoopState_SetMode(mode); }

// The record is untyped, so the caller must pass one of at least kRenderSettingsRecordBytes (104)
// bytes.
void RenderSettings_Clear(void* record) { std::memset(record, 0, kRenderSettingsRecordBytes); }

// Indices 0, 4 and 8 are the diagonal of nine packed floats, which is the same whether the matrix
// is stored by rows or by columns. The values are added to what is there, not put in its place.
void RenderSettings_AddDiagonal(float* matrix3x3, const Vector3f* v) {
    matrix3x3[0] += v->x;
    matrix3x3[4] += v->y;
    matrix3x3[8] += v->z;
}

// --- Instance-id sets ----------------------------------------------------------

int32_t InstanceIdSet_InsertIfEnabled(InstanceIdSet* owner, const ScriptArraySpan* ids) {
    // A disabled set, a null list and an empty one all answer 0 without touching the set. The
    // owner is read first, so it must not be null.
    if (owner->enabled == 0 || ids == nullptr || ids->data == nullptr || ids->count <= 0) return 0;
    return InstanceIdSet_Insert(owner, static_cast<const int32_t*>(ids->data), ids->count);
}

// Objects outside the scene's set keep their ids in kept, in order; the
// others get their value in moved at their own position. Answers the kept
// count. Pairs are taken up to the shorter list.
int32_t InstanceIdSet_Partition(const ScriptArraySpan* ids, const ScriptArraySpan* objects, int32_t* kept,
                                int32_t* moved) {
    // With 5 ids and 3 objects, 3 pairs are taken and the last two ids are ignored. A negative
    // length counts as 0.
    const int32_t count = std::max(0, std::min(ids->count, objects->count));
    const auto* idData = static_cast<const int32_t*>(ids->data);
    auto* const* objectData = static_cast<EngineObject* const*>(objects->data);
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        // kept is packed while moved has gaps. For ids {10, 11, 12} where only the second object
        // is in the set, with value 7, kept becomes {10, 12}, moved[1] becomes 7 and the answer is
        // 2; moved[0] and moved[2] are not written. In the worst case each buffer needs room for
        // all pairs.
        if (!InstanceIdSet_Contains(&g_sceneInstanceIdSet, objectData[i]))
            kept[keptCount++] = idData[i];
        else
            moved[i] = InstanceIdSet_ValueFor(&g_sceneInstanceIdSet, objectData[i]);
    }
    return keptCount;
}

bool FeatureFlags_GetA(const FeatureFlagsObject* object) { return object->flagA != 0; }
void FeatureFlags_SetA(FeatureFlagsObject* object, bool on) { object->flagA = on ? 1 : 0; }
bool FeatureFlags_GetB(const FeatureFlagsObject* object) { return object->flagB != 0; }
void FeatureFlags_SetB(FeatureFlagsObject* object, bool on) { object->flagB = on ? 1 : 0; }

// --- Render loop ---------------------------------------------------------------

void RenderLoop_Forward(int32_t value) { RenderLoop_Request(value); }
// Modes up to 1 count as low. The test is made only at this call, so a later change of mode is not
// passed on until it is called again.
void RenderLoop_ForwardModeTest() { RenderLoop_SetLowMode(g_renderLoopState.mode <= 1); }
// A running loop is enough by itself; otherwise one nonzero flag in the settings makes it active.
bool RenderLoop_IsActive() {
    if (RenderLoop_IsRunning()) return true;
    for (const uint8_t flag : g_renderLoopSettings.activeFlags)
        if (flag != 0) return true;
    return false;
}

// All four references are held before the single call, which receives them in argument order.
void ManagedObjects_Forward4(ScriptObject* a, ScriptObject* b, ScriptObject* c, ScriptObject* d, bool flag) {
    ScriptObject* held[4] = {};
    ScriptSlot_Store(&held[0], a);
    ScriptSlot_Store(&held[1], b);
    ScriptSlot_Store(&held[2], c);
    ScriptSlot_Store(&held[3], d);
    RenderLoop_TakeObjects(held[0], held[1], held[2], held[3], flag);
}

namespace {
// Shared by both array forms: resolves the ids to natives, hands over the whole list, then
// optionally notifies object by object.
void ForwardObjectArray(ScriptObject* array, bool notifyEach) {
    ArrayArgCall(array, ArrayArgWriteBack::None, [notifyEach](LabeledArray<int32_t>& ids) {
        LabeledArray<void*> natives;
        LabeledArray_Init(natives, kMemoryLabelTemp);
        if (ids.count != 0) LabeledArray_Reserve(natives, ids.count, true);
        // Null elements stay in the list as null pointers, so positions match the script's array.
        for (const int32_t id : ids) natives.data[natives.count++] = id != 0 ? ResolveInstanceId(&id) : nullptr;
        RenderLoop_TakeObjectList(natives);
        // Runs after the list has been taken, and skips the nulls that the list itself keeps.
        if (notifyEach)
            for (void* object : natives)
                if (object != nullptr) RenderLoop_NotifyListed(static_cast<EngineObject*>(object));
        LabeledArray_FreeAndReset(natives);
    });
}
}  // namespace

void ManagedObjects_ForwardArray(ScriptObject* array) { ForwardObjectArray(array, true); }
void ManagedObjects_ForwardArrayB(ScriptObject* array) { ForwardObjectArray(array, false); }

// The job is waited for but its fence kept: the owner clears it when it
// takes the results.
// An owner the engine made points at its live job record; any other (a
// zeroed or forged one, or one whose record is gone) is the
// invalid-operation error before anything is waited for.
PendingJobRecord* JobsOf(const PendingJobOwner* object) {
    // Both wait functions pass through here, so no fence or count is read from a record that has
    // not been checked.
    if (!HeldObject_IsLive<PendingJobRecord>(object->jobs)) [[unlikely]]
        Script_RaiseInvalidOperation("The object holds no pending jobs: the engine did not make it");
    return object->jobs;
}

// The count is read after the wait, since before it the job may still be running. With no job in
// the fence the count is answered at once. As the fence is kept, a second call goes through the
// completion again.
int32_t PendingJob_WaitCountA(PendingJobOwner* object) {
    PendingJobRecord* jobs = JobsOf(object);
    if (jobs->fenceA.job != nullptr) JobFence_Complete(JobScheduler_Global(), jobs->fenceA, 1);
    return jobs->countA;
}
// Has its own fence and count: having waited for A says nothing about B.
int32_t PendingJob_WaitCountB(PendingJobOwner* object) {
    PendingJobRecord* jobs = JobsOf(object);
    if (jobs->fenceB.job != nullptr) JobFence_Complete(JobScheduler_Global(), jobs->fenceB, 1);
    return jobs->countB;
}

// --- Math and bounds -----------------------------------------------------------

void MathLib_PointRotationOp(Vector3f* point, const Quaternionf* rotation) {
    // The rotation works on 16-byte aligned copies, as the script's values need not have that
    // alignment. The result goes to a third variable, so the input is not overwritten while it is
    // read.
    alignas(16) Vector3f p = *point;
    alignas(16) Quaternionf q = *rotation;
    Vector3f rotated;
    Quaternion_RotateVector(&rotated, &q, &p);
    *point = rotated;
}

// Normalises each vector in place (a vector too short keeps its value).
void MathLib_ArrayOp12(ScriptArrayRecord* array) {
    // The record's data and length are checked before a view is laid over them.
    ManagedArray_RequireElements("Vector array", array->data, array->length, sizeof(Vector3f));
    const ScriptArraySpan span{array->data, array->length};
    LabeledArray<Vector3f> view;
    LabeledArray_InitView(&span, &view);
    for (Vector3f& v : view) {
        // The vector is both input and output, so a copy serves as the source and as the fallback
        // value.
        const Vector3f kept = v;
        Vector3_NormalizeOr(&v, &kept, &kept);
    }
    BindingArray_EndWrite(&view, array, 0);
}

// With no object the answer is true. Otherwise the box becomes two corners: centre (1, 0, 0) with
// extent (2, 1, 1) gives (-1, -1, -1) to (3, 1, 1). The extent is taken as half the size and
// expected not to be negative.
bool BoundsQuery_Test(EngineObject* object, const ScriptCentreExtentBox* box) {
    if (object == nullptr) return true;
    const Vector3f min{box->centre.x - box->extent.x, box->centre.y - box->extent.y, box->centre.z - box->extent.z};
    const Vector3f max{box->centre.x + box->extent.x, box->centre.y + box->extent.y, box->centre.z + box->extent.z};
    return BoundsQueryScene_Test(object, min, max);
}

uint64_t ConstantMask_Get() { return kRegistryConstantMask; }
int32_t ConstantSize_Get() { return kRegistryConstantSize; }

BindingTable HandleRegistryBindings() {
    // Static, so the entries outlive the call. The six functions in namespace script use the
    // ORRERY_SCRIPT_ENTRY forms, the others the ORRERY_ENTRY_POINT forms. ArrayCount<2, 3> names
    // the pairs and their count by position, counted from 0, so reordering the parameters of that
    // function means changing it too.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateResource),
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateGeometry),
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateResourceRefreshed),
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateGeometryRefreshed),
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateManyResource),
        ORRERY_ENTRY_POINT(BackendHandle_GetOrCreateManyGeometry),
        ORRERY_ENTRY_POINT(BackendHandle_LookupGeometry),
        ORRERY_ENTRY_POINT(BackendHandle_LookupResource),
        ORRERY_ENTRY_POINT(BackendHandle_ForwardReleaseResource),
        ORRERY_ENTRY_POINT(BackendHandle_ForwardReleaseGeometry),
        ORRERY_ENTRY_POINT(BackendHandle_ForwardRemoveBatch),
        ORRERY_ENTRY_POINT(BackendHandle_ForwardQueueRequest),
        ORRERY_ENTRY_POINT_WITH(BackendHandle_ForwardAddBatch, ArrayCount<2, 3>{}),
        ORRERY_ENTRY_POINT(BackendHandle_ForwardAddWindowedBatch),
        ORRERY_ENTRY_POINT(DeviceKindClass_Get),
        ORRERY_SCRIPT_ENTRY(HandleRegistry_Create),
        ORRERY_SCRIPT_ENTRY_NULL_TARGET(HandleRegistry_Destroy),
        ORRERY_ENTRY_POINT(HandleRegistry_SetSelectMask),
        ORRERY_ENTRY_POINT(Registry_StoreBlock24),
        ORRERY_SCRIPT_ENTRY(StringList_Create),
        ORRERY_SCRIPT_ENTRY_NULL_TARGET(StringList_Destroy),
        ORRERY_SCRIPT_ENTRY(StringList_Clear),
        ORRERY_ENTRY_POINT(StringList_Op),
        ORRERY_ENTRY_POINT(StringList_AddFromManaged),
        ORRERY_ENTRY_POINT(GraphicsCaps_GetByte),
        ORRERY_ENTRY_POINT(GraphicsCaps_IsLevel2),
        ORRERY_ENTRY_POINT(GraphicsCaps_AtLeastLevel1),
        ORRERY_ENTRY_POINT(GraphicsCaps_GetSizePair),
        ORRERY_ENTRY_POINT(GraphicsCaps_GetList),
        ORRERY_ENTRY_POINT(GraphicsCaps_GetCount),
        ORRERY_ENTRY_POINT(GraphicsSwitch_Get),
        ORRERY_ENTRY_POINT(GraphicsSwitch_Set),
        ORRERY_ENTRY_POINT(GraphicsState_SetMode),
        ORRERY_ENTRY_POINT(RenderSettings_Clear),
        ORRERY_ENTRY_POINT(RenderSettings_AddDiagonal),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(InstanceIdSet_InsertIfEnabled, 1),
        ORRERY_ENTRY_POINT(InstanceIdSet_Partition),
        ORRERY_ENTRY_POINT(FeatureFlags_GetA),
        ORRERY_ENTRY_POINT(FeatureFlags_SetA),
        ORRERY_ENTRY_POINT(FeatureFlags_GetB),
        ORRERY_ENTRY_POINT(FeatureFlags_SetB),
        ORRERY_SCRIPT_ENTRY(RenderLoop_AdvanceTime),
        ORRERY_ENTRY_POINT(RenderLoop_Forward),
        ORRERY_ENTRY_POINT(RenderLoop_ForwardModeTest),
        ORRERY_ENTRY_POINT(RenderLoop_IsActive),
        ORRERY_ENTRY_POINT(ManagedObjects_Forward4),
        ORRERY_ENTRY_POINT(ManagedObjects_ForwardArray),
        ORRERY_ENTRY_POINT(ManagedObjects_ForwardArrayB),
        ORRERY_ENTRY_POINT(PendingJob_WaitCountA),
        ORRERY_ENTRY_POINT(PendingJob_WaitCountB),
        ORRERY_ENTRY_POINT(MathLib_PointRotationOp),
        ORRERY_ENTRY_POINT(MathLib_ArrayOp12),
        ORRERY_ENTRY_POINT_NULL_TARGET(BoundsQuery_Test),
        ORRERY_ENTRY_POINT(ConstantMask_Get),
        ORRERY_ENTRY_POINT(ConstantSize_Get),
    };
    return kTable;
}

}  // namespace orrery
