/*
 * Moves pipeline state keys, key sets and whole pass entries between memory and their stored
 * forms. Each record has one templated field list, and the public functions wrap a stream or
 * context in a transfer object and run that list, so schema writing, checked reading, binary
 * reading and binary writing share one field order. Two codecs handle the entry fields that need
 * special treatment: the source object reference and the key set.
 */
#include "serialize/catalog/catalog_pass_entry.h"

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/catalog/catalog_checked_read.h"
#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// The flags are stored in name order, not in memory order.
template <class T>
void PipelineStateKey_Transfer(PipelineStateKey& key, T& t) {
    // The order of these calls is the binary layout, so moving a line breaks data already stored.
    // It differs from the struct: valueE comes before kind here, but after the floats in memory.
    // The struct's padding is not transferred.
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
    // Closes the key on an aligned position after its flags, so that the next key in a set starts
    // aligned.
    t.Align();
}

}  // namespace

void PipelineStateKey_SchemaTransfer(const PipelineStateKey* key, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    // The cast lets one field list serve both directions; a transfer that writes must only read
    // from the key.
    PipelineStateKey_Transfer(*const_cast<PipelineStateKey*>(key), t);
}
void PipelineStateKey_CheckedRead(PipelineStateKey* key, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    PipelineStateKey_Transfer(*key, t);
}
void PipelineStateKey_BinaryRead(PipelineStateKey* key, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    PipelineStateKey_Transfer(*key, t);
}
void PipelineStateKey_BinaryWrite(const PipelineStateKey* key, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    PipelineStateKey_Transfer(*const_cast<PipelineStateKey*>(key), t);
}

void StateKeySet_BinaryRead(BinaryStreamReader* reader, PipelineStateKeySet* set) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kStoredStateKeyBytes);
    // The field list does not fill the padding, yet keys are hashed and compared on all 64 bytes.
    // Starting from zeros keeps equal keys equal.
    PipelineStateKey scratch{};
    // Cleared before the loop, so a count of zero leaves an empty set instead of the old keys.
    set->Clear();
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        PipelineStateKey_BinaryRead(&scratch, reader);
        // The stream can fail partway through a key; this second check keeps a half-read key out
        // of the set.
        if (!BinaryStreamReader_Failed(reader)) set->FindOrInsert(scratch);
    }
}

// Writes the count, then the live keys in bucket order. That order depends on the table's size and
// history, so equal sets can produce different bytes.
void StateKeySet_BinaryWrite(BinaryStreamWriter* writer, const PipelineStateKeySet* set) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(set->count));
    for (const PipelineStateKeySet::Bucket& bucket : *set) PipelineStateKey_BinaryWrite(&bucket.key, writer);
}

namespace {

// The pass's source object, under the object-reference type name.
struct SourceRefCodec {
    static void Schema(SchemaTreeWriter* w, const int32_t& v, const char* name, uint32_t) {
        Stream_BeginNode(w, name, kObjectRefTypeName, &v, 0);
        SchemaTree_ObjectRefNodes(&v, w);
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, int32_t* v, const char* name) {
        // The lambda only swaps the reader and the id into the argument order the reference reader
        // expects.
        value_transfer_detail::ReadNamed(
            r, v, name, kObjectRefTypeName, 1,
            [](int32_t* id, CheckedFieldReader* cr) { CheckedFieldReader_ReadObjectRef(id, cr); });
    }
    static void Read(BinaryStreamReader* r, int32_t* v) { BinaryStreamReader_ReadObjectRef(v, r); }
    static void Write(BinaryStreamWriter* w, const int32_t& v) { BinaryStreamWriter_WriteObjectRef(&v, w); }
    // Source holds an object id, so this codec also supplies a remap step; the key set codec has
    // none.
    static void Remap(RemapContext* c, int32_t* v) { RemapContext_RemapObjectRef(v, c); }
};

// The key set keeps its insertion rules per reader (the first of equal keys
// wins; the checked reader inserts one scratch key after every element).
struct StateKeySetCodec {
    using V = PipelineStateKeySet;
    static void Schema(SchemaTreeWriter* w, const V& v, const char*, uint32_t) {
        StateKeySet_SchemaNodes(w, &v);
    }
    // The field name is dropped because StateKeySet_CheckedRead looks up "stateKeys" itself.
    // Renaming the field in the entry's list alone would not change what is read.
    static void Checked(CheckedFieldReader* r, V* v, const char*) { StateKeySet_CheckedRead(r, v); }
    static void Read(BinaryStreamReader* r, V* v) { StateKeySet_BinaryRead(r, v); }
    static void Write(BinaryStreamWriter* w, const V& v) { StateKeySet_BinaryWrite(w, &v); }
};

template <class T>
void CatalogPassEntry_Transfer(CatalogPassEntry& e, T& t) {
    // As with the keys, this order is the binary layout; value64 stands between textB and textC.
    t.template With<SourceRefCodec>("source", e.source);
    t.Field("textA", e.textA);
    t.Field("textB", e.textB);
    t.Field("value64", e.value64);
    t.Field("textC", e.textC);
    t.Field("indexA", e.indexA);
    t.Field("indexB", e.indexB);
    t.template With<StateKeySetCodec>("stateKeys", e.stateKeys);
}

}  // namespace

void CatalogPassEntry_SchemaTransfer(const CatalogPassEntry* e, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    CatalogPassEntry_Transfer(*const_cast<CatalogPassEntry*>(e), t);
}
// For the key set, control passes to StateKeySet_CheckedRead, which calls back into
// PipelineStateKey_CheckedRead for its elements.
void CatalogPassEntry_CheckedRead(CatalogPassEntry* e, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    CatalogPassEntry_Transfer(*e, t);
}
// The entry must already be constructed, because reading clears its key set before filling it.
void CatalogPassEntry_BinaryRead(CatalogPassEntry* e, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    CatalogPassEntry_Transfer(*e, t);
}
void CatalogPassEntry_BinaryWrite(const CatalogPassEntry* e, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    CatalogPassEntry_Transfer(*const_cast<CatalogPassEntry*>(e), t);
}
// Runs the same field list with no stream, only the remap context, and changes the entry in place.
void CatalogPassEntry_Remap(CatalogPassEntry* e, RemapContext* context) {
    RemapTransfer t{context};
    CatalogPassEntry_Transfer(*e, t);
}

}  // namespace orrery
