// The saved flag state of a view model and its blob (little-endian):
//
//   0  magic 0x72EEDA7A     4  format version 2     8  header size 20
//   12 payload size p       16 entry count n        20 stateWordA (8 bytes)
//   28 stateWordB (4)       32 entries: n × 16 bytes as they are when that is
//                              below 64, else block-compressed
//
// The blob is p + 20 bytes long. Blobs come from scripts: every size is
// checked before anything is allocated or read, and a blob that fails a
// check loads as the empty state.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "nodes/tree_node_handle.h"

namespace orrery {

struct NodeViewStateEntry {
    TreeNodeHandle node;
    uint32_t flags;
    uint32_t padding;
};
static_assert(sizeof(NodeViewStateEntry) == 16);

struct NodeViewState {
    uint64_t stateWordA;
    uint32_t stateWordB;
    LabeledArray<NodeViewStateEntry> entries;
};

inline constexpr uint32_t kNodeViewStateMagic = 0x72EEDA7Au;
inline constexpr uint32_t kNodeViewStateVersion = 2;
inline constexpr uint32_t kNodeViewStateHeaderSize = 20;
// Entry bytes from which the entries are compressed.
inline constexpr uint32_t kNodeViewStateCompressFrom = 64;

void NodeViewState_Init(NodeViewState* state);
void NodeViewState_Free(NodeViewState* state);

// Appends the blob of the state to bytes.
void NodeViewState_Encode(const NodeViewState& state, LabeledArray<uint8_t>* bytes);
// The state of a blob, or the empty state (false) when the blob is refused.
bool NodeViewState_Decode(std::span<const uint8_t> blob, NodeViewState* state);

}  // namespace orrery
