/*
 * Fills one texture per camera with a full-screen quad and then the items that count as moved, in
 * render-list order. MovedItemPass_Render checks the request, draws the quad and turns the owner's
 * draw records into entries inside a counted MovedItemPassRecord. The sort job and the draw jobs
 * work on that record: the sort writes its `order` array, and each draw job walks a range of
 * positions in it. The sort's fence therefore travels with the draw jobs through
 * MovedItemPass_SubmitJobs. The camera's stored matrices are replaced last, after the entries have
 * taken copies of the old ones.
 */
#include "render/passes/moved_item_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/device/device_use_state.h"
#include "gfx/device/render_surface.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/targets/render_target_setup.h"
#include "math/projection_services.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/device/device_matrix.h"
#include "render/loop/builtin_render_texture.h"
#include "render/passes/camera_pass_pipeline.h"
#include "render/passes/item_texture_worker.h"
#include "render/passes/pass_services.h"
#include "render/state/builtin_value_writers.h"
#include "render/state/shader_globals.h"
#include "services/jobs/job_queue.h"
#include "gfx/render_settings.h"

namespace orrery {

// With the default override shader id of 0, MovedItemPass_Render returns before doing any work.
// `settingByte` is read again by the draw jobs for each entry, not copied into the record.
MovedItemPassSettings g_movedItemPassSettings;

namespace {

Material* g_overrideMaterial = nullptr;  // of the override shader, made on first use

// Allocated by MovedItemPass_Render and released by the sort job. Its pointers lead into the
// arrays of a MovedItemPassRecord and hold no reference on it, so those arrays must neither move
// nor be freed until the sort has finished.
struct SortArgument {
    MovedItemDrawEntry* first;
    MovedItemDrawEntry* end;
    uint64_t count;
    PassDrawSortContext context;
    uint8_t one;
    uint32_t* order;  // filled with the entries' draw order
};

// As the screen quads decide it: the device's stereo mode 1.
bool BothEyesInOnePass(GraphicsDevice* device) { return device != nullptr && device->GetStereoMode() == 1; }

// The camera's view-projection for the eye as the device draws it (eye 2:
// the mono one).
void DeviceViewProjection(Camera* camera, int32_t eye, GraphicsDevice* device, float out[16]) {
    // The view matrix must be chosen for the same eye as the projection. Eye 2 takes the camera's
    // plain world-to-camera matrix, eyes 0 and 1 their own.
    float projection[16];
    Camera_ApplyDeviceMatrix(projection, camera, eye, device);
    const float* view = eye == 2 ? Camera_GetWorldToCamera(camera) : Camera_GetEyeWorldToCamera(camera, eye);
    Matrix4x4_Multiply(projection, view, out);
}

// Compares element by element with an absolute threshold, so one element is enough: a translation
// that changes by 0.00002 counts as moved, one that changes by 0.000005 does not. A NaN difference
// compares false and does not count.
bool Moved(const float* current, const float* previous) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(current[i] - previous[i]) > kMovedItemThreshold) return true;
    return false;
}

void SetMatrix(PropertySheet* sheet, int32_t id, const float* m) { PropertySheet_SetMatrix(sheet, id, m, 0); }

// A two-matrix array under the id (both eyes' matrices).
void SetMatrixPair(PropertySheet* sheet, int32_t id, const float* first, const float* second) {
    // The property is added only the first time; later calls find it and overwrite its values in
    // place.
    int64_t index = SortedIndexRange_Find(sheet, id, kPropertyKindMatrix);
    if (index < 0) index = PropertySheet_AddProperty(sheet, id, kPropertyKindMatrix, 2);
    PropertyValuesView values;
    PropertySheet_ValuesAt(sheet, &values, index, kPropertyKindMatrix);
    // The copies below write 32 floats. An id that was already present with one matrix has room
    // for 16, so it is left as it is.
    if (values.count < 2) return;  // the id holds a single matrix
    std::memcpy(values.data, first, 16 * sizeof(float));
    std::memcpy(static_cast<float*>(values.data) + 16, second, 16 * sizeof(float));
}

// The previous and current matrices of the camera: both eyes' as two-matrix
// arrays when they render in one pass, else the one view's.
void SetCameraMatrices(PropertySheet* sheet, const MovedItemDrawEntry& entry, bool bothEyes) {
    // Only one set of ids is written per call: the eye arrays or the single matrices, never both.
    // Indices 0 and 1 of `eyeMatrices` are the previous pair, 2 and 3 the current one.
    if (bothEyes) {
        SetMatrixPair(sheet, kMovedItemPreviousEyesId, entry.eyeMatrices[0], entry.eyeMatrices[1]);
        SetMatrixPair(sheet, kMovedItemCurrentEyesId, entry.eyeMatrices[2], entry.eyeMatrices[3]);
        return;
    }
    SetMatrix(sheet, kMovedItemPreviousViewProjectionId, entry.previousViewProjection);
    SetMatrix(sheet, kMovedItemCurrentViewProjectionId, entry.currentViewProjection);
}

}  // namespace

// A null shader gives -1 like a shader without the pass, so callers can hand in the result of a
// failed lookup. The count is capped at kMaterialPassLimit, which also bounds the reads of
// `passKinds`.
int32_t Shader_FindMovedItemPass(const Shader* shader) {
    if (shader == nullptr) return -1;
    const int32_t count = std::min(shader->passes.count, kMaterialPassLimit);
    for (int32_t p = 0; p < count; ++p)
        if (shader->passKinds[p] == kMovedItemPassKind) return p;
    return -1;
}

// The + 1 keeps the number of jobs from exceeding the workers: 1000 entries over 4 workers give
// 251 per job, so 4 jobs. With 300 entries the share is 76, the minimum of 128 wins and 3 jobs
// result. Zero workers are treated as one.
uint32_t MovedItemPass_EntriesPerJob(uint32_t entryCount, uint32_t workerCount) {
    return std::max(kMovedItemEntriesPerJobMinimum, entryCount / std::max(workerCount, 1u) + 1);
}

// The order of the tests is the rule. The "never" mode wins even over the always-moved flag, and
// an item whose shader has the pass is taken even when it stood still. `*transform` is written
// before the first test, so it is set whatever the result.
bool MovedItem_IsTaken(const DrawItem& item, const DrawItemPassFields& fields, uint32_t frame,
                       bool shaderHasPass, const float** transform) {
    const uint32_t mode = DrawItemPassFields_MotionMode(fields);
    // A previous transform recorded in another frame is stale. The current one then stands in for
    // it, so the item shows no motion of its own, and the comparison below is skipped.
    const bool recordedNow = fields.previousFrame == frame;
    *transform = recordedNow ? fields.previousTransform.m : item.nodeData.worldMatrix.m;
    if (mode == kItemMotionModeNever) return false;
    if (mode == kItemMotionModeAlways || (fields.flagWord & kItemFlagAlwaysMoved) != 0) return true;
    if (recordedNow && Moved(item.nodeData.worldMatrix.m, fields.previousTransform.m)) return true;
    return shaderHasPass;
}

// Takes over the caller's reference on `state` without adding one. `owner` is a plain pointer that
// the draw jobs follow to reach the item list, so both must outlive those jobs. `order` is
// initialised by MovedItemPass_Render after construction.
MovedItemPassRecord::MovedItemPassRecord(MovedItemPassOwner* passOwner, RefCountedHeader* state)
    : RefCountedObject(kMovedItemLabel), owner(passOwner), shaderState(state) {
    LabeledArray_Init(records, kMovedItemLabel);
    LabeledArray_Init(recordSlotFields, kMovedItemLabel);
    LabeledArray_Init(entries, kMovedItemLabel);
}

// The materials and shaders named in the entries are not counted, so the shader state is the only
// reference to give back.
MovedItemPassRecord::~MovedItemPassRecord() {
    LabeledArray_Free(records);
    LabeledArray_Free(recordSlotFields);
    LabeledArray_Free(entries);
    LabeledArray_Free(order);
    if (shaderState != nullptr) RefCounted_Release(shaderState);
}

// Entries store this material as a plain pointer, so it has to stay alive until the jobs that draw
// them are done. Clearing the global makes a second call do nothing.
void MovedItemPass_ReleaseResources() {
    if (g_overrideMaterial != nullptr) Object_Destroy(g_overrideMaterial);
    g_overrideMaterial = nullptr;
}

void MovedItemPass_SortEntries(const MovedItemDrawEntry* entries, size_t count,
                               const PassDrawSortContext* context, uint32_t* order) {
    // The 480-byte entries stay where they are; their draw order is sorted,
    // each with a copy of its record so the comparisons read no further.
    struct Slot {
        PassDrawRecord record;
        int32_t recordIndex;
        uint32_t entry;
    };
    auto* slots = static_cast<Slot*>(
        MemoryLabel_Allocate(count * sizeof(Slot), alignof(Slot), kMovedItemLabel, __FILE__, __LINE__));
    for (size_t i = 0; i < count; ++i) {
        const int32_t r = entries[i].recordIndex;
        // `recordIndex` selects the record to compare by, while `i` remembers which entry the slot
        // stands for once the slots have been moved around.
        slots[i] = {context->records[r], r, static_cast<uint32_t>(i)};
    }
    const DrawItem* items = context->items;
    // std::sort does not keep equal elements in place, so entries that share a record are ordered
    // by their entry number, which makes the result repeatable.
    std::sort(slots, slots + count, [items](const Slot& a, const Slot& b) {
        if (a.recordIndex == b.recordIndex) return a.entry < b.entry;
        return PassDrawRecord_Before(items, a.record, a.recordIndex, b.record, b.recordIndex);
    });
    // `order[i]` is the entry to draw at position i, not the position of entry i: slots ending
    // with entries 2, 0, 1 give the order 2, 0, 1.
    for (size_t i = 0; i < count; ++i) order[i] = slots[i].entry;
    MemoryLabel_Release(slots, kMovedItemLabel, __FILE__, __LINE__);
}

// Owns `data` and releases it, so an argument can be scheduled only once and must not be touched
// by the scheduler afterwards.
void MovedItemPass_SortJob(void* data) {
    auto* argument = static_cast<SortArgument*>(data);
    MovedItemPass_SortEntries(argument->first, argument->count, &argument->context, argument->order);
    MemoryLabel_Release(argument, kMovedItemLabel, __FILE__, __LINE__);
}

// Each early return comes before the first target is bound. A pass that does not run therefore
// binds no targets, publishes no texture and leaves the camera's previous matrices unchanged.
void MovedItemPass_Render(MovedItemPassOwner* owner) {
    Camera* camera = owner != nullptr ? owner->camera : nullptr;
    GraphicsDevice* device = GetGraphicsDevice();
    if (camera == nullptr || device == nullptr) return;
    // 1-2: the request bits, the setting and a usable override shader.
    if ((static_cast<uint32_t>(camera->depthTextureMode) & kMovedItemRequestBits) != kMovedItemRequestBits ||
        g_movedItemPassSettings.enabled == 0 || g_movedItemPassSettings.overrideShaderId == 0)
        return;
    int32_t shaderId = g_movedItemPassSettings.overrideShaderId;
    auto* overrideShader = dynamic_cast<Shader*>(ResolveInstanceId(&shaderId));
    // The cast has already turned an object of another type into null. The minimum of three passes
    // is needed because the quad below uses state 1 or 2 by index.
    if (overrideShader == nullptr || overrideShader == DefaultObject_Get() ||
        overrideShader->passes.count < kMovedItemMinimumPasses)
        return;
    if (ResourceById_AcquireChecked(&shaderId, &g_overrideMaterial, kMovedItemMinimumPasses) == nullptr)
        return;
    // This reference belongs to the function until the pass record takes it over, so the early
    // returns from here to there have to release it themselves.
    RefCountedHeader* shaderState = Material_AcquireShared(g_overrideMaterial);
    // 4: the override shader's pass of kind 12.
    const int32_t overridePass = Shader_FindMovedItemPass(overrideShader);
    if (overridePass < 0) {
        if (shaderState != nullptr) RefCounted_Release(shaderState);
        return;
    }

    // 3: the camera's matrices.
    const bool bothEyes = BothEyesInOnePass(device);
    // Eye 2 stands for the mono view and is also used when both eyes render in one pass, so the
    // single matrices are filled in that case too. In stereo the device's eye is clamped to 0 or 1
    // because it indexes the camera's per-eye matrices.
    const bool stereo = !bothEyes && Camera_IsStereoEnabled(camera, false);
    const int32_t eye = stereo ? std::clamp(GfxDevice_GetStereoEye(device), 0, 1) : 2;
    // Holds what is the same for all entries: the camera matrices and the override shader's pass.
    // Each taken item starts as a copy of it.
    MovedItemDrawEntry entryTemplate{};
    if (bothEyes) {
        for (int32_t e = 0; e < 2; ++e) {
            std::memcpy(entryTemplate.eyeMatrices[e], camera->previousEyeDeviceViewProjection[e], 64);
            DeviceViewProjection(camera, e, device, entryTemplate.eyeMatrices[2 + e]);
        }
    }
    std::memcpy(
        entryTemplate.previousViewProjection,
        eye == 2 ? camera->previousDeviceViewProjection : camera->previousEyeDeviceViewProjection[eye], 64);
    DeviceViewProjection(camera, eye, device, entryTemplate.currentViewProjection);
    entryTemplate.material = g_overrideMaterial;
    entryTemplate.shader = overrideShader;
    entryTemplate.pass = &overrideShader->passes.states[overridePass];
    entryTemplate.passIndex = overridePass;

    // 5-6: the texture and its targets.
    const int32_t samples = camera->targetTexture != nullptr ? 0 : g_movedItemPassSettings.sampleCount;
    RenderTexture* texture =
        BuiltinRenderTexture_Get(BuiltinRenderTextureRegistry_Global(), kMovedItemTextureIndex, -1, -1,
                                 samples, kMovedItemTextureFormat, 0);
    if (texture == nullptr) {
        if (shaderState != nullptr) RefCounted_Release(shaderState);
        return;
    }
    const bool ownTextureDepth = camera->targetTexture == nullptr;
    DeviceSurfaceRecord* depth = nullptr;  // the texture's own depth
    // With `ownDepth` set, the quad and the items are drawn against the camera's depth surface,
    // and the same surface is bound again when the targets are restored.
    if (owner->ownDepth != 0) depth = camera->depthSurface;
    DeviceSurfaceRecord* color = &texture->target;
    RenderTargetSetup setup;
    BindRenderTargetsFull(&setup, 1, &color, depth, 0, 0, -1, 0);
    BindRenderTargets(setup, nullptr, 0);

    // 7: the full-screen quad from the camera's matrices alone.
    DeviceMatrixScope scope;
    // The orthographic projection is meant for the quad alone, so the scope ends before any item
    // is drawn.
    DeviceMatrixScope_Begin(&scope, device);
    Device_SetOrthoProjection01(0.0f, camera->farClip, device);
    ShaderGlobals* globals = ShaderGlobals_Get();
    // The quad has no entry of its own and gets its matrices from the global properties. The draw
    // jobs set the same ids again in their own sheets.
    SetCameraMatrices(globals->properties, entryTemplate, bothEyes);
    // State 2 is used only when the camera has no target texture and `ownDepth` is 0; the other
    // three combinations use state 1.
    const int32_t quadPass = ownTextureDepth && owner->ownDepth == 0 ? 2 : 1;
    device->ApplyPassState(overrideShader->passes.states[quadPass], quadPass);
    ScreenQuad_DrawEyes(device, camera, RectF{0.0f, 0.0f, 1.0f, 1.0f}, camera->nearClip);
    DeviceMatrixScope_Restore(&scope);

    // 8-9: the record and the items that moved.
    void* memory = MemoryLabel_Allocate(sizeof(MovedItemPassRecord), alignof(MovedItemPassRecord),
                                        kMovedItemLabel, __FILE__, __LINE__);
    // From here the record owns `shaderState` and releases it in its destructor.
    auto* record = new (memory) MovedItemPassRecord(owner, shaderState);
    if (owner->recordCount != 0) {
        // The jobs read these copies, and an entry's `recordIndex` refers to them, so the order of
        // the records must not change after this.
        LabeledArray_AssignRange(record->records, owner->records, owner->records + owner->recordCount);
        if (owner->recordSlotFields != nullptr)
            LabeledArray_AssignRange(record->recordSlotFields, owner->recordSlotFields,
                                     owner->recordSlotFields + owner->recordCount);
    }
    // A record yields at most one entry, so this capacity covers the whole loop.
    LabeledArray480_Reserve(record->entries, owner->recordCount);
    LabeledArray_Init(record->order, kMovedItemLabel);
    const uint32_t itemCount = PassItemList_Count(owner->items);
    for (uint32_t r = 0; r < owner->recordCount; ++r) {
        const PassDrawRecord& source = record->records.data[r];
        // Records that point outside the item list are skipped here, which lets the draw jobs
        // index the list without another check.
        if (source.itemIndex < 0 || static_cast<uint32_t>(source.itemIndex) >= itemCount) continue;
        const DrawItem& item = owner->items->list->items.data[source.itemIndex];
        const DrawItemPassFields& fields = owner->items->fields[source.itemIndex];
        const uint32_t slot = PassRecord_SlotIndex(owner->recordSlotFields, r);
        // A slot beyond the item's materials gives a null material, then a null shader and pass
        // -1, so such an item can still be drawn with the override shader.
        const Material* material = slot < fields.materialSlotCount && fields.materialSlots != nullptr
                                       ? static_cast<const Material*>(fields.materialSlots[slot].material)
                                       : nullptr;
        const Shader* own = material != nullptr ? Material_Shader(material) : nullptr;
        const int32_t ownPass = Shader_FindMovedItemPass(own);
        const float* transform = nullptr;
        if (!MovedItem_IsTaken(item, fields, owner->frame, ownPass >= 0, &transform)) continue;
        if (record->entries.count == record->entries.Capacity()) LabeledArray480_Grow(record->entries);
        MovedItemDrawEntry& entry = record->entries.data[record->entries.count++];
        entry = entryTemplate;
        entry.recordIndex = static_cast<int32_t>(r);
        std::memcpy(entry.itemTransform, transform, 64);
        // The item's own pass replaces the override's. These four fields must change together,
        // since `pass` and `passIndex` have meaning only for the shader beside them.
        if (ownPass >= 0) {
            entry.material = material;
            entry.shader = own;
            entry.pass = &own->passes.states[ownPass];
            entry.passIndex = ownPass;
        }
    }

    // 10-11: sort, then draw.
    JobFence sortFence{};
    // Until the sort has run the entries draw in record order.
    LabeledArray_Resize(record->order, record->entries.count, true);
    // `order` gets its final size before the sort is scheduled, because the argument keeps the
    // address of its data.
    for (uint32_t i = 0; i < record->order.count; ++i) record->order.data[i] = i;
    if (record->entries.count != 0) {
        void* argumentMemory = MemoryLabel_Allocate(sizeof(SortArgument), alignof(SortArgument),
                                                    kMovedItemLabel, __FILE__, __LINE__);
        auto* argument =
            new (argumentMemory) SortArgument{record->entries.data,
                                              record->entries.data + record->entries.count,
                                              record->entries.count,
                                              {owner->items->list->items.data, record->records.data},
                                              1,
                                              record->order.data};
        // With no entries nothing is scheduled and the fence stays empty, which
        // MovedItemPass_SubmitJobs recognises by its null `job`.
        sortFence = JobQueue_Schedule(JobSystem_Global(), {MovedItemPass_SortJob}, argument, nullptr);
    }
    MovedItemPass_SubmitJobs(record, &sortFence);
    // Gives up the creating reference, so `record` must not be used below. The steps that follow
    // read only `entryTemplate`, the camera and the owner.
    RefCounted_Release(&record->refHeader);

    // 12: the camera's own targets again.
    if (owner->ownDepth != 0) {
        // The target's colour (the back buffer's without one) with the depth
        // the pass drew against.
        DeviceSurfaceRecord* ownColor =
            camera->targetTexture != nullptr ? camera->targetTexture->GetColorDeviceSurface() : nullptr;
        RenderTargetSetup restore;
        BindRenderTargetsFull(&restore, 1, &ownColor, depth, 0, 0, -1, 0);
        BindRenderTargets(restore, nullptr, 0);
    } else {
        CameraPassPipeline_BindCameraTargets(camera, 0);
    }
    // 13: publish the texture.
    GlobalProperties_BindTexture(globals, kMovedItemTextureId, texture->surface.index, 2);
    // 14: the current matrices become the previous ones.
    if (bothEyes) {
        // Only the matrices this call drew with are replaced. In stereo with one eye per pass, the
        // other eye's matrix has to stay as it is until that eye is drawn. The jobs use the copies
        // in their entries, so this does not reach them.
        for (int32_t e = 0; e < 2; ++e)
            std::memcpy(camera->previousEyeDeviceViewProjection[e], entryTemplate.eyeMatrices[2 + e], 64);
    } else if (stereo) {
        std::memcpy(camera->previousEyeDeviceViewProjection[eye], entryTemplate.currentViewProjection, 64);
    } else {
        std::memcpy(camera->previousDeviceViewProjection, entryTemplate.currentViewProjection, 64);
    }
}

// Splits the entries into consecutive ranges and hands them to the device. The caller keeps its
// own reference on `record` and may drop it on return.
void MovedItemPass_SubmitJobs(MovedItemPassRecord* record, const JobFence* sortFence) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) {
        // Nothing will be drawn, but the sort may still be writing into the record, which the
        // caller releases next.
        if (sortFence != nullptr && sortFence->job != nullptr)
            JobFence_Wait(JobSystem_Global(), *sortFence, 1);
        return;
    }
    const auto count = static_cast<uint32_t>(record->entries.count);
    const uint32_t workers = std::max(JobSystem_WorkerCount(JobSystem_Global()), 1u);
    const uint32_t perJob = MovedItemPass_EntriesPerJob(count, workers);
    // Division rounded up: 300 entries at 128 per job give 427 / 128 = 3 jobs.
    const uint32_t jobs = count == 0 ? 0 : (count + perJob - 1) / perJob;
    // `workers` is at least 1, so the array has a slot even when there are no jobs.
    auto** pointers = static_cast<RenderJobRecord**>(MemoryLabel_Allocate(
        size_t{std::max(workers, jobs)} * sizeof(RenderJobRecord*), 16, kMovedItemLabel, __FILE__, __LINE__));
    for (uint32_t k = 0; k < jobs; ++k) {
        void* memory = MemoryLabel_Allocate(sizeof(MovedItemJob), alignof(MovedItemJob), kMovedItemLabel,
                                            __FILE__, __LINE__);
        auto* job = new (memory) MovedItemJob();
        job->state.batching = 0;
        job->state.immediate = 1;
        job->firstEntry = k * perJob;
        // The last range is cut at the entry count: 300 entries give 0 to 128, 128 to 256 and 256
        // to 300, each end exclusive.
        job->endEntry = std::min(count, job->firstEntry + perJob);
        pointers[k] = job;
    }
    // The fence goes along because MovedItemJob_Draw reads `order`, which the sort job is still
    // filling.
    Device_RunRenderJobs(device, static_cast<int32_t>(jobs), MovedItemJob_Draw, pointers, record, sortFence);
    // Without jobs there is no draw to wait for the sort, so the wait happens here, before the
    // caller can release the record.
    if (jobs == 0 && sortFence != nullptr && sortFence->job != nullptr)
        JobFence_Wait(JobSystem_Global(), *sortFence, 1);
    // Drops the creating references. The cast is needed because RenderJobRecord is the second base
    // of MovedItemJob, so the two pointers can differ.
    for (uint32_t k = 0; k < jobs; ++k)
        RefCounted_Release(&static_cast<MovedItemJob*>(pointers[k])->refHeader);
    MemoryLabel_Release(pointers, kMovedItemLabel, __FILE__, __LINE__);
}

// Draws the positions from `firstEntry` up to, but not including, `endEntry`. The pass record is
// shared by all the jobs and only read here; what changes is the job's own state and a local
// context.
void MovedItemJob_Draw(RenderJobRecord* record, void* passRecord) {
    auto* job = static_cast<MovedItemJob*>(record);
    auto* pass = static_cast<MovedItemPassRecord*>(passRecord);
    PassItemList* items = pass->owner->items;
    DrawBatchContext context;
    DrawBatchContext_Init(&context, pass, items->list, 0, 1, -1);
    // A device context given to the job takes precedence over the one the batch context was set up
    // with.
    GraphicsDevice* device = job->deviceContext != nullptr ? job->deviceContext : context.device;
    const bool bothEyes = BothEyesInOnePass(device);
    for (uint32_t e = job->firstEntry; e < job->endEntry && e < pass->entries.count; ++e) {
        // `e` is a position in the sorted order, so the entry has to be looked up through `order`.
        const MovedItemDrawEntry& entry = pass->entries.data[pass->order.data[e]];
        const PassDrawRecord& source = pass->records.data[entry.recordIndex];
        const auto itemIndex = static_cast<uint32_t>(source.itemIndex);
        const DrawItemPassFields& fields = items->fields[itemIndex];
        if (device != nullptr) ItemPass_ApplyItemValues(device, fields);
        if (fields.mode == 2 || fields.mode == 3) job->state.renderStateFlags |= kRenderStateItemValueBit;
        // Both constants are 0 or 1, which the colour-space conversion keeps.
        PropertySheet* sheet = &context.sheet;
        // One sheet serves all the entries of the job, so each value is written for each item,
        // zeros included; otherwise an item would inherit the flags of the one before it.
        PropertySheet_SetFloat(sheet, kMovedItemAlwaysId,
                               (fields.flagWord & kItemFlagAlwaysMoved) != 0 ? kMovedItemFlagValue : 0.0f, 0);
        PropertySheet_SetFloat(
            sheet, kMovedItemForcedId,
            DrawItemPassFields_MotionMode(fields) == kItemMotionModeAlways ? kMovedItemFlagValue : 0.0f, 0);
        PropertySheet_SetFloat(sheet, kMovedItemSettingId,
                               g_movedItemPassSettings.settingByte != 0 ? kMovedItemFlagValue : 0.0f, 0);
        SetCameraMatrices(sheet, entry, bothEyes);
        SetMatrix(sheet, kMovedItemItemTransformId, entry.itemTransform);
        // An empty slot array is passed as null, the same form in which MovedItemPass_Render
        // passes a missing one, so both arrive at the same slot.
        const uint32_t slot =
            PassRecord_SlotIndex(pass->recordSlotFields.count != 0 ? pass->recordSlotFields.data : nullptr,
                                 static_cast<uint32_t>(entry.recordIndex));
        // The sub-mesh is counted from the item's first one: a first sub-mesh of 4 and slot 2 draw
        // sub-mesh 6.
        DrawBatchContext_DrawItemNow(&context, &job->state, entry.material, entry.shader, entry.passIndex, 0,
                                     itemIndex, uint32_t{fields.firstSubMesh} + slot);
    }
    // The context is local, so draws it still holds back have to be issued before it goes out of
    // scope.
    DrawBatchContext_FlushPending(&context);
}

}  // namespace orrery
