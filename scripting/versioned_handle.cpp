#include "scripting/versioned_handle.h"

namespace orrery {
namespace {
const ScriptArgDescriptor kNodeHandle = {"handle", nullptr, nullptr, nullptr};
}  // namespace

bool VersionedHandle_CheckParts(const HandleEntry* entry, int32_t version, const NodeHandle& nullPair,
                                const ScriptArgDescriptor* what, ScriptError* error) {
    const auto handleVersion = static_cast<uint32_t>(version);
    if (entry != nullptr && entry->version.load(std::memory_order_acquire) == (handleVersion & ~1u))
        return true;
    if (entry == nullPair.entry && version == nullPair.version) {
        Script_MakeNullReferenceError(error, what);
    } else {
        Script_MakeArgumentError(error, "The %s is not valid: it was destroyed, or it belongs to another object.",
                                 what->name);
    }
    return false;
}

bool VersionedHandle_Check(const NodeHandle* handle, ScriptError* error) {
    return VersionedHandle_CheckParts(handle->entry, handle->version, kNullNodeHandle, &kNodeHandle, error);
}

}  // namespace orrery
