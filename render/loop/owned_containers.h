// Containers of the render side that own what they hold, and the reset of
// the per-frame scratch's tail.
#pragma once

#include <cstdint>
#include <map>

#include "core/containers/labeled_array.h"

namespace orrery {

// Owned objects (destroyed through their virtual destructor on clear), and a
// second count kept beside them by the owner.
template <class T>
struct OwnedObjectList {
    LabeledArray<T*> objects;
    uint64_t secondCount = 0;
};

// Destroys every non-null object, then both counts become 0 (the storage is
// kept for reuse).
template <class T>
void OwnedObjectList_Clear(OwnedObjectList<T>& list) {
    for (T* object : list.objects) delete object;
    list.objects.count = 0;
    list.secondCount = 0;
}

// A tree map whose values are owned references: each value that is set is
// given to `release` in key order, then the map is emptied.
template <class Key, class Value, class Compare, class Allocator, class Release>
void OwnedTreeMap_Clear(std::map<Key, Value*, Compare, Allocator>& map, Release release) {
    for (auto& [key, value] : map)
        if (value != nullptr) release(value);
    map.clear();
}

// The tail of the per-frame render scratch: counters and pointers reset each
// frame, then the defaults the frame starts from.
struct RenderFrameScratchTail {
    uint32_t itemCount;
    uint32_t visibleCount;
    void* firstItem;
    void* lastItem;
    uint16_t pair[2];   // (0, 1)
    uint8_t enabled;    // 1
    int32_t mode;       // 6
    float distance;     // -1.0
    int32_t index;      // -1
    uint32_t capacity;  // 64
};

void RenderFrameScratch_InitTail(RenderFrameScratchTail* tail);

}  // namespace orrery
