/*
 * Joins the folder's 2D physics entry points to the scripting layer. The functions in namespace
 * script check their arguments and then call the engine function of the same name in namespace
 * orrery. kBindings lists those checked forms with ORRERY_SCRIPT_ENTRY and the functions bound
 * without a wrapper here with ORRERY_ENTRY_POINT. RegisterPhysics2DTables registers kBindings
 * first and then the tables that other files of the folder supply. Physics2DBindings_Folder hands
 * that function out together with the install and uninstall hooks, so whoever holds the folder
 * decides when each of them runs.
 */
#include "bindings/physics2d/physics2d_bindings.h"

#include "bindings/physics2d/body_component_2d_script.h"
#include "bindings/physics2d/body_frames_2d_script.h"
#include "bindings/physics2d/body_list_components_2d_script.h"
#include "bindings/physics2d/body_shape_queries_2d_script.h"
#include "bindings/physics2d/cast_queries_2d_script.h"
#include "bindings/physics2d/contact_queries_2d_script.h"
#include "bindings/physics2d/joint_components_2d_script.h"
#include "bindings/physics2d/overlap_queries_2d_script.h"
#include "bindings/physics2d/physics2d_script.h"
#include "bindings/physics2d/physics_entry_table_bindings.h"
#include "bindings/physics2d/physics_geometry_bindings.h"
#include "bindings/physics2d/physics_handle_bindings.h"
#include "bindings/physics2d/physics_object_bindings.h"
#include "bindings/physics2d/physics_settings_2d_script.h"
#include "bindings/physics2d/physics_settings_bindings.h"
#include "bindings/physics2d/physics_world_bindings.h"
#include "bindings/physics2d/shape_component_2d_script.h"
#include "bindings/physics2d/shape_kinds_2d_script.h"
#include "bindings/physics2d/surface_material_2d_script.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_control_2d.h"
#include "physics2d/world_queries_2d.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

namespace script {

// The id arrives by address: without one there is no entry to look up.
void World2D_GetHandleOfEntry(const int32_t* id, int32_t* out) {
    // The check stands before the forward because the engine function is handed the same pointer
    // to look the entry up. The forward has to stay fully qualified: inside namespace script the
    // bare name finds this wrapper, which would then call itself without end.
    Script_RequireObject(id, "id");
    ::orrery::World2D_GetHandleOfEntry(id, out);
}

// The counts are kept at 1 or more by the settings object; past the
// solver's limit they are refused.
void StaticSettings_SetCountSettingA(int32_t count) {
    // The count is checked before the setter runs, so a refused one does not reach the settings
    // object and the stored count stays as it was. Only the upper limit is a matter for this
    // layer; the lower bound is left to the setter.
    PhysicsScript_RequireSolverCount(count);
    ::orrery::StaticSettings_SetCountSettingA(count);
}
// Setting B goes through the same limit check as setting A. Each count is judged on its own:
// neither wrapper reads the other setting, so the two can be set in either order.
void StaticSettings_SetCountSettingB(int32_t count) {
    PhysicsScript_RequireSolverCount(count);
    ::orrery::StaticSettings_SetCountSettingB(count);
}

// The vector is every world's gravity: a component that is not finite would
// make every moving body's velocity and position NaN at the next step, so it
// is refused and the worlds keep theirs.
void StaticSettings_SetVectorSetting(const StaticSettingsVector* value) {
    // Both components are checked before the one call that stores them, so the vector is taken
    // whole or not at all. For (0, NaN) the x check passes, the y check refuses, and the setter is
    // not reached, which leaves the old x in place as well.
    Script_RequireFinite(value->x, "value");
    // Both checks report under the same name, since the script passes one vector argument and not
    // two separate numbers.
    Script_RequireFinite(value->y, "value");
    ::orrery::StaticSettings_SetVectorSetting(value);
}

}  // namespace script

namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // 2D settings, in the order of their entry points
    ORRERY_ENTRY_POINT(StaticSettings_GetCountSettingA),
    ORRERY_SCRIPT_ENTRY(StaticSettings_SetCountSettingA),
    ORRERY_ENTRY_POINT(StaticSettings_GetCountSettingB),
    ORRERY_SCRIPT_ENTRY(StaticSettings_SetCountSettingB),
    ORRERY_ENTRY_POINT(StaticSettings_GetVectorSetting),
    ORRERY_SCRIPT_ENTRY(StaticSettings_SetVectorSetting),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting1),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting1),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting2),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting2),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting3),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting3),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting4),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting4),
    ORRERY_ENTRY_POINT(StaticSettings_GetSimulationMode),
    ORRERY_ENTRY_POINT(StaticSettings_SetSimulationMode),
    ORRERY_ENTRY_POINT(StaticSettings_GetWordSetting),
    ORRERY_ENTRY_POINT(StaticSettings_SetWordSetting),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting5),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting5),
    ORRERY_ENTRY_POINT(StaticSettings_GetFlagSetting6),
    ORRERY_ENTRY_POINT(StaticSettings_SetFlagSetting6),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting13),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting13),
    ORRERY_ENTRY_POINT(StaticSettings_GetBoundedCount),
    ORRERY_ENTRY_POINT(StaticSettings_SetBoundedCount),
    ORRERY_ENTRY_POINT(StaticSettings_GetBlockSetting),
    ORRERY_ENTRY_POINT(StaticSettings_SetBlockSetting),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting1),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting1),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting2),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting2),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting3),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting3),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting4),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting4),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting5),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting5),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting6),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting6),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting7),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting7),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting8),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting8),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting9),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting9),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting10),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting10),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting11),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting11),
    ORRERY_ENTRY_POINT(StaticSettings_GetFloatSetting12),
    ORRERY_ENTRY_POINT(StaticSettings_SetFloatSetting12),
    // 2D world status, queries and control
    ORRERY_SCRIPT_ENTRY(World2D_GetHandleOfEntry),
    ORRERY_ENTRY_POINT(StaticSettings_IsLayerPairIgnored),
    ORRERY_ENTRY_POINT(StaticSettings_SetLayerPair),
    ORRERY_ENTRY_POINT(StaticSettings_ForwardLayerPair),
    ORRERY_ENTRY_POINT(StaticSettings_GetLayerMaskOf),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_IsValid),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_IsEmpty),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_GetIntValue),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_GetFloatValue),
    ORRERY_ENTRY_POINT(WorldQuery2D_LineSingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_LineArray),
    ORRERY_ENTRY_POINT(WorldCast2D_LineList),
    ORRERY_ENTRY_POINT(WorldQuery2D_RaySingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_RayArray),
    ORRERY_ENTRY_POINT(WorldCast2D_RayList),
    ORRERY_ENTRY_POINT(WorldQuery2D_CircleSingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_CircleArray),
    ORRERY_ENTRY_POINT(WorldCast2D_CircleList),
    ORRERY_ENTRY_POINT(WorldQuery2D_BoxSingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_BoxArray),
    ORRERY_ENTRY_POINT(WorldCast2D_BoxList),
    ORRERY_ENTRY_POINT(WorldQuery2D_CapsuleSingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_CapsuleArray),
    ORRERY_ENTRY_POINT(WorldCast2D_CapsuleList),
    ORRERY_ENTRY_POINT(WorldQuery2D_MaskedRaySingle),
    ORRERY_ENTRY_POINT(WorldQuery2D_MaskedRayArray),
    ORRERY_ENTRY_POINT(WorldCast2D_MaskedRayList),
    ORRERY_ENTRY_POINT(WorldOverlap2D_PointFirst),
    ORRERY_ENTRY_POINT(WorldOverlap2D_CircleFirst),
    ORRERY_ENTRY_POINT(WorldOverlap2D_BoxFirst),
    ORRERY_ENTRY_POINT(WorldOverlap2D_KindFourFirst),
    ORRERY_ENTRY_POINT(WorldOverlap2D_ToObjectArray),
    ORRERY_ENTRY_POINT(WorldOverlap2D_PointAllList),
    ORRERY_ENTRY_POINT(WorldOverlap2D_PointAllArray),
    ORRERY_ENTRY_POINT(WorldOverlap2D_CircleAllList),
    ORRERY_ENTRY_POINT(WorldOverlap2D_BoxAllList),
    ORRERY_ENTRY_POINT(WorldOverlap2D_BoxAllArray),
    ORRERY_ENTRY_POINT(WorldOverlap2D_CapsuleAllList),
    ORRERY_ENTRY_POINT(WorldOverlap2D_CapsuleAllArray),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_StepManually),
    ORRERY_ENTRY_POINT(PhysicsWorldManager2D_Invoke),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_SetPairIgnored),
    ORRERY_ENTRY_POINT(PhysicsWorld2D_IsPairIgnored),
    ORRERY_ENTRY_POINT(ShapeComponent2D_HasContactWith),
    ORRERY_ENTRY_POINT(ShapeComponent2D_HasContactFiltered),
    ORRERY_ENTRY_POINT(ShapeComponent2D_HasAnyContactFiltered),
    ORRERY_ENTRY_POINT(ShapeComponent2D_HasContactInLayers),
    ORRERY_ENTRY_POINT(ShapeComponent2D_Distance),
    ORRERY_ENTRY_POINT(ShapeComponent2D_DistanceAtPoses),
    ORRERY_ENTRY_POINT(ShapeComponent2D_ClosestPoint),
    ORRERY_ENTRY_POINT(ShapeComponent2D_QueryWithDerivedFilter),
    ORRERY_ENTRY_POINT(ShapeComponent2D_QueryWithFilter),
    ORRERY_ENTRY_POINT(ShapeComponent2D_QueryWithDerivedFilter2),
    ORRERY_ENTRY_POINT(ShapeComponent2D_QueryWithFilter2),
    ORRERY_ENTRY_POINT(ShapeComponent2D_OverlapAllArray),
};

// Has internal linkage, so code outside this file reaches it through the pointer in the folder
// record. A new binding file in this folder needs its header included above and its register call
// added here; being compiled in does not by itself put its table on this list.
void RegisterPhysics2DTables() {
    // The table defined above goes first. An entry point belongs either in kBindings or in the
    // table of its own file; when one moves to a file of its own, its line in kBindings has to go
    // with it.
    BindingTable_Register(kBindings);
    BodyComponent2DScript_RegisterBindings();
    CastQueries2DScript_RegisterBindings();
    JointComponents2DScript_RegisterBindings();
    ContactQueries2DScript_RegisterBindings();
    // These overlaps answer a newly made managed array. The All forms listed in kBindings differ
    // in that they fill a list or an array the caller passes in and answer a count.
    OverlapQueries2DScript_RegisterBindings();
    BodyFrames2DScript_RegisterBindings();
    SurfaceMaterial2DScript_RegisterBindings();
    ShapeComponent2DScript_RegisterBindings();
    ShapeKinds2DScript_RegisterBindings();
    BodyShapeQueries2DScript_RegisterBindings();
    BodyListComponents2DScript_RegisterBindings();
    PhysicsSettings2DScript_RegisterBindings();
    PhysicsHandleBindings_RegisterBindings();
    PhysicsSettingsBindings_RegisterBindings();
    // This registers only the table of the object bindings. Their install and uninstall functions
    // are not called here; they travel separately in the folder record.
    PhysicsObjectBindings_RegisterBindings();
    PhysicsGeometryBindings_RegisterBindings();
    PhysicsWorldBindings_RegisterBindings();
    PhysicsEntryTableBindings_RegisterBindings();
}

}  // namespace

// Builds the record by value and has no side effects: calling it registers nothing and installs
// nothing. It may therefore be asked for more than once, and the work starts when the caller
// invokes the pointers it holds.
BindingFolder Physics2DBindings_Folder() {
    // The values are matched by position: folder name, register function, install hook, uninstall
    // hook. Keep that order when editing, above all for the last two, whose names differ by a few
    // letters while their effects are opposite.
    return {"physics2d", &RegisterPhysics2DTables, &PhysicsObjectBindings_Install, &PhysicsObjectBindings_Uninstall};
}

}  // namespace orrery
