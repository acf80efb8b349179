// Nodes of an animation graph as scripts hold them: behind versioned
// handles, so that a destroyed node is detected instead of dereferenced.
// A node takes its handle entry from the module's pool on first use and
// gives it back (its version stepped) when destroyed. Nodes, their state
// and their children belong to the main thread; the pool is lock-free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "core/numeric/numeric_conversions.h"

namespace orrery {

inline constexpr MemoryLabel kGraphNodeLabel = 96;
inline constexpr uint8_t kNodeEvalModeLocked = 0x1;  // nodeFlags: evalMode stays as it is
inline constexpr uint8_t kNodeChildAdded = 0xC8;     // nodeFlags: a child was linked in
inline constexpr uint32_t kNodeSkipsPrepare = 0x1;   // flags word of a new child
inline constexpr uint32_t kNodeClipKind = 0x8;       // flags word of a clip node

struct GraphNode;
struct MixerNode;
enum class GraphNodeKind : uint8_t { Mixer, Clip };

// An input of a node; kind 0 is a connected slot. Circular, with a sentinel.
struct NodeInput {
    NodeInput* next;
    NodeInput* previous;
    int32_t inputKind;
    GraphNode* node;
};

struct GraphNodeSlot {
    uint8_t slotEnabled;
    uint8_t reserved[31];
};
static_assert(sizeof(GraphNodeSlot) == 32);

// A small list kept inline until it outgrows its buffer.
struct NodeInlineList {
    uint32_t count;
    void* storage;
    uint64_t inlineBuffer[2];
};

struct GraphNode {
    HandleEntry* handleEntry;  // null until the node is first handed out
    GraphNodeKind kind;
    int32_t playMode;
    int32_t evalMode;
    int32_t childCount;
    GraphNode* firstChild;
    GraphNode* nextSibling;
    GraphNode* previousSibling;
    GraphNode* parent;
    NodeInput inputs;  // the sentinel
    uint8_t nodeFlags;
    Vector3f position;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagD;
    Quaternionf rotation;
    uint8_t flagE;
    GraphNodeSlot* slots;
    uint64_t slotCount;
    uint32_t flags;
    int32_t pendingCount;
    uint32_t prepareCount;  // times the engine prepared it for a new child
    NodeInlineList inlineList;
};

// A node that mixes its inputs: the node, then its own settings.
struct MixerNode : GraphNode {
    uint8_t mixFlags[5];
    float weightF;
};

// Allocation sizes of the two kinds, room for what the engine keeps behind the record.
inline constexpr size_t kMixerNodeBytes = 344;
inline constexpr size_t kClipNodeBytes = 256;
static_assert(sizeof(MixerNode) <= kMixerNodeBytes && sizeof(GraphNode) <= kClipNodeBytes);

// The module's entry pool (Animation_Install / Animation_Uninstall).
void GraphNode_InitPool();
void GraphNode_DestroyPool();

// A root node of the kind, under label 96.
GraphNode* Node_Create(GraphNodeKind kind);
// Unlinks the node from its parent, gives its entry back (every handle to
// it goes stale) and frees it; its children go with it.
void Node_Destroy(GraphNode* node);

// out = {entry, entry version}, taking an entry on first use; false (out
// untouched) for a null node.
bool Node_WrapHandle(GraphNode* node, NodeHandle* out);
// The node a valid handle names, else null.
GraphNode* Node_FromHandle(const NodeHandle& handle);

void Node_ResetInlineList(GraphNode* node);
void Node_AddInput(GraphNode* node, NodeInput* input);

// playMode = (setting == 2) + 1; evalMode = 0 for setting 1, else 3, unless
// it is locked or already so.
void Node_SetModes(GraphNode* node, int32_t setting);
int32_t Node_CountConnectedInputs(const GraphNode* node);
// The n-th input of kind 0 (counted over those only), or null.
NodeInput* Node_ConnectedInputAt(const GraphNode* node, int32_t n);
// The node as a mixer, or null for a node of another kind.
MixerNode* Node_AsMixer(GraphNode* node);
// Slot `index`'s enabled byte, or null for an index outside the slots.
GraphNodeSlot* Node_SlotAt(GraphNode* node, int32_t index);
// Stored as given; read back normalised (a zero rotation gives the fallback).
void Node_SetRotation(GraphNode* node, const Quaternionf* rotation);
void Node_GetRotation(const GraphNode* node, Quaternionf* out);

// A new child of the kind linked at the head of the parent's children,
// the parent prepared first unless the child needs none; out its handle.
bool Node_CreateChild(GraphNode* parent, GraphNodeKind kind, NodeHandle* out);

}  // namespace orrery
