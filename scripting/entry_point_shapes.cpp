#include "scripting/entry_point_shapes.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"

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

void Script_RaiseException(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}

}  // namespace orrery
