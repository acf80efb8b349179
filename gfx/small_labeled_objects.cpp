/*
 * Creates and releases small blocks under memory labels, and zeroes a 24-byte global when its slot
 * is first used.
 */
#include "gfx/small_labeled_objects.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/memory/lazy_global.h"

namespace orrery {

namespace {
constexpr size_t kSmallObjectBytes = 72;
}  // namespace

SmallEngineObject::SmallEngineObject(uint16_t label) : EngineObject(label) {
    // Only the label's low 12 bits fit: 0x1234 gives 0xFFE00234.
    headerWord = 0xFFE00000u | (uint32_t(label) & 0xFFFu);
}

SmallEngineObject* SmallEngineObject_Create(uint16_t label) {
    static_assert(sizeof(SmallEngineObject) <= kSmallObjectBytes);
    // Takes 72 bytes even where the class is smaller; the assertion keeps it from outgrowing the
    // block.
    void* memory = MemoryLabel_Allocate(kSmallObjectBytes, 8, label, __FILE__, __LINE__);
    return new (memory) SmallEngineObject(label);
}

void LabeledOwnedPtr_Release(LabeledOwnedPtr* holder) {
    if (holder->pointer != nullptr) MemoryLabel_Release(holder->pointer, holder->label, __FILE__, __LINE__);
    holder->pointer = nullptr;
}

LazyGlobal24* LazyGlobal24_Get(void** slot) {
    return static_cast<LazyGlobal24*>(
        LazyGlobal_Create(slot, sizeof(LazyGlobal24), [](void* object) { std::memset(object, 0, 24); }));
}

}  // namespace orrery
