// Script entry points that hand script text to the engine log: discarded
// (the text is still taken from the managed string), filed as an error, or
// filed as a value warning, each without an object (instance id -1). Any
// thread that may log.
//
// Beside them, the managed runtime's heap census (scripting/runtime_service):
// its live counts per class, the entry of the class allocated last, every
// entry as a managed array of RuntimeServiceEntry {Type, u32 count, u32
// bytes}, a reset and a flush. A missing service raises
// kRuntimeServiceMissingMessage, a service that is not ready
// kRuntimeServiceNotReadyMessage (the flush and the whole list ask only the
// second, but a missing service is refused all the same); failed calls
// leave an empty result. RuntimeService_Forward hands its two words to the
// engine's forwarding routine 15, EngineOperation_Invoke calls the engine's
// argument-less operation. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kScriptLogErrorLine = 85;
inline constexpr int32_t kScriptLogWarningLine = 90;

inline constexpr char kRuntimeServiceMissingMessage[] = "The runtime has no heap census service";
inline constexpr char kRuntimeServiceNotReadyMessage[] = "The runtime's heap census service is not ready";
inline constexpr int32_t kRuntimeServiceForwardRoutine = 15;
inline constexpr uint16_t kRuntimeServiceEntriesLabel = 77;

BindingTable RuntimeServiceBindings();

}  // namespace orrery
