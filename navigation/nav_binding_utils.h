// Small shared routines of the navigation operations and their bindings:
// instance-id lookups with class filters, the 8-byte array reserve and
// allocation, and the affine point transform.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/containers/labeled_array_sizes.h"
#include "core/numeric/numeric_conversions.h"
#include "math/projective_point.h"  // Matrix4x4_MultiplyPoint3
#include "navigation/nav_handles.h"

namespace orrery {

// The objects the bindings hand to scripts as wrappers (the wrapping is the
// bindings'). Each takes a pointer to an instance id; id 0 or an id that does
// not resolve gives null.
EngineObject* Nav_ResolveObject(const int32_t* id);
EngineObject* Nav_ResolveLinkComponent(const int32_t* id);
// Navigation data assets only.
EngineObject* Nav_ResolveDataAsset(const int32_t* id);
EngineObject* Nav_ResolveAnyObject(const int32_t* id);
EngineObject* Nav_ResolveTransform(const int32_t* id);

void* LabeledArray_Alloc8(const MemoryLabel* label, uint64_t n);

}  // namespace orrery
