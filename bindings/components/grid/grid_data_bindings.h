// Scripts size a grid data object, read and set its height values, cell
// mask and value lists, and query slope and normal. The object arrives as
// its native GridData; the height-grid operations receive its heights part.
// A region that leaves the grid (samples for values, cells for the mask) is
// an argument error raised before anything is made or changed. Main thread.
#pragma once

#include <cstdint>

#include "core/memory/memory_label.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr int32_t kGridEditedValuesLengthLine = 1082;
inline constexpr int32_t kGridEditedPairValuesLengthLine = 1058;
inline constexpr MemoryLabel kGridValueViewLabel = 77;

// The resolution of the form 16 * 2^k + 1 (k >= 1) a grid of about n samples
// per side takes; inputs whose answer passes 32 bits get the largest one.
int32_t GridData_ValidResolution(int32_t n);

// The fixed limits scripts ask for by kind (0 for an unknown kind).
int32_t GridData_LimitByKind(int32_t kind);

// What the managed value operation leaves: for the engine object a script
// names, the 32-bit value and 12-byte value it handed over last (the
// operation that uses them is not built yet).
struct GridManagedValue {
    int32_t objectId;
    int32_t value;
    float vector[3];
};
extern GridManagedValue g_gridManagedValue;
// A null object, or a wrapper whose native object is gone, fills the error
// record with a null-reference error and changes nothing.
void ManagedValueOperation(ScriptObject* object, int32_t value, const float* vector, ScriptError* error);

BindingTable GridDataBindings_Bindings();
void GridDataBindings_RegisterBindings();

}  // namespace orrery
