#include "scripting/script_runtime_api.h"

namespace orrery {

ScriptRuntimeApi g_ScriptRuntime{};
GcWriteBarrierFn GcWriteBarrier = nullptr;
ScriptBuiltinClassTable* ScriptBuiltinClasses = nullptr;

}  // namespace orrery
