#include "gfx/texture_base.h"

#include <new>

#include "core/memory_label.h"

namespace orrery {

EngineObject* ImageTexture_Create(uint16_t label, int /*mode*/) {
    void* memory = MemoryLabel_Allocate(sizeof(ImageTexture), 8, label, __FILE__, 15);
    return new (memory) ImageTexture(label);
}

}  // namespace orrery
