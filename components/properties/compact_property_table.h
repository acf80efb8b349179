// CompactPropertyTable: typed values for many rows in one array of 32-bit
// words. A row spans A x B words; the value of slot s in row r is word
// s + A * B * r. Entries map a property id to a 24-bit slot and an 8-bit
// kind. A CompactPropertyRow names one row of one table. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct CompactPropertyEntry {
    int32_t id;
    uint32_t slotAndKind;  // slot in bits 0..23, kind in bits 24..31
};
static_assert(sizeof(CompactPropertyEntry) == 8);

inline constexpr uint32_t kCompactSlotMask = 0xFFFFFFu;
inline constexpr uint32_t CompactPropertyEntry_Slot(const CompactPropertyEntry& entry) {
    return entry.slotAndKind & kCompactSlotMask;
}
inline constexpr int32_t CompactPropertyEntry_Kind(const CompactPropertyEntry& entry) {
    return static_cast<int32_t>(entry.slotAndKind >> 24);
}
inline constexpr CompactPropertyEntry CompactPropertyEntry_Make(int32_t id, uint32_t slot, int32_t kind) {
    return {id, (slot & kCompactSlotMask) | (static_cast<uint32_t>(kind) << 24)};
}

class CompactPropertyTable : public EngineObject {
public:
    explicit CompactPropertyTable(uint16_t label);
    ~CompactPropertyTable() override;
    const ClassRecord* ClassDescriptor() const override;
    // Empties the words and the entries; the size factors stay.
    virtual void Reset();

    uint32_t sizeA = 1;
    uint32_t sizeB = 1;
    LabeledArray<uint32_t> words;
    LabeledArray<CompactPropertyEntry> entries;
};

ClassRecord* CompactPropertyTable_Class();
// A registered empty table with the size factors.
CompactPropertyTable* CompactPropertyTable_New(uint32_t sizeA, uint32_t sizeB);
inline void CompactPropertyTable_Reset(CompactPropertyTable* table) { table->Reset(); }

struct CompactPropertyRow {
    CompactPropertyTable* table;
    int32_t row;
};

}  // namespace orrery
