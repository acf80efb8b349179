/*
 * Joins the areas of the fourth binding folder into one registration call and holds a small table
 * of its own for the global settings and the native module's memory calls. That table can be
 * fetched separately, while the areas are reached only through their own Register functions. An
 * area takes part only if its call stands in the sequence, so including its header is not enough.
 */
#include "bindings/script4/script4_bindings.h"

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
#include "bindings/script4/secure_connection_bindings.h"
#include "bindings/script4/settings_bindings.h"
#include "bindings/script4/shape_bindings.h"
#include "bindings/script4/sound_asset_bindings.h"
#include "bindings/script4/stream_texture_bindings.h"
#include "bindings/script4/view_model_flag_bindings.h"
#include "bindings/script4/view_model_query_bindings.h"

namespace orrery {
namespace {

// These names carry a namespace and a class with "::", so they cannot be formed from the C++
// function names and are written out by hand. The settings functions are bound here, which is why
// the sequence below has no separate call for them.
const BindingEntry kBindings[] = {
    Binding("Orrery.GlobalSettings::GetRecordText", &Settings_GetRecordText),
    Binding("Orrery.GlobalSettings::Apply", &Settings_Apply),
    Binding("Orrery.GlobalSettings::RefreshRecordText", &Settings_RefreshRecordText),
    Binding("Orrery.NativeModule::Alloc", &Module_Alloc),
    Binding("Orrery.NativeModule::Free", &Module_Free),
};

}  // namespace

// Answers only the table above, not the whole folder; a caller that wants every area has to use
// the registration function.
BindingTable BindingsScript4_Bindings() { return kBindings; }

// The settings module's table first, then the audio areas and the network
// areas, then the node-tree areas, in a fixed order.
void BindingsScript4_RegisterBindings() {
    // Handed over directly because this table has no Register function of its own. The audio
    // component and shape areas wrap the same call around their own tables.
    BindingTable_Register(kBindings);
    AudioContextBindings_Register();
    SoundAssetBindings_Register();
    AudioEmitterBindings_Register();
    PlaybackNodeBindings_Register();
    AudioDeviceBindings_Register();
    AudioCaptureBindings_Register();
    AudioEffectBindings_Register();
    AudioGroupBindings_Register();
    SampleProviderBindings_Register();
    AudioComponentBindings_Register();
    AudioModuleBindings_Register();
    SecureConnectionBindings_Register();
    ContentItemBindings_Register();
    ContentModuleBindings_Register();
    MessageQueueBindings_Register();
    NodeTreeBindings_Register();
    NodeCommandListBindings_Register();
    NodeViewBindings_Register();
    ViewModelFlagBindings_Register();
    ViewModelQueryBindings_Register();
    ModuleLogBindings_Register();
    GraphCommandBindings_Register();
    // This table holds a single entry, Name_Hash32, which gives the name hash of an engine object
    // for a key.
    ShapeBindings_Register();
    CellLayoutBindings_Register();
    ChainedComponentBindings_Register();
    DrawElementBindings_Register();
    ElementGeometryBindings_Register();
    InputBindings_Register();
    StreamTextureBindings_Register();
}

}  // namespace orrery
