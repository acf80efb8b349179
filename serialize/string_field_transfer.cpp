/*
 * Carries RefString members, arrays of ShortString and arrays of object ids through the stream
 * back ends. A RefString passes through a temporary ShortString, so its stored form is that of any
 * other string. The array routines hand the generic array readers and writers a resize, an element
 * lookup and a per-element transfer. StringArray_Resize keeps the rule they share: every slot
 * below count holds an initialised string.
 */
#include "serialize/string_field_transfer.h"

#include <cstring>

#include "serialize/object_reference_transfer.h"

namespace orrery {

// A name without characters reads as "", so callers can pass the result straight to strlen.
const char* RefString_CStr(const RefString* name) { return name->chars != nullptr ? name->chars : ""; }

// A length the reader rejects leaves text empty, so name then becomes empty too instead of keeping
// its old value.
void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* name) {
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    BinaryStreamReader_ReadString(reader, text);
    RefString_Assign(name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)), kRefStringTransferLabel);
    ShortString_Destroy(text);
}

void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString* name) {
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    const char* chars = RefString_CStr(name);
    // Borrows the characters instead of copying them, so name must stay unchanged until the write
    // returns. The length comes from strlen, so text after an embedded null is not written.
    ShortString_SetExternal(text, chars, std::strlen(chars));
    BinaryStreamWriter_WriteString(writer, text);
    ShortString_Destroy(text);
}

// A status of 0 leaves name untouched, a positive one reads the string directly, and a negative
// one goes through the conversion routine if there is one.
void CheckedFieldReader_ReadRefStringMember(CheckedFieldReader* reader, const char* fieldName, RefString* name) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, fieldName, schema_type::kString, &conversion, 0);
    if (status == 0) return;
    ShortString text;
    ShortString_InitWithLabel(text, kRefStringTransferLabel);
    const char* current = RefString_CStr(name);
    // Starts from the current value, so when the stored type differs and has no conversion, the
    // assignment at the end puts the same text back.
    ShortString_Assign(text, current, std::strlen(current));
    if (status > 0) CheckedFieldReader_ReadString(reader, text);
    else if (conversion != nullptr) conversion(&text, reader);
    // Needed on every path that opened the field, whether or not its value was read.
    Stream_AlignAfterField(reader);
    RefString_Assign(name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)), kRefStringTransferLabel);
    ShortString_Destroy(text);
}

void StringArray_SchemaNodes(SchemaTreeWriter* writer, const LabeledArray<ShortString>* array, const char* fieldName,
                             uint32_t flags) {
    SchemaTree_ArrayField(writer, fieldName, schema_type::kVector, array,
                          [](SchemaTreeWriter* w) { SchemaTree_StringField(w, kSchemaArrayDataName, 1); }, flags);
}

// Going from 3 to 1 destroys strings 1 and 2; going from 1 to 4 initialises slots 1 to 3. A
// negative n counts as 0. The old count drives both loops, so it is replaced last.
void StringArray_Resize(LabeledArray<ShortString>& array, int64_t n) {
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    for (uint64_t i = count; i < array.count; ++i) ShortString_Destroy(array.data[i]);
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    // New slots are raw storage and must be initialised before a reader assigns to them; they take
    // the array's own label.
    for (uint64_t i = array.count; i < count; ++i) ShortString_InitWithLabel(array.data[i], array.label);
    array.count = count;
}

void StringArray_BinaryRead(BinaryStreamReader* reader, LabeledArray<ShortString>& array) {
    // The 4 is the least a stored string can take: the length of an empty one.
    BinaryStreamReader_ReadArrayWith(
        reader, 4, [&](size_t n) { StringArray_Resize(array, static_cast<int64_t>(n)); },
        [&](size_t i) { return array.data + i; },
        [](ShortString* s, BinaryStreamReader* r) { BinaryStreamReader_ReadString(r, *s); });
}

void StringArray_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<ShortString>& array) {
    BinaryStreamWriter_WriteArrayWith<ShortString>(writer, std::span<const ShortString>(array.data, array.count),
                                                   [](const ShortString& s, BinaryStreamWriter* w) {
                                                       BinaryStreamWriter_WriteString(w, s);
                                                   });
}

void StringArray_CheckedRead(CheckedFieldReader* reader, const char* fieldName, LabeledArray<ShortString>& array) {
    CheckedFieldReader_ReadArrayWith(
        reader, fieldName, schema_type::kVector, schema_type::kString, 0, static_cast<int32_t>(array.count),
        [&](int32_t n) { StringArray_Resize(array, n); }, [&](int32_t i) { return array.data + i; },
        [](ShortString* s, CheckedFieldReader* r) { CheckedFieldReader_ReadString(r, *s); });
}

// Ids go through the reference writer one by one; written as a plain integer array they would lack
// the stored form of a reference.
void BinaryStreamWriter_WriteObjectRefArray(BinaryStreamWriter* writer, const LabeledArray<int32_t>& array) {
    BinaryStreamWriter_WriteArrayWith<int32_t>(writer, std::span<const int32_t>(array.data, array.count),
                                               [](const int32_t& id, BinaryStreamWriter* w) {
                                                   BinaryStreamWriter_WriteObjectRef(&id, w);
                                               });
}

}  // namespace orrery
