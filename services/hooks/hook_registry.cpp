/*
 * Links hook boundaries into one list as they are constructed, and checks or fills their fields by
 * offset. Install in HookSlot relies on two steps here: ReportTwice stops a second install before
 * the old hooks are overwritten, and CheckInstall looks for missing fields once the new ones are
 * copied in. Lookups compare names as strings, and ORRERY_HOOK_SLOT names a slot after its struct,
 * such as "EngineUpdateHooks".
 */
#include "services/hooks/hook_registry.h"

#include <cstdio>
#include <cstdlib>

namespace orrery {
namespace {

// Constant-initialised, so boundaries defined anywhere can join it while the
// program loads, in any order.
HookBoundary* g_hookRegistryHead = nullptr;

[[noreturn]] void StopWiring(const char* boundary, const char* what, const char* field) {
    std::fprintf(stderr, "hooks %s: %s%s%s\n", boundary, what, field != nullptr ? " " : "",
                 field != nullptr ? field : "");
    std::abort();
}

}  // namespace

// The storage belongs to a HookSlot still under construction, so its address is kept and nothing
// is read. Boundaries are not unlinked, so they must outlive any walk of the list.
HookBoundary::HookBoundary(const char* name, std::span<const HookField> fields, void* storage)
    : name_(name), fields_(fields), storage_(storage), next_(g_hookRegistryHead) {
    g_hookRegistryHead = this;
}

// One non-zero byte is enough, so an array of hooks counts as set once a single element is.
bool HookBoundary::FieldSet(const HookField& field) const {
    const auto* bytes = static_cast<const unsigned char*>(storage_) + field.offset;
    for (size_t i = 0; i < field.size; ++i)
        if (bytes[i] != 0) return true;
    return false;
}

const HookField* HookBoundary::FirstMissing() const {
    for (const HookField& field : fields_)
        if (!field.optional && !FieldSet(field)) return &field;
    return nullptr;
}

const HookField* HookBoundary::FirstSet() const {
    for (const HookField& field : fields_)
        if (FieldSet(field)) return &field;
    return nullptr;
}

void HookBoundary::CheckInstall() const {
    if (const HookField* missing = FirstMissing()) StopWiring(name_, "installed without", missing->name);
}

void HookBoundary_ReportTwice(const char* name) { StopWiring(name, "installed twice", nullptr); }

const HookBoundary* HookRegistry_First() { return g_hookRegistryHead; }

const HookBoundary* HookRegistry_Find(const char* name) {
    for (const HookBoundary* b = g_hookRegistryHead; b != nullptr; b = b->Next())
        if (std::strcmp(b->Name(), name) == 0) return b;
    return nullptr;
}

HostHookResult HookRegistry_SetHostField(const char* boundary, const char* field, const void* value) {
    for (HookBoundary* b = g_hookRegistryHead; b != nullptr; b = b->next_) {
        if (std::strcmp(b->name_, boundary) != 0) continue;
        for (const HookField& f : b->fields_) {
            if (std::strcmp(f.name, field) != 0) continue;
            // Refuses fields the library implements itself, and any whose size is not a pointer's,
            // since the copy below writes exactly that many bytes.
            if ((f.hostNote == nullptr && !f.standIn) || f.size != sizeof value) return HostHookResult::kNotReplaceable;
            // Copies the pointer itself, not what it points to; null clears the field. A later
            // Install replaces the whole struct, this value included.
            std::memcpy(static_cast<unsigned char*>(b->storage_) + f.offset, &value, sizeof value);
            return HostHookResult::kSet;
        }
        return HostHookResult::kUnknownField;
    }
    return HostHookResult::kUnknownBoundary;
}

}  // namespace orrery
