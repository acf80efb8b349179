/*
 * Gathers the script binding tables of the components folder behind one BindingFolder value. That
 * value carries a name and three functions: one registers the tables, one installs the grid
 * service, and one takes down the service, geometry and query state. The local table holds the
 * multi-module and byte-list entry points, and the remaining tables come from the included
 * headers. Nothing runs until the holder of the folder calls through its pointers.
 */
#include "bindings/components/components_bindings.h"

#include "bindings/components/batch_record_bindings.h"
#include "bindings/components/capture_bindings.h"
#include "bindings/components/cell_layout_vector_bindings.h"
#include "bindings/components/colour_source_bindings.h"
#include "bindings/components/component_accessor_bindings.h"
#include "bindings/components/embedded_interface_bindings.h"
#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "bindings/components/grid/cell_grid_bindings.h"
#include "bindings/components/grid/cell_layout_bindings.h"
#include "bindings/components/grid/grid_area_bindings.h"
#include "bindings/components/grid/grid_data_bindings.h"
#include "bindings/components/grid/grid_part_bindings.h"
#include "bindings/components/grid/grid_record_list_bindings.h"
#include "bindings/components/grid/layer_range_renderer_bindings.h"
#include "bindings/components/grid/surface_layer_bindings.h"
#include "bindings/components/image_buffer_set_bindings.h"
#include "bindings/components/item_settings_bindings.h"
#include "bindings/components/light_like_bindings.h"
#include "bindings/components/media_bindings.h"
#include "bindings/components/mesh_data_buffer_bindings.h"
#if !defined(ORRERY_WITHOUT_MULTI_MODULE_ROWS)
#include "bindings/components/multi_module/component_operations_bindings.h"
#include "bindings/components/multi_module/main_module_bindings.h"
#include "bindings/components/multi_module/module_block01_bindings.h"
#include "bindings/components/multi_module/module_block02_bindings.h"
#include "bindings/components/multi_module/module_block04b_bindings.h"
#include "bindings/components/multi_module/module_block05_bindings.h"
#include "bindings/components/multi_module/module_block17_bindings.h"
#include "bindings/components/multi_module/module_block21_bindings.h"
#include "bindings/components/multi_module/module_blocks_03_04_bindings.h"
#include "bindings/components/multi_module/module_blocks_06_to_16_bindings.h"
#include "bindings/components/multi_module/module_blocks_18_to_20_bindings.h"
#include "bindings/components/multi_module/module_companion_bindings.h"
#endif
#include "bindings/components/multi_module_bindings.h"
#include "bindings/components/pass_manager_bindings.h"
#include "bindings/components/property_asset_bindings.h"
#include "bindings/components/property_row_bindings.h"
#include "bindings/components/property_sheet_bindings.h"
#include "bindings/components/property_view_bindings.h"
#include "bindings/components/query_settings_bindings.h"
#include "bindings/components/rect_layout_transform_bindings.h"
#include "bindings/components/shape_builder_bindings.h"
#include "bindings/components/shape_geometry_bindings.h"
#include "bindings/components/shared_settings392.h"
#include "bindings/components/sprite_bindings.h"
#include "bindings/components/sprite_creation_bindings.h"
#include "bindings/components/sprite_data_bindings.h"
#include "bindings/components/sprite_draw_bindings.h"
#include "bindings/components/sprite_outline_bindings.h"
#include "bindings/components/strip_renderer_bindings.h"
#include "bindings/components/weighted_renderer_bindings.h"
#include "components/grid/grid_data.h"
#include "components/query_settings.h"
#include "components/shape_geometry.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // the multi-module component
    ORRERY_ENTRY_POINT(MultiModule_Forward),
    ORRERY_ENTRY_POINT(MultiModule_ForwardRecordCount),
    ORRERY_ENTRY_POINT_WITH(MultiModule_SetQuadValues, ArrayArgument<1, int32_t>{}),
    ORRERY_ENTRY_POINT(MultiModule_PairCallA),
    ORRERY_ENTRY_POINT(MultiModule_PairCallB),
    ORRERY_ENTRY_POINT(MultiModule_QueryObject),
    ORRERY_ENTRY_POINT(MultiModule_QueryObjectPairA),
    ORRERY_ENTRY_POINT(MultiModule_QueryObjectPairB),
    ORRERY_ENTRY_POINT(ByteList_CountA),
    ORRERY_ENTRY_POINT(ByteList_CountB),
    ORRERY_ENTRY_POINT_WITH(ByteList_SetA, ArrayArgument<1, int32_t>{}),
    ORRERY_ENTRY_POINT_WITH(ByteList_SetB, ArrayArgument<1, int32_t>{}),
    ORRERY_ENTRY_POINT_WITH(ByteList_GetA, ArrayArgument<1, int32_t>{}),
    ORRERY_ENTRY_POINT_WITH(ByteList_GetB, ArrayArgument<1, int32_t>{}),
    ORRERY_ENTRY_POINT(MultiModule_GetRecordCapacity),
    ORRERY_ENTRY_POINT(MultiModule_ExchangeRecords40),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords40),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords132),
    ORRERY_ENTRY_POINT(MultiModule_GetRecords132WithLists),
    ORRERY_ENTRY_POINT(MultiModule_SetRecordsFromList),
};

// Registers the local table first, then the others in a fixed sequence. Some headers hand over a
// table to be registered here, while others offer a function that does it themselves, hence the
// two call styles. A new binding header needs a line here as well as its include.
void RegisterComponentsTables() {
    BindingTable_Register(kBindings);
    // This header exposes only its table to this function, so the registration happens here, as
    // with the sprite-data and rect-layout tables further down.
    BindingTable_Register(SharedSettingsBindings_Table());
    SpriteAccess_RegisterBindings();
    SpriteCreation_RegisterBindings();
    SpriteOutline_RegisterBindings();
    LightLike_RegisterBindings();
    WeightedRenderer_RegisterBindings();
    ComponentAccessor_RegisterBindings();
    SpriteDraw_RegisterBindings();
    StripRenderer_RegisterBindings();
    BindingTable_Register(SpriteDataBindings());
    BindingTable_Register(RectLayoutTransformBindings());
    // Not the same call as CellLayoutBindings_RegisterBindings further down: the names differ only
    // in their ending, and both are needed.
    CellLayoutBindings_Register();
    ShapeBuilderBindings_Register();
    // Has a counterpart in UninstallComponents, which calls GeometryBindings_Unregister.
    GeometryBindings_Register();
    QuerySettingsBindings_Register();
    ColourSourceBindings_Register();
#if !defined(ORRERY_WITHOUT_MULTI_MODULE_ROWS)
    // These calls share their condition with the includes at the top, so defining the macro drops
    // declarations and calls together. The multi-module rows of the local table lie outside the
    // condition and are registered either way.
    ComponentOperationsBindings_Register();
    MainModuleBindings_Register();
    ModuleCompanionBindings_Register();
    Module01Bindings_Register();
    Module02Bindings_Register();
    Modules03To04Bindings_Register();
    Module04BBindings_Register();
    Module05Bindings_Register();
    Modules06To16Bindings_Register();
    Module17Bindings_Register();
    Modules18To20Bindings_Register();
    Module21Bindings_Register();
#endif
    MediaBindings_RegisterBindings();
    // From here to the grid-area call the tables belong to the grid headers, which are included
    // without a condition.
    CellGridArrayBindings_RegisterBindings();
    CellGridBindings_RegisterBindings();
    GridDataBindings_RegisterBindings();
    CellLayoutBindings_RegisterBindings();
    GridRecordListBindings_RegisterBindings();
    GridPartBindings_RegisterBindings();
    LayerRangeRendererBindings_RegisterBindings();
    SurfaceLayerBindings_RegisterBindings();
    GridAreaBindings_RegisterBindings();
    ItemSettingsBindings_RegisterBindings();
    BatchRecordBindings_RegisterBindings();
    EmbeddedInterfaceBindings_RegisterBindings();
    ImageBufferSetBindings_RegisterBindings();
    MeshDataBufferBindings_RegisterBindings();
    CaptureBindings_RegisterBindings();
    PropertySheetBindings_RegisterBindings();
    PropertyRowBindings_RegisterBindings();
    PropertyViewBindings_RegisterBindings();
    PropertyAssetBindings_RegisterBindings();
    PassManagerBindings_RegisterBindings();
}

// Kept apart from table registration so that the engine-side service can be installed at a
// different moment from the script entry points.
void InstallComponents() {
    GridGlobalService_Install();
}

// Undoes more than InstallComponents set up: besides the grid service it releases geometry and
// query-settings state that came from registration or later use.
void UninstallComponents() {
    GridGlobalService_Uninstall();
    // The geometry bindings are withdrawn before their scratch memory is freed, so the entry
    // points go first and the buffers they may use go after.
    GeometryBindings_Unregister();
    GeometryScratch_FreeAll();
    // Clears the query-settings hooks so that none stays set once the folder is uninstalled.
    QuerySettings_ClearHooks();
}

}  // namespace

// The initialisers go by position: name, register, install, uninstall. The three functions share
// one signature, so swapping two of them would still compile and would run the wrong step. They
// are local to this file, and these pointers are the way to reach them from outside.
BindingFolder ComponentsBindings_Folder() { return {"components", &RegisterComponentsTables, &InstallComponents, &UninstallComponents}; }

}  // namespace orrery
