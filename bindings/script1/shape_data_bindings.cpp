/*
 * Lets scripts read and replace the arrays of shape objects, and keeps a snapshot of the object
 * last summarised. Activation stores the object's instance id in the context, copies its data into
 * the holder and commits that copy as the holder's default. Some getters then answer from the
 * default for a null or active target, while the rest go straight to the object. Setters view the
 * script's array, then copy it into the object's storage, and some of them raise the global change
 * event afterwards. Both globals are created on first use and live until the reset.
 */
#include "bindings/script1/shape_data_bindings.h"

#include <algorithm>
#include <cstdio>

#include "bindings/script1/probe_query_bindings.h"
#include "objects/identity/instance_id_map.h"
#include "render/lighting/probe_query.h"
#include "scripting/managed_arrays.h"
#include "serialize/classes/probe_change_event.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Stays null until ShapeContext_Get first runs, so code that reads it directly must allow for
// null.
ShapeContext* g_shapeContext = nullptr;
ShapeDataHolder* g_shapeDataHolder = nullptr;

// Passed to the log as the source line of the size mismatch report. Being fixed, it does not
// follow the position of the logging call when the code around it moves.
constexpr int kRecordsSizeMismatchLine = 120;

template <class T>
void FreeArray(LabeledArray<T>& array) {
    LabeledArray_FreeAndReset(array);
}

template <class T>
std::vector<T> ToVector(const LabeledArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

// The object's own storage as a view the write-back never frees.
template <class T>
LabeledArray<T> ViewOf(T* data, uint64_t count, MemoryLabel label) {
    LabeledArray<T> view;
    view.data = data;
    view.label = label;
    // A null pointer forces the count to zero, so a view never claims elements it cannot reach.
    view.count = data ? count : 0;
    // The count is doubled and one is added, so the word is odd for every view built here: 5
    // elements give 11, and an empty view gives 1.
    view.capacityWord = view.count * 2 + 1;
    return view;
}

// An owned copy the write-back hands over in a blob when the script's array
// is too short for it.
template <class T>
void WriteBackCopy(const T* data, uint64_t count, MemoryLabel label, ScriptOutArray* out) {
    LabeledArray<T> copy;
    LabeledArray_Init(copy, label);
    // With nothing to copy, the array stays as initialised. An empty vector may also return a null
    // data pointer, which then never reaches the range copy.
    if (count > 0) LabeledArray_AssignRange(copy, data, data + count);
    OutArrayWriteBack(&copy, out);
}

// Hands out the object's own storage without copying, so the data pointer given to the write-back
// is the one the object still holds.
template <class T>
void WriteBackView(T* data, uint64_t count, MemoryLabel label, ScriptOutArray* out) {
    LabeledArray<T> view = ViewOf(data, count, label);
    OutArrayWriteBack(&view, out);
}

// Replaces the whole target array with the script's elements and raises no event; callers that
// need one raise it themselves. The target must belong to a non-null object, since callers pass a
// member of it by reference.
template <class T>
void AssignFromScript(LabeledArray<T>& target, const ScriptArraySpan* source) {
    LabeledArray<T> view;
    LabeledArray_InitView(source, &view);
    if (view.data == target.data) return;  // the script handed the object's own storage back
    LabeledArray_AssignRange(target, view.data, view.data + view.count);
}

// Compares the object that the stored id resolves to with the target, by pointer. It reads the
// global directly, so asking does not create a context, and before the first activation no object
// is active.
bool IsActive(const ShapeObject* target) {
    if (g_shapeContext == nullptr || target == nullptr) return false;
    const int32_t id = g_shapeContext->activeObjectId;
    return ResolveInstanceId(&id) == target;
}

// The active-object rule: null or active reads the shared default.
bool ReadsDefault(const ShapeObject* target) { return target == nullptr || IsActive(target); }

}  // namespace

// Every array gets the object's own memory label here, before any setter assigns to it. An array
// added to the class needs a line here and a matching one in the destructor.
ShapeObject::ShapeObject(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(points, label);
    LabeledArray_Init(records108, label);
    LabeledArray_Init(records24, label);
    LabeledArray_Init(records36, label);
    LabeledArray_Init(records84, label);
    LabeledArray_Init(points2, label);
}

// Frees the six owned arrays. The span pointers are left alone because their records belong to
// someone else.
ShapeObject::~ShapeObject() {
    FreeArray(points);
    FreeArray(records108);
    FreeArray(records24);
    FreeArray(records36);
    FreeArray(records84);
    FreeArray(points2);
}

void ShapeContext::Prepare(int32_t, int32_t, int32_t) {}
int32_t ShapeContext::Finish(int32_t) { return 0; }

ShapeContext* ShapeContext_Get() {
    if (g_shapeContext == nullptr) g_shapeContext = new ShapeContext();
    return g_shapeContext;
}

ShapeDataHolder* ShapeDataHolder_Get() {
    if (g_shapeDataHolder == nullptr) g_shapeDataHolder = new ShapeDataHolder();
    return g_shapeDataHolder;
}

// Unlike a clear, this also discards the activation counts, since the whole holder goes. Nulling
// the pointers lets the next Get build fresh objects and makes a repeated call delete only null.
void ShapeContext_Reset() {
    delete g_shapeContext;
    g_shapeContext = nullptr;
    delete g_shapeDataHolder;
    g_shapeDataHolder = nullptr;
}

// Counts survive a clear: they say how often an object was made active.
void ShapeDataHolder_Clear(ShapeDataHolder* holder) {
    holder->data.clear();
    holder->ids.clear();
    holder->records.clear();
    for (uint64_t& total : holder->totals) total = 0;
}

int32_t ShapeDataHolder_CountOf(int32_t id, const ShapeDataHolder* holder) {
    // Uses find rather than indexing, so asking about an unknown id answers 0 without adding an
    // entry to the const map.
    const auto found = holder->counts.find(id);
    return found == holder->counts.end() ? 0 : found->second;
}

void ShapeDataHolder_Commit(ShapeDataHolder* holder) {
    if (holder->ids.empty()) {
        holder->defaults = ShapeData{};
        return;
    }
    // Copies the entry, so the default has its own storage and outlives a later clear of the data
    // map. Each id in the list needs an entry in the map, because indexing a missing one would
    // insert empty data.
    holder->defaults = holder->data[holder->ids.back()];
}

// Makes deep copies, so later edits to the object do not show in the result. The third total
// counts the 84-byte records, not the 36-byte or 24-byte ones: 4 points, 2 records of 108 bytes
// and 1 of 84 bytes give 4, 2, 1.
ShapeData ShapeData_Summarise(const ShapeObject* object, uint64_t totals[3]) {
    ShapeData data;
    data.points = ToVector(object->points);
    data.records108 = ToVector(object->records108);
    data.records36 = ToVector(object->records36);
    data.records24 = ToVector(object->records24);
    data.records84 = ToVector(object->records84);
    data.bounds = object->bounds;
    data.boundsValue = object->boundsValue;
    data.count = object->count;
    data.countB = object->countB;
    totals[0] = object->points.count;
    totals[1] = object->records108.count;
    totals[2] = object->records84.count;
    return data;
}

bool ShapeData_ApplyPointList(ShapeObject* object, const LabeledArray<ShapePoint>& points, bool raise) {
    // Must be compared before the assignment, which changes the object's count. Replacing 4 points
    // with 6 answers true; replacing 4 with 4 different ones answers false although the contents
    // changed.
    const bool resized = object->points.count != points.count;
    if (points.data != object->points.data)
        LabeledArray_AssignRange(object->points, points.data, points.data + points.count);
    // Raised after the points are in place, so callbacks see the new list. It is raised on request
    // even if the count stayed the same.
    if (raise) GlobalEvent_RaiseWithScriptCallback();
    return resized;
}

void ShapeData_ApplyRecords(ShapeObject* object, const LabeledArray<ShapeRecord36>& records) {
    if (records.data == object->records36.data) return;
    LabeledArray_AssignRange(object->records36, records.data, records.data + records.count);
}

namespace script {

void ShapeContext_SetActiveObject(ShapeObject* object) {
    ShapeContext* context = ShapeContext_Get();
    const int32_t id = object ? object->instanceId : 0;
    context->activeObjectId = id;
    ShapeDataHolder* holder = ShapeDataHolder_Get();
    ShapeDataHolder_Clear(holder);
    if (object == nullptr) return;
    if (ShapeDataHolder_CountOf(id, holder) > 0) {
        ++holder->counts[id];
        return;
    }
    holder->counts[id] = 1;
    uint64_t totals[3];
    ShapeData summary = ShapeData_Summarise(object, totals);
    object->pendingSummary = 0;
    // The totals are recorded for every object summarised here, including one without points.
    holder->records.push_back({{totals[0], totals[1], totals[2]}, id});
    for (int i = 0; i < 3; ++i) holder->totals[i] += totals[i];
    // Only an object with points is listed as a source for the default. Without points the id list
    // stays empty after the clear above, so the commit below resets the default to an empty
    // record.
    if (totals[0] != 0) {
        holder->ids.push_back(id);
        holder->data[id] = std::move(summary);
    }
    ShapeDataHolder_Commit(holder);
}

int32_t ShapeContext_Run(int32_t a, int32_t b, int32_t c) {
    ShapeContext* context = ShapeContext_Get();
    // Both steps are virtual, and Finish must come last because its result is the answer; the base
    // versions give 0.
    context->Prepare(a, b, c);
    return context->Finish(0);
}

struct ShapeProbeSample {
    float coefficients[kProbeCoefficientCount];
};
// Scripts receive the sample as one block of 27 floats of 4 bytes, 108 in total, so padding or a
// changed coefficient count must stop the build.
static_assert(sizeof(ShapeProbeSample) == 108);
void ShapeContext_SampleProbes(const float* position, const ShapeObject* object, ShapeProbeSample* out) {
    ProbeQuery query;
    ProbeQuery_SetupForScript(&query);
    // The hint is a local copy passed by address, so the object's own probe index stays unchanged.
    // Without an object the search starts from -1, the same value a new object holds.
    int32_t hint = object ? object->probeIndex : -1;
    // The query needs somewhere to write occlusion, but the script receives only the coefficients.
    float occlusion[4];
    ProbeQuery_SampleOne(&query, position, &hint, out->coefficients, occlusion);
}

void ShapeContext_RaiseChanged() { GlobalEvent_RaiseWithScriptCallback(); }

int32_t ShapeData_GetDefaultCount() { return ShapeDataHolder_Get()->defaults.count; }

void ShapeData_GetPoints(ShapeObject* target, ScriptOutArray* out) {
    if (ReadsDefault(target)) {
        const std::vector<ShapePoint>& points = ShapeDataHolder_Get()->defaults.points;
        // The default is handed out as a copy, so a script editing the result does not alter the
        // holder's record.
        WriteBackCopy(points.data(), points.size(), kShapeDefaultLabel, out);
        return;
    }
    WriteBackView(target->points.data, target->points.count, kShapePointViewLabel, out);
}
void ShapeData_SetPoints(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->points, source);
    GlobalEvent_RaiseWithScriptCallback();
}
void ShapeData_GetPointsView(ShapeObject* target, ScriptOutArray* out) {
    WriteBackView(target->points.data, target->points.count, kShapePointViewLabel, out);
}

void ShapeData_GetRecords108(ShapeObject* target, ScriptOutArray* out) {
    if (ReadsDefault(target)) {
        const std::vector<ShapeRecord108>& records = ShapeDataHolder_Get()->defaults.records108;
        WriteBackCopy(records.data(), records.size(), kShapeDefaultLabel, out);
        return;
    }
    // Even the object's own records go out as a copy here, unlike the points, so edits reach the
    // object only through a setter.
    WriteBackCopy(target->records108.data, target->records108.count, target->records108.label, out);
}
// Writes to up to two places: a non-null target's own array is replaced in full, and for a null or
// active target the shared default is overwritten too. A null target therefore changes only the
// default. No change event is raised.
void ShapeData_SetRecords108(ShapeObject* target, const ScriptArraySpan* source) {
    LabeledArray<ShapeRecord108> view;
    LabeledArray_InitView(source, &view);
    if (target != nullptr && view.data != target->records108.data)
        LabeledArray_AssignRange(target->records108, view.data, view.data + view.count);
    if (!ReadsDefault(target)) return;
    std::vector<ShapeRecord108>& defaults = ShapeDataHolder_Get()->defaults.records108;
    if (view.count != defaults.size()) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Shape record count mismatch: %llu records given, the active shape has %llu",
                      static_cast<unsigned long long>(view.count),
                      static_cast<unsigned long long>(defaults.size()));
        LogReport_Simple(message, __FILE__, kRecordsSizeMismatchLine);
    }
    // The default keeps its size here. With 3 records in it, 5 given ones log the mismatch and
    // copy the first 3, while 2 given ones log it and leave the third record as it was.
    const uint64_t kept = std::min<uint64_t>(view.count, defaults.size());
    std::copy(view.data, view.data + kept, defaults.begin());
}
void ShapeData_SetRecords108Plain(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->records108, source);
    GlobalEvent_RaiseWithScriptCallback();
}

void ShapeData_GetSpan24(ShapeObject* target, ScriptOutArray* out) {
    // Subtracting the pointers counts records, not bytes: ends 72 bytes apart give 3. A null start
    // counts as an empty span.
    const uint64_t count = target->spanBegin ? static_cast<uint64_t>(target->spanEnd - target->spanBegin) : 0;
    // The const is cast away only because the view type takes a mutable pointer; nothing here
    // writes to the records.
    WriteBackView(const_cast<ShapeRecord24*>(target->spanBegin), count, target->records24.label, out);
}

void ShapeData_GetRecords36(ShapeObject* target, ScriptOutArray* out) {
    WriteBackView(target->records36.data, target->records36.count, target->records36.label, out);
}
void ShapeData_SetRecords36B(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->records36, source);
    GlobalEvent_RaiseWithScriptCallback();
    GlobalEvent_RaiseWithScriptCallback();
}

// Goes through the shared apply step, which skips the copy when the script passes back the
// object's own storage, and raises no event.
void ShapeData_SetRecords36(ShapeObject* target, const ScriptArraySpan* source) {
    LabeledArray<ShapeRecord36> view;
    LabeledArray_InitView(source, &view);
    ShapeData_ApplyRecords(target, view);
}

bool ShapeData_SetFromList(ShapeObject* target, const ScriptArraySpan* source, bool raise) {
    LabeledArray<ShapePoint> view;
    LabeledArray_InitView(source, &view);
    return ShapeData_ApplyPointList(target, view, raise);
}

void ShapeData_GetRecords24(ShapeObject* target, ScriptOutArray* out) {
    WriteBackView(target->records24.data, target->records24.count, target->records24.label, out);
}
void ShapeData_SetRecords24(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->records24, source);
}

void ShapeData_GetRecords84(ShapeObject* target, ScriptOutArray* out) {
    WriteBackView(target->records84.data, target->records84.count, target->records84.label, out);
}
void ShapeData_SetRecords84(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->records84, source);
}

void ShapeData_GetPoints2(ShapeObject* target, ScriptOutArray* out) {
    WriteBackView(target->points2.data, target->points2.count, target->points2.label, out);
}
void ShapeData_SetPoints2(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->points2, source);
}

// Answers from the snapshot for a null or active target. If an object with points was summarised
// with count 3 and its count later becomes 5, this still gives 3 while the plain getter gives 5.
int32_t ShapeData_GetCount(const ShapeObject* target) {
    return ReadsDefault(target) ? ShapeDataHolder_Get()->defaults.count : target->count;
}
int32_t ShapeData_GetCountPlain(const ShapeObject* target) { return target->count; }
int32_t ShapeData_GetCountB(const ShapeObject* target) {
    return ReadsDefault(target) ? ShapeDataHolder_Get()->defaults.countB : target->countB;
}

struct ShapeBoundsRecord {
    ShapeBounds bounds;
    int32_t value;
};
// Reads the live object even when it is the active one, so the target must not be null.
void ShapeData_GetBounds(const ShapeObject* target, ShapeBoundsRecord* out) {
    out->bounds = target->bounds;
    out->value = target->boundsValue;
}

}  // namespace script

namespace {

// Both functions below use this one static table. A new script accessor needs a line here to be
// registered with the rest.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ShapeContext_SetActiveObject),
    ORRERY_SCRIPT_ENTRY(ShapeContext_Run),
    ORRERY_SCRIPT_ENTRY(ShapeContext_SampleProbes),
    ORRERY_SCRIPT_ENTRY(ShapeContext_RaiseChanged),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetDefaultCount),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetPoints),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetPoints),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetPointsView),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetRecords108),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords108),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords108Plain),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetSpan24),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetRecords36),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords36B),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords36),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetFromList),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetRecords24),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords24),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetRecords84),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetRecords84),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetPoints2),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetPoints2),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetCount),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetCountPlain),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetCountB),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetBounds),
};

}  // namespace

BindingTable ShapeData_Bindings() { return kBindings; }

void ShapeData_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
