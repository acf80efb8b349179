#include "render/shadows/shadow_draw_job.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/memory_label.h"

namespace orrery {
namespace {

// Below this many keys a comparison sort beats the radix passes.
constexpr size_t kShadowKeyRadixMinimum = 256;
constexpr MemoryLabel kShadowKeyScratchLabel = 1;

template <class T>
void BorrowSlice(LabeledArray<T>& view, MemoryLabel label, const LabeledArray<T>* source, size_t first,
                 size_t end) {
    LabeledArray_Init(view, label);
    if (source == nullptr || first >= end) return;
    // Jobs only read: the view's storage stays the context's.
    T* data = const_cast<T*>(source->data);
    LabeledArray_AssignView(view, data + first, data + end);
}

}  // namespace

uint32_t ShadowMap_DrawJobCount(size_t rangeCount, uint32_t deviceMaximum) {
    const size_t wanted = (rangeCount + kShadowRangesPerJob - 1) / kShadowRangesPerJob;
    return static_cast<uint32_t>(std::min<size_t>(deviceMaximum, wanted));
}

void ShadowMap_CreateDrawJobs(const ShadowSplitRanges& ranges, int32_t split, uint8_t perDrawOption,
                              uint32_t jobCount, ShadowDrawJob* jobs) {
    const size_t shared = ranges.sharedRanges ? ranges.sharedRanges->count : 0;
    const size_t own = ranges.ownRanges ? ranges.ownRanges->count : 0;
    const size_t total = shared + own;
    const size_t per = total / jobCount;
    for (uint32_t j = 0; j < jobCount; ++j) {
        const size_t first = j * per;
        const size_t end = j + 1 == jobCount ? total : first + per;
        ShadowDrawJob& job = jobs[j];
        job = ShadowDrawJob{};
        job.split = split;
        job.perDrawOption = perDrawOption;
        // [first, end) of the sequence shared ranges then own ranges.
        const size_t sharedEnd = std::min(end, shared);
        BorrowSlice(job.sharedRanges, kShadowDrawJobLabel, ranges.sharedRanges, std::min(first, shared),
                    sharedEnd);
        BorrowSlice(job.sharedSplitBytes, kShadowSplitBytesLabel, ranges.sharedSplitBytes,
                    std::min(first, shared), sharedEnd);
        BorrowSlice(job.ownRanges, kShadowDrawJobLabel, ranges.ownRanges, first > shared ? first - shared : 0,
                    end > shared ? end - shared : 0);
    }
}

uint32_t ShadowDrawKeys_Append(const ShadowDrawRange& range, const ShadowCasterDraw* draws,
                               bool alternateBias, uint32_t count, ShadowDrawKey* keys) {
    for (uint32_t d = range.firstDraw; d < range.endDraw; ++d) {
        const ShadowCasterDraw& draw = draws[d];
        uint64_t key = static_cast<uint64_t>(draw.sortWord & 0xFFFFFFu) << (kShadowKeyStateShift + 1);
        if (alternateBias) key |= kShadowKeyAlternateBias;
        key |= static_cast<uint64_t>(static_cast<uint32_t>(draw.passIndex) & 0x7Fu) << 32;
        key |= d;
        keys[count++] = ShadowDrawKey{key, range.itemIndex, d};
    }
    return count;
}

void ShadowDrawKeys_Sort(ShadowDrawKey* keys, size_t count) {
    if (count < kShadowKeyRadixMinimum) {
        std::sort(keys, keys + count,
                  [](const ShadowDrawKey& a, const ShadowDrawKey& b) { return a.key < b.key; });
        return;
    }
    // Least-significant-digit radix sort over bytes; a byte that every key
    // shares is skipped, so the usual few state values and small indices
    // cost only a few passes.
    size_t histogram[8][256] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint64_t key = keys[i].key;
        for (int b = 0; b < 8; ++b) ++histogram[b][(key >> (8 * b)) & 0xFF];
    }
    auto* scratch = static_cast<ShadowDrawKey*>(MemoryLabel_Allocate(
        count * sizeof(ShadowDrawKey), alignof(ShadowDrawKey), kShadowKeyScratchLabel, __FILE__, __LINE__));
    ShadowDrawKey* from = keys;
    ShadowDrawKey* to = scratch;
    for (int b = 0; b < 8; ++b) {
        size_t* digits = histogram[b];
        if (digits[(from[0].key >> (8 * b)) & 0xFF] == count) continue;
        size_t offset = 0;
        for (int d = 0; d < 256; ++d) {
            const size_t n = digits[d];
            digits[d] = offset;
            offset += n;
        }
        for (size_t i = 0; i < count; ++i) to[digits[(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys) std::memcpy(keys, from, count * sizeof(ShadowDrawKey));
    MemoryLabel_Release(scratch, kShadowKeyScratchLabel, __FILE__, __LINE__);
}

uint32_t ShadowDrawJob_CollectKeys(const ShadowDrawJob& job, const ShadowCasterDraw* draws,
                                   bool alternateBias, ShadowDrawKey* keys) {
    const uint32_t splitBit = 1u << job.split;  // at most six splits
    uint32_t count = 0;
    for (size_t r = 0; r < job.sharedRanges.size(); ++r) {
        const bool drawn = r >= job.sharedSplitBytes.size() || (job.sharedSplitBytes[r] & splitBit) != 0;
        if (drawn) count = ShadowDrawKeys_Append(job.sharedRanges[r], draws, alternateBias, count, keys);
    }
    for (const ShadowDrawRange& range : job.ownRanges)
        count = ShadowDrawKeys_Append(range, draws, alternateBias, count, keys);
    ShadowDrawKeys_Sort(keys, count);
    return count;
}

}  // namespace orrery
