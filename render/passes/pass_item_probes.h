// The probe pair, item value, ambient, reflection pair and probe volume an
// item of a draw job draws with. The camera's first pass and the main pass
// choose them the same way, one item after another, so that neighbours
// sharing a renderer's values keep batching.
//
//   PassItemProbeState probes;
//   PassItemProbes_Init(&probes, &context, globals, kDefaultAmbientVectors, 1);
//   for each item: PassItemProbes_Apply(&probes, sources, renderer, values);
//
// Draw-job threads: a state belongs to one job.
#pragma once

#include <cstdint>

#include "render/passes/draw_batch_context.h"

namespace orrery {

// The per-renderer values an item draws with, where the renderer has them
// (null pointers: that value stays as the previous item left it).
struct PassItemValues {
    const ProbePairRenderer* probePair = nullptr;
    const ReflectionPairRecord* reflection = nullptr;
    const ProbeVolumeRecord* probeVolume = nullptr;
    int32_t probeVolumeTexture = 0;  // bound with the volume
    uint8_t probeVolumeEnabled = 0;
    uint8_t hasItemValue = 0;
    uint16_t itemValue = 0;
    uint8_t itemValueMode = 0;
};

// Where the items' ambient comes from: the probe source, the renderers' own
// probe blocks and the source kind (see AmbientCache_SelectForItem).
struct PassItemSources {
    const ProbeQuery* probeSource = nullptr;
    const ProbeBlockEntry* probeBlocks = nullptr;
    uint32_t probeBlockCount = 0;
    int32_t ambientSourceKind = 0;
};

// The item-value cache's mode before a job has written any value.
inline constexpr uint8_t kItemValueModeUnwritten = 0xFF;

// What a job last wrote, so unchanged values are not written again.
struct PassItemProbeState {
    AmbientCache ambient;
    ItemValueCache itemValue;
    const ReflectionPairRecord* reflection = nullptr;
    const ProbeVolumeRecord* probeVolume = nullptr;
    uint8_t probeVolumeEnabled = 0;
};

// What the ambient choice reads of the item's renderer: its flags, its probe
// block (the low 16 bits of its probe index, all set: none) and its cell.
AmbientRenderer PassItem_AmbientRenderer(const DrawItem& item, const ProbeCellWeights& cell);

// The ambient cache starts as `ambient` with `flag` (what the job's slots
// hold); nothing is written.
void PassItemProbes_Init(PassItemProbeState* state, DrawBatchContext* context, ShaderGlobals* globals,
                         const float (*ambient)[4], uint8_t flag);
// In order: the probe pair, the item value, the ambient, the reflection pair
// with its two cube textures and the probe volume with its volume texture.
// A new reflection pair or probe volume draws the pending batch first.
void PassItemProbes_Apply(PassItemProbeState* state, const PassItemSources& sources,
                          const AmbientRenderer& renderer, const PassItemValues& values);

}  // namespace orrery
