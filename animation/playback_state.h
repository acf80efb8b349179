// The playing state of one clip, owned by an animated component, and the
// accessors scripts reach it through: time, normalised time, speed with its
// direction bookkeeping, weight, rewinds and the component's dirty merge.
// Main thread, as the engine's clip update that consumes the flags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr uint32_t kPlaybackEnabled = 0x2;
inline constexpr uint32_t kPlaybackTimeChanged = 0x200;
inline constexpr uint32_t kPlaybackDirectionSecondHalf = 0x400;
// Both bits: the engine's update found a direction change still to count.
inline constexpr uint32_t kPlaybackDirectionPending = kPlaybackTimeChanged | kPlaybackDirectionSecondHalf;
inline constexpr uint32_t kPlaybackExtraTagDirty = 0x2;
inline constexpr int32_t kWrapPingPong = 4;

struct PlaybackRange {
    float start;
    float end;
};

struct PlaybackState {
    float weight;
    float wrappedTime;
    double time;
    int32_t extraTag;
    float speed;
    float speedCopy;
    float stopTime;
    uint32_t flags;
    int32_t loopCount;
    uint32_t dirtyBits;
    int32_t wrapMode;
    float rangeStart;
    float rangeEnd;
    const void* clip;
    const char* name;  // looked up by Playback_RewindByName
};
static_assert(offsetof(PlaybackState, time) == 8);
static_assert(offsetof(PlaybackState, rangeStart) == 48);

struct PlaybackComponent;
struct PlaybackComponentHooks {
    // The component's update, asked for once per dirty merge that found a
    // state worth updating.
    void (*update)(PlaybackComponent* component) = nullptr;
};

// The component owns the vector of its states and the sorted entries, and
// scripts hold it by address: it is entered while it lives, so an address
// that names no live component (a script's own record, or one that is gone)
// is refused before its vectors are walked.
inline constexpr HeldKind kPlaybackComponentHeld{"playback component"};
struct PlaybackComponent {
    static constexpr const HeldKind& kHeldByScripts = kPlaybackComponentHeld;
    PlaybackComponent() { HeldObject_Enter(this); }
    PlaybackComponent(const PlaybackComponent&) = delete;
    PlaybackComponent& operator=(const PlaybackComponent&) = delete;
    ~PlaybackComponent() { HeldObject_Leave(this); }

    PlaybackState** statesBegin = nullptr;
    PlaybackState** statesEnd = nullptr;
    uint32_t dirtyMask = 0;
    LabeledArray<int32_t> sorted{};  // ascending, no duplicates
    PlaybackComponentHooks hooks{};
};

// Wraps a raw time into the range: mode 2 repeats, mode 4 goes back and
// forth, every other mode clamps. An empty or reversed range gives its start.
float PlaybackWrap_Evaluate(float time, PlaybackRange range, int32_t wrapMode);

// Time a state stops at when played backwards or forwards in the modes that
// do not stop at a range end (they have no end).
inline constexpr float kPlaybackStopForward = 3.4028235e38f;
inline constexpr float kPlaybackStopBackward = -3.4028235e38f;
// Weights at or below this need no update.
inline constexpr float kPlaybackWeightThreshold = 1e-5f;
// Taken off a negative ping-pong phase so that truncation rounds it down.
inline constexpr float kPlaybackCycleStep = 1.0f;

float Playback_GetTime(const PlaybackState* state);
void Playback_SetTime(PlaybackState* state, float t);
float Playback_GetNormalizedTime(const PlaybackState* state);
void Playback_SetNormalizedTime(PlaybackState* state, float n);
void Playback_SetSpeed(PlaybackState* state, float s);
float Playback_GetSpeed(const PlaybackState* state);
float Playback_GetNormalizedSpeed(const PlaybackState* state);
void Playback_SetNormalizedSpeed(PlaybackState* state, float n);
float Playback_GetWeight(const PlaybackState* state);
void Playback_SetWeight(PlaybackState* state, float weight);
void Playback_SetExtraTag(PlaybackState* state, int32_t tag);
bool Playback_IsEnabled(const PlaybackState* state);

bool Playback_AnyEnabled(const PlaybackComponent* component);
void Playback_RewindAll(PlaybackComponent* component);
// The state of that name, or null.
PlaybackState* Playback_FindByName(const PlaybackComponent* component, const char* name);
void Playback_RewindByName(PlaybackComponent* component, const char* name);
void Playback_CollectDirty(PlaybackComponent* component);
int32_t Playback_SortedCount(const PlaybackComponent* component);
void Playback_SortedInsert(PlaybackComponent* component, int32_t value);

}  // namespace orrery
