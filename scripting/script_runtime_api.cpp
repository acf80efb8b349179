#include "scripting/script_runtime_api.h"

namespace orrery {

ScriptRuntimeApi g_scriptRuntime{};
GcWriteBarrierFn GcWriteBarrier = nullptr;
ScriptBuiltinClassTable* ScriptBuiltinClasses = nullptr;

}  // namespace orrery
