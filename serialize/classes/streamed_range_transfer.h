// The checked read of a stored {path, offset, size} record (StreamedRange).
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/async/async_file_reader.h"
#include "serialize/streams/checked_field_reader.h"

namespace orrery {

void CheckedRead_U64Field(CheckedFieldReader* reader, uint64_t* destination, const char* fieldName,
                          uint8_t compound);
// basePath, when given and not empty, is joined in front of the path read.
void StreamedRange_CheckedRead(StreamedRange* record, CheckedFieldReader* reader,
                               const ShortString* basePath);

}  // namespace orrery
