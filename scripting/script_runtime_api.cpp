/*
 * Defines the bridge's shared globals, each zero or null at first.
 */
#include "scripting/script_runtime_api.h"

namespace orrery {

ScriptClassRecord g_scriptClassRecord{0, nullptr};

ScriptRuntimeApi g_scriptRuntime{};
GcWriteBarrierFn GcWriteBarrier = nullptr;
ScriptBuiltinClassTable* ScriptBuiltinClasses = nullptr;

}  // namespace orrery
