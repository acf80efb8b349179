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

#include "core/dense_hash.h"
#include "core/hash_functions.h"
#include "core/labeled_array.h"

namespace orrery {

class Camera;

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

struct ScreenItemSet {
    explicit ScreenItemSet(uint16_t label) : cameras(label) { LabeledArray_Init(items, label); }
    ~ScreenItemSet();
    ScreenItemSet(const ScreenItemSet&) = delete;
    ScreenItemSet& operator=(const ScreenItemSet&) = delete;

    CameraBrightnessMap cameras;
    LabeledArray<ScreenItem> items;
    int32_t cameraId = 0;  // the camera whose frame is being drawn
};

// The first free slot (marked in use, its brightness 0 for every camera) or
// a new item with the creation defaults (every camera's array grows by one).
uint32_t ScreenItemSet_AllocateItem(ScreenItemSet* set, void* owner, uint32_t value);
void ScreenItemSet_ReleaseItem(ScreenItemSet* set, uint32_t slot);
// The camera's brightness array, one value per item slot; made (all 0) on
// first use.
LabeledArray<float>* ScreenItemSet_CameraBrightness(ScreenItemSet* set, const Camera* camera);
// Null when the camera has no entry.
LabeledArray<float>* ScreenItemSet_FindCameraBrightness(ScreenItemSet* set, const Camera* camera);

}  // namespace orrery
