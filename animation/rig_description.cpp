/*
 * Answers questions about a baked rig blob, held by an asset or a stream's skeleton description,
 * by walking its offsets afresh on each call. Callers' pointers and sizes are wrapped in a
 * BlobView, whose Follow resolves an offset word and whose Read copies a value out, both within
 * bounds. BoneTable and FindBone chain these steps from the description to a bone record, and the
 * public accessors turn a failed step into false or a default value. The asset's own bone queries,
 * the id-based queries and the pose reset go through the replaceable g_rigAssetHooks, while the
 * side values, the scale and the RigBlob functions read the bytes directly.
 */
#include "animation/rig_description.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_ref.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(RigAsset, RootClassDescriptor_Get(), 3750, kClassStored)

RigAsset::~RigAsset() { RigAsset_AssignBlob(this, nullptr, 0); }

// With size 0 the bytes pointer is not touched and the asset ends up with a null blob, which is
// how the destructor frees its data.
void RigAsset_AssignBlob(RigAsset* asset, const uint8_t* bytes, uint64_t size) {
    const MemoryLabel label = Object_Label(asset);
    uint8_t* blob = nullptr;
    if (size != 0) {
        blob = static_cast<uint8_t*>(MemoryLabel_Allocate(size, 16, label, __FILE__, __LINE__));
        std::memcpy(blob, bytes, size);
    }
    // The old blob is released only after the copy, so bytes may point into the blob the asset
    // already holds.
    if (asset->rigBlob != nullptr) MemoryLabel_Release(asset->rigBlob, label, __FILE__, __LINE__);
    asset->rigBlob = blob;
    asset->rigBlobSize = size;
}

ORRERY_HOOK_SLOT(RigAssetHooks, g_rigAssetHooks, RigAsset, ORRERY_HOOK_FIELD(RigAssetHooks, lookupBoneId),
                 ORRERY_HOOK_FIELD(RigAssetHooks, resetPose), ORRERY_HOOK_FIELD(RigAssetHooks, boneRotation),
                 ORRERY_HOOK_FIELD(RigAssetHooks, boneValue))

namespace {

// A bounded blob; every read goes through Read, which refuses a range
// outside it.
struct BlobView {
    // Borrowed: RigAsset_AssignBlob frees an asset's old bytes, so a view must not be kept across
    // that call.
    const uint8_t* data;
    uint64_t size;

    // Comparing with size - bytes avoids the sum position + bytes, which could wrap for a huge
    // position. The bytes <= size test must come first or the subtraction itself would wrap. In an
    // 888-byte blob a 312-byte section may start at 576 at the latest.
    bool Holds(uint64_t position, uint64_t bytes) const {
        return data != nullptr && bytes <= size && position <= size - bytes;
    }
    template <class T>
    bool Read(uint64_t position, T* out) const {
        if (!Holds(position, sizeof(T))) return false;
        // Copied rather than read through a cast pointer, because a corrupt offset can give a
        // position that is not aligned for T.
        std::memcpy(out, data + position, sizeof(T));
        return true;
    }
    // The target of the offset word at `word`, when present and `bytes` of it
    // lie inside the blob.
    bool Follow(uint64_t word, uint64_t bytes, uint64_t* target) const {
        int64_t offset = 0;
        if (!Read(word, &offset) || offset == 0) return false;
        // Unsigned negation is defined for every offset, INT64_MIN included.
        const uint64_t magnitude = offset < 0 ? 0 - static_cast<uint64_t>(offset) : static_cast<uint64_t>(offset);
        // A backward offset may reach position 0 at most, so its magnitude is limited by word. A
        // forward one is limited by size, which keeps the addition below from wrapping. For a word
        // at 88, an offset of -8 gives 80, while -96 is refused.
        if (magnitude > (offset < 0 ? word : size)) return false;
        const uint64_t position = offset < 0 ? word - magnitude : word + magnitude;
        if (!Holds(position, bytes)) return false;
        *target = position;
        return true;
    }
};

// The count is the table's first field. It is taken as stored and not compared with the blob's
// size, so each record read still needs its own bounds check.
bool BoneTable(const BlobView& blob, uint64_t* table, uint32_t* boneCount) {
    uint64_t description = 0;
    if (!blob.Follow(kRigBlobDescriptionWord, kRigDescriptionSize, &description)) return false;
    if (!blob.Follow(description + kRigDescriptionBoneTableWord, kRigBoneTableSize, table)) return false;
    return blob.Read(*table, boneCount);
}

// Goes from id to index slot to record number to record. Id 7 reads the slot 56 bytes into the
// index array; if that holds record number 2, the result is the 96 bytes at 192 into the records.
bool FindBone(const BlobView& blob, int32_t boneId, RigBoneRecord* out) {
    if (boneId < 0 || boneId >= kRigBoneIdCount) return false;
    uint64_t table = 0;
    uint32_t boneCount = 0;
    if (!BoneTable(blob, &table, &boneCount)) return false;
    uint64_t index = 0;
    // Only the first slot is checked here; the Read that follows checks the slot actually wanted.
    // A truncated array therefore still answers for the ids that fit.
    if (!blob.Follow(table + kRigBoneTableIndexWord, sizeof(RigIndexRecord), &index)) return false;
    RigIndexRecord record;
    if (!blob.Read(index + sizeof(RigIndexRecord) * static_cast<uint64_t>(boneId), &record)) return false;
    // The negative test has to precede the cast, which would turn -1 into a large unsigned number.
    if (record.recordNumber < 0 || static_cast<uint32_t>(record.recordNumber) >= boneCount) return false;
    uint64_t records = 0;
    if (!blob.Follow(table + kRigBoneTableRecordsWord, sizeof(RigBoneRecord), &records)) return false;
    return blob.Read(records + sizeof(RigBoneRecord) * static_cast<uint64_t>(record.recordNumber), out);
}

BlobView AssetBlob(const RigAsset* asset) { return {asset->rigBlob, asset->rigBlob != nullptr ? asset->rigBlobSize : 0}; }

BlobView StreamBlob(const StreamContext* context) {
    const SkeletonDescription* skeleton = context->skeleton;
    if (skeleton == nullptr) return {nullptr, 0};
    return {skeleton->blob, skeleton->blob != nullptr ? skeleton->blobSize : 0};
}

// Looks at the stored count alone, so true does not promise that FindBone will succeed for a given
// id.
bool HasBones(const BlobView& blob) {
    uint64_t table = 0;
    uint32_t boneCount = 0;
    return BoneTable(blob, &table, &boneCount) && boneCount > 0;
}

// valueD of the side bone the description names; 0 when missing.
float SideValue(const BlobView& blob, bool sideA) {
    uint64_t description = 0;
    int32_t boneId = kRigNoBone;
    if (!blob.Follow(kRigBlobDescriptionWord, kRigDescriptionSize, &description) ||
        !blob.Read(description + (sideA ? kRigDescriptionSideIndexA : kRigDescriptionSideIndexB), &boneId))
        return 0.0f;
    // The side index is a rig bone id, not a record number, so it takes the full lookup. An unset
    // side holds -1, which FindBone refuses by its range check.
    RigBoneRecord record;
    return FindBone(blob, boneId, &record) ? record.valueD : 0.0f;
}

// The rig asset the component names, while it lives.
const RigAsset* UserAsset(const ControllerComponent* component) {
    // Looked up again on each call instead of keeping a pointer to an object that may be
    // destroyed. The cast yields null for an object of another type as well as for a null lookup
    // result.
    const InstanceIdRef ref{component->referencedAvatarId};
    return dynamic_cast<const RigAsset*>(FindObjectByInstanceId(&ref));
}

float UserSideValue(const ControllerComponent* component, bool sideA) {
    const RigAsset* asset = UserAsset(component);
    if (asset == nullptr) return 0.0f;
    const BlobView blob = AssetBlob(asset);
    // Stream_GetSideValue omits the HasBones test and gives the same 0, since FindBone rejects
    // every record number when the count is 0.
    return HasBones(blob) ? SideValue(blob, sideA) : 0.0f;
}

float BlobScale(const BlobView& blob) {
    uint64_t description = 0;
    float scale = 0.0f;
    if (!blob.Follow(kRigBlobDescriptionWord, kRigDescriptionSize, &description)) return 0.0f;
    // Cannot fail once Follow has accepted the whole 312-byte description, as the scale occupies
    // bytes 280 to 283.
    blob.Read(description + kRigDescriptionScale, &scale);
    return scale;
}

// The member pointer selects which rotation to read, so both getters share one lookup and
// fallback. A found rotation is normalized, unlike the one EngineBoneRotation returns.
void GetRotation(const RigAsset* asset, Quaternionf RigBoneRecord::*field, Quaternionf* out) {
    RigBoneRecord record;
    if (!FindBone(AssetBlob(asset), g_rigAssetHooks->lookupBoneId(asset), &record)) {
        *out = kRigDefaultRotation;
        return;
    }
    Quaternion_Normalize(out, &(record.*field));
}

int32_t EngineLookupBoneId(const RigAsset*) { return 0; }

// Without a goal table there is nothing to reset, and Rig_ResetPose still updates its flags
// afterwards.
void EngineResetPose(StreamContext* context) {
    LocalPoseState* pose = context->localPose;
    if (pose == nullptr || pose->goals == nullptr) return;
    GoalTable* goals = pose->goals;
    RigDefaultPose defaults;
    const BlobView blob = StreamBlob(context);
    // When the blob has no default pose the goals keep their current positions and rotations, but
    // the override and hint flags below are cleared all the same.
    if (RigBlob_DefaultPose(blob.data, blob.size, &defaults)) {
        std::memcpy(goals->goalPosition, defaults.goalPosition, sizeof goals->goalPosition);
        std::memcpy(goals->goalRotation, defaults.goalRotation, sizeof goals->goalRotation);
    }
    std::memset(goals->goalOverridden, 0, sizeof goals->goalOverridden);
    std::memset(goals->hintSet, 0, sizeof goals->hintSet);
}

// Any value of which other than 0 selects rotationB.
void EngineBoneRotation(const RigAsset* asset, int32_t boneId, int32_t which, Quaternionf* out) {
    RigBoneRecord record;
    if (!FindBone(AssetBlob(asset), boneId, &record)) {
        *out = kRigDefaultRotation;
        return;
    }
    *out = which == 0 ? record.rotationA : record.rotationB;
}
float EngineBoneValue(const RigAsset* asset, int32_t boneId) {
    RigBoneRecord record;
    return FindBone(AssetBlob(asset), boneId, &record) ? record.valueD : 0.0f;
}

}  // namespace

RigAssetHooks RigAsset_EngineHooks() {
    // The order must match the member order of RigAssetHooks, because the initializers are
    // positional.
    return {&EngineLookupBoneId, &EngineResetPose, &EngineBoneRotation, &EngineBoneValue};
}

void RigAsset_QueryRotationA(const RigAsset* asset, int32_t boneId, Quaternionf* out) {
    Quaternionf answer;
    // The hook has to fill answer on every path, since whatever it holds is then copied to out.
    g_rigAssetHooks->boneRotation(asset, boneId, 0, &answer);
    std::memcpy(out, &answer, sizeof answer);
}
void RigAsset_QueryRotationB(const RigAsset* asset, int32_t boneId, Quaternionf* out) {
    Quaternionf answer;
    g_rigAssetHooks->boneRotation(asset, boneId, 1, &answer);
    std::memcpy(out, &answer, sizeof answer);
}
float RigAsset_QueryValue(const RigAsset* asset, int32_t boneId) { return g_rigAssetHooks->boneValue(asset, boneId); }

bool RigBlob_FindBone(const uint8_t* blob, uint64_t blobSize, int32_t boneId, RigBoneRecord* out) {
    return FindBone({blob, blobSize}, boneId, out);
}

// Success means the full description fits, so a caller may add any field position of that section
// without another bounds check.
bool RigBlob_Description(const uint8_t* blob, uint64_t blobSize, uint64_t* position) {
    return BlobView{blob, blobSize}.Follow(kRigBlobDescriptionWord, kRigDescriptionSize, position);
}

bool RigBlob_MappingEntry(const uint8_t* blob, uint64_t blobSize, int32_t bone, int32_t* out) {
    const BlobView view{blob, blobSize};
    uint64_t mapping = 0;
    // No entry count is consulted, so bone must be a real skeleton bone for the value to mean
    // anything. Bone 3 reads the 4 bytes at 12 into the mapping.
    return bone >= 0 && view.Follow(kRigBlobMappingWord, sizeof(int32_t), &mapping) &&
           view.Read(mapping + sizeof(int32_t) * static_cast<uint64_t>(bone), out);
}

bool RigBlob_ParentOf(const uint8_t* blob, uint64_t blobSize, int32_t bone, int32_t* out) {
    const BlobView view{blob, blobSize};
    uint64_t skeleton = 0;
    uint64_t records = 0;
    // Two hops: the header word leads to the skeleton section, whose second word, relative to its
    // own position, leads to the bone records. Bone 3 has its parent at 24 into them.
    return bone >= 0 && view.Follow(kRigBlobSkeletonWord, 2 * sizeof(int64_t), &skeleton) &&
           view.Follow(skeleton + sizeof(int64_t), 2 * sizeof(int32_t), &records) &&
           view.Read(records + 2 * sizeof(int32_t) * static_cast<uint64_t>(bone), out);
}

bool RigBlob_DefaultPose(const uint8_t* blob, uint64_t blobSize, RigDefaultPose* out) {
    const BlobView view{blob, blobSize};
    uint64_t description = 0;
    uint64_t pose = 0;
    return view.Follow(kRigBlobDescriptionWord, kRigDescriptionSize, &description) &&
           view.Follow(description + kRigDescriptionDefaultPoseWord, sizeof(RigDefaultPose), &pose) &&
           view.Read(pose, out);
}

// Tells only that bytes are present; a corrupt blob also counts as data.
bool RigAsset_HasData(const RigAsset* asset) { return asset->rigBlob != nullptr; }

bool RigAsset_HasBones(const RigAsset* asset) { return HasBones(AssetBlob(asset)); }

void RigAsset_SetSetting(RigAsset* asset, uint32_t kind, float value) {
    uint64_t description = 0;
    // Rejecting a large kind keeps the write inside the description just checked: kind 6 covers
    // its last four bytes, 308 to 311. The value changes the asset's own blob in place.
    if (kind >= kRigSettingCount || !RigBlob_Description(asset->rigBlob, asset->rigBlobSize, &description)) return;
    std::memcpy(asset->rigBlob + description + kRigDescriptionSettings + 4 * kind, &value, sizeof value);
}

float RigAsset_GetBoneValue(const RigAsset* asset) {
    RigBoneRecord record;
    // The hook chooses only the id; the record is still read here, whereas RigAsset_QueryValue
    // leaves the whole answer to the boneValue hook.
    return FindBone(AssetBlob(asset), g_rigAssetHooks->lookupBoneId(asset), &record) ? record.valueD : 0.0f;
}

void RigAsset_GetRotationA(const RigAsset* asset, Quaternionf* out) {
    GetRotation(asset, &RigBoneRecord::rotationA, out);
}
void RigAsset_GetRotationB(const RigAsset* asset, Quaternionf* out) {
    GetRotation(asset, &RigBoneRecord::rotationB, out);
}

void RigAsset_GetVectorC(const RigAsset* asset, Vector3f* out) {
    RigBoneRecord record;
    *out = FindBone(AssetBlob(asset), g_rigAssetHooks->lookupBoneId(asset), &record) ? record.vectorC
                                                                                      : kRigDefaultVector;
}

float RigUser_GetSideValueA(const ControllerComponent* component) { return UserSideValue(component, true); }
float RigUser_GetSideValueB(const ControllerComponent* component) { return UserSideValue(component, false); }

bool RigUser_HasRig(const ControllerComponent* component) {
    const RigAsset* asset = UserAsset(component);
    return asset != nullptr && RigAsset_HasData(asset);
}
bool RigUser_HasBones(const ControllerComponent* component) {
    const RigAsset* asset = UserAsset(component);
    return asset != nullptr && RigAsset_HasBones(asset);
}
float RigUser_GetRigScale(const ControllerComponent* component) {
    const RigAsset* asset = UserAsset(component);
    return asset != nullptr ? BlobScale(AssetBlob(asset)) : 0.0f;
}

float Stream_GetRigScale(const StreamContext* context) { return BlobScale(StreamBlob(context)); }

float Stream_GetSideValue(const StreamContext* context, bool sideA) { return SideValue(StreamBlob(context), sideA); }

void Rig_ResetPose(StreamContext* rig) {
    // The hook runs first, so the flags below are final whatever it does to them. They are set
    // even if it finds no goals or no default pose.
    g_rigAssetHooks->resetPose(rig);
    if (rig->output != nullptr && *rig->output != nullptr) (*rig->output)->poseModified = 1;
    if (LocalPoseState* pose = rig->localPose) {
        pose->rigClean = 1;
        pose->rigPrepared = 0;
    }
}

}  // namespace orrery
