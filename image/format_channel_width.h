#pragma once
// Which texture formats store 16-bit or 32-bit channels; the image channel
// fills pick their member by these.
#include <cstdint>

namespace orrery {

constexpr bool FormatHas16BitChannels(uint32_t formatCode) {
    // unsigned and signed 16-bit integer channels, then the half-float layouts
    return (formatCode >= 21 && formatCode <= 28) || formatCode == 45 || formatCode == 46 || formatCode == 48;
}

constexpr bool FormatHas32BitChannels(uint32_t formatCode) {
    return (formatCode >= 49 && formatCode <= 52) || formatCode == 89;
}

}  // namespace orrery
