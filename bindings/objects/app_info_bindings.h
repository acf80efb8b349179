// Application facts and global switches for scripts: fixed build values,
// texts and bytes of the global settings records, the override record, the
// requested value, switch bytes, the value table, the value manager, text
// queries and commands, native module loading, the deferred object queue,
// the reference-counted engine record and the argument store.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// The engine's fixed 11-character text.
inline constexpr char kAppFixedText[] = "Orrery 2027";
static_assert(sizeof(kAppFixedText) - 1 == 11);
// The global callback list the enabled callback joins; a list of its own
// (48 is the graphics-mode list, whose raises must not reach it).
inline constexpr size_t kScriptGlobalCallbackListIndex = 49;

BindingTable AppInfo_Bindings();
void AppInfo_RegisterBindings();
// The fixed engine function GlobalCallback_SetEnabled adds: it flushes the
// deferred object queue while the queue is open.
void AppInfo_GlobalCallback();

}  // namespace orrery
