/*
 * Gives scripts geometry from three kinds of input: a shape builder and its records, a
 * GeometrySource, or a pair of vertex and index arrays. Source and array builds follow one path:
 * prepare the scratch, build into it, then read a GeometryResult out of it. Larger work can go to
 * the job queue instead, which answers with a handle. Separately, the module's three callbacks are
 * put into or taken out of the global callback lists, and that registration is the state changed
 * here outside the caller's own objects.
 */
#include "bindings/components/shape_geometry_bindings.h"

#include <cstdint>

#include "bindings/components/shape_builder_bindings.h"
#include "scripting/text_script_support.h"
#include "components/shape_builder.h"
#include "components/shape_geometry.h"
#include "core/containers/callback_list.h"
#include "scripting/entry_point_shapes.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace script {
namespace {

// The answer for a null builder: no data pointers and zero for both remaining fields.
constexpr GeometryResult kNoGeometry = {nullptr, nullptr, 0, 0};
// The global callback lists the module's callbacks join.
constexpr size_t kCallbackListB = 0;
// These constants index GlobalCallbacks::lists directly, so they must agree with the order of the
// lists there.
constexpr size_t kCallbackListA = 1;
constexpr size_t kCallbackListC = 50;

void ShapeBuilder_BuildResult(ShapeBuilder* builder, int32_t value, GeometryResult* out) {
    // The requirement reads the builder, so it runs just for a non-null one; null falls through to
    // the empty result below.
    if (builder != nullptr) ShapeBuilder_RequireMade(builder);
    *out = builder != nullptr ? ShapeBuilder_MakeResult(builder, value) : kNoGeometry;
}
int32_t ShapeBuilder_CommitRecord(ShapeBuilder* builder) {
    // Null answers -1 here, not the 0 that the group count gives, so a caller can tell it from a
    // result of 0.
    return builder != nullptr ? orrery::ShapeBuilder_CommitRecord(builder) : -1;
}
int32_t ShapeBuilder_CommitRecordWithValue(ShapeBuilder* builder, int32_t value) {
    return builder != nullptr ? orrery::ShapeBuilder_CommitRecordWithValue(builder, value) : -1;
}
void ShapeBuilder_ClearRecords(ShapeBuilder* builder) {
    if (builder != nullptr) orrery::ShapeBuilder_ClearRecords(builder);
}
void ShapeBuilder_RecordGeometry(ShapeBuilder* builder, int32_t index, GeometryResult* out) {
    *out = builder != nullptr ? orrery::ShapeBuilder_RecordGeometry(builder, index) : kNoGeometry;
}
void ShapeBuilder_AddItem(ShapeBuilder* builder, int32_t a, int32_t b, const EngineObject* object, int32_t c,
                          int32_t d) {
    if (builder != nullptr) orrery::ShapeBuilder_AddItem(builder, a, b, object, c, d);
}
void ShapeBuilder_ClearItems(ShapeBuilder* builder) {
    if (builder != nullptr) orrery::ShapeBuilder_ClearItems(builder);
}

// Build is a template argument, so sources A and B share this body and still get separate entry
// points without a run-time choice.
template <void (*Build)(const GeometrySource*, GeometryScratch*)>
void FromSource(const GeometrySource* source, GeometryResult* out) {
    // The scratch is prepared even when source is null. The result is then read from a freshly
    // prepared scratch and not from what an earlier build left in it.
    GeometryScratch* scratch = GeometryScratch_Prepare();
    if (source != nullptr) Build(source, scratch);
    *out = GeometryScratch_Result(scratch);
}
void Geometry_FromSourceSelected(const GeometrySource* source, GeometryResult* out) {
    *out = source != nullptr ? orrery::Geometry_FromSourceSelected(source)
                             : GeometryScratch_Result(GeometryScratch_Prepare());
}

void Geometry_FromViewsA(const ScriptArraySpan* vertexView, const ScriptArraySpan* indexView, float sx, float sy,
                         uint64_t a, uint64_t b, int32_t c, uint64_t d, uint64_t e, GeometryResult* out) {
    // Each wrapped array has to be matched by a LabeledArray_Free on the way out. The frees come
    // after the result has been read from the scratch, so the arrays are still there for the whole
    // build.
    LabeledArray<GeometryVertex> vertices = TextScript_WrapView<GeometryVertex>(vertexView);
    LabeledArray<uint16_t> indices = TextScript_WrapView<uint16_t>(indexView);
    GeometryScratch* scratch = GeometryScratch_Prepare();
    Geometry_BuildFromViewsA(vertices, indices, sx, sy, a, b, c, d, e, scratch);
    *out = GeometryScratch_Result(scratch);
    LabeledArray_Free(vertices);
    LabeledArray_Free(indices);
}
void Geometry_FromViewsB(const ScriptArraySpan* vertexView, const ScriptArraySpan* indexView, float sx, float sy,
                         uint64_t a, const float* offset, uint64_t d, uint64_t e, GeometryResult* out) {
    LabeledArray<GeometryVertex> vertices = TextScript_WrapView<GeometryVertex>(vertexView);
    LabeledArray<uint16_t> indices = TextScript_WrapView<uint16_t>(indexView);
    // The builder function gets a local array of four floats, so it never sees a null offset: null
    // becomes four zeros. A non-null offset must point to at least four floats.
    float copy[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (offset != nullptr)
        for (int i = 0; i < 4; ++i) copy[i] = offset[i];
    GeometryScratch* scratch = GeometryScratch_Prepare();
    Geometry_BuildFromViewsB(vertices, indices, sx, sy, a, copy, d, e, scratch);
    *out = GeometryScratch_Result(scratch);
    LabeledArray_Free(vertices);
    LabeledArray_Free(indices);
}

// One job per call over the n work items; the handle is the job system's fence.
template <JobItemFunction Run>
void ScheduleJob(GeometryJobItem* items, int32_t count, JobHandle* out) {
    // The count is tested while still signed. Without this, a count of -1 would turn into
    // 4294967295 in the cast below. With nothing to run, the caller gets an empty handle and no
    // job is queued.
    if (items == nullptr || count <= 0) {
        *out = {};
        return;
    }
    *out = JobQueue_ScheduleGroup(JobSystem_Global(), Run, items, static_cast<uint32_t>(count), nullptr, nullptr);
}

// No record is kept of earlier calls, so each call with a nonzero value runs CallbackList_Add
// again for all three functions. Pair each such call with one that passes 0.
void GeometryCallbacks_SetRegistered(uint8_t on) {
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    // Each row ties a list to the function that joins it: B goes to list 0, A to list 1 and C to
    // list 50. Adding and removing walk the same rows, so a new callback needs one row to be
    // covered both ways.
    const struct {
        size_t list;
        CallbackFn function;
    } kCallbacks[] = {{kCallbackListB, &GeometryCallback_B},
                      {kCallbackListA, &GeometryCallback_A},
                      {kCallbackListC, &GeometryCallback_C}};
    for (const auto& callback : kCallbacks) {
        // Removal names the same function and the same null argument that were given when adding,
        // so that the entry can be found again.
        if (on != 0)
            CallbackList_Add(&callbacks->lists[callback.list], callback.function, nullptr, nullptr);
        else
            CallbackList_Remove(&callbacks->lists[callback.list], callback.function, nullptr);
    }
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// ArrayCount<0, 1> on the job entries matches ScheduleJob's parameters, with items at position 0
// and count at position 1. Reordering those parameters means changing these numbers too.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_BuildResult),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_CommitRecord),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_CommitRecordWithValue),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_ClearRecords),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_RecordGeometry),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_AddItem),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_ClearItems),
    Binding("Geometry_FromSourceA", &FromSource<&Geometry_BuildFromSourceA>),
    Binding("Geometry_FromSourceB", &FromSource<&Geometry_BuildFromSourceB>),
    ORRERY_SCRIPT_ENTRY(Geometry_FromSourceSelected),
    ORRERY_SCRIPT_ENTRY(Geometry_FromViewsA),
    ORRERY_SCRIPT_ENTRY(Geometry_FromViewsB),
    Binding("GeometryJob_ScheduleA", &ScheduleJob<&GeometryJob_RunA>, ArrayCount<0, 1>{}),
    Binding("GeometryJob_ScheduleB", &ScheduleJob<&GeometryJob_RunB>, ArrayCount<0, 1>{}),
    Binding("GeometryJob_ScheduleC", &ScheduleJob<&GeometryJob_RunC>, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY(GeometryCallbacks_SetRegistered),
    Binding("ShapeModule_ForwardA", &ScriptForwarder<&ShapeModule_TriangleCount>::Call),
    Binding("ShapeModule_ForwardB", &ScriptForwarder<&ShapeModule_VertexCount>::Call),
    Binding("ShapeModule_ForwardC", &ScriptForwarder<&ShapeModule_ThreadIndex>::Call),
};

}  // namespace

BindingTable GeometryBindings_Table() { return kBindings; }

void GeometryBindings_Register() { BindingTable_Register(kBindings); }

// Passing 0 takes the remove branch for the three callbacks; the binding table is left as it was
// registered.
void GeometryBindings_Unregister() { script::GeometryCallbacks_SetRegistered(0); }

}  // namespace orrery
