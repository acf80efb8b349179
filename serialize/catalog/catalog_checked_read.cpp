/*
 * Fills a pipeline state key set from a stream whose stored schema may differ from the current
 * layout. ReadRecord looks each element up by name and either reads it directly or converts it,
 * and the set reader passes the results on through one scratch key.
 */
#include "serialize/catalog/catalog_checked_read.h"

#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree.h"

namespace orrery {
namespace {

// Named plain value of sizeof(T) bytes stored under type `typeName`.
template <class T>
void ReadNamed(CheckedFieldReader* reader, const char* name, T* destination) {
    CheckedFieldReader_ReadValue(reader, name, destination);
}
// A record field: the named-field pattern with compound 1 around readBody.
template <class T, class ReadBody>
void ReadRecord(CheckedFieldReader* reader, const char* name, const char* type, T* record,
                ReadBody&& readBody) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, name, type, &conversion, 1);
    if (status == 0) return;
    // A positive status reads the fields directly; a negative one goes through the conversion, if
    // the lookup supplied one. Without a conversion the record keeps its values, but the stream is
    // still aligned.
    if (status > 0)
        readBody(record, reader);
    else if (conversion != nullptr)
        conversion(record, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace

void StateKeySet_CheckedRead(CheckedFieldReader* reader, PipelineStateKeySet* set) {
    int32_t stored = 0;
    // If the field cannot be begun, the set keeps its old keys, because the clear comes later.
    if (!Stream_BeginArrayField(reader, "stateKeys", catalog_type::kKeySet, &stored)) return;
    // Zero-filled because keys are hashed and compared as raw bytes, padding included.
    PipelineStateKey scratch{};
    set->Clear();
    if (stored > 0) {
        // One scratch key, inserted after every element whatever its status.
        const int32_t status =
            Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kStateKey, nullptr, 1);
        reader->currentArrayPosition->index = 0;
        if (status != 0) Stream_AlignAfterField(reader);
        for (int32_t i = 0; i < stored && !BinaryStreamReader_Failed(reader); ++i) {
            ReadRecord(reader, kSchemaArrayDataName, catalog_type::kStateKey, &scratch,
                       PipelineStateKey_CheckedRead);
            set->FindOrInsert(scratch);
        }
    }
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

}  // namespace orrery
