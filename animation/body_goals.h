// The character-body component's mapping state, root transform and four
// indexed goal entries as scripts reach them. Every accessor is gated: the
// body counts only when its data is attached and initialised, the goals
// only with a root and a baked blob that has bones; gated-off getters
// answer fixed fallbacks and setters store nothing. Main thread.
//
// The engine's answer for an unmapped body and the refresh of the
// sub-object list are engine services behind g_bodyGoalHooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kBodySideSlots = 7;
inline constexpr int32_t kBodyGoalEntries = 4;
inline constexpr int32_t kBodyUnmapped = -1;

// The attached body: a body index per slot of each side (-1 unmapped).
struct BodyData {
    int32_t sideA[kBodySideSlots];
    int32_t sideB[kBodySideSlots];
    uint8_t flagA;
    uint8_t flagB;
    uint8_t ready;
};

struct BodyGoalEntry {
    Vector3f position;
    uint32_t positionPad;
    Quaternionf rotation;
    float positionWeight;
    float rotationWeight;
    Vector3f hint;
    uint32_t hintPad;
};
static_assert(sizeof(BodyGoalEntry) == 56);
static_assert(offsetof(BodyGoalEntry, rotation) == 16);
static_assert(offsetof(BodyGoalEntry, hint) == 40);

struct BodyGoalBlock {
    Vector3f rootPosition;
    Quaternionf rootRotation;
    BodyGoalEntry goals[kBodyGoalEntries];
};

struct BodyRootRecord {
    Vector3f position;
    uint32_t positionPad;
    Quaternionf rotation;
};
static_assert(sizeof(BodyRootRecord) == 32);

// A double-precision time with its float companion, returned as one record.
struct BodyTimePair {
    double time;
    float companion;
};
static_assert(sizeof(BodyTimePair) == 16);

struct BodyKeyNode {
    int32_t key;
    uint8_t flag;
};

// Baked blob: an int64 at its start, relative to itself, to the bone section
// {u32 count, i32 valueA, i32 valueB} (0: none); read only inside blobSize.
struct BodyBoneSection {
    uint32_t count;
    int32_t valueA;
    int32_t valueB;
};

class BodyComponent : public EngineObject {
public:
    explicit BodyComponent(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    ~BodyComponent() override;

    // The engine's operations scripts forward to; these keep what they got.
    virtual void RefreshPose(int32_t mode);
    virtual void SetEvaluationEnabled(bool enabled);
    virtual bool IsSettled();

    BodyData* bodyData = nullptr;
    uint32_t initialised = 0;
    BodyRootRecord* root = nullptr;
    uint8_t hasRoot = 0;
    const uint8_t* blob = nullptr;
    uint64_t blobSize = 0;
    BodyGoalBlock* goalBlock = nullptr;
    BodyTimePair times[3]{};
    EngineObject* parts[7]{};  // any of them keeps the body from settling
    LabeledArray<EngineObject*> subObjects;
    LabeledArray<BodyKeyNode> keys;  // ascending, unique keys
    uint32_t dirty = 0;
    // What the forwarded operations last received.
    int32_t refreshMode = 0;
    uint8_t evaluationEnabled = 0;
    uint8_t settled = 1;
};
ClassRecord* BodyComponent_Class();

struct BodyGoalHooks {
    // Whether the engine counts an unmapped body as mapped after all.
    bool (*askMapped)(const BodyComponent* component) = nullptr;
    // Brings the sub-object list up to date before an entry is read.
    void (*refreshSubObjects)(BodyComponent* component) = nullptr;
};
extern HookSlot<BodyGoalHooks> g_bodyGoalHooks;
void BodyGoal_InstallHooks(const BodyGoalHooks& hooks);
void BodyGoal_UninstallHooks();
// The engine's own: an unmapped body stays unmapped, the list is kept as is.
BodyGoalHooks BodyGoal_EngineHooks();

// What the getters answer when gated off.
inline constexpr Vector3f kBodyGoalFallbackPosition{0.0f, 0.0f, 0.0f};
inline constexpr Quaternionf kBodyGoalFallbackRotation = QuaternionFallback;

bool Body_IsPresent(const BodyComponent* component);
bool Body_IsSideAMapped(const BodyComponent* component);
bool Body_IsSideBMapped(const BodyComponent* component);
// Side A's test, asking the engine when every slot is unmapped.
bool Body_IsMapped(const BodyComponent* component);
uint8_t Body_GetFlagA(const BodyComponent* component);
uint8_t Body_GetFlagB(const BodyComponent* component);

void Body_GetRootPosition(const BodyComponent* component, Vector3f* out);
void Body_SetRootPosition(BodyComponent* component, const Vector3f* value);
// Normalised, the fallback for a squared length not above 0; zeros without a root.
void Body_GetRootRotation(const BodyComponent* component, Quaternionf* out);
void Body_SetRootRotation(BodyComponent* component, const Quaternionf* value);

// Goal index 0..3 (unsigned test), a root and a blob with bones.
void Body_GetGoalPosition(const BodyComponent* component, int32_t goal, Vector3f* out);
void Body_SetGoalPosition(BodyComponent* component, int32_t goal, const Vector3f* value);
void Body_GetGoalRotation(const BodyComponent* component, int32_t goal, Quaternionf* out);
void Body_SetGoalRotation(BodyComponent* component, int32_t goal, const Quaternionf* value);
float Body_GetGoalPositionWeight(const BodyComponent* component, int32_t goal);
void Body_SetGoalPositionWeight(BodyComponent* component, int32_t goal, float value);
float Body_GetGoalRotationWeight(const BodyComponent* component, int32_t goal);
void Body_SetGoalRotationWeight(BodyComponent* component, int32_t goal, float value);
void Body_GetGoalHint(const BodyComponent* component, int32_t goal, Vector3f* out);
void Body_SetGoalHint(BodyComponent* component, int32_t goal, const Vector3f* value);
void Body_GetGoalRootPosition(const BodyComponent* component, Vector3f* out);
void Body_SetGoalRootPosition(BodyComponent* component, const Vector3f* value);
// Normalised as the root rotation; zeros when gated off.
void Body_GetGoalRootRotation(const BodyComponent* component, Quaternionf* out);
void Body_SetGoalRootRotation(BodyComponent* component, const Quaternionf* value);

// The bone section's values; 0 without a section or bones.
int32_t Body_GetBlobValueA(const BodyComponent* component);
int32_t Body_GetBlobValueB(const BodyComponent* component);
BodyTimePair Body_GetTimePairA(const BodyComponent* component);
BodyTimePair Body_GetTimePairB(const BodyComponent* component);
BodyTimePair Body_GetTimePairC(const BodyComponent* component);

void Body_RefreshPose(BodyComponent* component, int32_t mode);
void Body_SetEvaluationEnabled(BodyComponent* component, bool enabled);
// The component's answer, then: settled only with no part left; not settled
// unless the body is not ready.
bool Body_IsSettled(BodyComponent* component);

// Entry `index` of the refreshed sub-object list; false (nothing read) for
// an index outside it.
bool Body_SubObjectAt(BodyComponent* component, int32_t index, EngineObject** out);
// Inserts the key (0 without one) unless present and marks the component
// dirty (bit 0) either way; false when the key list is full.
inline constexpr uint64_t kBodyKeyLimit = 0x7FFFFFFF;
bool Body_InsertKey(BodyComponent* component, const int32_t* key);

}  // namespace orrery
