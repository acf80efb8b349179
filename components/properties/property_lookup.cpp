#include "components/properties/property_lookup.h"

#include <immintrin.h>

#include <bit>
#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {

// Ids are compared up to 64 at a time into one bit each (bit k: ids[k] == id),
// so the scan has no branch that depends on where the id sits; the lowest
// bit set is the first occurrence. Only a sheet longer than 64 decides again
// per 64.
constexpr uint64_t kScanSpan = 64;

inline uint64_t TailHits(const int32_t* at, uint64_t from, uint64_t n, int32_t id) {
    uint64_t hits = 0;
    for (uint64_t i = from; i < n; ++i) hits |= static_cast<uint64_t>(at[i] == id) << i;
    return hits;
}

inline __m128i Equal4(const int32_t* at, __m128i key) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), key);
}

int32_t PositionOfSse2(const int32_t* ids, uint64_t count, int32_t id) {
    const __m128i key = _mm_set1_epi32(id);
    for (uint64_t base = 0; base < count; base += kScanSpan) {
        const int32_t* at = ids + base;
        const uint64_t n = count - base < kScanSpan ? count - base : kScanSpan;
        uint64_t hits = 0;
        uint64_t i = 0;
        for (; i + 16 <= n; i += 16) {
            const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(Equal4(at + i, key), Equal4(at + i + 4, key)),
                                                  _mm_packs_epi32(Equal4(at + i + 8, key), Equal4(at + i + 12, key)));
            hits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(bytes))) << i;
        }
        hits |= TailHits(at, i, n, id);
        if (hits != 0) return static_cast<int32_t>(base + static_cast<uint64_t>(std::countr_zero(hits)));
    }
    return -1;
}

__attribute__((target("avx2"))) inline __m256i Equal8(const int32_t* at, __m256i key) {
    return _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), key);
}

__attribute__((target("avx2"))) int32_t PositionOfAvx2(const int32_t* ids, uint64_t count, int32_t id) {
    const __m256i key = _mm256_set1_epi32(id);
    // The packs work within each 128-bit half; this puts the four-byte
    // groups back in id order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (uint64_t base = 0; base < count; base += kScanSpan) {
        const int32_t* at = ids + base;
        const uint64_t n = count - base < kScanSpan ? count - base : kScanSpan;
        uint64_t hits = 0;
        uint64_t i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(Equal8(at + i, key), Equal8(at + i + 8, key)),
                                                     _mm256_packs_epi32(Equal8(at + i + 16, key), Equal8(at + i + 24, key)));
            const __m256i inOrder = _mm256_permutevar8x32_epi32(bytes, order);
            hits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(inOrder))) << i;
        }
        hits |= TailHits(at, i, n, id);
        if (hits != 0) return static_cast<int32_t>(base + static_cast<uint64_t>(std::countr_zero(hits)));
    }
    return -1;
}

bool DetectWideScan() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Decided once at load, read without a guard by every lookup. A lookup run by
// an earlier initialiser sees false and takes the narrow scan, which gives
// the same answer.
const bool g_wideIdScan = DetectWideScan();

}  // namespace

bool PropertyIds_WideScanAvailable() { return g_wideIdScan; }

int32_t PropertyIds_FirstOf(const int32_t* ids, uint64_t count, int32_t id, bool wide) {
    return wide && g_wideIdScan ? PositionOfAvx2(ids, count, id) : PositionOfSse2(ids, count, id);
}

int32_t PropertySheet_PositionOf(const PropertySheetComponent* sheet, int32_t id) {
    // The arrays are parallel; a count beyond any of them would read past one.
    uint64_t count = sheet->propertyCount > 0 ? static_cast<uint64_t>(sheet->propertyCount) : 0;
    if (count > sheet->ids.count) count = sheet->ids.count;
    if (count > sheet->kinds.count) count = sheet->kinds.count;
    if (count > sheet->slots.count) count = sheet->slots.count;
    if (count > sheet->overridden.count) count = sheet->overridden.count;
    return PropertyIds_FirstOf(sheet->ids.data, count, id, true);
}

void PropertySheet_LogLookupFailure(const PropertySheetComponent* sheet, const int32_t* id, bool found) {
    std::string message;
    if (found)
        FormatString(message, "Property '%s' has a different type than the one asked for", NameId_GetText(id));
    else
        FormatString(message, "Property '%s' does not exist on this property sheet", NameId_GetText(id));
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = found ? 556 : 550;
    record.kind = kLogKindError;
    record.instanceId = sheet->instanceId;
    LogReport(record);
}

}  // namespace orrery
