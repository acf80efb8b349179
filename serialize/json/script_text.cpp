#include "serialize/json/script_text.h"

#include <cstring>

namespace orrery {

ScriptTextArg::ScriptTextArg(const ScriptStringView* view) {
    view_ = {nullptr, 0};
    if (view != nullptr && view->data != nullptr && view->length > 0) view_ = *view;
    ScriptStringArg_Init(&arg_, &view_);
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

}  // namespace orrery
