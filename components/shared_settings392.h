// SharedSettings392: a reference-counted settings block that components of
// one kind share until one of them writes. A writer makes the block unique
// first (SharedSettings392_MakeUnique: a shared block is copied and one
// reference of it released), stores the result back into its field and
// writes into that; readers read the shared block directly. Writers run on
// one thread and own a reference; only the count is atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "objects/identity/held_objects.h"
#include "scripting/module_value.h"

namespace orrery {

// One entry of the block's list: four 32-bit words, the owner's business.
struct SharedSettingsEntry {
    uint32_t words[4];
};
static_assert(sizeof(SharedSettingsEntry) == 16);

// A block lives from its making to its last release; a script's owner
// record names one by address, and only a live one is read.
inline constexpr HeldKind kSharedSettings392Held{"shared settings block"};

struct SharedSettings392 {
    static constexpr const HeldKind& kHeldByScripts = kSharedSettings392Held;
    RefCountedHeader header;
    int32_t intSetting;
    float floats[4];
    float vector2[2];
    ModuleValue32 modulesA[7];
    uint8_t flagA;
    uint8_t flagB;
    int32_t objectId;
    ModuleValue32 modulesB[2];
    int32_t extraInt;
    LabeledArray<SharedSettingsEntry> entries;
    int64_t wideSetting;
    int32_t lastSetting;
};
static_assert(sizeof(SharedSettings392) == 392);
static_assert(alignof(SharedSettings392) == 8);
static_assert(offsetof(SharedSettings392, intSetting) == 8);
static_assert(offsetof(SharedSettings392, modulesA) == 40);
static_assert(offsetof(SharedSettings392, flagA) == 264);
static_assert(offsetof(SharedSettings392, objectId) == 268);
static_assert(offsetof(SharedSettings392, modulesB) == 272);
static_assert(offsetof(SharedSettings392, extraInt) == 336);
static_assert(offsetof(SharedSettings392, entries) == 344);
static_assert(offsetof(SharedSettings392, wideSetting) == 376);
static_assert(offsetof(SharedSettings392, lastSetting) == 384);

inline constexpr int kSharedSettingsModuleCount = 9;
// The copy's allocation and the last release's free report these lines.
inline constexpr int kSharedSettingsAllocLine = 59;
inline constexpr int kSharedSettingsFreeLine = 77;

// A new block (count 1, zeroed values) under the label.
SharedSettings392* SharedSettings392_Create(MemoryLabel label);
// The block itself when its count is 1. Otherwise a copy under its label
// (count 1, the values copy-constructed in order, the list given storage for
// exactly its entries) with one reference of the old block released; when
// the copy cannot be allocated the old reference is kept and null returned.
SharedSettings392* SharedSettings392_MakeUnique(SharedSettings392* block);
// The last reference frees the list, destroys the nine values last first and
// frees the block with its label.
void SharedSettings392_Release(SharedSettings392* block);
// The nine values in block order.
ModuleValue32* SharedSettings392_Module(SharedSettings392* block, int index);

}  // namespace orrery
