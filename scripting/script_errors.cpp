#include "scripting/script_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/logging/format_string.h"

namespace orrery {
namespace {

ScriptError* Fill(ScriptError* out, ScriptObject* exception) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, exception);
    ScriptSlot_Store(&out->exception, local);
    out->detail = 0;
    return out;
}

}  // namespace

ScriptClass** Script_FindClass(ScriptClass** slot, const char* image, const char* nameSpace,
                               const char* name) {
    *slot = g_scriptRuntime.ScriptRuntime_ClassFromName(image, nameSpace, name);
    return slot;
}

ScriptError* Script_MakeNullReferenceError(ScriptError* out, const ScriptArgDescriptor* argument) {
    return Fill(out, ScriptRuntimeApi_ArgumentNullException(argument != nullptr ? argument->name : nullptr));
}

ScriptError* Script_MakeArgumentError(ScriptError* out, const char* format, ...) {
    std::string message;
    va_list args;
    va_start(args, format);
    FormatStringV(message, format, args);
    va_end(args);
    return Fill(out,
                g_scriptRuntime.ScriptRuntime_NewException("System", "ArgumentException", message.c_str()));
}

ScriptError* Script_MakeExceptionFromMessage(ScriptError* out, const char* message) {
    return Fill(out, g_scriptRuntime.ScriptRuntime_NewException("System", "Exception", message));
}

void Script_ExpandTemplate(std::string& out, const char* messageTemplate, const char* textArgument,
                           const int32_t* intArgument) {
    out.clear();
    bool used = false;
    for (const char* p = messageTemplate != nullptr ? messageTemplate : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (!used && p[0] == '%' && p[1] == 's' && textArgument != nullptr) {
            out += textArgument;
            used = true;
            ++p;
        } else if (!used && p[0] == '%' && p[1] == 'd' && intArgument != nullptr) {
            out += std::to_string(*intArgument);
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
}

ScriptError* Script_MakeNullReferenceError(ScriptError* out, const char* messageTemplate,
                                           const char* argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    return Fill(
        out, g_scriptRuntime.ScriptRuntime_NewException("System", "NullReferenceException", message.c_str()));
}

ScriptError* Script_MakeArgumentErrorFromTemplate(ScriptError* out, const char* messageTemplate,
                                                  const char* argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    return Script_MakeArgumentError(out, "%s", message.c_str());
}

ScriptError* Script_MakeExceptionFromTemplate(ScriptError* out, const char* messageTemplate,
                                              const char* argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, argument != nullptr ? argument : "", nullptr);
    return Script_MakeExceptionFromMessage(out, message.c_str());
}

ScriptError* Script_MakeOutOfRangeError(ScriptError* out, const char* messageTemplate, int32_t argument) {
    std::string message;
    Script_ExpandTemplate(message, messageTemplate, nullptr, &argument);
    return Fill(out, g_scriptRuntime.ScriptRuntime_NewException("System", "ArgumentOutOfRangeException",
                                                                message.c_str()));
}

ScriptError* Script_MakeNativeArgumentNullError(ScriptError* out, const char* prefix, const char* suffix,
                                                const char* parameterName) {
    // One pending description per thread: the raise that follows consumes it.
    static thread_local ScriptNativeError description;
    std::snprintf(description.message, sizeof description.message, "%s%s%s", prefix != nullptr ? prefix : "",
                  parameterName != nullptr ? parameterName : "", suffix != nullptr ? suffix : "");
    ScriptSlot_Store(&out->exception, nullptr);
    out->detail = reinterpret_cast<uintptr_t>(&description);
    return out;
}

ScriptError* Script_MakeErrorFromText(ScriptError* out, const char* text) {
    return Fill(out, g_scriptRuntime.ScriptRuntime_NewException("System", "Exception", text));
}

bool Script_CheckElement(ScriptObject* const* address, ScriptError* error,
                         const ScriptArgDescriptor* argument) {
    ScriptObject* value = nullptr;
    ScriptSlot_Store(&value, *address);
    if (value == nullptr) {
        ScriptError built{};
        ScriptRefPair_Assign(error, Script_MakeNullReferenceError(&built, argument));
        return true;
    }
    if (argument == nullptr || argument->className == nullptr) return false;
    ScriptClass* expected = nullptr;
    Script_FindClass(&expected, argument->image, argument->nameSpace, argument->className);
    ScriptClass* actual = ScriptRuntimeApi_ObjectClass(value);
    if (expected != nullptr && !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(actual, expected)) {
        ScriptError built{};
        Script_MakeArgumentError(&built, "Argument '%s' must be a %s, not a %s", argument->name,
                                 argument->className, ScriptRuntimeApi_TypeName(actual));
        ScriptRefPair_Assign(error, &built);
        return true;
    }
    return false;
}

ScriptError* ScriptRefPair_Assign(ScriptError* target, const ScriptError* source) {
    ScriptSlot_Store(&target->exception, source->exception);
    target->detail = source->detail;
    return target;
}

void Script_RequireObject(const void* object, const char* name) {
    if (object != nullptr) return;
    const ScriptArgDescriptor argument = {name, nullptr, nullptr, nullptr};
    ScriptError error{};
    Script_MakeNullReferenceError(&error, &argument);
    FatalError(&error);
}

void FatalError(const ScriptError* error) {
    ScriptObject* exception = nullptr;
    ScriptSlot_Store(&exception, error->exception);
    if (exception == nullptr && error->detail != 0) {
        const auto* native = reinterpret_cast<const ScriptNativeError*>(error->detail);
        exception =
            g_scriptRuntime.ScriptRuntime_NewException("System", "ArgumentNullException", native->message);
    }
    if (exception == nullptr) {
        exception =
            g_scriptRuntime.ScriptRuntime_NewException("System", "Exception", "An engine error was raised.");
    }
    g_scriptRuntime.ScriptRuntime_RaiseException(exception);
    std::abort();  // the raise unwinds; reaching here means the runtime returned
}

}  // namespace orrery
