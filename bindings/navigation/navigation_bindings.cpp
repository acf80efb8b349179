#include "bindings/navigation/navigation_bindings.h"

#include "bindings/navigation/nav_script_table.h"

namespace orrery {
namespace {

void RegisterNavigationTables() {
    NavBindings_RegisterBindings();
}

}  // namespace

BindingFolder NavigationBindings_Folder() { return {"navigation", &RegisterNavigationTables, nullptr, nullptr}; }

}  // namespace orrery
