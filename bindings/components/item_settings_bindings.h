// Scripts hand an item source component, or an item batch, a large settings
// record with its managed arrays; everything is converted into native
// records first, and nothing reaches the engine when a conversion fails.
#pragma once

#include <cstdint>

#include "components/item_source_component.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The settings record as the script passes it (104 bytes, read in place).
struct ScriptItemSettings {
    uint8_t valueBlock[64];
    ScriptObject* object;
    int32_t word1;
    int32_t word2;
    float floats[4];
    uint8_t flags[5];
    uint8_t padding[3];
};
static_assert(sizeof(ScriptItemSettings) == 104);
static_assert(offsetof(ScriptItemSettings, object) == 64);
static_assert(offsetof(ScriptItemSettings, flags) == 96);

// One element of the script's group array (24 bytes).
struct ScriptItemGroup {
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t padding;
    ScriptObject* values;  // a managed array of 32-bit values, may be null
};
static_assert(sizeof(ScriptItemGroup) == 24);

// A managed array and what it became for one call.
template <class T>
struct MarshalledArray {
    ScriptObject* managed;
    LabeledArray<T> array;
};

struct ScriptSpan {
    void* data;
    int32_t count;
};

// The id conversion of a managed array of engine objects: null elements give
// 0, the first element of another class ends the loop with the error filled.
void ItemIdArray_FromScript(MarshalledArray<int32_t>* out, ScriptObject* const* slot, ScriptError* error);
void MarshalledItemGroups_Destroy(MarshalledArray<ItemGroupRecord>* groups);

// The batch operation the entry points hand their records to: a group value
// that names no 20-byte record is refused with the error filled; otherwise
// the batch's result is appended to result (when given).
void ItemBatch_Execute(LabeledArray<int32_t>* result, uint64_t target, const ItemSettings* settings,
                       const LabeledArray<ItemRecord40>* records40, const LabeledArray<ItemRecord20>* records20,
                       const LabeledArray<ItemGroupRecord>* groups, const LabeledArray<int32_t>* idsB,
                       const LabeledArray<int32_t>* idsC, ScriptError* error);

BindingTable ItemSettingsBindings_Bindings();
void ItemSettingsBindings_RegisterBindings();

}  // namespace orrery
