#include "scripting/entry_point_shapes.h"

#include <cstring>

#include "scripting/utf16_text.h"

namespace orrery {

ScriptTextArg::ScriptTextArg(const ScriptStringView* view) {
    // The marshalled text, converted straight into the argument's string.
    if (view != nullptr && view->data != nullptr && view->length > 0) {
        Utf16ToShortString(&text_, view->data, view->length);
    } else {
        ShortString_InitWithLabel(text_, kMemoryLabelTemp);
    }
}

ScriptTextArg::~ScriptTextArg() { ShortString_Destroy(text_); }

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
