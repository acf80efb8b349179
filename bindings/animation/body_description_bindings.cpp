/*
 * Converts a native body description into the record scripts receive. BodyDescription_ToManaged
 * builds one managed array for the mappings and one for the bones through ArrayOf, which applies a
 * per-element converter, then copies the weights, root name and flags. Texts become script strings
 * through StoreText; numeric blocks are copied as bytes. Nothing is written back to the native
 * description.
 */
#include "bindings/animation/body_description_bindings.h"

#include <cstring>

#include "animation/body_description.h"
#include "bindings/animation/controller_bindings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"

namespace orrery {
namespace {

// The new string sits in a local slot until it is stored, and the field is written with
// ScriptSlot_Store because it is a script reference.
void StoreText(ScriptObject** field, const ShortString& text) {
    ScriptObject* managed = nullptr;
    ShortString_ToScriptString(&managed, &text);
    ScriptSlot_Store(field, managed);
}

// The engine's conversions of one element each.
void Mapping_ToManaged(const BodyMappingItem& item, ManagedBodyMapping* out) {
    StoreText(&out->boneName, item.boneName);
    StoreText(&out->partName, item.partName);
    // The size comes from the managed field, so the native limits must be at least as large and
    // laid out the same way.
    std::memcpy(out->limits, item.limits, sizeof out->limits);
}
void Bone_ToManaged(const BoneEntry& bone, ManagedBodyBone* out) {
    StoreText(&out->name, bone.name);
    StoreText(&out->parentName, bone.parentName);
    std::memcpy(out->position, bone.position, sizeof out->position);
    // Written by component, which fixes the managed order as x, y, z, w whatever the native
    // quaternion's layout.
    out->rotation[0] = bone.rotation.x;
    out->rotation[1] = bone.rotation.y;
    out->rotation[2] = bone.rotation.z;
    out->rotation[3] = bone.rotation.w;
    std::memcpy(out->scale, bone.scale, sizeof out->scale);
}

// The converter is a template argument, so each element type is tied to its managed record at
// compile time. Managed must match the element layout of the named script class, as the data is
// addressed by its size.
template <class Native, class Managed, void (*Convert)(const Native&, Managed*)>
ScriptObject* ArrayOf(const char* className, const LabeledArray<Native>& items) {
    // Must precede the narrowing to uint32_t, which would otherwise drop the high bits of the
    // count.
    if (items.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Body description array", static_cast<int64_t>(items.count), INT32_MAX);
    ScriptClass* klass = ManagedClass_Require(kAnimationClassImage, kAnimationClassNamespace, className);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(items.count)));
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(Managed));
    // Stops at the shorter of the two lengths, and takes the data address from the array again for
    // each element.
    for (uint32_t i = 0; i < length && i < items.count; ++i)
        Convert(items.data[i], reinterpret_cast<Managed*>(ScriptArray_Data(array)) + i);
    return array;
}

}  // namespace

// Both pointers are checked before anything is converted. Each array is complete, and held in a
// local slot, before it is stored in the result, so the result does not refer to a half-filled
// array.
void BodyDescription_ToManaged(const BodyDescription* description, ManagedBodyDescription* out) {
    Script_RequireObject(description, "description");
    Script_RequireObject(out, "result");
    ScriptObject* mappings = nullptr;
    ScriptSlot_Store(&mappings, ArrayOf<BodyMappingItem, ManagedBodyMapping, &Mapping_ToManaged>(
                                    kBodyMappingClassName, description->mappings));
    ScriptSlot_Store(&out->mappings, mappings);
    ScriptObject* bones = nullptr;
    ScriptSlot_Store(&bones, ArrayOf<BoneEntry, ManagedBodyBone, &Bone_ToManaged>(kBodyBoneClassName,
                                                                                  description->bones));
    ScriptSlot_Store(&out->bones, bones);
    std::memcpy(out->weights, description->weights, sizeof out->weights);
    StoreText(&out->rootName, description->rootName);
    // Flags reach scripts as exactly 0 or 1; a native value of 4 becomes 1.
    out->flagA = description->flagA != 0 ? 1 : 0;
    out->flagB = description->flagB != 0 ? 1 : 0;
    out->flagC = description->flagC != 0 ? 1 : 0;
}

namespace {

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(BodyDescription_ToManaged),
};

}  // namespace

BindingTable BodyDescriptionBindings_Table() { return kBindings; }

void BodyDescriptionBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
