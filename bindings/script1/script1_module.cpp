#include "bindings/script1/script1_module.h"

#include "bindings/script1/async_operation_script.h"

namespace orrery {

void BindingsScript1_Install() { AsyncOperationScript_Install(); }

void BindingsScript1_Uninstall() { AsyncOperationScript_Uninstall(); }

}  // namespace orrery
