/*
 * Maps back-end result codes to message texts and reports failures to the log. The check function
 * hands back the code it was given, so a caller can wrap a back-end call in it and still act on
 * the result. The message is built in a temporary string that lives just long enough for the log
 * call. The texts themselves are constants with static lifetime, so nobody frees them.
 */
#include "audio/audio_result.h"

#include "core/strings/short_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The position in the table is the code, so a text left out or inserted in the middle shifts the
// meaning of all that follow. Too many entries fail to compile, but too few leave null pointers at
// the end, which would then reach the %s of the log message.
constexpr const char* kResultTexts[kAudioResultCodeCount] = {
    "No error.",
    "Audio back end failure 1: call not allowed on this object.",
    "Audio back end failure 2: no free channel.",
    "Audio back end failure 3: channel was reused.",
    "Audio back end failure 4.",
    "Audio back end failure 5.",
    "Audio back end failure 6.",
    "Audio back end failure 7.",
    "Audio back end failure 8.",
    "Audio back end failure 9.",
    "Audio back end failure 10: processing stage cannot connect.",
    "Audio back end failure 11.",
    "Audio back end failure 12.",
    "Audio back end failure 13.",
    "Audio back end failure 14.",
    "Audio back end failure 15: file read failed.",
    "Audio back end failure 16.",
    "Audio back end failure 17.",
    "Audio back end failure 18: file not found.",
    "Audio back end failure 19.",
    "Audio back end failure 20.",
    "Audio back end failure 21.",
    "Audio back end failure 22.",
    "Audio back end failure 23.",
    "Audio back end failure 24.",
    "Audio back end failure 25.",
    "Audio back end failure 26.",
    "Audio back end failure 27.",
    "Audio back end failure 28.",
    "Audio back end failure 29.",
    "Audio back end failure 30: output device failed to start.",
    "Audio back end failure 31.",
    "Audio back end failure 32.",
    "Audio back end failure 33.",
    "Audio back end failure 34.",
    "Audio back end failure 35.",
    "Audio back end failure 36: invalid handle.",
    "Audio back end failure 37: invalid parameter.",
    "Audio back end failure 38.",
    "Audio back end failure 39.",
    "Audio back end failure 40: invalid position.",
    "Audio back end failure 41.",
    "Audio back end failure 42.",
    "Audio back end failure 43: sound not ready.",
    "Audio back end failure 44.",
    "Audio back end failure 45.",
    "Audio back end failure 46: buffer too small.",
    "Audio back end failure 47.",
    "Audio back end failure 48.",
    "Audio back end failure 49: item not found.",
    "Audio back end failure 50.",
    "Audio back end failure 51: no input device.",
    "Audio back end failure 52.",
    "Audio back end failure 53.",
    "Audio back end failure 54.",
    "Audio back end failure 55.",
    "Audio back end failure 56.",
    "Audio back end failure 57: input device disconnected.",
    "Audio back end failure 58.",
    "Audio back end failure 59.",
    "Audio back end failure 60.",
    "Audio back end failure 61.",
    "Audio back end failure 62.",
    "Audio back end failure 63.",
    "Audio back end failure 64.",
    "Audio back end failure 65.",
    "Audio back end failure 66: too many channels.",
    "Audio back end failure 67.",
    "Audio back end failure 68: not implemented.",
    "Audio back end failure 69: back end not initialised.",
    "Audio back end failure 70.",
    "Audio back end failure 71.",
    "Audio back end failure 72.",
    "Audio back end failure 73.",
    "Audio back end failure 74.",
    "Audio back end failure 75.",
    "Audio back end failure 76.",
    "Audio back end failure 77.",
    "Audio back end failure 78.",
    "Audio back end failure 79.",
    "Audio back end failure 80.",
    "Audio back end failure 81.",
    "Audio back end failure 82.",
    "Audio back end failure 83.",
    "Audio back end failure 84.",
    "Audio back end failure 85.",
    "Audio back end failure 86.",
    "Audio back end failure 87: sample rate not supported.",
    "Audio back end failure 88.",
    "Audio back end failure 89.",
    "Audio back end failure 90.",
    "Audio back end failure 91: output device lost.",
    "Audio back end failure 92.",
    "Audio back end failure 93.",
    "Audio back end failure 94.",
    "Audio back end failure 95.",
};

constexpr const char kDefaultText[] = "Audio back end failure of unknown kind.";
constexpr const char kFixedText[] = "Audio back end: in-memory output.";

}  // namespace

// Accepts codes outside the table too. The unsigned cast makes a negative code large, so a single
// comparison sends both sides to the default text: 2 gives the text about no free channel, while
// -1 and 96 give the default.
const char* ResultCode_Message(AudioResult code) {
    const uint32_t index = static_cast<uint32_t>(code);
    return index < static_cast<uint32_t>(kAudioResultCodeCount) ? kResultTexts[index] : kDefaultText;
}

AudioResult ResultCode_CheckAndLog(AudioResult code, const char* file, int32_t line, const char* call) {
    // Success leaves before any string is built or logged, so wrapping a call that succeeds costs
    // only this comparison.
    if (code == kAudioOk) return code;
    ShortString message;
    ShortString_InitWithLabel(message, 1);
    // The caller's file, line and call go into the text, for example: player.cpp(12) : Error
    // executing Play (Audio back end failure 2: no free channel.).
    ShortString_Format(message, "%s(%d) : Error executing %s (%s)", file, line, call, ResultCode_Message(code));
    LogRecord record;
    record.message = ShortString_CStr(message);
    // The record names this function as its source; the place of the failing call is found only in
    // the message text.
    record.file = __FILE__;
    record.line = __LINE__;
    record.value = -1;
    record.kind = kLogKindError;
    record.instanceId = 0;
    record.enabled = 1;
    LogReport(record);
    // The record points into the string's own characters, so the string may be destroyed only
    // after LogReport has returned.
    ShortString_Destroy(message);
    return code;
}

// The answer does not depend on a result code and stays valid for the whole run.
const char* ResultCode_FixedText() { return kFixedText; }

}  // namespace orrery
