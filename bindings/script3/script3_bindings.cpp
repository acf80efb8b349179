/*
 * Gathers the registration and the engine hook set-up of one binding folder behind three calls.
 * Registration runs through the folder's areas in a fixed order. Install connects four of them to
 * the engine: handle parameters, the binding manager, sample records and request entries.
 * Uninstall detaches the same four in reverse.
 */
#include "bindings/script3/script3_bindings.h"

#include "bindings/script3/body_bindings.h"
#include "bindings/script3/body_description_bindings.h"
#include "bindings/script3/controller_bindings.h"
#include "bindings/script3/graph_node_bindings.h"
#include "bindings/script3/guarded_object_bindings.h"
#include "bindings/script3/handle_parameter_bindings.h"
#include "bindings/script3/json_text_bindings.h"
#include "bindings/script3/parameter_bindings.h"
#include "bindings/script3/playback_bindings.h"
#include "bindings/script3/pose_stream_bindings.h"
#include "bindings/script3/request_bindings.h"
#include "bindings/script3/rig_bindings.h"
#include "bindings/script3/sample_record_bindings.h"
#include "bindings/script3/stream_value_bindings.h"
#include "bindings/script3/value_handle_bindings.h"

namespace orrery {

void BindingsScript3_RegisterBindings() {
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
    JsonTextBindings_Register();
}

// Each line passes the result of an EngineHooks call straight to the matching InstallHooks call.
// No step reports a failure here, so the answer is true on every call.
bool BindingsScript3_Install() {
    HandleParameterByName_InstallHooks(HandleParameterByName_EngineHooks());
    BindingManager_InstallHooks(BindingManager_EngineHooks());
    SampleRecord_InstallHooks(SampleRecord_EngineHooks());
    RequestEntries_InstallHooks(RequestEntries_EngineHooks());
    return true;
}

// Mirrors the install order, so the hooks installed last are removed first. The request entries
// are reset only after their hooks are gone. An area added to the install needs its removal here,
// at the mirrored place.
void BindingsScript3_Uninstall() {
    RequestEntries_UninstallHooks();
    RequestEntries_Reset();
    SampleRecord_UninstallHooks();
    BindingManager_UninstallHooks();
    HandleParameterByName_UninstallHooks();
}

}  // namespace orrery
