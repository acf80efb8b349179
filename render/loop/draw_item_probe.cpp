/*
 * Gives a draw item its light-probe sample and its anchor box with two probe indices. Both steps
 * find the anchor object by id, then its position in one shared map, and use the node's world box
 * when either lookup fails. The sample step may also lower the mode stored in the node flags, and
 * it passes a cell hint on to the next call.
 */
#include "render/loop/draw_item_probe.h"

#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "render/probes/probe_selection.h"

namespace orrery {

namespace {

GameEntity* AnchorEntity(EngineObject* anchor) {
    if (auto* entity = dynamic_cast<GameEntity*>(anchor)) return entity;
    if (auto* component = dynamic_cast<Component*>(anchor)) return component->owner;
    return nullptr;
}

// DrawItem_Init sets only anchorIndexA, so B has to be written here as well.
void NoAnchor(DrawItem* item) {
    item->anchorBounds = item->nodeData.worldBox;
    item->anchorIndexA = item->anchorIndexB = kProbeIndexNone;
}

}  // namespace

ProbeAnchorMap* ProbeAnchorMap_Get() {
    static ProbeAnchorMap map;
    return &map;
}

bool ProbeAnchorMap_GetPosition(ProbeAnchorMap* map, float out[3], int32_t anchorId) {
    // The job writes the entries, so it must finish before the find; clearing the fence lets later
    // calls skip the wait.
    if (map->pending.job != nullptr) {
        JobFence_Complete(JobScheduler_Global(), map->pending, 1);
        map->pending = {};
    }
    // A find, unlike operator[], adds no entry for an unknown id. On false, out stays unwritten
    // and the caller supplies a position.
    auto it = map->entries.find(anchorId);
    if (it == map->entries.end()) return false;
    for (int i = 0; i < 3; ++i) out[i] = it->second.position[i];
    return true;
}

void ProbeData_InterpolateAt(const LightProbeData* data, const float position[3], uint32_t cellHint,
                             ProbeSample* out) {
    if (data != nullptr && data->interpolate != nullptr) {
        data->interpolate(data, position, cellHint, out);
        return;
    }
    *out = ProbeSample{{0, 0}, cellHint, 0};
}

void DrawItem_SetProbeData(const int32_t* anchorId, uint32_t* cellHint, uint16_t index,
                           const LightProbeData* probeData, DrawItem* item) {
    EngineObject* anchor = InstanceIdMap_Lookup(anchorId);
    item->probeIndex = (item->probeIndex & 0xFFFF0000u) | index;
    uint32_t& flags = item->nodeData.nodeFlags;
    int32_t m = static_cast<int32_t>((flags & kDrawItemLightProbeModeMask) >> kDrawItemLightProbeModeShift);
    // Mode 2 without an index becomes mode 1, in the flags too (0x10000 turns into 0x8000), so
    // later readers of the item see the mode used here.
    if (m == 2 && index == kProbeIndexNone) {
        flags = (flags & ~kDrawItemLightProbeModeMask) | (1u << kDrawItemLightProbeModeShift);
        m = 1;
    }
    const uint16_t indices[2] = {item->nodeData.lightingIndexFirst, item->nodeData.lightingIndexSecond};
    const uint32_t settings = probeData != nullptr ? probeData->settings : 0;
    const bool allow = probeData != nullptr && probeData->optionalData != nullptr;
    const int32_t r = DrawItem_ChooseLightProbeMode(settings, m, indices, item->listLevel, allow);
    if ((r == 3 || r == 4) && (m == 1 || m == 2)) {
        float position[3];
        if (anchor == nullptr || !ProbeAnchorMap_GetPosition(ProbeAnchorMap_Get(), position, *anchorId))
            for (int i = 0; i < 3; ++i) position[i] = item->nodeData.worldBox.center[i];
        // Whatever cell the sample names becomes the next hint; without an interpolate function
        // that is the old hint.
        ProbeData_InterpolateAt(probeData, position, *cellHint, &item->probeSample);
        *cellHint = item->probeSample.cellIndex;
        return;
    }
    // Modes 0 and 3 end here whatever r is; the zeroed sample replaces a stale one.
    item->probeSample = ProbeSample{{0, 0}, *cellHint, 0};
}

void DrawItem_ApplyReferencedSettings(const int32_t* anchorId, DrawItem* item) {
    EngineObject* anchor = InstanceIdMap_Lookup(anchorId);
    float position[3];
    // An anchor the map does not know is treated as none rather than read
    // from a missing entry.
    if (anchor == nullptr || !ProbeAnchorMap_GetPosition(ProbeAnchorMap_Get(), position, *anchorId)) {
        NoAnchor(item);
        return;
    }
    GameEntity* entity = AnchorEntity(anchor);
    TransformComponent* transform = entity != nullptr ? GameEntity_TransformComponent(entity) : nullptr;
    if (transform == nullptr) {
        // The anchor gives the position only; the size stays the item's own.
        for (int i = 0; i < 3; ++i) {
            item->anchorBounds.center[i] = position[i];
            item->anchorBounds.extent[i] = item->nodeData.worldBox.extent[i];
        }
        item->anchorIndexA = item->anchorIndexB = kProbeIndexNone;
        return;
    }
    ProbeAnchor_Resolve(transform, position, item->nodeData.worldBox, &item->anchorBounds,
                        &item->anchorIndexA, &item->anchorIndexB);
}

}  // namespace orrery
