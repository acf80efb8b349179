/*
 * Keeps the list of active probes and packs their settings into parallel arrays of bounds and
 * records. Registering adds a probe, tells the script handler and passes it to the
 * settings-changed step; removing it also clears its queued captures and frees its capture context
 * for reuse or release. A rebuild empties the packed arrays, refills them from the probe list and
 * gives each probe a new recordIndex, which later single-record updates rely on. The manager is
 * one global instance that must be created before probes can register, and its capture contexts
 * are deleted only once marked free.
 */
#include "render/probes/environment_probe_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"
#include "gfx/render_target_texture.h"
#include "gfx/textures/builtin_textures.h"
#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/probe_capture.h"
#include "render/probes/texture_decode.h"
#include "services/logging/log_report.h"
#include "gfx/textures/texture_user_registry.h"
#include "render/probes/transform_id_set.h"

namespace orrery {

namespace {

// The manager pointer is null outside Create and Destroy. The two script methods are set
// separately and may stay null, which turns their calls into no-ops.
EnvironmentProbeManager* g_manager = nullptr;
ScriptMethod* g_rotationQuery = nullptr;
ScriptMethod* g_eventHandler = nullptr;

const TextureBase* ResolveTexture(int32_t id) {
    return dynamic_cast<const TextureBase*>(ResolveInstanceId(&id));
}

uint32_t DefaultCubeHandle() {
    const GeneratedTexture* cube = BuiltinTextures_Get().defaultCube;
    return cube != nullptr ? cube->textureHandle : 0;
}

// A managed callback's exception is logged here and goes no further.
void ReportScriptException(const char* what) {
    LogRecord record;
    record.message = what;
    record.file = __FILE__;
    record.line = __LINE__;
    LogReport(record);
}

// The script method answers through a pointer to a one-byte flag, not through a return value.
// Without a method, or after an exception, the answer is false, and probe matrices then carry
// translation only.
bool RotationHonoured() {
    if (g_rotationQuery == nullptr) return false;
    uint8_t honoured = 0;
    void* arguments[1] = {&honoured};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(g_rotationQuery, nullptr, arguments, &exception);
    if (exception != nullptr) {
        ReportScriptException("The probe rotation query raised an exception");
        return false;
    }
    return honoured != 0;
}

// Column-major rotation of the unit quaternion q with translation p.
void RotationTranslation(float m[16], const Float4& q, const Float4& p) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each array is one column, the image of one axis. A quarter turn about y (y and w about
    // 0.707) makes the first column (0, 0, -1) and the third (1, 0, 0).
    const float c0[3] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    const float c1[3] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    const float c2[3] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    const float* columns[3] = {c0, c1, c2};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) m[c * 4 + r] = columns[c][r];
        m[c * 4 + 3] = 0.0f;
    }
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    m[15] = 1.0f;
}

TransformComponent* OwnerTransform(const EnvironmentProbe* probe) {
    return probe->owner != nullptr ? GameEntity_TransformComponent(probe->owner) : nullptr;
}

// The rotation starts as identity and is overwritten only when the query honours it; a probe
// without an owner transform gets the identity matrix.
void ProbeMatrix(const EnvironmentProbe* probe, float m[16]) {
    Float4 position{0, 0, 0, 1};
    Float4 rotation{0, 0, 0, 1};
    TransformComponent* transform = OwnerTransform(probe);
    if (RotationHonoured()) {
        if (transform != nullptr)
            TransformTree_WorldPositionRotation(transform->transform, &position, &rotation);
    } else if (transform != nullptr) {
        TransformTree_WorldPosition(transform->transform, &position);
    }
    RotationTranslation(m, rotation, position);
}

// Compacts the array in place and calls keep exactly once per element, in order, so a predicate
// may release what it rejects. Rejected elements are simply overwritten or cut off by the new
// count; no destructor runs for them.
template <class T, class Keep>
void KeepInOrder(LabeledArray<T>& array, Keep keep) {
    uint64_t kept = 0;
    for (uint64_t i = 0; i < array.count; ++i)
        if (keep(array.data[i])) array.data[kept++] = array.data[i];
    array.count = kept;
}

void DestroyContextTextures(ProbeCaptureContext* context) {
    Object_Destroy(context->textureA);
    Object_Destroy(context->textureB);
    context->textureA = context->textureB = nullptr;
}

}  // namespace

EnvironmentProbeManager* EnvironmentProbeManager_Get() { return g_manager; }

void EnvironmentProbes_SetRotationQuery(ScriptMethod* method) { g_rotationQuery = method; }
void EnvironmentProbes_SetEventHandler(ScriptMethod* method) { g_eventHandler = method; }

void EnvironmentProbeManager_Create() {
    if (g_manager != nullptr) return;
    void* memory = MemoryLabel_Allocate(sizeof(EnvironmentProbeManager), alignof(EnvironmentProbeManager),
                                        kProbeManagerLabel, __FILE__, __LINE__);
    // The memory comes from the labelled allocator, so the object is built in place here and
    // Destroy has to pair an explicit destructor call with a release under the same label.
    auto* m = new (memory) EnvironmentProbeManager();
    LabeledArray_Init(m->probes, kProbeListLabel);
    LabeledArray_Init(m->contexts, kProbeManagerLabel);
    LabeledArray_Init(m->wholeCaptures, kProbeManagerLabel);
    LabeledArray_Init(m->bounds, kProbeManagerLabel);
    LabeledArray_Init(m->records, kProbeManagerLabel);
    g_manager = m;
    CallbackList_Add(&GlobalCallbacks_Get()->lists[kReleaseResourcesListIndex],
                     &EnvironmentProbeManager_OnReleaseResources, nullptr, nullptr);
    TransformIdSet_Create();
}

void EnvironmentProbeManager_Destroy() {
    EnvironmentProbeManager* m = g_manager;
    if (m == nullptr) return;
    // The callback is removed first, so a resource release can no longer reach the manager while
    // it is taken apart.
    CallbackList_Remove(&GlobalCallbacks_Get()->lists[kReleaseResourcesListIndex],
                        &EnvironmentProbeManager_OnReleaseResources, nullptr);
    EnvironmentProbeManager_ReleaseIdleContexts(m, false);
    EnvironmentProbeManager_DestroyCaptureCamera(m);
    LabeledArray_Free(m->probes);
    LabeledArray_Free(m->contexts);
    LabeledArray_Free(m->wholeCaptures);
    LabeledArray_Free(m->bounds);
    LabeledArray_Free(m->records);
    // Cleared before the destructor runs, so that EnvironmentProbeManager_Get answers null from
    // here on.
    g_manager = nullptr;
    m->~EnvironmentProbeManager();
    MemoryLabel_Release(m, kProbeManagerLabel, __FILE__, __LINE__);
    TransformIdSet_Destroy();
}

// Register calls this with add set and Unregister without it, and both read the ids as they stand
// at that moment. Ids that no longer resolve are skipped, as are textures of dimensions other than
// 2 and 4.
void EnvironmentProbe_UpdateTextureUsers(EnvironmentProbe* probe, bool add) {
    for (int32_t id : {probe->customTexture, probe->bakedTexture}) {
        const TextureBase* texture = ResolveTexture(id);
        if (texture == nullptr) continue;
        const int32_t dimension = texture->TextureDimension();
        if (dimension == 2 || dimension == 4)
            TextureUserRegistry_Update(TextureUserRegistry_Get(), texture, add);
    }
}

void EnvironmentProbe_RaiseScriptEvent(EnvironmentProbe* probe, int32_t code) {
    if (g_eventHandler == nullptr) return;
    // The script receives pointers to these locals, the probe's id and then the code: 0 when the
    // probe is registered, 1 when it is removed.
    int32_t id = probe->instanceId;
    void* arguments[2] = {&id, &code};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(g_eventHandler, nullptr, arguments, &exception);
    if (exception != nullptr) ReportScriptException("The probe event handler raised an exception");
}

void EnvironmentProbe_Register(EnvironmentProbe* probe) {
    EnvironmentProbeManager* m = g_manager;
    if (m == nullptr) return;
    // Registered once: a second entry would outlive the probe's removal.
    for (EnvironmentProbe* registered : m->probes)
        if (registered == probe) return;
    EnvironmentProbe_UpdateTextureUsers(probe, true);
    LabeledArray_PushBack(m->probes, probe);
    EnvironmentProbe_RaiseScriptEvent(probe, 0);
    // Comes last, when the probe is already in the list, so that code which checks whether the
    // manager holds it finds it.
    EnvironmentProbe_OnSettingsChanged(probe);
}

void EnvironmentProbe_Unregister(EnvironmentProbe* probe) {
    EnvironmentProbe_UpdateTextureUsers(probe, false);
    // Removal has to come before the capture texture is released, because the release clears
    // captureContext and Remove needs that pointer to mark the context free. Remove also resets
    // recordIndex, so the release then skips refreshing a record.
    if (g_manager != nullptr) EnvironmentProbeManager_Remove(g_manager, probe->instanceId);
    EnvironmentProbe_ReleaseCaptureTexture(probe);
}

void EnvironmentProbeManager_Remove(EnvironmentProbeManager* m, int32_t probeId) {
    uint64_t at = m->probes.count;
    for (uint64_t i = 0; i < m->probes.count; ++i)
        if (m->probes.data[i]->instanceId == probeId) at = i;
    if (at == m->probes.count) return;
    EnvironmentProbe* probe = m->probes.data[at];
    EnvironmentProbe_RaiseScriptEvent(probe, 1);
    probe->recordIndex = kProbeRecordIndexNone;
    // The last probe fills the gap, so list order is not kept: removing B from A, B, C, D leaves
    // A, D, C. Other probes' recordIndex values stay as they are, since they index the packed
    // records and not this list.
    m->probes.data[at] = m->probes.data[m->probes.count - 1];
    --m->probes.count;
    // Both queues hold bare probe pointers, so every request for this probe has to go before the
    // probe can be destroyed. The order of the remaining requests is kept.
    KeepInOrder(m->wholeCaptures, [&](const ProbeCaptureRequest& r) { return r.probe != probe; });
    std::deque<ProbeCaptureRequest> kept;
    for (const ProbeCaptureRequest& r : m->steps)
        if (r.probe != probe) kept.push_back(r);
    m->steps.swap(kept);
    if (probe->captureContext != nullptr) {
        // The context is only marked free here; its memory is released later by
        // EnvironmentProbeManager_ReleaseIdleContexts.
        if (!probe->captureContext->isFree) probe->captureContext->isFree = 1;
        probe->captureContext = nullptr;
    }
}

// A texture that is missing or has no device handle yet is replaced by the default cube's handle,
// which is 0 when there is no such cube. The decode values are still computed from the texture
// itself, which may be null.
void ProbeTexture_HandleAndDecode(int32_t textureId, float intensity, uint32_t* handle, float decode[4]) {
    const TextureBase* texture = ResolveTexture(textureId);
    *handle =
        texture != nullptr && texture->textureHandle != 0 ? texture->textureHandle : DefaultCubeHandle();
    Texture_ComputeDecodeValues(decode, texture, intensity);
}

void EnvironmentProbe_ReleaseCaptureTexture(EnvironmentProbe* probe) {
    if (probe->captureTexture != nullptr) Object_Destroy(probe->captureTexture);
    probe->captureTexture = nullptr;
    probe->captureContext = nullptr;
    probe->captureTextureValid = false;
    EnvironmentProbeManager* m = g_manager;
    // Only a cube probe with a live index owns a record. That record still carries the handle of
    // the texture just destroyed, so it is pointed at whatever the probe shows now, such as its
    // baked texture.
    if (m == nullptr || probe->recordIndex == kProbeRecordIndexNone || probe->captureType != 0) return;
    if (probe->recordIndex >= m->records.count) return;
    EnvironmentProbeRecord& record = m->records.data[probe->recordIndex];
    int32_t current = 0;
    EnvironmentProbe_GetCurrentTexture(probe, &current);
    ProbeTexture_HandleAndDecode(current, probe->intensity, &record.textureHandle, record.decodeValues);
}

void EnvironmentProbeManager_UpdateRecord(EnvironmentProbeManager* m, EnvironmentProbe* probe,
                                          uint64_t index) {
    if (index == kProbeRecordIndexNone) return;
    int32_t current = 0;
    EnvironmentProbe_GetCurrentTexture(probe, &current);
    const TextureBase* texture = ResolveTexture(current);
    // Stored before the early returns, so a probe of another capture type receives an index too
    // although no record belongs to it. Code that reads recordIndex must therefore check
    // captureType as well.
    probe->recordIndex = index;
    if (probe->captureType != 0) return;
    // A stale index (before the next rebuild) names no entry.
    if (index >= m->records.count || index >= m->bounds.count) return;
    // The record is assembled in a local and copied over in one go at the end, so fields not set
    // here are zero and not left from an earlier probe. The bounds entry is written straight into
    // its array.
    EnvironmentProbeRecord record{};
    ProbeMatrix(probe, record.probeMatrix);
    EnvironmentProbe_GetWorldBox(probe, &m->bounds.data[index]);
    ProbeTexture_HandleAndDecode(current, probe->intensity, &record.textureHandle, record.decodeValues);
    record.boxProjection = probe->boxProjection ? 1 : 0;
    record.importance = probe->importance;
    std::copy_n(probe->boxOffset, 3, record.boxOffset);
    record.blendDistance = probe->blendDistance;
    record.textureId = texture != nullptr ? texture->instanceId : 0;
    record.probeId = probe->instanceId;
    TransformComponent* transform = OwnerTransform(probe);
    record.ownerComponent =
        probe->owner != nullptr ? GameEntity_FindComponentOfFixedRange(probe->owner) : nullptr;
    record.cullingMask = probe->cullingMask;
    record.transformListed =
        transform != nullptr && TransformIdSet_Contains(TransformIdSet_Get(), transform->instanceId) ? 1 : 0;
    m->records.data[index] = record;
}

EnvironmentProbeDefaults* EnvironmentProbeManager_BuildDefaults(EnvironmentProbeManager* m,
                                                                EnvironmentProbeDefaults* out) {
    // Clears the whole block, so whatever the slot copies below do not cover stays zero. Both
    // slots receive the same default box, texture and decode values.
    std::memset(out, 0, sizeof(*out));
    ProbeBlendSlot slot{};
    std::copy_n(kProbeDefaultBoxCenter, 3, slot.box.center);
    std::copy_n(kProbeDefaultBoxExtent, 3, slot.box.extent);
    ProbeTexture_HandleAndDecode(m->defaultTextureId, m->defaultIntensity, &slot.textureHandle,
                                 slot.decodeValues);
    std::copy_n(kProbeDefaultParamsB, 4, slot.paramsB);
    out->slots[0] = slot;
    out->slots[1] = slot;
    return out;
}

void ProbeRender_StaticOperation() {
    if (EnvironmentProbeManager* manager = EnvironmentProbeManager_Get()) EnvironmentProbeManager_RebuildRecords(manager);
}

void EnvironmentProbeManager_RebuildRecords(EnvironmentProbeManager* m) {
    // Held until the function returns, so code taking the same lock does not see the arrays
    // between being emptied and being refilled.
    RecursiveMutexLock hold(&m->lock, kProbeRebuildSpinCount);
    const uint32_t n = static_cast<uint32_t>(m->probes.count);
    m->bounds.count = 0;
    m->records.count = 0;
    LabeledArray_Reserve(m->bounds, n, true);
    LabeledArray_Reserve(m->records, n, true);
    EnvironmentProbeManager_BuildDefaults(m, &m->defaults);
    for (uint32_t i = 0; i < n; ++i) {
        EnvironmentProbe* probe = m->probes.data[i];
        uint64_t index = 0;
        // Only cube probes take an entry. Probes with capture types 0, 1, 0 get the indices 0, 0
        // and 1, and both counts end at 2. The counts go up before the update call, because
        // EnvironmentProbeManager_UpdateRecord ignores an index that is not below them.
        if (probe->captureType == 0) {
            index = m->records.count;
            ++m->records.count;
            ++m->bounds.count;
        }
        EnvironmentProbeManager_UpdateRecord(m, probe, index);
    }
}

void EnvironmentProbeManager_ReleaseIdleContexts(EnvironmentProbeManager* m, bool destroyTextures) {
    // The predicate does the releasing: a context in use is kept, a free one is destructed and its
    // memory returned. Its textures are destroyed only when it owns them and the caller asks for
    // it, and that has to happen while the context still exists.
    KeepInOrder(m->contexts, [&](ProbeCaptureContext* context) {
        if (!context->isFree) return true;
        if (context->ownsTextures && destroyTextures) DestroyContextTextures(context);
        context->~ProbeCaptureContext();
        MemoryLabel_Release(context, kProbeManagerLabel, __FILE__, __LINE__);
        return false;
    });
}

void EnvironmentProbeManager_OnReleaseResources() {
    // Called through the global release-resources list that Create adds it to, this asks for owned
    // textures to be destroyed along with their idle contexts.
    if (g_manager != nullptr) EnvironmentProbeManager_ReleaseIdleContexts(g_manager, true);
}

}  // namespace orrery
