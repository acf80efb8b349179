/*
 * Handles the lifetime of blocks shared by reference count, the buffers and strings around them,
 * and the 288-byte service object. Memory goes back under the label it was allocated with, so a
 * label kept inside an object is copied out before that object is destroyed.
 */
#include "serialize/catalog/shared_blocks.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

void SharedDataBlock_Release(RefCountedHeader* header) {
    // fetch_sub returns the count before the drop, so 1 marks the last holder.
    if (header->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    auto* block = reinterpret_cast<SharedDataBlock*>(reinterpret_cast<char*>(header) - sizeof(void*));
    const uint16_t label = header->label;
    LabeledArray_Free(block->data);
    block->~SharedDataBlock();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

RefBlockHandle* RefBlockHandle_MoveAssign(RefBlockHandle* destination, RefBlockHandle* source) {
    // Without this check a self-move would release the block and then null the handle.
    if (destination == source) return destination;
    if (destination->block != nullptr) RefCounted_Release(destination->block);
    // The reference moves along with the pointer, so the count stays as it is; owner is not
    // touched.
    destination->block = source->block;
    source->block = nullptr;
    return destination;
}

void CubeFaceBuffers_Free(CubeFaceEntry (&faces)[6]) {
    for (CubeFaceEntry& face : faces) {
        if (face.buffer != nullptr) MemoryLabel_Release(face.buffer, 9, __FILE__, kCubeFaceBufferLine);
        // A second call then finds null and frees nothing.
        face.buffer = nullptr;
    }
}

void ShortString_CopyToTemp(ShortString* destination, const ShortString& source) {
    ShortString_InitWithLabel(*destination, kMemoryLabelTemp);
    ShortString_Assign(*destination, ShortString_CStr(source), ShortString_Size(source));
}

void LabeledArray16_ResizeDefault(LabeledArray<DefaultRecord16>& array, uint64_t n) {
    const uint64_t old = array.count;
    if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
    array.count = n;
    // Runs only when growing; shrinking just lowers the count and keeps the capacity.
    for (uint64_t i = old; i < n; ++i) array.data[i] = DefaultRecord16{0, 0, 1};
}

ServiceObject288* ServiceObject288_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(kServiceObject288Size, 8, label, __FILE__, 15);
    ServiceObject288Base* base = ServiceObject288_Construct(memory, label);
    // The base is built; the object now takes its own table.
    return new (static_cast<void*>(base)) ServiceObject288(label);
}

void ServiceObject288_Free(ServiceObject288Base* object) {
    const uint16_t label = object->label;
    object->~ServiceObject288Base();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

}  // namespace orrery
