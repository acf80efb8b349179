// printf-style formatting into an owned std::string (the caller frees it by
// letting it go out of scope). Used to build log messages:
//
//   std::string text;
//   FormatString(text, "Class %d is already registered as '%s'", id, name);
//   LogReport_Simple(text.c_str(), __FILE__, 271);
//
// The whole output is kept (no cut); an output error gives an empty string.
#pragma once

#include <cstdarg>
#include <string>

namespace orrery {

std::string& FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string& FormatStringV(std::string& out, const char* format, va_list args);

}  // namespace orrery
