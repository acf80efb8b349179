#include "bindings/render/render_bindings.h"

#include "bindings/render/box_probe_bindings.h"
#include "bindings/render/camera_draw_bindings.h"
#include "bindings/render/camera_lens_bindings.h"
#include "bindings/render/camera_matrix_bindings.h"
#include "bindings/render/camera_property_bindings.h"
#include "bindings/render/camera_render_bindings.h"
#include "bindings/render/camera_script_hooks.h"
#include "bindings/render/device_state_bindings.h"
#include "bindings/render/environment_bindings.h"
#include "bindings/render/gated_service_bindings.h"
#include "bindings/render/large_record_bindings.h"
#include "bindings/render/pass_state_builder_bindings.h"
#include "bindings/render/pass_state_desc_bindings.h"
#include "bindings/render/pass_variant_collection_bindings.h"
#include "bindings/render/probe_query_bindings.h"
#include "bindings/render/render_batch_bindings.h"
#include "bindings/render/render_settings_bindings.h"
#include "bindings/render/shape_data_bindings.h"
#include "bindings/render/sphere_group_script.h"
#include "bindings/render/wide_record_bindings.h"
#include "render/loop/renderer_batch_filter.h"
#include "render/passes/render_registrations.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // sphere groups
    ORRERY_ENTRY_POINT(SphereGroupScript_Create),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_Dispose),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_Finalize),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_RemoveSphere),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetEnabled),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetSpheres),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetSphereCount),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetBandDistances),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetReferencePoint),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetReferenceTransform),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_SetCamera),
    ORRERY_ENTRY_POINT_NULL_TARGET(SphereGroupScript_GetCamera),
};

void RegisterRenderTables() {
    BindingTable_Register(kBindings);
    RenderSettings_RegisterBindings();
    Environment_RegisterBindings();
    ProbeQueryScript_RegisterBindings();
    CameraProperty_RegisterBindings();
    CameraLens_RegisterBindings();
    CameraMatrix_RegisterBindings();
    SphereGroup_RegisterBindings();
    CameraRender_RegisterBindings();
    BoxProbe_RegisterBindings();
    DeviceState_RegisterBindings();
    CameraDraw_RegisterBindings();
    ShapeData_RegisterBindings();
    BindingTable_Register(RenderBatchBindings());
    BindingTable_Register(PassVariantCollectionBindings());
    BindingTable_Register(PassStateDescBindings());
    PassStateBuilder_RegisterBindings();
    BindingTable_Register(LargeRecordBindings());
    BindingTable_Register(WideRecordBindings());
    GatedServiceBindings_RegisterBindings();
}

void InstallRender() {
    CameraScriptHooks_Install();
    SphereGroupScript_Install();
    NamedCallbackOwner_InstallHooks({});  // the named-callback registry is a host scripting side's
    RendererBatchScriptHooks hooks;
    hooks.writeObjectList = &ManagedList_WriteInstanceObjects;
    RendererBatchScript_InstallHooks(hooks);
}

void UninstallRender() {
    RendererBatchScript_UninstallHooks();
    NamedCallbackOwner_UninstallHooks();
    CameraScriptHooks_Uninstall();
    SphereGroupScript_Uninstall();
    ShapeContext_Reset();
}

}  // namespace

BindingFolder RenderBindings_Folder() { return {"render", &RegisterRenderTables, &InstallRender, &UninstallRender}; }

}  // namespace orrery
