// Combining the probe contributions of the store into the shared ProbeData
// block. The contributions are copied into a private build record on the
// main thread; the merge (duplicate removal, range rebasing, bounds and key
// union, the tetrahedral cells) may then run as a job; publishing into the
// block, copy-on-write, always runs on the main thread, followed by the
// completion.
//
//   ProbeDataHolder_Build(holder, /*async*/ 1, [] { OnProbesReady(); });
#pragma once

#include <cstdint>
#include <functional>

#include "objects/identity/engine_object.h"
#include "objects/scenes/probe_contribution_store.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Points closer than this (squared distance) are the same probe.
inline constexpr float kProbeDuplicateDistanceSquared = 1e-6f;

struct ProbeCombinedSet {
    LabeledArray<ProbeCell> cells;
    LabeledArray<ProbePosition> hullVectors;
    ProbeBounds bounds;
    LabeledArray<ProbeRange> ranges;
    LabeledArray<ProbePosition> positions;
    KeyList keys;
};

using ProbeCompletion = std::function<void()>;

struct ProbeDataBuild {
    ProbeDataBuild();
    ~ProbeDataBuild();
    LabeledArray<CoefficientSet> coefficients;
    LabeledArray<PointRecord> pointRecords;
    ProbeCombinedSet combined;
    ProbeContributionMap map;
    LabeledArray<uint32_t> ids;
    ProbeContributionCells cells;
    uint8_t hasCells = 0;
    ProbeDataHolder* holder = nullptr;
    ProbeCompletion completion;
};

void ProbeDataHolder_Build(ProbeDataHolder* holder, int async, ProbeCompletion completion);
void ProbeDataBuild_CopyFromStore(ProbeDataHolder* holder, ProbeDataBuild* build);
void ProbeDataBuild_Combine(ProbeDataBuild* build);
void ProbeDataBuild_Append(ProbeContribution* contribution, ProbeDataBuild* build);
void ProbeDataBuild_Publish(void* build);
void ProbeDataBuild_CombineJob(void* build);
void Callable_MoveAssign(ProbeCompletion* target, ProbeCompletion* source);

// The holder the loaded scenes share, created with an empty block and store.
ProbeDataHolder* ProbeDataHolder_Global();
// One scene fewer uses the object's contribution: at none it is removed, and
// the data rebuilt at once when the store became empty, else later.
void ProbeDataHolder_AttachObject(ProbeDataHolder* holder, const EngineObject* object, int flag);

// Builds the cells and hull vectors of the combined positions: through the
// installed builder (the tetrahedral one of math/tetra_mesh_build.h,
// installed by Math_Install); with none installed the set keeps the cells it
// has.
using TetraMeshBuilder = void (*)(ProbeCombinedSet* set);
struct TetraMeshHooks {
    TetraMeshBuilder build = nullptr;
};
extern HookSlot<TetraMeshHooks> g_tetraMeshHooks;
void TetraMesh_InstallHooks(const TetraMeshHooks& hooks);
void TetraMesh_UninstallHooks();
void TetraMesh_Build(ProbeCombinedSet* set);

}  // namespace orrery
