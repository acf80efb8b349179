// The global registry of shader keyword names: each name gets a small id,
// kept for the process. Lookups run under the registry's reader lock, so any
// thread may read while another creates.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kKeywordNone = -1;

// The id of name, or -1 when it was never created (or name is null).
int32_t KeywordRegistry_Find(const char* name);
// The id of name, created when new; -1 for a null name.
int32_t KeywordRegistry_FindOrCreate(const char* name);

}  // namespace orrery
