// Pools of draw nodes (per node class, fixed element size, pages rounded to
// 4096 bytes, a free list threaded through freed nodes) and the checked
// registration of a node in a draw-node list. Main thread.
//
//   DrawNodePool* pool = DrawNodePool_Create(sizeof(Node), pageSetting);
//   void* memory = DrawNodePool_Take(pool);
//   DrawNodePool_Give(pool, memory);
#pragma once

#include <cstdint>
#include <vector>

#include "core/dense_hash.h"
#include "core/labeled_array.h"
#include "math/culling.h"
#include "render/state_block.h"

namespace orrery {

inline constexpr MemoryLabel kDrawNodePoolLabel = 83;
inline constexpr uint32_t kDrawNodePageGranule = 4096;
inline constexpr uint32_t kDrawNodeAlignment = 16;

struct DrawNodePool {
    uint32_t elementSize;
    uint32_t pageSize;
    uint32_t elementsPerPage;
    std::vector<uint8_t*> pages;
    uint32_t usedInLastPage;
    void* freeHead;  // a freed node's first word holds the next
    MemoryLabel label;
};

// elementSize rounded up to the alignment; pageSetting rounded up to 4096.
DrawNodePool* DrawNodePool_Create(uint32_t elementSize, uint32_t pageSetting);
// Frees the pages and the pool.
void DrawNodePool_Destroy(DrawNodePool* pool);
// A freed node when there is one, else the next slot of the last page.
void* DrawNodePool_Take(DrawNodePool* pool);
void DrawNodePool_Give(DrawNodePool* pool, void* node);

struct DrawNodeListEntry {
    StateBlock* node;
    uint32_t sortKey;
    uint32_t shadowWord;  // top two bits: the node's shadow-casting mode
};

// Registered keys: a value of 0 lists a key with the default rule, a
// negative one marks it as admitted only while unlisted keys are refused.
struct DrawNodeList {
    DenseHashMapU32<int32_t> registrations{2};
    uint8_t allowUnlisted = 1;
    LabeledArray<DrawNodeListEntry> entries;
    LabeledArray<AABB> bounds;  // the nodes' world bounds, beside the entries
};
void DrawNodeList_Init(DrawNodeList* list);
void DrawNodeList_Destroy(DrawNodeList* list);

// Appends the node (and its world bounds) when the key is missing or 0 and
// unlisted keys are allowed, or its value is negative and they are not;
// otherwise logs and appends nothing.
bool LookupAndRegisterChecked(DrawNodeList* list, StateBlock* node, uint32_t key, uint32_t sortKey);

}  // namespace orrery
