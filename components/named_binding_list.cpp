/*
 * Builds a list of bindable property names for a renderer. MaterialBindings_CollectForRenderer
 * notes where the list ends, adds the renderer's own float properties and then walks its material
 * slots, expanding each shader's properties into names. All additions go through
 * NamedBindingList_AddUnique, which searches from that noted start, so materials that share a
 * shader yield one set of entries.
 */
#include "components/named_binding_list.h"

#include <string>

#include "components/renderer_flag_floats.h"
#include "gfx/material.h"
#include "gfx/passes/material_bindings.h"
#include "objects/entities/renderer_component.h"
#include "components/float_bindings.h"

namespace orrery {

// A match needs both the same class pointer and the same name. The entry found keeps its
// kindFlags; the given ones apply only to a new entry.
PropertyRecord* NamedBindingList_AddUnique(PropertyRecordList& list, uint64_t start, const ClassRecord* owner,
                                           const char* name, uint32_t kindFlags) {
    for (uint64_t i = start; i < list.count; ++i) {
        PropertyRecord& e = list.data[i];
        if (e.classDescriptor == owner && ShortString_EqualsCStr(e.name, name)) return &e;
    }
    PropertyRecord* added = PropertyRecordList_Append(list, "", owner, 0, name);
    added->kindFlags = kindFlags;
    return added;
}

void FloatBindings_CollectForComponent(const EngineObject* component, const PropertyBindingTable16* table,
                                       PropertyRecordList& list, uint64_t start) {
    if (component == nullptr || table == nullptr) return;
    const ClassRecord* owner = ClassDescriptorOf(component);
    // Bounded by 16 as well as by count: a count of 20 would still stop after index 15. Null names
    // are skipped.
    for (uint32_t i = 0; i < table->count && i < 16; ++i)
        if (table->names[i] != nullptr) NamedBindingList_AddUnique(list, start, owner, table->names[i], 0);
}

void MaterialBindings_CollectForMaterial(const Material* material, const ClassRecord* owner,
                                         PropertyRecordList& list, uint64_t start) {
    if (material == nullptr) return;
    const Shader* shader = Material_Shader(material);
    if (shader == nullptr) return;
    for (const ShaderPropertyInfo& p : shader->properties) {
        // Textures have no float to bind, and a nameless property would leave just the prefix.
        if (p.name.empty() || p.kind == kShaderPropertyTexture) continue;
        const std::string name = kMaterialBindingPrefix + p.name;
        if (p.kind != kShaderPropertyVector) {
            NamedBindingList_AddUnique(list, start, owner, name.c_str(), kPropertyKindOther);
            continue;
        }
        const char* letters = (p.descriptor & kShaderPropertyDescriptorColor) != 0 ? "rgba" : "xyzw";
        // A colour _Color gives material._Color.r, .g, .b and .a, in that order.
        for (int lane = 0; lane < 4; ++lane) {
            const std::string component = name + '.' + letters[lane];
            NamedBindingList_AddUnique(list, start, owner, component.c_str(), kPropertyKindOther);
        }
    }
}

void MaterialBindings_CollectForRenderer(const RendererComponent* renderer, PropertyRecordList& list) {
    if (renderer == nullptr) return;
    // Taken before anything is added, so entries already in the list are neither searched nor
    // reused.
    const uint64_t start = list.count;
    FloatBindings_CollectForComponent(
        renderer, static_cast<const PropertyBindingTable16*>(FloatBindings_Lookup(kRendererFloatTableKind)),
        list, start);
    const ClassRecord* owner = ClassDescriptorOf(renderer);
    const int64_t count = RendererComponent_GetMaterialCount(renderer);
    for (int64_t slot = 0; slot < count; ++slot) {
        // The cast gives null for an empty slot or an object of another type, and the slot is then
        // passed over.
        const auto* material = dynamic_cast<const Material*>(RendererComponent_GetMaterial(renderer, slot));
        if (material != nullptr) MaterialBindings_CollectForMaterial(material, owner, list, start);
    }
}

}  // namespace orrery
