// Engine objects that work through function pointers carried with a context
// pointer (each callback answers 0 for success), the heap-allocated native
// list scripts hold by address, and an object with lists that scripts copy.
// All of it runs on the calling thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/held_objects.h"

namespace orrery {

struct CallbackObjectA;
using CallbackStartFn = int32_t (*)(CallbackObjectA* object, void* context);
using CallbackReadFn = int32_t (*)(CallbackObjectA* object, void* context, uint32_t* value);
using CallbackSetFn = int32_t (*)(CallbackObjectA* object, void* context, uint32_t value);

struct CallbackObjectA {
    void* context;
    CallbackStartFn start;
    CallbackReadFn read1;
    CallbackReadFn read2;
    CallbackSetFn set;
    uint8_t changed;  // 1 after a start or set callback succeeded
};

bool CallbackObjectA_Start(CallbackObjectA* object);
// Only 0 or a power of two reaches the set callback.
bool CallbackObjectA_SetValue(CallbackObjectA* object, uint32_t value);
// The value read, 0 when the callback fails or is missing.
uint32_t CallbackObjectA_GetValue1(CallbackObjectA* object);
// What the callback wrote whatever it answered (0 when it wrote nothing).
uint32_t CallbackObjectA_GetValue2(CallbackObjectA* object);

struct VectorPairQuery {
    int32_t zero;
    float first[3];
    float second[3];
};
static_assert(sizeof(VectorPairQuery) == 28);

// A native list: a LabeledArray on the heap (32 bytes, label 1) whose
// elements are whatever the list callback puts there.
struct NativeList : LabeledArray<uint64_t> {};
static_assert(sizeof(NativeList) == 32);

struct CallbackObjectB;
using CallbackFloatFn = bool (*)(CallbackObjectB* object, void* context, float value);
using CallbackPairFn = int32_t (*)(CallbackObjectB* object, void* context, VectorPairQuery* query);
using CallbackListFn = int32_t (*)(CallbackObjectB* object, void* context, NativeList* list);

struct CallbackObjectB {
    void* context;
    CallbackFloatFn setFloat;
    CallbackPairFn queryPair;
    CallbackListFn fillList;
    float cachedFloat;
};

float CallbackObjectB_GetFloat(CallbackObjectB* object);
// The value is cached before the callback runs, whatever it answers.
bool CallbackObjectB_SetFloat(CallbackObjectB* object, float value);
bool CallbackObjectB_QueryPair(CallbackObjectB* object, const float* first, const float* second);
// A new list filled by the list callback; when the callback fails the list
// comes back empty (a borrowed view is dropped, owned storage kept). Null
// only when the list cannot be allocated.
NativeList* CallbackObjectB_CreateList(CallbackObjectB* object);
int32_t NativeList_GetCount(const NativeList* list);
void NativeList_Destroy(NativeList* list);

// An object whose lists scripts copy: 12-byte records, listed objects with
// their 64-bit identifiers, and 24-byte records.
struct ObjectRecord12 {
    uint32_t words[3];
};
struct ObjectRecord24 {
    uint64_t words[3];
};
struct ListedObject {
    uint64_t identifier;
};
// The engine's objects of this kind are the host's: the library's stand-in
// for it makes one with empty lists (label 77), and destroys one it made.
struct ObjectListSource;
ObjectListSource* ObjectListSourceStandIn_Create();
void ObjectListSourceStandIn_Destroy(ObjectListSource* source);
inline constexpr HeldKind kObjectListSourceHeld =
    HeldKind_MadeByStandIn<ObjectListSource, &ObjectListSourceStandIn_Create, &ObjectListSourceStandIn_Destroy>(
        "object list source");
struct ObjectListSource {
    static constexpr const HeldKind& kHeldByScripts = kObjectListSourceHeld;
    LabeledArray<ObjectRecord12> records12;
    LabeledArray<ListedObject*> listed;
    LabeledArray<ObjectRecord24> records24;
};
// Appends the 24-byte records to the array; false when there are none.
bool ObjectList_Fill24(const ObjectListSource* object, LabeledArray<ObjectRecord24>* out);

}  // namespace orrery
