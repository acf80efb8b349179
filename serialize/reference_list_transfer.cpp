/*
 * Carries lists of object references, and single reference fields, through the schema, binary and
 * checked back ends. Lists are held in memory as int32 ids, while the stream is sized at 12 bytes
 * per reference. The list readers hand the shared array routines three callbacks: one to size the
 * list, one to find an element and one to read it.
 */
#include "serialize/reference_list_transfer.h"

#include "serialize/object_ref_field.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/schema_tree.h"

namespace orrery {
namespace {
// Also the least size per element in the count check: with 100 bytes left after the count, 100 /
// 12 allows 8 references, and a stored count of 9 fails the stream before the list is sized.
constexpr uint64_t kStoredReferenceBytes = 12;
}  // namespace

// Storage is never given back when the count drops, and this routine does not itself fill added
// elements, so the caller must write them.
void LabeledArray32_Resize(LabeledArray<int32_t>& array, uint64_t count) {
    if (count > array.Capacity()) LabeledArray_Reserve(array, count, true);
    array.count = count;
}

void RefList_SchemaTransfer(const LabeledArray<int32_t>& list, SchemaTreeWriter* writer, const char* fieldName) {
    // The element node is described from a static zero rather than from the list's own data, so an
    // empty list needs no element to point at.
    SchemaTree_ArrayField(writer, fieldName, schema_type::kVector, &list, [](SchemaTreeWriter* w) {
        static const int32_t scratch = 0;
        Stream_BeginNode(w, kSchemaArrayDataName, kObjectRefTypeName, &scratch, 0);
        SchemaTree_ObjectRefNodes(&scratch, w);
        SchemaTreeWriter_Current(w).byteSize = static_cast<int32_t>(kStoredReferenceBytes);
        Stream_EndNode(w);
    });
}

void RefList_BinaryRead(BinaryStreamReader* reader, LabeledArray<int32_t>& list) {
    BinaryStreamReader_ReadArrayWith(
        reader, kStoredReferenceBytes, [&](size_t n) { LabeledArray32_Resize(list, n); },
        [&](size_t i) { return &list.data[i]; },
        [](int32_t* element, BinaryStreamReader* r) { BinaryStreamReader_ReadObjectRef(element, r); });
}

void RefList_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<int32_t>& list) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(list.count));
    for (const int32_t& id : list) BinaryStreamWriter_WriteObjectRef(&id, writer);
    BinaryStreamWriter_Align(writer);
}

void RefList_CheckedRead(CheckedFieldReader* reader, LabeledArray<int32_t>& list, const char* fieldName) {
    CheckedFieldReader_ReadArrayWith(
        reader, fieldName, schema_type::kVector, kObjectRefTypeName, 1, static_cast<int32_t>(list.count),
        [&](int32_t n) { LabeledArray32_Resize(list, n > 0 ? static_cast<uint64_t>(n) : 0); },
        [&](int32_t i) { return &list.data[i]; },
        [](int32_t* element, CheckedFieldReader* r) { CheckedFieldReader_ReadObjectRef(element, r); });
}

void RefField_CheckedRead(CheckedFieldReader* reader, int32_t* reference, const char* fieldName) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, kObjectRefTypeName, &conversion, 1);
    // Status 0 leaves both the reference and the alignment alone. A positive status reads
    // directly; a negative one runs the conversion if there is one, and otherwise keeps the old
    // reference but still aligns.
    if (status == 0) return;
    if (status > 0) CheckedFieldReader_ReadObjectRef(reference, reader);
    else if (conversion != nullptr) conversion(reference, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace orrery
