/*
 * Hands out record slots by index from parallel arrays and reuses freed indices before growing. A
 * record and its mask share one index. Release and both mask functions go through the live lookup
 * first, so an index that is out of range or released changes nothing. Masks are cut to their
 * width when stored and again when read.
 */
#include "objects/entities/renderer_record_table.h"

#include <cstring>
#include <vector>

namespace orrery {

namespace {

struct Table {
    std::vector<RendererRecord> records;
    std::vector<RecordMask> masks;
    std::vector<int32_t> free;
    uint64_t maskReads = 0;
};
Table& TheTable() {
    static Table table;
    return table;
}

// Rounds up to a stored width: 8 slots take 8 bits, 9 take 32, 33 take 128.
int32_t WidthBits(int32_t slots) { return slots <= 8 ? 8 : slots <= 32 ? 32 : 128; }

void Truncate(RecordMask* mask, int32_t slots) {
    const int32_t bytes = WidthBits(slots) / 8;
    std::memset(mask->bytes + bytes, 0, sizeof mask->bytes - size_t(bytes));
}

}  // namespace

int32_t RendererRecordTable_Allocate() {
    Table& t = TheTable();
    int32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = int32_t(t.records.size());
        t.records.emplace_back();
        t.masks.emplace_back();
    }
    t.records[size_t(index)] = RendererRecord{};
    t.records[size_t(index)].live = 1;
    t.masks[size_t(index)] = RecordMask{};
    return index;
}

void RendererRecordTable_Release(int32_t index) {
    if (RendererRecord* r = RendererRecordTable_Get(index)) {
        // Cleared before the index is queued, so a second release finds no live record and cannot
        // queue the index twice.
        r->live = 0;
        TheTable().free.push_back(index);
    }
}

// The pointer goes into the vector, so an allocation that grows the table can invalidate it.
RendererRecord* RendererRecordTable_Get(int32_t index) {
    Table& t = TheTable();
    if (index < 0 || size_t(index) >= t.records.size() || t.records[size_t(index)].live == 0) return nullptr;
    return &t.records[size_t(index)];
}

void RendererRecordTable_Reset() { TheTable() = Table{}; }

RecordMask RecordMaskStore_Get(int32_t index, int32_t slotCount) {
    Table& t = TheTable();
    ++t.maskReads;
    RecordMask mask{};
    if (RendererRecordTable_Get(index) == nullptr) return mask;
    mask = t.masks[size_t(index)];
    Truncate(&mask, slotCount);
    return mask;
}

void MaskStore_Set(int32_t index, int32_t slotCount, const RecordMask& mask) {
    if (RendererRecordTable_Get(index) == nullptr) return;
    RecordMask stored = mask;
    Truncate(&stored, slotCount);
    TheTable().masks[size_t(index)] = stored;
}

uint64_t RecordMaskStore_ReadCount() { return TheTable().maskReads; }

}  // namespace orrery
