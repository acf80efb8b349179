// Nodes of the playback system: time-driven nodes joined into graphs
// (animation/playback_graph.h), each input naming the node that feeds it and
// its weight. Graphs, nodes and graph outputs are all reached by versioned
// handles ({entry, version}, core/lockfree/handle_entry_pool.h) whose entries
// come from the system's pool: an object takes its entry the first time a
// handle is asked for (HandleNode_Ensure) and gives it back when destroyed,
// so every handle taken before reads as stale. The entry's target is the
// object's PlaybackObject, whose kind tells a graph from a node or an output.
// Handles minted by other modules' pools are not this system's and are not
// told apart here.
//
// Everything but the entry pool runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lockfree/handle_entry_pool.h"

namespace orrery {
struct ScriptObject;
}

namespace orrery::playback {

inline constexpr MemoryLabel kPlaybackHandleLabel = 96;

enum class PlaybackObjectKind : uint8_t { Graph = 1, Node = 2, Output = 3 };

// What a handle entry's target points at.
struct PlaybackObject {
    explicit PlaybackObject(PlaybackObjectKind kind) : objectKind(kind) {}
    HandleEntry* handleNode = nullptr;  // null until a handle is first asked for
    PlaybackObjectKind objectKind;
};

// The system's entries (installed with the animation module). Releasing a
// pool destroys its entries: every object must be gone first.
void PlaybackHandles_Install();
void PlaybackHandles_Uninstall();
bool PlaybackHandles_Installed();

// The object's handle, its entry taken from the pool on first use (popped
// from the free stack, or allocated when the stack is empty).
NodeHandle HandleNode_Ensure(PlaybackObject* object);
// Gives the object's entry back (version + 2): its handles go stale.
void HandleNode_Release(PlaybackObject* object);
// The object of a valid handle of this kind, else null; an invalid handle's
// entry target is never read.
PlaybackObject* HandleNode_Target(const NodeHandle& handle, PlaybackObjectKind kind);

struct PlaybackGraph;
class PlaybackNode;

// Node flags.
inline constexpr uint32_t kNodeProtected = 1u << 1;  // kept by subtree destruction, hidden as an output source
inline constexpr uint32_t kNodeFlag3 = 1u << 3;
inline constexpr uint32_t kNodeDone = 1u << 6;
inline constexpr uint32_t kNodeFlag11 = 1u << 11;
// Lock flags.
inline constexpr uint32_t kNodeLocked = 1u << 0;         // refuses connections
inline constexpr uint32_t kNodeWeightsLocked = 1u << 1;  // refuses input weights
inline constexpr uint32_t kNodeThirdLock = 1u << 2;

// The weight of an input a node does not have.
inline constexpr float kDefaultInputWeight = 0.0f;

struct NodeInputPort {
    PlaybackNode* node;  // null: nothing connected
    float weight;
    int32_t sourcePort;  // the index among the source's outputs; -1 when unconnected
};
static_assert(sizeof(NodeInputPort) == 16);

struct NodePorts {
    std::vector<NodeInputPort> inputs;
    std::vector<PlaybackNode*> outputs;  // by output port; null for a free port
};

class PlaybackNode : public PlaybackObject {
public:
    PlaybackNode() : PlaybackObject(PlaybackObjectKind::Node) {}
    virtual ~PlaybackNode() = default;
    PlaybackNode(const PlaybackNode&) = delete;
    PlaybackNode& operator=(const PlaybackNode&) = delete;

    // Inputs past the count are disconnected and dropped; new ones are
    // unconnected with weight 0.
    virtual void SetInputCount(int32_t count);
    // Ignored for a port outside the inputs.
    virtual void SetInputWeight(int32_t port, float weight);
    // A jump: the time and the second time both take the value.
    virtual void SetTime(double value);
    virtual const char* TypeName() const { return "PlaybackNode"; }

    PlaybackGraph* graph = nullptr;
    NodePorts ports;
    uint32_t flags = 0;
    uint32_t lockFlags = 0;
    uint32_t u32Field = 0;
    uint32_t nodeKind = 0;  // what the graph's kind search compares
    double delay = 0.0;
    double time = 0.0;
    double timeB = 0.0;  // the time before the last evaluation step
    double duration = 0.0;
    double speed = 1.0;
    float speedScale = 1.0f;
    uint32_t playState = 1;  // 1 playing, 0 paused
    bool hasDuration = false;
    uintptr_t assetRef = 0;  // tagged managed reference (playback_graph.h)
    std::optional<std::string> name;
    uint64_t userValue = 0;
};

// Node of a graph (appended to its nodes).
PlaybackNode* PlaybackNode_Create(PlaybackGraph* graph, uint32_t nodeKind);

// Disconnects the node from both sides, removes it from its graph and frees
// it; its handles go stale.
void PlaybackNode_Destroy(PlaybackNode* node);

// flags bit 6, or a duration reached.
bool PlaybackNode_IsDone(const PlaybackNode* node);

// Feeds target's input targetPort from source's output sourcePort (a null
// source clears the input). False, nothing changed, for a target port
// outside the target's inputs or a negative source port; the source's
// outputs grow to hold the port, and whatever either port held before is
// disconnected first.
bool PlaybackNode_Connect(PlaybackNode* source, PlaybackNode* target, int32_t sourcePort, int32_t targetPort);
// Disconnects input port (nothing for a port outside the inputs).
void PlaybackNode_DisconnectInput(PlaybackNode* node, int32_t port);
// Disconnects the node from every node it feeds (its inputs stay).
void PlaybackNode_DetachAll(PlaybackNode* node);
// Destroys the node and, first, every input node that is not protected and
// feeds nothing else, recursively; the graph forgets them.
void PlaybackNode_Release(PlaybackNode* node);
// The index of `input` among the node's inputs, or -1.
int32_t PlaybackNode_InputIndexOf(const PlaybackNode* node, const PlaybackNode* input);
// Resizes the outputs to count: dropped ports are disconnected, new ones null.
void PlaybackNode_ResizeOutputs(PlaybackNode* node, int32_t count);
// Holds the managed object (a runtime handle; null clears).
void PlaybackNode_SetAssetObject(PlaybackNode* node, ScriptObject* object);

}  // namespace orrery::playback
