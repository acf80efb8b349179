// A view model over a flattened view: its own copy of the view's layout (the
// rows a script shows), a 32-bit flag word per node whose bits belong to the
// scripts, and the rebuild that copies the source in steps. Flag changes
// bump the model's version and notify its owner, or are gathered while the
// model batches.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "nodes/flat_node_view.h"
#include "nodes/node_error.h"
#include "nodes/node_view_state_blob.h"
#include "nodes/tree_node_handle.h"
#include "objects/identity/held_objects.h"

namespace orrery {

struct NodeFlagEntry {
    TreeNodeHandle node;
    uint32_t flags;
};
static_assert(sizeof(NodeFlagEntry) == 12);

// Open addressing over a power-of-two bucket count; a bucket holding the
// null handle is empty. Entries are never removed, only cleared.
struct NodeFlagMap {
    LabeledArray<NodeFlagEntry> buckets;
    uint64_t used;
};

// The root's flags are fixed: the root is not kept in the map.
inline constexpr uint32_t RootNodeFlags = 0;
inline constexpr float ProgressScale = 1.0f;
// Source items copied per rebuild step.
inline constexpr int32_t kViewModelStepItems = 256;

struct NodeQuery;

// Scripts hold view models by address, from ViewModel_Create to ViewModel_Destroy;
// their entry points answer a null one.
inline constexpr HeldKind kNodeViewModelHeld{"node view model", /*entryPointsTakeNull=*/true};

struct NodeViewModel {
    static constexpr const HeldKind& kHeldByScripts = kNodeViewModelHeld;
    uint64_t owner;
    NodeTree* tree;
    FlatNodeView* source;
    FlatNodeList current;
    LabeledArray<TreeNodeHandle> rowHandles;
    int32_t sourceVersionAtRebuildStart;
    NodeFlagMap flags;
    NodeQuery* query;
    int32_t progressDone;
    int32_t progressTotal;
    int32_t rebuildWordA;
    int32_t rebuildWordB;
    int32_t version;
    int32_t versionAtRebuildStart;
    uint8_t batching;
    uint32_t pendingFlags;
    uint32_t pendingWords[3];
    FlatNodeList building;
    uint64_t stateWordA;
    uint32_t stateWordB;
    // What the change notification last sent, for the owner to read.
    uint32_t changesSent;
    uint32_t lastChangeMask;
    uint32_t queryChanges;
};

// Null when the allocation fails.
NodeViewModel* ViewModel_Create(uint64_t owner, FlatNodeView* source);
void ViewModel_Destroy(NodeViewModel* model);

NodeViewQuery ViewModel_Query(const NodeViewModel* model);
int32_t ViewModel_GetRowIndex(const NodeViewModel* model, TreeNodeHandle node, NodeError* error);
bool ViewModel_HasRow(const NodeViewModel* model, TreeNodeHandle node, NodeError* error);

bool ViewModel_IsRebuilding(const NodeViewModel* model);
bool ViewModel_NeedsUpdate(const NodeViewModel* model);
bool ViewModel_HasPendingWork(const NodeViewModel* model);
float ViewModel_GetProgress(const NodeViewModel* model);
// One rebuild step: begin, restart, continue or finish; true while work
// remains.
bool ViewModel_RebuildStep(NodeViewModel* model);
void ViewModel_Update(NodeViewModel* model);
bool ViewModel_UpdateFor(NodeViewModel* model, double budget);

// ---- Flags -------------------------------------------------------------------

enum class NodeFlagOp : uint8_t { Set, Clear, Toggle };

// The bucket of a node, or null.
NodeFlagEntry* NodeFlagMap_Find(NodeFlagMap* map, TreeNodeHandle node);
const NodeFlagEntry* NodeFlagMap_Find(const NodeFlagMap* map, TreeNodeHandle node);
// The bucket of a node, made (flags 0) when missing.
NodeFlagEntry* NodeFlagMap_Insert(NodeFlagMap* map, TreeNodeHandle node);
void NodeFlagMap_Clear(NodeFlagMap* map);

// A bucket that is neither empty nor the root and is valid in the model's
// slot table.
bool ViewModel_IsLiveBucket(const NodeViewModel* model, const NodeFlagEntry& entry);

// Applies op to every live bucket; true when a flag word changed (toggle
// always counts).
bool ViewModel_ApplyFlagsAll(NodeViewModel* model, NodeFlagOp op, uint32_t mask);
// One node: mode 0 the node alone, mode 1 the node and its descendants in
// the model's rows; other modes do nothing. The root's flags do not change.
bool ViewModel_ApplyFlags(NodeViewModel* model, TreeNodeHandle node, NodeFlagOp op, uint32_t mask, int32_t mode,
                          NodeError* error);
// The rows form: indices outside the rows warn and change nothing.
int32_t ViewModel_ApplyFlagsRows(NodeViewModel* model, std::span<const int32_t> rows, NodeFlagOp op, uint32_t mask);
// Run once per entry point after the flags changed.
void ViewModel_ChangeRule(NodeViewModel* model, bool changed, uint32_t mask);
void ViewModel_SendChange(NodeViewModel* model, uint32_t mask);

enum class NodeFlagTest : uint8_t { AllOf, AnyOf, MissesOne, NoneOf };
bool ViewModel_AnyBucket(const NodeViewModel* model, NodeFlagTest test, uint32_t mask);
// (flags & mask) ≠ 0 of one node; null and invalid handles fill the error.
bool ViewModel_HasAnyFlag(const NodeViewModel* model, TreeNodeHandle node, uint32_t mask, NodeError* error);

// ---- Saved state -------------------------------------------------------------

// The model's state words and every live bucket with its flags.
void ViewModel_CaptureState(const NodeViewModel* model, NodeViewState* state);
// Replaces the flags with the state's entries (the null handle cannot be
// kept and is skipped) and takes its words; the model's version moves on so
// its rows are rebuilt.
void ViewModel_ApplyState(NodeViewModel* model, const NodeViewState& state);

}  // namespace orrery
