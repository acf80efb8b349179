// Stored bytes through the compact property table's loader, then the reads a
// loaded table serves: every entry's words of a row, and the row copied into
// a table of the same form and into an empty one. Input: byte 0 (bit 0 the
// checked read, bits 1-3 where the form starts, bits 4-6 the row read), then
// the bytes the form is read from. A refused form leaves the table as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "components/properties/compact_property_table.h"
#include "components/properties/property_sheet_component.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool checked = (data[0] & 1) != 0;
    const uint32_t offset = (data[0] >> 1) & 7;
    const int32_t rowIndex = (data[0] >> 4) & 7;
    const std::span<const uint8_t> bytes(data + 1, size - 1);

    CompactPropertyTable table(kCompactPropertyRowLabel);
    table.sizeA = 3;
    table.sizeB = 5;
    if (!CompactPropertyTable_LoadFromBytes(&table, bytes, checked, offset)) {
        if (table.sizeA != 3 || table.sizeB != 5 || table.entries.count != 0 || table.words.count != 0) std::abort();
        return 0;
    }
    CompactPropertyRow row{&table, rowIndex, 0};
    for (const CompactPropertyEntry& entry : table.entries) {
        const int32_t words = SheetPropertyKind_WordCount(CompactPropertyEntry_Kind(entry));
        if (words <= 0) continue;
        if (uint32_t* at = CompactPropertyRow_Words(&row, CompactPropertyEntry_Slot(entry), words)) {
            for (int32_t w = 0; w < words; ++w) at[w] ^= 1;
        }
    }

    // A row copied into a table of the same form (the same bytes loaded
    // again) and into an empty one.
    CompactPropertyTable copy(kCompactPropertyRowLabel);
    CompactPropertyTable empty(kCompactPropertyRowLabel);
    if (!CompactPropertyTable_LoadFromBytes(&copy, bytes, checked, offset)) std::abort();
    for (CompactPropertyTable* destination : {&copy, &empty}) {
        CompactPropertyRow to{destination, rowIndex, 0};
        CompactPropertyRow_CopyFrom(&to, &row);
    }
    return 0;
}
