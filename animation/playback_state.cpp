/*
 * Implements the clock of a clip's playing state and the component-wide operations over its
 * states. Time changes go through StoreTime, which keeps the raw time, derives the wrapped time
 * from range and wrap mode, and raises the time-changed flag. Speed changes also settle a pending
 * direction change into the loop count and choose the stop time. Playback_CollectDirty then merges
 * the states' dirty bits into the component and asks for an update when an enabled state carries
 * enough weight.
 */
#include "animation/playback_state.h"

#include <cmath>
#include <cstring>

#include "core/numeric/numeric_conversions.h"

namespace orrery {
namespace {

constexpr int32_t kWrapRepeat = 2;

void MarkTimeChanged(PlaybackState* state) {
    // Clearing the second-half bit means the pending pair is never left complete, so setting the
    // time cancels a direction change still waiting to be counted.
    state->flags = (state->flags & ~kPlaybackDirectionSecondHalf) | kPlaybackTimeChanged;
}

void StoreTime(PlaybackState* state, float t) {
    // The raw time is not wrapped: with range 0 to 2 in repeat mode, storing 5 keeps time 5 and
    // gives wrappedTime 1.
    state->time = t;
    state->wrappedTime = PlaybackWrap_Evaluate(t, {state->rangeStart, state->rangeEnd}, state->wrapMode);
    MarkTimeChanged(state);
}

// 0 for zero, +1 for positive, -1 for anything else (NaN included).
int SignClass(float v) {
    if (v == 0.0f) return 0;
    return v > 0.0f ? 1 : -1;
}

}  // namespace

float PlaybackWrap_Evaluate(float time, PlaybackRange range, int32_t wrapMode) {
    const float length = range.end - range.start;
    // Written as a negated test so that a NaN length also ends here, before it reaches fmod.
    if (!(length > 0.0f)) return range.start;
    if (wrapMode == kWrapRepeat) {
        float phase = std::fmod(time - range.start, length);
        // fmod keeps the sign of its first operand. For range 1 to 3 and time 0 the phase is -1,
        // raised to 1, giving 2.
        if (phase < 0.0f) phase += length;
        return range.start + phase;
    }
    if (wrapMode == kWrapPingPong) {
        float phase = std::fmod(time - range.start, 2.0f * length);
        if (phase < 0.0f) phase += 2.0f * length;
        // The second half of the double-length period runs back down: for range 0 to 2 and time 3
        // the phase is 3, mirrored to 4 - 3 = 1.
        return range.start + (phase <= length ? phase : 2.0f * length - phase);
    }
    if (time < range.start) return range.start;
    return time > range.end ? range.end : time;
}

float Playback_GetTime(const PlaybackState* state) { return static_cast<float>(state->time); }

void Playback_SetTime(PlaybackState* state, float t) { StoreTime(state, t); }

float Playback_GetNormalizedTime(const PlaybackState* state) {
    // Divides by the range end, not the length: time 1.5 with range 1 to 3 gives 0.5.
    return static_cast<float>(state->time / static_cast<double>(state->rangeEnd));
}

void Playback_SetNormalizedTime(PlaybackState* state, float n) { StoreTime(state, n * state->rangeEnd); }

void Playback_SetSpeed(PlaybackState* state, float s) {
    if ((state->flags & kPlaybackDirectionPending) == kPlaybackDirectionPending) {
        // A zero speed has no direction, so the change stays pending for a later call.
        if (s != 0.0f) {
            int32_t d = s > 0.0f ? 1 : -1;
            if (state->wrapMode == kWrapPingPong) {
                const float span = state->rangeEnd - state->rangeStart;
                const double offset = state->time - static_cast<double>(state->rangeStart);
                float c = static_cast<float>(offset / static_cast<double>(span));
                if (c < 0.0f) c -= kPlaybackCycleStep;
                // Odd cycles play backwards: the change counts the other way.
                if ((Float_TruncateToInt32(c) & 1) != 0) d = -d;
            }
            state->flags &= ~kPlaybackDirectionPending;
            state->loopCount += d > 0 ? 1 : -1;
        }
    } else if (SignClass(state->speed) != SignClass(s)) {
        MarkTimeChanged(state);
    }
    state->speed = s;
    state->speedCopy = s;
    if (state->wrapMode == 0 || state->wrapMode == 1) {
        // Zero counts as forwards here, unlike in SignClass.
        state->stopTime = s >= 0.0f ? state->rangeEnd : state->rangeStart;
    } else {
        state->stopTime = s >= 0.0f ? kPlaybackStopForward : kPlaybackStopBackward;
    }
}

float Playback_GetSpeed(const PlaybackState* state) { return state->speed; }

float Playback_GetNormalizedSpeed(const PlaybackState* state) { return state->speed / state->rangeEnd; }

void Playback_SetNormalizedSpeed(PlaybackState* state, float n) {
    const float speed = n * state->rangeEnd;
    // Flags, loop count and stop time stay as they are; only Playback_SetSpeed touches those.
    state->speed = speed;
    state->speedCopy = speed;
}

float Playback_GetWeight(const PlaybackState* state) { return state->weight; }

void Playback_SetWeight(PlaybackState* state, float weight) { state->weight = weight; }

void Playback_SetExtraTag(PlaybackState* state, int32_t tag) {
    state->dirtyBits |= kPlaybackExtraTagDirty;
    state->extraTag = tag;
}

bool Playback_IsEnabled(const PlaybackState* state) { return (state->flags & kPlaybackEnabled) != 0; }

bool Playback_AnyEnabled(const PlaybackComponent* component) {
    for (PlaybackState* const* s = component->statesBegin; s != component->statesEnd; ++s) {
        if (Playback_IsEnabled(*s)) return true;
    }
    return false;
}

void Playback_RewindAll(PlaybackComponent* component) {
    // Rewinds to raw time 0, not the range start; a clamped range of 1 to 3 then has wrappedTime
    // 1.
    for (PlaybackState** s = component->statesBegin; s != component->statesEnd; ++s) StoreTime(*s, 0.0f);
}

PlaybackState* Playback_FindByName(const PlaybackComponent* component, const char* name) {
    for (PlaybackState* const* s = component->statesBegin; s != component->statesEnd; ++s) {
        // Unnamed states are skipped, and the first match wins when names repeat.
        if ((*s)->name != nullptr && std::strcmp((*s)->name, name) == 0) return *s;
    }
    return nullptr;
}

void Playback_RewindByName(PlaybackComponent* component, const char* name) {
    if (component->statesBegin == component->statesEnd) return;
    if (PlaybackState* state = Playback_FindByName(component, name)) StoreTime(state, 0.0f);
}

void Playback_CollectDirty(PlaybackComponent* component) {
    bool needsUpdate = false;
    for (PlaybackState** s = component->statesBegin; s != component->statesEnd; ++s) {
        PlaybackState* state = *s;
        if (state->clip != nullptr && Playback_IsEnabled(state) && state->weight > kPlaybackWeightThreshold) {
            needsUpdate = true;
        }
        // Disabled and weightless states are merged as well. Clearing the bits afterwards makes
        // each change reach the component once.
        component->dirtyMask |= state->dirtyBits;
        state->dirtyBits = 0;
    }
    // Runs after the loop, so the hook sees the complete mask and is called at most once.
    if (needsUpdate && component->hooks.update != nullptr) component->hooks.update(component);
}

int32_t Playback_SortedCount(const PlaybackComponent* component) {
    return static_cast<int32_t>(component->sorted.count);
}

void Playback_SortedInsert(PlaybackComponent* component, int32_t value) {
    LabeledArray<int32_t>& sorted = component->sorted;
    uint64_t low = 0, high = sorted.count;
    while (low < high) {
        // Finds the first entry not below value; this form of the midpoint cannot overflow.
        const uint64_t middle = low + (high - low) / 2;
        if (sorted.data[middle] < value) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < sorted.count && sorted.data[low] == value) return;
    // The push makes room and raises count, and its value at the end is overwritten by the shift.
    // Inserting 7 into 2, 5, 9 gives low 2, moves one element (9) to index 3 and writes 7 at index
    // 2.
    LabeledArray_PushBack(sorted, value);
    std::memmove(sorted.data + low + 1, sorted.data + low, (sorted.count - 1 - low) * sizeof(int32_t));
    sorted.data[low] = value;
}

}  // namespace orrery
