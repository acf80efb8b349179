/*
 * Turns caster items into shadow draw records and works out which casters stretch the receiver
 * bounds. ShadowMap_GatherSharedCasters walks the context's items and hands each to
 * ShadowCasters_AddItemDraws, which appends the records and one range that indexes them. An item
 * that gains no range adds no box either, so the boxes run parallel to the ranges added by the
 * same call. The bounds are touched per caster for light type 1 alone.
 */
#include "render/shadows/shadow_caster_gather.h"

#include <algorithm>

#include "math/box_utils.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/shadows/shadow_map_prepare.h"

namespace orrery {

inline constexpr uint32_t kShadowDrawSortWordMade = 0xFF000000u;

bool ShadowCasters_AddItemDraws(LabeledArray<ShadowDrawRange>* ranges, LabeledArray<ShadowCasterDraw>* draws,
                                const ShadowCasterItem& item, uint32_t itemIndex,
                                const ShadowPassLookup& lookup) {
    const auto before = static_cast<uint32_t>(draws->size());
    for (int32_t slot = 0; slot < item.materialCount && lookup.find != nullptr; ++slot) {
        const ShadowCasterMaterial& material = item.materials[slot];
        if (material.shader == nullptr) continue;
        // A local copy, because the lookup may put a replacement shader in it; the item's material
        // keeps its own.
        const Shader* shader = material.shader;
        const int32_t pass = lookup.find(&shader, lookup.user);
        if (pass < 0) continue;
        // With first sub-mesh 10 and two sub-meshes, slot 3 draws 10 + min(3, 1) = 11; with a
        // sub-mesh count of 0 nothing is clamped and it draws 13.
        ShadowCasterDraw draw{};
        // Slots past the last sub-mesh draw the last one.
        draw.subMesh =
            item.firstSubMesh + (item.subMeshCount != 0 ? std::min(slot, item.subMeshCount - 1) : slot);
        draw.passIndex = pass;
        draw.shader = shader;
        draw.materialEntry = material.materialEntry;
        draw.sortWord = kShadowDrawSortWordMade;
        LabeledArray_PushBack(*draws, draw);
    }
    const auto after = static_cast<uint32_t>(draws->size());
    // Without this return an item that draws nothing would leave an empty range behind.
    if (after == before) return false;
    LabeledArray_PushBack(*ranges, ShadowDrawRange{itemIndex, before, after});
    return true;
}

MinMaxBox ShadowBox_MinMax(const CenterExtentBox& box) {
    return {{box.center[0] - box.extent[0], box.center[1] - box.extent[1], box.center[2] - box.extent[2]},
            {box.center[0] + box.extent[0], box.center[1] + box.extent[1], box.center[2] + box.extent[2]}};
}

bool ShadowMap_GatherSharedCasters(ShadowMapContext* context, MinMaxBox* receiverBounds,
                                   LabeledArray<CenterExtentBox>* boxes) {
    MinMaxBox casterBounds = Bounds_Empty();
    bool grown = false;
    // A negative item count is taken as zero, and one beyond the list stops at the list's end.
    const auto count = std::min<uint64_t>(static_cast<uint64_t>(std::max(context->itemCount, 0)),
                                          context->casterItems.size());
    for (uint32_t i = 0; i < count; ++i) {
        const ShadowCasterItem& item = context->casterItems[i];
        if (!ShadowCasters_AddItemDraws(&context->sharedRanges, &context->draws, item, i,
                                        context->camera.passLookup))
            continue;
        LabeledArray_PushBack(*boxes, item.box);
        if (context->lightType != 1) continue;
        const MinMaxBox box = ShadowBox_MinMax(item.box);
        if (Box_IntersectsPlanes(item.box, context->camera.frustumPlanes, 6)) {
            Bounds_MergeInto(&box, 1, receiverBounds);
            grown = true;
        } else {
            // Kept apart because these boxes matter only if no caster at all meets the frustum.
            Bounds_MergeInto(&box, 1, &casterBounds);
        }
    }
    // For other light types grown stays false, so their answer is false as well.
    if (grown) return true;
    Bounds_MergeInto(&casterBounds, 1, receiverBounds);
    return false;
}

}  // namespace orrery
