/*
 * Stores rows of typed values in a flat word array and moves them between tables, byte forms and
 * row handles. Row access goes through CompactPropertyRow_Words, which turns a row and slot into a
 * pointer only when the whole range lies in the array. Copying a row first matches the entries of
 * both tables into pairs of slots, then moves the words pair by pair, so the two layouts may
 * differ. Both loaders finish their refusals before they change the table.
 */
#include "components/properties/compact_property_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "components/properties/property_sheet_component.h"
#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"

namespace orrery {

ORRERY_ENGINE_CLASS(CompactPropertyTable, RootClassDescriptor_Get(), 3663, kClassStored)

CompactPropertyTable::CompactPropertyTable(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(words, kPropertySheetLabel);
    LabeledArray_Init(entries, kPropertySheetLabel);
}

CompactPropertyTable::~CompactPropertyTable() {
    LabeledArray_FreeAndReset(words);
    LabeledArray_FreeAndReset(entries);
}

// Only the counts drop to zero; the arrays are not freed here but in the destructor.
void CompactPropertyTable::Reset() {
    words.count = 0;
    entries.count = 0;
}

// The caller owns the table and ends it with Object_Destroy, as CompactPropertyRow_Destroy does
// for a row's own table.
CompactPropertyTable* CompactPropertyTable_New(uint32_t sizeA, uint32_t sizeB) {
    void* memory = MemoryLabel_Allocate(sizeof(CompactPropertyTable), alignof(CompactPropertyTable),
                                        kPropertySheetLabel, __FILE__, __LINE__);
    auto* table = new (memory) CompactPropertyTable(kPropertySheetLabel);
    table->sizeA = sizeA;
    table->sizeB = sizeB;
    Object_SetTypeIndexFromClass(table);
    Object_RegisterNewInstance(table);
    return table;
}

// With factors 2 and 4, slot 5 of row 3 is word 8 * 3 + 5 = 29, and a count of 4 needs at least 33
// words in the table. The pointer leads into the table's own storage, so don't keep it across a
// load or anything else that resizes the words.
uint32_t* CompactPropertyRow_Words(const CompactPropertyRow* row, uint32_t slot, uint32_t count) {
    const CompactPropertyTable* table = row->table;
    if (table == nullptr || row->row < 0) return nullptr;
    const uint64_t stride = static_cast<uint64_t>(table->sizeA) * table->sizeB;
    const uint64_t offset = stride * static_cast<uint64_t>(row->row);
    // The stride test has to come along with the offset test: a stride beyond 32 bits could make
    // the 64-bit product wrap to a small offset, while one within 32 bits times a row below 2^31
    // cannot wrap.
    if (stride > UINT32_MAX || offset > UINT32_MAX) return nullptr;
    const uint64_t first = offset + slot;
    if (first > UINT32_MAX || first + count > table->words.count) return nullptr;
    return table->words.data + first;
}

CompactPropertyRow* CompactPropertyRow_Create(CompactPropertyTable* table, MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(CompactPropertyRow), alignof(CompactPropertyRow), label, __FILE__,
                                        __LINE__);
    if (memory == nullptr) return nullptr;
    auto* row = new (memory) CompactPropertyRow{table, 0, 0};
    // A row made without a table is marked as owner of its new one; a row over a given table
    // leaves that table to whoever owns it.
    if (table == nullptr) {
        row->table = CompactPropertyTable_New(1, 1);
        row->ownsTable = 1;
    }
    HeldObject_Enter(row);
    return row;
}

void CompactPropertyRow_Destroy(CompactPropertyRow* row, MemoryLabel label) {
    if (row == nullptr) return;
    // Leaves the held set before anything is released, so a script's address is already refused
    // when the table and the row's memory go.
    HeldObject_Leave(row);
    if (row->ownsTable != 0) Object_Destroy(row->table);
    MemoryLabel_Release(row, label, __FILE__, __LINE__);
}

// Appends one pair per source entry whose id and kind the destination shares. An id at slot 2 in
// the source and slot 5 in the destination gives {2, 5, words of the kind}. A differing kind
// yields no pair, so the destination keeps its value instead of receiving words of another type.
// Existing pairs are not cleared.
void CompactPropertyTable_BuildCopyMap(LabeledArray<CompactCopyPair>* pairs, const CompactPropertyTable* source,
                                       const CompactPropertyTable* destination) {
    for (const CompactPropertyEntry& entry : source->entries) {
        const int32_t kind = CompactPropertyEntry_Kind(entry);
        const int32_t words = SheetPropertyKind_WordCount(kind);
        if (words == 0) continue;
        for (const CompactPropertyEntry& other : destination->entries) {
            if (other.id != entry.id) continue;
            // Only the first entry with the id counts, as for every lookup.
            if (CompactPropertyEntry_Kind(other) == kind)
                LabeledArray_PushBack(*pairs, CompactCopyPair{CompactPropertyEntry_Slot(entry),
                                                              CompactPropertyEntry_Slot(other),
                                                              static_cast<uint32_t>(words)});
            break;
        }
    }
}

void CompactPropertyTable_CopyMapped(const LabeledArray<CompactCopyPair>* pairs, const uint32_t* sourceRow,
                                     uint64_t sourceWordCount, CompactPropertyTable* destination,
                                     int32_t destinationRow) {
    const CompactPropertyRow target{destination, destinationRow, 0};
    for (const CompactCopyPair& pair : *pairs) {
        // A pair reaching past the source words is skipped alone and the rest still copy: slot 6
        // with 4 words needs 10, so it is dropped when only 8 are available.
        if (static_cast<uint64_t>(pair.sourceSlot) + pair.wordCount > sourceWordCount) continue;
        uint32_t* to = CompactPropertyRow_Words(&target, pair.destinationSlot, pair.wordCount);
        // Source and destination may be rows of the same table, where the ranges can overlap;
        // memmove allows that and memcpy does not.
        if (to != nullptr) std::memmove(to, sourceRow + pair.sourceSlot, pair.wordCount * sizeof(uint32_t));
    }
}

void CompactPropertyRow_CopyFrom(CompactPropertyRow* destination, const CompactPropertyRow* source) {
    if (destination->table == nullptr || source->table == nullptr) return;
    LabeledArray<CompactCopyPair> pairs;
    LabeledArray_Init(pairs, 1);
    CompactPropertyTable_BuildCopyMap(&pairs, source->table, destination->table);
    // The source row's words as far as its table holds them.
    const CompactPropertyTable* table = source->table;
    // This 32-bit product is exact whenever it is used, because CompactPropertyRow_Words returns
    // null for a stride that does not fit.
    const uint32_t stride = table->sizeA * table->sizeB;
    // Asking for zero words yields the start of the row even when the table ends partway through
    // it. In a 2 by 4 table of 20 words, row 2 starts at word 16, so 4 words are available and the
    // smaller of 4 and 8 limits the copy.
    const uint32_t* first = CompactPropertyRow_Words(source, 0, 0);
    const uint64_t available = first != nullptr ? table->words.count - static_cast<uint64_t>(first - table->words.data) : 0;
    if (first != nullptr)
        CompactPropertyTable_CopyMapped(&pairs, first, std::min<uint64_t>(available, stride), destination->table,
                                        destination->row);
    LabeledArray_FreeAndReset(pairs);
}

namespace {

// Assembling the word from bytes works at any alignment and gives the same value on any host byte
// order.
uint32_t ReadWord(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

bool CompactPropertyTable_LoadFromBytes(CompactPropertyTable* table, std::span<const uint8_t> bytes, bool checked,
                                        uint32_t offset) {
    constexpr uint64_t kHeaderBytes = 16;
    // The offset is compared first, since the unsigned subtraction would wrap for an offset beyond
    // the end.
    if (offset > bytes.size() || bytes.size() - offset < kHeaderBytes) return false;
    const uint8_t* at = bytes.data() + offset;
    const uint32_t sizeA = ReadWord(at), sizeB = ReadWord(at + 4);
    // Held in 64 bits so the size sum below cannot overflow. For example, 2 entries and 6 words
    // need 16 + 24 = 40 bytes after the header.
    const uint64_t entryCount = ReadWord(at + 8), wordCount = ReadWord(at + 12);
    // Counts are checked against what the bytes hold before anything is allocated.
    if ((entryCount * 8 + wordCount * 4) > bytes.size() - offset - kHeaderBytes) return false;
    const uint8_t* entryBytes = at + kHeaderBytes;
    const uint8_t* wordBytes = entryBytes + entryCount * 8;
    if (checked) {
        const uint64_t stride = static_cast<uint64_t>(sizeA) * sizeB;
        if (stride == 0) return false;
        for (uint64_t i = 0; i < entryCount; ++i) {
            const CompactPropertyEntry entry{static_cast<int32_t>(ReadWord(entryBytes + i * 8)),
                                             ReadWord(entryBytes + i * 8 + 4)};
            const int32_t words = SheetPropertyKind_WordCount(CompactPropertyEntry_Kind(entry));
            // With a stride of 8, a four-word value at slot 4 ends exactly at the row's end and
            // passes, while slot 5 is refused.
            if (words == 0 || CompactPropertyEntry_Slot(entry) + static_cast<uint64_t>(words) > stride) return false;
        }
    }
    // No refusal follows this point; a new check belongs above it, or a refused form would leave
    // the table half changed.
    table->sizeA = sizeA;
    table->sizeB = sizeB;
    LabeledArray_Resize(table->entries, entryCount);
    for (uint64_t i = 0; i < entryCount; ++i)
        table->entries.data[i] = {static_cast<int32_t>(ReadWord(entryBytes + i * 8)), ReadWord(entryBytes + i * 8 + 4)};
    LabeledArray_Resize(table->words, wordCount);
    for (uint64_t i = 0; i < wordCount; ++i) table->words.data[i] = ReadWord(wordBytes + i * 4);
    return true;
}

bool CompactPropertyTable_LoadFromObject(CompactPropertyTable* table, const EngineObject* object) {
    if (object == nullptr || !ClassIndex_IsDerivedFrom(Object_ClassIndex(object), CompactPropertyTable_Class()))
        return false;
    const auto* source = static_cast<const CompactPropertyTable*>(object);
    // Loading a table from itself succeeds without work, which keeps the range assignments below
    // from reading the arrays they are overwriting.
    if (source == table) return true;
    table->sizeA = source->sizeA;
    table->sizeB = source->sizeB;
    LabeledArray_AssignRange(table->entries, source->entries.begin(), source->entries.end());
    LabeledArray_AssignRange(table->words, source->words.begin(), source->words.end());
    return true;
}

}  // namespace orrery
