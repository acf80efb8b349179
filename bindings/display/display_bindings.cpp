/*
 * Gathers the display binding modules behind one folder value made of a name and three function
 * pointers. Building the folder runs nothing: whoever holds it registers the tables and installs
 * or removes the hooks through those pointers.
 */
#include "bindings/display/display_bindings.h"

#include "bindings/display/appearance_bindings.h"
#include "bindings/display/chained_component_bindings.h"
#include "bindings/display/context_event_bindings.h"
#include "bindings/display/context_manager_bindings.h"
#include "bindings/display/context_manager_callbacks.h"
#include "bindings/display/draw_element_bindings.h"
#include "bindings/display/element_geometry_bindings.h"
#include "bindings/display/input_bindings.h"
#include "bindings/display/interface_utility_bindings.h"
#include "bindings/display/named_record_bindings.h"
#include "bindings/display/peripheral_bindings.h"
#include "bindings/display/stereo_display_bindings.h"

namespace orrery {
namespace {

// A new binding module in this folder needs its register call here, or its entries stay out of the
// registration made through the folder.
void RegisterDisplayTables() {
    ChainedComponentBindings_Register();
    DrawElementBindings_Register();
    ElementGeometryBindings_Register();
    InputBindings_Register();
    ContextManagerBindings_Register();
    ContextEventBindings_Register();
    AppearanceBindings_Register();
    InterfaceUtilityBindings_Register();
    PeripheralBindings_RegisterBindings();
    StereoDisplayBindings_RegisterBindings();
    NamedRecordBindings_RegisterBindings();
}

void InstallDisplay() {
    ContextManagerCallbacks_Install();
}

// Undoes InstallDisplay; a hook added there needs its removal here.
void UninstallDisplay() {
    ContextManagerCallbacks_Uninstall();
}

}  // namespace

BindingFolder DisplayBindings_Folder() { return {"display", &RegisterDisplayTables, &InstallDisplay, &UninstallDisplay}; }

}  // namespace orrery
