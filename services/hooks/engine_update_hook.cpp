#include "services/hooks/engine_update_hook.h"

namespace orrery {

EngineUpdateHook EngineUpdateHookSlot = nullptr;

void EngineUpdateHook_Run() {
    if (EngineUpdateHookSlot != nullptr) EngineUpdateHookSlot();
}

}  // namespace orrery
