// MediaPlaybackComponent: plays a media stream through a MediaPlayerBackend
// and takes the stream's facts from a MediaClip while the clip is its
// source. Its settings, references and per-track lists are set from scripts
// on the thread that owns the entity; the reactions below are what the
// engine does when they change.
#pragma once

#include <cstdint>

#include "components/media/media_clip.h"
#include "components/media/media_player_backend.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/entities/component.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr uint16_t kMediaPlaybackMaxTracks = 64;
// The mode in which the external time may be set.
inline constexpr int32_t kMediaTimeModeExternal = 2;
// The pending seek position that names no seek.
inline constexpr double kMediaNoPendingSeek = -1.0;

class MediaPlaybackComponent : public BaseComponent {
public:
    explicit MediaPlaybackComponent(uint16_t label);
    ~MediaPlaybackComponent() override;
    const ClassRecord* ClassDescriptor() const override;
    // Run last when the clip reference changed: the playback set-up follows
    // the new source.
    virtual void AfterClipChanged();

    MediaPlayerBackend* backend = nullptr;  // not owned
    int32_t outputReference = 0;
    double pendingSeekPosition = kMediaNoPendingSeek;
    uint8_t pendingSeekKind = 0;  // 0: the position is a frame
    uint8_t outputAvailable = 0;
    uint8_t suppressNotification = 0;
    uint8_t backendBlocked = 0;
    uint8_t outputReleaseMark = 0;
    double externalTime = 0;
    int32_t clipReference = 0;
    float floatSetting = 0;
    int32_t intSetting1 = 0;
    uint8_t autoFlag = 0;
    int32_t reference1 = 0;
    int32_t reference2 = 0;
    int32_t reference3 = 0;
    int32_t name = -1;  // a name id
    int32_t mode = 0;
    int32_t intSetting2 = 0;
    uint8_t useBackendValue = 0;
    int32_t sourceKind = 0;  // 0: the clip is the source
    int32_t intSetting4 = 0;
    uint8_t mirroredFlag = 0;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
    int32_t intSetting3 = 0;
    uint16_t trackCount = 0;
    LabeledArray<uint8_t> trackEnabled;
    LabeledArray<int32_t> trackReferences;
    LabeledArray<float> trackFloats;
    LabeledArray<uint8_t> trackFlags;
    int32_t timeMode = 0;
    ShortString sourceText;  // meaningful while the source kind is not 0
    ShortString text;
    int32_t appliedMode = 0;
    int32_t appliedSetting4 = 0;
    double value = 0;
};

ClassRecord* MediaPlaybackComponent_Class();

// What an editor or a renderer adds to the component's reactions: each
// reaction reports itself with its name and argument. The host's alone (no
// module of the library watches the reactions); without it nobody is told.
struct MediaPlaybackHooks {
    void (*reacted)(MediaPlaybackComponent* component, const char* reaction, int32_t argument);
};
extern HookSlot<MediaPlaybackHooks> g_mediaPlaybackHooks;
void MediaPlayback_InstallHooks(const MediaPlaybackHooks& hooks);
void MediaPlayback_UninstallHooks();

// The engine's reactions to changed settings.
void MediaPlaybackComponent_RefreshTargets(MediaPlaybackComponent* component);
void MediaPlaybackComponent_OnReference2Changed(MediaPlaybackComponent* component);
void MediaPlaybackComponent_OnClipChanged(MediaPlaybackComponent* component);
// Sizes the four per-track lists to the track count (new tracks enabled,
// at full volume, unflagged, without a reference).
void MediaPlaybackComponent_OnTrackCountChanged(MediaPlaybackComponent* component);
void MediaPlaybackComponent_ApplyMode(MediaPlaybackComponent* component, int32_t mode);
void MediaPlaybackComponent_OnModeChanged(MediaPlaybackComponent* component, int32_t mode);
// Action A starts playback, action B stops it; code 2 is what every caller passes.
void MediaPlaybackComponent_ActionA(MediaPlaybackComponent* component, int32_t code);
void MediaPlaybackComponent_ActionB(MediaPlaybackComponent* component, int32_t code);
// True when re-targeting may start action A: there is a back end to play.
bool MediaPlaybackComponent_QueryA(MediaPlaybackComponent* component);
void MediaPlaybackComponent_SetText(MediaPlaybackComponent* component, const ShortString* text);
// Constructs area (label 75) holding the track's text; returns area.
ShortString* MediaPlaybackComponent_GetTrackText(MediaPlaybackComponent* component, ShortString* area,
                                                 uint16_t track);
void MediaPlaybackComponent_SetTrackReference(MediaPlaybackComponent* component, uint16_t track,
                                              EngineObject* object);
// Follows a changed time mode: outside the external mode the external time
// no longer counts and reads 0.
void MediaPlaybackComponent_ApplyTimeMode(MediaPlaybackComponent* component);
void MediaPlaybackComponent_ApplySetting4(MediaPlaybackComponent* component, int32_t value);
// The component's playback value: the back end's playback time, or the
// component's own value without a back end.
double MediaPlaybackComponent_GetValue(MediaPlaybackComponent* component);
void MediaPlaybackComponent_SetValue(MediaPlaybackComponent* component, double value);
void MediaPlaybackComponent_SetLoopFlag(MediaPlaybackComponent* component, bool loop);

// The component's own seek-completion function, handed to its back end with
// the component as context.
void MediaPlaybackComponent_OnSeekDone(void* component);
// Playback started, paused and stopped on the back end (nothing without one).
void MediaPlaybackComponent_Play(MediaPlaybackComponent* component);
void MediaPlaybackComponent_Pause(MediaPlaybackComponent* component);
void MediaPlaybackComponent_Stop(MediaPlaybackComponent* component);
// While blocked, seeks wait as pending and no output is reported.
void MediaPlaybackComponent_SetBackendBlocked(MediaPlaybackComponent* component, bool blocked);
// Moves the current frame by frames (clamped at the first frame).
void MediaPlaybackComponent_StepFrames(MediaPlaybackComponent* component, int32_t frames);

// The clip the component plays while the clip is its source, else null.
MediaClip* MediaPlaybackComponent_SourceClip(const MediaPlaybackComponent* component);

}  // namespace orrery
