// Untrusted text across the boundary in both directions. The input bytes go
// through UTF-8 -> UTF-16 (the engine's lenient decoder) and, read as UTF-16
// code units, through UTF-16 -> UTF-8. Well-formed UTF-8 must come back as it
// went in; anything else must neither crash nor read outside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory_label.h"
#include "core/short_string.h"
#include "scripting/utf16_text.h"

namespace {

using namespace orrery;

bool IsWellFormedUtf8(const uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    const uint32_t lead = p[i];
    size_t extra;
    uint32_t cp;
    uint32_t minimum;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exact-size copies, so a read past the end is caught.
  std::vector<char> bytes(data, data + size);
  ScriptStringView view{};
  Utf16Buffer_FromUtf8(&view, bytes.data(), bytes.size());
  ShortString back;
  Utf16ToShortString(&back, view.data, view.length);
  if (size != 0 && IsWellFormedUtf8(data, size) &&
      (ShortString_Size(back) != size || std::memcmp(ShortString_CStr(back), data, size) != 0)) {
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
