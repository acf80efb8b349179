// CompactPropertyTable: typed values for many rows in one array of 32-bit
// words. A row spans A x B words; the value of slot s in row r is word
// s + A * B * r. Entries map a property id to a 24-bit slot and an 8-bit
// kind. A CompactPropertyRow names one row of one table. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"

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

// Scripts hold a row by the address CompactPropertyRow_Create gave them; a
// row is entered as held from then until CompactPropertyRow_Destroy, so an
// address that names no live row is refused before its table is read.
inline constexpr HeldKind kCompactPropertyRowHeld{"compact property row"};
struct CompactPropertyRow {
    static constexpr const HeldKind& kHeldByScripts = kCompactPropertyRowHeld;
    CompactPropertyTable* table;
    int32_t row;
    uint8_t ownsTable;  // the row's own table, destroyed with it
};

// The words [slot, slot + count) of the row, or null when they do not lie in
// the table's storage (also when A x B x row does not fit 32 bits).
uint32_t* CompactPropertyRow_Words(const CompactPropertyRow* row, uint32_t slot, uint32_t count);

inline constexpr MemoryLabel kCompactPropertyRowLabel = 9;
// A row of the table (row 0); without a table the row gets an empty 1 x 1
// table of its own, destroyed with it. Null when the allocation fails.
CompactPropertyRow* CompactPropertyRow_Create(CompactPropertyTable* table, MemoryLabel label);
void CompactPropertyRow_Destroy(CompactPropertyRow* row, MemoryLabel label);

// One value both tables hold under the same id and kind: where it starts in
// each row and how many words it spans.
struct CompactCopyPair {
    uint32_t sourceSlot;
    uint32_t destinationSlot;
    uint32_t wordCount;
};
void CompactPropertyTable_BuildCopyMap(LabeledArray<CompactCopyPair>* pairs, const CompactPropertyTable* source,
                                       const CompactPropertyTable* destination);
// Copies the mapped values from the source row's words (read within
// sourceWordCount words) into the destination table's row.
void CompactPropertyTable_CopyMapped(const LabeledArray<CompactCopyPair>* pairs, const uint32_t* sourceRow,
                                     uint64_t sourceWordCount, CompactPropertyTable* destination,
                                     int32_t destinationRow);
void CompactPropertyRow_CopyFrom(CompactPropertyRow* destination, const CompactPropertyRow* source);

// The byte form a table loads from, little-endian from `offset` on: a 16-byte
// header {u32 sizeA, u32 sizeB, u32 entry count, u32 word count}, the 8-byte
// entries, then the words. The form is read only within the bytes given;
// when `checked`, every entry must name a kind whose value lies inside one
// row (A x B words, both factors at least 1). Answers whether the table took
// the form; a table that refuses it is left as it was.
bool CompactPropertyTable_LoadFromBytes(CompactPropertyTable* table, std::span<const uint8_t> bytes, bool checked,
                                        uint32_t offset);
// Takes the size factors, entries and words of another compact table;
// false (the table unchanged) for null and for an object of another class.
bool CompactPropertyTable_LoadFromObject(CompactPropertyTable* table, const EngineObject* object);

}  // namespace orrery
