#include "bindings/render/shape_data_bindings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "bindings/render/probe_query_bindings.h"
#include "objects/identity/instance_id_map.h"
#include "render/lighting/probe_query.h"
#include "core/memory/memory_label.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "serialize/classes/probe_change_event.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

ShapeContext* g_shapeContext = nullptr;
ShapeDataHolder* g_shapeDataHolder = nullptr;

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
    view.count = data ? count : 0;
    view.capacityWord = view.count * 2 + 1;
    return view;
}

// An owned copy the write-back hands over in a blob when the script's array
// is too short for it.
template <class T>
void WriteBackCopy(const T* data, uint64_t count, MemoryLabel label, ScriptOutArray* out) {
    LabeledArray<T> copy;
    LabeledArray_Init(copy, label);
    if (count > 0) LabeledArray_AssignRange(copy, data, data + count);
    OutArrayWriteBack(&copy, out);
}

template <class T>
void WriteBackView(T* data, uint64_t count, MemoryLabel label, ScriptOutArray* out) {
    LabeledArray<T> view = ViewOf(data, count, label);
    OutArrayWriteBack(&view, out);
}

template <class T>
void AssignFromScript(LabeledArray<T>& target, const ScriptArraySpan* source) {
    LabeledArray<T> view;
    LabeledArray_InitView(source, &view);
    if (view.data == target.data) return;  // the script handed the object's own storage back
    LabeledArray_AssignRange(target, view.data, view.data + view.count);
}

bool IsActive(const ShapeObject* target) {
    if (g_shapeContext == nullptr || target == nullptr) return false;
    const int32_t id = g_shapeContext->activeObjectId;
    return ResolveInstanceId(&id) == target;
}

// The active-object rule: null or active reads the shared default.
bool ReadsDefault(const ShapeObject* target) { return target == nullptr || IsActive(target); }

}  // namespace

ShapeObject::ShapeObject(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(points, label);
    LabeledArray_Init(records108, label);
    LabeledArray_Init(records24, label);
    LabeledArray_Init(records36, label);
    LabeledArray_Init(records84, label);
    LabeledArray_Init(points2, label);
}

ShapeObject::~ShapeObject() {
    FreeArray(points);
    FreeArray(records108);
    FreeArray(records24);
    FreeArray(records36);
    FreeArray(records84);
    FreeArray(points2);
}

ShapeContext::~ShapeContext() { delete settings; }

void ShapeContext::Prepare(int32_t, int32_t, int32_t) {}
int32_t ShapeContext::Finish(int32_t) { return 0; }

ShapeContext* ShapeContext_Get() {
    if (g_shapeContext == nullptr) {
        void* memory =
            MemoryLabel_Allocate(sizeof(ShapeContext), alignof(ShapeContext), kShapeObjectLabel, __FILE__, __LINE__);
        g_shapeContext = new (memory) ShapeContext(kShapeObjectLabel);
    }
    return g_shapeContext;
}

ShapeDataHolder* ShapeDataHolder_Get() {
    if (g_shapeDataHolder == nullptr) g_shapeDataHolder = new ShapeDataHolder();
    return g_shapeDataHolder;
}

void ShapeContext_Reset() {
    if (g_shapeContext != nullptr) {
        g_shapeContext->~ShapeContext();
        MemoryLabel_Release(g_shapeContext, kShapeObjectLabel, __FILE__, __LINE__);
    }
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
    const auto found = holder->counts.find(id);
    return found == holder->counts.end() ? 0 : found->second;
}

void ShapeDataHolder_Commit(ShapeDataHolder* holder) {
    if (holder->ids.empty()) {
        holder->defaults = ShapeData{};
        return;
    }
    holder->defaults = holder->data[holder->ids.back()];
}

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
    const bool resized = object->points.count != points.count;
    if (points.data != object->points.data)
        LabeledArray_AssignRange(object->points, points.data, points.data + points.count);
    if (raise) GlobalEvent_RaiseWithScriptCallback();
    return resized;
}

void ShapeData_ApplyRecords(ShapeObject* object, const LabeledArray<ShapeRecord36>& records) {
    if (records.data == object->records36.data) return;
    LabeledArray_AssignRange(object->records36, records.data, records.data + records.count);
}

void SceneSettings_EnsureReady(ShapeContext* context) {
    if (context->settings == nullptr) context->settings = new ShapeContextSettings();
}

ShapeContextSettings* ShapeContext_GetSettingsRecord(ShapeContext* context) { return context->settings; }

bool ShapeObject_IsUsable(const ShapeObject* object) {
    if (object == nullptr) return false;
    const bool validTag = (object->tag & 0xFFFFu) < 0xFFFEu || object->tag < 0xFFFE0000u;
    if (!validTag || object->probeSetMask == 0) return false;
    static const ShapeContextSettings kDefaultSettings;
    const ShapeContextSettings* settings = g_shapeContext != nullptr && g_shapeContext->settings != nullptr
                                               ? g_shapeContext->settings
                                               : &kDefaultSettings;
    return settings->objectsUsable != 0;
}

int32_t ShapeData_ForwardRecord(const ShapeForwardRecord& record, int32_t value) {
    ShapeDataHolder* holder = ShapeDataHolder_Get();
    holder->forwarded = record;
    holder->forwardedValue = value;
    return value;
}

void ShapeDataHolder_Retain(ShapeDataHolder* holder, int32_t id) {
    if (id != 0) ++holder->counts[id];
}

void ShapeDataHolder_Release(ShapeDataHolder* holder, int32_t id) {
    const auto found = holder->counts.find(id);
    if (found == holder->counts.end()) return;
    if (--found->second <= 0) holder->counts.erase(found);
}

namespace script {

void ShapeContext_SetActiveObject(ShapeObject* object) {
    ShapeContext* context = ShapeContext_Get();
    const int32_t id = object ? object->instanceId : 0;
    Script_StoreTracked(context, context->activeObjectId, id);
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
    holder->records.push_back({{totals[0], totals[1], totals[2]}, id});
    for (int i = 0; i < 3; ++i) holder->totals[i] += totals[i];
    if (totals[0] != 0) {
        holder->ids.push_back(id);
        holder->data[id] = std::move(summary);
    }
    ShapeDataHolder_Commit(holder);
}

int32_t ShapeContext_Run(int32_t a, int32_t b, int32_t c) {
    ShapeContext* context = ShapeContext_Get();
    context->Prepare(a, b, c);
    return context->Finish(0);
}

struct ShapeProbeSample {
    float coefficients[kProbeCoefficientCount];
};
static_assert(sizeof(ShapeProbeSample) == 108);
void ShapeContext_SampleProbes(const float* position, const ShapeObject* object, ShapeProbeSample* out) {
    ProbeQuery query;
    ProbeQuery_SetupForScript(&query);
    int32_t hint = object ? object->probeIndex : -1;
    float occlusion[4];
    ProbeQuery_SampleOne(&query, position, &hint, out->coefficients, occlusion);
}

void ShapeContext_RaiseChanged() { GlobalEvent_RaiseWithScriptCallback(); }

// A shape object made by a script: registered, set up, handed back wrapped.
ScriptObject* ShapeContext_CreateObject() {
    void* memory = MemoryLabel_Allocate(std::max(kShapeObjectBytes, sizeof(ShapeObject)), alignof(ShapeObject),
                                        kShapeObjectLabel, __FILE__, __LINE__);
    auto* object = new (memory) ShapeObject(kShapeObjectLabel);
    Object_RegisterNewInstance(object);
    object->SetUp();
    object->SetUpWithMode(0);
    return ObjectResult(object);
}

bool ShapeObject_IsUsable(const ShapeObject* object) { return ::orrery::ShapeObject_IsUsable(object); }

struct ShapeForwardPart {
    float values[4];
};
int32_t ShapeContext_Forward(const ShapeForwardPart* a, int32_t value, const ShapeForwardPart* b,
                             const ShapeForwardPart* c) {
    ShapeForwardRecord record;
    std::memcpy(record.parts[0], a->values, sizeof(record.parts[0]));
    std::memcpy(record.parts[1], b->values, sizeof(record.parts[1]));
    std::memcpy(record.parts[2], c->values, sizeof(record.parts[2]));
    return ShapeData_ForwardRecord(record, value);
}

ScriptObject* ShapeContext_LookupOwner(const int32_t* key) {
    // The key arrives by address: without one there is nothing to look up.
    Script_RequireObject(key, "key");
    const ShapeContext* context = ShapeContext_Get();
    const auto found = context->registry.find(*key);
    if (found == context->registry.end()) return nullptr;
    return ObjectResult(dynamic_cast<ShapeObject*>(ResolveInstanceId(&found->second)));
}

// The object the key named before (null when none or gone).
ScriptObject* ShapeContext_SwapObject(int32_t key, ShapeObject* object) {
    ShapeContext* context = ShapeContext_Get();
    ShapeDataHolder* holder = ShapeDataHolder_Get();
    int32_t& entry = context->registry[key];
    const int32_t previousId = entry;
    const int32_t newId = object != nullptr ? object->instanceId : 0;
    EngineObject* previous = previousId != 0 ? ResolveInstanceId(&previousId) : nullptr;
    entry = newId;
    ShapeDataHolder_Release(holder, previousId);
    ShapeDataHolder_Retain(holder, newId);
    return ObjectResult(previous);
}

// The context's object triples as managed objects, each field the wrapper of
// the object its id names.
ScriptObject* ShapeContext_ListObjectTriples() {
    ScriptClass* tripleClass =
        g_scriptRuntime.ScriptRuntime_ClassFromName(kShapeTripleImage, kShapeTripleNamespace, kShapeTripleClass);
    if (tripleClass == nullptr) return nullptr;
    const ShapeContext* context = ShapeContext_Get();
    LabeledArray<ShapeObjectTriple> native;
    LabeledArray_Init(native, kShapeDefaultLabel);
    LabeledArray_AssignRange(native, context->triples.data(), context->triples.data() + context->triples.size());
    ScriptObject* array = nullptr;
    ManagedArrayResult(&array, tripleClass, &native, [tripleClass](void* element, const ShapeObjectTriple& triple) {
        ScriptObject* object = nullptr;
        ScriptSlot_Store(&object, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), tripleClass));
        for (int i = 0; i < 3; ++i) {
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, ResolveInstanceId(&triple.ids[i]));
            GcWriteBarrier(object, reinterpret_cast<char*>(object) + kShapeTripleFieldOffsets[i], wrapper);
        }
        GcWriteBarrier(nullptr, element, object);
    });
    return array;
}

// Makes a shape object given by reference the active one.
void ShapeContext_ApplyObject(ScriptObject* const* slot, ScriptError* error) {
    if (*slot == nullptr) {
        Script_MakeArgumentNullError(error, "The object to apply is null.");
        return;
    }
    auto* object = dynamic_cast<ShapeObject*>(ManagedToNativeObject(*slot));
    if (object == nullptr) {
        Script_MakeArgumentError(error, "%s", "The object is not a shape object.");
        return;
    }
    ShapeContext_SetActiveObject(object);
}
void ShapeContext_ApplyScriptObject(ScriptObject* reference) {
    ErrorSlotCall([&](ScriptError* error) {
        ScriptObject* local = nullptr;
        ScriptSlot_Store(&local, reference);
        ShapeContext_ApplyObject(&local, error);
    });
}

int32_t ShapeContext_GetMode() {
    const ShapeContextSettings* settings = ShapeContext_GetSettingsRecord(ShapeContext_Get());
    return settings != nullptr ? settings->contextMode : 0;
}
void ShapeContext_SetMode(int32_t mode) {
    ValidatedCall(
        [&](ScriptError* error) {
            if (static_cast<uint32_t>(mode) <= 1) return false;
            ScriptError built{};
            Script_MakeArgumentError(&built, "The mode %d is neither 0 nor 1.", mode);
            return ValidatedCall_Fail(error, built);
        },
        [&] {
            ShapeContext* context = ShapeContext_Get();
            SceneSettings_EnsureReady(context);
            ShapeContext_GetSettingsRecord(context)->contextMode = mode;
            return 0;
        },
        0);
}
ScriptObject* ShapeContext_GetActiveObject() {
    const int32_t id = ShapeContext_Get()->activeObjectId;
    return ObjectResult(id != 0 ? ResolveInstanceId(&id) : nullptr);
}

int32_t ShapeData_GetDefaultCount() { return ShapeDataHolder_Get()->defaults.count; }

void ShapeData_GetPoints(ShapeObject* target, ScriptOutArray* out) {
    if (ReadsDefault(target)) {
        const std::vector<ShapePoint>& points = ShapeDataHolder_Get()->defaults.points;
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
    WriteBackCopy(target->records108.data, target->records108.count, target->records108.label, out);
}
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
    const uint64_t kept = std::min<uint64_t>(view.count, defaults.size());
    std::copy(view.data, view.data + kept, defaults.begin());
}
void ShapeData_SetRecords108Plain(ShapeObject* target, const ScriptArraySpan* source) {
    AssignFromScript(target->records108, source);
    GlobalEvent_RaiseWithScriptCallback();
}

void ShapeData_GetSpan24(ShapeObject* target, ScriptOutArray* out) {
    const uint64_t count = target->spanBegin ? static_cast<uint64_t>(target->spanEnd - target->spanBegin) : 0;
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
void ShapeData_GetBounds(const ShapeObject* target, ShapeBoundsRecord* out) {
    out->bounds = target->bounds;
    out->value = target->boundsValue;
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeContext_SetActiveObject),
    ORRERY_SCRIPT_ENTRY(ShapeContext_Run),
    ORRERY_SCRIPT_ENTRY(ShapeContext_SampleProbes),
    ORRERY_SCRIPT_ENTRY(ShapeContext_RaiseChanged),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetDefaultCount),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeData_GetPoints),
    ORRERY_SCRIPT_ENTRY(ShapeData_SetPoints),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetPointsView),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeData_GetRecords108),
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
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeData_GetCount),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetCountPlain),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeData_GetCountB),
    ORRERY_SCRIPT_ENTRY(ShapeData_GetBounds),
    ORRERY_SCRIPT_ENTRY(ShapeContext_CreateObject),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(ShapeObject_IsUsable),
    ORRERY_SCRIPT_ENTRY(ShapeContext_Forward),
    ORRERY_SCRIPT_ENTRY(ShapeContext_LookupOwner),
    ORRERY_SCRIPT_ENTRY(ShapeContext_SwapObject),
    ORRERY_SCRIPT_ENTRY(ShapeContext_ListObjectTriples),
    ORRERY_SCRIPT_ENTRY(ShapeContext_ApplyScriptObject),
    ORRERY_SCRIPT_ENTRY(ShapeContext_GetMode),
    ORRERY_SCRIPT_ENTRY(ShapeContext_SetMode),
    ORRERY_SCRIPT_ENTRY(ShapeContext_GetActiveObject),
};

}  // namespace

BindingTable ShapeData_Bindings() { return kBindings; }

void ShapeData_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
