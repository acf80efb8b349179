// A rig asset's baked description as scripts read it in place: the blob
// reaches its sections through self-relative signed 64-bit offsets (0:
// absent), and every resolved offset, index-array record and bone record is
// checked against the blob's byte size, which the asset keeps beside it, so
// a truncated or corrupt blob reads as missing data (the defaults below),
// never outside itself. Main thread, or the job thread holding the stream.
//
// Which rig bone the asset's bone queries name and the rebuild of a reset
// pose are engine services behind g_rigAssetHooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "animation/controller_component.h"
#include "animation/stream_values.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Byte positions inside the blob and its sections.
inline constexpr uint64_t kRigBlobSkeletonWord = 0;
inline constexpr uint64_t kRigBlobDescriptionWord = 40;
inline constexpr uint64_t kRigBlobMappingWord = 72;
inline constexpr uint64_t kRigDescriptionBoneTableWord = 48;
inline constexpr uint64_t kRigDescriptionDefaultPoseWord = 56;
inline constexpr uint64_t kRigDescriptionSideIndexA = 100;
inline constexpr uint64_t kRigDescriptionSideIndexB = 104;
inline constexpr uint64_t kRigDescriptionScale = 280;
inline constexpr uint64_t kRigDescriptionSettings = 284;
inline constexpr uint32_t kRigSettingCount = 7;
inline constexpr uint64_t kRigDescriptionSize = kRigDescriptionSettings + 4 * kRigSettingCount;
inline constexpr uint64_t kRigBoneTableIndexWord = 8;
inline constexpr uint64_t kRigBoneTableRecordsWord = 32;
inline constexpr uint64_t kRigBoneTableSize = 40;
// One index-array record per rig bone id; the body rig has this many ids.
inline constexpr int32_t kRigBoneIdCount = 55;
inline constexpr int32_t kRigNoBone = -1;

struct RigIndexRecord {
    int32_t reserved;
    int32_t recordNumber;  // -1: the rig has no such bone
};
static_assert(sizeof(RigIndexRecord) == 8);
static_assert(offsetof(RigIndexRecord, recordNumber) == 4);

struct RigBoneRecord {
    uint8_t reserved[32];
    Quaternionf rotationA;
    Quaternionf rotationB;
    Vector3f vectorC;
    uint32_t vectorPad;
    float valueD;
    uint8_t tail[12];
};
static_assert(sizeof(RigBoneRecord) == 96);
static_assert(offsetof(RigBoneRecord, rotationA) == 32);
static_assert(offsetof(RigBoneRecord, rotationB) == 48);
static_assert(offsetof(RigBoneRecord, vectorC) == 64);
static_assert(offsetof(RigBoneRecord, valueD) == 80);

// The default pose a reset copies into the goal table.
struct RigDefaultPose {
    float goalPosition[4][4];
    Quaternionf goalRotation[4];
};
static_assert(sizeof(RigDefaultPose) == 128);

// What the bone accessors answer when the bone or the data is missing.
inline constexpr Quaternionf kRigDefaultRotation = QuaternionFallback;
inline constexpr Vector3f kRigDefaultVector{0.0f, 0.0f, 0.0f};

// The asset owns its blob: RigAsset_AssignBlob copies the bytes in, and the
// asset frees them when it goes, so a copy or a load holds a blob of its own.
class RigAsset : public EngineObject {
public:
    explicit RigAsset(uint16_t label) : EngineObject(label) {}
    ~RigAsset() override;
    RigAsset(const RigAsset&) = delete;
    RigAsset& operator=(const RigAsset&) = delete;
    const ClassRecord* ClassDescriptor() const override;

    uint8_t* rigBlob = nullptr;  // null while the asset has no data
    uint64_t rigBlobSize = 0;
};
ClassRecord* RigAsset_Class();
// The asset's blob becomes a copy of the size bytes (none for size 0: the
// asset has no data); the blob it held is freed.
void RigAsset_AssignBlob(RigAsset* asset, const uint8_t* bytes, uint64_t size);

struct RigAssetHooks {
    // The rig bone id the asset's bone queries read (-1: none).
    int32_t (*lookupBoneId)(const RigAsset* asset) = nullptr;
    // Copies the blob's default pose into the stream's goal table and
    // recomputes the rig state from it.
    void (*resetPose)(StreamContext* context) = nullptr;
    // Queries of a bone of the asset by rig bone id: its two rotations
    // (16 bytes each, which 0 or 1) and its value.
    void (*boneRotation)(const RigAsset* asset, int32_t boneId, int32_t which, Quaternionf* out) = nullptr;
    float (*boneValue)(const RigAsset* asset, int32_t boneId) = nullptr;
};
extern HookSlot<RigAssetHooks> g_rigAssetHooks;
void RigAsset_InstallHooks(const RigAssetHooks& hooks);
void RigAsset_UninstallHooks();
// The engine's own: the queries read the rig's root bone (id 0); a reset
// copies the default pose when the blob has one and clears the overrides;
// the bone queries read the bone's record (rotations copied as stored),
// the default rotation and 0 for a bone the blob does not hold.
RigAssetHooks RigAsset_EngineHooks();

// The record of a rig bone id, copied out; false when any step of the way
// (description, bone table, index record, bone record) is absent or lies
// outside the blob, or the id maps to no bone.
bool RigBlob_FindBone(const uint8_t* blob, uint64_t blobSize, int32_t boneId, RigBoneRecord* out);
// The description section's position inside the blob; false when absent.
bool RigBlob_Description(const uint8_t* blob, uint64_t blobSize, uint64_t* position);
// The rig mapping entry of skeleton bone `bone`; false when the mapping is
// absent or the entry lies outside the blob.
bool RigBlob_MappingEntry(const uint8_t* blob, uint64_t blobSize, int32_t bone, int32_t* out);
// The parent of skeleton bone `bone` from the skeleton data's bone records
// (-1 for a root); false when absent or outside the blob.
bool RigBlob_ParentOf(const uint8_t* blob, uint64_t blobSize, int32_t bone, int32_t* out);
// The default pose, copied out; false when absent.
bool RigBlob_DefaultPose(const uint8_t* blob, uint64_t blobSize, RigDefaultPose* out);

bool RigAsset_HasData(const RigAsset* asset);
bool RigAsset_HasBones(const RigAsset* asset);
void RigAsset_SetSetting(RigAsset* asset, uint32_t kind, float value);
float RigAsset_GetBoneValue(const RigAsset* asset);
void RigAsset_GetRotationA(const RigAsset* asset, Quaternionf* out);
void RigAsset_GetRotationB(const RigAsset* asset, Quaternionf* out);
void RigAsset_GetVectorC(const RigAsset* asset, Vector3f* out);
// The engine's answers for a bone by rig bone id, copied out.
void RigAsset_QueryRotationA(const RigAsset* asset, int32_t boneId, Quaternionf* out);
void RigAsset_QueryRotationB(const RigAsset* asset, int32_t boneId, Quaternionf* out);
float RigAsset_QueryValue(const RigAsset* asset, int32_t boneId);

// The side bones' values of the rig asset a component names by instance id;
// 0 when the asset is gone or its blob has no bones.
float RigUser_GetSideValueA(const ControllerComponent* component);
float RigUser_GetSideValueB(const ControllerComponent* component);
// Whether that asset lives and has a blob, and whether the blob has bones;
// its rig scale (0 without a description).
bool RigUser_HasRig(const ControllerComponent* component);
bool RigUser_HasBones(const ControllerComponent* component);
float RigUser_GetRigScale(const ControllerComponent* component);

// The stream's rig blob is its skeleton description's; 0 without one.
float Stream_GetRigScale(const StreamContext* context);
float Stream_GetSideValue(const StreamContext* context, bool sideA);

// Resets the goals to the rig's default pose, then marks the pose modified
// and the rig clean but not prepared.
void Rig_ResetPose(StreamContext* rig);

}  // namespace orrery
