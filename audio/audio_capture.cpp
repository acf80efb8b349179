/*
 * Copies output samples and spectra into caller buffers, either from the master group or from one
 * emitter's capture channel. The functions check their preconditions first and then ask the back
 * end. An out-of-range channel, where checked, is returned as kArgument, while a rejected length
 * is only logged and still returns kNone.
 */
#include "audio/audio_capture.h"

#include <cstring>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The back end's output channel count holds channel; a failed query counts
// as out of range.
bool ChannelInRange(const AudioContext* context, int32_t channel) {
    int32_t channels = 0;
    if (context->backend->System_GetOutputFormat(context->system, nullptr, nullptr, &channels) != kAudioOk)
        return false;
    // With two output channels, 0 and 1 pass while -1 and 2 fail.
    return channel >= 0 && channel < channels;
}

BackendGroup* MasterGroup(const AudioContext* context) {
    BackendGroup* group = nullptr;
    if (context->backend->System_GetMasterGroup(context->system, &group) != kAudioOk) return nullptr;
    return group;
}

void ZeroFill(float* data, int32_t n) {
    // The n > 0 test also keeps a negative count from becoming a huge size_t in the
    // multiplication.
    if (data != nullptr && n > 0) std::memset(data, 0, static_cast<size_t>(n) * sizeof(float));
}

bool SpectrumLengthOk(int32_t n) {
    if (AudioSpectrum_IsValidLength(n)) return true;
    LogReport_Simple("Spectrum length must be a power of two from 64 to 8192", __FILE__, __LINE__);
    return false;
}

}  // namespace

AudioError AudioContext_GetOutputData(const AudioContext* context, float* data, int32_t n, int32_t channel) {
    if (!AudioContext_RequireSystem(context)) return AudioError::kNone;
    // Without a master group the call ends with kNone and leaves data as it was, so kNone does not
    // prove the buffer was filled.
    BackendGroup* group = MasterGroup(context);
    if (group == nullptr) return AudioError::kNone;
    if (!ChannelInRange(context, channel)) return AudioError::kArgument;
    context->backend->Group_GetOutputData(group, data, n, channel);
    return AudioError::kNone;
}

AudioError AudioContext_GetSpectrumData(const AudioContext* context, float* data, int32_t n, int32_t channel,
                                        int32_t window) {
    // The length is checked before the system, so a bad length such as 100 is logged even when no
    // system is available.
    if (!SpectrumLengthOk(n)) return AudioError::kNone;
    if (!AudioContext_RequireSystem(context)) return AudioError::kNone;
    BackendGroup* group = MasterGroup(context);
    if (group == nullptr) return AudioError::kNone;
    if (!ChannelInRange(context, channel)) return AudioError::kArgument;
    context->backend->Group_GetSpectrum(group, data, n, channel, window);
    return AudioError::kNone;
}

AudioError AudioEmitter_GetOutputData(const AudioEmitter* emitter, float* data, int32_t n, int32_t channel) {
    // The limit is inclusive: exactly 16384 values pass. A larger request is logged against the
    // emitter's instance id and leaves data unwritten.
    if (n > kAudioEmitterOutputLimit) {
        LogReport_Simple("Output sample buffers hold at most 16384 values", __FILE__, __LINE__,
                         emitter->instanceId);
        return AudioError::kNone;
    }
    const AudioContext* context = AudioContext_Get();
    // An emitter without a capture channel, or a missing context or back end, reads as silence:
    // the buffer is zeroed so the caller sees no stale samples.
    if (emitter->captureChannel == nullptr || context == nullptr || context->backend == nullptr) {
        ZeroFill(data, n);
        return AudioError::kNone;
    }
    AUDIO_CHECK(context->backend->Channel_GetOutputData(emitter->captureChannel, data, n, channel));
    return AudioError::kNone;
}

AudioError AudioEmitter_GetSpectrumData(const AudioEmitter* emitter, float* data, int32_t n, int32_t channel,
                                        int32_t window) {
    if (!SpectrumLengthOk(n)) return AudioError::kNone;
    const AudioContext* context = AudioContext_Get();
    if (!AudioContext_RequireSystem(context)) return AudioError::kNone;
    // This comes before the silence case, so an out-of-range channel yields kArgument even for an
    // emitter that has no capture channel.
    if (!ChannelInRange(context, channel)) return AudioError::kArgument;
    if (emitter->captureChannel == nullptr) {
        ZeroFill(data, n);
        return AudioError::kNone;
    }
    AUDIO_CHECK(context->backend->Channel_GetSpectrum(emitter->captureChannel, data, n, channel, window));
    return AudioError::kNone;
}

}  // namespace orrery
