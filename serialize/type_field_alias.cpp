/*
 * Keeps a process-wide list of older field names and retries a checked field lookup under them
 * when the current name gives status 0.
 */
#include "serialize/type_field_alias.h"

#include <cstring>
#include <vector>

namespace orrery {
namespace {

// Holds the pointers as given, so the names must outlive the entry. Classes match by address,
// names by content.
struct Alias {
    const ClassRecord* classType;
    const char* olderName;
    const char* currentName;
};

std::vector<Alias>& Aliases() {
    // Never deleted, so the list stays usable during static destruction.
    static auto* aliases = new std::vector<Alias>();
    return *aliases;
}

}  // namespace

void TypeFieldAlias_Register(const ClassRecord* classType, const char* olderName, const char* currentName) {
    Aliases().push_back({classType, olderName, currentName});
}

void TypeFieldAlias_Clear() { Aliases().clear(); }

int32_t TypeFieldAlias_BeginNamedField(CheckedFieldReader* reader, const ClassRecord* classType,
                                       const char* fieldName, const char* typeName, ConversionRoutine* conversion,
                                       uint8_t compound) {
    int32_t status = Stream_BeginNamedField(reader, fieldName, typeName, conversion, compound);
    if (status != 0) return status;
    for (const Alias& alias : Aliases()) {
        // Compares with the requested name only; aliases of an older name are not followed.
        if (alias.classType != classType || std::strcmp(alias.currentName, fieldName) != 0) continue;
        status = Stream_BeginNamedField(reader, alias.olderName, typeName, conversion, compound);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace orrery
