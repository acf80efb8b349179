#include "render/loop/wide_record_module.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

WideRecordModule*& Instance() {
    static WideRecordModule* module = nullptr;
    return module;
}

void Record(WideRecordModule* module, WideRecordOp operation, const void* bytes, uint64_t size, int64_t value = 0) {
    module->calls.push_back({operation, size, WideRecord_Checksum(bytes, size), value});
}

}  // namespace

const char kWideRecordHandleType[] = "WideRecordHandle";

WideRecordModule* WideRecordModule_Get() {
    WideRecordModule*& module = Instance();
    if (module == nullptr) {
        module = new WideRecordModule();
        LabeledArray_Init(module->arrayA, kWideRecordLabel);
        LabeledArray_Init(module->arrayB, kWideRecordLabel);
        StateBlock_Init(&module->state);
        module->state.propertyBlock = nullptr;
    }
    return module;
}

void WideRecordModule_Reset() {
    WideRecordModule*& module = Instance();
    if (module == nullptr) return;
    LabeledArray_Free(module->arrayA);
    LabeledArray_Free(module->arrayB);
    if (module->state.propertyBlock != nullptr) RefCounted_Release(&module->state.propertyBlock->refHeader);
    for (const WideRecordEntry& entry : module->entries)
        MemoryLabel_Release(entry.cell, kWideRecordLabel, __FILE__, __LINE__);
    delete module;
    module = nullptr;
}

uint32_t WideRecord_Checksum(const void* bytes, size_t size) {
    uint32_t sum = 0;
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) sum += p[i];
    return sum;
}

RefCountedObject* WideRecordModule_Check(WideRecordModule* module, const void* argument) {
    Record(module, WideRecordOp::Check, nullptr, 0, argument != nullptr ? 1 : 0);
    void* memory = MemoryLabel_Allocate(sizeof(RefCountedObject), alignof(RefCountedObject), kWideRecordLabel,
                                        __FILE__, __LINE__);
    return new (memory) RefCountedObject(kWideRecordLabel);
}

bool WideRecordModule_TakeArray4(WideRecordModule* module, const LabeledArray<uint32_t>* view) {
    if (view->count > kWideRecordArrayLimit) return false;
    Record(module, WideRecordOp::Array4, view->data, view->count * sizeof(uint32_t), static_cast<int64_t>(view->count));
    return true;
}

bool WideRecordModule_TakeArray8(WideRecordModule* module, const LabeledArray<uint64_t>* view) {
    if (view->count > kWideRecordArrayLimit) return false;
    Record(module, WideRecordOp::Array8, view->data, view->count * sizeof(uint64_t), static_cast<int64_t>(view->count));
    return true;
}

void WideRecord_Create(WideRecordModule* module, uint64_t out[2], int32_t* cell, const void* spanA,
                       uint64_t bytesA, const void* spanB, uint64_t bytesB) {
    module->entries.push_back({cell, bytesA, bytesB});
    Record(module, WideRecordOp::Create, spanA, bytesA, *cell);
    module->calls.back().checksum += WideRecord_Checksum(spanB, bytesB);
    module->calls.back().bytes += bytesB;
    out[0] = module->entries.size();
    out[1] = 0;
}

void WideRecordModule_Copy(WideRecordModule* module, void* record, size_t size) {
    Record(module, WideRecordOp::Copy, record, size);
    ++module->version;
    if (size >= 4) std::memcpy(record, &module->version, 4);
}

void WideRecordModule_Fill(WideRecordModule* module, void* record, size_t size) {
    Record(module, WideRecordOp::Fill, nullptr, 0, static_cast<int64_t>(size));
    std::memset(record, static_cast<int>((module->version + 1) & 0xFF), size);
}

void WideRecordModule_TakeArrays16(WideRecordModule* module, const LabeledArray<WideRecordElement16>* const views[3]) {
    uint64_t bytes = 0;
    uint32_t checksum = 0;
    for (int i = 0; i < 3; ++i) {
        const uint64_t size = views[i]->count * sizeof(WideRecordElement16);
        bytes += size;
        checksum += WideRecord_Checksum(views[i]->data, size);
    }
    module->calls.push_back({WideRecordOp::Arrays16, bytes, checksum, 0});
}

void WideRecordModule_TakeStrings(WideRecordModule* module, const LabeledArray<ShortString>* const lists[4]) {
    uint64_t bytes = 0;
    uint32_t checksum = 0;
    int64_t strings = 0;
    for (int i = 0; i < 4; ++i) {
        for (uint64_t k = 0; k < lists[i]->count; ++k) {
            const ShortString& s = lists[i]->data[k];
            bytes += ShortString_Size(s);
            checksum += WideRecord_Checksum(ShortString_CStr(s), ShortString_Size(s));
        }
        strings += static_cast<int64_t>(lists[i]->count);
    }
    module->calls.push_back({WideRecordOp::Strings, bytes, checksum, strings});
}

void WideRecordModule_Forward(WideRecordModule* module, int32_t value) {
    Record(module, WideRecordOp::Forward, nullptr, 0, value);
}

}  // namespace orrery
