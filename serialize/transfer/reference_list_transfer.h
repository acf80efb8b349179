// Lists of object references (a LabeledArray of 32-bit instance ids) in the
// four back ends: stored as the array form with 12-byte references.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

// Reserves when the capacity is short and sets the count.
void LabeledArray32_Resize(LabeledArray<int32_t>& array, uint64_t count);

void RefList_SchemaTransfer(const LabeledArray<int32_t>& list, SchemaTreeWriter* writer,
                            const char* fieldName);
// A count the stream cannot hold fails the stream and empties the list.
void RefList_BinaryRead(BinaryStreamReader* reader, LabeledArray<int32_t>& list);
void RefList_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<int32_t>& list);
void RefList_CheckedRead(CheckedFieldReader* reader, LabeledArray<int32_t>& list, const char* fieldName);
// One named reference field (compound), read directly or converted.
void RefField_CheckedRead(CheckedFieldReader* reader, int32_t* reference, const char* fieldName);

}  // namespace orrery
