// Script entry points of event records: a script creates a record, adds typed
// parameters by name and destroys it. A null name (null characters) is turned
// down before anything is measured or written.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/event_record.h"

namespace orrery {

EventRecord* EventRecord_Create(ScriptObject* owner, const ScriptStringView* name);
void EventRecord_Destroy(EventRecord* record);
bool EventRecord_AddString(EventRecord* record, const ScriptStringView* name, const ScriptStringView* value);
bool EventRecord_AddInt32(EventRecord* record, const ScriptStringView* name, int32_t value);
bool EventRecord_AddUInt32(EventRecord* record, const ScriptStringView* name, uint32_t value);
bool EventRecord_AddInt64(EventRecord* record, const ScriptStringView* name, int64_t value);
bool EventRecord_AddUInt64(EventRecord* record, const ScriptStringView* name, uint64_t value);
bool EventRecord_AddBool(EventRecord* record, const ScriptStringView* name, uint8_t value);
bool EventRecord_AddDouble(EventRecord* record, const ScriptStringView* name, double value);

// The registration table of the entry points above, under their own names.
BindingTable EventRecord_Bindings();

}  // namespace orrery
