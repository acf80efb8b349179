#include "serialize/transfer/reference_list_transfer.h"

#include "serialize/transfer/object_ref_field.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {
constexpr uint64_t kStoredReferenceBytes = 12;
}  // namespace

void LabeledArray32_Resize(LabeledArray<int32_t>& array, uint64_t count) {
    if (count > array.Capacity()) LabeledArray_Reserve(array, count, true);
    array.count = count;
}

namespace {

// A list element: a reference under the object-reference type name, 12
// bytes in binary form.
struct ListedRefCodec {
    static void Schema(SchemaTreeWriter* w, const int32_t& v, const char* name, uint32_t flags) {
        Stream_BeginNode(w, name, kObjectRefTypeName, &v, flags);
        SchemaTree_ObjectRefNodes(&v, w);
        SchemaTreeWriter_Current(w).byteSize = static_cast<int32_t>(kStoredReferenceBytes);
        Stream_EndNode(w);
    }
    static void Read(BinaryStreamReader* r, int32_t* v) { BinaryStreamReader_ReadObjectRef(v, r); }
    static void Write(BinaryStreamWriter* w, const int32_t& v) { BinaryStreamWriter_WriteObjectRef(&v, w); }
    static void Direct(CheckedFieldReader* r, int32_t* v) { CheckedFieldReader_ReadObjectRef(v, r); }
    template <class V>
    static const char* TypeName() {
        return kObjectRefTypeName;
    }
    static constexpr uint8_t kCompound = 1;
    template <class V>
    static constexpr bool kBulk = false;
};

struct RefListElements {
    LabeledArray<int32_t>& list;
    size_t Count() const { return list.count; }
    void Resize(size_t n) { LabeledArray32_Resize(list, n); }
    int32_t& At(size_t i) { return list.data[i]; }
};

const CodecElement<ListedRefCodec, int32_t> kRefElement{kStoredReferenceBytes};

template <class T>
void RefList_Transfer(LabeledArray<int32_t>& list, T& t, const char* fieldName) {
    t.Array(fieldName, schema_type::kVector, RefListElements{list}, kRefElement);
}

}  // namespace

void RefList_SchemaTransfer(const LabeledArray<int32_t>& list, SchemaTreeWriter* w, const char* fieldName) {
    SchemaTransfer t{w};
    RefList_Transfer(const_cast<LabeledArray<int32_t>&>(list), t, fieldName);
}
void RefList_BinaryRead(BinaryStreamReader* r, LabeledArray<int32_t>& list) {
    BinaryReadTransfer t{r};
    RefList_Transfer(list, t, nullptr);
}
void RefList_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<int32_t>& list) {
    BinaryWriteTransfer t{w};
    RefList_Transfer(const_cast<LabeledArray<int32_t>&>(list), t, nullptr);
}
void RefList_CheckedRead(CheckedFieldReader* r, LabeledArray<int32_t>& list, const char* fieldName) {
    CheckedReadTransfer t{r};
    RefList_Transfer(list, t, fieldName);
}

void RefField_CheckedRead(CheckedFieldReader* reader, int32_t* reference, const char* fieldName) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, kObjectRefTypeName, &conversion, 1);
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadObjectRef(reference, reader);
    else if (conversion != nullptr)
        conversion(reference, reader);
    Stream_AlignAfterField(reader);
}

}  // namespace orrery
