// Property-name ids: 32-bit ids for the names of shader properties.
//
//   int32_t id;
//   InitGlobalFromLiteral(&id, "_MainTex");        // registers the name once
//   const char* text = PropertyName_ToString(&id); // "_MainTex"
//
// The top two bits of an id pick its table: 00 names registered at run time,
// 01, 10 and 11 the three built-in tables (125, 21 and 26 names) that the
// render code installs at start-up. -1 is no name. Run-time names are never
// removed, so a text pointer stays valid for the process. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr int32_t kPropertyNameNone = -1;
inline constexpr size_t kPropertyNameBuiltinSizes[3] = {125, 21, 26};  // groups 01, 10, 11

// The id of the text, registering it when new; equal texts give equal ids.
void InitGlobalFromLiteral(int32_t* out, const char* text);
// The id of a name as recorded commands carry it: -1 for a null name,
// otherwise the name's id (registered when new).
int32_t PropertyId_FromName(const char* text);
// The text of an id; empty for -1 and for an index beyond its table.
const char* PropertyName_ToString(const int32_t* id);
// The same ids under the names the component properties use: a property id
// is a name id. FromText sets *id (null text: -1); GetText never answers null.
inline void NameId_FromText(int32_t* id, const char* text) { *id = PropertyId_FromName(text); }
inline const char* NameId_GetText(const int32_t* id) { return PropertyName_ToString(id); }
// Installs the names of one built-in group (1, 2 or 3 = the top bits of its
// ids); at most that group's table size names are kept.
void PropertyName_SetBuiltinTable(int group, const char* const* names, size_t count);

}  // namespace orrery
