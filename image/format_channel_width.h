#pragma once
// Which texture formats store 16-bit or 32-bit channels; the image channel
// fills pick their member by these.
#include <cstdint>

namespace orrery {

bool FormatHas16BitChannels(uint32_t formatCode);
bool FormatHas32BitChannels(uint32_t formatCode);

}  // namespace orrery
