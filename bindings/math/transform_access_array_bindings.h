// Script entry points of transform access arrays: lists of transform
// components that job code walks in bulk, filled from component wrappers,
// accesses or instance ids. Indices are compared unsigned with the count, so
// a negative one is out of range too; out of range raises the index error.
#pragma once

#include <cstdint>

#include "math/transform_access_array.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr int32_t kTransformAccessArrayUnknownIdLine = 228;
inline constexpr const char kTransformAccessArrayUnknownIdMessage[] =
    "Instance id %d names no transform; an empty element is added";

TransformAccessArray* TransformAccessArray_Create(int32_t capacity, int32_t desiredJobCount);
void TransformAccessArray_Destroy(TransformAccessArray* array);
// The elements := the components of the managed array (null: none); an
// element of another type raises and stores nothing.
void TransformAccessArray_SetTransforms(TransformAccessArray* array, ScriptObject* transforms);
// Waits for the array's jobs, brings its entries up to date and hands it to
// jobs that start after the dependency; their fence into out.
void TransformAccessArray_Update(TransformAccessArray* array, const JobFence* dependency, JobFence* out);
void TransformAccessArray_AddComponent(TransformAccessArray* array, ScriptObject* transform);
void TransformAccessArray_AddAccess(TransformAccessArray* array, const TransformAccess* access);
void TransformAccessArray_AddById(TransformAccessArray* array, const uint32_t* instanceId);
// Removes the element, keeping the order of the rest.
void TransformAccessArray_RemoveAt(TransformAccessArray* array, uint32_t index);
TransformHandle* TransformAccessArray_GetEntries(TransformAccessArray* array);
uint32_t* TransformAccessArray_GetIndexOfSlot(TransformAccessArray* array);
void TransformAccessArray_SetCapacity(TransformAccessArray* array, int32_t capacity);
// The element's transform, null for an empty one.
ScriptObject* TransformAccessArray_Get(TransformAccessArray* array, uint32_t index);
// Removes the element by moving the last one into its place.
void TransformAccessArray_IndexOp(TransformAccessArray* array, uint32_t index);
// The element's access; the all-zero access for an empty one.
void TransformAccessArray_GetAccess(TransformAccessArray* array, uint32_t index, TransformAccess* out);
// Replaces the element by what the access names.
void TransformAccessArray_Set(TransformAccessArray* array, uint32_t index, const TransformAccess* access);

BindingTable TransformAccessArrayBindings();

}  // namespace orrery
