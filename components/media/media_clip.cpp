/*
 * Sets up and frees a clip's per-track arrays and answers queries about its length, rate and
 * tracks, giving zero or a default string when a track index is out of range.
 */
#include "components/media/media_clip.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of a clip starts from its defaults.
ORRERY_ENGINE_CLASS(MediaClip, ::orrery::RootClassDescriptor_Get(), 3691, kClassStored)

MediaClip::MediaClip(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(trackValuesA, label);
    LabeledArray_Init(trackValuesB, label);
    LabeledArray_Init(trackTexts, label);
}

MediaClip::~MediaClip() {
    LabeledArray_FreeAndReset(trackValuesA);
    LabeledArray_FreeAndReset(trackValuesB);
    // The texts own memory of their own, so their elements are destroyed along with the array; the
    // two value arrays only need their storage freed.
    OwningArray_Destroy(trackTexts);
    ShortString_Destroy(text);
}

double MediaClip_GetLength(const MediaClip* clip) {
    // The cast comes before the division so that fractions survive: count 90 at rate 60 gives 1.5.
    // A rate of zero or less gives 0 instead of dividing.
    return clip->rate > 0 ? static_cast<double>(clip->count) / clip->rate : 0.0;
}
double MediaClip_GetRate(const MediaClip* clip) { return clip->rate; }
uint16_t MediaClip_GetTrackCount(const MediaClip* clip) { return static_cast<uint16_t>(clip->trackValuesA.count); }
uint16_t MediaClip_GetTrackValueA(const MediaClip* clip, uint16_t track) {
    return track < clip->trackValuesA.count ? clip->trackValuesA.data[track] : 0;
}
uint32_t MediaClip_GetTrackValueB(const MediaClip* clip, uint16_t track) {
    // Checked against its own array, since the track count is taken from the first value array
    // alone.
    return track < clip->trackValuesB.count ? clip->trackValuesB.data[track] : 0;
}
ShortString* MediaClip_QueryTrackText(const MediaClip* clip, ShortString* area, uint16_t track) {
    // Initialised before the range check, so the caller gets a valid string even for an unknown
    // track.
    ShortString_InitDefault(*area);
    if (track < clip->trackTexts.count) ShortString_CopyFrom(*area, clip->trackTexts.data[track]);
    return area;
}

}  // namespace orrery
