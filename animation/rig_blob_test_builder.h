// Builds baked rig blobs for tests: a header, the description section, the
// bone table with its index array and records, and the default pose, laid
// out one after another and reached through self-relative offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "animation/rig_description.h"

namespace orrery {

struct RigBlobSpec {
    std::vector<std::pair<int32_t, RigBoneRecord>> bones;  // rig bone id, record
    int32_t sideIndexA = kRigNoBone;
    int32_t sideIndexB = kRigNoBone;
    float rigScale = 1.0f;
    float settings[kRigSettingCount]{};
    // Borrowed, so it has to stay valid until RigBlob_Build has copied it.
    const RigDefaultPose* defaultPose = nullptr;
    std::vector<int32_t> mapping;  // per skeleton bone; empty: no mapping
    std::vector<int32_t> parents;  // per skeleton bone; empty: no skeleton data
};

// Where the sections landed, for tests that damage them.
struct RigBlobLayout {
    // Byte positions from the start of the blob. These four do not depend on the spec: 80, 392,
    // 432 and 872; only the sections after the records move.
    uint64_t description = 0;
    uint64_t boneTable = 0;
    uint64_t indexArray = 0;
    uint64_t records = 0;
};

inline RigBoneRecord RigBone(Quaternionf a, Quaternionf b, Vector3f c, float d) {
    RigBoneRecord record{};
    record.rotationA = a;
    record.rotationB = b;
    record.vectorC = c;
    record.valueD = d;
    return record;
}

inline std::vector<uint8_t> RigBlob_Build(const RigBlobSpec& spec, RigBlobLayout* layout = nullptr) {
    RigBlobLayout at;
    // The first byte after the last header word, the mapping offset at 72 to 79.
    at.description = 80;
    at.boneTable = at.description + kRigDescriptionSize;
    at.indexArray = at.boneTable + kRigBoneTableSize;
    at.records = at.indexArray + sizeof(RigIndexRecord) * kRigBoneIdCount;
    const uint64_t pose = at.records + sizeof(RigBoneRecord) * spec.bones.size();
    const uint64_t mapping = pose + (spec.defaultPose != nullptr ? sizeof(RigDefaultPose) : 0);
    const uint64_t skeleton = mapping + sizeof(int32_t) * spec.mapping.size();
    const uint64_t skeletonBones = skeleton + 2 * sizeof(int64_t);
    // The vector starts zero-filled, so an offset word that is never linked stays 0 and reads as
    // an absent section. The 16 bytes of the skeleton header are reserved even when there are no
    // parents.
    std::vector<uint8_t> blob(skeletonBones + 2 * sizeof(int32_t) * spec.parents.size());
    auto put = [&](uint64_t position, const auto& value) { std::memcpy(blob.data() + position, &value, sizeof value); };
    // Stores the distance from the word itself, not from the blob's start: the description word at
    // 40 gets 80 - 40 = 40, and a reader adds it back to 40.
    auto link = [&](uint64_t word, uint64_t target) { put(word, static_cast<int64_t>(target) - static_cast<int64_t>(word)); };
    link(kRigBlobDescriptionWord, at.description);
    link(at.description + kRigDescriptionBoneTableWord, at.boneTable);
    if (spec.defaultPose != nullptr) {
        link(at.description + kRigDescriptionDefaultPoseWord, pose);
        put(pose, *spec.defaultPose);
    }
    put(at.description + kRigDescriptionSideIndexA, spec.sideIndexA);
    put(at.description + kRigDescriptionSideIndexB, spec.sideIndexB);
    put(at.description + kRigDescriptionScale, spec.rigScale);
    put(at.description + kRigDescriptionSettings, spec.settings);
    put(at.boneTable, static_cast<uint32_t>(spec.bones.size()));
    link(at.boneTable + kRigBoneTableIndexWord, at.indexArray);
    link(at.boneTable + kRigBoneTableRecordsWord, at.records);
    // Every id first maps to no bone; a slot left zero-filled would instead name record 0.
    for (int32_t id = 0; id < kRigBoneIdCount; ++id)
        put(at.indexArray + sizeof(RigIndexRecord) * id, RigIndexRecord{0, kRigNoBone});
    for (size_t n = 0; n < spec.bones.size(); ++n) {
        // The id must be 0 to 54, as it directly picks the slot. For an id listed twice, both
        // records are written but the slot keeps the later number.
        put(at.indexArray + sizeof(RigIndexRecord) * spec.bones[n].first, RigIndexRecord{0, static_cast<int32_t>(n)});
        put(at.records + sizeof(RigBoneRecord) * n, spec.bones[n].second);
    }
    if (!spec.mapping.empty()) {
        link(kRigBlobMappingWord, mapping);
        std::memcpy(blob.data() + mapping, spec.mapping.data(), sizeof(int32_t) * spec.mapping.size());
    }
    if (!spec.parents.empty()) {
        link(kRigBlobSkeletonWord, skeleton);
        link(skeleton + sizeof(int64_t), skeletonBones);
        // Each skeleton bone takes 8 bytes: the parent comes first and the other 4 stay zero.
        for (size_t n = 0; n < spec.parents.size(); ++n) put(skeletonBones + 8 * n, spec.parents[n]);
    }
    if (layout != nullptr) *layout = at;
    return blob;
}

}  // namespace orrery
