#include "bindings/simulation/sim_body_arrays_script.h"

#include "simulation/sim_body.h"

namespace orrery {
namespace {

// The script's array lent as a native one that the fill grows and writes;
// the elements go back into the script's record.
template <class Fill>
int32_t GetInto(BindingArrayOut* record, Fill fill) {
    BindingArray<int32_t> binding{};
    binding.out = record;
    BindingArray_Update(&binding, record->data, record->length, 0);
    const int32_t count = fill(&binding.array);
    BindingArray_EndWrite4(&binding.array, record, 0);
    BindingArray_ReleaseWritten(binding.array, binding.written);
    return count;
}

int32_t Get(SimBodyComponent* body, DispatchCommandId command, BindingArrayOut* record) {
    return GetInto(record,
                   [&](LabeledArray<int32_t>* array) { return SimBody_GetArray(body, command, array); });
}

void Set(SimBodyComponent* body, DispatchCommandId command, const ScriptArraySpan* span) {
    LabeledArray<int32_t> view;
    LabeledArray_InitView(span, &view);
    SimBody_SetArray(body, command, view.data, static_cast<int32_t>(view.count));
}

int32_t GetLink(SimBodyComponent* body, int32_t kind, BindingArrayOut* record) {
    return GetInto(record,
                   [&](LabeledArray<int32_t>* array) { return SimBody_GetLinkArray(body, kind, array); });
}

void SetLink(SimBodyComponent* body, int32_t kind, const ScriptArraySpan* span) {
    LabeledArray<int32_t> view;
    LabeledArray_InitView(span, &view);
    SimBody_SetLinkArray(body, kind, &view);
}

}  // namespace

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

int32_t SimBody_GetLinkArray0(SimBodyComponent* b, BindingArrayOut* a) { return GetLink(b, 0, a); }
int32_t SimBody_GetLinkArray1(SimBodyComponent* b, BindingArrayOut* a) { return GetLink(b, 1, a); }
void SimBody_SetLinkArray0(SimBodyComponent* b, const ScriptArraySpan* a) { SetLink(b, 0, a); }
void SimBody_SetLinkArray1(SimBodyComponent* b, const ScriptArraySpan* a) { SetLink(b, 1, a); }

bool SimBody_QueryRecordScript(SimBodyComponent* body, ScriptBodyRecord* record) {
    if (g_simBodyQueryServices->queryRecord == nullptr) return false;  // nothing to copy in or out
    SimBodyRecordQuery native{record->first, record->second, nullptr, 0};
    ScriptSlot_Store(&native.object, record->object);
    native.filled = 1;
    const bool answered = SimBody_QueryRecord(body, &native);
    if (answered && native.filled != 0) {
        record->first = native.first;
        record->second = native.second;
        ScriptSlot_Store(&record->object, static_cast<ScriptObject*>(native.object));
    }
    return answered;
}

}  // namespace orrery
