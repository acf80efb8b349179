#include "bindings/animation/handle_parameter_bindings.h"

#include "animation/handle_parameters.h"
#include "core/hashing/crc32.h"
#include "scripting/binding_records.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/versioned_handle.h"

namespace orrery {

ORRERY_HOOK_SLOT(HandleParameterByNameHooks, g_handleParameterByNameHooks, HandleParameterByName,
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, setFloat),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, getFloat),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, setBool),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, getBool),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, setInt),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, getInt),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, signalA),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, signalB),
                 ORRERY_HOOK_FIELD(HandleParameterByNameHooks, isDriven))

namespace {

// The target of a valid handle; otherwise the error is filled and null answered.
HandleParameterTarget* TargetOf(const NodeHandle* handle, ScriptError* error) {
    const NodeHandle h = handle != nullptr ? *handle : kNullNodeHandle;
    if (!VersionedHandle_Check(&h, error)) return nullptr;
    return static_cast<HandleParameterTarget*>(h.entry->target.load(std::memory_order_acquire));
}

// Every status but success goes to the engine's report.
void Report(HandleParameterTarget* target, ParameterStatus status, int32_t id) {
    if (status != kParameterOk) g_handleParameterHooks->reportStatus(target, status, id);
}

// The by-id operations on a target, each reporting a failed status and
// answering the value the operation wrote.
void SetFloatOn(HandleParameterTarget* t, int32_t id, float value) { Report(t, t->SetFloat(id, &value), id); }
float GetFloatOn(HandleParameterTarget* t, int32_t id) {
    float value = 0.0f;
    Report(t, t->GetFloat(id, &value), id);
    return value;
}
void SetBoolOn(HandleParameterTarget* t, int32_t id, bool value) {
    const uint8_t byte = value ? 1 : 0;
    Report(t, t->SetBool(id, &byte), id);
}
bool GetBoolOn(HandleParameterTarget* t, int32_t id) {
    uint8_t value = 0;
    Report(t, t->GetBool(id, &value), id);
    return value != 0;
}
void SetIntOn(HandleParameterTarget* t, int32_t id, int32_t value) { Report(t, t->SetInteger(id, &value), id); }
int32_t GetIntOn(HandleParameterTarget* t, int32_t id) {
    int32_t value = 0;
    Report(t, t->GetInteger(id, &value), id);
    return value;
}
void SignalAOn(HandleParameterTarget* t, int32_t id) { Report(t, t->SignalA(id), id); }
void SignalBOn(HandleParameterTarget* t, int32_t id) { Report(t, t->SignalB(id), id); }
bool IsDrivenOn(HandleParameterTarget* t, int32_t id) {
    const ParameterStatus status = g_handleParameterHooks->drivenStatus(t, id);
    if (status == kParameterDriven) return true;
    Report(t, status, id);
    return false;
}

// The engine's by-name side: the handle checked, the name marshalled and
// made an id (the CRC-32 of its UTF-8 text), then the by-id operation.
template <class R, class Body>
R ByName(const NodeHandle* handle, ScriptStringArg* name, ScriptError* error, R fallback, Body&& body) {
    HandleParameterTarget* target = TargetOf(handle, error);
    if (target == nullptr) return fallback;
    ScriptStringArg_Marshal(name);
    const auto id = static_cast<int32_t>(Crc32_Hash(ShortString_CStr(name->text), ShortString_Size(name->text)));
    return body(target, id);
}
void EngineSetFloat(const NodeHandle* h, ScriptStringArg* n, float v, ScriptError* e) {
    ByName(h, n, e, 0, [&](HandleParameterTarget* t, int32_t id) { return SetFloatOn(t, id, v), 0; });
}
float EngineGetFloat(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    return ByName(h, n, e, 0.0f, [](HandleParameterTarget* t, int32_t id) { return GetFloatOn(t, id); });
}
void EngineSetBool(const NodeHandle* h, ScriptStringArg* n, bool v, ScriptError* e) {
    ByName(h, n, e, 0, [&](HandleParameterTarget* t, int32_t id) { return SetBoolOn(t, id, v), 0; });
}
bool EngineGetBool(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    return ByName(h, n, e, false, [](HandleParameterTarget* t, int32_t id) { return GetBoolOn(t, id); });
}
void EngineSetInt(const NodeHandle* h, ScriptStringArg* n, int32_t v, ScriptError* e) {
    ByName(h, n, e, 0, [&](HandleParameterTarget* t, int32_t id) { return SetIntOn(t, id, v), 0; });
}
int32_t EngineGetInt(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    return ByName(h, n, e, 0, [](HandleParameterTarget* t, int32_t id) { return GetIntOn(t, id); });
}
void EngineSignalA(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    ByName(h, n, e, 0, [](HandleParameterTarget* t, int32_t id) { return SignalAOn(t, id), 0; });
}
void EngineSignalB(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    ByName(h, n, e, 0, [](HandleParameterTarget* t, int32_t id) { return SignalBOn(t, id), 0; });
}
bool EngineIsDriven(const NodeHandle* h, ScriptStringArg* n, ScriptError* e) {
    return ByName(h, n, e, false, [](HandleParameterTarget* t, int32_t id) { return IsDrivenOn(t, id); });
}

}  // namespace

HandleParameterByNameHooks HandleParameterByName_EngineHooks() {
    return {&EngineSetFloat, &EngineGetFloat, &EngineSetBool,  &EngineGetBool, &EngineSetInt,
            &EngineGetInt,   &EngineSignalA,  &EngineSignalB,  &EngineIsDriven};
}

namespace script {
namespace {

// body(target) runs only for a valid handle; the error is raised afterwards.
template <class R, class Body>
R OnTarget(const NodeHandle* handle, R fallback, Body&& body) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> R {
        HandleParameterTarget* target = TargetOf(handle, error);
        return target != nullptr ? body(target) : fallback;
    });
}

void HandleParam_SetFloat(const NodeHandle* h, int32_t id, float v) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return SetFloatOn(t, id, v), 0; });
}
float HandleParam_GetFloat(const NodeHandle* h, int32_t id) {
    return OnTarget(h, 0.0f, [&](HandleParameterTarget* t) { return GetFloatOn(t, id); });
}
void HandleParam_SetBool(const NodeHandle* h, int32_t id, uint8_t v) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return SetBoolOn(t, id, Script_BoolArgument(v)), 0; });
}
bool HandleParam_GetBool(const NodeHandle* h, int32_t id) {
    return OnTarget(h, false, [&](HandleParameterTarget* t) { return GetBoolOn(t, id); });
}
void HandleParam_SetInt(const NodeHandle* h, int32_t id, int32_t v) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return SetIntOn(t, id, v), 0; });
}
int32_t HandleParam_GetInt(const NodeHandle* h, int32_t id) {
    return OnTarget(h, 0, [&](HandleParameterTarget* t) { return GetIntOn(t, id); });
}
void HandleParam_SignalA(const NodeHandle* h, int32_t id) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return SignalAOn(t, id), 0; });
}
void HandleParam_SignalB(const NodeHandle* h, int32_t id) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return SignalBOn(t, id), 0; });
}
bool HandleParam_IsDriven(const NodeHandle* h, int32_t id) {
    return OnTarget(h, false, [&](HandleParameterTarget* t) { return IsDrivenOn(t, id); });
}

// By name: the unmarshalled name (an empty label-1 string over the managed
// one) goes to the engine with the untouched handle; the string is destroyed
// before a pending error is raised.
template <class Call>
auto WithName(const ScriptStringView* name, Call&& call) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, const_cast<ScriptStringView*>(name));
    ScriptError error{};
    if constexpr (std::is_void_v<std::invoke_result_t<Call, ScriptStringArg*, ScriptError*>>) {
        call(&arg, &error);
        ShortString_Destroy(arg.text);
        Script_RaiseIfPending(error);
    } else {
        auto result = call(&arg, &error);
        ShortString_Destroy(arg.text);
        Script_RaiseIfPending(error);
        return result;
    }
}
void HandleParam_SetFloatByName(const NodeHandle* h, const ScriptStringView* name, float v) {
    WithName(name, [&](ScriptStringArg* a, ScriptError* e) { g_handleParameterByNameHooks->setFloat(h, a, v, e); });
}
float HandleParam_GetFloatByName(const NodeHandle* h, const ScriptStringView* name) {
    return WithName(name, [&](ScriptStringArg* a, ScriptError* e) { return g_handleParameterByNameHooks->getFloat(h, a, e); });
}
void HandleParam_SetBoolByName(const NodeHandle* h, const ScriptStringView* name, uint8_t v) {
    WithName(name, [&](ScriptStringArg* a, ScriptError* e) {
        g_handleParameterByNameHooks->setBool(h, a, Script_BoolArgument(v), e);
    });
}
bool HandleParam_GetBoolByName(const NodeHandle* h, const ScriptStringView* name) {
    return WithName(name, [&](ScriptStringArg* a, ScriptError* e) { return g_handleParameterByNameHooks->getBool(h, a, e); });
}
void HandleParam_SetIntByName(const NodeHandle* h, const ScriptStringView* name, int32_t v) {
    WithName(name, [&](ScriptStringArg* a, ScriptError* e) { g_handleParameterByNameHooks->setInt(h, a, v, e); });
}
int32_t HandleParam_GetIntByName(const NodeHandle* h, const ScriptStringView* name) {
    return WithName(name, [&](ScriptStringArg* a, ScriptError* e) { return g_handleParameterByNameHooks->getInt(h, a, e); });
}
void HandleParam_SignalAByName(const NodeHandle* h, const ScriptStringView* name) {
    WithName(name, [&](ScriptStringArg* a, ScriptError* e) { g_handleParameterByNameHooks->signalA(h, a, e); });
}
void HandleParam_SignalBByName(const NodeHandle* h, const ScriptStringView* name) {
    WithName(name, [&](ScriptStringArg* a, ScriptError* e) { g_handleParameterByNameHooks->signalB(h, a, e); });
}
bool HandleParam_IsDrivenByName(const NodeHandle* h, const ScriptStringView* name) {
    return WithName(name, [&](ScriptStringArg* a, ScriptError* e) { return g_handleParameterByNameHooks->isDriven(h, a, e); });
}

bool HandleQuery_ByIndex(const NodeHandle* h, int32_t index) {
    return OnTarget(h, false, [&](HandleParameterTarget* t) { return g_handleParameterHooks->hasParameterAt(t, index); });
}
// The engine's record as a managed NamedValue; both strings are destroyed.
ScriptObject* HandleQuery_NameByIndex(const NodeHandle* h, int32_t index) {
    return OnTarget(h, static_cast<ScriptObject*>(nullptr), [&](HandleParameterTarget* t) {
        HandleParameterInfo info{};
        ShortString_InitWithLabel(info.name, kBindingTempLabel);
        g_handleParameterHooks->parameterAt(t, index, &info);
        NamedValueNative record{};
        ShortString_InitWithLabel(record.name, kBindingTempLabel);
        ShortString_Assign(record.name, ShortString_CStr(info.name), ShortString_Size(info.name));
        record.first = info.id;
        record.second = info.value;
        record.third = info.type;
        record.flag = info.driven;
        ShortString_Destroy(info.name);
        ScriptObject* managed = nullptr;
        NamedValue_ToManaged(&managed, &record);
        ShortString_Destroy(record.name);
        return managed;
    });
}
int32_t HandleQuery_Count(const NodeHandle* h) {
    return OnTarget(h, -1, [&](HandleParameterTarget* t) {
        LabeledArray<int32_t> ids;
        LabeledArray_Init(ids, kBindingTempLabel);
        g_handleParameterHooks->parameterIds(t, &ids);
        const auto count = static_cast<int32_t>(ids.count);
        LabeledArray_FreeAndReset(ids);
        return count;
    });
}

// Transition requests: (b first, a, then the floats as each form orders them).
template <bool Flag>
void TransitionAB(const NodeHandle* h, int32_t a, int32_t b, float c, float d) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) {
        const TransitionRequest request{b, a, d, c, 0.0f, Flag};
        g_handleParameterHooks->requestTransition(t, &request);
        return 0;
    });
}
template <bool Flag>
void TransitionCD(const NodeHandle* h, int32_t a, int32_t b, float c) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) {
        const TransitionRequest request{b, a, c, 0.0f, 0.0f, Flag};
        g_handleParameterHooks->requestTransition(t, &request);
        return 0;
    });
}
void HandleSwitch_Set(const NodeHandle* h, uint8_t on) {
    OnTarget(h, 0, [&](HandleParameterTarget* t) { return g_handleParameterHooks->setSwitch(t, Script_BoolArgument(on)), 0; });
}
bool HandleQuery_Pair(const NodeHandle* h, int32_t a, int32_t b) {
    return OnTarget(h, false, [&](HandleParameterTarget* t) { return g_handleParameterHooks->samePair(t, a, b); });
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(HandleParam_SetFloat),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetFloat),
    ORRERY_SCRIPT_ENTRY(HandleParam_SetBool),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetBool),
    ORRERY_SCRIPT_ENTRY(HandleParam_SetInt),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetInt),
    ORRERY_SCRIPT_ENTRY(HandleParam_SignalA),
    ORRERY_SCRIPT_ENTRY(HandleParam_SignalB),
    ORRERY_SCRIPT_ENTRY(HandleParam_IsDriven),
    ORRERY_SCRIPT_ENTRY(HandleParam_SetFloatByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetFloatByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_SetBoolByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetBoolByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_SetIntByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_GetIntByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_SignalAByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_SignalBByName),
    ORRERY_SCRIPT_ENTRY(HandleParam_IsDrivenByName),
    ORRERY_SCRIPT_ENTRY(HandleQuery_ByIndex),
    ORRERY_SCRIPT_ENTRY(HandleQuery_NameByIndex),
    ORRERY_SCRIPT_ENTRY(HandleQuery_Count),
    Binding("HandleTransition_A", &script::TransitionAB<true>),
    Binding("HandleTransition_B", &script::TransitionAB<false>),
    Binding("HandleTransition_C", &script::TransitionCD<true>),
    Binding("HandleTransition_D", &script::TransitionCD<false>),
    ORRERY_SCRIPT_ENTRY(HandleSwitch_Set),
    ORRERY_SCRIPT_ENTRY(HandleQuery_Pair),
};

}  // namespace

BindingTable HandleParameterBindings_Table() { return kBindings; }

void HandleParameterBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
