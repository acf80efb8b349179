/*
 * Sets up the g_scriptCallbacks hook slot through one macro, whose field text says what stops
 * happening while no methods are installed.
 */
#include "scripting/script_callbacks.h"

namespace orrery {

ORRERY_HOOK_SLOT(ScriptCallbacks, g_scriptCallbacks, ScriptCallbacks,
                 ORRERY_HOST_HOOK_FIELD(ScriptCallbacks, slots,
                                        "the script side's methods called when an interface context becomes active "
                                        "or inactive; without them a context changes and nothing is called"))

}  // namespace orrery
