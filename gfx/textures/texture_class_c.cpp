/*
 * Allocates a texture under the caller's label and, on destruction, frees the CPU block it owns.
 */
#include "gfx/textures/texture_class_c.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(TextureClassC, TextureBase_Class(), 3078, kClassStored)

TextureClassC::~TextureClassC() {
    // Whoever fills `block` must allocate it under the object's own label.
    if (block != nullptr) MemoryLabel_Release(block, Object_Label(this), __FILE__, __LINE__);
    DeviceBackedObject_Destroy(this);
}

EngineObject* TextureClassC_Create(uint16_t label, int) {
    void* memory = MemoryLabel_Allocate(sizeof(TextureClassC), 8, label, __FILE__, __LINE__);
    return new (memory) TextureClassC(label);
}

}  // namespace orrery
