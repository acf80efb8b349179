// Script records with a string or object fields passed by reference: the
// entry point works on a native twin (the text as a ShortString, objects as
// native objects) and writes the twin back into the script's record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/object_record_exchange.h"

namespace orrery {

struct ScriptObject;

// The script's {key; text} record.
struct KeyTextRecord {
    int32_t key;
    ScriptObject* text;  // managed string, may be null
};
static_assert(sizeof(KeyTextRecord) == 16 && offsetof(KeyTextRecord, text) == 8);

// The script's pair record (two plain blocks, two object references, a value
// and a flag at fixed offsets, 229 bytes used) and its 68-byte record with one
// object reference.
using ObjectPairRecord = ObjectPairLayout<ScriptObject*>;
using ObjectRecord68 = ObjectRecord68Layout<ScriptObject*>;

BindingTable ByReferenceRecordBindings_Bindings();
void ByReferenceRecordBindings_RegisterBindings();

}  // namespace orrery
