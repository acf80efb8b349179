// AudioEmitter: the component that plays a sound asset through the back end.
// The engine side (audio_manager) starts, stops and applies it and keeps its
// channel bookkeeping; the operations here are what scripts reach: the
// asset and output target, the play position, scheduled start and stop on
// the output's sample clock, pause and resume, segments and effect
// parameters. Its property setters are in audio_emitter_properties.h, its
// curves in audio_emitter_curves.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/audio_backend.h"
#include "audio/audio_context.h"
#include "core/containers/labeled_array.h"
#include "core/lockfree/handle_entry_pool.h"
#include "objects/entities/component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

class SoundAsset;

// The engine's channel object: the last known position, the back-end
// channel (null before the back end started it) and the paused byte.
struct AudioChannelObject {
    int32_t position = 0;
    BackendChannel* backendChannel = nullptr;
    uint8_t paused = 0;
    // What playback nodes pass on to their channel.
    uint8_t flag = 0;
    float gain = 1.0f;
    float valueA = 0.0f;
    float valueB = 0.0f;
};
struct AudioChannelRef {
    AudioChannelObject* channel = nullptr;
};

struct AudioCachedParams {
    float* values;
    int32_t count;
};

// A player's segment; the word after the fourth value is the engine's own.
struct AudioSegmentRecord {
    int32_t objectId;
    uint64_t valueA;
    int32_t valueB;
    int32_t valueC;
    uint64_t valueD;
    uint64_t engineWord;
    uint64_t valueE;
    int32_t valueF;
};
static_assert(sizeof(AudioSegmentRecord) == 56);

// A node of the playback graph that can answer one value for the player.
class AudioValueSource {
public:
    virtual ~AudioValueSource() = default;
    virtual void FillValues(LabeledArray<float>& values) = 0;
};
// What a player's node handle leads to (the entry's target).
struct AudioGraphNode {
    AudioValueSource* valueSource = nullptr;
};

// Engine-side player of the player-family assets.
struct AudioPlayer {
    NodeHandle node{nullptr, 0};
    LabeledArray<AudioSegmentRecord> segments;
    int32_t state = 0;  // 3: finished
    int32_t runCount = 0;
};

struct AudioTimeSource {
    uint64_t value;
};

struct AudioEmitterProperties {
    int32_t rankValue = 128;
    float levelA = 1.0f;
    float rangeLow = 1.0f;
    float rangeHigh = 500.0f;
    float levelB = 1.0f;
    float valueC = 0.0f;
    float valueD = 0.0f;
    int32_t modeValue = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t effectFlag = 0;
    uint8_t flagC = 0;
    uint8_t flagD = 0;
    uint8_t flagE = 0;
    uint8_t flagF = 0;
    uint8_t flagG = 0;
};

class AudioEmitter : public BaseComponent {
public:
    explicit AudioEmitter(uint16_t label);
    ~AudioEmitter() override;
    const ClassRecord* ClassDescriptor() const override;

    FloatCurve curveKind1;
    FloatCurve curveKind2;
    FloatCurve curveKind3;
    FloatCurve curveKind0;
    AudioEmitterProperties properties;
    uint8_t needsUpdate = 0;
    uint64_t updateStamp = 0;
    int32_t assetId = 0;
    int32_t outputTargetId = 0;
    AudioChannelRef* channelRef = nullptr;
    BackendChannel* captureChannel = nullptr;
    uint8_t scheduledStartSet = 0;
    uint8_t scheduledStopSet = 0;
    int32_t storedSamplePosition = 0;
    uint8_t pausedByScript = 0;
    BackendEffect* effectParams = nullptr;
    AudioCachedParams* cachedParams = nullptr;
    AudioPlayer* player = nullptr;
    AudioTimeSource* timeSource = nullptr;
    uint8_t flagH = 0;
    uint8_t flagI = 0;
    int32_t intJ = 0;
    uint8_t flagK = 0;

    // Engine side: the values the forwarding operations last received.
    double forwardedDouble = 0.0;
    float forwardedFloat = 0.0f;
};
ClassRecord* AudioEmitter_Class();

// Assets the emitter plays through a player (the second asset family).
class AudioPlayerAsset : public EngineObject {
public:
    explicit AudioPlayerAsset(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
};
ClassRecord* AudioPlayerAsset_Class();

// Value of AudioEmitter_GetPlayerValue without a value source.
inline constexpr float kAudioPlayerValueDefault = 0.0f;
// Cached parameters holding this value read as unset.
inline constexpr float kAudioCachedParamUnset = -3.0e38f;
// Seconds per count of AudioEmitter_ForwardScaledCount.
inline constexpr double kAudioScaledCountFactor = 1.0 / 1000.0;

EngineObject* AudioEmitter_GetAsset(const AudioEmitter* emitter);
void AudioEmitter_SetAsset(AudioEmitter* emitter, EngineObject* asset);
EngineObject* AudioEmitter_GetOutputTarget(const AudioEmitter* emitter);
void AudioEmitter_SetOutputTarget(AudioEmitter* emitter, EngineObject* target);
float AudioEmitter_GetTime(const AudioEmitter* emitter);
void AudioEmitter_SetTime(AudioEmitter* emitter, float seconds);
int32_t AudioEmitter_GetTimeSamples(const AudioEmitter* emitter);
void AudioEmitter_SetTimeSamples(AudioEmitter* emitter, int32_t samples);
void AudioEmitter_ApplyFiniteFloat(AudioEmitter* emitter, float value);
void AudioEmitter_ScheduleStart(AudioEmitter* emitter, double seconds);
void AudioEmitter_ScheduleStop(AudioEmitter* emitter, double seconds);
void AudioEmitter_ForwardScaledCount(AudioEmitter* emitter, uint64_t count);
void AudioEmitter_ForwardDouble(AudioEmitter* emitter, double value);
void AudioEmitter_Pause(AudioEmitter* emitter);
void AudioEmitter_Resume(AudioEmitter* emitter);
bool AudioEmitter_IsPlaying(const AudioEmitter* emitter);
bool AudioEmitter_GetPlayerActive(const AudioEmitter* emitter);
void AudioEmitter_RunPlayer(AudioEmitter* emitter);
// The player's segment records (empty without a player); the entry point
// resolves each objectId and copies the visible fields.
const LabeledArray<AudioSegmentRecord>* AudioEmitter_GetSegments(const AudioEmitter* emitter);
float AudioEmitter_GetPlayerValue(const AudioEmitter* emitter);
uint64_t AudioEmitter_GetTimeSourceValue(const AudioEmitter* emitter);
bool AudioEmitter_SetEffectParam(AudioEmitter* emitter, int32_t index, float value);
bool AudioEmitter_GetEffectParam(AudioEmitter* emitter, int32_t index, float* value);
bool AudioEmitter_GetCachedParam(const AudioEmitter* emitter, int32_t index, float* value);
void AudioEmitter_Stop(AudioEmitter* emitter, bool flag);
// The emitter's object query: 1 when the id names the asset the emitter
// plays, else 0 (id 0, a null object, never matches).
int32_t AudioEmitter_CallWithObject(const AudioEmitter* emitter, const int32_t& objectId);

// The asset when assetId resolves to one of the sound-asset class range.
SoundAsset* AudioEmitter_ResolveSoundAsset(const AudioEmitter* emitter);
// Position in samples by the channel rules: stored without a channel object,
// the channel object's own without a back-end channel, else the back end's
// (checked; failure falls back to fallback).
int32_t AudioChannel_QueryPosition(const AudioChannelRef* ref, int32_t stored, int32_t fallback);
// The channel object of a channel wrapper, or null.
inline AudioChannelObject* AudioChannel_Object(const AudioChannelRef* ref) {
    return ref != nullptr ? ref->channel : nullptr;
}

}  // namespace orrery
