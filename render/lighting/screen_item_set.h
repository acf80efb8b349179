// Screen items: sprites drawn in screen space at a world position or along
// a direction, faded in and out per camera as they become visible or
// hidden. The set keeps the items (slots reused through their in-use byte)
// and, per camera, one brightness per item slot. Items and the map change
// on the main thread only; the render loop and its occlusion jobs read them
// and write only their own items' brightness.
//
//   ScreenItemSet set;
//   ScreenItemSet_Init(&set, label);
//   uint32_t slot = ScreenItemSet_AllocateItem(&set, component, 0);
//   LabeledArray<float>* brightness = ScreenItemSet_CameraBrightness(&set, camera);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/hashing/hash_functions.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class Camera;
class PhysicsRayQuery;
struct JobSystem;

struct ScreenItem {
    float color[4];     // RGBA; 0 at creation
    float position[3];  // world position, or a direction when directional
    int32_t assetId;
    void* owner;          // the component the item belongs to
    int32_t layerMask;    // -1 at creation; rays test against its complement
    float scale;          // multiplies the brightness when drawn; 0 at creation
    float fadeSpeed;      // brightness per second; 3 at creation
    uint32_t value;       // given at allocation
    uint8_t directional;  // 0 at creation
    uint8_t inUse;        // 1 at creation
    uint8_t padding[6];
};
static_assert(sizeof(ScreenItem) == 64);
static_assert(offsetof(ScreenItem, owner) == 32);
static_assert(offsetof(ScreenItem, inUse) == 57);

// Pointer keys hashed by the 64-bit finaliser reduced modulo 2^32 - 1.
struct CameraKeyHash {
    static uint32_t Hash(const Camera* key) { return PointerHash_Fmix64(reinterpret_cast<uintptr_t>(key)); }
};
// The brightness arrays belong to the map and carry its label.
struct BrightnessArrayEntry {
    static constexpr bool kOwning = true;
    template <class B, class K>
    static void Construct(B& bucket, const K& key, uint16_t label) {
        bucket.key = key;
        bucket.value = LabeledArray<float>{};
        LabeledArray_Init(bucket.value, label);
    }
    template <class B>
    static void Destroy(B& bucket, uint16_t) {
        LabeledArray_FreeAndReset(bucket.value);
    }
};
using CameraBrightnessMap =
    DenseHashTable<DenseHashTraits<DenseMapBucket<const Camera*, LabeledArray<float>>, 16, CameraKeyHash,
                                   ValueKeyEqual, BrightnessArrayEntry>>;
static_assert(sizeof(CameraBrightnessMap::Bucket) == 48);

// The camera's brightness array, null when it has no entry.
inline LabeledArray<float>* CameraBrightnessMap_Find(CameraBrightnessMap& map, const Camera* key) {
    auto* bucket = map.Find(key);
    return bucket == map.End() ? nullptr : &bucket->value;
}
// The camera's array, a new empty one (the map's label) when it had none.
inline LabeledArray<float>* CameraBrightnessMap_FindOrInsert(CameraBrightnessMap& map, const Camera* key) {
    return &map.FindOrInsert(key).bucket->value;
}
// Rebuilds the map over 2^n buckets (newMask = 2^n - 1), keeping every entry.
inline void CameraBrightnessMap_Rehash(CameraBrightnessMap& map, uint32_t newMask) {
    DenseHashSet_Rehash(map, newMask);
}

class Material;
// The built-in resource the items are drawn with when the set names no shader.
inline constexpr const char kScreenItemShaderName[] = "Hidden/Internal-ScreenItem";

struct ScreenItemSet {
    explicit ScreenItemSet(uint16_t label) : cameras(label) { LabeledArray_Init(items, label); }
    ~ScreenItemSet();
    ScreenItemSet(const ScreenItemSet&) = delete;
    ScreenItemSet& operator=(const ScreenItemSet&) = delete;

    CameraBrightnessMap cameras;
    LabeledArray<ScreenItem> items;
    int32_t cameraId = 0;       // the camera whose frame is being drawn
    // The shader the items are drawn with (0: none yet; the draw takes the
    // built-in screen-item shader then) and the material made from it on
    // the first draw that finds it, destroyed with the set.
    int32_t shaderId = 0;
    Material* material = nullptr;
    JobSystem* jobs = nullptr;  // null: the engine's shared pool
};

// The engine's one set: made by the lighting module's start-up, null before
// and after. Enabled screen-item components keep their items in it.
inline constexpr uint16_t kScreenItemSetLabel = 2;
extern ScreenItemSet* g_screenItemSet;
void ScreenItemSet_CreateGlobal();
void ScreenItemSet_DestroyGlobal();

// The first free slot (marked in use, its brightness 0 for every camera) or
// a new item with the creation defaults (every camera's array grows by one).
uint32_t ScreenItemSet_AllocateItem(ScreenItemSet* set, void* owner, uint32_t value);
void ScreenItemSet_ReleaseItem(ScreenItemSet* set, uint32_t slot);
// Every camera's array grows by one (0) for a new item slot.
void ScreenItemSet_GrowArrays(ScreenItemSet* set);
// The camera's brightness array, one value per item slot; made (all 0) on
// first use.
LabeledArray<float>* ScreenItemSet_CameraBrightness(ScreenItemSet* set, const Camera* camera);
// Null when the camera has no entry.
LabeledArray<float>* ScreenItemSet_FindCameraBrightness(ScreenItemSet* set, const Camera* camera);
// Drops the camera's entry (a destroyed camera's: a camera made later at
// its address starts from no brightness, and the map does not grow with
// every camera the run ever had). Nothing for a null set.
void ScreenItemSet_ForgetCamera(ScreenItemSet* set, const Camera* camera);

// One occlusion job: up to ten items of the camera with their brightness
// and screen position ({x, y} normalised to the viewport, depth).
inline constexpr uint32_t kOcclusionJobCapacity = 10;
// Items are visible strictly inside this range of normalised x and y.
inline constexpr float kScreenItemVisibleMin = 0.0f;
inline constexpr float kScreenItemVisibleMax = 1.0f;
struct OcclusionJob {
    ScreenItem* items[kOcclusionJobCapacity];
    float* brightness[kOcclusionJobCapacity];
    float results[kOcclusionJobCapacity][3];
    uint32_t count;
    float farDistance;
    float cameraPosition[3];
    float directionalDistance;  // where a directional item is placed on the screen
    float frameTime;            // seconds the brightness moves over
    PhysicsRayQuery* queries[2];
    int32_t scenes[2];
};
// No items, the camera's far distance and position, no interfaces.
void OcclusionJob_Init(OcclusionJob* job, Camera* camera);
// Moves each item's brightness towards 1 when a ray from the camera reaches
// it unblocked (by neither physics back end, against the complement of the
// item's layer mask) and it lies on the screen in front of the far plane,
// else towards 0, by at most fade speed x frame time. Worker threads.
void OcclusionJob_Run(OcclusionJob* job);
// Runs the occlusion jobs of the set's camera and returns their number: none
// when the camera does not resolve or has no brightness array.
uint32_t ScreenItems_ScheduleOcclusion(ScreenItemSet* set);

// Objects that components link to keep a 64-bit mask of the component kinds
// linked to them.
struct LinkMaskOwner {
    uint64_t linkMask = 0;
};
struct ComponentLink {
    LinkMaskOwner* object = nullptr;
    int32_t kind = 0;  // bit number in the link masks, 0..63
};
// Moves the kind's bit from the old object's mask to the new one's when the
// object changes, then stores it; returns 0.
int32_t Component_SetLinkedObject(ComponentLink* link, LinkMaskOwner* object);

}  // namespace orrery
