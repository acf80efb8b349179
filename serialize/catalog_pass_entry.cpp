/*
 * Stores and loads a catalog pass entry in binary form: an object reference, strings, plain values
 * and a set of pipeline state keys. A key has one field list, run by separate wrappers for schema,
 * checked read, binary read and binary write. The binary data is read by position, so the entry's
 * read and write functions must handle the same fields in the same order.
 */
#include "serialize/catalog_pass_entry.h"

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/catalog_checked_read.h"
#include "serialize/catalog_schema.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/transfer.h"

namespace orrery {
namespace {

// The flags are stored in name order, not in memory order.
template <class T>
void PipelineStateKey_Transfer(PipelineStateKey& key, T& t) {
    t.Field("layoutKey", key.layoutKey);
    t.Field("renderPassKey", key.renderPassKey);
    t.Field("stateKey", key.stateKey);
    t.Field("valueE", key.valueE);
    t.template With<EnumAsInt32Codec>("kind", key.kind);
    t.template With<EnumAsInt32Codec>("enumA", key.enumA);
    t.template With<EnumAsInt32Codec>("enumB", key.enumB);
    t.template With<EnumAsInt32Codec>("enumC", key.enumC);
    t.template With<EnumAsInt32Codec>("enumD", key.enumD);
    t.Field("floatA", key.floatA);
    t.Field("floatB", key.floatB);
    t.Bool("flagA", key.flagA);
    t.Bool("flagB", key.flagB);
    t.Bool("flagC", key.flagC);
    t.Bool("flagD", key.flagD);
    // Four one-byte flags already fill four bytes, so no padding results when flagA starts on a
    // 4-byte boundary.
    t.Align();
}

}  // namespace

void PipelineStateKey_SchemaTransfer(const PipelineStateKey* key, SchemaTreeWriter* w) { SchemaTransfer t{w}; PipelineStateKey_Transfer(*const_cast<PipelineStateKey*>(key), t); }
void PipelineStateKey_CheckedRead(PipelineStateKey* key, CheckedFieldReader* r) { CheckedReadTransfer t{r}; PipelineStateKey_Transfer(*key, t); }
void PipelineStateKey_BinaryRead(PipelineStateKey* key, BinaryStreamReader* r) { BinaryReadTransfer t{r}; PipelineStateKey_Transfer(*key, t); }
void PipelineStateKey_BinaryWrite(const PipelineStateKey* key, BinaryStreamWriter* w) { BinaryWriteTransfer t{w}; PipelineStateKey_Transfer(*const_cast<PipelineStateKey*>(key), t); }

void StateKeySet_BinaryRead(BinaryStreamReader* reader, PipelineStateKeySet* set) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kStoredStateKeyBytes);
    PipelineStateKey scratch{};
    // Loading replaces the set instead of merging into it; it is emptied even when the count is
    // zero.
    set->Clear();
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        PipelineStateKey_BinaryRead(&scratch, reader);
        // The loop condition stops only the next round, so this second check keeps a partly read
        // key out of the set.
        if (!BinaryStreamReader_Failed(reader)) set->FindOrInsert(scratch);
    }
}

void StateKeySet_BinaryWrite(BinaryStreamWriter* writer, const PipelineStateKeySet* set) {
    // The reader takes this many keys, so the loop below must visit as many buckets as count says.
    // Keys follow in the set's iteration order and are not sorted here.
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(set->count));
    for (const PipelineStateKeySet::Bucket& bucket : *set) PipelineStateKey_BinaryWrite(&bucket.key, writer);
}

// A change of field order here must also be made in CatalogPassEntry_BinaryWrite and
// CatalogPassEntry_SchemaTransfer, which follow the same sequence.
void CatalogPassEntry_BinaryRead(CatalogPassEntry* entry, BinaryStreamReader* reader) {
    BinaryStreamReader_ReadObjectRef(&entry->source, reader);
    BinaryStreamReader_ReadString(reader, entry->textA);
    BinaryStreamReader_ReadString(reader, entry->textB);
    BinaryStreamReader_Read(reader, &entry->value64);
    BinaryStreamReader_ReadString(reader, entry->textC);
    BinaryStreamReader_Read(reader, &entry->indexA);
    BinaryStreamReader_Read(reader, &entry->indexB);
    StateKeySet_BinaryRead(reader, &entry->stateKeys);
}

void CatalogPassEntry_BinaryWrite(const CatalogPassEntry* entry, BinaryStreamWriter* writer) {
    BinaryStreamWriter_WriteObjectRef(&entry->source, writer);
    BinaryStreamWriter_WriteString(writer, entry->textA);
    BinaryStreamWriter_WriteString(writer, entry->textB);
    BinaryStreamWriter_Write(writer, entry->value64);
    BinaryStreamWriter_WriteString(writer, entry->textC);
    BinaryStreamWriter_Write(writer, entry->indexA);
    BinaryStreamWriter_Write(writer, entry->indexB);
    StateKeySet_BinaryWrite(writer, &entry->stateKeys);
}

}  // namespace orrery
