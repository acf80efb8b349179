/*
 * Reads a stored path, offset and size by field name, and can place a base path in front of the
 * path.
 */
#include "serialize/classes/streamed_range_transfer.h"

namespace orrery {

void CheckedRead_U64Field(CheckedFieldReader* reader, uint64_t* destination, const char* fieldName,
                          uint8_t compound) {
    ConversionRoutine conversion = nullptr;
    // Status 0 leaves the destination unchanged. A positive status reads 8 bytes directly; a
    // negative one uses the conversion, if any, and both then align the stream.
    const int32_t status =
        Stream_BeginNamedField(reader, fieldName, SchemaTypeName<uint64_t>(), &conversion, compound);
    if (status == 0) return;
    if (status > 0)
        CheckedFieldReader_ReadDirect8(destination, reader);
    else if (conversion != nullptr)
        conversion(destination, reader);
    Stream_AlignAfterField(reader);
}

void StreamedRange_CheckedRead(StreamedRange* record, CheckedFieldReader* reader,
                               const ShortString* basePath) {
    CheckedFieldReader_ReadStringField(reader, "path", record->path);
    if (basePath != nullptr && ShortString_Size(*basePath) != 0) {
        // The join goes to a temporary because record->path is one of its inputs; the result is
        // then copied back.
        ShortString joined;
        Path_Join(&joined, *basePath, record->path);
        ShortString_Assign(record->path, ShortString_CStr(joined), ShortString_Size(joined));
        ShortString_Destroy(joined);
    }
    CheckedRead_U64Field(reader, &record->offset, "offset", 1);
    CheckedRead_U64Field(reader, &record->size, "size", 0);
}

}  // namespace orrery
