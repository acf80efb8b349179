// A view model's filter query as scripts set and read it: one managed
// object of a text, two arrays of string pairs, a string array of words and
// two switches, converted to and from its native form.
#pragma once

#include "nodes/node_query.h"
#include "nodes/string_pair_array.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The managed classes: the query object and its 24-byte pair element
// {first, second, i32 valueA, i32 valueB}.
inline constexpr const char kNodeQueryImage[] = "Orrery";
inline constexpr const char kNodeQueryNamespace[] = "Orrery";
inline constexpr const char kNodeQueryClassName[] = "NodeQuery";
inline constexpr const char kStringPairClassName[] = "StringPair";
inline constexpr uint32_t kManagedStringPairSize = 24;

// Every element's texts under label 75, through a temporary of dst's label
// move-assigned into dst; a null array gives an empty one.
void StringPairArray_FromManaged(StringPairArray* destination, ScriptObject* const* slot);
ScriptObject** StringPairArray_ToManaged(ScriptObject** outSlot, const StringPairArray* pairs);
ScriptObject** NodeQuery_ToManaged(ScriptObject** outSlot, const NodeQuery* query);

BindingTable ViewModelQueryBindings_Table();
void ViewModelQueryBindings_Register();

}  // namespace orrery
