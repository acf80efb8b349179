/*
 * Hands out fixed-size node memory from pages and decides which nodes a render list takes. Freed
 * nodes are reused before a page grows, and pages go back only with the whole pool. Registration
 * is separate from the pools: it appends a node's entry and bounds, or logs a refusal.
 */
#include "render/draw_nodes.h"

#include <algorithm>
#include <new>

#include "core/memory_label.h"
#include "services/log_report.h"

namespace orrery {

DrawNodePool* DrawNodePool_Create(uint32_t elementSize, uint32_t pageSetting) {
    void* memory = MemoryLabel_Allocate(sizeof(DrawNodePool), 8, kDrawNodePoolLabel, __FILE__, __LINE__);
    auto* pool = new (memory) DrawNodePool();
    // At least a pointer in size, as a freed node stores its link there; 20 bytes become 32.
    pool->elementSize =
        (std::max(elementSize, uint32_t{sizeof(void*)}) + kDrawNodeAlignment - 1) & ~(kDrawNodeAlignment - 1);
    // A setting of 5000 gives 8192, which holds 256 elements of 32 bytes.
    const uint64_t rounded =
        (uint64_t{pageSetting} + kDrawNodePageGranule - 1) / kDrawNodePageGranule * kDrawNodePageGranule;
    // A setting of 0 still yields a page with room for one element.
    pool->pageSize = static_cast<uint32_t>(std::max<uint64_t>(rounded, pool->elementSize));
    pool->elementsPerPage = pool->pageSize / pool->elementSize;
    // Counting as full makes the first take allocate a page.
    pool->usedInLastPage = pool->elementsPerPage;  // no page yet
    pool->freeHead = nullptr;
    pool->label = kDrawNodePoolLabel;
    return pool;
}

void DrawNodePool_Destroy(DrawNodePool* pool) {
    if (pool == nullptr) return;
    for (uint8_t* page : pool->pages) MemoryLabel_Release(page, pool->label, __FILE__, __LINE__);
    // The pool was built by placement new, so its vector needs this explicit call before the
    // memory is released.
    pool->~DrawNodePool();
    MemoryLabel_Release(pool, kDrawNodePoolLabel, __FILE__, __LINE__);
}

void* DrawNodePool_Take(DrawNodePool* pool) {
    if (pool->freeHead != nullptr) {
        void* node = pool->freeHead;
        // The link must be read before the caller overwrites the node.
        pool->freeHead = *static_cast<void**>(node);
        return node;
    }
    if (pool->usedInLastPage == pool->elementsPerPage) {
        pool->pages.push_back(static_cast<uint8_t*>(
            MemoryLabel_Allocate(pool->pageSize, kDrawNodeAlignment, pool->label, __FILE__, __LINE__)));
        pool->usedInLastPage = 0;
    }
    return pool->pages.back() + uint64_t{pool->usedInLastPage++} * pool->elementSize;
}

void DrawNodePool_Give(DrawNodePool* pool, void* node) {
    if (node == nullptr) return;
    *static_cast<void**>(node) = pool->freeHead;
    pool->freeHead = node;
}

void DrawNodeList_Init(DrawNodeList* list) {
    LabeledArray_Init(list->entries, 2);
    LabeledArray_Init(list->bounds, 2);
}

void DrawNodeList_Destroy(DrawNodeList* list) {
    LabeledArray_FreeAndReset(list->entries);
    LabeledArray_FreeAndReset(list->bounds);
}

bool LookupAndRegisterChecked(DrawNodeList* list, StateBlock* node, uint32_t key, uint32_t sortKey) {
    const auto* bucket = list->registrations.Find(key);
    const bool listed = bucket != list->registrations.End();
    const int32_t value = listed ? bucket->value : 0;
    const bool allow = list->allowUnlisted != 0;
    // A positive value matches no case, so such a key is always refused.
    const bool append =
        (!listed && allow) || (listed && value == 0 && allow) || (listed && value < 0 && !allow);
    if (!append) {
        LogReport_Simple("A draw node was not added: its render list does not take it", __FILE__, __LINE__,
                         -1);
        return false;
    }
    const uint32_t shadow = (node->flags >> kStateFlagShadowShift) & 3u;
    // Shadow mode 2 is stored as 0x80000000.
    LabeledArray_PushBack(list->entries, DrawNodeListEntry{node, sortKey, (shadow << 30)});
    // Pushed together with the entry, so both arrays share one index.
    LabeledArray_PushBack(list->bounds, node->worldBounds);
    return true;
}

}  // namespace orrery
