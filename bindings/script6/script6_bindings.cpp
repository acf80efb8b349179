/*
 * Registers the areas of the multi-module component with one call, the component-wide ones first
 * and then the numbered module blocks.
 */
#include "bindings/script6/script6_bindings.h"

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

namespace orrery {

// Blocks run in ascending order. Block 04B has its own call after the one for 03 to 04, while 06
// to 16 and 18 to 20 are each covered by a single call. An area added to the folder needs a call
// here as well.
void BindingsScript6_RegisterBindings() {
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
}

}  // namespace orrery
