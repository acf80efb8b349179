/*
 * Gathers the binding tables of the objects folder, and the hooks behind them, into one
 * BindingFolder record. Registering hands over the table below and then those of the folder's
 * other binding files. Installing fills the hook slots, with empty sets except for the object
 * registry, which gets the value registry's functions; uninstalling undoes this in reverse.
 * ObjectsBindings_Folder only returns the three functions, so nothing is registered or installed
 * until its caller runs them.
 */
#include "bindings/objects/objects_bindings.h"

#include "bindings/objects/app_info_bindings.h"
#include "bindings/objects/async_operation_script.h"
#include "bindings/objects/async_request_bindings.h"
#include "bindings/objects/callback_object_bindings.h"
#include "bindings/objects/color_gradient_bindings.h"
#include "bindings/objects/data_object_bindings.h"
#include "bindings/objects/engine_object_name_bindings.h"
#include "bindings/objects/entity_component_bindings.h"
#include "bindings/objects/float_curve_bindings.h"
#include "bindings/objects/id_registry_bindings.h"
#include "bindings/objects/layer_table_bindings.h"
#include "bindings/objects/linked_value_bindings.h"
#include "bindings/objects/named_float_bindings.h"
#include "bindings/objects/named_request_bindings.h"
#include "bindings/objects/object_group_bindings.h"
#include "bindings/objects/object_identity_bindings.h"
#include "bindings/objects/object_value_registry.h"
#include "bindings/objects/platform_service_bindings.h"
#include "bindings/objects/preference_store_bindings.h"
#include "bindings/objects/renderer_slot_bindings.h"
#include "bindings/objects/renderer_sorting_bindings.h"
#include "bindings/objects/renderer_state_bindings.h"
#include "bindings/objects/request_bindings.h"
#include "bindings/objects/runtime_service_bindings.h"
#include "bindings/objects/sample_recorder_bindings.h"
#include "bindings/objects/settings_bindings.h"
#include "bindings/objects/settings_profile_bindings.h"
#include "bindings/objects/storage_bindings.h"
#include "bindings/objects/tag_layer_bindings.h"
#include "bindings/objects/timed_callback_bindings.h"
#include "bindings/objects/trace_marker_bindings.h"
#include "bindings/objects/type_query_bindings.h"
#include "services/platform/platform_services.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // platform services
    ORRERY_ENTRY_POINT(ServiceContext_GetMode),
    ORRERY_ENTRY_POINT(ServiceContext_RunRaising),
    ORRERY_ENTRY_POINT(ServiceCall_Raising),
    ORRERY_ENTRY_POINT(ServiceContext_RunTail),
    ORRERY_ENTRY_POINT(ServiceGlobal_GetValue),
    ORRERY_ENTRY_POINT(ServiceHandle_Create),
    ORRERY_ENTRY_POINT(PlatformObject_Create),
    ORRERY_ENTRY_POINT(PlatformObject_Query),
    ORRERY_ENTRY_POINT(PlatformChannel_Stop),
    ORRERY_ENTRY_POINT(PlatformChannel_IsActive),
    ORRERY_ENTRY_POINT(ExclusiveStream_Start),
    ORRERY_ENTRY_POINT(ExclusiveStream_Stop),
    ORRERY_ENTRY_POINT(ExclusiveStream_GetState),
    ORRERY_ENTRY_POINT(ExclusiveStream_GetTimeA),
    ORRERY_ENTRY_POINT(ExclusiveStream_GetTimeB),
    ORRERY_ENTRY_POINT(ExclusiveStream_SetTimeA),
    ORRERY_ENTRY_POINT(ExclusiveStream_SetTimeB),
    ORRERY_ENTRY_POINT(CaptureFrame_GetSize),
    ORRERY_ENTRY_POINT(CaptureFrame_GetFormat),
    ORRERY_ENTRY_POINT(CaptureFrame_GetFlag),
    ORRERY_ENTRY_POINT(CaptureFrame_GetMatrixA),
    ORRERY_ENTRY_POINT(CaptureFrame_GetMatrixB),
    ORRERY_ENTRY_POINT(CaptureFrame_GetBuffer),
    ORRERY_ENTRY_POINT(CaptureFrame_CopyBytes),
    ORRERY_ENTRY_POINT(CaptureFrame_Destroy),
    ORRERY_ENTRY_POINT(ObjectRegistry_SetByObject),
    ORRERY_ENTRY_POINT(ObjectRegistry_FindHandle),
    ORRERY_ENTRY_POINT(ObjectRegistry_ResolveHandle),
    ORRERY_ENTRY_POINT(PlatformCapture_Create),
    ORRERY_ENTRY_POINT(PlatformCapture_Destroy),
    ORRERY_ENTRY_POINT(PlatformCapture_QueryValue),
    ORRERY_ENTRY_POINT(ServiceContext_Forward),
    ORRERY_ENTRY_POINT(PlatformChannel_ForwardB),
    ORRERY_ENTRY_POINT(ExclusiveStream_ForwardC),
    ORRERY_ENTRY_POINT(PlatformCapture_ForwardD),
    ORRERY_ENTRY_POINT(CaptureFrame_ForwardE),
    ORRERY_ENTRY_POINT(PlatformObject_ForwardF),
    ORRERY_ENTRY_POINT(ManagedRefCall_A),
    ORRERY_ENTRY_POINT(ManagedRefCall_B),
    ORRERY_ENTRY_POINT(ManagedRefCall_C),
    ORRERY_ENTRY_POINT(RecordPair_Convert),
    ORRERY_ENTRY_POINT(RecordPair_ConvertB),
    ORRERY_ENTRY_POINT(DeviceList_ToManaged),
    ORRERY_ENTRY_POINT(FrameList_ToManaged),
    ORRERY_ENTRY_POINT(IntList_ToManaged),
    ORRERY_ENTRY_POINT(NativeBlock_Allocate),
    ORRERY_ENTRY_POINT(NativeBlock_Free),
    ORRERY_ENTRY_POINT(RuntimeOption_Set),
    ORRERY_ENTRY_POINT(RuntimeOption_Get),
    ORRERY_ENTRY_POINT(RuntimeOption_Query),
    ORRERY_ENTRY_POINT(RuntimeOption_ActionA),
    ORRERY_ENTRY_POINT(RuntimeOption_ActionB),
    ORRERY_ENTRY_POINT(PlatformChannel_SendEventA),
    ORRERY_ENTRY_POINT(ExclusiveStream_SendEventB),
    Binding("Orrery.GlobalSettings::GetRecordText", &Settings_GetRecordText),
    Binding("Orrery.GlobalSettings::Apply", &Settings_Apply),
    Binding("Orrery.GlobalSettings::RefreshRecordText", &Settings_RefreshRecordText),
    Binding("Orrery.NativeModule::Alloc", &Module_Alloc),
    Binding("Orrery.NativeModule::Free", &Module_Free, NullAddress<0>{}),
};

// A binding file of this folder takes effect only through a call here or an entry in kBindings.
// Some files register their own tables through a RegisterBindings function, others return a table
// that has to be passed to BindingTable_Register; a new file needs the call that fits its form.
void RegisterObjectsTables() {
    BindingTable_Register(kBindings);
    Settings_RegisterBindings();
    SettingsProfile_RegisterBindings();
    LayerTable_RegisterBindings();
    RendererState_RegisterBindings();
    RendererSlot_RegisterBindings();
    Request_RegisterBindings();
    IdRegistry_RegisterBindings();
    TypeQuery_RegisterBindings();
    TraceMarker_RegisterBindings();
    SampleRecorder_RegisterBindings();
    AppInfo_RegisterBindings();
    DataObject_RegisterBindings();
    Storage_RegisterBindings();
    FloatCurve_RegisterBindings();
    // From here to the preference store the files only build their table and return it, so calling
    // the function without BindingTable_Register would register nothing.
    BindingTable_Register(EntityComponentBindings());
    BindingTable_Register(ObjectIdentityBindings());
    BindingTable_Register(ColorGradientBindings());
    BindingTable_Register(TimedCallbackBindings());
    BindingTable_Register(TagLayerBindings());
    BindingTable_Register(ObjectGroupBindings());
    BindingTable_Register(NamedRequestBindings());
    BindingTable_Register(AsyncRequestBindings());
    BindingTable_Register(EngineObjectNameBindings());
    BindingTable_Register(RendererSortingBindings());
    BindingTable_Register(RuntimeServiceBindings());
    BindingTable_Register(PreferenceStoreBindings());
    // The last three register their own tables again, like the first group.
    ShapeBindings_Register();
    CallbackObjectBindings_RegisterBindings();
    NamedFloatBindings_RegisterBindings();
}

void InstallObjects() {
    AsyncOperationScript_Install();
    // The routines behind these bindings' forwarders are a host's: installed
    // empty, a forwarder answers zero until a host hands its own through the
    // configuration.
    PlatformServiceRoutines_InstallHooks({});
    // An empty set leaves its function pointers null, and the callers cope with that in different
    // ways: RecordPair_Convert and RecordPair_ConvertB raise the not-available error, while the
    // device, frame and integer lists come out empty.
    ManagedRefRoutines_InstallHooks({});
    RecordPairOperations_InstallHooks({});
    PlatformLists_InstallHooks({});
    // The one set given functions here. The fields are filled by position, find first and then
    // set. ObjectRegistry_SetByObject then ends in ObjectValueRegistry_Set, while finding a
    // handle, resolving one and listing the values go through ObjectValueRegistry_Find.
    ObjectRegistry_InstallHooks({&ObjectValueRegistry_Find, &ObjectValueRegistry_Set});
    // No platform capture service on this platform: capture creation fails.
    PlatformCaptureFunctions_InstallHooks({});
}

// Takes the hooks out in the opposite order to InstallObjects, so what was installed first goes
// last. A hook added there needs its counterpart at the mirrored place here.
void UninstallObjects() {
    PlatformCaptureFunctions_UninstallHooks();
    ObjectRegistry_UninstallHooks();
    // Runs once the registry hooks are out, so no entry point can reach an entry through them
    // after it is destroyed. It also has to run while the script runtime can still free handles:
    // the entries give their handles back only if that function is present.
    ObjectValueRegistry_Clear();
    PlatformLists_UninstallHooks();
    RecordPairOperations_UninstallHooks();
    ManagedRefRoutines_UninstallHooks();
    PlatformServiceRoutines_UninstallHooks();
    AsyncOperationScript_Uninstall();
}

}  // namespace

// The record is filled by position: name, register, install, uninstall. The three functions share
// one signature, so the compiler would not notice two of them swapped.
BindingFolder ObjectsBindings_Folder() { return {"objects", &RegisterObjectsTables, &InstallObjects, &UninstallObjects}; }

}  // namespace orrery
