/*
 * Gathers the binding tables of this folder and hands them to the registry one after another, in a
 * single fixed sequence. Apart from the pass state builder, which registers itself, a feature
 * contributes a function returning its table, and the one routine here passes that result straight
 * to BindingTable_Register. No state is kept here and no result is reported to the caller.
 */
#include "bindings/script2/script2_bindings.h"

#include "bindings/script2/async_request_bindings.h"
#include "bindings/script2/capability_record_bindings.h"
#include "bindings/script2/color_gradient_bindings.h"
#include "bindings/script2/command_stream_bindings.h"
#include "bindings/script2/compute_program_bindings.h"
#include "bindings/script2/cursor_bindings.h"
#include "bindings/script2/entity_component_bindings.h"
#include "bindings/script2/graph_output_bindings.h"
#include "bindings/script2/hash128_bindings.h"
#include "bindings/script2/keyword_space_bindings.h"
#include "bindings/script2/engine_object_name_bindings.h"
#include "bindings/script2/keyword_state_bindings.h"
#include "bindings/script2/named_list_object_bindings.h"
#include "bindings/script2/renderer_sorting_bindings.h"
#include "bindings/script2/global_settings_bindings.h"
#include "bindings/script2/runtime_service_bindings.h"
#include "bindings/script2/large_record_bindings.h"
#include "bindings/script2/layered_texture_bindings.h"
#include "bindings/script2/math_value_bindings.h"
#include "bindings/script2/mesh_data_bindings.h"
#include "bindings/script2/object_group_bindings.h"
#include "bindings/script2/handle_registry_bindings.h"
#include "bindings/script2/named_request_bindings.h"
#include "bindings/script2/object_identity_bindings.h"
#include "bindings/script2/pass_state_builder_bindings.h"
#include "bindings/script2/pass_state_desc_bindings.h"
#include "bindings/script2/pass_variant_collection_bindings.h"
#include "bindings/script2/playback_graph_bindings.h"
#include "bindings/script2/playback_node_bindings.h"
#include "bindings/script2/preference_store_bindings.h"
#include "bindings/script2/rect_layout_transform_bindings.h"
#include "bindings/script2/render_batch_bindings.h"
#include "bindings/script2/render_texture_bindings.h"
#include "bindings/script2/resource_view_bindings.h"
#include "bindings/script2/sprite_data_bindings.h"
#include "bindings/script2/system_info_bindings.h"
#include "bindings/script2/tag_layer_bindings.h"
#include "bindings/script2/texture_data_bindings.h"
#include "bindings/script2/texture_settings_bindings.h"
#include "bindings/script2/time_service_bindings.h"
#include "bindings/script2/timed_callback_bindings.h"
#include "bindings/script2/transform_access_array_bindings.h"
#include "bindings/script2/transform_access_bindings.h"
#include "bindings/script2/transform_hierarchy_bindings.h"
#include "bindings/script2/transform_node_ref_bindings.h"
#include "bindings/script2/wide_record_bindings.h"

namespace orrery {

// Nothing discovers tables automatically: a new one needs its header included above and its own
// line here, otherwise its entry points are never handed over by this function. There is no guard
// against a second run, which would submit each table again. Keep the sequence as it is when
// adding to it, since the header promises one fixed order.
void BindingsScript2_RegisterBindings() {
    BindingTable_Register(EntityComponentBindings());
    BindingTable_Register(ObjectIdentityBindings());
    BindingTable_Register(TransformHierarchyBindings());
    BindingTable_Register(TransformNodeRefBindings());
    BindingTable_Register(TransformAccessBindings());
    BindingTable_Register(TransformAccessArrayBindings());
    // The entries carry the names under which scripts reach the functions, such as
    // SphereEntryBatch_ExportScript, so renaming an entry point also changes what the managed side
    // has to ask for.
    BindingTable_Register(RenderBatchBindings());
    BindingTable_Register(CommandStreamBindings());
    BindingTable_Register(LayeredTextureBindings());
    BindingTable_Register(MeshDataBindings());
    BindingTable_Register(ColorGradientBindings());
    BindingTable_Register(PassVariantCollectionBindings());
    // Some entries of this table are the checked wrappers from the script namespace and others are
    // engine functions bound directly, so the two kinds share one registration.
    BindingTable_Register(SpriteDataBindings());
    BindingTable_Register(MathValueBindings());
    // Registering this table only makes TimedCallbacks_RegisterFrameHooks callable by scripts; it
    // does not call it.
    BindingTable_Register(TimedCallbackBindings());
    BindingTable_Register(TimeServiceBindings());
    BindingTable_Register(TagLayerBindings());
    BindingTable_Register(TextureSettingsBindings());
    BindingTable_Register(CapabilityRecordBindings());
    BindingTable_Register(ResourceViewBindings());
    BindingTable_Register(PlaybackGraphBindings());
    // The function name carries an extra word compared with its header, playback_node_bindings.h,
    // so searching for the header's name alone will miss this call.
    BindingTable_Register(PlaybackNodeAnimationBindings());
    BindingTable_Register(GraphOutputBindings());
    BindingTable_Register(ObjectGroupBindings());
    BindingTable_Register(TextureDataBindings());
    BindingTable_Register(RenderTextureBindings());
    BindingTable_Register(KeywordSpaceBindings());
    BindingTable_Register(KeywordStateBindings());
    BindingTable_Register(ComputeProgramBindings());
    BindingTable_Register(HandleRegistryBindings());
    BindingTable_Register(NamedRequestBindings());
    BindingTable_Register(AsyncRequestBindings());
    BindingTable_Register(PassStateDescBindings());
    // The one call here that does not go through BindingTable_Register in this function: it
    // returns no table to pass on and does its own registering. It still has its place in the
    // sequence, between the pass state descriptions and the rect layout transforms.
    PassStateBuilder_RegisterBindings();
    BindingTable_Register(RectLayoutTransformBindings());
    BindingTable_Register(SystemInfoBindings());
    BindingTable_Register(NamedListObjectBindings());
    BindingTable_Register(EngineObjectNameBindings());
    BindingTable_Register(RendererSortingBindings());
    // The log entry points arrive this late in the sequence, so the tables above are submitted
    // before scripts' own log calls are bound.
    BindingTable_Register(RuntimeServiceBindings());
    BindingTable_Register(GlobalSettingsBindings());
    BindingTable_Register(Hash128Bindings());
    BindingTable_Register(PreferenceStoreBindings());
    BindingTable_Register(CursorBindings());
    BindingTable_Register(LargeRecordBindings());
    BindingTable_Register(WideRecordBindings());
}

}  // namespace orrery
