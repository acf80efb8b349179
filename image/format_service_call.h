#pragma once
// A five-argument format service whose work lies with the module that
// installs it; until one is installed every call answers 0.
#include <cstdint>

namespace orrery {

using FormatServiceHandler = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t);

int32_t FormatServiceCall(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// Installs the implementation (null removes it); returns the previous one.
FormatServiceHandler FormatServiceCall_Install(FormatServiceHandler handler);

}  // namespace orrery
