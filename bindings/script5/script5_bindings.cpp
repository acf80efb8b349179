/*
 * Gathers the registration of the fifth folder's areas and the set-up and removal of the
 * engine-side state behind them. Registration and installation are separate calls, and Uninstall
 * undoes parts of both.
 */
#include "bindings/script5/script5_bindings.h"

#include "bindings/script5/appearance_bindings.h"
#include "bindings/script5/colour_source_bindings.h"
#include "bindings/script5/context_event_bindings.h"
#include "bindings/script5/context_manager_bindings.h"
#include "bindings/script5/context_manager_callbacks.h"
#include "bindings/script5/device_bindings.h"
#include "bindings/script5/face_service_bindings.h"
#include "bindings/script5/font_settings_bindings.h"
#include "bindings/script5/geometry_bindings.h"
#include "bindings/script5/glyph_bindings.h"
#include "bindings/script5/interface_utility_bindings.h"
#include "bindings/script5/layout_table_bindings.h"
#include "bindings/script5/node_bindings.h"
#include "bindings/script5/query_settings_bindings.h"
#include "bindings/script5/shape_builder_bindings.h"
#include "components/query_settings.h"
#include "components/shape_geometry.h"

namespace orrery {

void BindingsScript5_RegisterBindings() {
    FaceServiceBindings_Register();
    GlyphBindings_Register();
    LayoutTableBindings_Register();
    FontSettingsBindings_Register();
    ContextManagerBindings_Register();
    ContextEventBindings_Register();
    AppearanceBindings_Register();
    InterfaceUtilityBindings_Register();
    ShapeBuilderBindings_Register();
    GeometryBindings_Register();
    QuerySettingsBindings_Register();
    ColourSourceBindings_Register();
    NodeBindings_Register();
    DeviceBindings_Register();
}

// Only the context manager callbacks are installed here; Uninstall also clears geometry and query
// settings state that this call does not set up.
void BindingsScript5_Install() { ContextManagerCallbacks_Install(); }

// The geometry bindings are unregistered before the geometry scratch is freed, and the callbacks
// go last. Geometry is the one area with an unregister call here; this function leaves the
// registrations of the others alone.
void BindingsScript5_Uninstall() {
    GeometryBindings_Unregister();
    GeometryScratch_FreeAll();
    QuerySettings_ClearHooks();
    ContextManagerCallbacks_Uninstall();
}

}  // namespace orrery
