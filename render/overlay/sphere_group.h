// Sphere groups: scripts register bounding spheres and learn, per camera,
// which are visible and in which distance band each lies. Enabled groups live
// in one registry; when a camera is culled, visibility jobs compute one state
// byte per sphere (bit 7 visible, bits 0..6 the band index), the culling
// thread waits for them, and every group bound to that camera hands the
// spheres whose byte changed since its last delivery to the script side.
// Groups, the registry and deliveries belong to the main thread; the jobs
// write only the state bytes of their own pieces.
#pragma once

#include <cstdint>

#include "services/hooks/hook_registry.h"

#include "core/containers/labeled_array.h"
#include "render/culling/shadow_caster_culling.h"
#include "scripting/script_runtime_api.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;

inline constexpr uint16_t kSphereGroupLabel = 68;
inline constexpr uint16_t kSphereGroupArrayLabel = 77;
inline constexpr uint8_t kSphereVisibleBit = 0x80;
inline constexpr uint64_t kSphereGroupMaxBands = 127;
// A last band distance at least this far away bounds nothing.
inline constexpr float kSphereBandUnbounded = 1.0e30f;

struct SphereRecord {
    float x, y, z, radius;
};
static_assert(sizeof(SphereRecord) == 16);

// One band distance, splatted for four-sphere tests.
struct alignas(16) SphereBandDistance {
    float v[4];
};

// Scripts hold groups by address, from SphereGroup_Create to SphereGroup_Destroy.
inline constexpr HeldKind kSphereGroupHeld{"sphere group"};

struct SphereGroup {
    static constexpr const HeldKind& kHeldByScripts = kSphereGroupHeld;
    ManagedHandle scriptObject;
    int32_t registryIndex;  // -1 when not registered
    int32_t cameraId;       // 0: bound to no camera
    SphereRecord* spheres;  // the pinned managed array
    uint32_t sphereCapacity;
    uint32_t sphereCount;
    LabeledArray<uint8_t> states;
    LabeledArray<uint8_t> deliveredStates;
    float referencePoint[4];
    int32_t referenceTransformId;
    LabeledArray<SphereBandDistance> bandDistances;
    uint8_t lastBandUnbounded;
    ManagedHandle pinHandle;
};

struct SphereGroupRegistry {
    LabeledArray<SphereGroup*> groups;
};
extern SphereGroupRegistry* g_sphereGroupRegistry;

// The element handed to the script side; its layout is shared with it.
struct SphereStateChange {
    uint32_t index;
    uint8_t previous;
    uint8_t current;
    uint8_t unused[2];
};
static_assert(sizeof(SphereStateChange) == 8);

// Installed by the script bindings: hands one group's changes to its managed
// object (null handle: none) and reports what the script throws.
struct SphereGroupScriptHooks {
    void (*deliverChanges)(ManagedHandle scriptObject, const SphereStateChange* changes, int32_t count);
};
extern HookSlot<SphereGroupScriptHooks> g_sphereGroupScriptHooks;
void SphereGroupScript_InstallHooks(const SphereGroupScriptHooks& hooks);
void SphereGroupScript_UninstallHooks();

struct SphereGroupJobEntry {
    const SphereRecord* spheres;
    uint64_t sphereCount;
    JobRange pieceRange;  // first piece and piece count of this entry
    float referencePoint[4];
    const SphereBandDistance* bandDistances;
    int32_t mode;  // 0 clear, 1 planes, 2 bands, 3 bands then planes
    uint64_t bandCount;
    uint8_t clearBeyondLastBand;
    uint8_t* states;
};

struct SphereGroupJobData {
    const CullingScene* scene;
    uint64_t occlusionQuery;
    const uint8_t* occlusionReady;
    SphereGroupJobEntry* entries;
    uint32_t entryCount;
    LabeledArray<uint32_t> pieceEntries;
    LabeledArray<JobRange> pieces;  // first sphere and count within one entry
    JobRange runs[kMaxJobRanges];   // pieces [start, start + count)
    uint32_t runCount;
};

void SphereGroupRegistry_Create();
void SphereGroupRegistry_Add(SphereGroupRegistry* registry, SphereGroup* group);
void SphereGroupRegistry_Destroy();

// Script-side lifetime and settings.
SphereGroup* SphereGroup_Create(ScriptObject* managedObject);
void SphereGroup_Destroy(SphereGroup* group);
// The destruction path of a group its script never released: logged first.
void SphereGroup_DestroyUnreleased(SphereGroup* group);
void SphereGroup_RemoveSphere(SphereGroup* group, int32_t index);
void SphereGroup_SetEnabled(SphereGroup* group, uint8_t enabled);
// Pins the managed array of SphereRecords (null: none) and uses all of it.
void SphereGroup_SetSpheres(SphereGroup* group, ScriptObject* array);
void SphereGroup_SetSphereCount(SphereGroup* group, uint32_t count);
void SphereGroup_SetBandDistances(SphereGroup* group, const float* distances, uint64_t count);
void SphereGroup_SetReferencePoint(SphereGroup* group, const float point[3]);
// The reference point follows the object's transform (null: the stored point).
void SphereGroup_SetDistanceOriginObject(SphereGroup* group, EngineObject* object);
// The same operations under the names the camera's culling side uses.
inline void SphereGroup_Resize(SphereGroup* group, uint32_t count) { SphereGroup_SetSphereCount(group, count); }
inline void SphereGroup_StoreBandLimits(SphereGroup* group, const float* limits, uint64_t count) {
    SphereGroup_SetBandDistances(group, limits, count);
}

// Queries over the state bytes; the index must be below the sphere count.
inline bool SphereGroup_IsEnabled(const SphereGroup* group) { return group->registryIndex != -1; }
inline bool SphereGroup_GetVisibleBit(const SphereGroup* group, uint32_t index) {
    return (group->deliveredStates[index] & kSphereVisibleBit) != 0;
}
inline int32_t SphereGroup_GetBand(const SphereGroup* group, uint32_t index) { return group->states[index] & 0x7F; }
// Mode bit 0: any visibility; bit 1: any band. Writes the matching indices
// from firstIndex on into result (at most resultLength of them; a null
// result only counts) and answers how many matched.
inline constexpr int32_t kSphereCollectAnyVisibility = 1;
inline constexpr int32_t kSphereCollectAnyBand = 2;
int32_t SphereGroup_CollectIndices(const SphereGroup* group, bool visible, int32_t band, int32_t mode,
                                   int32_t* result, int32_t resultLength, uint32_t firstIndex);

// Per camera cull.
void SphereGroups_UpdateForCamera(SphereGroupRegistry* registry, const CullingScene* scene, int32_t cameraId,
                                  const SceneVisibility* visibility, CullingResults* results);
void SphereGroups_BuildJobs(JobFence* out, const CullingScene* scene, int32_t cameraId,
                            const SceneVisibility* visibility, SphereGroupRegistry* registry,
                            JobFence dependency);
// The job data for `workerCount` workers, or null when there is no sphere.
SphereGroupJobData* SphereGroupJobs_Prepare(const CullingScene* scene, int32_t cameraId,
                                            const SceneVisibility* visibility, SphereGroupRegistry* registry,
                                            uint32_t workerCount);
void SphereGroupJob_Run(void* data, uint32_t run);
void SphereGroupJobs_Free(void* data);
void SphereGroupJob_BandTest(const SphereGroupJobEntry& entry, const JobRange& piece);
void SphereGroupJob_PlaneTest(const SphereGroupJobEntry& entry, const JobRange& piece,
                              const SphereGroupJobData& data);
void SphereGroup_DeliverResults(SphereGroup* group);

}  // namespace orrery
