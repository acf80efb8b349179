/*
 * Sets up the lighting values an item draws with, and skips the reflection pair and probe volume
 * that the same job wrote last. Init prepares the state for one job and one context, and Apply
 * then runs for each item in draw order. Those two records are compared by address, so their
 * contents must stay the same while a job uses them.
 */
#include "render/passes/pass_item_probes.h"

#include <cstring>

#include "gfx/device/global_constant_block.h"
#include "render/state/builtin_property_id.h"

namespace orrery {

AmbientRenderer PassItem_AmbientRenderer(const DrawItem& item, const ProbeCellWeights& cell) {
    // Only the low half counts: 0x00010005 gives block 5, and 0x0001FFFF gives -1 for no block.
    const uint32_t probeIndex = item.probeIndex & 0xFFFFu;
    return {item.nodeData.nodeFlags, probeIndex == 0xFFFFu ? -1 : int32_t(probeIndex), cell};
}

void PassItemProbes_Init(PassItemProbeState* state, DrawBatchContext* context, ShaderGlobals* globals,
                         const float (*ambient)[4], uint8_t flag) {
    state->ambient.context = context;
    state->ambient.globals = globals;
    // The size comes from the destination, so `ambient` must point at as many four-float vectors
    // as the cache holds.
    std::memcpy(state->ambient.vectors, ambient, sizeof state->ambient.vectors);
    state->ambient.flag = flag;
    // No mode is a real one: a job's first item always writes its value, as
    // the block it draws through may hold another job's.
    state->itemValue = {context, context->block, 0, kItemValueModeUnwritten};
    // Null matches no real record, so the first item that brings a pair or a volume writes it.
    state->reflection = nullptr;
    state->probeVolume = nullptr;
    state->probeVolumeEnabled = 0;
}

void PassItemProbes_Apply(PassItemProbeState* state, const PassItemSources& sources,
                          const AmbientRenderer& renderer, const PassItemValues& values) {
    DrawBatchContext* context = state->ambient.context;
    if (values.probePair != nullptr) DrawBatchContext_SelectProbeVectorPair(context, values.probePair);
    if (values.hasItemValue != 0) ItemValue_Apply(&state->itemValue, values.itemValue, values.itemValueMode);
    // Without blocks the count is passed as zero, whatever the source says.
    AmbientCache_SelectForItem(&state->ambient, sources.probeSource, sources.probeBlocks,
                               sources.probeBlocks != nullptr ? sources.probeBlockCount : 0,
                               sources.ambientSourceKind, &renderer);
    // Items that share a renderer's block leave it written.
    if (values.reflection != nullptr && values.reflection != state->reflection) {
        // Draws waiting in the batch were collected under the old pair, so they go out before the
        // slots change.
        BuiltinValueContext_FlushPending(context);
        DrawBatchContext_SetReflectionPair(context, values.reflection);
        DrawBatchContext_SetTextureSlot(context, kTextureSlotReflectionA, values.reflection->a.cubeTextureId,
                                        kTextureDimensionCube, 0);
        DrawBatchContext_SetTextureSlot(context, kTextureSlotReflectionB, values.reflection->b.cubeTextureId,
                                        kTextureDimensionCube, 0);
        state->reflection = values.reflection;
    }
    // The same record with another enabled flag is written again. A null volume leaves the state
    // alone, so the sequence A, null, A writes A once. The texture is not compared, so it has to
    // go with the record.
    if (values.probeVolume != nullptr && (values.probeVolume != state->probeVolume ||
                                          values.probeVolumeEnabled != state->probeVolumeEnabled)) {
        BuiltinValueContext_FlushPending(context);
        DrawBatchContext_SetProbeVolume(context, values.probeVolume, values.probeVolumeEnabled);
        DrawBatchContext_SetTextureSlot(context, kTextureSlotProbeVolume, values.probeVolumeTexture,
                                        kTextureDimensionVolume, 0);
        state->probeVolume = values.probeVolume;
        state->probeVolumeEnabled = values.probeVolumeEnabled;
    }
}

}  // namespace orrery
