/*
 * Formats into a stack buffer first and falls back to a second pass, straight into the string,
 * when the text is too long.
 */
#include "services/logging/format_string.h"

#include <cstdio>

namespace orrery {

std::string& FormatStringV(std::string& out, const char* format, va_list args) {
    char stackBuffer[512];
    va_list measure;
    // The first pass uses up the copy, so args is still fresh for the second.
    va_copy(measure, args);
    const int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, measure);
    va_end(measure);
    if (length < 0) {
        out.clear();
        return out;
    }
    // Strictly less, because the terminator needs a byte: 511 characters fit, 512 do not.
    if (static_cast<size_t>(length) < sizeof stackBuffer) {
        out.assign(stackBuffer, static_cast<size_t>(length));
        return out;
    }
    out.resize(static_cast<size_t>(length));
    std::vsnprintf(out.data(), static_cast<size_t>(length) + 1, format, args);
    return out;
}

std::string& FormatString(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatStringV(out, format, args);
    va_end(args);
    return out;
}

}  // namespace orrery
