// Scripts run batches of 16-byte records, every pointer checked first and
// the batch stopped at the first error, and hand texts to text targets.
#pragma once

#include <cstdint>

#include "components/batch_records.h"
#include "scripting/binding_table.h"

namespace orrery {

// The per-record operations: the record's amount reaches its object's
// total; a negative amount fills the error and stops the batch. A adds the
// amount into *sum as well.
void BatchRecord_OperationA(void* object, const BatchRecord* record, int64_t* sum, int32_t index, ScriptError* error);
void BatchRecord_OperationB(void* object, const BatchRecord* record, int32_t value, int64_t extra, ScriptError* error);

BindingTable BatchRecordBindings_Bindings();
void BatchRecordBindings_RegisterBindings();

}  // namespace orrery
