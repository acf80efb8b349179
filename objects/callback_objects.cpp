#include "objects/callback_objects.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr int kNativeListLine = 170;
constexpr MemoryLabel kListSourceLabel = 77;

}  // namespace

bool CallbackObjectA_Start(CallbackObjectA* object) {
    if (object->start == nullptr || object->start(object, object->context) != 0) return false;
    object->changed = 1;
    return true;
}

bool CallbackObjectA_SetValue(CallbackObjectA* object, uint32_t value) {
    if ((value & (value - 1)) != 0) return false;
    if (object->set == nullptr || object->set(object, object->context, value) != 0) return false;
    object->changed = 1;
    return true;
}

uint32_t CallbackObjectA_GetValue1(CallbackObjectA* object) {
    uint32_t value = 0;
    if (object->read1 == nullptr || object->read1(object, object->context, &value) != 0) return 0;
    return value;
}

uint32_t CallbackObjectA_GetValue2(CallbackObjectA* object) {
    uint32_t value = 0;
    if (object->read2 != nullptr) object->read2(object, object->context, &value);
    return value;
}

float CallbackObjectB_GetFloat(CallbackObjectB* object) { return object->cachedFloat; }

bool CallbackObjectB_SetFloat(CallbackObjectB* object, float value) {
    object->cachedFloat = value;
    return object->setFloat(object, object->context, value);
}

bool CallbackObjectB_QueryPair(CallbackObjectB* object, const float* first, const float* second) {
    VectorPairQuery query{0, {first[0], first[1], first[2]}, {second[0], second[1], second[2]}};
    return object->queryPair(object, object->context, &query) == 0;
}

NativeList* CallbackObjectB_CreateList(CallbackObjectB* object) {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(NativeList), 8, kMemoryLabelTemp, 0, __FILE__,
                                kNativeListLine);
    if (memory == nullptr) return nullptr;
    auto* list = new (memory) NativeList{};
    LabeledArray_Init(*list, kMemoryLabelTemp);
    if (object->fillList(object, object->context, list) != 0 && list->data != nullptr) {
        list->count = 0;
        if (list->IsBorrowed()) {
            list->data = nullptr;
            list->capacityWord = 1;
        }
    }
    return list;
}

int32_t NativeList_GetCount(const NativeList* list) { return static_cast<int32_t>(list->count); }

void NativeList_Destroy(NativeList* list) {
    if (list == nullptr) return;
    LabeledArray_Free(*list);
    FreeLabeled(LabelledAllocator_Instance(), list, kMemoryLabelTemp, __FILE__, __LINE__);
}

ObjectListSource* ObjectListSourceStandIn_Create() {
    auto* source = new ObjectListSource{};
    LabeledArray_Init(source->records12, kListSourceLabel);
    LabeledArray_Init(source->listed, kListSourceLabel);
    LabeledArray_Init(source->records24, kListSourceLabel);
    HeldObject_Enter(source);
    return source;
}

void ObjectListSourceStandIn_Destroy(ObjectListSource* source) {
    if (source == nullptr) return;
    HeldObject_Leave(source);
    LabeledArray_Free(source->records12);
    LabeledArray_Free(source->listed);
    LabeledArray_Free(source->records24);
    delete source;
}

bool ObjectList_Fill24(const ObjectListSource* object, LabeledArray<ObjectRecord24>* out) {
    for (const ObjectRecord24& record : object->records24) LabeledArray_PushBack(*out, record);
    return object->records24.count > 0;
}

}  // namespace orrery
