/*
 * Keeps one process-wide list of type, older name and current name triples. Registering, removing
 * and looking up each hold the list's mutex throughout, so they can run on different threads. A
 * caller walks a field's older names by asking for index 0, 1, 2 and so on until null, and gets
 * them in registration order.
 */
#include "serialize/transfer/type_field_alias.h"

#include <mutex>
#include <vector>

namespace orrery {
namespace {

struct Alias {
    std::string_view typeName;
    std::string_view olderName;
    std::string_view currentName;
};

struct Registry {
    std::mutex mutex;
    std::vector<Alias> aliases;
};

Registry& TheRegistry() {
    // Built on the first call, so registration from another file's static initialiser finds it
    // ready.
    static Registry registry;
    return registry;
}

}  // namespace

void TypeFieldAlias_Register(const char* typeName, const char* olderName, const char* currentName) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const Alias alias{typeName, olderName, currentName};
    for (const Alias& a : r.aliases)
        if (a.typeName == alias.typeName && a.olderName == alias.olderName &&
            a.currentName == alias.currentName)
            return;
    r.aliases.push_back(alias);
}

void TypeFieldAlias_Unregister(const char* typeName, const char* olderName, const char* currentName) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const Alias alias{typeName, olderName, currentName};
    std::erase_if(r.aliases, [&](const Alias& a) {
        return a.typeName == alias.typeName && a.olderName == alias.olderName &&
               a.currentName == alias.currentName;
    });
}

const char* TypeFieldAlias_Older(std::string_view typeName, std::string_view currentName, size_t index) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Alias& a : r.aliases) {
        if (a.typeName != typeName || a.currentName != currentName) continue;
        // Only matches count down: index 1 passes the first match and returns the second. The
        // pointer outlives the lock because it leads to the registered text, not into the vector.
        if (index-- == 0) return a.olderName.data();
    }
    return nullptr;
}

}  // namespace orrery
