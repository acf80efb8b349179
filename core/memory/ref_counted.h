// Reference-counted blocks and objects: {16-bit memory label, 32-bit count}
// at the start of a shared block, or directly after the virtual-table pointer
// of a reference-counted object. A block is created with count 1; the release
// that drops the count to zero destroys it and frees it with its label.
//
//   class SharedMesh : public RefCountedObject { ... };
//   auto* mesh = new (MemoryLabel_Allocate(sizeof(SharedMesh), 8, label, ...)) SharedMesh(label);
//   RefCounted_Retain(&mesh->refHeader);
//   RefCounted_Release(&mesh->refHeader);   // destroys and frees at zero
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

struct RefCountedHeader {
    uint16_t label;
    std::atomic<uint32_t> count;
};
static_assert(sizeof(RefCountedHeader) == 8);
static_assert(offsetof(RefCountedHeader, count) == 4);

class RefCountedObject {
public:
    explicit RefCountedObject(uint16_t label) : refHeader{label, 1} {}
    virtual ~RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;

    RefCountedHeader refHeader;
};

inline void RefCounted_Retain(RefCountedHeader* header) {
    header->count.fetch_add(1, std::memory_order_relaxed);
}
// Drops one reference; the last one destroys the object (the header minus one
// pointer) and frees it with the header's label.
void RefCounted_Release(RefCountedHeader* header);

}  // namespace orrery
