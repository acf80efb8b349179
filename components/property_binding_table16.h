// The 16-entry property binding table: find by name (CRC-32, first match),
// entry data for a binding, getter and setter calls, and enumeration.
#pragma once

#include "components/property_binding_table.h"

namespace orrery {

class EngineObject;

bool PropertyBindingTable16_FindByName(const PropertyBindingTable16* table, const ShortString& name,
                                       bool reject, PropertyBinding* binding);
void* PropertyBindingTable16_GetEntryData(const PropertyBindingTable16* table, const void* unused,
                                          const PropertyBinding* binding, uint32_t* outIndex);
float PropertyBindingTable16_InvokeGetter(const PropertyBindingTable16* table,
                                          const PropertyBinding* binding);
void PropertyBindingTable16_InvokeSetter(const PropertyBindingTable16* table, const PropertyBinding* binding,
                                         float value);
void PropertyBindingTable16_Enumerate(const PropertyBindingTable16* table, const EngineObject* object,
                                      PropertyRecordList& list);

}  // namespace orrery
