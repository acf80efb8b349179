#include "display/display_module.h"

#include "display/cell_layout.h"
#include "display/chain_root_list.h"
#include "display/chained_component.h"
#include "display/draw_element.h"
#include "display/input_state.h"

namespace orrery {

std::span<const EngineClass> Display_Classes() {
    static const EngineClass kClasses[] = {
        {ChainedComponent_Class(), nullptr},
        {CellLayout_Class(), nullptr},
        {DrawElement_Class(), nullptr},
        {FlagComponent_Class(), nullptr},
    };
    return kClasses;
}

bool Display_Install() {
    EngineClasses_Register(Display_Classes());
    ChainRootList_Install();
    InputState_Install();
    return true;
}

void Display_Uninstall() {
    InputState_Uninstall();
    ChainRootList_Uninstall();
    EngineClasses_Unregister(Display_Classes());
}

}  // namespace orrery
