#include "gfx/texture_base.h"

#include <new>

#include "core/memory_label.h"
#include "gfx/id_pointer_map.h"
#include "services/texture_id_pool.h"

namespace orrery {

EngineObject* ImageTexture_Create(uint16_t label, int /*mode*/) {
    void* memory = MemoryLabel_Allocate(sizeof(ImageTexture), 8, label, __FILE__, 15);
    return new (memory) ImageTexture(label);
}

void DeviceBackedObject_Destroy(TextureBase* texture) {
    if (texture->textureHandle == 0) return;
    IdPointerMap_Remove(texture->textureHandle, texture);
    TextureIdPool_Return(texture->textureHandle);
    texture->textureHandle = 0;
}

}  // namespace orrery
