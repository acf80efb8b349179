// Versioned handles: what scripts hold instead of pointers to engine objects
// that can be destroyed under them. A handle {entry, version} is valid while
// its entry is non-null and the entry's version equals the handle's version
// with bit 0 cleared (bit 0 is the handle's own); releasing the entry raises
// its version, so every handle taken before reads as stale.
//
// Each handle type has a null pair, a null entry with the type's null
// version: a handle equal to it is a null reference, any other invalid handle
// a stale or forged one.
#pragma once

#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "scripting/script_errors.h"

namespace orrery {

// True for a valid handle. Otherwise fills the error (null reference for the
// null pair, argument error for the rest) and answers false; a null entry is
// never read.
bool VersionedHandle_Check(const NodeHandle* handle, ScriptError* error);

// The same rule for a handle type of its own: its null pair and the
// descriptor its null-reference error names.
bool VersionedHandle_CheckParts(const HandleEntry* entry, int32_t version, const NodeHandle& nullPair,
                                const ScriptArgDescriptor* what, ScriptError* error);

}  // namespace orrery
