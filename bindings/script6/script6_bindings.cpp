#include "bindings/script6/script6_bindings.h"

#include "bindings/script6/main_module_bindings.h"

namespace orrery {

void BindingsScript6_RegisterBindings() { MainModuleBindings_Register(); }

}  // namespace orrery
