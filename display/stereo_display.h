// The stereo display: what drives rendering to a multi-view display. It
// holds its settings and its per-frame state (passes, per-view poses and
// projections) in blocks reached through double-indirection handles (a block
// may be replaced while the handle stays), up to three tracked transforms,
// the engine objects of the display by id, and the values scripts may
// override. Accessors run on the script thread and take no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;
class TransformComponent;
class RenderTargetTexture;

struct StereoValueRecord {
    int32_t kind;
    int32_t aux;
    float first;
    float second;
};

struct StereoDisplaySettings {
    int32_t mode;
    StereoValueRecord value;
    float scalar1;
    float scalar2;
    uint8_t flag1;
    float scalar3;
    uint8_t flag2;
    int32_t value4;
    float vectors[9];
    float scalar5;
    int32_t value6;
};

struct StereoPassRecord {
    int32_t targetId;
    uint8_t body[260];
    int32_t passValue;
    uint32_t reserved;
};
static_assert(sizeof(StereoPassRecord) == 272);
static_assert(offsetof(StereoPassRecord, passValue) == 264);

// The projection parameters of one view: its frustum edges at the near
// plane, the near and far distances and the matrix built from them.
struct StereoProjectionBlock {
    float left, right, bottom, top, nearPlane, farPlane;
    float reserved[11];
};
static_assert(sizeof(StereoProjectionBlock) == 68);

struct StereoViewRecord {
    float position[3];
    float rotation[4];
    StereoProjectionBlock projection;
    int32_t viewValue;
};
static_assert(sizeof(StereoViewRecord) == 100);

struct StereoDisplayState {
    uint8_t header[8];
    StereoPassRecord passes[4];
    StereoViewRecord views[4];
    int32_t passCount;
    int32_t defaultModeCount;
    int32_t supportedModes;
    float displayValue;
};
static_assert(offsetof(StereoDisplayState, passes) == 8);
static_assert(offsetof(StereoDisplayState, views) == 8 + 4 * 272);

// Engine objects of the display by 32-bit id, and the slots they are
// spread over (at least one).
struct StereoObjectRegistry {
    DenseHashMapU32<EngineObject*> objects;
    LabeledArray<EngineObject*> slots;
    int32_t slotCount;
    uint8_t changed;
};
EngineObject* StereoObjectRegistry_Find(StereoObjectRegistry* registry, int32_t id);
void StereoObjectRegistry_Add(StereoObjectRegistry* registry, int32_t id, EngineObject* object);
// Gives the registry storage for slotCount slots.
void StereoObjectRegistry_ApplySlotCount(StereoObjectRegistry* registry);

// Entries of 168 bytes keyed by 32-bit id; an entry of kind 2 links to
// another entry by id.
struct StereoObjectMapBucket {
    uint32_t hash;
    uint32_t key;
    EngineObject* object;
    uint8_t fieldsA[64];
    int32_t kind;
    uint8_t fieldsB[36];
    uint32_t linkedKey;
    uint8_t fieldsC[44];
};
static_assert(sizeof(StereoObjectMapBucket) == 168);
inline constexpr int32_t kStereoMapEntryLinked = 2;
using StereoObjectMap = DenseHashTable<DenseHashTraits<StereoObjectMapBucket, 8, Jenkins32KeyHash>>;
// The live bucket of the id, or null: the find result is walked past
// deleted and empty buckets, and reaching the table's end means absent.
StereoObjectMapBucket* StereoObjectMap_Find(const StereoObjectMap* map, uint32_t id);

// Scripts hold displays by address, from StereoDisplay_Create to
// StereoDisplay_Destroy.
inline constexpr HeldKind kStereoDisplayHeld{"stereo display"};

struct StereoDisplay {
    static constexpr const HeldKind& kHeldByScripts = kStereoDisplayHeld;
    uint8_t linkedTransform;
    uint64_t renderEventData[4];
    StereoDisplaySettings** settings;
    StereoDisplayState** state;
    StereoObjectRegistry registry;
    StereoObjectMap objectMap;
    uint8_t flagA;
    uint8_t flagB;
    int32_t valueC;
    uint8_t trackedValueChanged;
    uint8_t overrideActive;
    float overrideValue;
    int32_t acceptedMode;
    int32_t modeCountOverride;
    float viewScale;
    float trackedValue;
    uint8_t constantValueEnable;
    TransformComponent* trackedTransforms[3];

    // The blocks the handles point at, while the display owns them.
    StereoDisplaySettings* ownSettings;
    StereoDisplayState* ownState;
};

// The read-only constant: the neutral view scale, the override getter's
// value without an override and the facade's default.
inline constexpr float kStereoNeutralValue = 1.0f;

// A display with zeroed settings and state blocks of its own.
StereoDisplay* StereoDisplay_Create();
void StereoDisplay_Destroy(StereoDisplay* display);

inline StereoDisplaySettings* StereoDisplay_Settings(StereoDisplay* display) { return *display->settings; }
inline StereoDisplayState* StereoDisplay_State(StereoDisplay* display) { return *display->state; }

bool StereoDisplay_IsFlagAClear(StereoDisplay* display);
bool StereoDisplay_GetFlagB(StereoDisplay* display);
int32_t StereoDisplay_GetValueC(StereoDisplay* display);

int32_t StereoDisplay_GetMode(StereoDisplay* display);
float StereoDisplay_GetConstantValue(StereoDisplay* display);
float StereoDisplay_GetScalar1(StereoDisplay* display);
void StereoDisplay_SetScalar1(StereoDisplay* display, float value);
float StereoDisplay_GetScalar2(StereoDisplay* display);
void StereoDisplay_SetScalar2(StereoDisplay* display, float value);
bool StereoDisplay_GetFlag1(StereoDisplay* display);
void StereoDisplay_SetFlag1(StereoDisplay* display, bool value);
float StereoDisplay_GetScalar3(StereoDisplay* display);
void StereoDisplay_SetScalar3(StereoDisplay* display, float value);
void StereoDisplay_SetFlag2(StereoDisplay* display, bool value);
void StereoDisplay_SetValue4(StereoDisplay* display, int32_t value);
void StereoDisplay_SetVectors(StereoDisplay* display, const float* a, const float* b, const float* c);
float StereoDisplay_GetScalar5(StereoDisplay* display);
void StereoDisplay_SetScalar5(StereoDisplay* display, float value);
int32_t StereoDisplay_GetValue6(StereoDisplay* display);
void StereoDisplay_SetValue6(StereoDisplay* display, int32_t value);

float StereoDisplay_GetDisplayValue(StereoDisplay* display);
int32_t StereoDisplay_GetSupportedModes(StereoDisplay* display);
int32_t StereoDisplay_GetPassCount(StereoDisplay* display);
float StereoDisplay_GetTrackedValue(StereoDisplay* display);
// Slots outside 0..2 store nothing.
void StereoDisplay_SetTrackedTransform(StereoDisplay* display, TransformComponent* transform, int32_t slot);

void StereoDisplay_SetConstantValue(StereoDisplay* display, float x);
float StereoDisplay_GetOverrideFloat(StereoDisplay* display);
void StereoDisplay_SetTrackedValue(StereoDisplay* display, float value);
void StereoDisplay_SetMode(StereoDisplay* display, int32_t mode);
int32_t StereoDisplay_GetModeCount(StereoDisplay* display);
void StereoDisplay_SetModeCountOverride(StereoDisplay* display, int32_t count);
void StereoDisplay_SetRegistrySlotCount(StereoDisplay* display, int32_t count);

struct StereoPassRef {
    StereoDisplay* display;
    int32_t index;
};
int32_t StereoDisplay_GetPassValue(const StereoPassRef* pass);

// A render target's size, 1 for none; the first argument is not used.
int32_t RenderTargetSize_GetWidthOrOne(const void* ignored, const RenderTargetTexture* texture);
int32_t RenderTargetSize_GetHeightOrOne(const void* ignored, const RenderTargetTexture* texture);

// Engine objects by id; pass indices outside 0..3 give null.
EngineObject* StereoDisplay_FindObject(StereoDisplay* display, int32_t id);
EngineObject* StereoDisplay_GetPassObject(StereoDisplay* display, int32_t passIndex);
EngineObject* StereoDisplay_GetPassLinkedObject(StereoDisplay* display, int32_t passIndex);

}  // namespace orrery
