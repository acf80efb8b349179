/*
 * Carries emitter, channel and device operations from the engine's objects to the audio back end.
 * Playing builds a channel reference and channel object around the back-end channel and hangs them
 * on the emitter; stopping takes them apart again, and the calls between work through them. State
 * such as pause, position and gain is kept on the engine side and pushed to the back end when
 * there is one. The back end is reached through the shared audio context and skipped while no
 * system exists.
 */
#include "audio/audio_manager.h"

#include "audio/audio_emitter.h"
#include "audio/sound_asset.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// Gives null unless a system exists too, so a caller that tests this one pointer may also use
// context->system.
AudioBackend* Backend(const AudioContext* context) {
    return context != nullptr && context->system != nullptr ? context->backend : nullptr;
}

AudioContext* Context() { return AudioContext_Get(); }

}  // namespace

void AudioManager_ApplyPause(AudioContext* context) {
    if (AudioBackend* backend = Backend(context))
        AUDIO_CHECK(backend->System_SetPaused(context->system, context->pausedFlag != 0));
}

AudioConfiguration AudioManager_GetConfiguration(const AudioContext* context) { return context->configuration; }

bool AudioManager_ApplyConfiguration(AudioContext* context, const AudioConfiguration& configuration) {
    context->configuration = configuration;
    return true;
}

std::vector<std::string> AudioManager_FillDeviceNames(AudioContext* context) {
    std::vector<std::string> names;
    AudioBackend* backend = Backend(context);
    if (backend == nullptr) return names;
    int32_t count = 0;
    if (AUDIO_CHECK(backend->System_GetDriverCount(context->system, &count)) != kAudioOk) return names;
    // One byte more than the longest driver name, which leaves room for the terminator written
    // after the call.
    char name[kAudioDriverNameLength + 1];
    for (int32_t index = 0; index < count; ++index) {
        AudioDeviceId id{0, 0};
        name[0] = '\0';
        // A driver that can't be queried is skipped, so a position in the returned list can differ
        // from the driver index. With three drivers and a failure at 1, the second name returned
        // belongs to driver 2, and the map records 2 for it.
        if (AUDIO_CHECK(backend->System_GetDriverInfo(context->system, index, name, &id)) != kAudioOk) continue;
        name[kAudioDriverNameLength] = '\0';
        names.emplace_back(name);
        context->deviceNameMap.emplace(names.back(), index);
    }
    return names;
}

// Returns the instance id of the sound being recorded into, or 0 when nothing was started.
int32_t AudioManager_StartInput(AudioContext* context, int32_t device, bool loop, int32_t seconds, int32_t rate) {
    AudioBackend* backend = Backend(context);
    if (backend == nullptr || seconds <= 0 || rate <= 0) return 0;
    SoundAsset* asset = SoundAsset_Create(kSoundAssetLabel);
    Object_RegisterNewInstance(asset);
    // The length is given in samples for a single channel: 10 seconds at 44100 makes 441000.
    SoundAsset_Initialise(asset, "Microphone", seconds * rate, 1, rate, false);
    BackendSound* sound = asset->soundRef != nullptr ? asset->soundRef->handle : nullptr;
    if (sound == nullptr || AUDIO_CHECK(backend->Input_Start(context->system, device, sound, loop)) != kAudioOk) {
        // The asset is already registered at this point, so a failed start has to destroy it
        // before returning.
        Object_Destroy(asset);
        return 0;
    }
    // There is one entry per device; a later start on the same device replaces it.
    context->recordingMap[device] = AudioRecording{device, asset->instanceId};
    return asset->instanceId;
}

// Turns seconds into samples at the output rate: 2.5 seconds at 48000 gives 120000. With no back
// end the answer is 0.
double AudioManager_ConvertClock(const AudioContext* context, double seconds) {
    AudioBackend* backend = Backend(context);
    if (backend == nullptr) return 0.0;
    int32_t rate = 0;
    backend->System_GetOutputFormat(context->system, &rate, nullptr, nullptr);
    return seconds * rate;
}

void AudioManager_EndCapture(AudioContext* context) {
    // Makes a second call do nothing, so the saved output settings are not put back over later
    // changes.
    if (context->captureActive == 0) return;
    context->captureActive = 0;
    if (AudioBackend* backend = Backend(context))
        AUDIO_CHECK(backend->System_SetOutputSettings(context->system, context->savedOutput));
}

bool AudioManager_Play(AudioEmitter* emitter) {
    AudioContext* context = Context();
    AudioBackend* backend = Backend(context);
    SoundAsset* asset = AudioEmitter_ResolveSoundAsset(emitter);
    if (backend == nullptr || asset == nullptr || asset->soundRef == nullptr) return false;
    // Comes after the checks, so an emitter with nothing to play keeps its current channel. Once
    // past this line the old channel is gone, even if starting the new sound fails.
    AudioManager_Stop(emitter, true);
    BackendChannel* channel = nullptr;
    // The pause state goes in with the start, so a paused emitter's sound is not heard before a
    // separate pause call could reach it.
    if (AUDIO_CHECK(backend->System_PlaySound(context->system, asset->soundRef->handle, context->primaryGroup,
                                              emitter->pausedByScript != 0, &channel)) != kAudioOk)
        return false;
    // The emitter owns the reference and the reference owns the channel object; AudioManager_Stop
    // deletes both. They must be in place before AudioManager_Apply, which finds the channel
    // through the emitter.
    emitter->channelRef = new AudioChannelRef{new AudioChannelObject{}};
    emitter->channelRef->channel->backendChannel = channel;
    emitter->channelRef->channel->paused = emitter->pausedByScript;
    emitter->captureChannel = channel;
    AudioManager_SetPosition(emitter->channelRef->channel, static_cast<uint32_t>(emitter->storedSamplePosition));
    AudioManager_Apply(emitter);
    return true;
}

void AudioManager_Stop(AudioEmitter* emitter, bool flag) {
    AudioChannelRef* ref = emitter->channelRef;
    if (ref == nullptr) return;
    if (AudioChannelObject* channel = ref->channel) {
        AudioBackend* backend = Backend(Context());
        // Only the back-end call depends on a back end; the engine-side objects are freed either
        // way.
        if (channel->backendChannel != nullptr && backend != nullptr)
            AUDIO_CHECK(backend->Channel_Stop(channel->backendChannel, flag));
        delete channel;
    }
    delete ref;
    emitter->channelRef = nullptr;
    // This is a second pointer to the same back-end channel, not a separate one, so it is cleared
    // along with the reference.
    emitter->captureChannel = nullptr;
    emitter->scheduledStartSet = 0;
    emitter->scheduledStopSet = 0;
}

void AudioManager_Apply(AudioEmitter* emitter) {
    AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    AudioBackend* backend = Backend(Context());
    if (channel == nullptr || channel->backendChannel == nullptr || backend == nullptr) return;
    AUDIO_CHECK(backend->Channel_SetVolume(channel->backendChannel, emitter->properties.levelA));
}

void AudioManager_UpdatePlaybackState(AudioEmitter* emitter) {
    AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    if (channel == nullptr) return;
    // Copied before the back end is consulted, so AudioManager_IsPlaying follows the script's
    // pause even when there is none.
    channel->paused = emitter->pausedByScript;
    AudioBackend* backend = Backend(Context());
    if (channel->backendChannel != nullptr && backend != nullptr)
        AUDIO_CHECK(backend->Channel_SetPaused(channel->backendChannel, channel->paused != 0));
}

// Answers from the emitter's own state, a channel object that is not paused, without asking the
// back end.
bool AudioManager_IsPlaying(const AudioEmitter* emitter) {
    const AudioChannelObject* channel = AudioChannel_Object(emitter->channelRef);
    return channel != nullptr && channel->paused == 0;
}

void AudioManager_CreatePlayer(AudioEmitter* emitter) {
    emitter->player = new AudioPlayer();
    LabeledArray_Init(emitter->player->segments, kSoundAssetLabel);
}

void AudioManager_ReleasePlayer(AudioEmitter* emitter) {
    if (emitter->player == nullptr) return;
    // The segments must go first, since they are reached through the player. Clearing the pointer
    // afterwards makes a repeated release harmless.
    LabeledArray_Free(emitter->player->segments);
    delete emitter->player;
    emitter->player = nullptr;
}

// The player must already exist; AudioManager_CreatePlayer makes it.
void AudioManager_RunPlayer(AudioEmitter* emitter) { ++emitter->player->runCount; }

void AudioManager_SetFlagA(AudioEmitter* emitter, bool value) {
    emitter->properties.flagA = value ? 1 : 0;
    AudioManager_Apply(emitter);
}

void AudioManager_SetEffectFlag(AudioEmitter* emitter, bool value) {
    emitter->properties.effectFlag = value ? 1 : 0;
    // A stage is made only when the flag goes on, none exists yet and the emitter is playing.
    // Switching the flag off leaves an existing stage in place.
    if (value && emitter->effectParams == nullptr && AudioManager_IsPlaying(emitter))
        AudioManager_CreateEffectStageWhilePlaying(emitter);
}

namespace {

void CreateEffectStage(AudioEmitter* emitter) {
    AudioContext* context = Context();
    AudioBackend* backend = Backend(context);
    if (backend == nullptr) return;
    BackendEffect* effect = nullptr;
    // Stored only on success, so after a failure the update step still sees no stage and returns.
    if (AUDIO_CHECK(backend->System_CreateEffect(context->system, &effect)) == kAudioOk)
        emitter->effectParams = effect;
}

}  // namespace

void AudioManager_CreateEffectStageWhilePlaying(AudioEmitter* emitter) {
    CreateEffectStage(emitter);
    // Pushes the bypass setting right away, because the stage joins an emitter that is already
    // playing.
    AudioManager_UpdateEffectStage(emitter);
}

void AudioManager_CreateEffectStageWhileStopped(AudioEmitter* emitter) { CreateEffectStage(emitter); }

void AudioManager_UpdateEffectStage(AudioEmitter* emitter) {
    AudioBackend* backend = Backend(Context());
    if (emitter->effectParams == nullptr || backend == nullptr) return;
    // Parameter 0 is the stage's bypass switch.
    AUDIO_CHECK(backend->Effect_SetParameter(emitter->effectParams, 0, emitter->properties.flagC != 0 ? 1.0f : 0.0f));
}

void AudioManager_SetPosition(AudioChannelObject* channel, uint32_t samples) {
    // Remembered even when there is no back-end channel to move.
    channel->position = static_cast<int32_t>(samples);
    AudioBackend* backend = Backend(Context());
    if (channel->backendChannel != nullptr && backend != nullptr)
        AUDIO_CHECK(backend->Channel_SetPosition(channel->backendChannel, samples, kAudioPositionUnitSamples));
}

// Sets the same back-end volume that AudioManager_Apply sets from levelA, so whichever of the two
// runs last decides it.
void AudioManager_ApplyChannelGain(AudioChannelObject* channel) {
    AudioBackend* backend = Backend(Context());
    if (channel->backendChannel != nullptr && backend != nullptr)
        AUDIO_CHECK(backend->Channel_SetVolume(channel->backendChannel, channel->gain));
}

// Nothing is kept on the engine side: without a back-end channel the request is dropped.
void AudioManager_Schedule(AudioChannelObject* channel, int32_t selector, uint32_t high, uint32_t low) {
    AudioBackend* backend = Backend(Context());
    if (channel->backendChannel != nullptr && backend != nullptr)
        AUDIO_CHECK(backend->Channel_Schedule(channel->backendChannel, selector, high, low));
}

// Both steps accept an emitter that has no channel or no player, so this can be called in any
// state and more than once.
void AudioManager_ReleaseEmitter(AudioEmitter* emitter) {
    AudioManager_Stop(emitter, true);
    AudioManager_ReleasePlayer(emitter);
}

}  // namespace orrery
