/*
 * Keeps the links between playback nodes two-sided: an input port names its source and that
 * source's output port, and the output port points back at the node it feeds. Connecting,
 * shrinking, detaching and destroying go through Unlink or FreeOutputPort, which clear both ends
 * together so that neither side keeps a dangling pointer. Releasing a subtree relies on this,
 * since a node with no output left in use is one that nothing consumes. Handles come from a single
 * pool shared by the whole file, which needs PlaybackHandles_Install before the first
 * HandleNode_Ensure.
 */
#include "animation/playback_node.h"

#include <algorithm>

#include "animation/playback_graph.h"

namespace orrery::playback {
namespace {

HandleEntryPool g_handles{};
bool g_handlesInstalled = false;

// Clears the input without touching the source's side.
void ClearInput(NodeInputPort& input) {
    // The weight is left alone, so a source connected here later takes over the weight set before.
    input.node = nullptr;
    input.sourcePort = -1;
}

// Frees the port of the source that feeds `input`, then the input itself.
void Unlink(NodeInputPort& input) {
    PlaybackNode* source = input.node;
    if (source != nullptr && input.sourcePort >= 0 &&
        static_cast<size_t>(input.sourcePort) < source->ports.outputs.size())
        source->ports.outputs[static_cast<size_t>(input.sourcePort)] = nullptr;
    ClearInput(input);
}

// The input of `target` that `source` feeds through its output port, or null.
NodeInputPort* InputFedBy(PlaybackNode* target, const PlaybackNode* source, int32_t sourcePort) {
    // Both node and port must match, because one source may feed the same target through several
    // ports.
    for (NodeInputPort& input : target->ports.inputs)
        if (input.node == source && input.sourcePort == sourcePort) return &input;
    return nullptr;
}

// Disconnects whatever the output port of `node` feeds.
void FreeOutputPort(PlaybackNode* node, size_t port) {
    PlaybackNode* fed = node->ports.outputs[port];
    if (fed == nullptr) return;
    // An output port stores only the fed node, not which of its inputs, so the input has to be
    // searched for.
    if (NodeInputPort* input = InputFedBy(fed, node, static_cast<int32_t>(port))) ClearInput(*input);
    node->ports.outputs[port] = nullptr;
}

bool FeedsAnything(const PlaybackNode* node) {
    return std::any_of(node->ports.outputs.begin(), node->ports.outputs.end(),
                       [](const PlaybackNode* n) { return n != nullptr; });
}

void Forget(PlaybackNode* node) {
    if (node->graph == nullptr) return;
    auto& nodes = node->graph->nodes;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

}  // namespace

void PlaybackNode_Destroy(PlaybackNode* node) {
    // Both sides are unlinked while the node's ports still exist; after the delete, a neighbour
    // still pointing here would dangle. The handle entry goes back before the delete too, so that
    // old handles turn stale rather than lead to freed memory.
    PlaybackNode_DetachAll(node);
    for (NodeInputPort& input : node->ports.inputs) Unlink(input);
    Forget(node);
    PlaybackRef_Release(&node->assetRef);
    HandleNode_Release(node);
    delete node;
}

void PlaybackHandles_Install() {
    if (g_handlesInstalled) return;
    HandleEntryPool_Init(&g_handles, kPlaybackHandleLabel);
    g_handlesInstalled = true;
}

void PlaybackHandles_Uninstall() {
    if (!g_handlesInstalled) return;
    HandleEntryPool_Destroy(&g_handles);
    g_handlesInstalled = false;
}

bool PlaybackHandles_Installed() { return g_handlesInstalled; }

NodeHandle HandleNode_Ensure(PlaybackObject* object) {
    // The entry is kept once taken, so repeated calls give handles to the same entry. The release
    // store pairs with the acquire load in HandleNode_Target.
    if (object->handleNode == nullptr) object->handleNode = HandleEntryPool_Acquire(&g_handles);
    object->handleNode->target.store(object, std::memory_order_release);
    return NodeHandle_FromEntry(object->handleNode);
}

void HandleNode_Release(PlaybackObject* object) {
    // Once the pool is uninstalled its entries are gone, so the object then only drops its
    // pointer.
    if (object->handleNode != nullptr && g_handlesInstalled) HandleEntryPool_Release(&g_handles, object->handleNode);
    object->handleNode = nullptr;
}

PlaybackObject* HandleNode_Target(const NodeHandle& handle, PlaybackObjectKind kind) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    auto* object = static_cast<PlaybackObject*>(handle.entry->target.load(std::memory_order_acquire));
    return object != nullptr && object->objectKind == kind ? object : nullptr;
}

void PlaybackNode::SetInputCount(int32_t count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // Sources of the dropped inputs must be told before the resize destroys the records that name
    // them. Going from 3 inputs to 1 unlinks ports 1 and 2; a negative count acts as 0.
    for (size_t i = n; i < ports.inputs.size(); ++i) Unlink(ports.inputs[i]);
    ports.inputs.resize(n, NodeInputPort{nullptr, 0.0f, -1});
}

void PlaybackNode::SetInputWeight(int32_t port, float weight) {
    if (port >= 0 && static_cast<size_t>(port) < ports.inputs.size()) ports.inputs[static_cast<size_t>(port)].weight = weight;
}

void PlaybackNode::SetTime(double value) {
    time = value;
    timeB = value;
}

PlaybackNode* PlaybackNode_Create(PlaybackGraph* graph, uint32_t nodeKind) {
    auto* node = new PlaybackNode();
    node->graph = graph;
    node->nodeKind = nodeKind;
    graph->nodes.push_back(node);
    graph->flags |= kGraphSlotsStale;
    return node;
}

bool PlaybackNode_IsDone(const PlaybackNode* node) {
    // A node with a duration of 2.0 is done from time 2.0 on, without the flag being set; without
    // hasDuration only the flag counts.
    return (node->flags & kNodeDone) != 0 || (node->hasDuration && node->time >= node->duration);
}

bool PlaybackNode_Connect(PlaybackNode* source, PlaybackNode* target, int32_t sourcePort, int32_t targetPort) {
    if (targetPort < 0 || static_cast<size_t>(targetPort) >= target->ports.inputs.size()) return false;
    if (source != nullptr && sourcePort < 0) return false;
    // This reference stays valid below even when source and target are the same node, since only
    // the outputs vector can grow.
    NodeInputPort& input = target->ports.inputs[static_cast<size_t>(targetPort)];
    // Both ends are freed before the new link is written, which keeps each output port feeding at
    // most one input. Connecting through port 2 of a source without outputs grows them to three,
    // with ports 0 and 1 null.
    Unlink(input);
    if (source != nullptr) {
        const auto port = static_cast<size_t>(sourcePort);
        if (port >= source->ports.outputs.size()) source->ports.outputs.resize(port + 1, nullptr);
        FreeOutputPort(source, port);
        source->ports.outputs[port] = target;
        input.node = source;
        input.sourcePort = sourcePort;
    }
    if (target->graph != nullptr) target->graph->flags |= kGraphSlotsStale;
    return true;
}

void PlaybackNode_DisconnectInput(PlaybackNode* node, int32_t port) {
    if (port < 0 || static_cast<size_t>(port) >= node->ports.inputs.size()) return;
    Unlink(node->ports.inputs[static_cast<size_t>(port)]);
    if (node->graph != nullptr) node->graph->flags |= kGraphSlotsStale;
}

void PlaybackNode_DetachAll(PlaybackNode* node) {
    for (size_t port = 0; port < node->ports.outputs.size(); ++port) FreeOutputPort(node, port);
    if (node->graph != nullptr) node->graph->flags |= kGraphSlotsStale;
}

void PlaybackNode_Release(PlaybackNode* node) {
    // A worklist, so that a node reached through two paths is destroyed once.
    PlaybackGraph* graph = node->graph;
    const auto alive = [graph](const PlaybackNode* n) {
        // Compares addresses only, so it can be asked about a node that has already been deleted.
        return graph == nullptr || std::find(graph->nodes.begin(), graph->nodes.end(), n) != graph->nodes.end();
    };
    std::vector<PlaybackNode*> work{node};
    while (!work.empty()) {
        PlaybackNode* next = work.back();
        work.pop_back();
        if (next != node && !alive(next)) continue;
        std::vector<PlaybackNode*> inputs;
        // The sources are copied out first, because destroying the node clears its inputs and
        // frees them.
        for (const NodeInputPort& input : next->ports.inputs)
            if (input.node != nullptr) inputs.push_back(input.node);
        PlaybackNode_Destroy(next);
        // By now the destroyed node's links are gone, so FeedsAnything sees only the remaining
        // consumers. The alive test has to come first, as the others read the node. A source
        // listed twice is queued twice, and its second turn is skipped above.
        for (PlaybackNode* input : inputs)
            if (alive(input) && (input->flags & kNodeProtected) == 0 && !FeedsAnything(input)) work.push_back(input);
    }
}

int32_t PlaybackNode_InputIndexOf(const PlaybackNode* node, const PlaybackNode* input) {
    const auto& inputs = node->ports.inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].node == input) return static_cast<int32_t>(i);
    return -1;
}

void PlaybackNode_ResizeOutputs(PlaybackNode* node, int32_t count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // Each fed node loses its input before the port that names it disappears.
    for (size_t port = n; port < node->ports.outputs.size(); ++port) FreeOutputPort(node, port);
    node->ports.outputs.resize(n, nullptr);
}

void PlaybackNode_SetAssetObject(PlaybackNode* node, ScriptObject* object) {
    PlaybackRef_Release(&node->assetRef);
    node->assetRef = PlaybackRef_Make(object);
}

}  // namespace orrery::playback
