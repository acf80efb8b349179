#include "scripting/script_callbacks.h"

namespace orrery {
namespace {

ScriptCallbacks g_scriptCallbacks{};

}  // namespace

ScriptCallbacks* ScriptCallbacks_Get() { return &g_scriptCallbacks; }

}  // namespace orrery
