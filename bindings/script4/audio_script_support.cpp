/*
 * Turns an audio error code into a script error, and returns quietly when there is none.
 */
#include "bindings/script4/audio_script_support.h"

#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

void AudioScript_RaiseIfError(AudioError error, const char* what) {
    ScriptError pair{};
    switch (error) {
    case AudioError::kNone:
        return;
    case AudioError::kArgument:
        // Raises directly, while the two null cases fill the pair and leave the raise to the
        // shared call at the end.
        Script_RaiseArgumentError("Invalid argument: %s", what);
    case AudioError::kNullArgument:
        Script_MakeArgumentNullError(&pair, what);
        break;
    case AudioError::kNullReference:
        Script_MakeNullReferenceError(&pair, what);
        break;
    }
    FatalError(&pair);
}

}  // namespace orrery
