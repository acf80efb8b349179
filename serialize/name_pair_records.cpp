/*
 * Writes name-pair records to a binary stream and releases the record array together with the
 * names in it.
 */
#include "serialize/name_pair_records.h"

namespace orrery {

void NamePairRecords_Write(BinaryStreamWriter* writer, std::span<const NamePairRecord> records) {
    BinaryStreamWriter_WriteArrayWith(writer, records, [](const NamePairRecord& record, BinaryStreamWriter* w) {
        BinaryStreamWriter_WriteString(w, record.first);
        BinaryStreamWriter_WriteString(w, record.second);
        BinaryStreamWriter_WriteSlow(&w->cache, record.values, sizeof record.values);
    });
}

void NamePairRecords_Free(LabeledArray<NamePairRecord>& records) {
    // The names are destroyed while their records still exist; once the array is freed they can no
    // longer be reached.
    for (NamePairRecord& record : records) {
        ShortString_Destroy(record.first);
        ShortString_Destroy(record.second);
    }
    LabeledArray_FreeAndReset(records);
}

}  // namespace orrery
