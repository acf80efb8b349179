/*
 * Gives scripts the name of a texture format code as UTF-16, taken from the format table or from
 * the naming service; both routes end in NameToScript.
 */
#include "bindings/image/format_name_script.h"

#include <cstring>

#include "core/strings/short_string.h"
#include "image/texture_format_table.h"
#include "scripting/utf16_text.h"
#include "image/format_name_service.h"

namespace orrery {
namespace {

void NameToScript(const char* text, size_t length, ScriptStringView* out) {
    ShortString name;
    ShortString_InitDefault(name);
    ShortString_Assign(name, text, length);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}

}  // namespace

void FormatCode_NameForScript(int32_t code, ScriptStringView* out) {
    const char* name = TextureFormatName(static_cast<uint32_t>(code));
    NameToScript(name, std::strlen(name), out);
}

void FormatCode_NameViaService(int32_t code, ScriptStringView* out) {
    char name[64];
    // The length the service returns bounds the text, so this route needs no strlen, unlike the
    // table's terminated names.
    const size_t length = FormatNameService(name, sizeof name, static_cast<uint32_t>(code));
    NameToScript(name, length, out);
}

}  // namespace orrery
