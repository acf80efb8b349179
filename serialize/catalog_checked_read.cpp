#include "serialize/catalog_checked_read.h"

#include "serialize/catalog_schema.h"
#include "serialize/object_ref_field.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree.h"

namespace orrery {
namespace {

// Named plain value of sizeof(T) bytes stored under type `typeName`.
template <class T>
void ReadNamed(CheckedFieldReader* reader, const char* name, T* destination) {
    CheckedFieldReader_ReadValue(reader, name, destination);
}
// 32-bit enumerations travel as int32 through a scratch copy.
void ReadEnum(CheckedFieldReader* reader, const char* name, uint32_t* field) {
    auto scratch = static_cast<int32_t>(*field);
    CheckedFieldReader_ReadValue(reader, name, &scratch);
    *field = static_cast<uint32_t>(scratch);
}
// Stored booleans are read as the byte they are: stored data may hold any
// value there, which a bool must never receive.
void ReadFlag(CheckedFieldReader* reader, const char* name, uint8_t* field) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, name, schema_type::kBool, &conversion, 0);
    if (status == 0) return;
    if (status > 0) {
        CheckedFieldReader_ReadDirect1(field, reader);
    } else if (conversion != nullptr) {
        bool converted = *field != 0;
        conversion(&converted, reader);
        *field = converted ? 1 : 0;
    }
    Stream_AlignAfterField(reader);
}

// A record field: the named-field pattern with compound 1 around readBody.
template <class T, class ReadBody>
void ReadRecord(CheckedFieldReader* reader, const char* name, const char* type, T* record, ReadBody&& readBody) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, name, type, &conversion, 1);
    if (status == 0) return;
    if (status > 0) readBody(record, reader);
    else if (conversion != nullptr) conversion(record, reader);
    Stream_AlignAfterField(reader);
}

// The fixed-capacity array protocol: no resize, at most `capacity` elements;
// the count starts at the capacity, so a missing size child reads capacity.
// `readFast` reads the elements of the fixed-size fast path, `readNamed`
// those looked up one by one by name.
template <class Element, class ReadFast, class ReadNamed>
void FixedArray_CheckedRead(CheckedFieldReader* reader, const char* fieldName, const char* elementType,
                            uint8_t compound, Element* elements, uint64_t capacity, ReadFast&& readFast,
                            ReadNamed&& readNamed) {
    int32_t stored = static_cast<int32_t>(capacity);
    if (!Stream_BeginArrayField(reader, fieldName, catalog_type::kFixedArray, &stored)) return;
    const uint64_t n = FixedArray_ReadCount(stored, capacity);
    if (stored != 0)
        CheckedFieldReader_ReadArrayElements(reader, elementType, compound, static_cast<int32_t>(n),
                                             [elements](int32_t i) { return &elements[i]; }, readFast, readNamed);
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}
template <class Element, class ReadElement>
void FixedArray_CheckedRead(CheckedFieldReader* reader, const char* fieldName, const char* elementType,
                            uint8_t compound, Element* elements, uint64_t capacity, ReadElement&& readElement) {
    FixedArray_CheckedRead(reader, fieldName, elementType, compound, elements, capacity, readElement, readElement);
}

void ReadDirectByte(uint8_t* b, CheckedFieldReader* r) { CheckedFieldReader_ReadDirect1(b, r); }
void ReadDirectInt(int32_t* v, CheckedFieldReader* r) { CheckedFieldReader_ReadDirect4(v, r); }

}  // namespace

void VertexChannel_CheckedReadNamed(VertexChannelDesc* c, CheckedFieldReader* r) {
    ReadNamed(r, "stream", &c->stream);
    ReadNamed(r, "offset", &c->offset);
    ReadNamed(r, "format", &c->format);
    uint8_t dimension = c->dimension;
    ReadNamed(r, "dimension", &dimension);
    c->dimension = dimension;
}

// On the fast path the array read has placed the cursor on each element of
// the fixed stored size; its fields are still found by name, since a stored
// channel of the same size may order or type them differently.
void VertexChannel_CheckedRead(VertexChannelDesc* c, CheckedFieldReader* r) { VertexChannel_CheckedReadNamed(c, r); }

namespace {

void IndexList8_CheckedRead(IndexList8* list, CheckedFieldReader* r) {
    FixedArray_CheckedRead(r, "entries", schema_type::kInt32, 0, list->entries, 8, ReadDirectInt);
    ReadNamed(r, "used", &list->used);
}

void AttachmentDesc_CheckedRead(AttachmentDesc* a, CheckedFieldReader* r) {
    ReadEnum(r, "format", &a->format);
    ReadFlag(r, "flagA", &a->flagA);
    ReadFlag(r, "flagB", &a->flagB);
    ReadNamed(r, "byteA", &a->byteA);
    ReadNamed(r, "byteB", &a->byteB);
    ReadNamed(r, "byteC", &a->byteC);
}

void SubpassDesc_CheckedRead(SubpassDesc* s, CheckedFieldReader* r) {
    ReadRecord(r, "listA", catalog_type::kIndexList, &s->listA, IndexList8_CheckedRead);
    ReadRecord(r, "listB", catalog_type::kIndexList, &s->listB, IndexList8_CheckedRead);
    ReadEnum(r, "subpassValue", &s->subpassValue);
}


}  // namespace

void VertexLayoutDesc_CheckedRead(VertexLayoutDesc* desc, CheckedFieldReader* reader) {
    FixedArray_CheckedRead(reader, "channels", catalog_type::kVertexChannel, 1, desc->channels, kVertexChannelCount,
                           VertexChannel_CheckedRead, VertexChannel_CheckedReadNamed);
    FixedArray_CheckedRead(reader, "streamBytes", schema_type::kUInt8, 0, desc->streamBytes, kVertexStreamCount,
                           ReadDirectByte);
    ReadNamed(reader, "layoutValue", &desc->layoutValue);
}

void RenderPassDesc_CheckedRead(RenderPassDesc* desc, CheckedFieldReader* reader) {
    FixedArray_CheckedRead(reader, "attachments", catalog_type::kAttachment, 1, desc->attachments,
                           kRenderPassAttachments, AttachmentDesc_CheckedRead);
    ReadNamed(reader, "passValueA", &desc->passValues[0]);
    FixedArray_CheckedRead(reader, "subpasses", catalog_type::kSubpass, 1, desc->subpasses, kRenderPassSubpasses,
                           SubpassDesc_CheckedRead);
    static const char* const kValueNames[6] = {"passValueB", "passValueC", "passValueD",
                                               "passValueE", "passValueF", "passValueG"};
    for (int i = 0; i < 6; ++i) ReadNamed(reader, kValueNames[i], &desc->passValues[i + 1]);
    ReadFlag(reader, "passFlag", &desc->passFlag);
}

void StateKeySet_CheckedRead(CheckedFieldReader* reader, PipelineStateKeySet* set) {
    int32_t stored = 0;
    if (!Stream_BeginArrayField(reader, "stateKeys", catalog_type::kKeySet, &stored)) return;
    PipelineStateKey scratch{};
    set->Clear();
    if (stored > 0) {
        // One scratch key, inserted after every element whatever its status.
        const int32_t status = Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kStateKey, nullptr, 1);
        reader->currentArrayPosition->index = 0;
        if (status != 0) Stream_AlignAfterField(reader);
        for (int32_t i = 0; i < stored && !BinaryStreamReader_Failed(reader); ++i) {
            ReadRecord(reader, kSchemaArrayDataName, catalog_type::kStateKey, &scratch, PipelineStateKey_CheckedRead);
            set->FindOrInsert(scratch);
        }
    }
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

void CatalogPassEntry_CheckedRead(CatalogPassEntry* entry, CheckedFieldReader* reader) {
    ReadRecord(reader, "source", kObjectRefTypeName, &entry->source, CheckedFieldReader_ReadObjectRef);
    CheckedFieldReader_ReadStringField(reader, "textA", entry->textA);
    CheckedFieldReader_ReadStringField(reader, "textB", entry->textB);
    ReadNamed(reader, "value64", &entry->value64);
    CheckedFieldReader_ReadStringField(reader, "textC", entry->textC);
    ReadNamed(reader, "indexA", &entry->indexA);
    ReadNamed(reader, "indexB", &entry->indexB);
    StateKeySet_CheckedRead(reader, &entry->stateKeys);
}

}  // namespace orrery
