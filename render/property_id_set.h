// The property ids published values go under, made from one base name:
// four layer ids, four further ids, a value id and a vector-array id. The
// caller presets the ids and the layer count; resolving fills the ids the
// count asks for. Published values are written into a property sheet under
// the kinds publishers name: 5 a whole number, 2 a four-float vector.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

struct PropertyIdRequest {
    int32_t lead;  // -1
    int32_t layerCount;
    int32_t idsA[4];
    int32_t layerIds[4];
    int32_t separator;  // -1
    int32_t vectorArrayId;
    int32_t valueId;
};
static_assert(sizeof(PropertyIdRequest) == 52);

inline constexpr int32_t kPublishedIntegerKind = 5;
inline constexpr int32_t kPublishedVectorKind = 2;

// Layer k of `Base` is "BaseLayerk" (its further id "BaseOffsetk"), the
// value "BaseValue" and the vectors "BaseVectors"; layers past the count
// (clamped to 0..4) keep their preset ids.
void PropertyIdSet_Resolve(PropertyIdRequest* request, const TextView* baseName);

// Kind 5 stores the value as the id's integer, kind 2 as the vector
// {value, 0, 0, 0}; other kinds store nothing. The last argument is unused.
void PropertySheet_SetValue(PropertySheet* sheet, int32_t id, int32_t value, int32_t kind, int32_t reserved);

}  // namespace orrery
