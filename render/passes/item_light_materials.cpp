/*
 * Collects the queue and pass values of a draw item's materials for the light lists.
 * DrawItem_LightListMaterials uses the item's draw callback to tell which side block customData
 * points to, and FillMaterials copies from that block's slots into the caller's array.
 */
#include "render/passes/item_light_materials.h"

#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "render/passes/mesh_draw_callbacks.h"

namespace orrery {

namespace {

int32_t FillMaterials(const MaterialSlotEntry* slots, uint32_t count, LightListMaterial* out, int32_t capacity) {
    if (slots == nullptr || out == nullptr) return 0;
    int32_t n = 0;
    // Empty slots take no output entry, so out[k] need not belong to slot k, and a full array ends
    // the walk early.
    for (uint32_t s = 0; s < count && n < capacity; ++s) {
        const auto* material = static_cast<const Material*>(slots[s].material);
        if (material == nullptr) continue;
        const Shader* shader = Material_Shader(material);
        // A material without a shader still gets an entry, with default queue 0 and pass -1.
        out[n++] = {material->sortValue, shader != nullptr ? ShaderResource_DefaultOrder(shader) : 0,
                    shader != nullptr && shader->passes.count > 0 ? 0 : -1};
    }
    return n;
}

}  // namespace

int32_t DrawItem_LightListMaterials(const DrawItem& item, LightListMaterial* out, int32_t capacity) {
    if (item.customData == nullptr) return 0;
    // The callback identifies customData's type, so it is compared before the cast.
    if (item.drawCallback == &MeshRenderer_Draw) {
        const auto* side = static_cast<const MeshRendererSideBlock*>(item.customData);
        return FillMaterials(side->materials, side->materialCount, out, capacity);
    }
    if (item.drawCallback == &ProceduralMesh_Draw) {
        const auto* side = static_cast<const ProceduralMeshSideBlock*>(item.customData);
        return FillMaterials(side->materials, side->materialCount, out, capacity);
    }
    return 0;
}

}  // namespace orrery
