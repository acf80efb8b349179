// Script entry points of the wide-record module: records copied between
// the managed and the native layout by size, managed arrays bound as
// borrowed native views for one call, the module's two 8-byte arrays, its
// shared settings block (copy on write), records made from an int cell and
// two spans, a bounds transform and a forwarder. Views and temporaries are
// freed before an error is raised. Main thread.
//
// Members of the families, by what tells them apart:
//   WideRecord_ArrayViewCall1/2     arrays of 4- / 8-byte elements;
//   WideRecord_CreateFromSpans1..4  spans of 4-, 8-, 12- / 16-byte elements;
//   WideRecord_CopyOut1..4          400, 472, 416 / 488-byte records, read
//                                   and written back; WideRecord_CopyOut5 a
//                                   400-byte record the module fills.
// WideRecord_GetArrayA/B answer an array's element pointer and write its
// count; WideRecord_ComputeBounds answers false, writing nothing, for a box
// that is not finite.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr char kWideRecordMissingArgumentMessage[] = "The argument 'value' is missing";
inline constexpr int kWideRecordHandleLine = 44;
inline constexpr int kWideRecordCellLine = 55;

BindingTable WideRecordBindings();

}  // namespace orrery
