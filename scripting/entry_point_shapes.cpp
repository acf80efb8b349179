#include "scripting/entry_point_shapes.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "objects/identity/instance_id_map.h"
#include "platform/code_address.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

ScriptTextArg::ScriptTextArg(const ScriptStringView* view) {
    // The view is only read: the write-back step is not part of this form.
    ScriptStringArg_Init(&arg_, const_cast<ScriptStringView*>(view));
    ScriptStringArg_Marshal(&arg_);
}

ScriptTextArg::~ScriptTextArg() { ShortString_Destroy(arg_.text); }

void ScriptText_SetResult(ScriptStringView* out, const char* text) {
    if (text == nullptr) {
        *out = {nullptr, 0};
        return;
    }
    Utf16Buffer_FromUtf8(out, text, std::strlen(text));
}

void ScriptText_SetResult(ScriptStringView* out, const ShortString& text) {
    ScriptText_SetResult(out, ShortString_CStr(text));
}

bool Script_CheckCodeOrNull(const void* address, const char* what, ScriptError* error) {
    if (address == nullptr || Platform_IsCodeAddress(address)) return true;
    Script_MakeArgumentError(error, "The %s address %p is no function", what, address);
    return false;
}

void Script_RequireCodeOrNull(const void* address, const char* what) {
    ScriptError error{};
    if (!Script_CheckCodeOrNull(address, what, &error)) FatalError(&error);
}

void Script_RaiseArgumentError(const char* format, ...) {
    std::string message;
    va_list args;
    va_start(args, format);
    FormatStringV(message, format, args);
    va_end(args);
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s", message.c_str());
    FatalError(&error);
}

void Script_RaiseNotFinite(float value, const char* argument) {
    if (std::isnan(value)) Script_RaiseArgumentError(kScriptNotANumberMessage, argument);
    Script_RaiseArgumentError(kScriptNotFiniteMessage, static_cast<double>(value), argument);
}

void Script_RaiseException(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}

EngineStringView StringArgCall_View(const ShortString& text) {
    return {ShortString_CStr(text), ShortString_Size(text)};
}

ScriptObject* ObjectResult(EngineObject* object) {
    if (object == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

ScriptObject* ObjectResult(const InstanceIdRef& ref) { return ObjectResult(ResolveInstanceId(&ref.instanceId)); }

void Binding_LogError(const char* file, int32_t line, int32_t mode, int32_t instanceId, const char* format, ...) {
    std::string message;
    va_list args;
    va_start(args, format);
    FormatStringV(message, format, args);
    va_end(args);
    LogRecord record;
    record.message = message.c_str();
    record.file = file;
    record.line = line;
    record.kind = mode;
    record.instanceId = instanceId;
    LogReport(record);
}

ScriptObject* NullArgumentCheck(ScriptObject** local, ScriptObject* argument, const char* message) {
    ScriptText_HoldReference(local, argument);
    if (*local == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, message);
        FatalError(&error);
    }
    return *local;
}

ScriptClass* TypeArgument(ScriptObject** local, ScriptObject* typeObject) {
    ScriptText_HoldReference(local, typeObject);
    // Only an object with a field can hold a type; the runtime then says
    // whether what it holds is one.
    if (!ManagedObject_HasFirstField(*local, sizeof(uintptr_t))) return nullptr;
    const uintptr_t firstField =
        *reinterpret_cast<const uintptr_t*>(reinterpret_cast<const char*>(*local) + kScriptFirstFieldOffset);
    return ScriptRuntimeApi_TypeFromValue(firstField);
}

}  // namespace orrery
