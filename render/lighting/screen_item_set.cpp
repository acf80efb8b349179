/*
 * Keeps screen items in reusable slots and, once per schedule, moves their brightness for one
 * camera towards 1 or 0 depending on whether the camera sees them. Slot i of the item array
 * matches entry i of each camera's brightness array, so an append to one must grow the others.
 * ScreenItems_ScheduleOcclusion projects the items on the calling thread, packs them into jobs and
 * waits while OcclusionJob_Run casts the rays and writes the brightness. The jobs hold raw
 * pointers into both arrays, so no item or camera may be added before the wait returns.
 */
#include "render/lighting/screen_item_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/camera.h"
#include "render/camera/camera_target_ops.h"
#include "render/lighting/physics_ray_queries.h"
#include "services/jobs/job_queue.h"
#include "services/frame/time_service.h"

namespace orrery {

namespace {

// Per second, so a full fade from 0 to 1 takes a third of a second.
constexpr float kCreationFadeSpeed = 3.0f;

}  // namespace

// The set owns its material. The brightness arrays are freed by the map's own destructor, which
// runs after this body.
ScreenItemSet::~ScreenItemSet() {
    LabeledArray_FreeAndReset(items);
    if (material != nullptr) Object_Destroy(material);
}

ScreenItemSet* g_screenItemSet = nullptr;

void ScreenItemSet_CreateGlobal() {
    if (g_screenItemSet != nullptr) return;
    // The memory comes from the labelled allocator, so ScreenItemSet_DestroyGlobal has to run the
    // destructor by hand and release under the same label; a plain delete would not match.
    void* memory = MemoryLabel_Allocate(sizeof(ScreenItemSet), alignof(ScreenItemSet), kScreenItemSetLabel,
                                        __FILE__, __LINE__);
    g_screenItemSet = new (memory) ScreenItemSet(kScreenItemSetLabel);
}

void ScreenItemSet_DestroyGlobal() {
    // The global is cleared first, so code that runs during the destructor finds no set, and a
    // second call does nothing.
    ScreenItemSet* set = std::exchange(g_screenItemSet, nullptr);
    if (set == nullptr) return;
    set->~ScreenItemSet();
    MemoryLabel_Release(set, kScreenItemSetLabel, __FILE__, __LINE__);
}

// Call it exactly once for each item appended, or slots and brightness entries no longer line up.
void ScreenItemSet_GrowArrays(ScreenItemSet* set) {
    for (auto& bucket : set->cameras) LabeledArray_PushBack(bucket.value, 0.0f);
}

uint32_t ScreenItemSet_AllocateItem(ScreenItemSet* set, void* owner, uint32_t value) {
    for (uint64_t i = 0; i < set->items.count; ++i) {
        ScreenItem& item = set->items[i];
        if (item.inUse) continue;
        item.inUse = 1;
        item.owner = owner;
        item.value = value;
        // The new user must not inherit the old one's fade. Of the item itself just the in-use
        // byte, owner and value are written; colour, position, asset, mask, scale, fade speed and
        // directional flag keep their last values, so the caller sets those it relies on.
        for (auto& bucket : set->cameras) bucket.value[i] = 0.0f;
        return static_cast<uint32_t>(i);
    }
    ScreenItem item;
    // Zeroing the whole record covers the padding too and gives colour, scale and the directional
    // flag their creation value of 0.
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    item.owner = owner;
    item.layerMask = -1;
    item.fadeSpeed = kCreationFadeSpeed;
    item.value = value;
    item.inUse = 1;
    // The append can move the array, so callers should keep the slot number and not a pointer to
    // the item.
    LabeledArray_PushBack(set->items, item);
    ScreenItemSet_GrowArrays(set);
    return static_cast<uint32_t>(set->items.count - 1);
}

// The slot stays in the array, so the numbers of other items do not change. Its brightness is
// reset at the next allocation, not here, and a slot out of range is ignored.
void ScreenItemSet_ReleaseItem(ScreenItemSet* set, uint32_t slot) {
    if (slot < set->items.count) set->items[slot].inUse = 0;
}

LabeledArray<float>* ScreenItemSet_CameraBrightness(ScreenItemSet* set, const Camera* camera) {
    const auto result = set->cameras.FindOrInsert(camera);
    LabeledArray<float>& brightness = result.bucket->value;
    // A new array is sized to the items that exist now; from then on ScreenItemSet_GrowArrays
    // keeps it in step. The returned pointer leads into a map bucket and goes stale when the map
    // is rebuilt.
    if (result.inserted) {
        LabeledArray_Resize(brightness, set->items.count);
        for (float& b : brightness) b = 0.0f;
    }
    return &brightness;
}

LabeledArray<float>* ScreenItemSet_FindCameraBrightness(ScreenItemSet* set, const Camera* camera) {
    return CameraBrightnessMap_Find(set->cameras, camera);
}

void ScreenItemSet_ForgetCamera(ScreenItemSet* set, const Camera* camera) {
    if (set != nullptr) set->cameras.Erase(camera);
}

void OcclusionJob_Init(OcclusionJob* job, Camera* camera) {
    job->count = 0;
    job->farDistance = camera->farClip;
    Camera_GetWorldPosition(camera, job->cameraPosition);
    // Puts a directional item a little beyond the near plane: with a near distance of 0.3 it is
    // placed 0.6 away.
    job->directionalDistance = 2.0f * camera->nearClip;
    job->frameTime = g_frameDeltaSeconds;
    job->queries[0] = job->queries[1] = nullptr;
    job->scenes[0] = job->scenes[1] = -1;
}

namespace {

// The first back end that reports a hit decides. Absent back ends are skipped, so with neither
// present nothing blocks a ray.
bool RayBlocked(const OcclusionJob& job, const float direction[3], float length, int32_t mask) {
    for (int k = 0; k < 2; ++k)
        if (job.queries[k] != nullptr &&
            job.queries[k]->CastRay(job.cameraPosition, direction, length, mask, job.scenes[k]))
            return true;
    return false;
}

// Both bounds are excluded, so the -1 stored for a point that does not project counts as off the
// screen.
bool OnScreen(float v) { return v > kScreenItemVisibleMin && v < kScreenItemVisibleMax; }

}  // namespace

// Jobs may run side by side because each writes only the brightness of its own items, and an item
// is put into one job.
void OcclusionJob_Run(OcclusionJob* job) {
    for (uint32_t i = 0; i < job->count; ++i) {
        const ScreenItem& item = *job->items[i];
        const float* at = job->results[i];
        float target = 0.0f;
        // A point behind the camera projects onto the screen mirrored; its
        // depth gives it away.
        const bool inFront = item.directional != 0 || (at[2] > 0.0f && at[2] < job->farDistance);
        if (OnScreen(at[0]) && OnScreen(at[1]) && inFront) {
            float direction[3];
            float length = job->farDistance;
            if (item.directional != 0) {
                for (int k = 0; k < 3; ++k) direction[k] = -item.position[k];
            } else {
                for (int k = 0; k < 3; ++k) direction[k] = item.position[k] - job->cameraPosition[k];
                // Measured before the direction is normalised, so the ray ends at the item and
                // things behind it do not hide it.
                length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                   direction[2] * direction[2]);
            }
            const float norm = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                         direction[2] * direction[2]);
            // A zero vector is left as it is, which avoids a division by zero.
            if (norm > 0.0f)
                for (float& d : direction) d /= norm;
            // An item with the creation mask of -1 casts with a mask of 0.
            target = RayBlocked(*job, direction, length, ~item.layerMask) ? 0.0f : 1.0f;
        }
        const float step = item.fadeSpeed * job->frameTime;
        float& b = *job->brightness[i];
        // At 0.9 with target 1 and a step of 0.3 the change is 0.1, so the value does not
        // overshoot. The step must not be negative, because std::clamp needs its lower bound to be
        // no greater than the upper.
        b += std::clamp(target - b, -step, step);
    }
}

namespace {

// The record is the array of job pointers, and the index picks one of them.
void RunOcclusionJob(void* record, uint32_t index) {
    OcclusionJob_Run(static_cast<OcclusionJob**>(record)[index]);
}

}  // namespace

uint32_t ScreenItems_ScheduleOcclusion(ScreenItemSet* set) {
    int32_t id = set->cameraId;
    auto* camera = dynamic_cast<Camera*>(ResolveInstanceId(&id));
    if (camera == nullptr) return 0;
    LabeledArray<float>* brightness = ScreenItemSet_FindCameraBrightness(set, camera);
    if (brightness == nullptr) return 0;
    const uint16_t label = set->items.label;
    CameraViewState view;
    Camera_BuildViewState(&view, camera, 2, false);
    const RectF& viewport = view.pixelRect;
    PhysicsRayQueries& physics = PhysicsRayQueries_Get();
    std::vector<OcclusionJob*> jobs;
    OcclusionJob* open = nullptr;
    // The two counts can differ when items are cut back without the brightness arrays, so only
    // slots present in both are visited.
    const uint64_t n = std::min<uint64_t>(set->items.count, brightness->count);
    for (uint64_t i = 0; i < n; ++i) {
        ScreenItem& item = set->items[i];
        if (item.inUse == 0) continue;
        // A job is opened when an item needs it, so eleven items in use give jobs of ten and one,
        // and none in use gives no job at all.
        if (open == nullptr || open->count == kOcclusionJobCapacity) {
            open = static_cast<OcclusionJob*>(
                MemoryLabel_Allocate(sizeof(OcclusionJob), alignof(OcclusionJob), label, __FILE__, __LINE__));
            OcclusionJob_Init(open, camera);
            for (int k = 0; k < 2; ++k) {
                open->queries[k] = physics.backEnds[k];
                if (open->queries[k] != nullptr) open->scenes[k] = open->queries[k]->SceneHandle();
            }
            jobs.push_back(open);
        }
        float point[3];
        // The vector points the way the item shines, so its source lies the opposite way from the
        // camera. That is the point to project.
        if (item.directional != 0) {
            for (int k = 0; k < 3; ++k)
                point[k] = open->cameraPosition[k] - item.position[k] * open->directionalDistance;
        } else {
            std::memcpy(point, item.position, sizeof point);
        }
        float screen[3];
        bool projected = false;
        CameraViewState_ProjectPoint(&view, screen, point, &projected);
        float* result = open->results[open->count];
        // Off the viewport (and not in front) when it does not project.
        result[0] = projected && viewport.width > 0 ? (screen[0] - viewport.x) / viewport.width : -1.0f;
        result[1] = projected && viewport.height > 0 ? (screen[1] - viewport.y) / viewport.height : -1.0f;
        // The far distance itself fails the strict depth comparison in OcclusionJob_Run.
        result[2] = projected ? screen[2] : open->farDistance;
        open->items[open->count] = &item;
        open->brightness[open->count] = &(*brightness)[i];
        ++open->count;
    }
    // Leaves before any query is begun, so each BeginQueries below has its EndQueries.
    if (jobs.empty()) return 0;
    for (PhysicsRayQuery* q : physics.backEnds)
        if (q != nullptr) q->BeginQueries();
    JobSystem* system = set->jobs != nullptr ? set->jobs : JobSystem_Global();
    JobFence fence =
        JobQueue_ScheduleGroup(system, RunOcclusionJob, jobs.data(), uint32_t(jobs.size()), nullptr, nullptr);
    // The workers use the job records, the pointer array and the open queries, so all of these
    // must last until this returns.
    JobFence_Wait(system, fence, 1);
    for (PhysicsRayQuery* q : physics.backEnds)
        if (q != nullptr) q->EndQueries();
    for (OcclusionJob* job : jobs) MemoryLabel_Release(job, label, __FILE__, __LINE__);
    return uint32_t(jobs.size());
}

int32_t Component_SetLinkedObject(ComponentLink* link, LinkMaskOwner* object) {
    // Relinking the same object, or null to null, leaves the masks untouched.
    if (link->object == object) return 0;
    // The mask keeps the shift below 64, where it is defined: kind 69 would use bit 5. A 64-bit
    // one is needed for kinds from 32 up.
    const uint64_t bit = uint64_t{1} << (uint32_t(link->kind) & 63u);
    if (link->object != nullptr) link->object->linkMask &= ~bit;
    if (object != nullptr) object->linkMask |= bit;
    link->object = object;
    return 0;
}

}  // namespace orrery
