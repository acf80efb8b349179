#include "display/display_module.h"

#include "display/interface_layer/per_context_manager.h"

namespace orrery {

bool Display_Install() {
    InterfaceLayer_Start();
    return true;
}

void Display_Uninstall() { InterfaceLayer_Stop(); }

}  // namespace orrery
