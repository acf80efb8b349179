/*
 * Builds, fills and releases a body description whose strings and arrays are all owned by the
 * record. Init comes first, since it gives the containers the label that later additions use;
 * entries are deep-copied on the way in, and Destroy releases them.
 */
#include "animation/body_description.h"

#include <cstring>

namespace orrery {

void BodyDescription_Init(BodyDescription* description, MemoryLabel label) {
    LabeledArray_Init(description->mappings, label);
    LabeledArray_Init(description->bones, label);
    std::memcpy(description->weights, kBodyDefaultWeights, sizeof kBodyDefaultWeights);
    ShortString_InitWithLabel(description->rootName, label);
    description->flagA = 0;
    description->flagB = 0;
    description->flagC = 1;
}

void BodyDescription_Destroy(BodyDescription* description) {
    ShortString_Destroy(description->rootName);
    // The entries' strings are released by hand while the arrays still stand; once the arrays are
    // freed, the strings could no longer be reached.
    for (uint64_t i = 0; i < description->bones.count; ++i) {
        ShortString_Destroy(description->bones.data[i].name);
        ShortString_Destroy(description->bones.data[i].parentName);
    }
    for (uint64_t i = 0; i < description->mappings.count; ++i) {
        ShortString_Destroy(description->mappings.data[i].boneName);
        ShortString_Destroy(description->mappings.data[i].partName);
    }
    LabeledArray_FreeAndReset(description->mappings);
    LabeledArray_FreeAndReset(description->bones);
}

namespace {
void CopyString(ShortString& target, const ShortString& source, MemoryLabel label) {
    // The target is treated as raw storage: text it already owned would not be released. It must
    // also differ from the source, which is read only after this initialisation.
    ShortString_InitWithLabel(target, label);
    ShortString_Assign(target, ShortString_CStr(source), ShortString_Size(source));
}
}  // namespace

void BoneEntry_Copy(BoneEntry* target, const BoneEntry* source, MemoryLabel label) {
    CopyString(target->name, source->name, label);
    CopyString(target->parentName, source->parentName, label);
    std::memcpy(target->position, source->position, sizeof target->position);
    target->rotation = source->rotation;
    std::memcpy(target->scale, source->scale, sizeof target->scale);
}

void BodyMappingItem_Copy(BodyMappingItem* target, const BodyMappingItem* source, MemoryLabel label) {
    CopyString(target->boneName, source->boneName, label);
    CopyString(target->partName, source->partName, label);
    std::memcpy(target->limits, source->limits, sizeof target->limits);
}

void BodyDescription_AddBone(BodyDescription* description, const BoneEntry* bone) {
    // Copying before the append keeps the call valid when the bone is an entry of this same array
    // and growth moves the storage. The local's strings are not destroyed here: they pass to the
    // appended entry, and BodyDescription_Destroy releases them.
    BoneEntry copy;
    BoneEntry_Copy(&copy, bone, description->bones.label);
    LabeledArray_PushBack(description->bones, copy);
}

void BodyDescription_AddMapping(BodyDescription* description, const BodyMappingItem* mapping) {
    BodyMappingItem copy;
    BodyMappingItem_Copy(&copy, mapping, description->mappings.label);
    LabeledArray_PushBack(description->mappings, copy);
}

}  // namespace orrery
