#include "gfx/shader_resource.h"

#include <algorithm>
#include <string_view>

#include "objects/types/class_declaration.h"
#include "services/names/property_names.h"

namespace orrery {

Shader* DefaultObject_Get() {
    static Shader* shader = new Shader(0);
    return shader;
}

namespace {
std::vector<Shader*>& ShaderRegistry() {
    static std::vector<Shader*> shaders;
    return shaders;
}
}  // namespace

void Shader_Register(Shader* shader) {
    Shader_Unregister(shader);
    ShaderRegistry().push_back(shader);
}

void Shader_Unregister(Shader* shader) {
    std::vector<Shader*>& shaders = ShaderRegistry();
    std::erase(shaders, shader);
}

namespace {

// The value of tag `tagId` in the tags of pass `pass`, or false.
bool PassTagValue(const Shader* shader, int32_t pass, uint32_t tagId, int32_t* value) {
    if (pass < 0 || static_cast<size_t>(pass) >= shader->passTags.size()) return false;
    for (const auto& [key, tagValue] : shader->passTags[static_cast<size_t>(pass)])
        if (static_cast<uint32_t>(key) == tagId) {
            *value = tagValue;
            return true;
        }
    return false;
}

int32_t FirstPassWithTag(const Shader* shader, uint32_t tagId, const int32_t* wantedValue) {
    for (int32_t pass = 0; pass < shader->passes.count; ++pass) {
        int32_t value = 0;
        if (PassTagValue(shader, pass, tagId, &value) && (wantedValue == nullptr || value == *wantedValue))
            return pass;
    }
    return -1;
}

}  // namespace

int32_t Shader_FindShadowCasterPass(const Shader* shader, ShaderPassLookup* lookup) {
    if (shader == nullptr || lookup == nullptr) return -1;
    const Shader* replacement = lookup->replacement;
    if (replacement == nullptr) {
        const int32_t pass = lookup->tagId == 0 ? (shader->passes.count > 0 ? 0 : -1)
                                                : FirstPassWithTag(shader, lookup->tagId, nullptr);
        if (pass >= 0) lookup->replacement = shader;
        return pass;
    }
    if (lookup->tagId == 0) return replacement->passes.count > 0 ? 0 : -1;
    const int32_t own = FirstPassWithTag(shader, lookup->tagId, nullptr);
    if (own < 0) return -1;
    int32_t value = 0;
    PassTagValue(shader, own, lookup->tagId, &value);
    return FirstPassWithTag(replacement, lookup->tagId, &value);
}

Shader* Shader_FindByName(const char* name, size_t length) {
    if (name == nullptr) return nullptr;
    const std::string_view wanted(name, length);
    for (Shader* shader : ShaderRegistry())
        if (shader->name == wanted) return shader;
    return nullptr;
}

// Tags share the engine's one text-to-id table with property names: ids are
// only ever compared, and one table keeps equal texts equal everywhere.
int32_t TagId_FromText(const char* text) { return PropertyId_FromName(text); }

// No stored form yet: a copy starts from its defaults.
ORRERY_ENGINE_CLASS(Shader, ::orrery::RootClassDescriptor_Get(), 3501, kClassPlain)

}  // namespace orrery
