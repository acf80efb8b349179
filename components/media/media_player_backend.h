// MediaPlayerBackend: the object that plays one media stream, behind the
// playback component and the scripts that drive back ends directly. Its
// virtual operations are declared in the order of the back end's operation
// table, so the table's slot numbers follow this declaration order.
//
// The back end built here (MediaPlayerBackend_Construct) plays an in-memory
// stream description: its answers are the fields of MediaStreamDescription,
// set by whoever opens it. Everything runs on the script thread except the
// deferred release, which runs on a job (media_player_registry.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kMemoryLabelMedia = 103;
inline constexpr size_t kMediaPlayerBackendBytes = 168;
inline constexpr size_t kMediaPlayerBackendAlignment = 8;

using MediaSeekCallback = void (*)(void* context);

// What a back end reports about its playback state: slot 1 answers whether
// the player is settled (no requested seek under way), so settings may
// change; the state word is 0 idle, 1 playing, 2 paused, 3 ended.
class MediaPlayerState {
public:
    virtual ~MediaPlayerState() = default;
    virtual bool IsSettled() const { return seekRequested == 0; }

    uint8_t seekRequested = 0;
    int32_t state = 0;
};

inline constexpr HeldKind kMediaPlayerBackendHeld{"media player back end"};

class MediaPlayerBackend {
public:
    static constexpr const HeldKind& kHeldByScripts = kMediaPlayerBackendHeld;
    MediaPlayerBackend() { HeldObject_Enter(this); }
    virtual ~MediaPlayerBackend();                                   // 0
    virtual bool IsPlaying() = 0;                                    // 1
    virtual bool IsPaused() = 0;                                     // 2
    virtual double PlaybackTime() = 0;                               // 3
    virtual bool IsLooping() = 0;                                    // 4
    virtual void Reserved5() {}                                      // 5
    virtual void SetLooping(bool looping) = 0;                       // 6
    virtual int32_t Width() = 0;                                     // 7
    virtual int32_t Height() = 0;                                    // 8
    virtual void Reserved9() {}                                      // 9
    virtual float Length() = 0;                                      // 10
    virtual void Reserved11() {}                                     // 11
    virtual void Reserved12() {}                                     // 12
    virtual void Play() = 0;                                         // 13
    virtual void Pause() = 0;                                        // 14
    virtual bool IsReady() = 0;                                      // 15
    virtual bool CanSeek() = 0;                                      // 16
    virtual void SetMuted(bool muted) = 0;                           // 17
    virtual void Stop() = 0;                                         // 18
    virtual void SetPlaybackSpeed(float speed) = 0;                  // 19
    virtual void Reserved20() {}                                     // 20
    virtual uint16_t TrackCount() = 0;                               // 21
    virtual ShortString* TrackText(ShortString* area, uint16_t track) = 0;  // 22
    virtual uint16_t TrackChannels(uint16_t track) = 0;              // 23
    virtual uint32_t TrackSampleRate(uint16_t track) = 0;            // 24
    virtual bool HasAudio() = 0;                                     // 25
    virtual float TrackVolume(uint16_t track) = 0;                   // 26
    virtual void SetTrackVolume(uint16_t track, float volume) = 0;   // 27
    virtual bool TrackMuted(uint16_t track) = 0;                     // 28
    virtual void SetTrackMuted(uint16_t track, bool muted) = 0;      // 29
    virtual uint32_t AspectNumerator() = 0;                          // 30
    virtual uint32_t AspectDenominator() = 0;                        // 31
    virtual void Reserved32() {}                                     // 32
    virtual bool MayReleaseNow() = 0;                                // 33
    virtual void Reserved34() {}                                     // 34
    virtual void PrepareDeferredRelease() = 0;                       // 35
    virtual void BeginRelease() = 0;                                 // 36
    virtual MediaPlayerState* State() = 0;                           // 37
    virtual void Reserved38() {}                                     // 38
    virtual void Reserved39() {}                                     // 39
    virtual void Reserved40() {}                                     // 40
    virtual void Reserved41() {}                                     // 41
    virtual void SeekToTime(double time, MediaSeekCallback callback, void* context) = 0;      // 42
    virtual void SeekToFrame(int64_t frame, MediaSeekCallback callback, void* context) = 0;   // 43

    MediaSeekCallback completionCallback = nullptr;  // run when a requested seek completes
    void* callbackContext = nullptr;
    int64_t currentFrame = 0;
    uint8_t seekPending = 0;
    uint8_t scriptFlag = 0;
    ManagedHandle managedCallbackTarget = 0;  // a weak runtime handle, 0 for none
};

// The stream an in-memory back end plays.
struct MediaTrackDescription {
    uint32_t sampleRate;
    float volume;
    uint16_t channels;
    uint8_t muted;
};
inline constexpr uint16_t kMediaStreamTrackLimit = 4;

struct MediaStreamDescription {
    int32_t width = 0;
    int32_t height = 0;
    float length = 0;       // seconds
    double frameRate = 0;   // frames per second
    uint32_t aspectNumerator = 1;
    uint32_t aspectDenominator = 1;
    uint16_t trackCount = 0;  // at most kMediaStreamTrackLimit answer
    uint8_t ready = 0;
    uint8_t canSeek = 1;
    uint8_t mayReleaseNow = 1;
};

// The back end MediaPlayerBackend_Construct builds.
class StreamMediaPlayerBackend : public MediaPlayerBackend {
public:
    bool IsPlaying() override { return playing != 0; }
    bool IsPaused() override { return paused != 0; }
    double PlaybackTime() override;
    bool IsLooping() override { return looping != 0; }
    void SetLooping(bool value) override { looping = value; }
    int32_t Width() override { return stream.width; }
    int32_t Height() override { return stream.height; }
    float Length() override { return stream.length; }
    void Play() override;
    void Pause() override;
    bool IsReady() override { return stream.ready != 0; }
    bool CanSeek() override { return stream.canSeek != 0; }
    void SetMuted(bool value) override { muted = value; }
    void Stop() override;
    void SetPlaybackSpeed(float value) override { speed = value; }
    uint16_t TrackCount() override { return stream.trackCount; }
    ShortString* TrackText(ShortString* area, uint16_t track) override;
    uint16_t TrackChannels(uint16_t track) override;
    uint32_t TrackSampleRate(uint16_t track) override;
    bool HasAudio() override { return stream.trackCount != 0; }
    float TrackVolume(uint16_t track) override;
    void SetTrackVolume(uint16_t track, float volume) override;
    bool TrackMuted(uint16_t track) override;
    void SetTrackMuted(uint16_t track, bool value) override;
    uint32_t AspectNumerator() override { return stream.aspectNumerator; }
    uint32_t AspectDenominator() override { return stream.aspectDenominator; }
    bool MayReleaseNow() override { return stream.mayReleaseNow != 0; }
    void PrepareDeferredRelease() override { Stop(); }
    void BeginRelease() override { releasing = 1; }
    MediaPlayerState* State() override { return &state; }
    // The stream is in memory: a seek lands at once and its callback runs
    // before the call returns.
    void SeekToTime(double time, MediaSeekCallback callback, void* context) override;
    void SeekToFrame(int64_t frame, MediaSeekCallback callback, void* context) override;

    MediaPlayerState state;
    MediaStreamDescription stream;
    MediaTrackDescription tracks[kMediaStreamTrackLimit] = {};
    float speed = 1;
    uint8_t playing = 0;
    uint8_t paused = 0;
    uint8_t looping = 0;
    uint8_t muted = 0;
    uint8_t releasing = 0;
};
static_assert(sizeof(StreamMediaPlayerBackend) <= kMediaPlayerBackendBytes);

// Lets a runtime handle go; nothing once the runtime has been detached,
// which took its handles with it.
void MediaHandle_Release(ManagedHandle handle);

// Builds the in-memory back end in storage of kMediaPlayerBackendBytes.
MediaPlayerBackend* MediaPlayerBackend_Construct(void* storage);
// Runs slot 0 without freeing, then frees the storage (label 103) with the
// caller's source line.
void MediaPlayerBackend_DestroyAndFree(MediaPlayerBackend* backend, const char* file, int line);

// Keeps a weak handle to the managed object (replacing any earlier one) in
// the managed-callback-target field; null clears it.
void MediaPlayerBackend_SetCallbackTarget(MediaPlayerBackend* backend, ScriptObject* target);
// The release step after the back end's own first release step: playback
// stops and the callback target is let go.
void MediaPlayerBackend_Finish(MediaPlayerBackend* backend);
// Stops playback and returns to the first frame.
void MediaPlayerBackend_Halt(MediaPlayerBackend* backend);
// Playback speed, read and set.
float MediaPlayerBackend_GetSpeed(MediaPlayerBackend* backend);
void MediaPlayerBackend_SetSpeed(MediaPlayerBackend* backend, float speed);
// The picture size the back end should produce; options may be null for
// the defaults (the back end has none of its own yet).
void MediaPlayerBackend_SetOutputSize(MediaPlayerBackend* backend, int32_t width, int32_t height,
                                      const void* options);
// A track's volume flags: muted and whether the track plays at all.
void MediaPlayerBackend_SetTrackFlags(MediaPlayerBackend* backend, uint16_t track, bool muted, bool enabled);

// The two functions the back end's seeks call back: the first is handed to
// slots 42 and 43 with the back end as its context; it runs the completion
// callback, which for a script seek is the second.
void MediaPlayerBackend_OnSeekDone(void* backend);
void MediaPlayerBackend_OnScriptSeekDone(void* managedTarget);

}  // namespace orrery
