/*
 * Converts script string views to engine strings for the length of a call, and engine text back to
 * views for results.
 */
#include "serialize/json/script_text.h"

#include <cstring>

#include "scripting/utf16_text.h"

namespace orrery {

ScriptTextArg::ScriptTextArg(const ScriptStringView* view) {
    // Null, empty and negative-length views all become {nullptr, 0}, so the test below needs only
    // the pointer.
    view_ = {nullptr, 0};
    if (view != nullptr && view->data != nullptr && view->length > 0) view_ = *view;
    arg_.view = &view_;
    // The marshalled text, converted straight into the argument's string.
    if (view_.data != nullptr) {
        Utf16ToShortString(&arg_.text, view_.data, view_.length);
    } else {
        // The destructor destroys the string unconditionally, so the empty case must initialise it
        // too.
        ShortString_InitWithLabel(arg_.text, kMemoryLabelTemp);
    }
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
