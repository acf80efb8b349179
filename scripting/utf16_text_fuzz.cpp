// Untrusted text across the boundary in both directions. The input bytes go
// through UTF-8 -> UTF-16 (the engine's lenient decoder) and, read as UTF-16
// code units, through UTF-16 -> UTF-8. Well-formed UTF-8 must come back as it
// went in; anything else must neither crash nor read outside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/utf16_text.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exact-size copies, so a read past the end is caught.
    std::vector<char> bytes(data, data + size);
    ScriptStringView view{};
    Utf16Buffer_FromUtf8(&view, bytes.data(), bytes.size());
    ShortString back;
    Utf16ToShortString(&back, view.data, view.length);
    // Where the runtime's strict decoder accepts the text, both agree and the
    // text comes back byte for byte.
    std::u16string strict;
    if (size != 0 && StandInRuntime::DecodeUtf8(std::string_view(bytes.data(), size), strict)) {
        if (strict != std::u16string_view(view.data, static_cast<size_t>(view.length))) std::abort();
        if (ShortString_Size(back) != size || std::memcmp(ShortString_CStr(back), data, size) != 0)
            std::abort();
    }
    ShortString_Destroy(back);
    if (view.data != EmptyUtf16Text) {
        MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
    }

    std::vector<char16_t> units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    ShortString utf8;
    Utf16ToShortString(&utf8, units.data(), static_cast<int32_t>(units.size()));
    ShortString_Destroy(utf8);
    return 0;
}
