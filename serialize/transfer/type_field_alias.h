// Older field names a class still accepts when reading data stored by an
// earlier layout: (type name, older name) -> current name. The checked
// reader tries the older names of a field only when the current one is not
// stored. Registration runs at start-up; lookups come from loading threads.
//
//   TypeFieldAlias_Register("FrustumProjector", "isOrthographic", "orthographic");
#pragma once

#include <cstddef>
#include <string_view>

namespace orrery {

// The texts must outlive the registry (string literals). A pair registered
// twice is kept once.
void TypeFieldAlias_Register(const char* typeName, const char* olderName, const char* currentName);
// Removes the pair; a pair not registered is ignored.
void TypeFieldAlias_Unregister(const char* typeName, const char* olderName, const char* currentName);

// The index-th older name registered for the type's current field, or null
// past the last.
const char* TypeFieldAlias_Older(std::string_view typeName, std::string_view currentName, size_t index);

}  // namespace orrery
