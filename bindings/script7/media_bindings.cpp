/*
 * Adapts script calls to the media player back end and its registry, and probes the platform for a
 * VP9 video decoder. Calls that need nothing beyond argument conversion are references to
 * instantiated entry templates; those that convert text, hold script objects or set several fields
 * are written out by hand. Both seeks go through ScriptSeek, which prepares the back end's
 * completion state before it starts the seek. The results are collected in a single table, which
 * the two functions at the end return or register.
 */
#include "bindings/script7/media_bindings.h"

#include "components/media/media_player_backend.h"
#include "components/media/media_player_registry.h"
#include "platform/media_decoders.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Passed along with __FILE__ in place of __LINE__, so the number handed over does not change when
// lines in this file move.
inline constexpr int kBackendCreateLine = 428;
inline constexpr int kBackendDestroyLine = 434;

// A back-end slot as a free function, for the entry-point forms.
template <auto Method>
struct Slot;
// Takes a member function pointer apart into result and argument types, so that Call becomes a
// plain function with the back end as its first parameter. A const method does not match this form
// and fails to compile, because the primary template has no definition.
template <class R, class... A, R (MediaPlayerBackend::*Method)(A...)>
struct Slot<Method> {
    // A pointer to a virtual member still dispatches on the object's dynamic type, so an
    // overriding back end receives the call. The back end must not be null.
    static R Call(MediaPlayerBackend* backend, A... arguments) { return (backend->*Method)(arguments...); }
};
// TargetNative describes the first argument and each further form one argument after it: Play
// needs no form, SetLooping needs one.
template <auto Method, class... Forms>
using BackendEntry = ScriptEntry<&Slot<Method>::Call, TargetNative, Forms...>;

// The five steps after the callback target: the state's seek-requested byte,
// the script completion with the target as its context, the seek itself with
// the back end as the seek callback's context, then seek-pending.
template <class Position, class Seek>
void ScriptSeek(MediaPlayerBackend* backend, ScriptObject* target, Position position, Seek seek) {
    ScriptObject* held = nullptr;
    // Comes before the read of managedCallbackTarget below, so that the context belongs to this
    // seek's target and not to that of an earlier seek.
    MediaPlayerBackend_SetCallbackTarget(backend, ScriptText_HoldReference(&held, target));
    // The context is the back end's stored target value carried as a pointer, not the address of
    // the script object passed in.
    void* context = reinterpret_cast<void*>(backend->managedCallbackTarget);
    // Request byte, completion and context are in place before the seek is issued, so a callback
    // that fires inside that call finds this seek's values.
    backend->State()->seekRequested = 1;
    backend->completionCallback = &MediaPlayerBackend_OnScriptSeekDone;
    backend->callbackContext = context;
    (backend->*seek)(position, &MediaPlayerBackend_OnSeekDone, backend);
    // Written after the seek call returns; code running inside that call still sees the earlier
    // value.
    backend->seekPending = 1;
}

}  // namespace

namespace script {

// Gives null when the allocation fails. Otherwise the back end is constructed in the new storage
// and has to go back through MediaPlayerBackend_Destroy, which destroys and frees in one step.
MediaPlayerBackend* MediaPlayerBackend_Create() {
    void* storage = AllocLabeled(LabelledAllocator_Instance(), kMediaPlayerBackendBytes,
                                 kMediaPlayerBackendAlignment, kMemoryLabelMedia, 0, __FILE__, kBackendCreateLine);
    return storage != nullptr ? MediaPlayerBackend_Construct(storage) : nullptr;
}
// Null is ignored, so the null result of a failed Create may be passed here.
void MediaPlayerBackend_Destroy(MediaPlayerBackend* backend) {
    if (backend == nullptr) return;
    MediaPlayerBackend_DestroyAndFree(backend, __FILE__, kBackendDestroyLine);
}

inline constexpr auto& MediaPlayerBackend_Play = BackendEntry<&MediaPlayerBackend::Play>::Call;
inline constexpr auto& MediaPlayerBackend_Pause = BackendEntry<&MediaPlayerBackend::Pause>::Call;
inline constexpr auto& MediaPlayerBackend_Stop = BackendEntry<&MediaPlayerBackend::Stop>::Call;
inline constexpr auto& MediaPlayerBackend_SetPlaybackSpeed =
    BackendEntry<&MediaPlayerBackend::SetPlaybackSpeed, ArgSame>::Call;
inline constexpr auto& MediaPlayerBackend_GetAspectNumerator =
    BackendEntry<&MediaPlayerBackend::AspectNumerator>::Call;
// ArgFlag is for script flags, which reach the method as 0 or 1; ArgSame, as used for the speed,
// passes the value unchanged.
inline constexpr auto& MediaPlayerBackend_SetLooping = BackendEntry<&MediaPlayerBackend::SetLooping, ArgFlag>::Call;
inline constexpr auto& MediaPlayerBackend_SetMuted = BackendEntry<&MediaPlayerBackend::SetMuted, ArgFlag>::Call;

// A script flag arrives as a whole byte and may hold values other than 0 and 1, hence the
// normalising before the store.
void MediaPlayerBackend_SetScriptFlag(MediaPlayerBackend* backend, uint8_t flag) {
    backend->scriptFlag = Script_NormaliseBool(flag);
}

// TrackText is given area as room for its result but returns the string to use, so text, not area,
// is what gets read and destroyed.
void MediaPlayerBackend_GetTrackText(MediaPlayerBackend* backend, uint16_t track, ScriptStringView* out) {
    ShortString area;
    ShortString* text = backend->TrackText(&area, track);
    Utf16ResultRecord result{};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(*text), ShortString_Size(*text));
    *out = result;
    // Has to follow the conversion, which reads the characters of this string.
    ShortString_Destroy(*text);
}

void MediaPlayerBackend_SeekToFrame(MediaPlayerBackend* backend, int64_t frame, ScriptObject* target) {
    ScriptSeek(backend, target, frame, &MediaPlayerBackend::SeekToFrame);
}
void MediaPlayerBackend_SeekToTime(MediaPlayerBackend* backend, double time, ScriptObject* target) {
    ScriptSeek(backend, target, time, &MediaPlayerBackend::SeekToTime);
}

// The orrery:: qualifier is needed: unqualified, the name would mean the reference being declared
// here.
inline constexpr auto& MediaPlayerBackend_Finish = ScriptEntry<&orrery::MediaPlayerBackend_Finish, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_Halt = ScriptEntry<&orrery::MediaPlayerBackend_Halt, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_GetSpeed =
    ScriptEntry<&orrery::MediaPlayerBackend_GetSpeed, TargetNative>::Call;
inline constexpr auto& MediaPlayerBackend_SetSpeed =
    ScriptEntry<&orrery::MediaPlayerBackend_SetSpeed, TargetNative, ArgSame>::Call;
// Written out because the native function takes a fourth argument that scripts do not supply; it
// is passed as null.
void MediaPlayerBackend_SetOutputSize(MediaPlayerBackend* backend, int32_t width, int32_t height) {
    orrery::MediaPlayerBackend_SetOutputSize(backend, width, height, nullptr);
}
inline constexpr auto& MediaPlayerBackend_SetTrackFlags =
    ScriptEntry<&orrery::MediaPlayerBackend_SetTrackFlags, TargetNative, ArgSame, ArgFlag, ArgFlag>::Call;

uint64_t MediaPlayerRegistry_Open(MediaPlayerRegistry* registry, ScriptStringView* path, ScriptObject* m1,
                                  ScriptObject* m2, ScriptObject* m3, uint8_t shared) {
    // Starts as three nulls, so each slot holds a valid value before its first store.
    ScriptObject* held[3] = {};
    ScriptSlot_Store(&held[0], m1);
    ScriptSlot_Store(&held[1], m2);
    ScriptSlot_Store(&held[2], m3);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, path);
    ScriptStringArg_Marshal(&arg);
    const uint64_t result =
        orrery::MediaPlayerRegistry_Open(registry, &arg.text, held[0], held[1], held[2], shared != 0);
    // The result is kept in a local so that the marshalled path can be destroyed after the
    // registry has used it.
    ShortString_Destroy(arg.text);
    return result;
}
inline constexpr auto& MediaPlayerRegistry_Release =
    ScriptEntry<&orrery::MediaPlayerRegistry_Release, TargetNative, ArgSame>::Call;
inline constexpr auto& MediaPlayerRegistry_GetLiveCount =
    ScriptEntry<&orrery::MediaPlayerRegistry_LiveCount, TargetNative>::Call;
// Read without the lock: only the script thread changes the list.
int32_t MediaPlayerRegistry_GetSecondaryCount() {
    // Takes no registry argument, unlike its neighbours: it reads the global slot and answers 0
    // while that slot holds null.
    const MediaPlayerRegistry* registry = *orrery::MediaPlayerRegistry_Slot();
    return registry != nullptr ? static_cast<int32_t>(registry->secondary.count) : 0;
}
inline constexpr auto& MediaPlayerRegistry_CountOpen =
    ScriptEntry<&orrery::MediaPlayerRegistry_CountOpen, TargetNative>::Call;

}  // namespace script

// Succeeds when the enumeration works, returns at least one entry and the first entry activates;
// later entries are not tried. With three entries of which the first fails to activate, the answer
// is false and all three are still released.
bool MediaDecoderProbe() {
    if (!MediaFoundation_EnsureLoaded()) return false;
    const MediaDecoderEnumerator* enumerator = MediaDecoders_Enumerator();
    const MediaTypePair input{kMediaMajorVideo, kMediaSubtypeVp9};
    MediaActivation** activations = nullptr;
    uint32_t count = 0;
    // The input type is fixed to VP9 video, while the null in the output place accepts any output
    // type. The sorting flag matters because entry 0 alone is activated below.
    int32_t result = enumerator->enumerate(kMediaCategoryVideoDecoder,
                                           kMediaEnumSynchronous | kMediaEnumLocal | kMediaEnumSortAndFilter, &input,
                                           nullptr, &activations, &count);
    MediaObject* decoder = nullptr;
    if (result >= 0) {
        // An enumeration can succeed with no entries, and activations[0] must not be read then, so
        // that case becomes a failure code.
        if (count == 0)
            result = kMediaResultCodecNotFound;
        else
            result = activations[0]->ActivateObject(kMediaInterfaceDecoder, &decoder);
    }
    // Depends on the array pointer and not on result, so it also runs after a failed activation.
    // The entries are references owned by the caller and are released before the array that holds
    // them is freed.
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

// MediaDecoderProbe has its own macro: it is declared directly in orrery, while the other entries
// live in the nested script namespace.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Create),
    ORRERY_SCRIPT_ENTRY(MediaPlayerBackend_Destroy),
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
    ORRERY_ENTRY_POINT(MediaDecoderProbe),
};

}  // namespace

// Returns the same static table that the next function registers, so both give the same names and
// functions.
BindingTable MediaBindings_Bindings() { return kBindings; }
void MediaBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
