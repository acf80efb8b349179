#include "serialize/catalog_pass_entry.h"

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/object_reference_transfer.h"

namespace orrery {
namespace {

template <class E>
void ReadEnum(BinaryStreamReader* reader, E* field) {
    uint32_t scratch = *field;
    BinaryStreamReader_Read(reader, &scratch);
    *field = scratch;
}

}  // namespace

void PipelineStateKey_BinaryRead(PipelineStateKey* key, BinaryStreamReader* reader) {
    BinaryStreamReader_Read(reader, &key->layoutKey);
    BinaryStreamReader_Read(reader, &key->renderPassKey);
    BinaryStreamReader_Read(reader, &key->stateKey);
    BinaryStreamReader_Read(reader, &key->valueE);
    ReadEnum(reader, &key->kind);
    ReadEnum(reader, &key->enumA);
    ReadEnum(reader, &key->enumB);
    ReadEnum(reader, &key->enumC);
    ReadEnum(reader, &key->enumD);
    BinaryStreamReader_Read(reader, &key->floatA);
    BinaryStreamReader_Read(reader, &key->floatB);
    BinaryStreamReader_Read(reader, &key->flagA);
    BinaryStreamReader_Read(reader, &key->flagB);
    BinaryStreamReader_Read(reader, &key->flagC);
    BinaryStreamReader_Read(reader, &key->flagD);
    BinaryStreamReader_Align(reader);
}

void PipelineStateKey_BinaryWrite(const PipelineStateKey* key, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, key->layoutKey);
    BinaryStreamWriter_Write(writer, key->renderPassKey);
    BinaryStreamWriter_Write(writer, key->stateKey);
    BinaryStreamWriter_Write(writer, key->valueE);
    BinaryStreamWriter_Write(writer, key->kind);
    BinaryStreamWriter_Write(writer, key->enumA);
    BinaryStreamWriter_Write(writer, key->enumB);
    BinaryStreamWriter_Write(writer, key->enumC);
    BinaryStreamWriter_Write(writer, key->enumD);
    BinaryStreamWriter_Write(writer, key->floatA);
    BinaryStreamWriter_Write(writer, key->floatB);
    BinaryStreamWriter_Write(writer, key->flagA);
    BinaryStreamWriter_Write(writer, key->flagB);
    BinaryStreamWriter_Write(writer, key->flagC);
    BinaryStreamWriter_Write(writer, key->flagD);
    BinaryStreamWriter_Align(writer);
}

void StateKeySet_BinaryRead(BinaryStreamReader* reader, PipelineStateKeySet* set) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kStoredStateKeyBytes);
    PipelineStateKey scratch{};
    set->Clear();
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        PipelineStateKey_BinaryRead(&scratch, reader);
        if (!BinaryStreamReader_Failed(reader)) set->FindOrInsert(scratch);
    }
}

void StateKeySet_BinaryWrite(BinaryStreamWriter* writer, const PipelineStateKeySet* set) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(set->count));
    for (const PipelineStateKeySet::Bucket& bucket : *set) PipelineStateKey_BinaryWrite(&bucket.key, writer);
}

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
