// The playback system: graphs of playback nodes (animation/playback_node.h)
// that hand their results to target objects through graph outputs. One
// global PlaybackSystem owns every graph; a graph owns its nodes and its
// outputs. Scripts reach all three by versioned handles.
//
// What the engine does with a graph is kept to what scripts can observe:
//   - a graph starts halted; PlaybackGraph_Start / _Halt switch it;
//   - PlaybackGraph_EvaluateAt advances, on a playing graph, every playing
//     node by the step (a delay is used up first, then time advances by
//     step × speed × speed scale) and notes the step on the time source;
//   - the output slots (PlaybackGraph_Refresh) are the handles of the
//     graph's nodes that feed no other node, in creation order;
//   - the primary output is the one attached last (PlaybackHandles_Attach),
//     else the first output;
//   - a notification pushed on an output is kept until the output goes, and
//     marks its graph pending in the system once.
// Managed references the objects keep are tagged words: 0 none, bit 0 set a
// runtime handle, bit 0 clear the address of a cell holding the object.
//
//   PlaybackGraph* g = PlaybackGraph_Create(PlaybackSystem_Get());
//   PlaybackNode* a = PlaybackNode_Create(g, 0);
//   NodeHandle h = HandleNode_Ensure(g);   // what a script holds
//
// Main thread, except the handle entries (any thread).
#pragma once

#include <cstdint>
#include <vector>

#include "animation/playback_node.h"

namespace orrery::playback {

class GraphOutput;

// Graph flag byte.
inline constexpr uint8_t kGraphUpdatable = 0x01;       // scripts may drive its updates
inline constexpr uint8_t kGraphTopologyChanged = 0x08;  // nodes were released
inline constexpr uint8_t kGraphSlotsStale = 0x40;       // the output slots need a refresh
inline constexpr uint8_t kGraphNodesReleased = 0x80;
// Second flag byte.
inline constexpr uint8_t kGraphNotificationPending = 0x02;

inline constexpr uint32_t kGraphModeHalting = 3;  // setting it halts the graph

struct PlaybackTimeSource {
    double elapsed = 0.0;  // sum of the steps evaluated against it
    uint32_t steps = 0;
};

struct PlaybackGraph : PlaybackObject {
    PlaybackGraph() : PlaybackObject(PlaybackObjectKind::Graph) {}
    uint32_t mode = 0;
    std::vector<GraphOutput*> outputs;  // in creation order
    GraphOutput* primaryOutput = nullptr;
    uint8_t flags = kGraphUpdatable;
    uint8_t flags2 = 0;
    bool playing = false;
    uint32_t outputSlotCount = 0;
    std::vector<NodeHandle> outputSlots;
    uintptr_t outputRef = 0;
    uint32_t optionalValue = 0;
    bool hasOptionalValue = false;
    uint64_t optionalExtra = 0;  // copied with the optional value
    uint32_t graphId = 0;
    uint32_t lastEvaluatedFrame = 0;
    std::vector<PlaybackNode*> nodes;  // in creation order
};

// A pending notification {node handle, runtime handles of two objects}.
struct GraphOutputNotification {
    HandleEntry* nodeEntry;
    uint32_t nodeVersion;
    uintptr_t objectA;
    uintptr_t objectB;
};
static_assert(sizeof(GraphOutputNotification) == 32);

class GraphOutput : public PlaybackObject {
public:
    GraphOutput() : PlaybackObject(PlaybackObjectKind::Output) {}
    virtual ~GraphOutput() = default;
    GraphOutput(const GraphOutput&) = delete;
    GraphOutput& operator=(const GraphOutput&) = delete;

    virtual const char* TypeName() const { return "GraphOutput"; }
    // The handle of the node (null: none).
    virtual void SetSourceNode(PlaybackNode* node);

    PlaybackGraph* graph = nullptr;
    NodeHandle source = kNullNodeHandle;
    float weight = 1.0f;
    uint32_t port = 0;
    int32_t targetId = 0;
    uintptr_t userRef = 0;
    std::vector<GraphOutputNotification> notifications;
    std::vector<uintptr_t> receivers;  // tagged references, in registration order
};

struct PlaybackSystem {
    std::vector<PlaybackGraph*> graphs;  // in creation order
    PlaybackGraph* defaultGraph = nullptr;
    PlaybackTimeSource timeSources[2];   // [0] for mode 0, [1] for every other mode
    uint32_t frame = 0;                  // passed with the time source
    bool updating = false;               // graph updates from scripts are refused while set
    std::vector<NodeHandle> pending;     // graphs with pending notifications
    uint32_t nextGraphId = 1;
};

// The global system: made (with its default graph) by the animation
// module's install step, destroyed with every graph by its uninstall.
void PlaybackSystem_Install();
void PlaybackSystem_Uninstall();
PlaybackSystem* PlaybackSystem_Get();

PlaybackGraph* PlaybackSystem_GetDefaultGraph(PlaybackSystem* system);
PlaybackGraph* PlaybackGraph_Create(PlaybackSystem* system);
// Destroys the graph of the handle with its nodes and outputs (their handles
// go stale); nothing for a handle that names no graph.
void PlaybackSystem_DestroyGraph(PlaybackSystem* system, const NodeHandle* handle);
// The graph's handle into out; returns out.
NodeHandle* PlaybackGraph_GetHandle(PlaybackGraph* graph, NodeHandle* out);
// Adds the graph's handle to the pending set (once).
void PlaybackSystem_MarkPending(PlaybackSystem* system, const NodeHandle& graph);

void PlaybackGraph_Start(PlaybackGraph* graph);
void PlaybackGraph_Halt(PlaybackGraph* graph);
void PlaybackGraph_EvaluateAt(PlaybackGraph* graph, double seconds, PlaybackTimeSource* source, uint32_t frame);
// The time source the graph's mode selects.
PlaybackTimeSource* PlaybackSystem_TimeSourceFor(PlaybackSystem* system, const PlaybackGraph* graph);
void PlaybackGraph_SetOutputObject(PlaybackGraph* graph, ScriptObject* object);
// Brings outputSlotCount and the slots up to date.
void PlaybackGraph_Refresh(PlaybackGraph* graph);
// Frees what the graph released and refreshes the slots; clears the
// topology flags.
void PlaybackGraph_Rebuild(PlaybackGraph* graph);
// The first node of the graph of that kind, or null.
PlaybackNode* PlaybackGraph_NodeOfKind(PlaybackGraph* graph, uint32_t kind);
GraphOutput* PlaybackGraph_FindPrimaryOutput(PlaybackGraph* graph);
// Destroys the node of the handle (disconnected from both sides); nothing
// for a handle that names no node of the graph.
void PlaybackGraph_RemoveNode(PlaybackGraph* graph, const NodeHandle* node);

// Output of the graph (appended to its outputs).
GraphOutput* GraphOutput_Create(PlaybackGraph* graph);
NodeHandle* GraphOutput_GetHandle(GraphOutput* output, NodeHandle* out);
// Makes the output its graph's primary output.
void PlaybackHandles_Attach(PlaybackGraph* graph, const NodeHandle* output);
void GraphOutput_AddReceiverObject(GraphOutput* output, ScriptObject* object);
// Removes the first receiver resolving to the object, keeping the order;
// false when none does.
bool GraphOutput_RemoveReceiverObject(GraphOutput* output, ScriptObject* object);
void GraphOutput_SetUserObject(GraphOutput* output, ScriptObject* object);
// Appends the notification; marks the graph pending unless it already is.
void GraphOutput_PushNotification(GraphOutput* output, const NodeHandle& node, ScriptObject* a, ScriptObject* b);

// The tagged references: the object a word designates (null for 0), a new
// runtime handle for an object (0 for null), and the handle's release.
ScriptObject* PlaybackRef_Resolve(uintptr_t ref);
uintptr_t PlaybackRef_Make(ScriptObject* object);
void PlaybackRef_Release(uintptr_t* ref);

}  // namespace orrery::playback
