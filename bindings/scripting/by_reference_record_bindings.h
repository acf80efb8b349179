// Script records with a string field passed by reference: the entry point
// works on a native twin (the text as a ShortString) and writes the twin
// back into the script's record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

struct ScriptObject;

// The script's {key; text} record.
struct KeyTextRecord {
    int32_t key;
    ScriptObject* text;  // managed string, may be null
};
static_assert(sizeof(KeyTextRecord) == 16 && offsetof(KeyTextRecord, text) == 8);

BindingTable ByReferenceRecordBindings_Bindings();
void ByReferenceRecordBindings_RegisterBindings();

}  // namespace orrery
