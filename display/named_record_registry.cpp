/*
 * Keeps one lazily created list of named records and answers lookups by 64-bit id or by position.
 * An optional source callback refills the list on refresh, and the queries then read whatever the
 * list holds. Pointers returned by the id lookup point into that list, so a refresh may invalidate
 * them.
 */
#include "display/named_record_registry.h"

#include <cstring>
#include <new>

#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

constexpr MemoryLabel kNamedRecordLabel = 77;
void* g_namedRecordRegistry = nullptr;

const void* QueryWords(NamedRecordRegistry* registry, void* area, int32_t index, size_t count) {
    // The area is cleared first, so a negative or too large index yields zeros instead of old
    // contents. The area must hold count words, 12 bytes for a triple and 16 for a quad.
    std::memset(area, 0, count * sizeof(uint32_t));
    if (index >= 0 && static_cast<uint64_t>(index) < registry->records.count)
        std::memcpy(area, registry->records.data[index].words, count * sizeof(uint32_t));
    return area;
}

}  // namespace

size_t NamedRecord_TextLength(const NamedRecord& record) {
    // The search is bounded by the array, so a text that fills all 64 bytes without a zero gives
    // 64.
    const void* end = std::memchr(record.text, 0, sizeof record.text);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - record.text) : sizeof record.text;
}

void NamedRecord_Summarise(const NamedRecord& record, NamedRecordSummary* out) {
    out->idHigh = record.idHigh;
    std::memcpy(out->words, record.words, sizeof out->words);
    out->flag = record.flag;
    out->id = NamedRecord_Id(record);
}

NamedRecordRegistry* NamedRecordRegistry_Get() {
    return static_cast<NamedRecordRegistry*>(
        LazyGlobal_Create(&g_namedRecordRegistry, sizeof(NamedRecordRegistry), [](void* p) {
            auto* registry = new (p) NamedRecordRegistry{};
            LabeledArray_Init(registry->records, kNamedRecordLabel);
        }));
}

void NamedRecordRegistry_Refresh(NamedRecordRegistry* registry) {
    if (registry->source != nullptr) registry->source(&registry->records);
}

const NamedRecord* NamedRecordRegistry_FindById(NamedRecordRegistry* registry, uint64_t id) {
    // Ids are not required to be unique here; the earliest record wins.
    for (const NamedRecord& record : registry->records)
        if (record.idLow == static_cast<uint32_t>(id) && record.idHigh == static_cast<uint32_t>(id >> 32))
            return &record;
    return nullptr;
}

const void* NamedRecordRegistry_QueryTriple(NamedRecordRegistry* registry, void* area, int32_t index) {
    return QueryWords(registry, area, index, 3);
}

const void* NamedRecordRegistry_QueryQuad(NamedRecordRegistry* registry, void* area, int32_t index) {
    return QueryWords(registry, area, index, 4);
}

}  // namespace orrery
