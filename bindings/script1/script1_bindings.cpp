/*
 * Gathers the script entry points of this folder and registers them with the runtime in one call.
 * Entry points without a table of their own sit in the local table here, grouped by subject; the
 * other areas keep theirs in their own files and offer a register function.
 * BindingsScript1_RegisterBindings hands over the local table first and then calls those functions
 * one after another. An area whose call is missing from that function still compiles, but its
 * entry points are not registered by it.
 */
#include "bindings/script1/script1_bindings.h"

#include "bindings/script1/app_info_bindings.h"
#include "bindings/script1/array_argument_bindings.h"
#include "bindings/script1/box_probe_bindings.h"
#include "bindings/script1/camera_lens_bindings.h"
#include "bindings/script1/data_object_bindings.h"
#include "bindings/script1/diagnostics_bindings.h"
#include "bindings/script1/camera_matrix_bindings.h"
#include "bindings/script1/camera_property_bindings.h"
#include "bindings/script1/camera_render_bindings.h"
#include "bindings/script1/display_settings_bindings.h"
#include "bindings/script1/camera_draw_bindings.h"
#include "bindings/script1/device_state_bindings.h"
#include "bindings/script1/display_state_bindings.h"
#include "bindings/script1/environment_bindings.h"
#include "bindings/script1/float_curve_bindings.h"
#include "bindings/script1/format_name_script.h"
#include "bindings/script1/format_script_entry_points.h"
#include "bindings/script1/geometry_bindings.h"
#include "bindings/script1/texture_blit_bindings.h"
#include "bindings/script1/work_item_bindings.h"
#include "bindings/script1/global_property_bindings.h"
#include "bindings/script1/global_switch_bindings.h"
#include "bindings/script1/layer_table_bindings.h"
#include "bindings/script1/job_bindings.h"
#include "bindings/script1/gpu_buffer_object_bindings.h"
#include "bindings/script1/mesh_like_bindings.h"
#include "bindings/script1/id_registry_bindings.h"
#include "bindings/script1/light_like_bindings.h"
#include "bindings/script1/multi_module_bindings.h"
#include "bindings/script1/native_memory_bindings.h"
#include "bindings/script1/platform_service_bindings.h"
#include "bindings/script1/probe_query_bindings.h"
#include "bindings/script1/rational_time_bindings.h"
#include "bindings/script1/sample_recorder_bindings.h"
#include "bindings/script1/request_bindings.h"
#include "bindings/script1/property_block_bindings.h"
#include "bindings/script1/render_settings_bindings.h"
#include "bindings/script1/render_target_bindings.h"
#include "bindings/script1/renderer_slot_bindings.h"
#include "bindings/script1/renderer_state_bindings.h"
#include "bindings/script1/material_bindings.h"
#include "bindings/script1/material_like_bindings.h"
#include "bindings/script1/material_switch_bindings.h"
#include "bindings/script1/script_log_bindings.h"
#include "bindings/script1/script_object_json.h"
#include "bindings/script1/script_record_converters.h"
#include "bindings/script1/settings_profile_bindings.h"
#include "bindings/script1/shader_resource_bindings.h"
#include "bindings/script1/shared_settings392.h"
#include "bindings/script1/sphere_group_script.h"
#include "bindings/script1/weighted_renderer_bindings.h"
#include "bindings/script1/component_accessor_bindings.h"
#include "bindings/script1/sprite_draw_bindings.h"
#include "bindings/script1/shape_data_bindings.h"
#include "bindings/script1/strip_renderer_bindings.h"
#include "bindings/script1/sprite_bindings.h"
#include "bindings/script1/sprite_creation_bindings.h"
#include "bindings/script1/sprite_outline_bindings.h"
#include "bindings/script1/storage_bindings.h"
#include "bindings/script1/trace_marker_bindings.h"
#include "bindings/script1/type_query_bindings.h"
#include "bindings/script1/texture_copy_bindings.h"

namespace orrery {
namespace {

// Every entry point of the folder that the event-service tables do not bind,
// under its own name.
const BindingEntry kBindings[] = {
    // sphere groups
    ORRERY_ENTRY_POINT(SphereGroupScript_Create),
    ORRERY_ENTRY_POINT(SphereGroupScript_Dispose),
    ORRERY_ENTRY_POINT(SphereGroupScript_Finalize),
    ORRERY_ENTRY_POINT(SphereGroupScript_RemoveSphere),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetEnabled),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetSpheres),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetSphereCount),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetBandDistances),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetReferencePoint),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetReferenceTransform),
    ORRERY_ENTRY_POINT(SphereGroupScript_SetCamera),
    ORRERY_ENTRY_POINT(SphereGroupScript_GetCamera),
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
    ORRERY_ENTRY_POINT(NativeBlock_Allocate),
    ORRERY_ENTRY_POINT(NativeBlock_Free),
    ORRERY_ENTRY_POINT(RuntimeOption_Set),
    ORRERY_ENTRY_POINT(RuntimeOption_Get),
    ORRERY_ENTRY_POINT(RuntimeOption_Query),
    ORRERY_ENTRY_POINT(RuntimeOption_ActionA),
    ORRERY_ENTRY_POINT(RuntimeOption_ActionB),
    ORRERY_ENTRY_POINT(PlatformChannel_SendEventA),
    ORRERY_ENTRY_POINT(ExclusiveStream_SendEventB),
    // the multi-module component
    ORRERY_ENTRY_POINT(MultiModule_Forward),
    ORRERY_ENTRY_POINT(MultiModule_ForwardRecordCount),
    ORRERY_ENTRY_POINT(MultiModule_SetQuadValues),
    ORRERY_ENTRY_POINT(MultiModule_PairCallA),
    ORRERY_ENTRY_POINT(MultiModule_PairCallB),
    ORRERY_ENTRY_POINT(MultiModule_QueryObject),
    ORRERY_ENTRY_POINT(MultiModule_QueryObjectPairA),
    ORRERY_ENTRY_POINT(MultiModule_QueryObjectPairB),
    ORRERY_ENTRY_POINT(ByteList_CountA),
    ORRERY_ENTRY_POINT(ByteList_CountB),
    ORRERY_ENTRY_POINT(ByteList_SetA),
    ORRERY_ENTRY_POINT(ByteList_SetB),
    ORRERY_ENTRY_POINT(ByteList_GetA),
    ORRERY_ENTRY_POINT(ByteList_GetB),
    ORRERY_ENTRY_POINT(MultiModule_GetRecordCapacity),
    ORRERY_ENTRY_POINT(MultiModule_ExchangeRecords40),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords40),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords132),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords132WithLists),
    ORRERY_ENTRY_POINT(MultiModule_SetRecordsFromList),
    // shared settings blocks
    ORRERY_ENTRY_POINT(SharedSettings_GetInt),
    ORRERY_ENTRY_POINT(SharedSettings_SetInt),
    ORRERY_ENTRY_POINT(SharedSettings_GetFloatA),
    ORRERY_ENTRY_POINT(SharedSettings_SetFloatA),
    ORRERY_ENTRY_POINT(SharedSettings_GetFloatB),
    ORRERY_ENTRY_POINT(SharedSettings_SetFloatB),
    ORRERY_ENTRY_POINT(SharedSettings_GetFloatC),
    ORRERY_ENTRY_POINT(SharedSettings_SetFloatC),
    ORRERY_ENTRY_POINT(SharedSettings_GetFloatD),
    ORRERY_ENTRY_POINT(SharedSettings_SetFloatD),
    ORRERY_ENTRY_POINT(SharedSettings_GetVector2),
    ORRERY_ENTRY_POINT(SharedSettings_SetVector2),
    ORRERY_ENTRY_POINT(SharedSettings_GetFlagA),
    ORRERY_ENTRY_POINT(SharedSettings_GetFlagB),
    ORRERY_ENTRY_POINT(SharedSettings_SetFlagA),
    ORRERY_ENTRY_POINT(SharedSettings_SetFlagB),
    ORRERY_ENTRY_POINT(SharedSettings_GetObject),
    ORRERY_ENTRY_POINT(SharedSettings_SetObject),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue1),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue1),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue2),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue2),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue3),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue3),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue4),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue4),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue5),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue5),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue6),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue6),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue7),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue7),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue8),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue8),
    ORRERY_ENTRY_POINT(SharedSettings_GetModuleValue9),
    ORRERY_ENTRY_POINT(SharedSettings_SetModuleValue9),
    // object JSON text
    ORRERY_ENTRY_POINT(ScriptObject_ToJsonText),
    // texture formats and device settings
    ORRERY_ENTRY_POINT(WrappedObject_GetReferenced),
    ORRERY_ENTRY_POINT(WrappedObject_SetReferenced),
    ORRERY_ENTRY_POINT(WrappedObject_GetIntegerSetting),
    ORRERY_ENTRY_POINT(WrappedObject_SetIntegerSetting),
    ORRERY_ENTRY_POINT(VersionedObject_GetReferenced),
    ORRERY_ENTRY_POINT(VersionedObject_SetReferenced),
    ORRERY_ENTRY_POINT(WrappedObject_IsFirstIdentity),
    ORRERY_ENTRY_POINT(WrappedObject_IsSecondIdentity),
    ORRERY_ENTRY_POINT(WrappedObject_ForwardFirst),
    ORRERY_ENTRY_POINT(WrappedObject_ForwardSecond),
    ORRERY_ENTRY_POINT(WrappedObject_ForwardThird),
    ORRERY_ENTRY_POINT(WrappedObject_ForwardText),
    ORRERY_ENTRY_POINT(DeviceSetting_RefreshCameraList),
    ORRERY_ENTRY_POINT(DeviceSetting_ForwardWithMode),
    ORRERY_ENTRY_POINT(DeviceSetting_ForwardFirst),
    ORRERY_ENTRY_POINT(DeviceSetting_ForwardSecond),
    ORRERY_ENTRY_POINT(DeviceSetting_GetValueA),
    ORRERY_ENTRY_POINT(DeviceSetting_SetValueA),
    ORRERY_ENTRY_POINT(DeviceSetting_GetValueB),
    ORRERY_ENTRY_POINT(DeviceSetting_SetValueB),
    ORRERY_ENTRY_POINT(DeviceSetting_SetSwitch),
    ORRERY_ENTRY_POINT(DeviceHookObject_Activate),
    ORRERY_ENTRY_POINT(DeviceHookObject_GetEnabled),
    ORRERY_ENTRY_POINT(DeviceHookObject_SetSettingC),
    ORRERY_ENTRY_POINT(DeviceHookObject_GetSettingA),
    ORRERY_ENTRY_POINT(DeviceHookObject_SetSettingA),
    ORRERY_ENTRY_POINT(DeviceHookObject_GetSettingB),
    ORRERY_ENTRY_POINT(DeviceHookObject_SetSettingB),
    ORRERY_ENTRY_POINT(DeviceHookObject_GetName),
    ORRERY_ENTRY_POINT(DeviceHookObject_SetName),
    ORRERY_ENTRY_POINT(DeviceHookObject_QueryProvider),
    ORRERY_ENTRY_POINT(FormatCode_NameForScript),
    ORRERY_ENTRY_POINT(FormatCode_NameViaService),
    // cycling selections
    ORRERY_ENTRY_POINT(CyclingSelection_BeginTrue),
    ORRERY_ENTRY_POINT(CyclingSelection_BeginFalse),
    ORRERY_ENTRY_POINT(CyclingSelection_SetFlagB),
    ORRERY_ENTRY_POINT(CyclingSelection_Step),
    ORRERY_ENTRY_POINT(CyclingSelection_Forward),
    ORRERY_ENTRY_POINT(CyclingSelection_GetFlagA),
    ORRERY_ENTRY_POINT(CyclingSelection_GetFlagB),
    ORRERY_ENTRY_POINT(CyclingSelection_GetSetting),
    ORRERY_ENTRY_POINT(CyclingSelection_SetSetting),
    ORRERY_ENTRY_POINT(GlobalCounter_Get),
};

}  // namespace

// Returns the local table alone. The tables of the areas registered below are not part of it;
// those come from each area's own function, such as MeshLike_Bindings or RendererSlot_Bindings.
BindingTable BindingsScript1_Bindings() { return kBindings; }

// The areas' own tables follow the folder's, always in this order.
void BindingsScript1_RegisterBindings() {
    // Covers the sphere group, platform service, multi-module, shared settings, JSON, format,
    // device setting and cycling selection entries above. They are bound whether or not an engine
    // routine stands behind them: MultiModule_Forward, for one, is registered all the same and
    // answers 0 while its routine is not installed.
    BindingTable_Register(kBindings);
    // Not to be confused with the SharedSettings entry points, which are in the local table and
    // already registered by the line above. The calls from here on take no argument and return
    // nothing, so this function cannot tell whether one of them failed.
    SettingsProfile_RegisterBindings();
    // A separate area from DisplayState, which is registered much further down; a change to one
    // does not reach the other.
    DisplaySettings_RegisterBindings();
    // The global switches and global properties are two tables, and the switches of materials are
    // a third, registered by MaterialSwitch below.
    GlobalSwitch_RegisterBindings();
    GlobalProperty_RegisterBindings();
    ShaderResource_RegisterBindings();
    // Three areas start with the same word: this one, MaterialSwitch right after it and
    // MaterialLike after the mesh table. Each has its own header and its own call, so an entry
    // point that cannot be found under one may be in another.
    Material_RegisterBindings();
    MaterialSwitch_RegisterBindings();
    RenderSettings_RegisterBindings();
    // The script's colours are converted to and from the rendering colour space by this area's
    // entry points, so callers on the script side pass them unconverted.
    PropertyBlock_RegisterBindings();
    Environment_RegisterBindings();
    // The prefix differs from the header's name, probe_query_bindings.h, so search for the
    // function and not the file. Creating, sampling and destroying a query are in one table, which
    // means a script that can make a query can also release it.
    ProbeQueryScript_RegisterBindings();
    LayerTable_RegisterBindings();
    // Holds a separate table from RendererSlot below, although both deal with renderers.
    RendererState_RegisterBindings();
    // None of the included headers is named after this prefix. Sprites are spread over four calls:
    // this one, the two that follow and SpriteDraw near the end.
    SpriteAccess_RegisterBindings();
    SpriteCreation_RegisterBindings();
    SpriteOutline_RegisterBindings();
    ArrayArgument_RegisterBindings();
    // Wider than its name: besides the material slots it binds the property sheet test, both
    // bounds and both matrices of a renderer.
    RendererSlot_RegisterBindings();
    Job_RegisterBindings();
    RationalTime_RegisterBindings();
    Request_RegisterBindings();
    // The ObjectRegistry entry points are not part of this area; they are bound with the platform
    // services in the local table.
    IdRegistry_RegisterBindings();
    TypeQuery_RegisterBindings();
    TraceMarker_RegisterBindings();
    SampleRecorder_RegisterBindings();
    AppInfo_RegisterBindings();
    // The JSON text of a script object is bound in the local table, not through this call.
    DataObject_RegisterBindings();
    Storage_RegisterBindings();
    Diagnostics_RegisterBindings();
    // NativeBlock_Allocate and NativeBlock_Free are not registered here but with the local table,
    // so look there first for those two.
    NativeMemory_RegisterBindings();
    ScriptLog_RegisterBindings();
    FloatCurve_RegisterBindings();
    LightLike_RegisterBindings();
    GpuBufferObject_RegisterBindings();
    // The entry points of this table take the native mesh and raise on null, so the table can be
    // registered before any mesh exists; registering it touches none.
    MeshLike_RegisterBindings();
    MaterialLike_RegisterBindings();
    // Camera entry points come from five areas: property, lens and matrix here, then CameraRender
    // and CameraDraw further down. The included headers are in a different order from these calls,
    // so compare the two lists by name when checking that nothing was left out.
    CameraProperty_RegisterBindings();
    CameraLens_RegisterBindings();
    CameraMatrix_RegisterBindings();
    Geometry_RegisterBindings();
    // An addition to the SphereGroupScript entries of the local table, not a replacement: those
    // were registered by the first line of this function. The prefixes differ only by the word
    // Script, which is easy to miss in a search.
    SphereGroup_RegisterBindings();
    WeightedRenderer_RegisterBindings();
    ComponentAccessor_RegisterBindings();
    CameraRender_RegisterBindings();
    RenderTarget_RegisterBindings();
    // Copying and blitting textures are separate areas; the blit table is the last one registered.
    TextureCopy_RegisterBindings();
    DisplayState_RegisterBindings();
    BoxProbe_RegisterBindings();
    SpriteDraw_RegisterBindings();
    // The DeviceSetting and DeviceHookObject entry points are not in this area; they belong to the
    // local table.
    DeviceState_RegisterBindings();
    CameraDraw_RegisterBindings();
    StripRenderer_RegisterBindings();
    ShapeData_RegisterBindings();
    WorkItem_RegisterBindings();
    // A new area needs two edits in this file, its header among the includes and its register call
    // in this list. Adding it at the end leaves the order of the existing tables as it is.
    TextureBlit_RegisterBindings();
}

}  // namespace orrery
