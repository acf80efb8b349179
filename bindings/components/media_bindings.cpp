/*
 * Puts media playback within reach of scripts: the player back end, the player registry, the
 * playback component that drives a back end, media clips, and media objects held through versioned
 * handles. Plain calls are bound as references to generated ScriptEntry functions; calls that
 * convert text, hold script objects or touch several parts are written out by hand. Component
 * setters store first and then notify and re-apply targets and mode, in an order that differs by
 * setter. Many component queries fall back from the back end to the source clip. The table at the
 * end publishes the entry points.
 */
#include "bindings/components/media_bindings.h"

#include "components/media/media_playback_component.h"
#include "components/media/media_player_backend.h"
#include "components/media/media_player_registry.h"
#include "platform/media_decoders.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_registry.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/versioned_handle.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Fixed numbers passed along with __FILE__ to the allocation and destruction calls. Because they
// are constants and not __LINE__, they stay the same when lines are added or moved here. The two
// refusal constants further down serve the error log in the same way.
inline constexpr int kBackendCreateLine = 428;
inline constexpr int kBackendDestroyLine = 434;

// A back-end slot as a free function, for the entry-point forms.
template <auto Method>
struct Slot;
// Takes a member function pointer apart into its return and argument types. Only non-const members
// of the back end match; a const one would select the undefined primary template and fail to
// compile.
template <class R, class... A, R (MediaPlayerBackend::*Method)(A...)>
struct Slot<Method> {
    // A call through a member pointer still dispatches virtually, so if the slot is virtual the
    // concrete back end's override runs.
    static R Call(MediaPlayerBackend* backend, A... arguments) { return (backend->*Method)(arguments...); }
};
// TargetNative stands for the back end argument, and the forms after it stand for the method's own
// arguments in order. A method with one argument therefore needs one more form, as
// SetPlaybackSpeed does, and Play needs none.
template <auto Method, class... Forms>
using BackendEntry = ScriptEntry<&Slot<Method>::Call, TargetNative, Forms...>;

// The five steps after the callback target: the state's seek-requested byte,
// the script completion with the target as its context, the seek itself with
// the back end as the seek callback's context, then seek-pending.
template <class Position, class Seek>
void ScriptSeek(MediaPlayerBackend* backend, ScriptObject* target, Position position, Seek seek) {
    // The slot belongs to this call. The target is put into it first, and what the hold returns is
    // what the back end is given as callback target.
    ScriptObject* held = nullptr;
    MediaPlayerBackend_SetCallbackTarget(backend, ScriptText_HoldReference(&held, target));
    // The context is read back from the back end and not taken from the target parameter, so this
    // line must follow SetCallbackTarget. Read earlier, it would be the value left by a previous
    // seek.
    void* context = reinterpret_cast<void*>(backend->managedCallbackTarget);
    // The request byte, completion and context are all in place before the seek starts, so a seek
    // that reports back before returning already finds this request's values and not those of the
    // last one.
    backend->State()->seekRequested = 1;
    // Two callbacks are in play. The one stored here carries the script target as its context; the
    // one handed to the seek below carries the back end.
    backend->completionCallback = &MediaPlayerBackend_OnScriptSeekDone;
    backend->callbackContext = context;
    (backend->*seek)(position, &MediaPlayerBackend_OnSeekDone, backend);
    // Written only after the seek call has returned, so code that runs inside that call still sees
    // the old value.
    backend->seekPending = 1;
}

}  // namespace

namespace script {

// Allocation and construction are separate steps: raw storage comes from the labelled allocator
// and the back end is then built in place. If the allocator returns null, nothing is constructed
// and the script gets null. A back end made here is given back through MediaPlayerBackend_Destroy.
MediaPlayerBackend* MediaPlayerBackend_Create() {
    void* storage = AllocLabeled(LabelledAllocator_Instance(), kMediaPlayerBackendBytes,
                                 kMediaPlayerBackendAlignment, kMemoryLabelMedia, 0, __FILE__, kBackendCreateLine);
    return storage != nullptr ? MediaPlayerBackend_Construct(storage) : nullptr;
}
// Accepts null and does nothing with it, which is why its table entry uses the null-target macro
// while the other back end entries use the ordinary one.
void MediaPlayerBackend_Destroy(MediaPlayerBackend* backend) {
    if (backend == nullptr) return;
    MediaPlayerBackend_DestroyAndFree(backend, __FILE__, kBackendDestroyLine);
}

// These names are references to functions, not wrappers with a body of their own. They carry the
// script-side name that the table at the end looks up, and a call goes directly to the generated
// entry.
inline constexpr auto& MediaPlayerBackend_Play = BackendEntry<&MediaPlayerBackend::Play>::Call;
inline constexpr auto& MediaPlayerBackend_Pause = BackendEntry<&MediaPlayerBackend::Pause>::Call;
inline constexpr auto& MediaPlayerBackend_Stop = BackendEntry<&MediaPlayerBackend::Stop>::Call;
inline constexpr auto& MediaPlayerBackend_SetPlaybackSpeed =
    BackendEntry<&MediaPlayerBackend::SetPlaybackSpeed, ArgSame>::Call;
// Returns the back end's raw numerator. The component's getter reduces the pair first, so for a
// back end reporting 64 over 48 this gives 64 while the component gives 4.
inline constexpr auto& MediaPlayerBackend_GetAspectNumerator =
    BackendEntry<&MediaPlayerBackend::AspectNumerator>::Call;
// ArgFlag is used where the script passes a flag byte, and ArgSame where the value goes through as
// it is.
inline constexpr auto& MediaPlayerBackend_SetLooping = BackendEntry<&MediaPlayerBackend::SetLooping, ArgFlag>::Call;
inline constexpr auto& MediaPlayerBackend_SetMuted = BackendEntry<&MediaPlayerBackend::SetMuted, ArgFlag>::Call;

// Only the field changes; no back end method is called to tell it about the new flag.
void MediaPlayerBackend_SetScriptFlag(MediaPlayerBackend* backend, uint8_t flag) {
    backend->scriptFlag = Script_NormaliseBool(flag);
}

// TrackText gets a local area to work in but returns a pointer, and both the reading and the
// destruction go through that pointer. The UTF-16 conversion has to come before the destruction,
// because it reads the characters of that text.
void MediaPlayerBackend_GetTrackText(MediaPlayerBackend* backend, uint16_t track, ScriptStringView* out) {
    ShortString area;
    ShortString* text = backend->TrackText(&area, track);
    Utf16ResultRecord result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(*text), ShortString_Size(*text));
    *out = result;
    ShortString_Destroy(*text);
}

// Both seeks share ScriptSeek. They differ only in the type of the position, a 64-bit frame number
// here and a double in SeekToTime, and in the back end method that receives it.
void MediaPlayerBackend_SeekToFrame(MediaPlayerBackend* backend, int64_t frame, ScriptObject* target) {
    ScriptSeek(backend, target, frame, &MediaPlayerBackend::SeekToFrame);
}
void MediaPlayerBackend_SeekToTime(MediaPlayerBackend* backend, double time, ScriptObject* target) {
    ScriptSeek(backend, target, time, &MediaPlayerBackend::SeekToTime);
}

// The engine function has the same name as this reference, so it must be written with orrery:: in
// front; unqualified, the name would mean the reference being declared.
inline constexpr auto& MediaPlayerBackend_Finish = ScriptEntry<&orrery::MediaPlayerBackend_Finish, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_Halt = ScriptEntry<&orrery::MediaPlayerBackend_Halt, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_GetSpeed =
    ScriptEntry<&orrery::MediaPlayerBackend_GetSpeed, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_SetSpeed =
    ScriptEntry<&orrery::MediaPlayerBackend_SetSpeed, TargetNative, ArgSame>::Call;
// Scripts have no way to supply the fourth argument of the engine function, so it is always null
// from here.
void MediaPlayerBackend_SetOutputSize(MediaPlayerBackend* backend, int32_t width, int32_t height) {
    orrery::MediaPlayerBackend_SetOutputSize(backend, width, height, nullptr);
}
inline constexpr auto& MediaPlayerBackend_SetTrackFlags =
    ScriptEntry<&orrery::MediaPlayerBackend_SetTrackFlags, TargetNative, ArgSame, ArgFlag, ArgFlag>::Call;

// The three objects are placed in local slots and the path is converted to a native string before
// the registry is called. The registry receives the slot contents, not the raw parameters, and any
// non-zero shared byte counts as true.
uint64_t MediaPlayerRegistry_Open(MediaPlayerRegistry* registry, ScriptStringView* path, ScriptObject* m1,
                                  ScriptObject* m2, ScriptObject* m3, uint8_t shared) {
    ScriptObject* held[3] = {};
    ScriptSlot_Store(&held[0], m1);
    ScriptSlot_Store(&held[1], m2);
    ScriptSlot_Store(&held[2], m3);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, path);
    ScriptStringArg_Marshal(&arg);
    // The path is passed by address, so it can be destroyed only after the call has returned. The
    // result is a plain number and does not depend on the text.
    const uint64_t result =
        orrery::MediaPlayerRegistry_Open(registry, &arg.text, held[0], held[1], held[2], shared != 0);
    ShortString_Destroy(arg.text);
    return result;
}
inline constexpr auto& MediaPlayerRegistry_Release =
    ScriptEntry<&orrery::MediaPlayerRegistry_Release, TargetNative, ArgSame>::Call;
inline constexpr auto& MediaPlayerRegistry_GetLiveCount =
    ScriptEntry<&orrery::MediaPlayerRegistry_LiveCount, TargetNative>::Call;
// Read without the lock: only the script thread changes the list.
int32_t MediaPlayerRegistry_GetSecondaryCount() {
    // The slot holds a pointer to the registry and may be empty. In that case the count is 0, and
    // the registry is not created merely to answer the question.
    const MediaPlayerRegistry* registry = *orrery::MediaPlayerRegistry_Slot();
    return registry != nullptr ? static_cast<int32_t>(registry->secondary.count) : 0;
}
inline constexpr auto& MediaPlayerRegistry_CountOpen =
    ScriptEntry<&orrery::MediaPlayerRegistry_CountOpen, TargetNative>::Call;

}  // namespace script


// ---------------------------------------------------------------------------
// The playback component's settings. The first argument is the native
// component; nothing is tested.

namespace {

using Playback = MediaPlaybackComponent;

inline constexpr int kExternalTimeRefusedLine = 1390;

// The notification step of every setter: skipped while the component
// suppresses it (and, inside, while change tracking is off).
void Notify(Playback* component) {
    if (component->suppressNotification == 0) ChangeNotify_Fire(component);
}

// Compare, store, notify; floats compare as floats, so NaN always stores.
template <auto Field, class T>
void SetNotified(Playback* component, T value) {
    // An equal value ends the call with no store and no notification. For a float field this also
    // means that setting -0.0 over 0.0 changes nothing, since the two compare equal.
    if (component->*Field == value) return;
    component->*Field = value;
    Notify(component);
}
// The value type is taken from the field itself, so the script-side parameter always has the
// field's exact type. Use Set and Get for numbers, SetFlag and GetFlag for flags stored as bytes.
template <auto Field>
struct Setting {
    using T = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type;
    static void Set(Playback* component, T value) { SetNotified<Field>(component, value); }
    // The byte is normalised before the comparison. Two different non-zero bytes that normalise to
    // the same value therefore count as no change and cause no notification.
    static void SetFlag(Playback* component, uint8_t flag) { SetNotified<Field>(component, Script_NormaliseBool(flag)); }
    static T Get(Playback* component) { return component->*Field; }
    static bool GetFlag(Playback* component) { return component->*Field != 0; }
};

// The component keeps instance ids and not pointers. Each call resolves the id afresh and then
// turns the object into its script-side form, so no object pointer is cached between calls.
ScriptObject* ObjectOfId(const int32_t& id) { return ObjectResult(ResolveInstanceId(&id)); }

// The re-targeting start: only with the auto flag, a back end to play and
// the component active.
void MaybeStartAfterRetarget(Playback* component) {
    // The tests run from left to right, so QueryA is not called at all when the auto flag is off.
    // The 2 is the same argument that the script entry for ActionA passes.
    if (component->autoFlag != 0 && MediaPlaybackComponent_QueryA(component) && component->active != 0)
        MediaPlaybackComponent_ActionA(component, 2);
}

// Steps 1 and 2 of every reference setter; false when nothing changed.
bool StoreReference(int32_t& field, EngineObject* object) {
    // The comparison is between objects, not ids. If the stored id resolves to null and the new
    // object is null as well, this counts as no change and the old id stays in the field.
    if (ResolveInstanceId(&field) == object) return false;
    // An id of 0 stands for no object. Callers run their follow-up steps only when this function
    // returns true, so those steps already see the new id.
    field = object != nullptr ? object->instanceId : 0;
    return true;
}

}  // namespace

namespace script {

// Settings bound this way do nothing beyond compare, store and notify. A setting that has to reach
// the back end or re-apply the mode needs a setter of its own, like the ones below.
inline constexpr auto& MediaPlaybackComponent_SetFloatSetting = Setting<&Playback::floatSetting>::Set;
inline constexpr auto& MediaPlaybackComponent_SetIntSetting1 = Setting<&Playback::intSetting1>::Set;
inline constexpr auto& MediaPlaybackComponent_SetIntSetting2 = Setting<&Playback::intSetting2>::Set;
inline constexpr auto& MediaPlaybackComponent_SetIntSetting3 = Setting<&Playback::intSetting3>::Set;
inline constexpr auto& MediaPlaybackComponent_SetAutoFlag = Setting<&Playback::autoFlag>::SetFlag;
inline constexpr auto& MediaPlaybackComponent_SetFlag2 = Setting<&Playback::flag2>::SetFlag;
inline constexpr auto& MediaPlaybackComponent_SetFlag3 = Setting<&Playback::flag3>::SetFlag;
inline constexpr auto& MediaPlaybackComponent_GetAutoFlag = Setting<&Playback::autoFlag>::GetFlag;
inline constexpr auto& MediaPlaybackComponent_GetFlag3 = Setting<&Playback::flag3>::GetFlag;
// Only the getter is generic. The setter is written by hand because the back end has to be told of
// the value too.
inline constexpr auto& MediaPlaybackComponent_GetMirroredFlag = Setting<&Playback::mirroredFlag>::GetFlag;
inline constexpr auto& MediaPlaybackComponent_GetUseBackendValue = Setting<&Playback::useBackendValue>::GetFlag;
// Returns the component's own stored count. GetSourceTrackCount is the one that asks the back end
// and the clip.
inline constexpr auto& MediaPlaybackComponent_GetTrackCount = Setting<&Playback::trackCount>::Get;

// The back end hears of the new value before anyone is notified.
void MediaPlaybackComponent_SetMirroredFlag(Playback* component, uint8_t flag) {
    const uint8_t value = Script_NormaliseBool(flag);
    // An unchanged flag returns here, so the back end is not told again either.
    if (component->mirroredFlag == value) return;
    component->mirroredFlag = value;
    // With no back end, the value simply stays in the field.
    if (component->backend != nullptr) component->backend->SetLooping(value != 0);
    Notify(component);
}

void MediaPlaybackComponent_SetMode(Playback* component, int32_t mode) {
    if (component->mode == mode) return;
    // The mode is stored before anything else because Notify and RefreshTargets receive only the
    // component and can learn the new mode only from this field.
    component->mode = mode;
    Notify(component);
    // Targets are refreshed before the mode is applied, and the mode-changed hook comes last.
    // SetClip, SetReference2 and SetSourceKind keep the same order of refresh and then apply.
    MediaPlaybackComponent_RefreshTargets(component);
    MediaPlaybackComponent_ApplyMode(component, mode);
    MediaPlaybackComponent_OnModeChanged(component, mode);
}

// The limit does not depend on the component, so the argument is ignored. SetTrackCount clamps to
// this same value.
int32_t MediaPlaybackComponent_GetMaxTrackCount(Playback*) { return kMediaPlaybackMaxTracks; }

ScriptObject* MediaPlaybackComponent_GetClip(Playback* component) { return ObjectOfId(component->clipReference); }
ScriptObject* MediaPlaybackComponent_GetReference1(Playback* component) { return ObjectOfId(component->reference1); }
ScriptObject* MediaPlaybackComponent_GetReference2(Playback* component) { return ObjectOfId(component->reference2); }
ScriptObject* MediaPlaybackComponent_GetReference3(Playback* component) { return ObjectOfId(component->reference3); }

// Changing the clip re-targets the whole component: store, notify, refresh, apply, tell the hook,
// perhaps start, and finally AfterClipChanged. If the clip is the same object as before, none of
// this happens.
void MediaPlaybackComponent_SetClip(Playback* component, EngineObject* clip) {
    if (!StoreReference(component->clipReference, clip)) return;
    // Assigning a real clip also makes the clip the source, which is kind 0. Assigning null leaves
    // the source kind alone. The store is direct, so this switch does not run the steps of
    // SetSourceKind; the lines below cover them.
    if (clip != nullptr && component->sourceKind != 0) component->sourceKind = 0;
    Notify(component);
    MediaPlaybackComponent_RefreshTargets(component);
    MediaPlaybackComponent_ApplyMode(component, component->mode);
    // This finds the engine function in the enclosing namespace, because the script reference of
    // the same name is declared further down. Moving that declaration above this line would change
    // what the name means here.
    MediaPlaybackComponent_OnClipChanged(component);
    MaybeStartAfterRetarget(component);
    component->AfterClipChanged();
}
// The lightest of the reference setters: targets are not refreshed and the mode is not re-applied,
// only the mode-changed hook runs with the current mode.
void MediaPlaybackComponent_SetReference1(Playback* component, EngineObject* object) {
    if (!StoreReference(component->reference1, object)) return;
    Notify(component);
    MediaPlaybackComponent_OnModeChanged(component, component->mode);
}
// Unlike the other reference setters, this one notifies last, after its own hook, the refresh, the
// re-apply and a possible start. Listeners are therefore told once the component has been set up
// for the new object.
void MediaPlaybackComponent_SetReference2(Playback* component, EngineObject* object) {
    if (!StoreReference(component->reference2, object)) return;
    MediaPlaybackComponent_OnReference2Changed(component);
    MediaPlaybackComponent_RefreshTargets(component);
    MediaPlaybackComponent_ApplyMode(component, component->mode);
    MaybeStartAfterRetarget(component);
    Notify(component);
}
// Re-applies the current mode but neither refreshes the targets nor starts playback.
void MediaPlaybackComponent_SetReference3(Playback* component, EngineObject* object) {
    if (!StoreReference(component->reference3, object)) return;
    Notify(component);
    MediaPlaybackComponent_ApplyMode(component, component->mode);
}

void MediaPlaybackComponent_GetName(Playback* component, ScriptStringView* out) {
    ShortString text;
    // A name id of -1 means that no name is set, and the script then gets an empty string without
    // the name table being asked.
    ShortString_AssignCString(text, component->name != -1 ? NameId_GetText(&component->name) : "");
    Utf16ResultRecord result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(text), ShortString_Size(text));
    *out = result;
    ShortString_Destroy(text);
}
void MediaPlaybackComponent_SetName(Playback* component, ScriptStringView* name) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    // Starts as the no-name id, so that is what remains if the lookup leaves it unwritten.
    int32_t id = -1;
    NameId_FromText(&id, ShortString_CStr(arg.text));
    // Names are compared as ids. An unchanged name skips the re-apply, and a changed one
    // re-applies the mode but is not notified from here.
    if (id != component->name) {
        component->name = id;
        MediaPlaybackComponent_ApplyMode(component, component->mode);
    }
    // Reached on both paths, since the converted string exists whether or not the name changed.
    ShortString_Destroy(arg.text);
}
// Only converts the text and passes it on by address; comparing, storing and any notification are
// left to the engine function. The native string has to live until that call returns.
void MediaPlaybackComponent_SetText(Playback* component, ScriptStringView* text) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    orrery::MediaPlaybackComponent_SetText(component, &arg.text);
    ShortString_Destroy(arg.text);
}

// Only a source other than the clip has a track count of its own.
void MediaPlaybackComponent_SetTrackCount(Playback* component, uint16_t count) {
    if (component->sourceKind == 0) return;
    // Clamping comes before the comparison, so asking for more than the limit when the count is
    // already at the limit counts as no change.
    const uint16_t n = std::min(count, kMediaPlaybackMaxTracks);
    if (n == component->trackCount) return;
    component->trackCount = n;
    // The hook runs before the notification, so listeners hear of the change only after the hook
    // has returned.
    MediaPlaybackComponent_OnTrackCountChanged(component);
    Notify(component);
}
// Notifies whether or not the track was there to take the flag.
void MediaPlaybackComponent_SetTrackEnabled(Playback* component, uint16_t track, uint8_t flag) {
    if (track < component->trackEnabled.count) component->trackEnabled.data[track] = Script_NormaliseBool(flag);
    Notify(component);
}
// A track beyond the array reads as disabled, so false does not tell a missing track from one that
// is switched off.
bool MediaPlaybackComponent_GetTrackEnabled(Playback* component, uint16_t track) {
    return track < component->trackEnabled.count && component->trackEnabled.data[track] != 0;
}
ScriptObject* MediaPlaybackComponent_GetTrackReference(Playback* component, uint16_t track) {
    return track < component->trackReferences.count ? ObjectOfId(component->trackReferences.data[track]) : nullptr;
}
inline constexpr auto& MediaPlaybackComponent_SetTrackReference =
    ScriptEntry<&orrery::MediaPlaybackComponent_SetTrackReference, TargetNative, ArgSame, ArgSame>::Call;

// There is no comparison here: setting the current mode again still applies it. This function does
// not notify by itself.
void MediaPlaybackComponent_SetTimeMode(Playback* component, int32_t mode) {
    component->timeMode = mode;
    MediaPlaybackComponent_ApplyTimeMode(component);
}
inline constexpr auto& MediaPlaybackComponent_GetExternalTime = Setting<&Playback::externalTime>::Get;
void MediaPlaybackComponent_SetExternalTime(Playback* component, double time) {
    // A refused call leaves the stored time as it was and only logs. The getter above has no such
    // test and returns the stored value in any time mode.
    if (component->timeMode != kMediaTimeModeExternal) {
        Binding_LogError(__FILE__, kExternalTimeRefusedLine, kLogModePhysics, component->instanceId,
                         "The external time can be set only while the time mode is external.");
        return;
    }
    component->externalTime = time;
}

}  // namespace script

// ---------------------------------------------------------------------------
// The playback component's queries and controls: the back end answers while
// it is ready and its answer is usable, then the clip while it is the
// source, then the default.

namespace {

// A missing back end and one that is not ready look the same to callers, who then go on to the
// clip. Readiness is asked anew on each call.
MediaPlayerBackend* ReadyBackend(Playback* component) {
    MediaPlayerBackend* backend = component->backend;
    return backend != nullptr && backend->IsReady() ? backend : nullptr;
}

// Euclid on unsigned 32-bit values; the divisor of (a, 0) is a.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b) {
    // With (1080, 1920) the first round only swaps the pair, since 1080 % 1920 is 1080. The pairs
    // that follow are (1080, 840), (840, 240), (240, 120) and (120, 0), so the result is 120 and
    // 1080 over 1920 reduces to 9 over 16.
    while (b != 0) {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}
struct Aspect {
    uint32_t numerator;
    uint32_t denominator;
};
// The back end's aspect reduced when its denominator is above 1; a reduced
// denominator of 0 is not an answer.
bool BackendAspect(Playback* component, Aspect* out) {
    // On false, the caller's pair is left untouched. On true, both halves come from the same back
    // end.
    MediaPlayerBackend* backend = ReadyBackend(component);
    if (backend == nullptr) return false;
    uint32_t d = backend->AspectDenominator();
    uint32_t n = backend->AspectNumerator();
    // The divisor cannot be 0 here because d is at least 2. A denominator of 1 needs no reducing,
    // and 0 skips this block and is refused below. A numerator of 0 is accepted: 0 over 5 has the
    // divisor 5 and becomes 0 over 1.
    if (d > 1) {
        const uint32_t divisor = GreatestCommonDivisor(d, n);
        d /= divisor;
        n /= divisor;
    }
    if (d == 0) return false;
    *out = {n, d};
    return true;
}
Aspect FallbackAspect(Playback* component) {
    Aspect aspect{1, 1};
    if (BackendAspect(component, &aspect)) return aspect;
    // The clip's pair is returned as stored, without reduction. 64 over 48 comes back unchanged
    // from a clip but as 4 over 3 from a back end.
    if (const MediaClip* clip = MediaPlaybackComponent_SourceClip(component))
        return {clip->aspectNumerator, clip->aspectDenominator};
    return {1, 1};
}

// Yes-or-no questions put directly to the back end. A missing back end answers false, and
// readiness is not tested, in contrast to the queries that use ReadyBackend.
template <auto Query>
bool BackendQuery(Playback* component) {
    return component->backend != nullptr && (component->backend->*Query)();
}

// Both conditions count: an output that is available is still treated as not shown while the back
// end is blocked. HasOutput, GetOutput and Halt all rely on this one test.
bool OutputShown(const Playback* component) {
    return component->outputAvailable != 0 && component->backendBlocked == 0;
}

}  // namespace

namespace script {

double MediaPlaybackComponent_GetLength(Playback* component) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        const float length = backend->Length();
        // Zero, negative and NaN lengths all fail this test and lead on to the clip. A usable
        // length is a float widened to double on return, while the clip's length is returned
        // through the double directly.
        if (length > 0) return length;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? MediaClip_GetLength(clip) : 0.0;
}
int32_t MediaPlaybackComponent_GetWidth(Playback* component) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        // A width of 0 or less is taken as no answer, so a ready back end that reports none still
        // yields to the clip. The height works the same way.
        const int32_t width = backend->Width();
        if (width > 0) return width;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? static_cast<int32_t>(clip->width) : 0;
}
int32_t MediaPlaybackComponent_GetHeight(Playback* component) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        const int32_t height = backend->Height();
        if (height > 0) return height;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? static_cast<int32_t>(clip->height) : 0;
}
// Each of the two getters works out the whole pair again and returns half of it. A script that
// needs a matching pair should read both while the back end's readiness does not change.
uint32_t MediaPlaybackComponent_GetAspectNumerator(Playback* component) { return FallbackAspect(component).numerator; }
uint32_t MediaPlaybackComponent_GetAspectDenominator(Playback* component) {
    return FallbackAspect(component).denominator;
}
uint16_t MediaPlaybackComponent_GetSourceTrackCount(Playback* component) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        // The count is unsigned, so 0 is the only value treated as no answer.
        const uint16_t count = backend->TrackCount();
        if (count != 0) return count;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? MediaClip_GetTrackCount(clip) : 0;
}
uint16_t MediaPlaybackComponent_GetTrackValueA(Playback* component, uint16_t track) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        // The track index is passed on without a range check here, to the back end and to the clip
        // alike. A value of 0 from the back end means asking the clip instead.
        const uint16_t value = backend->TrackChannels(track);
        if (value != 0) return value;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? MediaClip_GetTrackValueA(clip, track) : 0;
}
uint32_t MediaPlaybackComponent_GetTrackValueB(Playback* component, uint16_t track) {
    if (MediaPlayerBackend* backend = ReadyBackend(component)) {
        const uint32_t value = backend->TrackSampleRate(track);
        if (value != 0) return value;
    }
    const MediaClip* clip = MediaPlaybackComponent_SourceClip(component);
    return clip != nullptr ? MediaClip_GetTrackValueB(clip, track) : 0;
}

// Having no back end counts as settled, since nothing is under way. This is the opposite default
// to the playing and paused queries, which are false in that case.
bool MediaPlaybackComponent_IsSettled(Playback* component) {
    return component->backend == nullptr || component->backend->State()->IsSettled();
}
inline constexpr auto& MediaPlaybackComponent_IsPlaying = BackendQuery<&MediaPlayerBackend::IsPlaying>;
inline constexpr auto& MediaPlaybackComponent_IsPaused = BackendQuery<&MediaPlayerBackend::IsPaused>;
inline constexpr auto& MediaPlaybackComponent_IsLooping = BackendQuery<&MediaPlayerBackend::IsLooping>;
inline constexpr auto& MediaPlaybackComponent_CanSeek = BackendQuery<&MediaPlayerBackend::CanSeek>;
inline constexpr auto& MediaPlaybackComponent_HasAudio = BackendQuery<&MediaPlayerBackend::HasAudio>;
// Without a back end the result is -1, so it can be told apart from frame 0. The frame is read
// straight from the back end's field, with no test of readiness.
int64_t MediaPlaybackComponent_GetCurrentFrame(Playback* component) {
    return component->backend != nullptr ? component->backend->currentFrame : -1;
}
double MediaPlaybackComponent_GetPlaybackValue(Playback* component) {
    if (component->backend == nullptr) return 0.0;
    // The flag chooses between the back end's own time and the value the component works out.
    // Without a back end neither is asked and the result is 0.
    if (component->useBackendValue != 0) return component->backend->PlaybackTime();
    return orrery::MediaPlaybackComponent_GetValue(component);
}

bool MediaPlaybackComponent_HasOutput(Playback* component) { return OutputShown(component); }
ScriptObject* MediaPlaybackComponent_GetOutput(Playback* component) {
    // HasOutput does not look at the back end but this getter does, so without one it returns null
    // whatever HasOutput says.
    if (component->backend == nullptr || !OutputShown(component)) return nullptr;
    return ObjectOfId(component->outputReference);
}

float MediaPlaybackComponent_GetTrackFloat(Playback* component, uint16_t track) {
    // While a back end exists it is the one that answers, and the index is not checked here. The
    // component's own array is used only when there is none.
    if (component->backend != nullptr) return component->backend->TrackVolume(track);
    return track < component->trackFloats.count ? component->trackFloats.data[track] : 0.0f;
}
void MediaPlaybackComponent_SetTrackFloat(Playback* component, uint16_t track, float value) {
    // The range is that of the component's array. A track outside it is ignored entirely: the back
    // end is not told and nobody is notified, unlike SetTrackEnabled.
    if (track >= component->trackFloats.count) return;
    // The value is kept in the component as well as sent to the back end, so it can still be read
    // when there is no back end. Setting an equal value is not filtered out and notifies again.
    component->trackFloats.data[track] = value;
    if (component->backend != nullptr) component->backend->SetTrackVolume(track, value);
    Notify(component);
}
bool MediaPlaybackComponent_GetTrackFlag(Playback* component, uint16_t track) {
    if (component->backend != nullptr) return component->backend->TrackMuted(track);
    return track < component->trackFlags.count && component->trackFlags.data[track] != 0;
}
void MediaPlaybackComponent_SetTrackFlag(Playback* component, uint16_t track, uint8_t flag) {
    if (track >= component->trackFlags.count) return;
    // The stored byte and the bool sent to the back end both come from this one normalised value,
    // so they cannot disagree.
    const uint8_t value = Script_NormaliseBool(flag);
    component->trackFlags.data[track] = value;
    if (component->backend != nullptr) component->backend->SetTrackMuted(track, value != 0);
    Notify(component);
}

void MediaPlaybackComponent_GetTrackText(Playback* component, uint16_t track, ScriptStringView* out) {
    ShortString area;
    ShortString* text = orrery::MediaPlaybackComponent_GetTrackText(component, &area, track);
    Utf16ResultRecord result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(*text), ShortString_Size(*text));
    *out = result;
    ShortString_Destroy(*text);
}

// A blocked or missing back end keeps the frame as the pending seek.
void MediaPlaybackComponent_SeekToFrame(Playback* component, int64_t frame) {
    MediaPlayerBackend* backend = component->backend;
    if (backend == nullptr || component->backendBlocked != 0) {
        // Kind 0 goes with a position given as a frame number. The position field is a double,
        // which holds every whole frame number exactly up to 2 to the power of 53. A later call
        // made in this state replaces the kept position.
        component->pendingSeekKind = 0;
        component->pendingSeekPosition = static_cast<double>(frame);
        return;
    }
    // The same sequence as ScriptSeek, except that the completion and its context belong to the
    // component and no script object is held. Completion and context are again set before the seek
    // starts.
    backend->State()->seekRequested = 1;
    backend->completionCallback = &MediaPlaybackComponent_OnSeekDone;
    backend->callbackContext = component;
    backend->SeekToFrame(frame, &MediaPlayerBackend_OnSeekDone, backend);
    backend->seekPending = 1;
    // The seek has now been issued, so any position kept by an earlier call is cleared and does
    // not remain pending.
    component->pendingSeekPosition = kMediaNoPendingSeek;
}

void MediaPlaybackComponent_Halt(Playback* component) {
    // Only a back end that is playing goes through ActionB first; one that is paused or stopped
    // goes straight to the halt.
    if (component->backend != nullptr && component->backend->IsPlaying())
        orrery::MediaPlaybackComponent_ActionB(component, 2);
    // Read from the component again after ActionB and not kept across that call, so a back end
    // that was removed in the meantime is noticed here.
    MediaPlayerBackend* backend = component->backend;
    if (backend == nullptr) return;
    // The mark is set before the back end is halted, and only when an output was being shown.
    if (OutputShown(component)) component->outputReleaseMark = 1;
    MediaPlayerBackend_Halt(backend);
}

// Scripts do not choose the second argument; it is the same fixed 2 that Halt and the automatic
// start use.
void MediaPlaybackComponent_ActionA(Playback* component) { orrery::MediaPlaybackComponent_ActionA(component, 2); }
void MediaPlaybackComponent_ActionB(Playback* component) { orrery::MediaPlaybackComponent_ActionB(component, 2); }
inline constexpr auto& MediaPlaybackComponent_OnClipChanged =
    ScriptEntry<&orrery::MediaPlaybackComponent_OnClipChanged, TargetNative>::Call;
inline constexpr auto& MediaPlaybackComponent_GetValue =
    ScriptEntry<&orrery::MediaPlaybackComponent_GetValue, TargetNative>::Call;
inline constexpr auto& MediaPlaybackComponent_SetLoopFlag =
    ScriptEntry<&orrery::MediaPlaybackComponent_SetLoopFlag, TargetNative, ArgFlag>::Call;
inline constexpr auto& MediaPlaybackComponent_SetValue =
    ScriptEntry<&orrery::MediaPlaybackComponent_SetValue, TargetNative, ArgSame>::Call;
inline constexpr auto& MediaPlaybackComponent_Play =
    ScriptEntry<&orrery::MediaPlaybackComponent_Play, TargetNative>::Call;
inline constexpr auto& MediaPlaybackComponent_Pause =
    ScriptEntry<&orrery::MediaPlaybackComponent_Pause, TargetNative>::Call;
inline constexpr auto& MediaPlaybackComponent_Stop =
    ScriptEntry<&orrery::MediaPlaybackComponent_Stop, TargetNative>::Call;
inline constexpr auto& MediaPlaybackComponent_SetBackendBlocked =
    ScriptEntry<&orrery::MediaPlaybackComponent_SetBackendBlocked, TargetNative, ArgSame>::Call;
inline constexpr auto& MediaPlaybackComponent_StepFrames =
    ScriptEntry<&orrery::MediaPlaybackComponent_StepFrames, TargetNative, ArgSame>::Call;

}  // namespace script

// ---------------------------------------------------------------------------
// Media clips, script-held media objects behind versioned handles, and the
// component members left: source kind, setting 4, source text, registry count.

namespace {

inline constexpr int kSetting4RefusedLine = 1467;
// Describes the argument for the null-reference error raised by VersionedMediaObject_Operation.
const ScriptArgDescriptor kMediaObject = {"object", nullptr, nullptr, nullptr};

// The UTF-16 result record of a text, through the caller's out address.
void TextResult(ScriptStringView* out, const ShortString& text) {
    Utf16ResultRecord result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(text), ShortString_Size(text));
    *out = result;
}

// A live slot whose object has gone is refused like a stale handle.
VersionedMediaObject* CheckedObject(const VersionedHandle* handle, ScriptError* error) {
    // Both failures end the same way, with null returned and the error filled in, so callers need
    // to test only the pointer.
    if (!VersionedHandle_Check(handle, error)) return nullptr;
    auto* object = static_cast<VersionedMediaObject*>(handle->record->object);
    if (object == nullptr)
        Script_MakeArgumentError(error, "The %s is not valid: it was destroyed, or it belongs to another object.",
                                 "handle");
    return object;
}

// The check first; work(object) only on a valid handle, else the fallback;
// the filled record raised after the work's locals are gone.
template <class Work, class Result = std::invoke_result_t<Work, VersionedMediaObject*>>
Result OnMediaObject(const VersionedHandle* handle, Work&& work, Result fallback = Result{}) {
    // The error is collected in a local record while the work runs. On a bad handle the work is
    // skipped, and the result stays at the fallback, which is false or 0 unless the caller gives
    // another.
    ScriptError error{};
    Result result = fallback;
    if (VersionedMediaObject* object = CheckedObject(handle, &error)) result = work(object);
    Script_RaiseIfPending(error);
    return result;
}
// A separate form is needed because the version above stores the result of the work in a variable,
// which is impossible for void.
template <class Work>
void OnMediaObjectVoid(const VersionedHandle* handle, Work&& work) {
    ScriptError error{};
    if (VersionedMediaObject* object = CheckedObject(handle, &error)) work(object);
    Script_RaiseIfPending(error);
}

}  // namespace

// Only the object is tested for null; the back end is passed on as given. The error is recorded
// and not raised here, which leaves the raising to the caller.
bool VersionedMediaObject_Operation(VersionedMediaObject* object, MediaPlayerBackend* backend, bool loop,
                                    ScriptError* error) {
    if (object == nullptr) {
        Script_MakeNullReferenceError(error, &kMediaObject);
        return false;
    }
    VersionedMediaObject_AttachBackend(object, backend, loop);
    return true;
}

namespace script {

// From here on, the unqualified name inside this namespace means the script entry. The component's
// GetLength above was compiled before this declaration and uses the engine function.
inline constexpr auto& MediaClip_GetLength = ScriptEntry<&orrery::MediaClip_GetLength, TargetNative>::Call;
inline constexpr auto& MediaClip_GetRate = ScriptEntry<&orrery::MediaClip_GetRate, TargetNative>::Call;
inline constexpr auto& MediaClip_GetTrackCount = ScriptEntry<&orrery::MediaClip_GetTrackCount, TargetNative>::Call;
inline constexpr auto& MediaClip_GetTrackValueA =
    ScriptEntry<&orrery::MediaClip_GetTrackValueA, TargetNative, ArgSame>::Call;
inline constexpr auto& MediaClip_GetTrackValueB =
    ScriptEntry<&orrery::MediaClip_GetTrackValueB, TargetNative, ArgSame>::Call;
// This text belongs to the clip and must not be destroyed here. The track text below is delivered
// through a local area and has to be destroyed after the conversion.
void MediaClip_GetText(MediaClip* clip, ScriptStringView* out) { TextResult(out, clip->text); }
void MediaClip_GetTrackText(MediaClip* clip, uint16_t track, ScriptStringView* out) {
    ShortString area;
    ShortString* text = MediaClip_QueryTrackText(clip, &area, track);
    TextResult(out, *text);
    ShortString_Destroy(*text);
}

void VersionedMediaObject_SetClip(const VersionedHandle* handle, EngineObject* clip) {
    OnMediaObjectVoid(handle, [&](VersionedMediaObject* object) {
        // The id is stored first, whatever the object's class, and the length is then worked out
        // from the stored id.
        object->clipReference = clip != nullptr ? clip->instanceId : 0;
        EngineObject* resolved = ResolveInstanceId(&object->clipReference);
        // The parameter can be any engine object, so the class is checked before the cast. Null or
        // an object that is not a clip gives the length 0. The length is taken once, at this
        // moment, and is not updated if the clip changes later.
        object->clipLength = resolved != nullptr && ClassIndex_IsDerivedFrom(Object_ClassIndex(resolved), MediaClip_Class())
                                 ? MediaClip_GetLength(static_cast<MediaClip*>(resolved))
                                 : 0.0;
    });
}
bool VersionedMediaObject_GetLoop(const VersionedHandle* handle) {
    return OnMediaObject(handle, [](VersionedMediaObject* object) { return object->loop != 0; });
}
void VersionedMediaObject_SetLoop(const VersionedHandle* handle, uint8_t flag) {
    OnMediaObjectVoid(handle, [&](VersionedMediaObject* object) {
        // The flag is kept in the object even when there is no back end yet. When there is one, it
        // is told on every call, changed or not.
        object->loop = Script_NormaliseBool(flag);
        if (object->backend != nullptr) object->backend->SetLooping(object->loop != 0);
    });
}
bool VersionedMediaObject_IsActive(const VersionedHandle* handle) {
    return OnMediaObject(handle, [](VersionedMediaObject* object) {
        if (object->backend == nullptr) return false;
        const int32_t state = object->backend->State()->state;
        // Only the state values 1 and 2 count as active. Any other value gives false, as does a
        // missing back end.
        return state == 1 || state == 2;
    });
}
double VersionedMediaObject_GetValue1(const VersionedHandle* handle) {
    return OnMediaObject(handle, [](VersionedMediaObject* object) { return object->value1; });
}
void VersionedMediaObject_SetValue1(const VersionedHandle* handle, double value) {
    OnMediaObjectVoid(handle, [&](VersionedMediaObject* object) { object->value1 = value; });
}
double VersionedMediaObject_GetValue2(const VersionedHandle* handle) {
    return OnMediaObject(handle, [](VersionedMediaObject* object) { return object->value2; });
}
void VersionedMediaObject_SetValue2(const VersionedHandle* handle, double value) {
    OnMediaObjectVoid(handle, [&](VersionedMediaObject* object) { object->value2 = value; });
}
bool VersionedMediaObject_MatchesReference(const VersionedHandle* handle) {
    return OnMediaObject(handle, [](VersionedMediaObject* object) {
        // Room for the query to write into. The comparison goes through the pointer the query
        // returns, which may or may not point here, so the variable must live until both values
        // have been read.
        uint64_t area = 0;
        return *object->QueryReference(&area) == *ReferenceValue_Get();
    });
}
// Takes the object directly and not through a versioned handle, so no handle check happens. A null
// object is reported by the operation and raised here, after the result has been taken.
bool VersionedMediaObject_CallChecked(VersionedMediaObject* object, MediaPlayerBackend* backend, uint8_t flag) {
    ScriptError error{};
    const bool result = VersionedMediaObject_Operation(object, backend, flag != 0, &error);
    Script_RaiseIfPending(error);
    return result;
}

// Runs the same steps as SetClip apart from the final AfterClipChanged. An unchanged kind returns
// before any of them.
void MediaPlaybackComponent_SetSourceKind(Playback* component, int32_t kind) {
    if (component->sourceKind == kind) return;
    component->sourceKind = kind;
    Notify(component);
    MediaPlaybackComponent_RefreshTargets(component);
    MediaPlaybackComponent_ApplyMode(component, component->mode);
    // The qualification matters: at this point the plain name would mean the script reference
    // declared earlier in this namespace.
    orrery::MediaPlaybackComponent_OnClipChanged(component);
    MaybeStartAfterRetarget(component);
}
// The back end must be settled to take the setting; else it is refused and
// the setting falls back to 2.
void MediaPlaybackComponent_SetSetting4(Playback* component, int32_t value) {
    if (component->intSetting4 == value) return;
    component->intSetting4 = value;
    if (component->backend != nullptr) {
        if (component->backend->State()->IsSettled()) {
            MediaPlaybackComponent_ApplySetting4(component, value);
        } else {
            Binding_LogError(__FILE__, kSetting4RefusedLine, kLogModePhysics, component->instanceId,
                             "The media player is busy and cannot take the setting now.");
            // The fallback is always 2 and not the previous value. With 0 stored, asking for 1
            // while the back end is busy stores 1, logs the refusal, ends with 2 and still
            // notifies. Asking for 2 afterwards returns early as unchanged.
            component->intSetting4 = 2;
        }
    }
    Notify(component);
}
void MediaPlaybackComponent_GetSourceText(Playback* component, ScriptStringView* out) {
    ShortString empty;
    // While the clip is the source, the stored source text is hidden and not cleared: scripts see
    // an empty string, and the text shows again once the kind is no longer 0.
    TextResult(out, component->sourceKind != 0 ? component->sourceText : empty);
}
int32_t MediaPlaybackComponent_GetRegistryCount(Playback* component) {
    // The component decides only whether there is an answer. The number itself covers the whole
    // registry and not this component's share of it.
    if (component->backend == nullptr) return 0;
    return MediaPlayerRegistry_GetSecondaryCount();
}

}  // namespace script

// Finds out whether a VP9 video decoder can really be created, by looking one up through Media
// Foundation, activating it and letting it go again. Nothing is kept, so each call repeats the
// search.
bool MediaDecoderProbe() {
    // This has to come first, because the enumerator is fetched only once the library is loaded. A
    // failed load means no decoder.
    if (!MediaFoundation_EnsureLoaded()) return false;
    const MediaDecoderEnumerator* enumerator = MediaDecoders_Enumerator();
    const MediaTypePair input{kMediaMajorVideo, kMediaSubtypeVp9};
    MediaActivation** activations = nullptr;
    uint32_t count = 0;
    // Negative results are failures, in the usual HRESULT manner. The input type narrows the
    // search to VP9, and the null after it leaves the output type open.
    int32_t result = enumerator->enumerate(kMediaCategoryVideoDecoder,
                                           kMediaEnumSynchronous | kMediaEnumLocal | kMediaEnumSortAndFilter, &input,
                                           nullptr, &activations, &count);
    MediaObject* decoder = nullptr;
    if (result >= 0) {
        // A search can succeed and still find nothing. Turning that into a failure code keeps the
        // code from reading the first element of an empty list. When there are several candidates
        // only the first is tried.
        if (count == 0)
            result = kMediaResultCodecNotFound;
        else
            result = activations[0]->ActivateObject(kMediaInterfaceDecoder, &decoder);
    }
    // Cleanup runs on success and failure alike. Each activation object is released before the
    // array that holds the pointers is freed; the decoder has its own reference and is released
    // separately below.
    if (activations != nullptr) {
        for (uint32_t i = 0; i < count; ++i)
            if (activations[i] != nullptr) activations[i]->Release();
        enumerator->freeArray(activations);
    }
    const bool found = result >= 0 && decoder != nullptr;
    if (decoder != nullptr) decoder->Release();
    return found;
}

namespace {

// An entry point written above reaches scripts only if it is also listed here, under its exact
// name. MediaDecoderProbe uses the other macro because it sits outside the script namespace.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Create),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(MediaPlayerBackend_Destroy),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Play),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Pause),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Stop),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetPlaybackSpeed),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_GetAspectNumerator),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetLooping),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetMuted),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetScriptFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_GetTrackText),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SeekToFrame),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SeekToTime),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Finish),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Halt),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_GetSpeed),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetSpeed),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetOutputSize),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_SetTrackFlags),
    ORRERY_SCRIPT_ENTRY(MediaPlayerRegistry_Open),
    ORRERY_SCRIPT_ENTRY(MediaPlayerRegistry_Release),
    ORRERY_SCRIPT_ENTRY(MediaPlayerRegistry_GetLiveCount),
    ORRERY_SCRIPT_ENTRY(MediaPlayerRegistry_GetSecondaryCount),
    ORRERY_SCRIPT_ENTRY(MediaPlayerRegistry_CountOpen),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetFloatSetting),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetIntSetting1),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetIntSetting2),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetIntSetting3),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetAutoFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetFlag2),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetFlag3),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetAutoFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetFlag3),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetMirroredFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetUseBackendValue),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackCount),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetMirroredFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetMode),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetMaxTrackCount),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetClip),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetReference1),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetReference2),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetReference3),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetClip),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetReference1),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetReference2),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetReference3),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetName),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetName),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetText),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTrackCount),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTrackEnabled),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackEnabled),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackReference),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTrackReference),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTimeMode),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetExternalTime),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetExternalTime),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetLength),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetWidth),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetHeight),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetAspectNumerator),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetAspectDenominator),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetSourceTrackCount),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackValueA),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackValueB),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_IsSettled),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_IsPlaying),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_IsPaused),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_IsLooping),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_CanSeek),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_HasAudio),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetCurrentFrame),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetPlaybackValue),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_HasOutput),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetOutput),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackFloat),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTrackFloat),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetTrackFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetTrackText),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SeekToFrame),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_Halt),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_ActionA),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_ActionB),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_OnClipChanged),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetValue),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetLoopFlag),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetValue),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_Play),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_Pause),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_Stop),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetBackendBlocked),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_StepFrames),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetLength),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetRate),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetTrackCount),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetTrackValueA),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetTrackValueB),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetText),
    ORRERY_SCRIPT_ENTRY(MediaClip_GetTrackText),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_SetClip),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_GetLoop),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_SetLoop),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_IsActive),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_GetValue1),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_SetValue1),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_GetValue2),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_SetValue2),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_MatchesReference),
    ORRERY_SCRIPT_ENTRY(VersionedMediaObject_CallChecked),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetSourceKind),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_SetSetting4),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetSourceText),
    ORRERY_SCRIPT_ENTRY(MediaPlaybackComponent_GetRegistryCount),
    ORRERY_ENTRY_POINT(MediaDecoderProbe),
};

}  // namespace

// Both functions refer to the same static array, so the table stays valid for as long as the
// program runs.
BindingTable MediaBindings_Bindings() { return kBindings; }
void MediaBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
