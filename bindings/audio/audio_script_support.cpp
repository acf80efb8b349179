/*
 * Turns engine audio errors into script errors, either filled into a caller's pair or raised at
 * once.
 */
#include "bindings/audio/audio_script_support.h"

#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

void AudioScript_MakeError(AudioError error, ScriptError* pair, const char* what) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when AudioError gains a value.
    switch (error) {
    case AudioError::kNone:
        return;
    case AudioError::kArgument:
        Script_MakeArgumentError(pair, "Invalid argument: %s", what);
        return;
    case AudioError::kNullArgument:
        Script_MakeArgumentNullError(pair, what);
        return;
    case AudioError::kNullReference:
        Script_MakeNullReferenceError(pair, what);
        return;
    }
}

void AudioScript_RaiseIfError(AudioError error, const char* what) {
    // Success leaves before any pair is built.
    if (error == AudioError::kNone) return;
    ScriptError pair{};
    AudioScript_MakeError(error, &pair, what);
    FatalError(&pair);
}

}  // namespace orrery
