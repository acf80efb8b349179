// Materials: a shader, an order, property values and switch state, with
// the block that draws share by reference.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/memory/ref_counted.h"
#include "gfx/shader_resource.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The block of a material that draws share by reference.
class MaterialSharedBlock : public RefCountedObject {
public:
    explicit MaterialSharedBlock(uint16_t label) : RefCountedObject(label) {}
};

class Material : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit Material(uint16_t label);
    ~Material() override;
    int32_t sortValue = -1;  // < 0: the shader's
    int32_t shaderId = 0;
    MaterialSharedBlock* shared = nullptr;  // one reference held
    // Float properties by id, in the order first set.
    std::vector<std::pair<int32_t, float>> floats;
    int32_t keywordRefreshes = 0;
    std::vector<uint64_t> enabledKeywords;  // bit i: keyword index i is on
    std::vector<int32_t> disabledPassTags;  // ids of the pass tags switched off for this material
    // Texture properties by id: the texture's instance id (0: none), in the
    // order first set.
    std::vector<std::pair<int32_t, int32_t>> textures;
    uint32_t version = 0;  // raised by every change of the material's shader or properties
};

ClassRecord* Material_Class();

// The shared block with its count raised.
RefCountedHeader* Material_AcquireShared(Material* material);
// The material's shader, or the default object when it does not resolve.
Shader* Material_Shader(const Material* material);
// A new material of the shader, registered as a run-time instance.
Material* Material_CreateFromShader(Shader* shader);
void Material_SetShader(Material* material, Shader* shader);
void Material_SetFloat(Material* material, int32_t propertyId, float value);
void Material_SetTexture(Material* material, int32_t propertyId, const EngineObject* texture);
// The texture's instance id, 0 when never set.
int32_t Material_GetTextureId(const Material* material, int32_t propertyId);
// Changes whenever the material does: users keep a snapshot to tell.
uint32_t Material_GetVersion(const Material* material);
// The value set last, `fallback` when never set.
float Material_GetFloat(const Material* material, int32_t propertyId, float fallback = 0.0f);
void Material_RefreshKeywords(Material* material);
// Sets up a pass of the shader (the material's own when null) for drawing
// with the material, refreshing the material's keywords first when its
// shader asks for that; returns the pass handle: the pass's state, or
// kPassStateNotApplicable for a pass that does not draw (a grab pass, or one
// the shader lacks).
uint32_t Material_SetPass(Material* material, const Shader* shader, int32_t pass);
// Texture properties hold the texture's id; `reserved` is 0.
void Material_SetTextureProperty(Material* material, int32_t propertyId, uint32_t textureId,
                                 int32_t reserved);
// 0 when never set.
uint32_t Material_GetTextureProperty(const Material* material, int32_t propertyId);

// The value of the material's shader's tag `key`, kTagNone when the shader
// has no such tag.
int32_t Material_GetTag(const Material* material, int32_t key);

}  // namespace orrery
