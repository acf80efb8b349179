// Script entry points on the preference stores: typed values under string
// keys, written to the player's store (floats to the engine's store, or
// through the player's with the alternative setter) and read back. Setters
// answer false and write nothing while their store is read-only. Keys and
// string values may be null or empty (the empty text) and of any length.
//
// After a float write the system is told that preferences changed and, for
// the engine's store, asked to write them out; the alternative setter then
// has the engine's settings text brought up to date (its refresh, when the
// text record exists). Prefs_KeyInfo answers the type code of the key's
// value (3 string, 4 integer, 8 float), 0 for a key without one. Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PreferenceStoreBindings();

}  // namespace orrery
