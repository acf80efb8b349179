// A texture-based object of 416 bytes whose six 32-bit words (one per cube
// face) start zeroed in an array of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"
#include "gfx/texture_base.h"

namespace orrery {

inline constexpr uint16_t kCubeFaceWordsLabel = 77;
inline constexpr size_t kCubeTextureLikeSize = 416;

class CubeTextureLike final : public TextureBase {
public:
    explicit CubeTextureLike(uint16_t label);
    ~CubeTextureLike() override;

    LabeledArray<uint32_t> faceWords;  // six words, label 77
};
static_assert(sizeof(CubeTextureLike) <= kCubeTextureLikeSize);

CubeTextureLike* CubeTextureLike_Construct(void* memory, uint16_t label);
// 416 bytes, alignment 8, under the label (allocation line 15).
CubeTextureLike* CubeTextureLike_Create(uint16_t label);
void CubeTextureLike_Destroy(CubeTextureLike* object);

}  // namespace orrery
