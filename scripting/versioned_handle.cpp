/*
 * Decides whether a handle passed in from a script may still be used, and on refusal picks the
 * error the script sees. The NodeHandle form goes through the parts check, the record form tests
 * its own record, and all of them end in the same refusal step.
 */
#include "scripting/versioned_handle.h"

namespace orrery {
namespace {
const ScriptArgDescriptor kNodeHandle = {"handle", nullptr, nullptr, nullptr};

// The refusal: a null-reference error for the type's null pair, an argument
// error for any other invalid handle.
bool Refuse(bool nullPair, const ScriptArgDescriptor* what, ScriptError* error) {
    if (nullPair) {
        Script_MakeNullReferenceError(error, what);
    } else {
        Script_MakeArgumentError(error, "The %s is not valid: it was destroyed, or it belongs to another object.",
                                 what->name);
    }
    return false;
}
}  // namespace

bool VersionedHandle_CheckParts(const HandleEntry* entry, int32_t version, const NodeHandle& nullPair,
                                const ScriptArgDescriptor* what, ScriptError* error) {
    // The chain stops early: the version is loaded only after the entry is known to be non-null
    // and HandleEntry_IsKnown has accepted it.
    if (entry != nullptr && HandleEntry_IsKnown(entry) &&
        VersionedHandle_VersionMatches(entry->version.load(std::memory_order_acquire), static_cast<uint32_t>(version)))
        return true;
    // Both parts must equal the null pair; a null entry with version 6 gets the argument error.
    return Refuse(entry == nullPair.entry && version == nullPair.version, what, error);
}

bool VersionedHandle_Check(const VersionedHandle* handle, ScriptError* error) {
    if (handle->record != nullptr && HeldObject_IsLive<VersionedRecord>(handle->record) &&
        VersionedHandle_VersionMatches(handle->record->version, handle->version))
        return true;
    return Refuse(handle->record == kNullVersionedHandle.record && handle->version == kNullVersionedHandle.version,
                  &kNodeHandle, error);
}

bool VersionedHandle_Check(const NodeHandle* handle, ScriptError* error) {
    return VersionedHandle_CheckParts(handle->entry, handle->version, kNullNodeHandle, &kNodeHandle, error);
}

}  // namespace orrery
