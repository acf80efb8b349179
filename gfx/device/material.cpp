/*
 * Gives each material a reference-counted shared block and finds its shader through an instance
 * id, with one default shader for ids that do not resolve.
 */
#include "gfx/device/material.h"

#include <new>

#include "core/memory_label.h"
#include "objects/instance_id_map.h"

namespace orrery {

Material::Material(uint16_t label) : EngineObject(label) {
    shared = new (MemoryLabel_Allocate(sizeof(MaterialSharedBlock), alignof(MaterialSharedBlock), label,
                                       __FILE__, __LINE__)) MaterialSharedBlock(label);
}

Material::~Material() {
    if (shared) RefCounted_Release(&shared->refHeader);
}

RefCountedHeader* Material_AcquireShared(Material* material) {
    // The extra reference belongs to the caller, who has to release it.
    RefCounted_Retain(&material->shared->refHeader);
    return &material->shared->refHeader;
}

Shader* Material_Shader(const Material* material) {
    if (material->shaderId != 0) {
        if (EngineObject* object = ResolveInstanceId(&material->shaderId)) {
            // An id can resolve to an object of another type; the cast then gives null and the
            // default is used.
            if (auto* shader = dynamic_cast<Shader*>(object)) return shader;
        }
    }
    return DefaultObject_Get();
}

Shader* DefaultObject_Get() {
    static Shader* shader = new Shader(0);
    return shader;
}

}  // namespace orrery
