#include "serialize/transfer/string_field_transfer.h"

#include <cstring>

#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

const char* RefString_CStr(const RefString* name) { return name->chars != nullptr ? name->chars : ""; }

void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* name) {
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    BinaryStreamReader_ReadString(reader, text);
    RefString_Assign(name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                     kRefStringTransferLabel);
    ShortString_Destroy(text);
}

void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString* name) {
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    const char* chars = RefString_CStr(name);
    ShortString_SetExternal(text, chars, std::strlen(chars));
    BinaryStreamWriter_WriteString(writer, text);
    ShortString_Destroy(text);
}

void CheckedFieldReader_ReadRefStringMember(CheckedFieldReader* reader, const char* fieldName,
                                            RefString* name) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, schema_type::kString, &conversion, 0);
    if (status == 0) return;
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    const char* current = RefString_CStr(name);
    ShortString_Assign(text, current, std::strlen(current));
    if (status > 0)
        CheckedFieldReader_ReadString(reader, text);
    else if (conversion != nullptr)
        conversion(&text, reader);
    Stream_AlignAfterField(reader);
    RefString_Assign(name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                     kRefStringTransferLabel);
    ShortString_Destroy(text);
}

void StringArray_Resize(LabeledArray<ShortString>& array, int64_t n) {
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    for (uint64_t i = count; i < array.count; ++i) ShortString_Destroy(array.data[i]);
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    for (uint64_t i = array.count; i < count; ++i) ShortString_InitWithLabel(array.data[i], array.label);
    array.count = count;
}

namespace {

struct StringArrayElements {
    LabeledArray<ShortString>& array;
    size_t Count() const { return array.count; }
    void Resize(size_t n) { StringArray_Resize(array, static_cast<int64_t>(n)); }
    ShortString& At(size_t i) { return array.data[i]; }
};

// A stored string takes at least its 4-byte length.
const CodecElement<StringFieldCodec, ShortString> kStringElement{.minimumBytes = 4, .flags = 1};

template <class T>
void StringArray_Transfer(LabeledArray<ShortString>& array, T& t, const char* fieldName, uint32_t flags) {
    t.Array(fieldName, schema_type::kVector, StringArrayElements{array}, kStringElement, flags);
}

}  // namespace

void StringArray_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<ShortString>* array,
                             const char* fieldName, uint32_t flags) {
    SchemaTransfer t{w};
    StringArray_Transfer(*const_cast<LabeledArray<ShortString>*>(array), t, fieldName, flags);
}
void StringArray_BinaryRead(BinaryStreamReader* r, LabeledArray<ShortString>& array) {
    BinaryReadTransfer t{r};
    StringArray_Transfer(array, t, nullptr, 0);
}
void StringArray_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<ShortString>& array) {
    BinaryWriteTransfer t{w};
    StringArray_Transfer(const_cast<LabeledArray<ShortString>&>(array), t, nullptr, 0);
}
void StringArray_CheckedRead(CheckedFieldReader* r, const char* fieldName, LabeledArray<ShortString>& array) {
    CheckedReadTransfer t{r};
    StringArray_Transfer(array, t, fieldName, 0);
}

void BinaryStreamWriter_WriteObjectRefArray(BinaryStreamWriter* writer, const LabeledArray<int32_t>& array) {
    BinaryStreamWriter_WriteArrayWith<int32_t>(
        writer, std::span<const int32_t>(array.data, array.count),
        [](const int32_t& id, BinaryStreamWriter* w) { BinaryStreamWriter_WriteObjectRef(&id, w); });
}

}  // namespace orrery
