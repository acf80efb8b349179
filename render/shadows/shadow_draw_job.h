// Shadow caster draws, their ranges, sort keys and the parallel draw jobs of
// one shadow-map split.
//
// A split's casters are a list of ShadowDrawRanges over the context's draw
// records: the shared ranges (gathered once for every split, each with a
// byte of the splits it is drawn in) followed by the split's own ranges.
// ShadowMap_CreateDrawJobs spreads that sequence evenly over k jobs; every
// job only views (borrows) the context's arrays, so jobs are cheap to make
// and never free what they read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"

namespace orrery {

class Shader;

struct ShadowCasterDraw {
    int32_t subMesh;    // item's first sub-mesh plus the material slot
    int32_t passIndex;  // shadow-caster pass of the shader
    const Shader* shader;
    const void* materialEntry;
    uint32_t spare0;
    uint32_t sortWord;  // top byte 255 when made; low 24 bits for the key builder
    uint64_t spare1;
};
static_assert(sizeof(ShadowCasterDraw) == 40);

struct ShadowDrawRange {
    uint32_t itemIndex;  // in the context's caster item list
    uint32_t firstDraw;
    uint32_t endDraw;  // exclusive
};
static_assert(sizeof(ShadowDrawRange) == 12);

inline constexpr uint16_t kShadowDrawJobLabel = 2;
inline constexpr uint16_t kShadowSplitBytesLabel = 77;
// Draw ranges one job is meant to take.
inline constexpr uint32_t kShadowRangesPerJob = 128;

struct ShadowDrawJob {
    uint16_t label = kShadowDrawJobLabel;
    int32_t refCount = 1;
    LabeledArray<ShadowDrawRange> sharedRanges;  // borrowed
    LabeledArray<uint8_t> sharedSplitBytes;      // borrowed
    LabeledArray<ShadowDrawRange> ownRanges;     // borrowed
    uint8_t perDrawOption = 1;
    int32_t split = 0;
    uint8_t perDrawData = 1;
};

// The ranges of one split as the context holds them.
struct ShadowSplitRanges {
    const LabeledArray<ShadowDrawRange>* sharedRanges;
    const LabeledArray<uint8_t>* sharedSplitBytes;  // parallel to sharedRanges
    const LabeledArray<ShadowDrawRange>* ownRanges;
};

// min(deviceMaximum, ceil(rangeCount / 128)); no ranges: no job.
uint32_t ShadowMap_DrawJobCount(size_t rangeCount, uint32_t deviceMaximum);

// Fills jobs[0, jobCount) for one split: per = n / k ranges each, the last
// job n - (k - 1) * per, shared ranges before own ones. jobCount must be at
// least 1 and at most n.
void ShadowMap_CreateDrawJobs(const ShadowSplitRanges& ranges, int32_t split, uint8_t perDrawOption,
                              uint32_t jobCount, ShadowDrawJob* jobs);

// Bits 39-63 are the state part compared between neighbouring draws; bit 39
// selects the alternate bias factor.
struct ShadowDrawKey {
    uint64_t key;
    uint32_t itemIndex;
    uint32_t drawIndex;
};
static_assert(sizeof(ShadowDrawKey) == 16);

inline constexpr int kShadowKeyStateShift = 39;
inline constexpr uint64_t kShadowKeyAlternateBias = 1ull << kShadowKeyStateShift;
inline uint64_t ShadowDrawKey_State(uint64_t key) { return key >> kShadowKeyStateShift; }

// Appends one key per draw record of the range when splitBit is one of the
// range's splits (splitBytes null: always); returns the new key count.
// State part: the draw's 24-bit sort word above the bias bit, so draws that
// share program and state sort together; below it the pass index and the
// draw-record index keep one caster's draws in order.
uint32_t ShadowDrawKeys_Append(const ShadowDrawRange& range, const ShadowCasterDraw* draws,
                               bool alternateBias, uint32_t count, ShadowDrawKey* keys);
// Ascending by the key as an unsigned 64-bit number; equal keys in no set order.
void ShadowDrawKeys_Sort(ShadowDrawKey* keys, size_t count);

// The sorted keys a job draws: those of its shared ranges whose split byte
// has the job's split bit, then those of its own ranges. keys has room for
// one key per draw record; returns the key count.
uint32_t ShadowDrawJob_CollectKeys(const ShadowDrawJob& job, const ShadowCasterDraw* draws,
                                   bool alternateBias, ShadowDrawKey* keys);

}  // namespace orrery
