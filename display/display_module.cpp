/*
 * Brings the display module up and takes it down, and lists the classes it stores. Installing
 * starts the interface layer and the event queue first, then registers the classes and puts in the
 * root list, input state and ray hooks. Uninstalling begins with the hooks and stops the layer
 * last.
 */
#include "display/display_component_transfers.h"
#include "display/display_module.h"

#include "display/chain_root_list.h"
#include "display/chained_component.h"
#include "display/draw_element.h"
#include "display/element_geometry.h"
#include "display/input_state.h"
#include "display/interface_layer/context_event.h"
#include "display/interface_layer/interface_utilities.h"
#include "display/interface_layer/per_context_manager.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

std::span<const EngineClass> Display_Classes() {
    // Built once, on the first call, and kept until the program ends, so the returned span stays
    // valid and unregistering sees the same entries as registering.
    static const EngineClass kClasses[] = {
        {ChainedComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(ChainedComponent, ChainedComponent_Transfer)},
        {DrawElement_Class(), ORRERY_STORED_CLASS_ENTRIES(DrawElement, DrawElement_Transfer)},
        {FlagComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(FlagComponent, FlagComponent_Transfer)},
    };
    return kClasses;
}

bool Display_Install() {
    InterfaceLayer_Start();
    ContextEventQueue_Start(8);
    EngineClasses_Register(Display_Classes());
    ChainRootList_Install();
    InputState_Install();
    EventRayHitHooks_InstallHooks({});  // the objects of simulation hits are a host's
    return true;
}

void Display_Uninstall() {
    EventRayHitHooks_UninstallHooks();
    InputState_Uninstall();
    ChainRootList_Uninstall();
    EngineClasses_Unregister(Display_Classes());
    InterfaceUtilities_Stop();
    ContextEventQueue_Stop();
    InterfaceLayer_Stop();
}

}  // namespace orrery
