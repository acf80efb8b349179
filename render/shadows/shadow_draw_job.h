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

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"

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

// A temporary array of the shadow passes: on the stack while its bytes and
// alignment slack stay under 2000, else from the heap under label 1.
template <class T>
class ShadowTempArray {
public:
    static constexpr size_t kStackLimit = 2000;
    explicit ShadowTempArray(size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes + alignof(T) - 1 >= kStackLimit) {
            data_ = static_cast<T*>(MemoryLabel_Allocate(bytes, alignof(T), 1, __FILE__, __LINE__));
            heap_ = true;
        } else {
            data_ = reinterpret_cast<T*>(stack_);
        }
    }
    ~ShadowTempArray() {
        if (heap_) MemoryLabel_Release(data_, 1, __FILE__, __LINE__);
    }
    ShadowTempArray(const ShadowTempArray&) = delete;
    ShadowTempArray& operator=(const ShadowTempArray&) = delete;
    T* data() { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    bool OnHeap() const { return heap_; }

private:
    alignas(T) unsigned char stack_[kStackLimit];
    T* data_ = nullptr;
    bool heap_ = false;
};

// The device runs a split's jobs in parallel; each reads the context's
// arrays through its views and draws with its own copy of the render-state
// flag word.
struct ShadowDrawJob : RenderJobRecord {
    uint16_t label = kShadowDrawJobLabel;
    int32_t refCount = 1;
    uint64_t renderFlags = 0;
    uint8_t stateDirty = 0;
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

// Every job's render-state copy made afresh from the global render state,
// bits 30 and 31 (the multi-view modes) cleared, state-dirty byte cleared.
void ShadowDrawJobs_ResetState(ShadowDrawJob* const* jobs, uint32_t count);
// Every job's per-draw-data flag from the device's answer; jobCounts[s]
// jobs for split s.
void ShadowDrawJobs_SetPerDrawData(GraphicsDevice* device, ShadowDrawJob* const* jobs,
                                   const uint32_t* jobCounts, int32_t splitCount);

// One open batch of a job: draws of one program, state part, two-sided
// mode and renderer class over one geometry, sub-mesh after sub-mesh.
struct ShadowDrawBatchEntry {
    uint32_t itemIndex;
    int32_t subMesh;
    uint32_t drawParams[2];
    uint16_t shadowField;
    uint8_t shadowCastingMode;
};
struct ShadowDrawBatch {
    const void* materialEntry = nullptr;
    const Shader* shader = nullptr;
    int32_t passIndex = -1;
    uint32_t programState = 0;  // the pass's state word
    uint32_t firstDrawParam = 0;
    uint8_t perDrawData = 0;
    uint8_t perDrawOption = 1;
    uint64_t renderFlags = 0;  // the job's flag word when the batch opened
    const ShadowDrawBatchEntry* entries = nullptr;
    uint32_t count = 0;
};
// Draws a closed batch through the job's device; the caster items are the
// context's.
struct ShadowBatchDrawer {
    void (*draw)(GraphicsDevice* device, const ShadowDrawBatch& batch, const void* casterItems,
                 void* user) = nullptr;
    void* user = nullptr;
};

struct ShadowMapContext;
// Draws the job's keys (see ShadowDrawJob_CollectKeys) in order, batching
// neighbours that share program, state part, two-sided mode and renderer
// class; the device's view and world matrices, depth bias and culling
// override are as they were afterwards.
void ShadowDrawJob_Draw(GraphicsDevice* device, ShadowDrawJob& job, const ShadowMapContext& context);
// The device's per-job callback: the draw flag off while the job draws.
void ShadowDrawJob_Run(RenderJobRecord* job, void* context);

}  // namespace orrery
