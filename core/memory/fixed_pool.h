// FixedPool: two global pools of prebuilt records on lock-free stacks.
//
//   PoolRecord* r = FixedPool_Acquire();   // a reset record, from any thread
//   ... use r->block, r->data ...
//   FixedPool_Release(&r);                 // reset, generation + 1, back on the stack
//   r = nullptr;                           // the holder clears its own pointer
//   FixedPool_Destroy();                   // at shutdown, alone
//
// A pool is built on first use with 32 records and grows by one record
// whenever it is found empty (that record joins the pool when released).
// Records are never freed while their pool lives, so a popping thread may
// read any record's link. Every record lives under label 62.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/lockfree/lock_free_stack.h"
#include "core/strings/short_string.h"

namespace orrery {

inline constexpr uint16_t kFixedPoolLabel = 62;
inline constexpr uint16_t kPoolBlockTextLabel = 75;
inline constexpr uint16_t kPoolItemsLabel = 77;
inline constexpr uint32_t kPoolBlockKindReset = 3;
inline constexpr int kFixedPoolInitialRecords = 32;

struct PoolPair {
    uint64_t word;
    uint32_t value;
};
static_assert(sizeof(PoolPair) == 16);

// The work block carried inside pooled records.
struct PoolBlock {
    ShortString text;
    uint32_t kind;
    uint32_t parameter;
    uint32_t words[2];
    uint64_t quads[4];
    uint16_t half;
    uint64_t more[5];
    LabeledArray<uint64_t> items;
    uint64_t tail;
    uint64_t pair[2];
};
static_assert(sizeof(PoolBlock) == 192);
static_assert(offsetof(PoolBlock, kind) == 40);
static_assert(offsetof(PoolBlock, half) == 88);
static_assert(offsetof(PoolBlock, items) == 136);
static_assert(offsetof(PoolBlock, pair) == 176);

struct PoolRecord {
    void* link;
    uint64_t user[3];  // the users' own; the pool neither sets nor clears them
    uint32_t generation;
    PoolBlock block;
    LabeledArray<uint64_t> data;
    PoolPair constructedPair;  // zero at construction only
    PoolPair resetPair;        // zero at construction and after every reset
};
static_assert(sizeof(PoolRecord) == 296);
static_assert(offsetof(PoolRecord, generation) == 32);
static_assert(offsetof(PoolRecord, block) == 40);
static_assert(offsetof(PoolRecord, data) == 232);
static_assert(offsetof(PoolRecord, constructedPair) == 264);

struct PoolRecord2 {
    void* link;
    uint64_t user[3];
    uint32_t generation;
    PoolBlock first;
    PoolBlock second;
    uint64_t word;
    PoolPair pairs[2];
};
static_assert(sizeof(PoolRecord2) == 464);
static_assert(offsetof(PoolRecord2, second) == 232);
static_assert(offsetof(PoolRecord2, word) == 424);
static_assert(offsetof(PoolRecord2, pairs) == 432);

struct FixedPool {
    LockFreeStack* stack;
    uint16_t label;
};
static_assert(sizeof(FixedPool) == 16);

PoolRecord* FixedPool_Acquire();
PoolRecord2* FixedPool2_Acquire();
void FixedPool_Release(PoolRecord** holder);
void FixedPool2_Release(PoolRecord2** holder);
void FixedPool_Destroy();

// The global pools, null until first use (for the host's statistics and tests).
FixedPool* FixedPool_Get();
FixedPool* FixedPool2_Get();

void PoolBlock_Construct(PoolBlock* block);
void PoolBlock_Reset(PoolBlock* block, uint32_t parameter);
void PoolRecord_Construct(PoolRecord* record);
void PoolRecord_Reset(PoolRecord* record);
void PoolRecord2_Construct(PoolRecord2* record);
void PoolRecord2_Reset(PoolRecord2* record);

}  // namespace orrery
