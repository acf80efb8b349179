/*
 * Gathers the folder's binding tables into one registration run and supplies the callbacks that
 * hook the folder into the engine and unhook it again. GfxBindings_Folder packs a name and three
 * function pointers into a record, so registration and installation happen when the holder of that
 * record calls them. Tables arrive in two ways: some sibling files register themselves through a
 * function, others return a table that is passed to BindingTable_Register here. Install sets up
 * three groups of hooks and uninstall takes the same three down in reverse order. Apart from its
 * own constant table, the code keeps no state.
 */
#include "bindings/gfx/gfx_bindings.h"

#include "bindings/gfx/array_argument_bindings.h"
#include "bindings/gfx/capability_record_bindings.h"
#include "bindings/gfx/command_stream_bindings.h"
#include "bindings/gfx/compute_program_bindings.h"
#include "bindings/gfx/cursor_bindings.h"
#include "bindings/gfx/device_bindings.h"
#include "bindings/gfx/display_settings_bindings.h"
#include "bindings/gfx/display_state_bindings.h"
#include "bindings/gfx/format_script_entry_points.h"
#include "bindings/gfx/global_property_bindings.h"
#include "bindings/gfx/global_settings_bindings.h"
#include "bindings/gfx/global_switch_bindings.h"
#include "bindings/gfx/gpu_buffer_object_bindings.h"
#include "bindings/gfx/handle_registry_bindings.h"
#include "bindings/gfx/keyword_space_bindings.h"
#include "bindings/gfx/keyword_state_bindings.h"
#include "bindings/gfx/layered_texture_bindings.h"
#include "bindings/gfx/material_bindings.h"
#include "bindings/gfx/material_like_bindings.h"
#include "bindings/gfx/material_switch_bindings.h"
#include "bindings/gfx/mesh_data_bindings.h"
#include "bindings/gfx/mesh_like_bindings.h"
#include "bindings/gfx/named_list_object_bindings.h"
#include "bindings/gfx/profile_override_script.h"
#include "bindings/gfx/property_block_bindings.h"
#include "bindings/gfx/render_target_bindings.h"
#include "bindings/gfx/render_texture_bindings.h"
#include "bindings/gfx/resource_view_bindings.h"
#include "bindings/gfx/shader_resource_bindings.h"
#include "bindings/gfx/stream_texture_bindings.h"
#include "bindings/gfx/system_info_bindings.h"
#include "bindings/gfx/texture_blit_bindings.h"
#include "bindings/gfx/texture_copy_bindings.h"
#include "bindings/gfx/texture_data_bindings.h"
#include "bindings/gfx/texture_settings_bindings.h"
#include "bindings/gfx/work_item_bindings.h"
#include "gfx/registry/profile_overrides.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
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
};

// The calls run top to bottom, so a table's position here decides when it is registered relative
// to the others. A new sibling file needs a line in this list; defining its entry points and table
// does not register them by itself.
void RegisterGfxTables() {
    BindingTable_Register(kBindings);
    DisplaySettings_RegisterBindings();
    GlobalSwitch_RegisterBindings();
    GlobalProperty_RegisterBindings();
    ShaderResource_RegisterBindings();
    Material_RegisterBindings();
    MaterialSwitch_RegisterBindings();
    PropertyBlock_RegisterBindings();
    ArrayArgument_RegisterBindings();
    GpuBufferObject_RegisterBindings();
    MeshLike_RegisterBindings();
    MaterialLike_RegisterBindings();
    RenderTarget_RegisterBindings();
    TextureCopy_RegisterBindings();
    WorkItem_RegisterBindings();
    TextureBlit_RegisterBindings();
    // From here the sibling only returns its table and the surrounding call does the registering.
    // Dropping that call would still compile, but the returned table would go nowhere. The last
    // three lines of the function go back to siblings that register themselves.
    BindingTable_Register(CommandStreamBindings());
    BindingTable_Register(LayeredTextureBindings());
    BindingTable_Register(MeshDataBindings());
    BindingTable_Register(TextureSettingsBindings());
    BindingTable_Register(CapabilityRecordBindings());
    BindingTable_Register(ResourceViewBindings());
    BindingTable_Register(TextureDataBindings());
    BindingTable_Register(RenderTextureBindings());
    BindingTable_Register(KeywordSpaceBindings());
    BindingTable_Register(KeywordStateBindings());
    BindingTable_Register(ComputeProgramBindings());
    BindingTable_Register(HandleRegistryBindings());
    BindingTable_Register(SystemInfoBindings());
    BindingTable_Register(NamedListObjectBindings());
    BindingTable_Register(GlobalSettingsBindings());
    BindingTable_Register(CursorBindings());
    StreamTextureBindings_Register();
    DeviceBindings_Register();
    DisplayState_RegisterBindings();
}

// Each install here is paired with an uninstall in UninstallGfx, so a hook group added to one
// function has to be added to the other as well.
void InstallGfx() {
    // The braces fill the hook record by position, so this function pointer lands in the first
    // hook. This lets the profile override code reach a script call without naming the bindings
    // folder itself.
    ProfileOverride_InstallHooks({&ScriptCall_WithProfileOverrideObject});
    // Both are a host's, empty until it hands its own.
    ScriptForwardTarget_InstallHooks({});
    LightSideQuery_InstallHooks({});
}

// Undoes InstallGfx last to first, so the profile override hooks, which were set up first, are the
// last to go.
void UninstallGfx() {
    LightSideQuery_UninstallHooks();
    ScriptForwardTarget_UninstallHooks();
    ProfileOverride_UninstallHooks();
}

}  // namespace

// The three callbacks share one signature, so the compiler would accept them in the wrong order.
// Their positions must stay register, install, uninstall.
BindingFolder GfxBindings_Folder() { return {"gfx", &RegisterGfxTables, &InstallGfx, &UninstallGfx}; }

}  // namespace orrery
