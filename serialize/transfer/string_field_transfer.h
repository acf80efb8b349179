// Interned-name fields and arrays of strings in every back end.
//
// A name is stored as a string (length, bytes, padding) and interned on
// reading; an array of strings is a count, then each string, then padding.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr MemoryLabel kRefStringTransferLabel = 75;

void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* name);
void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString* name);
// A named name field (not compound); absent keeps the value.
void CheckedFieldReader_ReadRefStringMember(CheckedFieldReader* reader, const char* fieldName,
                                            RefString* name);
const char* RefString_CStr(const RefString* name);

void StringArray_SchemaNodes(SchemaTreeWriter* writer, const LabeledArray<ShortString>* array,
                             const char* fieldName, uint32_t flags);
// New elements are empty strings under the array's label; removed ones freed.
void StringArray_Resize(LabeledArray<ShortString>& array, int64_t n);
void StringArray_BinaryRead(BinaryStreamReader* reader, LabeledArray<ShortString>& array);
void StringArray_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<ShortString>& array);
// A named array field (compound).
void StringArray_CheckedRead(CheckedFieldReader* reader, const char* fieldName,
                             LabeledArray<ShortString>& array);

// A shared name as a string field (the text's sub-tree with flags 1), in
// the form of the binary and checked reads above.
struct RefStringFieldCodec {
    static void Schema(SchemaTreeWriter* w, const RefString& v, const char* name, uint32_t flags) {
        static const char kScratchChar = 0;
        Stream_BeginNode(w, name, schema_type::kString, &v, flags);
        SchemaTree_StringNodes(w, &kScratchChar, 1);
        Stream_MarkAligned(w);
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, RefString* v, const char* name) {
        CheckedFieldReader_ReadRefStringMember(r, name, v);
    }
    static void Read(BinaryStreamReader* r, RefString* v) { BinaryStreamReader_ReadRefString(r, v); }
    static void Write(BinaryStreamWriter* w, const RefString& v) { BinaryStreamWriter_WriteRefString(w, &v); }
};

// References: a count, then each reference, then padding.
void BinaryStreamWriter_WriteObjectRefArray(BinaryStreamWriter* writer, const LabeledArray<int32_t>& array);

}  // namespace orrery
