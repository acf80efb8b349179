/*
 * Gives scripts gated access to a character body: its mapping state, root transform, goal entries,
 * baked values, sub-objects and key list. Goal accessors all pass through one gate, which checks
 * the root flag and then the bone section of the baked blob before handing out the goal block.
 * Behind a closed gate, getters write a fallback and setters do nothing, so callers need no check
 * of their own. The root transform depends on the root pointer alone, and the mapping queries on
 * the attached body data. Two questions, whether an unmapped body counts as mapped and whether the
 * sub-object list is current, go out through the hook table.
 */
#include "animation/body_goals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(BodyComponent, RootClassDescriptor_Get(), 3754, kClassStored)

ORRERY_HOOK_SLOT(BodyGoalHooks, g_bodyGoalHooks, BodyGoal, ORRERY_HOOK_FIELD(BodyGoalHooks, askMapped),
                 ORRERY_HOOK_FIELD(BodyGoalHooks, refreshSubObjects))

namespace {

// With this answer Body_IsMapped gives the same result as Body_IsSideAMapped.
bool EngineAskMapped(const BodyComponent*) { return false; }
// The sub-object list is the component's own, kept by its setters and its
// transfer; no engine store stands behind it to refresh it from.
void EngineRefreshSubObjects(BodyComponent*) {}

// The blob's bone section, copied out, when its offset and the whole
// section lie inside the blob.
bool BoneSection(const BodyComponent* component, BodyBoneSection* out) {
    const uint64_t size = component->blobSize;
    // The size test has to come before the range test below: that one subtracts the section's 12
    // bytes from an unsigned size, which would wrap round for a shorter blob.
    if (component->blob == nullptr || size < sizeof(int64_t) || size < sizeof(BodyBoneSection)) return false;
    int64_t offset = 0;
    std::memcpy(&offset, component->blob, sizeof offset);
    // An offset of 0 means no section. In a 32-byte blob the largest offset accepted is 20, as 20
    // + 12 just reaches the end; 21 is refused.
    if (offset <= 0 || static_cast<uint64_t>(offset) > size - sizeof(BodyBoneSection)) return false;
    // Copied byte by byte, as is the offset above, because nothing guarantees that the blob's
    // address or the offset is aligned for these types.
    std::memcpy(out, component->blob + offset, sizeof *out);
    return true;
}

bool HasBones(const BodyComponent* component) {
    BodyBoneSection section;
    return BoneSection(component, &section) && section.count != 0;
}

// The goal block when goal access is open (a root, bones, a block).
BodyGoalBlock* GoalBlock(const BodyComponent* component) {
    // The gate reads the hasRoot flag, not the root pointer that the root accessors test, so the
    // two can differ. An open gate can still give null when no block is attached; callers treat
    // both cases alike.
    if (component->hasRoot == 0 || !HasBones(component)) return nullptr;
    return component->goalBlock;
}

BodyGoalEntry* Goal(const BodyComponent* component, int32_t goal) {
    // The cast folds two tests into one: -1 becomes 4294967295 and fails like 4 does, leaving 0 to
    // 3.
    if (static_cast<uint32_t>(goal) > kBodyGoalEntries - 1) return nullptr;
    BodyGoalBlock* block = GoalBlock(component);
    return block != nullptr ? &block->goals[goal] : nullptr;
}

bool AnyMapped(const int32_t (&side)[kBodySideSlots]) {
    // One slot other than -1 is enough, and index 0 counts as mapped.
    return std::any_of(side, side + kBodySideSlots, [](int32_t index) { return index != kBodyUnmapped; });
}

// q / sqrt(s) for s above 0, the fallback otherwise (NaN included).
Quaternionf NormalisedOrFallback(const Quaternionf& q) {
    const float s = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated comparison because a NaN compares false with everything; s <= 0 would
    // let it through to the division.
    if (!(s > 0.0f)) return kBodyGoalFallbackRotation;
    // Example: {0, 0, 0, 2} gives s = 4 and length 2, so the result is {0, 0, 0, 1}.
    const float length = std::sqrt(s);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// The field is a template argument, so all the goal getters share one gate and one index test. The
// output is written on both paths.
template <class T, T BodyGoalEntry::*Field>
void GetGoalField(const BodyComponent* component, int32_t goal, T* out, const T& fallback) {
    const BodyGoalEntry* entry = Goal(component, goal);
    *out = entry != nullptr ? entry->*Field : fallback;
}
template <class T, T BodyGoalEntry::*Field>
void SetGoalField(BodyComponent* component, int32_t goal, const T& value) {
    if (BodyGoalEntry* entry = Goal(component, goal)) entry->*Field = value;
}

// A result of 0 is ambiguous: it stands for no section, no bones, or a stored 0. The blob is read
// afresh on each call.
int32_t BlobValue(const BodyComponent* component, int32_t BodyBoneSection::*field) {
    BodyBoneSection section;
    return BoneSection(component, &section) && section.count != 0 ? section.*field : 0;
}

}  // namespace

BodyComponent::BodyComponent(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(subObjects, label);
    LabeledArray_Init(keys, label);
}

// Only the arrays' own storage is freed. The objects listed in subObjects, and the body data,
// root, blob and goal block, are not released here, so their owner must do it.
BodyComponent::~BodyComponent() {
    LabeledArray_FreeAndReset(keys);
    LabeledArray_FreeAndReset(subObjects);
}

void BodyComponent::RefreshPose(int32_t mode) { refreshMode = mode; }
void BodyComponent::SetEvaluationEnabled(bool enabled) { evaluationEnabled = enabled ? 1 : 0; }
bool BodyComponent::IsSettled() { return settled != 0; }

BodyGoalHooks BodyGoal_EngineHooks() { return {&EngineAskMapped, &EngineRefreshSubObjects}; }

bool Body_IsPresent(const BodyComponent* component) {
    return component->bodyData != nullptr && component->initialised != 0;
}

bool Body_IsSideAMapped(const BodyComponent* component) {
    return Body_IsPresent(component) && AnyMapped(component->bodyData->sideA);
}
bool Body_IsSideBMapped(const BodyComponent* component) {
    return Body_IsPresent(component) && AnyMapped(component->bodyData->sideB);
}
bool Body_IsMapped(const BodyComponent* component) {
    if (!Body_IsPresent(component)) return false;
    // The hook is asked only when all of side A is unmapped. Side B is not looked at here, so a
    // body mapped on that side alone depends on the hook's answer.
    return AnyMapped(component->bodyData->sideA) || g_bodyGoalHooks->askMapped(component);
}

uint8_t Body_GetFlagA(const BodyComponent* component) {
    return Body_IsPresent(component) ? component->bodyData->flagA : 0;
}
uint8_t Body_GetFlagB(const BodyComponent* component) {
    return Body_IsPresent(component) ? component->bodyData->flagB : 0;
}

void Body_GetRootPosition(const BodyComponent* component, Vector3f* out) {
    *out = component->root != nullptr ? component->root->position : Vector3f{0, 0, 0};
}
void Body_SetRootPosition(BodyComponent* component, const Vector3f* value) {
    if (component->root != nullptr) component->root->position = *value;
}
// Two different fallbacks meet here: a missing root gives four zeros, which is no rotation at all,
// while a root whose rotation has no length gives kBodyGoalFallbackRotation.
void Body_GetRootRotation(const BodyComponent* component, Quaternionf* out) {
    *out = component->root != nullptr ? NormalisedOrFallback(component->root->rotation) : Quaternionf{0, 0, 0, 0};
}
// Stored as given; the length is dealt with on reading, so setting {0, 0, 0, 2} reads back as {0,
// 0, 0, 1}.
void Body_SetRootRotation(BodyComponent* component, const Quaternionf* value) {
    if (component->root != nullptr) component->root->rotation = *value;
}

void Body_GetGoalPosition(const BodyComponent* component, int32_t goal, Vector3f* out) {
    GetGoalField<Vector3f, &BodyGoalEntry::position>(component, goal, out, kBodyGoalFallbackPosition);
}
void Body_SetGoalPosition(BodyComponent* component, int32_t goal, const Vector3f* value) {
    SetGoalField<Vector3f, &BodyGoalEntry::position>(component, goal, *value);
}
// Unlike the two root rotations, a goal's rotation comes back as stored, without normalising.
void Body_GetGoalRotation(const BodyComponent* component, int32_t goal, Quaternionf* out) {
    GetGoalField<Quaternionf, &BodyGoalEntry::rotation>(component, goal, out, kBodyGoalFallbackRotation);
}
void Body_SetGoalRotation(BodyComponent* component, int32_t goal, const Quaternionf* value) {
    SetGoalField<Quaternionf, &BodyGoalEntry::rotation>(component, goal, *value);
}
float Body_GetGoalPositionWeight(const BodyComponent* component, int32_t goal) {
    // Left without a value on purpose of the call below, which writes either the entry's weight or
    // 0.
    float weight;
    GetGoalField<float, &BodyGoalEntry::positionWeight>(component, goal, &weight, 0.0f);
    return weight;
}
void Body_SetGoalPositionWeight(BodyComponent* component, int32_t goal, float value) {
    SetGoalField<float, &BodyGoalEntry::positionWeight>(component, goal, value);
}
float Body_GetGoalRotationWeight(const BodyComponent* component, int32_t goal) {
    float weight;
    GetGoalField<float, &BodyGoalEntry::rotationWeight>(component, goal, &weight, 0.0f);
    return weight;
}
void Body_SetGoalRotationWeight(BodyComponent* component, int32_t goal, float value) {
    SetGoalField<float, &BodyGoalEntry::rotationWeight>(component, goal, value);
}
void Body_GetGoalHint(const BodyComponent* component, int32_t goal, Vector3f* out) {
    GetGoalField<Vector3f, &BodyGoalEntry::hint>(component, goal, out, kBodyGoalFallbackPosition);
}
void Body_SetGoalHint(BodyComponent* component, int32_t goal, const Vector3f* value) {
    SetGoalField<Vector3f, &BodyGoalEntry::hint>(component, goal, *value);
}

// This root position lives in the goal block and is separate from the one in component->root;
// setting one does not move the other.
void Body_GetGoalRootPosition(const BodyComponent* component, Vector3f* out) {
    const BodyGoalBlock* block = GoalBlock(component);
    *out = block != nullptr ? block->rootPosition : kBodyGoalFallbackPosition;
}
void Body_SetGoalRootPosition(BodyComponent* component, const Vector3f* value) {
    if (BodyGoalBlock* block = GoalBlock(component)) block->rootPosition = *value;
}
void Body_GetGoalRootRotation(const BodyComponent* component, Quaternionf* out) {
    const BodyGoalBlock* block = GoalBlock(component);
    *out = block != nullptr ? NormalisedOrFallback(block->rootRotation) : Quaternionf{0, 0, 0, 0};
}
void Body_SetGoalRootRotation(BodyComponent* component, const Quaternionf* value) {
    if (BodyGoalBlock* block = GoalBlock(component)) block->rootRotation = *value;
}

int32_t Body_GetBlobValueA(const BodyComponent* component) { return BlobValue(component, &BodyBoneSection::valueA); }
int32_t Body_GetBlobValueB(const BodyComponent* component) { return BlobValue(component, &BodyBoneSection::valueB); }
// The time pairs have no gate: they are zero from construction until something fills them.
BodyTimePair Body_GetTimePairA(const BodyComponent* component) { return component->times[0]; }
BodyTimePair Body_GetTimePairB(const BodyComponent* component) { return component->times[1]; }
BodyTimePair Body_GetTimePairC(const BodyComponent* component) { return component->times[2]; }

void Body_RefreshPose(BodyComponent* component, int32_t mode) { component->RefreshPose(mode); }
void Body_SetEvaluationEnabled(BodyComponent* component, bool enabled) {
    component->SetEvaluationEnabled(enabled);
}

bool Body_IsSettled(BodyComponent* component) {
    // A yes from the component is overruled by a single remaining part, and readiness is not
    // consulted. After a no, the body's ready byte decides: 1 gives false, while 0 or no body data
    // gives true.
    if (component->IsSettled()) {
        return std::none_of(component->parts, component->parts + 7, [](EngineObject* p) { return p != nullptr; });
    }
    const uint8_t ready = component->bodyData != nullptr ? component->bodyData->ready : 0;
    return ready == 0;
}

bool Body_SubObjectAt(BodyComponent* component, int32_t index, EngineObject** out) {
    // A bad index is turned away before the refresh, so it costs no engine call and leaves the
    // output untouched.
    if (index < 0 || static_cast<uint64_t>(index) >= component->subObjects.count) return false;
    g_bodyGoalHooks->refreshSubObjects(component);
    // The refresh may have shortened the list.
    if (static_cast<uint64_t>(index) >= component->subObjects.count) return false;
    *out = component->subObjects.data[index];
    return true;
}

bool Body_InsertKey(BodyComponent* component, const int32_t* key) {
    // Set before anything can return, so a key already present and a full list mark the component
    // too.
    component->dirty |= 1u;
    const int32_t value = key != nullptr ? *key : 0;
    LabeledArray<BodyKeyNode>& keys = component->keys;
    BodyKeyNode* end = keys.data + keys.count;
    // Finds the first node whose key is not below the value, which relies on the list being
    // ascending; on an empty list that is the end.
    BodyKeyNode* at = std::lower_bound(keys.data, end, value, [](const BodyKeyNode& n, int32_t k) { return n.key < k; });
    // Tested before the limit, so a key already present succeeds even when the list is full.
    if (at != end && at->key == value) return true;
    if (keys.count >= kBodyKeyLimit) return false;
    // Kept as an index because the append may move the storage and leave the pointer dangling.
    const uint64_t position = static_cast<uint64_t>(at - keys.data);
    LabeledArray_PushBack(keys, BodyKeyNode{});
    // The count already includes the new slot. Inserting 7 into 2, 5, 9 gives position 2 and count
    // 4, so 4 - 1 - 2 = 1 node, the 9, moves up and 7 takes its place. The ranges can overlap,
    // hence memmove; a key above all others moves nothing.
    std::memmove(keys.data + position + 1, keys.data + position, (keys.count - 1 - position) * sizeof(BodyKeyNode));
    keys.data[position] = BodyKeyNode{value, 0};
    return true;
}

}  // namespace orrery
