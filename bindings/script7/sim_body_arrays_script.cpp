/*
 * Lends a script's array of 4-byte elements to the simulation body and carries the result back.
 * The exported functions only pick a command id; Get and Set do the work. A getter lends the
 * record's buffer, lets the engine fill the native array, then writes data, length and status back
 * into the record.
 */
#include "bindings/script7/sim_body_arrays_script.h"

#include "simulation/sim_body.h"

namespace orrery {
namespace {

int32_t Get(SimBodyComponent* body, DispatchCommandId command, BindingArrayOut* record) {
    BindingArray<int32_t> binding{};
    binding.out = record;
    BindingArray_Update(&binding, record->data, record->length, 0);
    // The count comes from the engine, not from the record, so it can exceed the length the script
    // passed in: a buffer of 2 with an answer of 5 returns 5.
    const int32_t count = SimBody_GetArray(body, command, &binding.array);
    BindingArray_EndWrite4(&binding.array, record, 0);
    // Must follow the write-back, which still reads binding.array.
    BindingArray_ReleaseWritten(binding.array, binding.written);
    return count;
}

void Set(SimBodyComponent* body, DispatchCommandId command, const ScriptArraySpan* span) {
    LabeledArray<int32_t> view;
    // The setter path has no write-back: the engine gets the view's data and count, and the
    // script's record is const.
    LabeledArray_InitView(span, &view);
    SimBody_SetArray(body, command, view.data, static_cast<int32_t>(view.count));
}

}  // namespace

// The name's suffix is the low byte of the command id, so GetArray53 sends 0x1c000053; the setters
// below follow the same rule.
int32_t SimBody_GetArray53(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c000053, a); }
int32_t SimBody_GetArray55(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c000055, a); }
int32_t SimBody_GetArray57(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c000057, a); }
int32_t SimBody_GetArray59(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c000059, a); }
int32_t SimBody_GetArray5a(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c00005a, a); }
int32_t SimBody_GetArray5b(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c00005b, a); }
int32_t SimBody_GetArray5c(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c00005c, a); }
int32_t SimBody_GetArray5d(SimBodyComponent* b, BindingArrayOut* a) { return Get(b, 0x1c00005d, a); }
void SimBody_SetArray52(SimBodyComponent* b, const ScriptArraySpan* a) { Set(b, 0x1c000052, a); }
void SimBody_SetArray54(SimBodyComponent* b, const ScriptArraySpan* a) { Set(b, 0x1c000054, a); }
void SimBody_SetArray58(SimBodyComponent* b, const ScriptArraySpan* a) { Set(b, 0x1c000058, a); }

}  // namespace orrery
