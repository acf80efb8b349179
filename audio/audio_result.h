// Result codes of the audio back end. Every back-end call the module checks
// goes through ResultCode_CheckAndLog, which logs a failure with the caller's
// file, line and call text and hands the code back, so the caller can take
// its fallback:
//
//   uint32_t p = 0;
//   if (AUDIO_CHECK(backend->Channel_GetPosition(ch, &p, 2)) != 0) p = stored;
//
// A result code never reaches a script; failures show only in the log.
#pragma once

#include <cstdint>

namespace orrery {

using AudioResult = int32_t;

inline constexpr AudioResult kAudioOk = 0;
// Codes the back end defines run 1..95; each has its own text.
inline constexpr int32_t kAudioResultCodeCount = 96;

// The code's own text for 0..95, one shared default for anything else.
const char* ResultCode_Message(AudioResult code);
// Code 0: returns at once. Otherwise one kind-1 log entry naming file, line,
// call text and the code's text, in that order; returns the code unchanged.
AudioResult ResultCode_CheckAndLog(AudioResult code, const char* file, int32_t line, const char* call);
const char* ResultCode_FixedText();

}  // namespace orrery

#define AUDIO_CHECK(call) ::orrery::ResultCode_CheckAndLog((call), __FILE__, __LINE__, #call)
