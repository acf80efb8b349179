// Older field names a class still accepts on checked reads: registered at
// start-up per class type, consulted when a field is not stored under its
// current name. Registration on the main thread before any load.
#pragma once

#include <cstdint>

#include "serialize/checked_field_reader.h"

namespace orrery {

struct ClassRecord;

void TypeFieldAlias_Register(const ClassRecord* classType, const char* olderName, const char* currentName);
void TypeFieldAlias_Clear();
// Stream_BeginNamedField under the current name, then under each older name
// registered for it, in registration order; the first non-zero status wins.
int32_t TypeFieldAlias_BeginNamedField(CheckedFieldReader* reader, const ClassRecord* classType,
                                       const char* fieldName, const char* typeName, ConversionRoutine* conversion,
                                       uint8_t compound);

}  // namespace orrery
