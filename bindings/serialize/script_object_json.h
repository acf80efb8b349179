// Engine objects as JSON text for scripts. A class takes part by registering
// its JSON transfer body, which writes its fields into the writer's current
// value; a class without one inherits the nearest registered ancestor's.
//
//   void Probe_JsonTransfer(Probe* probe, ValueWriter* writer);   // writes the fields
//   JsonTransfer_Register<Probe, Probe_JsonTransfer>(Probe_Class());
//   ScriptObject* text = ScriptObject_ToJsonText(wrapper, true);  // {"a": 1, ...}
//
// Registration happens at start-up or in tests, before scripts run; lookups
// run on the script thread.
#pragma once

#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/json_value_writer.h"

namespace orrery {

// The writer flags of the object-to-JSON entry: base component transfers
// leave out the owner reference.
inline constexpr StreamFlags kScriptObjectJsonFlags = 0x4000;

using JsonTransferFn = void (*)(EngineObject* object, ValueWriter* writer);

// A second registration for the same class replaces the first; null removes it.
void JsonTransfer_RegisterFn(const ClassRecord* record, JsonTransferFn transfer);
// The transfer of the class or of its nearest registered ancestor, else null.
JsonTransferFn JsonTransfer_Find(const ClassRecord* record);

template <class Object, void (*Body)(Object*, ValueWriter*)>
void JsonTransfer_Register(const ClassRecord* record) {
    JsonTransfer_RegisterFn(record, [](EngineObject* object, ValueWriter* writer) {
        Body(static_cast<Object*>(object), writer);
    });
}

// The object's fields as one JSON object, compact or indented by four spaces,
// in a managed string. A wrapper without a native object, or an object whose
// class has no transfer, gives "{}".
ScriptObject* ScriptObject_ToJsonText(ScriptObject* managed, bool pretty);

}  // namespace orrery
