#include "bindings/render/wide_record_bindings.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "math/box_utils.h"
#include "render/culling/render_geometry.h"
#include "render/loop/wide_record_module.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// A borrowed view of a managed array of 16-byte elements.
template <class T>
void ManagedArray_BindNative16(LabeledArray<T>* target, ScriptObject* const* slot) {
    static_assert(sizeof(T) == 16 && alignof(T) <= 4, "16-byte elements aligned to 4");
    ManagedArray_BindNative(target, slot);
}

template <class T, bool (*Take)(WideRecordModule*, const LabeledArray<T>*)>
void ArrayViewCall(const ScriptArraySpan* values) {
    Script_RequireObject(values, "values");
    LabeledArray<T> view;
    LabeledArray_InitView(values, &view);
    const bool taken = Take(WideRecordModule_Get(), &view);
    LabeledArray_Free(view);
    if (!taken) Script_RaiseArgumentError("%s", kWideRecordArrayTooLongMessage);
}

template <size_t ElementSize>
void CreateFromSpans(uint64_t* out, int32_t value, ScriptArraySpan spanA, ScriptArraySpan spanB) {
    Script_RequireObject(out, "out");
    if (spanA.count < 0) ManagedArray_RaiseBadLength("Span", spanA.count, 0);
    if (spanB.count < 0) ManagedArray_RaiseBadLength("Span", spanB.count, 0);
    const uint64_t bytesA = spanA.data != nullptr ? uint64_t(spanA.count) * ElementSize : 0;
    const uint64_t bytesB = spanB.data != nullptr ? uint64_t(spanB.count) * ElementSize : 0;
    auto* cell = static_cast<int32_t*>(
        MemoryLabel_Allocate(sizeof(int32_t), alignof(int32_t), kWideRecordLabel, __FILE__, kWideRecordCellLine));
    *cell = value;
    uint64_t result[2] = {0, 0};
    WideRecord_Create(WideRecordModule_Get(), result, cell, spanA.data, bytesA, spanB.data, bytesB);
    *out = result[0];
}

// The record is copied in, handed to the module, and copied back; a record
// the module only fills is not read.
template <size_t Size, bool ReadFirst>
void CopyOut(void* record) {
    Script_RequireObject(record, "record");
    alignas(16) uint8_t native[Size];
    if constexpr (ReadFirst) {
        std::memcpy(native, record, Size);
        WideRecordModule_Copy(WideRecordModule_Get(), native, Size);
    } else {
        WideRecordModule_Fill(WideRecordModule_Get(), native, Size);
    }
    std::memcpy(record, native, Size);
}

const uint64_t* ArrayOf(const LabeledArray<uint64_t>& array, int32_t* count) {
    if (count != nullptr) *count = static_cast<int32_t>(array.count);
    return array.data;
}

}  // namespace

void WideRecord_CheckedCall(ScriptObject* argument) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, argument);
    if (held == nullptr) Script_RaiseArgumentError("%s", kWideRecordMissingArgumentMessage);
    RefCountedObject* result = WideRecordModule_Check(WideRecordModule_Get(), ManagedToNativeObject(held));
    if (result != nullptr) RefCounted_Release(&result->refHeader);
}

WideRecordHandle* WideRecord_NewHandle() {
    void* memory = MemoryLabel_TryAllocate(sizeof(WideRecordHandle), alignof(WideRecordHandle), kWideRecordLabel,
                                        __FILE__, kWideRecordHandleLine);
    if (memory == nullptr) return nullptr;
    return new (memory) WideRecordHandle{kWideRecordHandleType, 0, kWideRecordLabel};
}

const uint64_t* WideRecord_GetArrayA(int32_t* count) { return ArrayOf(WideRecordModule_Get()->arrayA, count); }
const uint64_t* WideRecord_GetArrayB(int32_t* count) { return ArrayOf(WideRecordModule_Get()->arrayB, count); }

void WideRecord_AppendB(uint64_t value) { LabeledArray_PushBack(WideRecordModule_Get()->arrayB, value); }

void WideRecord_SetShared(const WideSharedSettings* settings) {
    Script_RequireObject(settings, "settings");
    StateBlock& state = WideRecordModule_Get()->state;
    if (state.propertyBlock != nullptr && state.propertyBlock->refHeader.count.load() > 1) {
        // Shared: an unchanged key keeps the block and its sharers as they are.
        SharedBlock256 source(kWideRecordLabel);
        source.keyWord = settings->keyWord;
        std::memcpy(source.values, settings->values, sizeof source.values);
        SharedBlock256_AssignIfChanged(&state, &source, kWideRecordLabel);
        return;
    }
    SharedBlock256* block = SharedBlock256_MakeUnique(&state.propertyBlock, kWideRecordLabel);
    block->keyWord = settings->keyWord;
    std::memcpy(block->values, settings->values, sizeof block->values);
}

bool WideRecord_ComputeBounds(const AABB* box, const Matrix4x4f* matrix, AABB* out) {
    Script_RequireObject(box, "box");
    Script_RequireObject(matrix, "matrix");
    Script_RequireObject(out, "out");
    if (!AABB_IsFinite(*box)) return false;
    AABB_TransformCenterExtent(*box, *matrix, out);
    return true;
}

// The matching clean-up of WideRecord_BindArrays: the three borrowed views.
void WideRecord_FreeViews(LabeledArray<WideRecordElement16> (&views)[3]) {
    for (auto& view : views) LabeledArray_Free(view);
}

void WideRecord_BindArrays(ScriptObject* a, ScriptObject* b, ScriptObject* c) {
    ScriptObject* held[3] = {nullptr, nullptr, nullptr};
    ScriptText_HoldReference(&held[0], a);
    ScriptText_HoldReference(&held[1], b);
    ScriptText_HoldReference(&held[2], c);
    LabeledArray<WideRecordElement16> views[3];
    for (auto& view : views) LabeledArray_Init(view, kBindingTempLabel);
    try {
        for (int i = 0; i < 3; ++i) ManagedArray_BindNative16(&views[i], &held[i]);
    } catch (...) {
        WideRecord_FreeViews(views);
        throw;
    }
    const LabeledArray<WideRecordElement16>* bound[3] = {&views[0], &views[1], &views[2]};
    WideRecordModule_TakeArrays16(WideRecordModule_Get(), bound);
    WideRecord_FreeViews(views);
}

void WideRecord_FromManagedStrings(ScriptObject* a, ScriptObject* b, ScriptObject* c, ScriptObject* d) {
    ScriptObject* held[4] = {nullptr, nullptr, nullptr, nullptr};
    ScriptText_HoldReference(&held[0], a);
    ScriptText_HoldReference(&held[1], b);
    ScriptText_HoldReference(&held[2], c);
    ScriptText_HoldReference(&held[3], d);
    LabeledArray<ShortString> lists[4];
    for (auto& list : lists) LabeledArray_Init(list, kBindingTempLabel);
    try {
        for (int i = 0; i < 4; ++i) StringArrayFromManaged(&lists[i], &held[i]);
    } catch (...) {
        for (auto& list : lists) ShortStringArray_Destroy(list);
        throw;
    }
    const LabeledArray<ShortString>* record[4] = {&lists[0], &lists[1], &lists[2], &lists[3]};
    WideRecordModule_TakeStrings(WideRecordModule_Get(), record);
    for (auto& list : lists) ShortStringArray_Destroy(list);
}

void WideRecord_Forward(int32_t value) { WideRecordModule_Forward(WideRecordModule_Get(), value); }

BindingTable WideRecordBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(WideRecord_CheckedCall),
        Binding("WideRecord_ArrayViewCall1", &ArrayViewCall<uint32_t, &WideRecordModule_TakeArray4>),
        Binding("WideRecord_ArrayViewCall2", &ArrayViewCall<uint64_t, &WideRecordModule_TakeArray8>),
        ORRERY_ENTRY_POINT(WideRecord_NewHandle),
        Binding("WideRecord_CreateFromSpans1", &CreateFromSpans<4>),
        Binding("WideRecord_CreateFromSpans2", &CreateFromSpans<8>),
        Binding("WideRecord_CreateFromSpans3", &CreateFromSpans<12>),
        Binding("WideRecord_CreateFromSpans4", &CreateFromSpans<16>),
        ORRERY_ENTRY_POINT(WideRecord_GetArrayA),
        ORRERY_ENTRY_POINT(WideRecord_GetArrayB),
        ORRERY_ENTRY_POINT(WideRecord_AppendB),
        ORRERY_ENTRY_POINT(WideRecord_SetShared),
        ORRERY_ENTRY_POINT(WideRecord_ComputeBounds),
        Binding("WideRecord_CopyOut1", &CopyOut<400, true>),
        Binding("WideRecord_CopyOut2", &CopyOut<472, true>),
        Binding("WideRecord_CopyOut3", &CopyOut<416, true>),
        Binding("WideRecord_CopyOut4", &CopyOut<488, true>),
        Binding("WideRecord_CopyOut5", &CopyOut<400, false>),
        ORRERY_ENTRY_POINT(WideRecord_BindArrays),
        ORRERY_ENTRY_POINT(WideRecord_FromManagedStrings),
        ORRERY_ENTRY_POINT(WideRecord_Forward),
    };
    return kTable;
}

}  // namespace orrery
