/*
 * Hashes a key's name after asking up to three optional host lookups in turn, passing over those
 * that are unset. The first to settle the matter ends the search. A result of 0 has several
 * meanings, so a caller recognises a failure by *error and not by the hash.
 */
#include "objects/identity/name_hash.h"

#include "objects/identity/engine_object.h"
#include "objects/named_containers/name_to_ids_map.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {
ORRERY_HOOK_SLOT(NameHashServices, g_nameHashServices, NameHashServices,
                 ORRERY_HOST_HOOK_FIELD(NameHashServices, cachedKey,
                                        "the key an object caches its own hash for; without it no object caches one"),
                 ORRERY_HOST_HOOK_FIELD(NameHashServices, overrideFor,
                                        "what stands in for a key's name; without it no key has an override"),
                 ORRERY_HOST_HOOK_FIELD(NameHashServices, nameOf,
                                        "the name a key names; without it every key names the object's own name"))

uint32_t Name_Hash32(const EngineObject* object, NameKey key, const char** error) {
    const NameHashServices& services = g_nameHashServices.Get();
    NameKey cached{};
    // With {2, 5} cached, key {2, 5} gives 0 here, while {2, 6} goes on to the override and the
    // name.
    if (services.cachedKey != nullptr && services.cachedKey(object, &cached) && cached == key) return 0;
    if (services.overrideFor != nullptr) {
        NameHashOverride* standIn = services.overrideFor(object, key, error);
        // Tested before the override, so one returned along with a failure is ignored. *error is
        // never cleared here: the caller must set it to null first, or an old message makes the
        // result 0.
        if (*error != nullptr) return 0;
        if (standIn != nullptr) return standIn->HashFor(key, 0);
    }
    const std::string_view name =
        services.nameOf != nullptr ? services.nameOf(object, key, error) : std::string_view(object->GetName());
    if (*error != nullptr || name.empty()) return 0;
    return SeededBytesHash(name.data(), name.size(), kNameToIdsHashSeed);
}

}  // namespace orrery
