// A log message without a source position: the flags word says what kind of
// message it is (0x200 a warning) and travels as the record's mode.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint32_t kLogStringWarningFlag = 0x200;

void LogString(const char* message, uint32_t flags, int32_t instanceId);

}  // namespace orrery
