#include "display/display_module.h"

#include "display/interface_layer/context_event.h"
#include "display/interface_layer/interface_utilities.h"
#include "display/interface_layer/per_context_manager.h"

namespace orrery {

bool Display_Install() {
    InterfaceLayer_Start();
    ContextEventQueue_Start(8);
    return true;
}

void Display_Uninstall() {
    InterfaceUtilities_Stop();
    ContextEventQueue_Stop();
    InterfaceLayer_Stop();
}

}  // namespace orrery
