// Weak references: callbacks an object calls once when it leaves the
// identity tables, with reason 2 (the object goes away).
//
//   WeakRef_Add(object, &OnGone, me);
//   WeakRef_Remove(object, &OnGone, me);   // when no longer interested
//
// Nodes come from the shared weak-reference node pool and go back to it when
// their count reaches 0. The list belongs to the object; add and remove on the
// thread that owns the object.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

class EngineObject;

using WeakRefCallback = void (*)(void* userData, EngineObject* object, int reason);
inline constexpr int kWeakRefReasonRemoved = 2;

struct WeakRefNode {
    void* userData;  // the free-list link while pooled
    WeakRefNode* next;
    WeakRefCallback callback;
    std::atomic<int32_t> count;
};
static_assert(sizeof(WeakRefNode) == 32);

void WeakRef_Add(EngineObject* object, WeakRefCallback callback, void* userData);
void WeakRef_Remove(EngineObject* object, WeakRefCallback callback, void* userData);
// The unregistration pass: every node's callback once with reason 2, then the
// list is released and cleared.
void WeakRef_NotifyRemoval(EngineObject* object);
// Detaches the weak references to an object before it is deleted.
inline void Object_ReleaseWeakRefs(EngineObject* object) { WeakRef_NotifyRemoval(object); }

}  // namespace orrery
