// MediaClip: the asset a media playback component takes its stream's facts
// from when the clip is its source: picture size and aspect, the frame count
// and rate, and one value of each of two kinds per track.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class MediaClip : public EngineObject {
public:
    explicit MediaClip(uint16_t label);
    ~MediaClip() override;
    const ClassRecord* ClassDescriptor() const override;

    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t count = 0;  // frames
    double rate = 0;     // frames per second
    uint32_t aspectNumerator = 0;
    uint32_t aspectDenominator = 0;
    LabeledArray<uint16_t> trackValuesA;  // its count, as 16 bits, is the clip's track count
    LabeledArray<uint32_t> trackValuesB;
    ShortString text;                     // what the clip shows as its description
    LabeledArray<ShortString> trackTexts;  // per track; may be shorter than the track list
};

ClassRecord* MediaClip_Class();

// count / rate with the count taken as unsigned; 0 unless rate > 0.
double MediaClip_GetLength(const MediaClip* clip);
double MediaClip_GetRate(const MediaClip* clip);
uint16_t MediaClip_GetTrackCount(const MediaClip* clip);
// The list's value at track, 0 past its end.
uint16_t MediaClip_GetTrackValueA(const MediaClip* clip, uint16_t track);
uint32_t MediaClip_GetTrackValueB(const MediaClip* clip, uint16_t track);
// Constructs area (label 75) holding the track's text, empty past the end;
// returns area.
ShortString* MediaClip_QueryTrackText(const MediaClip* clip, ShortString* area, uint16_t track);

}  // namespace orrery
