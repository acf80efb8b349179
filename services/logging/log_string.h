// A log message without a source position: the flags word says what kind of
// message it is (0x200 a warning) and travels as the record's mode.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint32_t kLogStringWarningFlag = 0x200;

void LogString(const char* message, uint32_t flags, int32_t instanceId);

// A plain formatted line: no source position, no object, no flags.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orrery
