// Input-state queries as scripts make them: codes, buttons and names tested
// against the three bit sets, the pointer snapshot and records, back-end
// presence and switches, the touch capability and a few settings.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kInputCodeError[] = "Invalid key code %d";
inline constexpr const char kInputButtonError[] = "Invalid mouse button %d";
inline constexpr const char kInputNameError[] = "Input name '%s' is not known";
inline constexpr const char kInputNamedValueError[] = "Named input '%s' is not set up";
inline constexpr const char kInputRecordError[] = "Invalid pointer record index %d";
inline constexpr const char kInputUnsupportedError[] = "This input query is not supported";

BindingTable InputBindings_Table();
void InputBindings_Register();

}  // namespace orrery
