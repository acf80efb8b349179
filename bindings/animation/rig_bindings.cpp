/*
 * Connects scripts to rig assets, rig users and the fixed rig tables, for the most part by listing
 * engine functions directly. Functions on a lent stream context are guarded by InLentContext or by
 * a check of their own, and the two name lists are turned into managed arrays by NamesToManaged.
 */
#include "bindings/animation/rig_bindings.h"

#include "animation/rig_description.h"
#include "animation/rig_tables.h"
#include "bindings/animation/stream_value_bindings.h"
#include "core/containers/labeled_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"

namespace orrery {
namespace script {
namespace {

// The name arrays are built for the call and freed once converted.
constexpr MemoryLabel kRigNamesLabel = 1;

// Has a wrapper, unlike Stream_GetRigScale, because the side arrives as a byte and has to become a
// bool. The context is checked before the engine function receives it.
float Stream_GetSideValue(const StreamContext* context, uint8_t sideA) {
    Script_RequireLentContext(context);
    return orrery::Stream_GetSideValue(context, Script_BoolArgument(sideA));
}

// The filling function is a template argument, so each instantiation takes no arguments at run
// time.
template <void (*Fill)(LabeledArray<ShortString>*, MemoryLabel)>
ScriptObject* NamesToManaged() {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kRigNamesLabel);
    Fill(&names, kRigNamesLabel);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // The conversion above reads the native strings, so they can be freed only after it.
    OwningArray_Destroy(names);
    return result;
}

// List A holds the bone names and list B the degree names, which the entry names do not tell.
ScriptObject* RigTables_NamesA() { return NamesToManaged<&RigTables_BoneNames>(); }
ScriptObject* RigTables_NamesB() { return NamesToManaged<&RigTables_DegreeNames>(); }

}  // namespace
}  // namespace script

namespace {

// The accessors read the blob in place and never fail, so each entry point
// is its engine call.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(RigAsset_HasData),
    ORRERY_ENTRY_POINT(RigAsset_HasBones),
    ORRERY_ENTRY_POINT(RigAsset_SetSetting),
    ORRERY_ENTRY_POINT(RigAsset_GetBoneValue),
    ORRERY_ENTRY_POINT(RigAsset_GetRotationA),
    ORRERY_ENTRY_POINT(RigAsset_GetRotationB),
    ORRERY_ENTRY_POINT(RigAsset_GetVectorC),
    ORRERY_ENTRY_POINT(RigAsset_QueryRotationA),
    ORRERY_ENTRY_POINT(RigAsset_QueryRotationB),
    ORRERY_ENTRY_POINT(RigAsset_QueryValue),
    ORRERY_ENTRY_POINT(RigUser_GetSideValueA),
    ORRERY_ENTRY_POINT(RigUser_GetSideValueB),
    ORRERY_ENTRY_POINT(RigUser_HasRig),
    ORRERY_ENTRY_POINT(RigUser_HasBones),
    ORRERY_ENTRY_POINT(RigUser_GetRigScale),
    ::orrery::Binding("Stream_GetRigScale", &InLentContext<&::orrery::Stream_GetRigScale>::Call),
    ORRERY_SCRIPT_ENTRY(Stream_GetSideValue),
    ::orrery::Binding("Rig_ResetPose", &InLentContext<&::orrery::Rig_ResetPose>::Call),
    ORRERY_ENTRY_POINT(RigTables_DegreeCount),
    ORRERY_ENTRY_POINT(RigTables_EntryCount),
    ORRERY_ENTRY_POINT(RigTables_GetValueA),
    ORRERY_ENTRY_POINT(RigTables_GetValueB),
    ORRERY_ENTRY_POINT(RigTables_GetFloat),
    ORRERY_ENTRY_POINT(RigTables_GetFlag),
    ORRERY_ENTRY_POINT(RigTables_GetEntry),
    ORRERY_SCRIPT_ENTRY(RigTables_NamesA),
    ORRERY_SCRIPT_ENTRY(RigTables_NamesB),
    ORRERY_ENTRY_POINT(RigTables_GetDegreeMin),
    ORRERY_ENTRY_POINT(RigTables_GetDegreeMax),
};

}  // namespace

BindingTable RigBindings_Table() { return kBindings; }

// Registers the same rows that RigBindings_Table hands out.
void RigBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
