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

#include <cstddef>
#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_errors.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

// The version rule every handle kind shares: bit 0 is the handle's own.
inline bool VersionedHandle_VersionMatches(uint32_t slotVersion, uint32_t handleVersion) {
    return slotVersion == (handleVersion & ~1u);
}

// A slot of a table of script-held objects, {object, version}, and the
// handle scripts keep to it: {slot, version}. A slot whose object goes has
// its version raised.
// A record is entered in the held-object table while it lives, so that a
// handle naming any other address is refused without being read.
inline constexpr HeldKind kVersionedRecordHeld{"versioned record"};
struct VersionedRecord {
    static constexpr const HeldKind& kHeldByScripts = kVersionedRecordHeld;
    VersionedRecord(void* object, uint32_t version) : object(object), version(version) { HeldObject_Enter(this); }
    VersionedRecord(const VersionedRecord&) = delete;
    VersionedRecord& operator=(const VersionedRecord&) = delete;
    ~VersionedRecord() { HeldObject_Leave(this); }
    void* object;
    uint32_t version;
};
inline constexpr ScriptHandleKind kVersionedHandleKind{"versioned record", 0, 8, 8, 4, true};
struct VersionedHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kVersionedHandleKind;
    VersionedRecord* record;
    uint32_t version;
};
static_assert(sizeof(VersionedHandle) == 16);
static_assert(offsetof(VersionedRecord, version) == 8);
// What the runtime passes for a null handle.
inline constexpr VersionedHandle kNullVersionedHandle{nullptr, 0};

// True for a valid handle. Otherwise fills the error (null reference for the
// null pair, argument error for the rest) and answers false; a null entry is
// never read.
bool VersionedHandle_Check(const NodeHandle* handle, ScriptError* error);
// The same rule for the handle of a slot record; the object of a valid
// handle is its record's.
bool VersionedHandle_Check(const VersionedHandle* handle, ScriptError* error);

// The same rule for a handle type of its own: its null pair and the
// descriptor its null-reference error names.
bool VersionedHandle_CheckParts(const HandleEntry* entry, int32_t version, const NodeHandle& nullPair,
                                const ScriptArgDescriptor* what, ScriptError* error);

}  // namespace orrery
