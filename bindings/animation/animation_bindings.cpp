/*
 * Gathers the animation binding tables and engine hooks behind one BindingFolder of a name and
 * three functions. Registration only adds tables; installing and uninstalling connect and
 * disconnect four sets of hooks. The request entry list is the one piece of state dropped on the
 * way out.
 */
#include "bindings/animation/animation_bindings.h"

#include "bindings/animation/animation_request_bindings.h"
#include "bindings/animation/body_bindings.h"
#include "bindings/animation/body_description_bindings.h"
#include "bindings/animation/controller_bindings.h"
#include "bindings/animation/graph_node_bindings.h"
#include "bindings/animation/graph_output_bindings.h"
#include "bindings/animation/guarded_object_bindings.h"
#include "bindings/animation/handle_parameter_bindings.h"
#include "bindings/animation/parameter_bindings.h"
#include "bindings/animation/playback_bindings.h"
#include "bindings/animation/playback_graph_bindings.h"
#include "bindings/animation/playback_node_animation_bindings.h"
#include "bindings/animation/pose_stream_bindings.h"
#include "bindings/animation/rig_bindings.h"
#include "bindings/animation/sample_record_bindings.h"
#include "bindings/animation/stream_value_bindings.h"
#include "bindings/animation/value_handle_bindings.h"

namespace orrery {
namespace {

// A new binding group of this folder must be added here, since this is the function the folder
// hands out for registering its tables.
void RegisterAnimationTables() {
    BindingTable_Register(PlaybackGraphBindings());
    BindingTable_Register(PlaybackNodeAnimationBindings());
    BindingTable_Register(GraphOutputBindings());
    PlaybackBindings_Register();
    ParameterBindings_Register();
    BodyBindings_Register();
    GraphNodeBindings_Register();
    StreamValueBindings_Register();
    RigBindings_Register();
    PoseStreamBindings_Register();
    ControllerBindings_Register();
    HandleParameterBindings_Register();
    GuardedObjectBindings_Register();
    ValueHandleBindings_Register();
    RequestBindings_Register();
    BodyDescriptionBindings_Register();
    SampleRecordBindings_Register();
}

// Each set installed here needs its counterpart in UninstallAnimation.
void InstallAnimation() {
    HandleParameterByName_InstallHooks(HandleParameterByName_EngineHooks());
    BindingManager_InstallHooks(BindingManager_EngineHooks());
    SampleRecord_InstallHooks(SampleRecord_EngineHooks());
    RequestEntries_InstallHooks(RequestEntries_EngineHooks());
}

// Takes the hooks down in the reverse of the order they were installed. The entry list is reset
// only after its own hooks are gone, so it is not emptied while they still lead to it.
void UninstallAnimation() {
    RequestEntries_UninstallHooks();
    RequestEntries_Reset();
    SampleRecord_UninstallHooks();
    BindingManager_UninstallHooks();
    HandleParameterByName_UninstallHooks();
}

}  // namespace

// The order of the members matters: name, register, install, uninstall. The last three are plain
// function pointers, so swapping two of them would still compile.
BindingFolder AnimationBindings_Folder() { return {"animation", &RegisterAnimationTables, &InstallAnimation, &UninstallAnimation}; }

}  // namespace orrery
