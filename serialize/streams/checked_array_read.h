// A named array field in the checked reader, resized with the element type's
// transfer resize and read element by element (compound elements).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

template <class T, class Read>
void CheckedFieldReader_ReadResizedArray(CheckedFieldReader* reader, const char* fieldName,
                                         const char* elementType, LabeledArray<T>& array, Read&& read) {
    CheckedFieldReader_ReadArrayWith(
        reader, fieldName, schema_type::kVector, elementType, 1, static_cast<int32_t>(array.count),
        [&](int32_t n) { TransferArray_Resize(array, n); }, [&](int32_t i) { return array.data + i; }, read);
}

}  // namespace orrery
