/*
 * Gives the 16-entry table plain functions over the shared templates, which take the size from the
 * table's type; each one only passes its arguments on, so the rules of the templates hold here
 * unchanged.
 */
#include "components/property_binding_table16.h"

namespace orrery {

bool PropertyBindingTable16_FindByName(const PropertyBindingTable16* table, const ShortString& name,
                                       bool reject, PropertyBinding* binding) {
    return PropertyBindingTable_Find(table, name, reject, binding);
}

void* PropertyBindingTable16_GetEntryData(const PropertyBindingTable16* table, const void*,
                                          const PropertyBinding* binding, uint32_t* outIndex) {
    // The cast only drops const: Register took the data as a const pointer, so writing through the
    // result is valid only when the object behind it is not const.
    return const_cast<void*>(PropertyBindingTable_ResolveBinding(table, nullptr, binding, outIndex));
}

float PropertyBindingTable16_InvokeGetter(const PropertyBindingTable16* table,
                                          const PropertyBinding* binding) {
    return PropertyBindingTable_GetFloat(table, binding);
}

void PropertyBindingTable16_InvokeSetter(const PropertyBindingTable16* table, const PropertyBinding* binding,
                                         float value) {
    PropertyBindingTable_SetFloat(table, binding, value);
}

void PropertyBindingTable16_Enumerate(const PropertyBindingTable16* table, const EngineObject* object,
                                      PropertyRecordList& list) {
    PropertyBindingTable_Enumerate(table, object, list);
}

}  // namespace orrery
