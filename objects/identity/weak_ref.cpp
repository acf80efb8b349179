#include "objects/identity/weak_ref.h"

#include <new>

#include "objects/identity/engine_object.h"
#include "services/memory/weak_ref_node_pool.h"

namespace orrery {
namespace {

void DropCount(WeakRefNode* node) {
    if (node->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        node->~WeakRefNode();
        WeakRefNodePool_Free(WeakRefNodePool_Shared(), node);
    }
}

}  // namespace

void WeakRef_Add(EngineObject* object, WeakRefCallback callback, void* userData) {
    void* memory = WeakRefNodePool_Allocate(WeakRefNodePool_Shared(), sizeof(WeakRefNode));
    auto* node = new (memory) WeakRefNode{userData, object->weakRefs, callback, {1}};
    object->weakRefs = node;
}

void WeakRef_Remove(EngineObject* object, WeakRefCallback callback, void* userData) {
    for (WeakRefNode** link = &object->weakRefs; *link != nullptr; link = &(*link)->next) {
        WeakRefNode* node = *link;
        if (node->callback == callback && node->userData == userData) {
            *link = node->next;
            DropCount(node);
            return;
        }
    }
}

void WeakRef_NotifyRemoval(EngineObject* object) {
    WeakRefNode* head = object->weakRefs;
    if (head == nullptr) return;
    // Hold every node first, so a callback that removes a node of this list
    // cannot recycle one the walk has still to visit; a node removed before
    // its turn reads count 1 and is skipped.
    for (WeakRefNode* n = head; n != nullptr; n = n->next) n->count.fetch_add(1, std::memory_order_relaxed);
    for (WeakRefNode* n = head; n != nullptr;) {
        WeakRefNode* next = n->next;
        if (n->count.load(std::memory_order_relaxed) >= 2)
            n->callback(n->userData, object, kWeakRefReasonRemoved);
        DropCount(n);
        n = next;
    }
    // The second release walks the list as it stands: nodes that callbacks
    // removed have had their last reference dropped already.
    for (WeakRefNode* n = object->weakRefs; n != nullptr;) {
        WeakRefNode* next = n->next;
        DropCount(n);
        n = next;
    }
    object->weakRefs = nullptr;
}

}  // namespace orrery
