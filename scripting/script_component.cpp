/*
 * Declares ScriptComponent as an engine class under Component_Class(), with a text saying why it
 * has no settings.
 */
#include "scripting/script_component.h"

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(ScriptComponent, Component_Class(), 3003,
                                "its invokes and tasks are run-time state, kept under its instance id; the "
                                "script's own fields are its managed instance's")

}  // namespace orrery
