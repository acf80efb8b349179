/*
 * Carries out what scripts ask of an emitter: choosing its asset and output target, reading and
 * moving the play position, scheduling, pausing, and reaching effect parameters and the player.
 * Assets and targets are kept as instance ids and resolved again at each use. The functions update
 * the emitter's fields and leave the playback work to AudioManager, so fields are usually set
 * before the manager is called. Operations that need a sound asset log a warning and do nothing,
 * or return 0, when it does not resolve.
 */
#include "audio/audio_emitter.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/audio_numeric.h"
#include "audio/sound_asset.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioEmitter, BaseComponent_Class(), 3301, kClassStored)
ORRERY_ENGINE_CLASS_NO_SETTINGS(AudioPlayerAsset, RootClassDescriptor_Get(), 3302,
                                "holds no fields of its own")

AudioEmitter::AudioEmitter(uint16_t label) : BaseComponent(label) {
    // Every curve initialised here has its keys freed in the destructor; a curve added to the
    // class needs both.
    FloatCurve_InitDefault(&curveKind1);
    FloatCurve_InitDefault(&curveKind2);
    FloatCurve_InitDefault(&curveKind3);
    FloatCurve_InitDefault(&curveKind0);
}

AudioEmitter::~AudioEmitter() {
    // The manager lets go of the emitter first, while its curves and other fields are still
    // intact.
    AudioManager_ReleaseEmitter(this);
    FloatCurve_FreeKeys(&curveKind1);
    FloatCurve_FreeKeys(&curveKind2);
    FloatCurve_FreeKeys(&curveKind3);
    FloatCurve_FreeKeys(&curveKind0);
}

namespace {

// Id 0 stands for no object and is not looked up. The id is passed by value because
// ResolveInstanceId takes a pointer, so the caller's field stays out of reach.
EngineObject* Resolve(int32_t id) { return id == 0 ? nullptr : ResolveInstanceId(&id); }

bool InPlayerFamily(const EngineObject* object) {
    return object != nullptr && ClassRecord_Contains(AudioPlayerAsset_Class(), Object_ClassIndex(object));
}

// The caller passes its own line so that the record points at the check that failed. Reports of a
// missing asset all carry the line inside LogAssetMissing.
void LogValueWarning(const AudioEmitter* emitter, const char* message, int32_t line) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindValueWarning;
    record.instanceId = emitter->instanceId;
    LogReport(record);
}

void LogAssetMissing(const AudioEmitter* emitter) {
    LogValueWarning(emitter, "The audio emitter has no sound asset to play", __LINE__);
}

void Notify(AudioEmitter* emitter) { ChangeNotify_Fire(emitter); }

}  // namespace

SoundAsset* AudioEmitter_ResolveSoundAsset(const AudioEmitter* emitter) {
    return SoundAsset_Cast(Resolve(emitter->assetId));
}

EngineObject* AudioEmitter_GetAsset(const AudioEmitter* emitter) { return Resolve(emitter->assetId); }

void AudioEmitter_SetAsset(AudioEmitter* emitter, EngineObject* asset) {
    const int32_t id = asset != nullptr ? asset->instanceId : 0;
    // Setting the same asset again returns before the stop, so it does not interrupt playback.
    if (id == emitter->assetId) return;
    // Stops while assetId still names the old asset.
    AudioManager_Stop(emitter, false);
    emitter->assetId = id;
    // Only player-family assets get a player, and a previous one is released before it is
    // replaced. For other assets an existing player is not released here, which is why
    // GetPlayerActive and RunPlayer test the asset as well as the pointer.
    if (InPlayerFamily(Resolve(id))) {
        if (emitter->player != nullptr) AudioManager_ReleasePlayer(emitter);
        AudioManager_CreatePlayer(emitter);
    }
    Notify(emitter);
}

EngineObject* AudioEmitter_GetOutputTarget(const AudioEmitter* emitter) {
    return Resolve(emitter->outputTargetId);
}

void AudioEmitter_SetOutputTarget(AudioEmitter* emitter, EngineObject* target) {
    const int32_t id = target != nullptr ? target->instanceId : 0;
    if (id == emitter->outputTargetId) return;
    emitter->outputTargetId = id;
    // The target, the update mark and the cleared stamp are all in place before AudioManager_Apply
    // runs.
    emitter->needsUpdate = 1;
    emitter->updateStamp = 0;
    AudioManager_Apply(emitter);
    Notify(emitter);
}

int32_t AudioChannel_QueryPosition(const AudioChannelRef* ref, int32_t stored, int32_t fallback) {
    const AudioChannelObject* channel = AudioChannel_Object(ref);
    if (channel == nullptr) return stored;
    if (channel->backendChannel == nullptr) return channel->position;
    const AudioContext* context = AudioContext_Get();
    // Having no back end is not logged, unlike a failed query. The callers in this file pass the
    // stored position as fallback, so they get the last known position rather than 0.
    if (context == nullptr || context->backend == nullptr) return fallback;
    uint32_t position = 0;
    if (AUDIO_CHECK(context->backend->Channel_GetPosition(channel->backendChannel, &position,
                                                          kAudioPositionUnitSamples)) != kAudioOk)
        return fallback;
    return static_cast<int32_t>(position);
}

float AudioEmitter_GetTime(const AudioEmitter* emitter) {
    const SoundAsset* asset = AudioEmitter_ResolveSoundAsset(emitter);
    if (asset == nullptr) {
        LogAssetMissing(emitter);
        return 0.0f;
    }
    const float frequency = static_cast<float>(static_cast<uint32_t>(SoundAsset_GetFrequency(asset)));
    // Avoids dividing by zero for an asset without a frequency. Otherwise position 22050 at 44100
    // gives 0.5 seconds.
    if (frequency <= 0.0f) return 0.0f;
    const int32_t position =
        AudioChannel_QueryPosition(emitter->channelRef, emitter->storedSamplePosition, emitter->storedSamplePosition);
    return static_cast<float>(position) / frequency;
}

int32_t AudioEmitter_GetTimeSamples(const AudioEmitter* emitter) {
    if (AudioEmitter_ResolveSoundAsset(emitter) == nullptr) {
        LogAssetMissing(emitter);
        return 0;
    }
    return AudioChannel_QueryPosition(emitter->channelRef, emitter->storedSamplePosition,
                                      emitter->storedSamplePosition);
}

namespace {

// The position is stored even without a channel, where it is what GetTime and GetTimeSamples then
// report.
void MoveTo(AudioEmitter* emitter, uint32_t samples) {
    if (AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef))
        AudioManager_SetPosition(channel, samples);
    emitter->storedSamplePosition = static_cast<int32_t>(samples);
}

}  // namespace

void AudioEmitter_SetTime(AudioEmitter* emitter, float seconds) {
    const SoundAsset* asset = AudioEmitter_ResolveSoundAsset(emitter);
    if (asset == nullptr) {
        LogAssetMissing(emitter);
        return;
    }
    const float frequency = static_cast<float>(static_cast<uint32_t>(SoundAsset_GetFrequency(asset)));
    // 1.5 seconds at 44100 gives sample 66150; a fraction of a sample is cut off.
    MoveTo(emitter, Audio_TruncateLow32(static_cast<double>(frequency * seconds)));
}

void AudioEmitter_SetTimeSamples(AudioEmitter* emitter, int32_t samples) {
    if (AudioEmitter_ResolveSoundAsset(emitter) == nullptr) {
        LogAssetMissing(emitter);
        return;
    }
    // A negative position is passed on as its unsigned bits: -1 reaches a channel as 4294967295
    // and is stored as -1 again.
    MoveTo(emitter, static_cast<uint32_t>(samples));
}

void AudioEmitter_ApplyFiniteFloat(AudioEmitter* emitter, float value) {
    // NaN and infinities are refused before anything is stored, so the previous value stays and
    // Apply does not run.
    if (!std::isfinite(value)) {
        LogValueWarning(emitter, "The audio emitter refuses a value that is not finite", __LINE__);
        return;
    }
    emitter->forwardedFloat = value;
    AudioManager_Apply(emitter);
}

namespace {

// Selector 1 schedules the start and any other value the stop. Without a channel nothing is marked
// or scheduled, and nothing is logged.
void Schedule(AudioEmitter* emitter, double seconds, int32_t selector) {
    if (AudioEmitter_ResolveSoundAsset(emitter) == nullptr) {
        LogAssetMissing(emitter);
        return;
    }
    AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    if (channel == nullptr) return;
    if (selector == 1)
        emitter->scheduledStartSet = 1;
    else
        emitter->scheduledStopSet = 1;
    const AudioContext* context = AudioContext_Get();
    int32_t rate = 0;
    if (context != nullptr && context->backend != nullptr)
        context->backend->System_GetOutputFormat(context->system, &rate, nullptr, nullptr);
    // Turns seconds into a sample time on the output's clock: 1.5 s at 48000 is 72000, and with a
    // clockBase of 1000 the result is 73000. The rate stays 0 without a back end, which leaves
    // only the base.
    const uint64_t time = Audio_TruncateToUint64(static_cast<double>(rate) * seconds) +
                          (context != nullptr ? context->clockBase : 0);
    // The 64-bit time is handed over as its high and low halves; 4294967297 becomes 1 and 1.
    AudioManager_Schedule(channel, selector, static_cast<uint32_t>(time >> 32), static_cast<uint32_t>(time));
}

}  // namespace

void AudioEmitter_ScheduleStart(AudioEmitter* emitter, double seconds) { Schedule(emitter, seconds, 1); }
void AudioEmitter_ScheduleStop(AudioEmitter* emitter, double seconds) { Schedule(emitter, seconds, 2); }

void AudioEmitter_ForwardScaledCount(AudioEmitter* emitter, uint64_t count) {
    // The warning does not stop the call: a count of 1500 is still forwarded as 1.5. A count of 0
    // passes without a warning.
    if (count != 0) LogValueWarning(emitter, "The audio emitter was given a count in place of a time", __LINE__);
    AudioEmitter_ForwardDouble(emitter, static_cast<double>(count) * kAudioScaledCountFactor);
}

void AudioEmitter_ForwardDouble(AudioEmitter* emitter, double value) { emitter->forwardedDouble = value; }

void AudioEmitter_Pause(AudioEmitter* emitter) {
    const AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    // Notifies only when the pause changes something: the channel is not yet paused and the
    // emitter is playing. This is asked before pausedByScript is set, so it describes the state
    // before the pause. The mark is set in either case, even with no channel.
    if (!(channel != nullptr && channel->paused != 0)) {
        if (AudioManager_IsPlaying(emitter)) Notify(emitter);
    }
    emitter->pausedByScript = 1;
    AudioManager_UpdatePlaybackState(emitter);
}

void AudioEmitter_Resume(AudioEmitter* emitter) {
    const AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    // Only a paused channel can be resumed; otherwise there is no notification and pausedByScript
    // keeps its value.
    if (channel == nullptr || channel->paused == 0) return;
    if (!AudioManager_IsPlaying(emitter)) Notify(emitter);
    emitter->pausedByScript = 0;
    AudioManager_UpdatePlaybackState(emitter);
}

bool AudioEmitter_IsPlaying(const AudioEmitter* emitter) { return AudioManager_IsPlaying(emitter); }

bool AudioEmitter_GetPlayerActive(const AudioEmitter* emitter) {
    // State 3 means finished. A player left from an earlier asset does not count unless the
    // current asset is in the player family too.
    return emitter->player != nullptr && InPlayerFamily(Resolve(emitter->assetId)) && emitter->player->state != 3;
}

void AudioEmitter_RunPlayer(AudioEmitter* emitter) {
    if (emitter->player == nullptr || !InPlayerFamily(Resolve(emitter->assetId))) return;
    AudioManager_RunPlayer(emitter);
}

// The pointer leads into the player itself, so it must not be kept past a call such as SetAsset
// that can release the player. It is null when there is no player.
const LabeledArray<AudioSegmentRecord>* AudioEmitter_GetSegments(const AudioEmitter* emitter) {
    return emitter->player != nullptr ? &emitter->player->segments : nullptr;
}

float AudioEmitter_GetPlayerValue(const AudioEmitter* emitter) {
    const AudioPlayer* player = emitter->player;
    // The handle is checked before its entry is followed.
    if (player == nullptr || !NodeHandle_IsValid(player->node)) return kAudioPlayerValueDefault;
    // Loaded once into a local, so the null check and the use below see the same node. The acquire
    // order makes what was written before a release store of the target visible here.
    const auto* node = static_cast<AudioGraphNode*>(player->node.entry->target.load(std::memory_order_acquire));
    if (node == nullptr || node->valueSource == nullptr) return kAudioPlayerValueDefault;
    LabeledArray<float> values;
    LabeledArray_Init(values, 1);
    LabeledArray_Resize(values, 1);
    // Filled in beforehand, so a source that writes nothing still yields the default.
    values.data[0] = kAudioPlayerValueDefault;
    node->valueSource->FillValues(values);
    // The source gets the array by reference and may leave it empty, hence the count check. The
    // value is copied out before the array is freed.
    const float value = values.count > 0 ? values.data[0] : kAudioPlayerValueDefault;
    LabeledArray_Free(values);
    return value;
}

uint64_t AudioEmitter_GetTimeSourceValue(const AudioEmitter* emitter) {
    return emitter->timeSource != nullptr ? emitter->timeSource->value : 0;
}

namespace {

// Creates the stage on first use, and only when effectFlag is set. Reading a parameter can
// therefore create it too, which is why the getter takes a non-const emitter. The result can be
// null, so callers check it.
BackendEffect* PrepareEffectStage(AudioEmitter* emitter) {
    if (emitter->properties.effectFlag != 0 && emitter->effectParams == nullptr) {
        if (AudioManager_IsPlaying(emitter))
            AudioManager_CreateEffectStageWhilePlaying(emitter);
        else
            AudioManager_CreateEffectStageWhileStopped(emitter);
    }
    return emitter->effectParams;
}

}  // namespace

bool AudioEmitter_SetEffectParam(AudioEmitter* emitter, int32_t index, float value) {
    BackendEffect* effect = PrepareEffectStage(emitter);
    const AudioContext* context = AudioContext_Get();
    if (effect == nullptr || context == nullptr || context->backend == nullptr) return false;
    // A failure shows only in the return value and is not logged; the index is passed to the back
    // end as given.
    return context->backend->Effect_SetParameter(effect, index, value) == kAudioOk;
}

bool AudioEmitter_GetEffectParam(AudioEmitter* emitter, int32_t index, float* value) {
    BackendEffect* effect = PrepareEffectStage(emitter);
    const AudioContext* context = AudioContext_Get();
    if (effect == nullptr || context == nullptr || context->backend == nullptr || value == nullptr) return false;
    return context->backend->Effect_GetParameter(effect, index, value) == kAudioOk;
}

// On false the caller's value is left untouched, whether the index is out of range or the entry is
// unset.
bool AudioEmitter_GetCachedParam(const AudioEmitter* emitter, int32_t index, float* value) {
    const AudioCachedParams* cached = emitter->cachedParams;
    if (cached == nullptr || index < 0 || index >= cached->count || value == nullptr) return false;
    const float stored = cached->values[index];
    // The exact comparison works because an unset entry holds this very constant, not a computed
    // value.
    if (stored == kAudioCachedParamUnset) return false;
    *value = stored;
    return true;
}

void AudioEmitter_Stop(AudioEmitter* emitter, bool flag) { AudioManager_Stop(emitter, flag); }

int32_t AudioEmitter_CallWithObject(const AudioEmitter* emitter, const int32_t& objectId) {
    return objectId != 0 && objectId == emitter->assetId ? 1 : 0;
}

}  // namespace orrery
