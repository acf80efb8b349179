/*
 * Builds and frees a texture object in two allocations, the object under the caller's label and
 * its six face words under a label of their own.
 */
#include "gfx/cube_texture_like.h"

#include <cstring>
#include <new>

#include "core/memory_label.h"

namespace orrery {

CubeTextureLike::CubeTextureLike(uint16_t label) : TextureBase(label) {
    LabeledArray_Init(faceWords, kCubeFaceWordsLabel);
    LabeledArray_Resize(faceWords, 6);
    std::memset(faceWords.data, 0, 6 * sizeof(uint32_t));
}

CubeTextureLike::~CubeTextureLike() { LabeledArray_FreeAndReset(faceWords); }

// The memory must hold all 416 bytes, since the whole block is cleared before the constructor
// runs, even any tail past the class.
CubeTextureLike* CubeTextureLike_Construct(void* memory, uint16_t label) {
    std::memset(memory, 0, kCubeTextureLikeSize);
    return new (memory) CubeTextureLike(label);
}

CubeTextureLike* CubeTextureLike_Create(uint16_t label) {
    return CubeTextureLike_Construct(MemoryLabel_Allocate(kCubeTextureLikeSize, 8, label, __FILE__, 15),
                                     label);
}

void CubeTextureLike_Destroy(CubeTextureLike* object) {
    // The label is read from the object, so it must be taken before the destructor ends its life.
    const uint16_t label = Object_Label(object);
    object->~CubeTextureLike();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

}  // namespace orrery
