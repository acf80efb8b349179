// The description of how a body maps onto a skeleton, as scripts build it:
// mapping items, bone entries, eight weights, the root's name and three
// flags. Every container takes the label the record was made with.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"

namespace orrery {

// A body part mapped to a bone: both names and the part's twelve limits
// (minimum, maximum, centre, then the axis length, a default flag and two
// reserved values).
struct BodyMappingItem {
    ShortString boneName;
    ShortString partName;
    float limits[12];
};
static_assert(sizeof(BodyMappingItem) == 128);

struct BoneEntry {
    ShortString name;
    ShortString parentName;
    float position[3];
    Quaternionf rotation;
    float scale[3];
};
static_assert(sizeof(BoneEntry) == 120);

inline constexpr int kBodyWeightCount = 8;
inline constexpr float kBodyDefaultWeights[kBodyWeightCount] = {0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.0f, 1.0f};

struct BodyDescription {
    LabeledArray<BodyMappingItem> mappings;
    LabeledArray<BoneEntry> bones;
    float weights[kBodyWeightCount];
    ShortString rootName;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagC;
};

void BodyDescription_Init(BodyDescription* description, MemoryLabel label);
// The root's name, every entry's strings, then both arrays.
void BodyDescription_Destroy(BodyDescription* description);
// Both strings copied under the label, the numbers as they are.
void BoneEntry_Copy(BoneEntry* target, const BoneEntry* source, MemoryLabel label);
void BodyMappingItem_Copy(BodyMappingItem* target, const BodyMappingItem* source, MemoryLabel label);
// A copy appended at the end (its strings under the record's label).
void BodyDescription_AddBone(BodyDescription* description, const BoneEntry* bone);
void BodyDescription_AddMapping(BodyDescription* description, const BodyMappingItem* mapping);

}  // namespace orrery
