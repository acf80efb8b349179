/*
 * Keeps the spheres of registered groups classified by visibility and distance, and reports the
 * changes to scripts. The setters fill a group's sphere pointer, bands and reference point. For
 * each camera, SphereGroupJobs_Prepare snapshots these into entries, cuts the entries into pieces
 * and deals the pieces into runs that worker threads process in parallel. The jobs write into the
 * groups' own state arrays through raw pointers, so a group must not be resized or destroyed until
 * the fence has been waited on. Only then does delivery compare the states with deliveredStates,
 * the copy of what the script was last told.
 */
#include "render/overlay/sphere_group.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "render/culling/occlusion_service.h"

namespace orrery {

SphereGroupRegistry* g_sphereGroupRegistry = nullptr;
ORRERY_HOOK_SLOT(SphereGroupScriptHooks, g_sphereGroupScriptHooks, SphereGroupScript,
                 ORRERY_HOOK_FIELD(SphereGroupScriptHooks, deliverChanges))

namespace {

constexpr MemoryLabel kJobLabel = 2;
// Spheres that justify one more run: 256 spheres make at most one run, 257 at most two.
constexpr uint32_t kSpheresPerRun = 256;

void Log(int32_t kind, int32_t line, const std::string& message) {
    LogRecord record;
    // The record borrows the text, which lives only until this call returns, since callers pass
    // temporaries.
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = kind;
    LogReport(record);
}

// A zero handle or an uninstalled runtime function is skipped, so callers can pass handles that
// were never created.
void FreeHandle(ManagedHandle handle) {
    if (handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        ScriptRuntimeApi_FreeHandle(handle);
}

// Growing from 3 to 5 zeroes bytes 3 and 4, while shrinking touches no byte. Since zeroing starts
// at the old count, bytes left behind by an earlier shrink do not reappear.
void ResizeZeroed(LabeledArray<uint8_t>& bytes, uint32_t n) {
    const uint64_t old = bytes.count;
    LabeledArray_Resize(bytes, n, true);
    if (n > old) std::memset(bytes.data + old, 0, n - old);
}

// Removes in constant time by moving the last group into the freed slot, so registry order is not
// stable. With four groups, removing slot 1 moves the group from slot 3 there and leaves a count
// of 3.
void Unregister(SphereGroup* group) {
    SphereGroupRegistry* registry = g_sphereGroupRegistry;
    const int32_t slot = group->registryIndex;
    // The index is believed only if that slot really holds this group; otherwise another group
    // would be dropped. The negative test comes first because the cast would turn -1 into a huge
    // number.
    if (registry == nullptr || slot < 0 || static_cast<uint64_t>(slot) >= registry->groups.count ||
        registry->groups[slot] != group) {
        group->registryIndex = -1;
        return;
    }
    SphereGroup* last = registry->groups[registry->groups.count - 1];
    registry->groups[slot] = last;
    last->registryIndex = slot;
    --registry->groups.count;
    // Must follow the write to last->registryIndex: when the group is itself the last one, both
    // are the same field and -1 has to win.
    group->registryIndex = -1;
}

bool ResolvesToObject(int32_t id) {
    if (id == 0) return false;
    return ResolveInstanceId(&id) != nullptr;
}

// Fills in the stored point first, so each early return leaves a usable result: no transform set,
// an id that no longer resolves, or an object that is not a TransformComponent.
void ReferencePointOf(const SphereGroup& group, float out[4]) {
    std::memcpy(out, group.referencePoint, sizeof group.referencePoint);
    if (group.referenceTransformId == 0) return;
    int32_t id = group.referenceTransformId;
    auto* transform = dynamic_cast<TransformComponent*>(ResolveInstanceId(&id));
    if (transform == nullptr) return;
    const Float4 p = TransformOps_GetPosition(transform);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = 0.0f;
}

// Stays in squared units, which spares a square root per lane; callers must square their own side
// of the comparison. Only the first three reference components are read.
__m128 DistanceSquared4(__m128 x, __m128 y, __m128 z, const float* reference) {
    const __m128 dx = _mm_sub_ps(x, _mm_set1_ps(reference[0]));
    const __m128 dy = _mm_sub_ps(y, _mm_set1_ps(reference[1]));
    const __m128 dz = _mm_sub_ps(z, _mm_set1_ps(reference[2]));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
}

// Bands the spheres lie beyond, four spheres (one per lane) at once.
__m128i BandCounts(__m128 x, __m128 y, __m128 z, __m128 radius, const float* reference,
                   const SphereBandDistance* bands, uint64_t bandCount) {
    const __m128 d2 = DistanceSquared4(x, y, z, reference);
    __m128i count = _mm_setzero_si128();
    for (uint64_t b = 0; b < bandCount; ++b) {
        // A sphere is beyond a band when its nearest surface point is, hence radius plus distance.
        // With radius 1, bands 10 and 20 and a centre 15 away, 121 < 225 counts and 441 < 225 does
        // not, giving band 1. Exact contact stays in the nearer band. An unbounded distance
        // squares to infinity, which no finite squared distance exceeds.
        const __m128 reach = _mm_add_ps(radius, _mm_load_ps(bands[b].v));
        // A lane that lies beyond adds -1 (all bits set), so subtracting counts it.
        count = _mm_sub_epi32(count, _mm_castps_si128(_mm_cmplt_ps(_mm_mul_ps(reach, reach), d2)));
    }
    return count;
}

// Does the work of BandCounts for eight spheres and has to give identical counts: where a piece is
// cut decides which of the two handles a given sphere, so any change belongs in both.
void BandCountsTwo(__m128 x, __m128 y, __m128 z, __m128 radius, __m128 x2, __m128 y2, __m128 z2,
                   __m128 radius2, const float* reference, const SphereBandDistance* bands,
                   uint64_t bandCount, __m128i* first, __m128i* second) {
    const __m128 d2 = DistanceSquared4(x, y, z, reference);
    const __m128 e2 = DistanceSquared4(x2, y2, z2, reference);
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (uint64_t k = 0; k < bandCount; ++k) {
        const __m128 band = _mm_load_ps(bands[k].v);
        const __m128 reachA = _mm_add_ps(radius, band);
        const __m128 reachB = _mm_add_ps(radius2, band);
        a = _mm_sub_epi32(a, _mm_castps_si128(_mm_cmplt_ps(_mm_mul_ps(reachA, reachA), d2)));
        b = _mm_sub_epi32(b, _mm_castps_si128(_mm_cmplt_ps(_mm_mul_ps(reachB, reachB), e2)));
    }
    *first = a;
    *second = b;
}

// Four consecutive spheres as lanes: x, y, z and radius vectors.
void LoadFour(const SphereRecord* s, __m128* x, __m128* y, __m128* z, __m128* r) {
    // Unaligned loads, because SphereRecord only guarantees float alignment. Each load brings in
    // one whole sphere, and the transpose turns four spheres into one vector per component.
    __m128 a = _mm_loadu_ps(&s[0].x), b = _mm_loadu_ps(&s[1].x), c = _mm_loadu_ps(&s[2].x),
           d = _mm_loadu_ps(&s[3].x);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    *x = a;
    *y = b;
    *z = c;
    *r = d;
}

// Writes the first n counts, n being 1 to 4, as whole bytes. Bit 7 therefore ends up clear, and a
// visibility test has to run after this, not before.
void StoreCounts(__m128i counts, uint8_t* out, uint32_t n) {
    // Counts stay below 128: pack the four 32-bit lanes into bytes.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(counts, counts), _mm_setzero_si128());
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    if (n == 4) {
        std::memcpy(out, &bytes, 4);
        return;
    }
    // A short tail is stored byte by byte, since the states just past the piece may belong to
    // another run. Counts 0, 2, 1 with n = 3 write those three bytes and leave the fourth alone.
    for (uint32_t k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(bytes >> (8 * k));
}

}  // namespace

void SphereGroupRegistry_Create() {
    // Repeated calls keep the existing registry and its groups.
    if (g_sphereGroupRegistry != nullptr) return;
    void* block = MemoryLabel_Allocate(sizeof(SphereGroupRegistry), 8, kSphereGroupLabel, __FILE__, __LINE__);
    g_sphereGroupRegistry = new (block) SphereGroupRegistry{};
    LabeledArray_Init(g_sphereGroupRegistry->groups, kSphereGroupArrayLabel);
}

// The group must not be registered already, or it would occupy two slots while remembering one.
// The index is taken before the push, when the count equals the slot about to be filled.
void SphereGroupRegistry_Add(SphereGroupRegistry* registry, SphereGroup* group) {
    group->registryIndex = static_cast<int32_t>(registry->groups.count);
    LabeledArray_PushBack(registry->groups, group);
}

void SphereGroupRegistry_Destroy() {
    if (g_sphereGroupRegistry != nullptr) {
        // The registry does not own its groups. They outlive it, so they are marked unregistered
        // here rather than left with indices into freed storage.
        for (SphereGroup* g : g_sphereGroupRegistry->groups) g->registryIndex = -1;
        LabeledArray_FreeAndReset(g_sphereGroupRegistry->groups);
        MemoryLabel_Release(g_sphereGroupRegistry, kSphereGroupLabel, __FILE__, __LINE__);
    }
    g_sphereGroupRegistry = nullptr;
}

// A new group starts out enabled if the registry exists at this point; otherwise it stays
// unregistered until SphereGroup_SetEnabled is called with a registry in place.
SphereGroup* SphereGroup_Create(ScriptObject* managedObject) {
    void* block = MemoryLabel_Allocate(sizeof(SphereGroup), 16, kSphereGroupLabel, __FILE__, __LINE__);
    auto* group = new (block) SphereGroup{};
    // Value initialisation leaves 0 here, which would read as registered in slot 0.
    group->registryIndex = -1;
    LabeledArray_Init(group->states, kSphereGroupArrayLabel);
    LabeledArray_Init(group->deliveredStates, kSphereGroupArrayLabel);
    LabeledArray_Init(group->bandDistances, kSphereGroupArrayLabel);
    if (g_sphereGroupRegistry != nullptr) SphereGroupRegistry_Add(g_sphereGroupRegistry, group);
    if (managedObject != nullptr && g_scriptRuntime.ScriptRuntime_NewHandle != nullptr)
        group->scriptObject = ScriptRuntimeApi_NewHandle(managedObject, 0);
    HeldObject_Enter(group);
    return group;
}

// Undoes SphereGroup_Create, accepting null. The group leaves the registry before its memory goes,
// because the next camera update would otherwise read it through the stale pointer.
void SphereGroup_Destroy(SphereGroup* group) {
    if (group == nullptr) return;
    HeldObject_Leave(group);
    Unregister(group);
    FreeHandle(group->pinHandle);
    FreeHandle(group->scriptObject);
    LabeledArray_FreeAndReset(group->bandDistances);
    LabeledArray_FreeAndReset(group->deliveredStates);
    LabeledArray_FreeAndReset(group->states);
    group->~SphereGroup();
    MemoryLabel_Release(group, kSphereGroupLabel, __FILE__, __LINE__);
}

void SphereGroup_DestroyUnreleased(SphereGroup* group) {
    if (group == nullptr) return;
    Log(kLogKindError, 62, "A sphere group was not disposed of; it is released now");
    SphereGroup_Destroy(group);
}

// Fills the gap with the last sphere instead of shifting, so that sphere changes its index:
// removing 1 of 5 moves sphere 4 to index 1. The record is moved inside the managed array itself,
// which the script can see.
void SphereGroup_RemoveSphere(SphereGroup* group, int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= group->sphereCount) {
        Log(kLogKindError, 84,
            "Sphere index " + std::to_string(index) + " is out of range (" +
                std::to_string(group->sphereCount) + " spheres)");
        return;
    }
    const uint32_t last = --group->sphereCount;
    group->spheres[index] = group->spheres[last];
    group->states[index] = group->states[last];
    // The delivered byte travels with its sphere; left behind, the next delivery would compare the
    // moved sphere with the state of the removed one.
    group->deliveredStates[index] = group->deliveredStates[last];
    group->states.count = last;
    group->deliveredStates.count = last;
}

// Being enabled is the same as being in the registry, so there is no separate flag. A call that
// changes nothing returns early, which prevents a double registration. A disabled group keeps its
// spheres and state bytes.
void SphereGroup_SetEnabled(SphereGroup* group, uint8_t enabled) {
    const bool registered = group->registryIndex >= 0;
    if (registered == (enabled != 0)) return;
    if (enabled) {
        if (g_sphereGroupRegistry != nullptr) SphereGroupRegistry_Add(g_sphereGroupRegistry, group);
    } else {
        Unregister(group);
    }
}

void SphereGroup_SetSpheres(SphereGroup* group, ScriptObject* array) {
    ScriptObject* current = nullptr;
    if (group->pinHandle != 0 && g_scriptRuntime.ScriptRuntime_HandleTarget != nullptr)
        current = ScriptRuntimeApi_HandleTarget(group->pinHandle);
    // Passing the array that is already pinned keeps its handle and only refreshes pointer and
    // length. Null always enters, so a leftover handle is released even when its target is null
    // too.
    if (array != current || array == nullptr) {
        FreeHandle(group->pinHandle);
        group->pinHandle = 0;
        if (array != nullptr && g_scriptRuntime.ScriptRuntime_NewHandle != nullptr)
            group->pinHandle = ScriptRuntimeApi_NewHandle(array, 1);
    }
    const int32_t length = array != nullptr ? ScriptArray_RawLength(array) : 0;
    // This raw pointer into managed memory stays valid only while pinHandle holds the array in
    // place.
    group->spheres = array != nullptr ? reinterpret_cast<SphereRecord*>(ScriptArray_Data(array)) : nullptr;
    // The capacity must be set first, because SphereGroup_SetSphereCount checks the count against
    // it.
    group->sphereCapacity = static_cast<uint32_t>(std::max(length, 0));
    SphereGroup_SetSphereCount(group, group->sphereCapacity);
}

// A count above the capacity is refused and leaves the group as it was. Both state arrays always
// change together. Added spheres start at zero in each, meaning hidden and in band 0, so the next
// delivery reports them only if they differ from that.
void SphereGroup_SetSphereCount(SphereGroup* group, uint32_t count) {
    if (count > group->sphereCapacity) {
        Log(kLogKindValueWarning, 121,
            "Sphere count " + std::to_string(count) + " is larger than the sphere array (" +
                std::to_string(group->sphereCapacity) + ")");
        return;
    }
    ResizeZeroed(group->states, count);
    ResizeZeroed(group->deliveredStates, count);
    group->sphereCount = count;
}

// Checks the whole input before changing anything, so a rejected call leaves the previous bands in
// force. A null pointer clears the bands, and equal neighbours are accepted.
void SphereGroup_SetBandDistances(SphereGroup* group, const float* distances, uint64_t count) {
    if (distances == nullptr) count = 0;
    // N distances give band values 0 to N, where N means beyond them all. The limit of 127 keeps
    // the value within the low seven bits, clear of the visible bit.
    if (count > kSphereGroupMaxBands) {
        Log(kLogKindError, 198,
            "Too many band distances: " + std::to_string(count) + " (at most " +
                std::to_string(kSphereGroupMaxBands) + ")");
        return;
    }
    for (uint64_t i = 0; i < count; ++i) {
        // NaN needs its own test because every ordering comparison with it is false, so the
        // ascending check would let it through.
        if (std::isnan(distances[i])) {
            Log(kLogKindError, 206, "Band distances must be numbers");
            return;
        }
        if (i + 1 < count && distances[i] > distances[i + 1]) {
            Log(kLogKindError, 206, "Band distances must be in ascending order");
            return;
        }
    }
    LabeledArray_Resize(group->bandDistances, count, true);
    for (uint64_t i = 0; i < count; ++i)
        group->bandDistances[i] =
            SphereBandDistance{{distances[i], distances[i], distances[i], distances[i]}};
    // The count test also keeps count - 1 from wrapping when there are no bands.
    group->lastBandUnbounded = count != 0 && distances[count - 1] >= kSphereBandUnbounded;
}

void SphereGroup_SetDistanceOriginObject(SphereGroup* group, EngineObject* object) {
    // Stores the id, not the pointer, so an object that is later destroyed simply fails to resolve
    // and the stored point applies again.
    group->referenceTransformId = object != nullptr ? object->instanceId : 0;
}

int32_t SphereGroup_CollectIndices(const SphereGroup* group, bool visible, int32_t band, int32_t mode,
                                   int32_t* result, int32_t resultLength, uint32_t firstIndex) {
    // Works on the latest computed bytes, not the delivered ones.
    const uint32_t count = std::min<uint32_t>(group->sphereCount, static_cast<uint32_t>(group->states.count));
    // In 64 bits, so a huge result length cannot wrap the end below the start.
    uint64_t end = count;
    if (result != nullptr)
        end = std::min<uint64_t>(end, static_cast<uint64_t>(firstIndex) +
                                          static_cast<uint64_t>(std::max(resultLength, 0)));
    const uint8_t wantVisible = visible ? kSphereVisibleBit : 0;
    int32_t n = 0;
    for (uint64_t i = firstIndex; i < end; ++i) {
        const uint8_t b = group->states[i];
        if ((mode & kSphereCollectAnyVisibility) == 0 && (b & kSphereVisibleBit) != wantVisible) continue;
        // Compares only the seven band bits. A band outside 0 to 127 matches nothing unless the
        // mode ignores bands.
        if ((mode & kSphereCollectAnyBand) == 0 && (b & 0x7F) != band) continue;
        if (result != nullptr) result[n] = static_cast<int32_t>(i);
        ++n;
    }
    return n;
}

void SphereGroup_SetReferencePoint(SphereGroup* group, const float point[3]) {
    group->referencePoint[0] = point[0];
    group->referencePoint[1] = point[1];
    group->referencePoint[2] = point[2];
    group->referencePoint[3] = 0.0f;
    // Without this, ReferencePointOf would keep preferring the transform over the point just set.
    group->referenceTransformId = 0;
}

// Returns null when there is nothing to compute; otherwise the caller owns the data and must see
// that it reaches SphereGroupJobs_Free. The entries borrow the groups' arrays, and the scene and
// visibility are borrowed as well, so all of them have to outlast the jobs.
SphereGroupJobData* SphereGroupJobs_Prepare(const CullingScene* scene, int32_t cameraId,
                                            const SceneVisibility* visibility, SphereGroupRegistry* registry,
                                            uint32_t workerCount) {
    if (registry == nullptr || registry->groups.count == 0) return nullptr;
    void* block = MemoryLabel_Allocate(sizeof(SphereGroupJobData), 8, kJobLabel, __FILE__, __LINE__);
    auto* data = new (block) SphereGroupJobData{};
    data->scene = scene;
    data->occlusionReady = visibility != nullptr ? &visibility->occlusionReady : nullptr;
    if (visibility != nullptr && visibility->occlusionReady)
        data->occlusionQuery = OcclusionService_BeginSphereQuery(visibility->occlusionData);
    LabeledArray_Init(data->pieceEntries, kJobLabel);
    LabeledArray_Init(data->pieces, kJobLabel);
    // Sized for every registered group, though groups of other cameras are skipped, so entryCount
    // may end up smaller.
    data->entries = static_cast<SphereGroupJobEntry*>(MemoryLabel_Allocate(
        sizeof(SphereGroupJobEntry) * registry->groups.count, 16, kJobLabel, __FILE__, __LINE__));
    uint64_t total = 0;
    for (SphereGroup* group : registry->groups) {
        // A group whose camera no longer resolves counts as unbound and is processed for whichever
        // camera is being culled.
        const bool bound = ResolvesToObject(group->cameraId);
        if (bound && group->cameraId != cameraId) continue;  // another camera's group keeps its bytes
        const bool bands = group->bandDistances.count != 0;
        SphereGroupJobEntry& e = data->entries[data->entryCount++];
        // The allocation is raw memory, so fields not set below, such as the band data of a group
        // without bands, need these defaults.
        e = SphereGroupJobEntry{};
        e.spheres = group->spheres;
        e.sphereCount = group->spheres != nullptr ? group->sphereCount : 0;
        e.states = group->states.data;
        // Bit 0 stands for a bound camera and asks for the plane test; bit 1 stands for bands.
        // Without a camera, the visible bit ends up clear in both modes.
        e.mode = bound ? (bands ? 3 : 1) : (bands ? 2 : 0);
        if (bands) {
            ReferencePointOf(*group, e.referencePoint);
            e.bandDistances = group->bandDistances.data;
            e.bandCount = group->bandDistances.count;
            e.clearBeyondLastBand = group->lastBandUnbounded ? 0 : 1;
        }
        total += e.sphereCount;
    }
    if (total == 0) {
        SphereGroupJobs_Free(data);
        return nullptr;
    }
    uint32_t runs = 1;
    if (workerCount != 0) {
        const uint64_t byCount = (total + kSpheresPerRun - 1) / kSpheresPerRun;
        // Two runs per worker plus two, but no more than the spheres justify. With 1000 spheres
        // and 3 workers that is the smaller of 8 and 4, so 4 runs unless kMaxJobRanges is lower.
        // Without workers everything goes into a single run.
        runs = static_cast<uint32_t>(std::min<uint64_t>({2ull * workerCount + 2, byCount, kMaxJobRanges}));
    }
    // Rounded up so that runs times budget covers the total; rounding down could open one run too
    // many.
    const uint64_t budget = static_cast<uint64_t>(std::ceil(static_cast<double>(total) / runs));
    // Each piece either finishes an entry or fills a run, so there can be no more pieces than
    // entries plus runs.
    LabeledArray_Reserve(data->pieces, data->entryCount + runs, true);
    LabeledArray_Reserve(data->pieceEntries, data->entryCount + runs, true);
    int32_t run = -1;
    // Starting with a full budget makes the first sphere open run 0.
    uint64_t fill = budget;
    for (uint32_t ei = 0; ei < data->entryCount; ++ei) {
        SphereGroupJobEntry& e = data->entries[ei];
        e.pieceRange = JobRange{static_cast<uint32_t>(data->pieces.count), 0, 0};
        for (uint64_t position = 0; position < e.sphereCount;) {
            if (fill >= budget) {
                ++run;
                data->runs[run] = JobRange{static_cast<uint32_t>(data->pieces.count), 0, 0};
                fill = 0;
            }
            // Stops at the end of the entry or of the run's budget, whichever is nearer. Entries
            // of 300 and 700 spheres with a budget of 250 give pieces of 250, then 50 and 200
            // sharing run 1, then 250 and 250. Pieces never overlap, so runs write disjoint bytes.
            const uint64_t take = std::min(e.sphereCount - position, budget - fill);
            LabeledArray_PushBack(data->pieces,
                                  JobRange{static_cast<uint32_t>(position), static_cast<int32_t>(take), 0});
            LabeledArray_PushBack(data->pieceEntries, ei);
            ++data->runs[run].count;
            fill += take;
            position += take;
        }
        e.pieceRange.count = static_cast<int32_t>(data->pieces.count - e.pieceRange.start);
    }
    data->runCount = static_cast<uint32_t>(run + 1);
    return data;
}

void SphereGroups_BuildJobs(JobFence* out, const CullingScene* scene, int32_t cameraId,
                            const SceneVisibility* visibility, SphereGroupRegistry* registry,
                            JobFence dependency) {
    SphereGroupJobData* data = SphereGroupJobs_Prepare(scene, cameraId, visibility, registry,
                                                       JobSystem_WorkerCount(JobSystem_Global()));
    // With nothing to do, out stays untouched; the caller recognises this by its null job.
    if (data == nullptr) return;
    // The flag tells whether out holds the same fence as the dependency, which was passed by value
    // and so keeps its fields.
    JobFence_Release(out, out->job == dependency.job && out->id == dependency.id);
    // The data now belongs to the scheduled job, with SphereGroupJobs_Free passed along as its
    // combine step.
    JobSystem_ScheduleWithCombine(out, SphereGroupJob_Run, data, data->runCount, SphereGroupJobs_Free,
                                  &dependency);
}

// Takes void* to fit the scheduler's callback, and is also called directly when no group has
// spheres. The members go first, since the block that holds their pointers is released last.
void SphereGroupJobs_Free(void* block) {
    auto* data = static_cast<SphereGroupJobData*>(block);
    MemoryLabel_Release(data->entries, kJobLabel, __FILE__, __LINE__);
    LabeledArray_FreeAndReset(data->pieceEntries);
    LabeledArray_FreeAndReset(data->pieces);
    data->~SphereGroupJobData();
    MemoryLabel_Release(data, kJobLabel, __FILE__, __LINE__);
}

// Replaces each state byte with the band count, clearing the visible bit on the way. A piece of 15
// spheres is handled as 8, then 4, then 3.
void SphereGroupJob_BandTest(const SphereGroupJobEntry& entry, const JobRange& piece) {
    const uint32_t end = piece.start + static_cast<uint32_t>(piece.count);
    __m128 x, y, z, r;
    uint32_t i = piece.start;
    for (; i + 8 <= end; i += 8) {
        // Two groups side by side keep both band loops' additions in flight.
        __m128 x2, y2, z2, r2;
        LoadFour(entry.spheres + i, &x, &y, &z, &r);
        LoadFour(entry.spheres + i + 4, &x2, &y2, &z2, &r2);
        __m128i first, second;
        BandCountsTwo(x, y, z, r, x2, y2, z2, r2, entry.referencePoint, entry.bandDistances, entry.bandCount,
                      &first, &second);
        StoreCounts(first, entry.states + i, 4);
        StoreCounts(second, entry.states + i + 4, 4);
    }
    for (; i + 4 <= end; i += 4) {
        LoadFour(entry.spheres + i, &x, &y, &z, &r);
        StoreCounts(BandCounts(x, y, z, r, entry.referencePoint, entry.bandDistances, entry.bandCount),
                    entry.states + i, 4);
    }
    if (i < end) {
        // The last one to three spheres go through a four-record block; lanes
        // past the piece repeat its last sphere and are not stored.
        const uint32_t n = end - i;
        SphereRecord block[4];
        // With two spheres left the block holds them as 0, 1, 1, 1. Loading four directly could
        // read past the end of the array.
        for (uint32_t k = 0; k < 4; ++k) block[k] = entry.spheres[i + std::min(k, n - 1)];
        LoadFour(block, &x, &y, &z, &r);
        StoreCounts(BandCounts(x, y, z, r, entry.referencePoint, entry.bandDistances, entry.bandCount),
                    entry.states + i, n);
    }
}

// Changes only the visible bit, so band bits written beforehand survive. Occlusion data, when
// ready, replaces the plane loop entirely.
void SphereGroupJob_PlaneTest(const SphereGroupJobEntry& entry, const JobRange& piece,
                              const SphereGroupJobData& data) {
    const uint32_t first = piece.start;
    const uint32_t end = piece.start + static_cast<uint32_t>(piece.count);
    if (data.occlusionReady != nullptr && *data.occlusionReady) {
        // Receives the arrays from their start; first and end are indices into the whole entry,
        // not offsets within the piece.
        OcclusionService_TestSpheres(&entry.spheres[0].x, data.occlusionQuery, first, end, entry.states,
                                     kSphereVisibleBit, 1);
        return;
    }
    const CullingParameters& p = data.scene->parameters;
    // Keeps the count within what the parameters can hold. With zero planes the loop below rejects
    // nothing and every sphere is marked visible.
    const int32_t planeCount = std::clamp(p.planeCount, 0, kCullingMaxPlanes);
    PackedPlanes4 packed[3];
    const int32_t lanes = PackPlanesSoA(p.planes, planeCount, packed);
    for (uint32_t i = first; i < end; ++i) {
        const SphereRecord& s = entry.spheres[i];
        const __m128 cx = _mm_set1_ps(s.x), cy = _mm_set1_ps(s.y), cz = _mm_set1_ps(s.z);
        const __m128 negativeRadius = _mm_set1_ps(-s.radius);
        bool outside = false;
        for (int32_t g = 0; g < lanes / 4 && !outside; ++g) {
            __m128 d = _mm_add_ps(_mm_mul_ps(cx, _mm_load_ps(packed[g].a)),
                                  _mm_mul_ps(cy, _mm_load_ps(packed[g].b)));
            d = _mm_add_ps(_mm_add_ps(d, _mm_mul_ps(cz, _mm_load_ps(packed[g].c))), _mm_load_ps(packed[g].d));
            // One plane with the whole sphere on its negative side is enough to reject it. With
            // radius 2, a signed distance of -2.5 is outside, while -2 just touches and stays
            // visible.
            outside = _mm_movemask_ps(_mm_cmplt_ps(d, negativeRadius)) != 0;
        }
        entry.states[i] = outside ? static_cast<uint8_t>(entry.states[i] & ~kSphereVisibleBit)
                                  : static_cast<uint8_t>(entry.states[i] | kSphereVisibleBit);
    }
}

// Works through one run's pieces, which may come from several groups. Other runs execute at the
// same time on the same shared data, so only the state bytes of these pieces may be written.
void SphereGroupJob_Run(void* block, uint32_t run) {
    const auto* data = static_cast<const SphereGroupJobData*>(block);
    const JobRange& pieces = data->runs[run];
    for (int32_t k = 0; k < pieces.count; ++k) {
        const uint32_t p = pieces.start + static_cast<uint32_t>(k);
        const SphereGroupJobEntry& entry = data->entries[data->pieceEntries[p]];
        const JobRange& piece = data->pieces[p];
        const uint32_t end = piece.start + static_cast<uint32_t>(piece.count);
        switch (entry.mode) {
            case 0:
                for (uint32_t i = piece.start; i < end; ++i)
                    entry.states[i] &= static_cast<uint8_t>(~kSphereVisibleBit);
                break;
            case 1:
                SphereGroupJob_PlaneTest(entry, piece, *data);
                break;
            case 2:
                SphereGroupJob_BandTest(entry, piece);
                break;
            case 3:
                // The band test has to come first, as it overwrites the byte that the plane test
                // then marks.
                SphereGroupJob_BandTest(entry, piece);
                SphereGroupJob_PlaneTest(entry, piece, *data);
                break;
            default:
                break;
        }
        // A band value equal to bandCount means beyond the last distance: with three bands,
        // spheres in band 3 are hidden. This must follow the plane test, which could set the bit
        // again.
        if (entry.clearBeyondLastBand) {
            for (uint32_t i = piece.start; i < end; ++i)
                if ((entry.states[i] & 0x7F) >= entry.bandCount)
                    entry.states[i] &= static_cast<uint8_t>(~kSphereVisibleBit);
        }
    }
}

// Sends one batch of changed spheres and records them as delivered. The temporary buffer is sized
// for the case that every sphere changed.
void SphereGroup_DeliverResults(SphereGroup* group) {
    const uint32_t n = std::min<uint32_t>(group->sphereCount, static_cast<uint32_t>(group->states.count));
    if (n == 0) return;
    auto* changes = static_cast<SphereStateChange*>(
        MemoryLabel_Allocate(sizeof(SphereStateChange) * n, 4, kMemoryLabelTemp, __FILE__, __LINE__));
    int32_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t now = group->states[i];
        if (now == group->deliveredStates[i]) continue;
        changes[count++] = SphereStateChange{i, group->deliveredStates[i], now, {0, 0}};
        // Written after the change record has copied the previous value. It advances even when no
        // hook is installed, so such changes are not reported later.
        group->deliveredStates[i] = now;
    }
    if (count != 0 && g_sphereGroupScriptHooks->deliverChanges != nullptr)
        g_sphereGroupScriptHooks->deliverChanges(group->scriptObject, changes, count);
    // The batch is gone after this, so the hook must copy whatever it wants to keep.
    MemoryLabel_Release(changes, kMemoryLabelTemp, __FILE__, __LINE__);
}

void SphereGroups_UpdateForCamera(SphereGroupRegistry* registry, const CullingScene* scene, int32_t cameraId,
                                  const SceneVisibility* visibility, CullingResults* results) {
    if (registry == nullptr) return;
    JobFence fence{};
    // The jobs depend on the scene culling fence and so do not start before that work is done.
    SphereGroups_BuildJobs(&fence, scene, cameraId, visibility, registry, results->sceneCullingFence);
    if (fence.job != nullptr) {
        // Delivery reads the bytes the jobs write, so it has to wait here. A null job means
        // nothing was scheduled.
        JobFence_Wait(nullptr, fence, 1);
        fence = {};
    }
    // Count and slot are read afresh on every pass, because delivery runs script code that can add
    // or remove groups.
    for (uint64_t i = 0; i < registry->groups.count; ++i) {
        SphereGroup* group = registry->groups[i];
        // Zero means no camera; without the second test, a camera id of 0 would match every
        // unbound group.
        if (group->cameraId == cameraId && cameraId != 0) SphereGroup_DeliverResults(group);
    }
}

}  // namespace orrery
