// The global switch entry points: enable, disable, set and test engine-wide
// named switches by name or by a handle the script kept, and list them.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

// A switch the script looked up earlier, by its registry index.
inline constexpr ScriptHandleKind kSwitchHandleKind{"global switch", 0, 4, 0, 0};
struct SwitchHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kSwitchHandleKind;
    uint32_t index;
};
static_assert(sizeof(SwitchHandle) == 4);

BindingTable GlobalSwitch_Bindings();
void GlobalSwitch_RegisterBindings();

}  // namespace orrery
