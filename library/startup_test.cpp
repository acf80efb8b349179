// The library's start-up, run through the export table as the host runs it:
// every module's install step leaves its hooks and registries set, every
// binding table reaches the hooks and then the runtime in one fixed order,
// and shutdown takes all of it back (twice harmlessly), so a second start-up
// works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_context.h"
#include "bindings/script1/camera_lens_bindings.h"
#include "bindings/script1/camera_matrix_bindings.h"
#include "bindings/script1/camera_render_bindings.h"
#include "bindings/script1/render_target_bindings.h"
#include "bindings/script1/texture_copy_bindings.h"
#include "bindings/script1/display_state_bindings.h"
#include "bindings/script1/box_probe_bindings.h"
#include "bindings/script1/device_state_bindings.h"
#include "bindings/script1/camera_draw_bindings.h"
#include "bindings/script1/camera_property_bindings.h"
#include "bindings/script1/display_settings_bindings.h"
#include "bindings/script1/environment_bindings.h"
#include "bindings/script1/event_record_entries.h"
#include "bindings/script1/event_service_accessors.h"
#include "bindings/script1/event_service_entries.h"
#include "bindings/script1/geometry_bindings.h"
#include "bindings/script1/global_property_bindings.h"
#include "bindings/script1/float_curve_bindings.h"
#include "bindings/script1/global_switch_bindings.h"
#include "bindings/script1/job_bindings.h"
#include "bindings/script1/material_bindings.h"
#include "bindings/script1/material_like_bindings.h"
#include "bindings/script1/material_switch_bindings.h"
#include "bindings/script1/probe_query_bindings.h"
#include "bindings/script1/rational_time_bindings.h"
#include "bindings/script1/native_memory_bindings.h"
#include "bindings/script1/request_bindings.h"
#include "bindings/script1/id_registry_bindings.h"
#include "bindings/script1/type_query_bindings.h"
#include "bindings/script1/trace_marker_bindings.h"
#include "bindings/script1/sample_recorder_bindings.h"
#include "bindings/script1/app_info_bindings.h"
#include "bindings/script1/data_object_bindings.h"
#include "bindings/script1/storage_bindings.h"
#include "bindings/script1/diagnostics_bindings.h"
#include "bindings/script1/script_log_bindings.h"
#include "bindings/script1/light_like_bindings.h"
#include "bindings/script1/gpu_buffer_object_bindings.h"
#include "bindings/script1/mesh_like_bindings.h"
#include "bindings/script1/property_block_bindings.h"
#include "bindings/script1/render_settings_bindings.h"
#include "bindings/script1/shader_resource_bindings.h"
#include "bindings/script1/script1_bindings.h"
#include "bindings/script1/layer_table_bindings.h"
#include "bindings/script1/renderer_state_bindings.h"
#include "bindings/script1/sphere_group_script.h"
#include "bindings/script1/weighted_renderer_bindings.h"
#include "bindings/script1/component_accessor_bindings.h"
#include "bindings/script1/sprite_draw_bindings.h"
#include "bindings/script1/shape_data_bindings.h"
#include "bindings/script1/work_item_bindings.h"
#include "bindings/script1/texture_blit_bindings.h"
#include "bindings/script1/strip_renderer_bindings.h"
#include "bindings/script1/sprite_bindings.h"
#include "bindings/script1/sprite_creation_bindings.h"
#include "bindings/script1/sprite_outline_bindings.h"
#include "bindings/script1/array_argument_bindings.h"
#include "bindings/script1/renderer_slot_bindings.h"
#include "bindings/script1/settings_profile_bindings.h"
#include "bindings/script1/transfer_request_entries.h"
#include "bindings/script1/typed_value_entries.h"
#include "bindings/script2/async_request_bindings.h"
#include "bindings/script2/capability_record_bindings.h"
#include "bindings/script2/color_gradient_bindings.h"
#include "bindings/script2/command_stream_bindings.h"
#include "bindings/script2/entity_component_bindings.h"
#include "bindings/script2/object_group_bindings.h"
#include "bindings/script2/handle_registry_bindings.h"
#include "bindings/script2/object_identity_bindings.h"
#include "bindings/script2/layered_texture_bindings.h"
#include "bindings/script2/math_value_bindings.h"
#include "bindings/script2/mesh_data_bindings.h"
#include "bindings/script2/named_request_bindings.h"
#include "bindings/script2/pass_state_desc_bindings.h"
#include "bindings/script2/pass_variant_collection_bindings.h"
#include "bindings/script2/rect_layout_transform_bindings.h"
#include "bindings/script2/render_batch_bindings.h"
#include "bindings/script2/sprite_data_bindings.h"
#include "bindings/script2/system_info_bindings.h"
#include "bindings/script2/tag_layer_bindings.h"
#include "bindings/script2/texture_settings_bindings.h"
#include "bindings/script2/graph_output_bindings.h"
#include "bindings/script2/playback_graph_bindings.h"
#include "bindings/script2/playback_node_bindings.h"
#include "bindings/script2/resource_view_bindings.h"
#include "bindings/script2/texture_data_bindings.h"
#include "bindings/script2/render_texture_bindings.h"
#include "bindings/script2/keyword_space_bindings.h"
#include "bindings/script2/keyword_state_bindings.h"
#include "bindings/script2/compute_program_bindings.h"
#include "bindings/script2/time_service_bindings.h"
#include "bindings/script2/timed_callback_bindings.h"
#include "bindings/script2/transform_hierarchy_bindings.h"
#include "bindings/script2/transform_node_ref_bindings.h"
#include "bindings/script2/transform_access_bindings.h"
#include "bindings/script2/transform_access_array_bindings.h"
#include "bindings/script2/named_list_object_bindings.h"
#include "bindings/script2/engine_object_name_bindings.h"
#include "bindings/script2/renderer_sorting_bindings.h"
#include "bindings/script2/pass_state_builder_bindings.h"
#include "bindings/script2/global_settings_bindings.h"
#include "bindings/script2/hash128_bindings.h"
#include "bindings/script2/preference_store_bindings.h"
#include "bindings/script2/cursor_bindings.h"
#include "bindings/script2/large_record_bindings.h"
#include "bindings/script2/wide_record_bindings.h"
#include "bindings/script2/runtime_service_bindings.h"
#include "bindings/script6/component_operations_bindings.h"
#include "bindings/script6/main_module_bindings.h"
#include "bindings/script6/module_block01_bindings.h"
#include "bindings/script6/module_block02_bindings.h"
#include "bindings/script6/module_block04b_bindings.h"
#include "bindings/script6/module_block05_bindings.h"
#include "bindings/script6/module_block17_bindings.h"
#include "bindings/script6/module_block21_bindings.h"
#include "bindings/script6/module_blocks_03_04_bindings.h"
#include "bindings/script6/module_blocks_06_to_16_bindings.h"
#include "bindings/script6/module_blocks_18_to_20_bindings.h"
#include "bindings/script6/module_companion_bindings.h"
#include "gfx/commands/command_stream_forward.h"
#include "render/loop/renderer_batch_filter.h"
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
#include "bindings/script4/audio_capture_bindings.h"
#include "bindings/script4/audio_component_bindings.h"
#include "bindings/script4/audio_context_bindings.h"
#include "bindings/script4/audio_device_bindings.h"
#include "bindings/script4/audio_effect_bindings.h"
#include "bindings/script4/audio_emitter_bindings.h"
#include "bindings/script4/audio_group_bindings.h"
#include "bindings/script4/audio_module_bindings.h"
#include "bindings/script4/cell_layout_bindings.h"
#include "bindings/script4/chained_component_bindings.h"
#include "bindings/script4/content_item_bindings.h"
#include "bindings/script4/content_module_bindings.h"
#include "bindings/script4/draw_element_bindings.h"
#include "bindings/script4/element_geometry_bindings.h"
#include "bindings/script4/graph_command_bindings.h"
#include "bindings/script4/input_bindings.h"
#include "bindings/script4/message_queue_bindings.h"
#include "bindings/script4/module_log_bindings.h"
#include "bindings/script4/node_command_list_bindings.h"
#include "bindings/script4/node_tree_bindings.h"
#include "bindings/script4/node_view_bindings.h"
#include "bindings/script4/playback_node_bindings.h"
#include "bindings/script4/sample_provider_bindings.h"
#include "bindings/script4/script4_bindings.h"
#include "bindings/script4/secure_connection_bindings.h"
#include "bindings/script4/sound_asset_bindings.h"
#include "bindings/script4/stream_texture_bindings.h"
#include "bindings/script4/view_model_flag_bindings.h"
#include "bindings/script4/view_model_query_bindings.h"
#include "bindings/script4/settings_bindings.h"
#include "bindings/script4/shape_bindings.h"
#include "bindings/script5/face_service_bindings.h"
#include "bindings/script5/font_settings_bindings.h"
#include "bindings/script5/context_manager_bindings.h"
#include "bindings/script5/context_event_bindings.h"
#include "bindings/script5/appearance_bindings.h"
#include "bindings/script5/interface_utility_bindings.h"
#include "bindings/script5/shape_builder_bindings.h"
#include "bindings/script5/geometry_bindings.h"
#include "bindings/script5/query_settings_bindings.h"
#include "bindings/script5/colour_source_bindings.h"
#include "bindings/script5/node_bindings.h"
#include "bindings/script5/device_bindings.h"
#include "bindings/script5/glyph_bindings.h"
#include "bindings/script5/layout_table_bindings.h"
#include "bindings/script7/batch_record_bindings.h"
#include "bindings/script7/body_component_2d_script.h"
#include "bindings/script7/embedded_interface_bindings.h"
#include "bindings/script7/image_buffer_set_bindings.h"
#include "bindings/script7/body_frames_2d_script.h"
#include "bindings/script7/body_list_components_2d_script.h"
#include "bindings/script7/cell_grid_array_bindings.h"
#include "bindings/script7/cell_grid_bindings.h"
#include "bindings/script7/cell_layout_bindings.h"
#include "bindings/script7/grid_area_bindings.h"
#include "bindings/script7/grid_data_bindings.h"
#include "bindings/script7/grid_part_bindings.h"
#include "bindings/script7/grid_record_list_bindings.h"
#include "bindings/script7/layer_range_renderer_bindings.h"
#include "bindings/script7/surface_layer_bindings.h"
#include "bindings/script7/body_shape_queries_2d_script.h"
#include "bindings/script7/capture_bindings.h"
#include "bindings/script7/cast_queries_2d_script.h"
#include "bindings/script7/contact_queries_2d_script.h"
#include "bindings/script7/joint_components_2d_script.h"
#include "bindings/script7/item_settings_bindings.h"
#include "bindings/script7/media_bindings.h"
#include "bindings/script7/mesh_data_buffer_bindings.h"
#include "bindings/script7/named_float_bindings.h"
#include "bindings/script7/by_reference_record_bindings.h"
#include "bindings/script7/gated_service_bindings.h"
#include "bindings/script7/nav_script_table.h"
#include "bindings/script7/pass_manager_bindings.h"
#include "bindings/script7/property_asset_bindings.h"
#include "bindings/script7/property_row_bindings.h"
#include "bindings/script7/property_sheet_bindings.h"
#include "bindings/script7/property_view_bindings.h"
#include "bindings/script7/overlap_queries_2d_script.h"
#include "bindings/script7/physics_settings_2d_script.h"
#include "bindings/script7/script7_bindings.h"
#include "bindings/script7/shape_component_2d_script.h"
#include "bindings/script7/physics_entry_table_bindings.h"
#include "bindings/script7/physics_geometry_bindings.h"
#include "bindings/script7/physics_handle_bindings.h"
#include "bindings/script7/physics_object_bindings.h"
#include "bindings/script7/physics_settings_bindings.h"
#include "bindings/script7/physics_world_bindings.h"
#include "bindings/script7/shape_kinds_2d_script.h"
#include "bindings/script7/surface_material_2d_script.h"
#include "bindings/script7/callback_object_bindings.h"
#include "bindings/script7/external_sim_element_bindings.h"
#include "bindings/script7/named_record_bindings.h"
#include "bindings/script7/peripheral_bindings.h"
#include "bindings/script7/stereo_display_bindings.h"
#include "bindings/script7/transfer_bindings.h"
#include "components/frustum_projector.h"
#include "core/strings/ref_string.h"
#include "library/export_table.h"
#include "math/renderer_type_table.h"
#include "math/tetra_mesh_build.h"
#include "math/transform_change_service.h"
#include "math/transform_component.h"
#include "objects/async/async_operation.h"
#include "objects/types/class_registry.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/loader_queries.h"
#include "gfx/device/graphics_device.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/textures/builtin_textures.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/scene_renderer.h"
#include "render/loop/render_loop_context.h"
#include "objects/named_containers/named_container.h"
#include "objects/native_call_table.h"
#include "objects/scenes/probe_data_build.h"
#include "objects/entities/tag_layer_registry.h"
#include "navigation/nav_scene_queries.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "objects/scheduling/update_pass_manager.h"
#include "scripting/binding_table.h"
#include "scripting/marshal_test/marshal_test_registration.h"
#include "scripting/named_string_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/class_transfer_table.h"
#include "serialize/loader.h"
#include "serialize/object_cloning.h"
#include "services/names/entry_points.h"
#include "services/logging/log_report.h"
#include "serialize/type_field_alias.h"

namespace orrery {
namespace {

// Every binding table start-up registers, in the order it registers them.
std::vector<BindingTable> RegisteredTables() {
    return {MarshalTest_Bindings(),
            NamedStringTable_Bindings(),
            EventRecord_Bindings(),
            EventService_Bindings(),
            EventServiceAccessors_Bindings(),
            TypedValueEntries_Bindings(),
            TransferRequestEntries_Bindings(),
            Settings_Bindings(),
            BindingsScript1_Bindings(),
            SettingsProfile_Bindings(),
            DisplaySettings_Bindings(),
            GlobalSwitch_Bindings(),
            GlobalProperty_Bindings(),
            ShaderResource_Bindings(),
            Material_Bindings(),
            MaterialSwitch_Bindings(),
            RenderSettings_Bindings(),
            PropertyBlock_Bindings(),
            Environment_Bindings(),
            ProbeQueryScript_Bindings(),
            LayerTable_Bindings(),
            RendererState_Bindings(),
            SpriteAccess_Bindings(),
            SpriteCreation_Bindings(),
            SpriteOutline_Bindings(),
            ArrayArgument_Bindings(),
            RendererSlot_Bindings(),
            Job_Bindings(),
            RationalTime_Bindings(),
            Request_Bindings(),
            IdRegistry_Bindings(),
            TypeQuery_Bindings(),
            TraceMarker_Bindings(),
            SampleRecorder_Bindings(),
            AppInfo_Bindings(),
            DataObject_Bindings(),
            Storage_Bindings(),
            Diagnostics_Bindings(),
            NativeMemory_Bindings(),
            ScriptLog_Bindings(),
            FloatCurve_Bindings(),
            LightLike_Bindings(),
            GpuBufferObject_Bindings(),
            MeshLike_Bindings(),
            MaterialLike_Bindings(),
            CameraProperty_Bindings(),
            CameraLens_Bindings(),
            CameraMatrix_Bindings(),
            Geometry_Bindings(),
            SphereGroup_Bindings(),
            WeightedRenderer_Bindings(),
            ComponentAccessor_Bindings(),
            CameraRender_Bindings(),
            RenderTarget_Bindings(),
            TextureCopy_Bindings(),
            DisplayState_Bindings(),
            BoxProbe_Bindings(),
            SpriteDraw_Bindings(),
            DeviceState_Bindings(),
            CameraDraw_Bindings(),
            StripRenderer_Bindings(),
            ShapeData_Bindings(),
            WorkItem_Bindings(),
            TextureBlit_Bindings(),
            EntityComponentBindings(),
            ObjectIdentityBindings(),
            TransformHierarchyBindings(),
            TransformNodeRefBindings(),
            TransformAccessBindings(),
            TransformAccessArrayBindings(),
            RenderBatchBindings(),
            CommandStreamBindings(),
            LayeredTextureBindings(),
            MeshDataBindings(),
            ColorGradientBindings(),
            PassVariantCollectionBindings(),
            SpriteDataBindings(),
            MathValueBindings(),
            TimedCallbackBindings(),
            TimeServiceBindings(),
            TagLayerBindings(),
            TextureSettingsBindings(),
            CapabilityRecordBindings(),
            ResourceViewBindings(),
            PlaybackGraphBindings(),
            PlaybackNodeAnimationBindings(),
            GraphOutputBindings(),
            ObjectGroupBindings(),
            TextureDataBindings(),
            RenderTextureBindings(),
            KeywordSpaceBindings(),
            KeywordStateBindings(),
            ComputeProgramBindings(),
            HandleRegistryBindings(),
            NamedRequestBindings(),
            AsyncRequestBindings(),
            PassStateDescBindings(),
            PassStateBuilder_Bindings(),
            RectLayoutTransformBindings(),
            SystemInfoBindings(),
            NamedListObjectBindings(),
            EngineObjectNameBindings(),
            RendererSortingBindings(),
            RuntimeServiceBindings(),
            GlobalSettingsBindings(),
            Hash128Bindings(),
            PreferenceStoreBindings(),
            CursorBindings(),
            LargeRecordBindings(),
            WideRecordBindings(),
            PlaybackBindings_Table(),
            ParameterBindings_Table(),
            BodyBindings_Table(),
            GraphNodeBindings_Table(),
            StreamValueBindings_Table(),
            RigBindings_Table(),
            PoseStreamBindings_Table(),
            ControllerBindings_Table(),
            HandleParameterBindings_Table(),
            GuardedObjectBindings_Table(),
            ValueHandleBindings_Table(),
            RequestBindings_Table(),
            BodyDescriptionBindings_Table(),
            SampleRecordBindings_Table(),
            JsonTextBindings_Table(),
            BindingsScript4_Bindings(),
            AudioContextBindings_Table(),
            SoundAssetBindings_Table(),
            AudioEmitterBindings_Table(),
            PlaybackNodeBindings_Table(),
            AudioDeviceBindings_Table(),
            AudioCaptureBindings_Table(),
            AudioEffectBindings_Table(),
            AudioGroupBindings_Table(),
            SampleProviderBindings_Table(),
            AudioComponentBindings_Table(),
            AudioModuleBindings_Table(),
            SecureConnectionBindings_Table(),
            ContentItemBindings_Table(),
            ContentModuleBindings_Table(),
            MessageQueueBindings_Table(),
            NodeTreeBindings_Table(),
            NodeCommandListBindings_Table(),
            NodeViewBindings_Table(),
            ViewModelFlagBindings_Table(),
            ViewModelQueryBindings_Table(),
            ModuleLogBindings_Table(),
            GraphCommandBindings_Table(),
            ShapeBindings_Table(),
            CellLayoutBindings_Table(),
            ChainedComponentBindings_Table(),
            DrawElementBindings_Table(),
            ElementGeometryBindings_Table(),
            InputBindings_Table(),
            StreamTextureBindings_Table(),
            FaceServiceBindings_Table(),
            GlyphBindings_Table(),
            LayoutTableBindings_Table(),
            FontSettingsBindings_Table(),
            ContextManagerBindings_Table(),
            ContextEventBindings_Table(),
            AppearanceBindings_Table(),
            InterfaceUtilityBindings_Table(),
            ShapeBuilderBindings_Table(),
            GeometryBindings_Table(),
            QuerySettingsBindings_Table(),
            ColourSourceBindings_Table(),
            NodeBindings_Table(),
            DeviceBindings_Table(),
            ComponentOperationsBindings_Table(),
            MainModuleBindings_Table(),
            ModuleCompanionBindings_Table(),
            Module01Bindings_Table(),
            Module02Bindings_Table(),
            Module03Bindings_Table(),
            Module04Bindings_Table(),
            Module04BBindings_Table(),
            Module05Bindings_Table(),
            Modules06To16Bindings_Table(),
            Module17Bindings_Table(),
            Modules18To20Bindings_Table(),
            Module21Bindings_Table(),
            BindingsScript7_Bindings(),
            BodyComponent2DScript_Bindings(),
            CastQueries2DScript_Bindings(),
            JointComponents2DScript_Bindings(),
            ContactQueries2DScript_Bindings(),
            OverlapQueries2DScript_Bindings(),
            BodyFrames2DScript_Bindings(),
            SurfaceMaterial2DScript_Bindings(),
            ShapeComponent2DScript_Bindings(),
            ShapeKinds2DScript_Bindings(),
            BodyShapeQueries2DScript_Bindings(),
            BodyListComponents2DScript_Bindings(),
            PhysicsSettings2DScript_Bindings(),
            PhysicsHandleBindings_Bindings(),
            PhysicsSettingsBindings_Bindings(),
            PhysicsObjectBindings_Bindings(),
            PhysicsGeometryBindings_Bindings(),
            PhysicsWorldBindings_Bindings(),
            PhysicsEntryTableBindings_Bindings(),
            NavBindings_Table(),
            MediaBindings_Bindings(),
            CellGridArrayBindings_Bindings(),
            CellGridBindings_Bindings(),
            GridDataBindings_Bindings(),
            CellLayoutBindings_Bindings(),
            GridRecordListBindings_Bindings(),
            GridPartBindings_Bindings(),
            LayerRangeRendererBindings_Bindings(),
            SurfaceLayerBindings_Bindings(),
            GridAreaBindings_Bindings(),
            TransferBindings_Table(),
            PeripheralBindings_Table(),
            StereoDisplayBindings_Table(),
            NamedRecordBindings_Table(),
            CallbackObjectBindings_Table(),
            ExternalSimElementBindings_Table(),
            ItemSettingsBindings_Bindings(),
            NamedFloatBindings_Bindings(),
            BatchRecordBindings_Bindings(),
            EmbeddedInterfaceBindings_Bindings(),
            ImageBufferSetBindings_Bindings(),
            MeshDataBufferBindings_Bindings(),
            CaptureBindings_Bindings(),
            PropertySheetBindings_Bindings(),
            GatedServiceBindings_Bindings(),
            PropertyRowBindings_Bindings(),
            PropertyViewBindings_Bindings(),
            PropertyAssetBindings_Bindings(),
            PassManagerBindings_Bindings(),
            ByReferenceRecordBindings_Bindings()};
}

bool ChangeHandlerNamed(const char* name) {
    for (const ShortString& bit : TransformChangeService_Get()->bitNames)
        if (ShortString_EqualsCStr(bit, name)) return true;
    return false;
}

struct ModuleProbe {
    const char* module;
    bool (*installed)();
    bool (*cleared)();
};

// One line per install step: what it leaves set, and that shutdown clears it.
// The image, gfx and render modules fill no hook yet; their steps only have
// to succeed.
const ModuleProbe kModules[] = {
    {"audio: context with the in-memory back end's system",
     [] { return AudioContext_Get() != nullptr && AudioContext_Get()->system != nullptr; },
     [] { return AudioContext_Get() == nullptr; }},
    {"navigation: manager and settings",
     [] { return g_navigationManager != nullptr && g_navigationSettings != nullptr; },
     [] { return g_navigationManager == nullptr && g_navigationSettings == nullptr; }},
    {"interned strings", [] { return g_internedStringTable != nullptr; },
     [] { return g_internedStringTable == nullptr; }},
    {"objects: identity tables", [] { return InstanceIdMap_Get() != nullptr; },
     [] { return InstanceIdMap_Get() == nullptr; }},
    {"objects: class registry and its start-up records",
     [] {
         return RuntimeTypeRegistry_Get() != nullptr &&
                RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), "GameEntity") == GameEntity_Class();
     },
     [] { return RuntimeTypeRegistry_Get() == nullptr; }},
    {"objects: tag lists, tag and layer registry",
     [] { return TagListTable_Find(0) != nullptr && TagLayerRegistry_Get() != nullptr; },
     [] { return TagListTable_Find(0) == nullptr && TagLayerRegistry_Get() == nullptr; }},
    {"objects: draw-order groups, timed callbacks, update passes",
     [] {
         return g_drawOrderGroupRegistry != nullptr && TimedQueue_Global() != nullptr &&
                g_updatePassManagers[0] != nullptr && g_updatePassManagers[3] != nullptr;
     },
     [] {
         return g_drawOrderGroupRegistry == nullptr && TimedQueue_Global() == nullptr &&
                g_updatePassManagers[0] == nullptr;
     }},
    {"serialize: loader queries, clone entries",
     [] {
         return g_loaderQueries->loadObject == Loader_Queries()->loadObject &&
                g_cloneTransferHooks->entriesFor == &ClassTransferTable_Find &&
                ClassTransferTable_Find(DrawOrderGroup_Class()) != nullptr &&
                ClassTransferTable_Find(NamedContainer_Class()) != nullptr;
     },
     [] {
         return g_loaderQueries->loadObject == nullptr && g_cloneTransferHooks->entriesFor == nullptr &&
                ClassTransferTable_Find(DrawOrderGroup_Class()) == nullptr;
     }},
    {"engine classes: numbered once, transforms among them",
     [] {
         const ClassRecord* transform = TransformComponent_Class();
         return transform->classIndex != kClassIndexUnassigned && transform->descendantCount == 1 &&
                RuntimeTypeRegistry_FindRegistered(RuntimeTypeRegistry_Get(), transform->classId) ==
                    transform &&
                DrawOrderGroup_Class()->classIndex != kClassIndexUnassigned &&
                RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), "Camera") == Camera_Class() &&
                Camera_Class()->classIndex != kClassIndexUnassigned &&
                RootClassDescriptor_Get()->descendantCount > 4;
     },
     [] {
         return TransformComponent_Class()->classIndex == kClassIndexUnassigned &&
                GameEntity_Class()->classIndex == kClassIndexUnassigned &&
                Camera_Class()->classIndex == kClassIndexUnassigned &&
                RootClassDescriptor_Get()->descendantCount == 1;
     }},
    {"math: hierarchy over transforms, tetrahedral builder",
     [] {
         const ClassRecord* transform = TransformComponent_Class();
         return TransformClassRange.first == transform->classIndex && TransformClassRange.count == 1 &&
                g_entityHierarchy->childCount != nullptr && g_entityHierarchy->setParent != nullptr &&
                g_transformParentEntity->parentEntity != nullptr &&
                g_transformComponentNode->nodeOf != nullptr &&
                g_tetraMeshHooks->build == &TetraMesh_BuildCombinedSet;
     },
     [] {
         return TransformClassRange.count == 0 && g_entityHierarchy->childCount == nullptr &&
                g_transformComponentNode->nodeOf == nullptr && g_tetraMeshHooks->build == nullptr;
     }},
    {"draw-order change handlers", [] { return ChangeHandlerNamed("DrawOrderGroup.Refresh"); },
     [] { return !ChangeHandlerNamed("DrawOrderGroup.Refresh"); }},
    {"native function table", [] { return NativeCallTable_Get() != nullptr; }, [] { return true; }},
    {"components: field aliases",
     [] {
         const char* older = TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 0);
         return older != nullptr && std::string(older) == kFrustumProjectorOldOrthographicName;
     },
     [] { return TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 0) == nullptr; }},
    {"binding modules: asynchronous operation owner",
     [] {
         return g_asyncOperationOwner->isCancelled != nullptr && g_asyncOperationOwner->complete != nullptr;
     },
     [] {
         return g_asyncOperationOwner->isCancelled == nullptr && g_asyncOperationOwner->complete == nullptr;
     }},
    {"binding hooks", [] { return BindingHookList.count == 2; }, [] { return BindingHookList.count == 0; }},
    {"graphics device: set up with the built-in textures on it",
     [] { return GetGraphicsDevice() != nullptr && BuiltinTextures_Get().white != nullptr; },
     [] { return GetGraphicsDevice() == nullptr; }},
    {"render: the camera's graphics hooks, pending records and render steps",
     [] {
         return g_renderTargetBindHooks->Cameras_DetachSurface == &Cameras_OnSurfaceDestroyed &&
                g_renderLoopGraphicsHooks->surfaceZeroTexture != nullptr &&
                g_cameraRenderSteps->getDeviceProjection != nullptr &&
                g_cameraRenderSteps->renderWithProjection != nullptr;
     },
     [] {
         return g_renderTargetBindHooks->Cameras_DetachSurface == nullptr &&
                g_renderLoopGraphicsHooks->surfaceZeroTexture == nullptr &&
                g_cameraRenderSteps->getDeviceProjection == nullptr;
     }},
    {"gfx: recorders of the forwarded command-list operations",
     [] {
         return g_commandStreamForwardHooks->colorList == CommandStream_RecordingForwardHooks()->colorList;
     },
     [] { return !g_commandStreamForwardHooks.Installed(); }},
    {"bindings: the renderer batch filter's managed lists",
     [] { return g_rendererBatchScriptHooks->writeObjectList == &RendererBatch_WriteObjectList; },
     [] { return g_rendererBatchScriptHooks->writeObjectList == nullptr; }},
    {"bindings: the camera's managed notifications", [] { return g_cameraScriptHooks.Installed(); },
     [] { return g_cameraScriptHooks.FirstSet() == nullptr; }},
    {"render: the command lists of camera events play on the device",
     [] { return g_cameraCommandBufferHooks->run != nullptr; },
     [] { return !g_cameraCommandBufferHooks.Installed() && g_cameraCommandBufferHooks->run == nullptr; }},
};

class LibraryStartupTest : public ::testing::Test {
protected:
    const OrreryExportTable* table = orrery_GetExportTable();
    void TearDown() override {
        table->shutdown();
        g_scriptRuntime.ScriptRuntime_RegisterInternalCall = nullptr;
    }
};

TEST_F(LibraryStartupTest, EveryModuleStepInstallsAndShutdownClearsTwiceAndStartsAgain) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (const ModuleProbe& probe : kModules) EXPECT_TRUE(probe.installed()) << probe.module;

    for (int round = 0; round < 2; ++round) {
        table->shutdown();
        for (const ModuleProbe& probe : kModules)
            EXPECT_TRUE(probe.cleared()) << probe.module << ", round " << round;
        EXPECT_EQ(EntryPoints_Count(), 0u);
        EXPECT_EQ(BindingTable_RegisteredCount(), 0u);
    }

    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    for (const ModuleProbe& probe : kModules)
        EXPECT_TRUE(probe.installed()) << probe.module << ", second start-up";
}

// Objects made after start-up are real engine objects: they get ids, classes
// and a place in the hierarchy; what is still alive at shutdown goes with it
// (the sanitizer build's leak check sees any that would not).
TEST_F(LibraryStartupTest, StartedLibraryMakesEntitiesWithTransforms) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    auto* entity = static_cast<GameEntity*>(GameEntity_Class()->factory(58, 0));
    auto* transform = static_cast<TransformComponent*>(TransformComponent_Class()->factory(58, 0));
    Object_RegisterNewInstance(entity);
    Object_RegisterNewInstance(transform);
    GameEntity_AddComponent(entity, transform);
    EXPECT_LT(entity->instanceId, 0);
    EXPECT_EQ(ResolveInstanceId(&entity->instanceId), entity);
    EXPECT_TRUE(ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(entity)));
    EXPECT_EQ(Entity_Transform(entity), transform);
    EXPECT_STREQ(Object_GetClassName(transform), "TransformComponent");
    table->shutdown();
    EXPECT_EQ(InstanceIdMap_Get(), nullptr);
}

// Each name of each table, in table order, reaches the entry-point map and the
// native function table (the two hooks) before the runtime's add-internal-call,
// and the export table then resolves it to its function.
std::vector<std::string> g_runtimeNames;
std::vector<std::string> g_registeredBeforeRuntime;

void RecordRuntimeRegistration(const char* name, void* function) {
    g_runtimeNames.push_back(name);
    if (EntryPoints_Find(name) == function && NativeCall_Resolve(name) == function)
        g_registeredBeforeRuntime.push_back(name);
}

TEST_F(LibraryStartupTest, EveryBindingTableReachesEachHookThenTheRuntimeInTableOrder) {
    g_runtimeNames.clear();
    g_registeredBeforeRuntime.clear();
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RecordRuntimeRegistration;
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);

    std::vector<std::string> expected;
    for (const BindingTable& bindings : RegisteredTables()) {
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings) {
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
            expected.push_back(entry.name);
        }
    }
    EXPECT_EQ(g_runtimeNames, expected);
    EXPECT_EQ(g_registeredBeforeRuntime, expected);
    ASSERT_EQ(EntryPoints_Count(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(EntryPoints_NameAt(i), expected[i]) << i;
}

// A sample from every binding folder and module, by the names scripts use.
TEST_F(LibraryStartupTest, SampleEntryPointsOfEveryBindingFolderResolveByName) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    const char* const kSamples[] = {
        "Orrery.MarshalTest::CheckInt42",             // the marshalling module
        "EventRecord_Create",                         // the event service
        "Orrery.GlobalSettings::get_captureEnabled",  // the settings module
        BindingsScript1_Bindings().front().name,      // bindings/script1
        "GameEntity_CreateWithName",                  // bindings/script2
        "Object_Instantiate",
        "Transform_SetParent",
        "Playback_SetSpeed",                      // bindings/script3
        BindingsScript4_Bindings().front().name,  // bindings/script4
        "FaceService_GetGlyphIndex",              // bindings/script5
        MainModuleBindings_Table().front().name,  // bindings/script6
        NavBindings_Table().front().name,         // bindings/script7
        kNativeCallForwardName,                   // the native function table's own forwarder
    };
    for (const char* name : kSamples) EXPECT_NE(table->findEntryPoint(name), nullptr) << name;
    LogCapture log;
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Unknown"), nullptr);
    EXPECT_TRUE(log.Contains("Orrery.Library::Unknown"));

    table->shutdown();
    for (const char* name : kSamples) EXPECT_EQ(table->findEntryPoint(name), nullptr) << name;
}

// The lookup also answers names registered into the native function table
// after start-up, until shutdown.
int Scaled(int v) { return 10 * v; }

TEST_F(LibraryStartupTest, LookupAnswersFromTheNativeFunctionTableUntilShutdown) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    NativeCall_Register("Orrery.Library::Scaled", reinterpret_cast<void*>(&Scaled));
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), reinterpret_cast<void*>(&Scaled));
    table->shutdown();
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), nullptr);
}

}  // namespace
}  // namespace orrery
