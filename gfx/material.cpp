#include "gfx/material.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

namespace {
constexpr uint16_t kMaterialLabel = 58;
}  // namespace

Material::Material(uint16_t label) : EngineObject(label) {
    shared = new (MemoryLabel_Allocate(sizeof(MaterialSharedBlock), alignof(MaterialSharedBlock), label,
                                       __FILE__, __LINE__)) MaterialSharedBlock(label);
}

Material::~Material() {
    if (shared) RefCounted_Release(&shared->refHeader);
}

RefCountedHeader* Material_AcquireShared(Material* material) {
    RefCounted_Retain(&material->shared->refHeader);
    return &material->shared->refHeader;
}

Shader* Material_Shader(const Material* material) {
    if (material->shaderId != 0) {
        if (EngineObject* object = ResolveInstanceId(&material->shaderId)) {
            if (auto* shader = dynamic_cast<Shader*>(object)) return shader;
        }
    }
    return DefaultObject_Get();
}

Material* Material_CreateFromShader(Shader* shader) {
    auto* material =
        new (MemoryLabel_Allocate(sizeof(Material), alignof(Material), kMaterialLabel, __FILE__, __LINE__))
            Material(kMaterialLabel);
    Object_RegisterNewInstance(material);
    Material_SetShader(material, shader);
    return material;
}

void Material_SetShader(Material* material, Shader* shader) {
    if (shader != nullptr && shader->instanceId == 0) Object_RegisterNewInstance(shader);
    material->shaderId = shader != nullptr ? shader->instanceId : 0;
    ++material->version;
}

namespace {
template <class T>
void SetProperty(Material* material, std::vector<std::pair<int32_t, T>>& values, int32_t propertyId,
                 T value) {
    ++material->version;
    for (auto& [id, v] : values)
        if (id == propertyId) {
            v = value;
            return;
        }
    values.emplace_back(propertyId, value);
}
}  // namespace

void Material_SetFloat(Material* material, int32_t propertyId, float value) {
    SetProperty(material, material->floats, propertyId, value);
}

uint32_t Material_SetPass(Material* material, const Shader* shader, int32_t pass) {
    if (shader == nullptr) shader = Material_Shader(material);
    if (shader == nullptr) return kPassStateNotApplicable;
    if (material != nullptr && (shader->flagByte & kShaderFlagRefreshKeywords) != 0)
        Material_RefreshKeywords(material);
    const int32_t passes = std::clamp(shader->passes.count, 0, kMaterialPassLimit);
    if (pass < 0 || pass >= passes || shader->passKinds[pass] != 0) return kPassStateNotApplicable;
    return shader->passes.states[pass];
}

void Material_SetTexture(Material* material, int32_t propertyId, const EngineObject* texture) {
    SetProperty(material, material->textures, propertyId, texture != nullptr ? texture->instanceId : 0);
}

int32_t Material_GetTextureId(const Material* material, int32_t propertyId) {
    for (const auto& [id, texture] : material->textures)
        if (id == propertyId) return texture;
    return 0;
}

uint32_t Material_GetVersion(const Material* material) { return material->version; }

float Material_GetFloat(const Material* material, int32_t propertyId, float fallback) {
    for (const auto& [id, v] : material->floats)
        if (id == propertyId) return v;
    return fallback;
}

void Material_RefreshKeywords(Material* material) { ++material->keywordRefreshes; }

void Material_SetTextureProperty(Material* material, int32_t propertyId, uint32_t textureId, int32_t) {
    SetProperty(material, material->textures, propertyId, static_cast<int32_t>(textureId));
}

uint32_t Material_GetTextureProperty(const Material* material, int32_t propertyId) {
    return static_cast<uint32_t>(Material_GetTextureId(material, propertyId));
}

int32_t Material_GetTag(const Material* material, int32_t key) {
    if (material == nullptr) return kTagNone;
    for (const auto& [tag, value] : Material_Shader(material)->tags)
        if (tag == key) return value;
    return kTagNone;
}

// No stored form yet: a copy starts from its defaults.
ORRERY_ENGINE_CLASS(Material, ::orrery::RootClassDescriptor_Get(), 3502, kClassPlain)

}  // namespace orrery
