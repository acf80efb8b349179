/*
 * Bounds each incoming setting, compares the result with the stored value and, on a difference,
 * stores it and fires a change notification. Most setters do this through Store; level and trim
 * spell it out because they also write a pending copy and apply themselves afterwards. Entry ids
 * are replaced without a comparison. Listeners are told after the fields are written, so they read
 * the new values.
 */
#include "audio/audio_range_component.h"

#include <cmath>

#include "audio/audio_emitter_properties.h"
#include "audio/audio_numeric.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(AudioRangeComponent, BaseComponent_Class(), 3308, kClassStored)

namespace {

constexpr MemoryLabel kEntryLabel = 58;

// L..0 for a low end: below L gives L, else the smaller of 0 and v (NaN passes).
float ClampLow(float v, float limit) { return limit > v ? limit : (0.0f < v ? 0.0f : v); }

template <typename T>
bool Changed(const T& stored, const T& value) {
    return !(stored == value);
}
// The pair has no equality operator, so it needs this overload, which is preferred to the
// template. It has to stay above Store, whose call would not find it otherwise.
bool Changed(const AudioFloatPair& stored, const AudioFloatPair& value) {
    return !(stored.low == value.low) || !(stored.high == value.high);
}

// Field and value must deduce the same T, hence the cast to uint8_t in the flag setter.
template <typename T>
bool Store(AudioRangeComponent* c, T& field, T value) {
    if (!Changed(field, value)) return false;
    field = value;
    ChangeNotify_Fire(c);
    return true;
}

}  // namespace

AudioRangeComponent::AudioRangeComponent(uint16_t label) : BaseComponent(label) {
    LabeledArray_Init(entryIds, kEntryLabel);
    LabeledArray_Init(entryIdsPending, kEntryLabel);
}

AudioRangeComponent::~AudioRangeComponent() {
    LabeledArray_Free(entryIds);
    LabeledArray_Free(entryIdsPending);
}

void AudioRangeComponent::ApplySettings(int32_t which) {
    lastApplied = which;
    ++applyCount;
}

// Rounds before bounding: -2.5 becomes -3, and 12 with bounds 0 and 10 becomes 10. The conversion
// to int comes before the bounds, so its answer for NaN or a huge value decides which bound is
// kept.
float AudioRange_RoundStep(float value, int32_t low, int32_t high) {
    const int32_t whole = Audio_TruncateToInt32(std::round(static_cast<double>(value)));
    return static_cast<float>(whole < low ? low : (whole > high ? high : whole));
}

void AudioRangeComponent_SetLevelValue(AudioRangeComponent* c, float value) {
    const float kept = ClampLow(value, kAudioRangeLowLimitA);
    if (!Changed(c->levelValue, kept)) return;
    // Both copies are written before the notification and the apply call, so neither sees them
    // differ.
    c->levelValue = kept;
    c->levelValuePending = kept;
    ChangeNotify_Fire(c);
    c->ApplySettings(0);
}

void AudioRangeComponent_SetTrimValue(AudioRangeComponent* c, float value) {
    const float kept = Audio_ClampRange(value, kAudioRangeLowLimitB, kAudioTrimLimit);
    if (!Changed(c->trimValue, kept)) return;
    c->trimValue = kept;
    c->trimValuePending = kept;
    ChangeNotify_Fire(c);
    c->ApplySettings(1);
}

void AudioRangeComponent_SetSpreadValue(AudioRangeComponent* c, float value) {
    Store(c, c->spreadValue, Audio_ClampToLimit(value, kAudioSpreadLimit));
}

void AudioRangeComponent_SetResolution(AudioRangeComponent* c, int32_t value) {
    const int32_t kept = value < kAudioResolutionMin ? kAudioResolutionMin
                                                     : (value > kAudioResolutionMax ? kAudioResolutionMax : value);
    Store(c, c->resolution, kept);
}

void AudioRangeComponent_SetRangeA(AudioRangeComponent* c, AudioFloatPair value) {
    Store(c, c->rangeA,
          AudioFloatPair{ClampLow(value.low, kAudioRangeLowLimitC), Audio_ClampToLimit(value.high, kAudioRangeHighLimitC)});
}

// The comparison sees rounded ends, so going from a high of 2.1 to 2.3 keeps 2 and notifies
// nobody.
void AudioRangeComponent_SetStepRange(AudioRangeComponent* c, AudioFloatPair value) {
    Store(c, c->stepRange,
          AudioFloatPair{AudioRange_RoundStep(value.low, -kAudioStepLimit, 0),
                         AudioRange_RoundStep(value.high, 0, kAudioStepLimit)});
}

// The low end stops at 0 from below and the high end from above, so they cannot cross: {3, -3} is
// kept as {0, 0}.
void AudioRangeComponent_SetRangeB(AudioRangeComponent* c, AudioFloatPair value) {
    Store(c, c->rangeB,
          AudioFloatPair{ClampLow(value.low, kAudioRangeLowLimitA), Audio_ClampToLimit(value.high, kAudioRangeHighLimitA)});
}

void AudioRangeComponent_SetRangeC(AudioRangeComponent* c, AudioFloatPair value) {
    Store(c, c->rangeC,
          AudioFloatPair{ClampLow(value.low, kAudioRangeLowLimitB), Audio_ClampToLimit(value.high, kAudioTrimLimit)});
}

void AudioRangeComponent_SetOptionFlag(AudioRangeComponent* c, int32_t which, bool value) {
    uint8_t* flags[] = {&c->optionFlagA, &c->optionFlagB, &c->optionFlagC, &c->optionFlagD};
    // The unsigned cast turns a negative index into a large one, so one comparison rejects both
    // sides; -1 becomes 4294967295.
    if (static_cast<uint32_t>(which) >= 4) return;
    Store(c, *flags[which], static_cast<uint8_t>(value ? 1 : 0));
}

void AudioRangeComponent_SetChoice(AudioRangeComponent* c, int32_t which, int32_t value) {
    int32_t* choices[] = {&c->choiceA, &c->choiceB, &c->choiceC, &c->choiceD};
    if (static_cast<uint32_t>(which) >= 4) return;
    Store(c, *choices[which], value);
}

void AudioRangeComponent_SetVariantIndex(AudioRangeComponent* c, int32_t value) {
    const int32_t count = c->VariantCount();
    // A count of 0 or less leaves only index 0. With a count of 3, a value of 5 is kept as 2. The
    // bound is taken at this moment; a later drop in the count does not move a stored index.
    const int32_t upper = count > 0 ? count - 1 : 0;
    Store(c, c->variantIndex, value < 0 ? 0 : (value < upper ? value : upper));
}

// Equal ids still notify and apply. Both arrays are filled before the notification, and the
// refresh runs before the apply step. A null pointer with count 0 empties them.
void AudioRangeComponent_SetEntryIds(AudioRangeComponent* c, const int32_t* ids, uint64_t count) {
    LabeledArray_AssignRange(c->entryIdsPending, ids, ids + count);
    LabeledArray_AssignRange(c->entryIds, ids, ids + count);
    ChangeNotify_Fire(c);
    c->UpdateEntries();
    c->ApplySettings(2);
}

void AudioRangeComponent_Apply(AudioRangeComponent* c, int32_t which) { c->ApplySettings(which); }

}  // namespace orrery
