/*
 * Keeps the playback graphs of one global system and the outputs, notifications and object
 * references that hang on them. Handles passed in are resolved to a live object of the expected
 * kind first, and a stale one makes the call do nothing. Evaluation moves node times forward,
 * while the output slots are a separate list that is recomputed only by a refresh. Ownership runs
 * from system to graph to nodes and outputs through raw pointers, so teardown follows that chain
 * by hand.
 */
#include "animation/playback_graph.h"

#include <algorithm>

#include "scripting/script_runtime_api.h"

namespace orrery::playback {
namespace {

PlaybackSystem* g_playbackSystem = nullptr;

// The references are plain words with no destructor, so each is released here before the delete.
// The output is not taken off its graph's list; the caller deletes the graph next.
void DestroyOutput(GraphOutput* output) {
    for (GraphOutputNotification& n : output->notifications) {
        PlaybackRef_Release(&n.objectA);
        PlaybackRef_Release(&n.objectB);
    }
    for (uintptr_t& receiver : output->receivers) PlaybackRef_Release(&receiver);
    PlaybackRef_Release(&output->userRef);
    HandleNode_Release(output);
    delete output;
}

// The loop ends only because PlaybackNode_Destroy takes the node off graph->nodes. The system's
// lists are not touched: a caller that keeps the system must remove the graph from them first.
void DestroyGraph(PlaybackGraph* graph) {
    while (!graph->nodes.empty()) PlaybackNode_Destroy(graph->nodes.back());
    for (GraphOutput* output : graph->outputs) DestroyOutput(output);
    PlaybackRef_Release(&graph->outputRef);
    HandleNode_Release(graph);
    delete graph;
}

// A node's handle, with its entry taken on first use.
NodeHandle HandleOf(PlaybackNode* node) { return HandleNode_Ensure(node); }

}  // namespace

// A second call does nothing. The handle support goes in before the first graph exists, and
// Uninstall removes it after the last one is gone. The default graph gets id 1.
void PlaybackSystem_Install() {
    if (g_playbackSystem != nullptr) return;
    PlaybackHandles_Install();
    g_playbackSystem = new PlaybackSystem();
    g_playbackSystem->defaultGraph = PlaybackGraph_Create(g_playbackSystem);
}

void PlaybackSystem_Uninstall() {
    if (g_playbackSystem == nullptr) return;
    // Iterating is fine here because DestroyGraph leaves this vector unchanged.
    for (PlaybackGraph* graph : g_playbackSystem->graphs) DestroyGraph(graph);
    delete g_playbackSystem;
    g_playbackSystem = nullptr;
    PlaybackHandles_Uninstall();
}

PlaybackSystem* PlaybackSystem_Get() { return g_playbackSystem; }

PlaybackGraph* PlaybackSystem_GetDefaultGraph(PlaybackSystem* system) {
    return system != nullptr ? system->defaultGraph : nullptr;
}

PlaybackGraph* PlaybackGraph_Create(PlaybackSystem* system) {
    auto* graph = new PlaybackGraph();
    graph->graphId = system->nextGraphId++;
    system->graphs.push_back(graph);
    return graph;
}

// The graph leaves every list of the system before it is destroyed. The pending entries are
// matched through graph->handleNode, which DestroyGraph gives up, so that step can't come later.
void PlaybackSystem_DestroyGraph(PlaybackSystem* system, const NodeHandle* handle) {
    auto* graph = static_cast<PlaybackGraph*>(HandleNode_Target(*handle, PlaybackObjectKind::Graph));
    if (graph == nullptr) return;
    auto& graphs = system->graphs;
    graphs.erase(std::remove(graphs.begin(), graphs.end(), graph), graphs.end());
    auto& pending = system->pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [graph](const NodeHandle& h) { return h.entry == graph->handleNode; }),
                  pending.end());
    // From here PlaybackSystem_GetDefaultGraph returns null; no other graph takes its place.
    if (system->defaultGraph == graph) system->defaultGraph = nullptr;
    DestroyGraph(graph);
}

NodeHandle* PlaybackGraph_GetHandle(PlaybackGraph* graph, NodeHandle* out) {
    *out = HandleNode_Ensure(graph);
    return out;
}

void PlaybackSystem_MarkPending(PlaybackSystem* system, const NodeHandle& graph) {
    const auto same = [&graph](const NodeHandle& h) { return h.entry == graph.entry && h.version == graph.version; };
    if (std::none_of(system->pending.begin(), system->pending.end(), same)) system->pending.push_back(graph);
}

void PlaybackGraph_Start(PlaybackGraph* graph) { graph->playing = true; }

void PlaybackGraph_Halt(PlaybackGraph* graph) { graph->playing = false; }

// The time source and the frame number are updated even for a halted graph; only the nodes stand
// still.
void PlaybackGraph_EvaluateAt(PlaybackGraph* graph, double seconds, PlaybackTimeSource* source, uint32_t frame) {
    source->elapsed += seconds;
    ++source->steps;
    graph->lastEvaluatedFrame = frame;
    if (!graph->playing) return;
    for (PlaybackNode* node : graph->nodes) {
        // Keeps the time from before this step, for paused nodes too, whose two times are then
        // equal.
        node->timeB = node->time;
        if (node->playState != 1) continue;
        double step = seconds;
        // The delay eats into the step and only the rest moves time. With a step of 0.5, a delay
        // of 0.2 and speed 2 at scale 1, the delay drops to 0 and time gains 0.3 * 2 = 0.6.
        if (node->delay > 0.0) {
            const double used = std::min(node->delay, step);
            node->delay -= used;
            step -= used;
        }
        node->time += step * node->speed * static_cast<double>(node->speedScale);
    }
}

PlaybackTimeSource* PlaybackSystem_TimeSourceFor(PlaybackSystem* system, const PlaybackGraph* graph) {
    return &system->timeSources[graph->mode != 0 ? 1 : 0];
}

// Releases the old reference first, as overwriting the word would leak its runtime handle. A null
// object leaves 0.
void PlaybackGraph_SetOutputObject(PlaybackGraph* graph, ScriptObject* object) {
    PlaybackRef_Release(&graph->outputRef);
    graph->outputRef = PlaybackRef_Make(object);
}

void PlaybackGraph_Refresh(PlaybackGraph* graph) {
    graph->outputSlots.clear();
    for (PlaybackNode* node : graph->nodes) {
        // Output ports may hold null, so a node whose ports are all null counts as feeding
        // nothing.
        const bool feeds = std::any_of(node->ports.outputs.begin(), node->ports.outputs.end(),
                                       [](const PlaybackNode* n) { return n != nullptr; });
        if (!feeds) graph->outputSlots.push_back(HandleOf(node));
    }
    graph->outputSlotCount = static_cast<uint32_t>(graph->outputSlots.size());
    graph->flags &= static_cast<uint8_t>(~kGraphSlotsStale);
}

// Refresh clears the stale bit and this clears the two topology bits: flags 0xC9 become 0x89, then
// 0x01.
void PlaybackGraph_Rebuild(PlaybackGraph* graph) {
    PlaybackGraph_Refresh(graph);
    graph->flags &= static_cast<uint8_t>(~(kGraphTopologyChanged | kGraphNodesReleased));
}

PlaybackNode* PlaybackGraph_NodeOfKind(PlaybackGraph* graph, uint32_t kind) {
    for (PlaybackNode* node : graph->nodes)
        if (node->nodeKind == kind) return node;
    return nullptr;
}

GraphOutput* PlaybackGraph_FindPrimaryOutput(PlaybackGraph* graph) {
    if (graph->primaryOutput != nullptr) return graph->primaryOutput;
    return graph->outputs.empty() ? nullptr : graph->outputs.front();
}

void PlaybackGraph_RemoveNode(PlaybackGraph* graph, const NodeHandle* handle) {
    auto* node = static_cast<PlaybackNode*>(HandleNode_Target(*handle, PlaybackObjectKind::Node));
    if (node == nullptr || node->graph != graph) return;
    PlaybackNode_Destroy(node);
    // The slots still list the old handle until the next PlaybackGraph_Refresh.
    graph->flags |= kGraphSlotsStale;
}

// Keeps a versioned handle instead of the pointer, so a source that is destroyed later can be
// recognised as stale.
void GraphOutput::SetSourceNode(PlaybackNode* node) { source = node != nullptr ? HandleOf(node) : kNullNodeHandle; }

GraphOutput* GraphOutput_Create(PlaybackGraph* graph) {
    auto* output = new GraphOutput();
    output->graph = graph;
    graph->outputs.push_back(output);
    return output;
}

NodeHandle* GraphOutput_GetHandle(GraphOutput* output, NodeHandle* out) {
    *out = HandleNode_Ensure(output);
    return out;
}

void PlaybackHandles_Attach(PlaybackGraph* graph, const NodeHandle* handle) {
    auto* output = static_cast<GraphOutput*>(HandleNode_Target(*handle, PlaybackObjectKind::Output));
    // A stale handle or an output of another graph leaves the current primary output in place.
    if (output != nullptr && output->graph == graph) graph->primaryOutput = output;
}

void GraphOutput_AddReceiverObject(GraphOutput* output, ScriptObject* object) {
    if (object != nullptr) output->receivers.push_back(PlaybackRef_Make(object));
}

bool GraphOutput_RemoveReceiverObject(GraphOutput* output, ScriptObject* object) {
    auto& receivers = output->receivers;
    for (auto it = receivers.begin(); it != receivers.end(); ++it) {
        // Compares the resolved objects, since each registration makes a handle of its own and the
        // words can't be matched. An object added twice needs two removals.
        if (PlaybackRef_Resolve(*it) != object) continue;
        PlaybackRef_Release(&*it);
        receivers.erase(it);
        return true;
    }
    return false;
}

void GraphOutput_SetUserObject(GraphOutput* output, ScriptObject* object) {
    PlaybackRef_Release(&output->userRef);
    output->userRef = PlaybackRef_Make(object);
}

// The notification is stored in every case; only the marking of the graph is skipped when it is
// already pending. The output owns both new references until DestroyOutput releases them.
void GraphOutput_PushNotification(GraphOutput* output, const NodeHandle& node, ScriptObject* a, ScriptObject* b) {
    const uintptr_t refA = PlaybackRef_Make(a);
    const uintptr_t refB = PlaybackRef_Make(b);
    output->notifications.push_back({node.entry, static_cast<uint32_t>(node.version), refA, refB});
    PlaybackGraph* graph = output->graph;
    if (graph == nullptr || (graph->flags2 & kGraphNotificationPending) != 0) return;
    NodeHandle handle{};
    PlaybackGraph_GetHandle(graph, &handle);
    if (NodeHandle_IsValid(handle) && g_playbackSystem != nullptr) PlaybackSystem_MarkPending(g_playbackSystem, handle);
    graph->flags2 |= kGraphNotificationPending;
}

ScriptObject* PlaybackRef_Resolve(uintptr_t ref) {
    // Must come first: 0 also has bit 0 clear and would be read as a cell address below.
    if (ref == 0) return nullptr;
    if ((ref & 1u) == 0) return *reinterpret_cast<ScriptObject* const*>(ref);
    return g_scriptRuntime.ScriptRuntime_HandleTarget != nullptr ? ScriptRuntimeApi_HandleTarget(ref) : nullptr;
}

uintptr_t PlaybackRef_Make(ScriptObject* object) {
    if (object == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return 0;
    return ScriptRuntimeApi_NewUnpinnedHandle(object);
}

// Only words with bit 0 set are freed; a cell address is merely forgotten. Setting the word to 0
// makes a second release harmless.
void PlaybackRef_Release(uintptr_t* ref) {
    if ((*ref & 1u) != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr) ScriptRuntimeApi_FreeHandle(*ref);
    *ref = 0;
}

}  // namespace orrery::playback
