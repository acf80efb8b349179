/*
 * Finds an object from its header and tears it down when the last reference goes.
 */
#include "core/memory/ref_counted.h"

#include "core/memory/memory_label.h"

namespace orrery {

void RefCounted_Release(RefCountedHeader* header) {
    // Acquire-release lets the last holder see the other holders' writes before destruction.
    if (header->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    auto* object = reinterpret_cast<RefCountedObject*>(reinterpret_cast<char*>(header) - sizeof(void*));
    // Copied first, since the destructor ends the header's lifetime.
    const uint16_t label = header->label;
    object->~RefCountedObject();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

}  // namespace orrery
