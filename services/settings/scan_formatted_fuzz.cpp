// Option and environment texts through the one-value scan. Input: byte 0
// picks one of the formats the engine passes (modulo their count), the rest
// is the text (cut at its first zero byte, as a C string would be). The scan
// converts one value or none and never writes past it.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/settings/option_store.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kFormats[] = {"%" SCNu64, "%" SCNx64, " %" SCNu64 " ", "%" SCNi64};
    if (size == 0) return 0;
    const char* format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    struct {
        uint64_t value;
        uint64_t guard;
    } out{0x1234, 0x5678};
    const int converted = ScanFormatted(text.c_str(), format, &out.value);
    if (converted != 0 && converted != 1) std::abort();
    if (converted == 0 && out.value != 0x1234) std::abort();
    if (out.guard != 0x5678) std::abort();
    if (ScanFormatted(nullptr, format, &out.value) != 0) std::abort();
    return 0;
}
