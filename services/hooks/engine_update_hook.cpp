/*
 * Keeps one update routine in a registry slot and tests it for null before calling, since
 * uninstalling clears it.
 */
#include "services/hooks/engine_update_hook.h"

namespace orrery {

ORRERY_HOOK_SLOT(EngineUpdateHooks, EngineUpdateHookSlot, EngineUpdate,
                 ORRERY_HOOK_FIELD(EngineUpdateHooks, update))

void EngineUpdateHook_Run() {
    if (EngineUpdateHookSlot->update != nullptr) EngineUpdateHookSlot->update();
}

}  // namespace orrery
