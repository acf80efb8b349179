/*
 * Turns changed playback settings into updates of the component's own fields and per-track lists,
 * and passes playback requests to a back end it does not own. Functions that report do so last,
 * through one optional hook, so a listener sees the state after the change. Without a back end
 * nothing plays, and the value and track-text queries fall back to the component's field or its
 * source clip. The track count has to be written before its reaction sizes the lists, and the
 * lists have to be sized before a track reference can be set.
 */
#include "components/media/media_playback_component.h"

#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(MediaPlaybackComponent, BaseComponent_Class(), 3690, kClassStored)

ORRERY_HOOK_SLOT(MediaPlaybackHooks, g_mediaPlaybackHooks, MediaPlayback,
                 ORRERY_HOST_HOOK_FIELD(MediaPlaybackHooks, reacted,
                                        "an editor or a video renderer told of each reaction of a playback "
                                        "component, by name and argument; without it the reactions take "
                                        "effect and nobody is told"))

namespace {
void Report(MediaPlaybackComponent* component, const char* reaction, int32_t argument = 0) {
    if (g_mediaPlaybackHooks->reacted != nullptr) g_mediaPlaybackHooks->reacted(component, reaction, argument);
}
}  // namespace

MediaPlaybackComponent::MediaPlaybackComponent(uint16_t label) : BaseComponent(label) {
    LabeledArray_Init(trackEnabled, label);
    LabeledArray_Init(trackReferences, label);
    LabeledArray_Init(trackFloats, label);
    LabeledArray_Init(trackFlags, label);
}

// The back end is not the component's: whoever made it (a script, the
// registry) releases it.
MediaPlaybackComponent::~MediaPlaybackComponent() {
    backend = nullptr;
    LabeledArray_FreeAndReset(trackEnabled);
    LabeledArray_FreeAndReset(trackReferences);
    LabeledArray_FreeAndReset(trackFloats);
    LabeledArray_FreeAndReset(trackFlags);
    ShortString_Destroy(sourceText);
    ShortString_Destroy(text);
}

void MediaPlaybackComponent::AfterClipChanged() { Report(this, "clip set-up"); }

void MediaPlaybackComponent_RefreshTargets(MediaPlaybackComponent* component) { Report(component, "refresh"); }
void MediaPlaybackComponent_OnReference2Changed(MediaPlaybackComponent* component) {
    Report(component, "reference 2 changed");
}
void MediaPlaybackComponent_OnClipChanged(MediaPlaybackComponent* component) { Report(component, "clip changed"); }

void MediaPlaybackComponent_OnTrackCountChanged(MediaPlaybackComponent* component) {
    const uint64_t n = component->trackCount;
    // All four lists are taken to have this one length, so none may be resized alone. It is read
    // before the resize, which would otherwise make old equal to n and leave new entries without
    // their defaults.
    const uint64_t old = component->trackEnabled.count;
    LabeledArray_Resize(component->trackEnabled, n);
    LabeledArray_Resize(component->trackReferences, n);
    LabeledArray_Resize(component->trackFloats, n);
    LabeledArray_Resize(component->trackFlags, n);
    // Going from 2 tracks to 5 fills entries 2, 3 and 4 and leaves 0 and 1 as they were set. Going
    // from 5 to 3 skips the loop, and growing back to 5 gives entries 3 and 4 the defaults again,
    // not their earlier values.
    for (uint64_t i = old; i < n; ++i) {
        component->trackEnabled.data[i] = 1;
        component->trackReferences.data[i] = 0;
        component->trackFloats.data[i] = 1.0f;
        component->trackFlags.data[i] = 0;
    }
    Report(component, "track count changed", static_cast<int32_t>(n));
}

// Records the mode in appliedMode and leaves the mode field alone; OnModeChanged writes neither
// and only reports.
void MediaPlaybackComponent_ApplyMode(MediaPlaybackComponent* component, int32_t mode) {
    component->appliedMode = mode;
    Report(component, "apply mode", mode);
}
void MediaPlaybackComponent_OnModeChanged(MediaPlaybackComponent* component, int32_t mode) {
    Report(component, "mode changed", mode);
}

void MediaPlaybackComponent_ActionA(MediaPlaybackComponent* component, int32_t code) {
    if (component->backend != nullptr) component->backend->Play();
    Report(component, "action A", code);
}
void MediaPlaybackComponent_ActionB(MediaPlaybackComponent* component, int32_t code) {
    if (component->backend != nullptr) component->backend->Stop();
    Report(component, "action B", code);
}
bool MediaPlaybackComponent_QueryA(MediaPlaybackComponent* component) { return component->backend != nullptr; }

void MediaPlaybackComponent_SetText(MediaPlaybackComponent* component, const ShortString* text) {
    ShortString_CopyFrom(component->text, *text);
    Report(component, "text");
}

ShortString* MediaPlaybackComponent_GetTrackText(MediaPlaybackComponent* component, ShortString* area,
                                                 uint16_t track) {
    // An attached back end has the last word: if it answers with an empty text, the clip is not
    // asked. Each path constructs area once, so the caller passes storage that holds no live
    // string.
    if (component->backend != nullptr) return component->backend->TrackText(area, track);
    if (const MediaClip* clip = MediaPlaybackComponent_SourceClip(component))
        return MediaClip_QueryTrackText(clip, area, track);
    ShortString_InitDefault(*area);
    return area;
}

void MediaPlaybackComponent_SetTrackReference(MediaPlaybackComponent* component, uint16_t track,
                                              EngineObject* object) {
    // A track past the end is ignored without a report, as is any track while the lists are still
    // empty.
    if (track >= component->trackReferences.count) return;
    component->trackReferences.data[track] = object != nullptr ? object->instanceId : 0;
    Report(component, "track reference", track);
}

void MediaPlaybackComponent_ApplyTimeMode(MediaPlaybackComponent* component) {
    // Leaving the external mode drops the time for good: 12.5 becomes 0 and is still 0 when mode 2
    // is chosen again.
    if (component->timeMode != kMediaTimeModeExternal) component->externalTime = 0;
    Report(component, "time mode", component->timeMode);
}

void MediaPlaybackComponent_ApplySetting4(MediaPlaybackComponent* component, int32_t value) {
    component->appliedSetting4 = value;
    Report(component, "apply setting 4", value);
}

double MediaPlaybackComponent_GetValue(MediaPlaybackComponent* component) {
    return component->backend != nullptr ? component->backend->PlaybackTime() : component->value;
}
// Does not seek: while a back end is attached, GetValue goes on answering that back end's playback
// time.
void MediaPlaybackComponent_SetValue(MediaPlaybackComponent* component, double value) { component->value = value; }
// The flag is not kept in the component, so without a back end it is only reported and one
// attached later does not get it from here.
void MediaPlaybackComponent_SetLoopFlag(MediaPlaybackComponent* component, bool loop) {
    if (component->backend != nullptr) component->backend->SetLooping(loop);
    Report(component, "loop", loop);
}

void MediaPlaybackComponent_OnSeekDone(void* component) {
    Report(static_cast<MediaPlaybackComponent*>(component), "seek done");
}
void MediaPlaybackComponent_Play(MediaPlaybackComponent* component) {
    if (component->backend != nullptr) component->backend->Play();
}
void MediaPlaybackComponent_Pause(MediaPlaybackComponent* component) {
    if (component->backend != nullptr) component->backend->Pause();
}
void MediaPlaybackComponent_Stop(MediaPlaybackComponent* component) {
    if (component->backend != nullptr) component->backend->Stop();
}
void MediaPlaybackComponent_SetBackendBlocked(MediaPlaybackComponent* component, bool blocked) {
    component->backendBlocked = blocked;
}
void MediaPlaybackComponent_StepFrames(MediaPlaybackComponent* component, int32_t frames) {
    MediaPlayerBackend* backend = component->backend;
    if (backend == nullptr) return;
    // Stepping by -5 from frame 3 gives -2, which becomes 0. The upper end is left to the back
    // end's seek, and with no callback passed OnSeekDone does not run for a step.
    const int64_t target = backend->currentFrame + frames;
    backend->SeekToFrame(target < 0 ? 0 : target, nullptr, nullptr);
}

MediaClip* MediaPlaybackComponent_SourceClip(const MediaPlaybackComponent* component) {
    if (component->sourceKind != 0) return nullptr;
    // The reference is an instance id, resolved at each call because it may name no object or one
    // of another class. The class test has to come before the static_cast, which checks nothing
    // itself.
    EngineObject* object = ResolveInstanceId(&component->clipReference);
    return object != nullptr && ClassIndex_IsDerivedFrom(Object_ClassIndex(object), MediaClip_Class())
               ? static_cast<MediaClip*>(object)
               : nullptr;
}

}  // namespace orrery
