#include "image/format_channel_width.h"

namespace orrery {

bool FormatHas16BitChannels(uint32_t formatCode) {
  // unsigned and signed 16-bit integer channels, then the half-float layouts
  return (formatCode >= 21 && formatCode <= 28) || formatCode == 45 || formatCode == 46 || formatCode == 48;
}

bool FormatHas32BitChannels(uint32_t formatCode) {
  return (formatCode >= 49 && formatCode <= 52) || formatCode == 89;
}

}  // namespace orrery
