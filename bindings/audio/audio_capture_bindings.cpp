/*
 * Fills a script's own float array with output samples or spectrum values, taken from the whole
 * mix or from a single emitter. Each entry point wraps its engine call in a lambda and passes it
 * to IntoArray, which supplies the data pointer and element count and hands the returned
 * AudioError on to be raised.
 */
#include "bindings/audio/audio_capture_bindings.h"

#include <cstdint>

#include "audio/audio_capture.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace script {
namespace {

// The array is bound as a float view over the script's own storage for the
// copy; the view is gone before any error is raised. Lengths past i32 are
// the caller's count as the runtime hands it.
template <class Copy>
void IntoArray(const ScriptArraySpan* array, Copy&& copy) {
    // Declared outside the block so that the result outlives the view.
    AudioError error = AudioError::kNone;
    {
        LabeledArray<float> view;
        LabeledArray_InitView(array, &view);
        error = copy(view.data, static_cast<int32_t>(view.count));
    }
    AudioScript_RaiseIfError(error, "channel");
}

void AudioContext_GetOutputData(const ScriptArraySpan* array, int32_t channel) {
    IntoArray(array, [&](float* data, int32_t n) {
        AudioContext* c = orrery::AudioContext_Get();
        // With no context nothing is copied and kNone is reported, so the script's array keeps
        // what it held before the call.
        return c != nullptr ? orrery::AudioContext_GetOutputData(c, data, n, channel) : AudioError::kNone;
    });
}
void AudioContext_GetSpectrumData(const ScriptArraySpan* array, int32_t channel, int32_t window) {
    IntoArray(array, [&](float* data, int32_t n) {
        AudioContext* c = orrery::AudioContext_Get();
        return c != nullptr ? orrery::AudioContext_GetSpectrumData(c, data, n, channel, window) : AudioError::kNone;
    });
}
// Acts on the emitter passed in and looks up no context, so there is no neutral path here: the
// engine function's result alone decides whether an error is raised.
void AudioEmitter_GetOutputData(AudioEmitter* emitter, const ScriptArraySpan* array, int32_t channel) {
    IntoArray(array,
              [&](float* data, int32_t n) { return orrery::AudioEmitter_GetOutputData(emitter, data, n, channel); });
}
void AudioEmitter_GetSpectrumData(AudioEmitter* emitter, const ScriptArraySpan* array, int32_t channel,
                                  int32_t window) {
    IntoArray(array, [&](float* data, int32_t n) {
        return orrery::AudioEmitter_GetSpectrumData(emitter, data, n, channel, window);
    });
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(AudioContext_GetOutputData),
    ORRERY_SCRIPT_ENTRY(AudioContext_GetSpectrumData),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetOutputData),
    ORRERY_SCRIPT_ENTRY(AudioEmitter_GetSpectrumData),
};

}  // namespace

BindingTable AudioCaptureBindings_Table() { return kBindings; }

void AudioCaptureBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
