// The least material and shader objects the draw paths read: sort values,
// pass data, the skip flag and the material's shared block.
#pragma once

#include <cstdint>

#include "core/ref_counted.h"
#include "objects/engine_object.h"

namespace orrery {

inline constexpr int kMaterialPassLimit = 8;
// A pass state with this in its upper 16 bits does not apply.
inline constexpr uint32_t kPassStateNotApplicable = 0xFFFF0000u;

// The pass states of a shader, one per pass.
struct MaterialPassData {
    uint32_t states[kMaterialPassLimit];
    int32_t count;
};

class Shader : public EngineObject {
public:
    explicit Shader(uint16_t label) : EngineObject(label) {}
    int32_t sortValue = 2000;
    int32_t passCount = 1;
    uint8_t skip = 0;  // renderers' slots with this shader are not drawn by projections
    MaterialPassData passes{{0}, 1};
};

// The block of a material that draws share by reference.
class MaterialSharedBlock : public RefCountedObject {
public:
    explicit MaterialSharedBlock(uint16_t label) : RefCountedObject(label) {}
};

class Material : public EngineObject {
public:
    explicit Material(uint16_t label);
    ~Material() override;
    int32_t sortValue = -1;  // < 0: the shader's
    int32_t shaderId = 0;
    MaterialSharedBlock* shared = nullptr;  // one reference held
};

// The shared block with its count raised.
RefCountedHeader* Material_AcquireShared(Material* material);
// The material's shader, or the default object when it does not resolve.
Shader* Material_Shader(const Material* material);
// The object used when a reference does not resolve: the default shader.
Shader* DefaultObject_Get();

}  // namespace orrery
