// Records of two names and the values that go with them, as scripts hand
// them over, and their binary form: int32 count, then per record both names
// as strings and the 40 value bytes, padded to 4.
//
//   NamePairRecords_Write(&writer, std::span(records.data, records.count));
//   NamePairRecords_Free(records);
//
// On the thread of the writer.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery {

struct NamePairRecord {
    ShortString first;
    ShortString second;
    uint8_t values[40];
};
static_assert(sizeof(NamePairRecord) == 120);

void NamePairRecords_Write(BinaryStreamWriter* writer, std::span<const NamePairRecord> records);
// Destroys both names of every record and frees the array.
void NamePairRecords_Free(LabeledArray<NamePairRecord>& records);

}  // namespace orrery
