/*
 * Formats the code as decimal digits and returns the stored length: code 1234 into three bytes
 * stores 12 and returns 2.
 */
#include "image/format_name_service.h"

#include <cstdio>

namespace orrery {

size_t FormatNameService(char* out, size_t capacity, uint32_t formatCode) {
    if (out == nullptr || capacity == 0) return 0;
    const int written = std::snprintf(out, capacity, "%u", formatCode);
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < capacity ? static_cast<size_t>(written) : capacity - 1;
}

}  // namespace orrery
