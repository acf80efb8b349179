// The 32-bit hash of one of an object's names, addressed by a key, made as
// the maps keyed by name make theirs (the seeded byte hash, their seed).
//
//   const char* error = nullptr;
//   uint32_t h = Name_Hash32(object, NameKey{table, entry}, &error);
//
// The key the object caches as its own hashes to 0 (its hash is already
// where it is needed). For any other key an override object, when the
// engine has one for it, answers in place of the name; otherwise the key's
// name is hashed, an empty name giving 0. The lookups are a host's, as no
// module of the library keeps names by key; unset, no object caches a key,
// no key has an override, and every key names the object's own name.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/hooks/hook_registry.h"

namespace orrery {

class EngineObject;

struct NameKey {
    int32_t table;
    int32_t entry;
};
inline bool operator==(const NameKey& a, const NameKey& b) { return a.table == b.table && a.entry == b.entry; }

// What stands in for a key's name: its hash comes from the override itself.
class NameHashOverride {
public:
    virtual ~NameHashOverride() = default;
    virtual uint32_t HashFor(NameKey key, int32_t flags) = 0;
};

// Each lookup may report a failure by pointing *error at a message.
struct NameHashServices {
    bool (*cachedKey)(const EngineObject* object, NameKey* out) = nullptr;
    NameHashOverride* (*overrideFor)(const EngineObject* object, NameKey key, const char** error) = nullptr;
    std::string_view (*nameOf)(const EngineObject* object, NameKey key, const char** error) = nullptr;
};
extern HookSlot<NameHashServices> g_nameHashServices;
void NameHashServices_InstallHooks(const NameHashServices& hooks);
void NameHashServices_UninstallHooks();

// 0 for the cached key, for a failed lookup (with *error set) and for an
// empty name.
uint32_t Name_Hash32(const EngineObject* object, NameKey key, const char** error);

}  // namespace orrery
