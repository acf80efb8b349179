/*
 * Lets managed code drive playback graphs through versioned handles. An entry point resolves its
 * handle through the shared check, works on the native object it gets back, and hands results over
 * as plain values or as new handles. A bad handle raises a null-reference or argument error and
 * the caller gets a fallback, while a locked node is only logged. Operations on a node or output
 * also require it to belong to the graph named. Edits that destroy nodes finish by rebuilding the
 * graph.
 */
#include "bindings/animation/playback_graph_bindings.h"

#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {

using playback::GraphOutput;
using playback::PlaybackGraph;
using playback::PlaybackNode;
using playback::PlaybackObjectKind;

namespace {

// The three null messages go out with the null-reference error and the three invalid ones with the
// argument error; Check chooses between them.
constexpr char kGraphNullMessage[] = "The playback graph handle is null.";
constexpr char kNodeNullMessage[] = "The playback node handle is null.";
constexpr char kOutputNullMessage[] = "The graph output handle is null.";
constexpr char kGraphInvalidMessage[] =
    "The playback graph handle is not valid: the graph was destroyed, or the handle names something else.";
constexpr char kNodeInvalidMessage[] =
    "The playback node handle is not valid: the node was destroyed, or the handle names something else.";
constexpr char kOutputInvalidMessage[] =
    "The graph output handle is not valid: the output was destroyed, or the handle names something else.";
// Raised as an argument error when the handle itself is good but its object's graph pointer names
// a different graph.
constexpr char kForeignNodeMessage[] = "The playback node belongs to another graph.";
constexpr char kForeignOutputMessage[] = "The graph output belongs to another graph.";
// The two locked messages are logged, not raised, so a script sees false from connecting and
// nothing from disconnecting.
constexpr char kConnectLockedMessage[] = "Cannot connect to a playback node whose inputs are locked.";
constexpr char kDisconnectLockedMessage[] = "Cannot disconnect a playback node whose inputs are locked.";

// Entry and version must both match. A pair that shares just one of them with the null pair counts
// as invalid, not as null.
bool IsNullPair(const NodeHandle& handle, const NodeHandle& nullPair) {
    return handle.entry == nullPair.entry && handle.version == nullPair.version;
}

// The object of the kind a handle names; null with the null-reference error
// for the null pair, the argument error for anything else that names none.
playback::PlaybackObject* Check(const NodeHandle* handle, PlaybackObjectKind kind, const NodeHandle& nullPair,
                                const char* null, const char* invalid, ScriptError* error) {
    // A null pointer is read as the null pair, so both give the same null-reference error and the
    // code below never dereferences a null handle.
    const NodeHandle h = handle != nullptr ? *handle : nullPair;
    // The lookup comes first and alone decides success. The comparison with the null pair only
    // picks which error describes a failure, so a handle to a destroyed object gets the argument
    // error.
    if (playback::PlaybackObject* object = playback::HandleNode_Target(h, kind)) return object;
    if (IsNullPair(h, nullPair)) {
        Script_MakeNullReferenceError(error, null);
    } else {
        Script_MakeArgumentError(error, "%s", invalid);
    }
    // The error is already filled in here, so callers just return on null and must not overwrite
    // it.
    return nullptr;
}

// Bodies use the graph without testing it, relying on the check having passed before they run. The
// fallback is the value a script gets when the handle is bad.
template <class R, class Body>
R WithGraph(const NodeHandle* handle, R fallback, Body&& body) {
    return PlaybackScript_With<&PlaybackGraph_CheckHandle>(handle, fallback, std::forward<Body>(body));
}
// For operations with no result, which need no fallback.
template <class Body>
void WithGraph(const NodeHandle* handle, Body&& body) {
    PlaybackScript_With<&PlaybackGraph_CheckHandle>(handle, std::forward<Body>(body));
}
// For results written through an out pointer. The body takes only the graph and returns the value,
// so it has no error pair to fill in.
template <class T, class Body>
void WithGraphResult(const NodeHandle* handle, T* out, T fallback, Body&& body) {
    PlaybackScript_WithResult<&PlaybackGraph_CheckHandle>(handle, out, fallback, std::forward<Body>(body));
}

// A node given to a graph operation: valid and the graph's own.
PlaybackNode* GraphNode(PlaybackGraph* graph, const NodeHandle* handle, ScriptError* error) {
    // The check has to come first: PlaybackNode_Of dereferences the handle and reports no error of
    // its own.
    if (!PlaybackNode_Check(handle, error)) return nullptr;
    PlaybackNode* node = PlaybackNode_Of(handle);
    // Without this test a valid node of one graph could be connected, disconnected or destroyed
    // through another graph's handle, and the wrong graph would be flagged and rebuilt.
    if (node->graph != graph) {
        Script_MakeArgumentError(error, "%s", kForeignNodeMessage);
        return nullptr;
    }
    return node;
}

// The outputs of the graph whose type is the managed type's class.
template <class Visit>
void ForOutputsOfType(PlaybackGraph* graph, ScriptObject* type, Visit&& visit) {
    // Visits outputs in the graph's own order until the visitor returns false. The comparison is
    // of whole type names, so an output whose type merely derives from the one asked for is not
    // visited.
    ScriptObject* local = nullptr;
    ScriptClass* klass = TypeArgument(&local, type);
    const char* name = klass != nullptr ? ScriptRuntimeApi_TypeName(klass) : nullptr;
    // A type that gives no class or no name visits nothing, so counting yields 0 and a search
    // finds nothing, with no error raised here.
    if (name == nullptr) return;
    for (GraphOutput* output : graph->outputs)
        if (std::strcmp(output->TypeName(), name) == 0 && !visit(output)) return;
}

}  // namespace

// The cast holds because Check asks for the Graph kind, so any object it returns is a graph. The
// output and node versions below rest on the same pairing of kind and cast.
PlaybackGraph* PlaybackGraph_CheckHandle(const NodeHandle* handle, ScriptError* error) {
    return static_cast<PlaybackGraph*>(
        Check(handle, PlaybackObjectKind::Graph, kNullGraphHandle, kGraphNullMessage, kGraphInvalidMessage, error));
}

GraphOutput* GraphOutput_CheckHandle(const NodeHandle* handle, ScriptError* error) {
    return static_cast<GraphOutput*>(
        Check(handle, PlaybackObjectKind::Output, kNullOutputHandle, kOutputNullMessage, kOutputInvalidMessage, error));
}

PlaybackNode* PlaybackNode_CheckHandle(const NodeHandle* handle, ScriptError* error) {
    return static_cast<PlaybackNode*>(
        Check(handle, PlaybackObjectKind::Node, kNullNodeHandle, kNodeNullMessage, kNodeInvalidMessage, error));
}

// For callers that want only the verdict; on false the error pair is already filled in.
bool PlaybackNode_Check(const NodeHandle* handle, ScriptError* error) {
    return PlaybackNode_CheckHandle(handle, error) != nullptr;
}

// The record names this source file, but the line comes from the caller, so messages carry the
// line constants passed in and not the place of the call.
void PlaybackScript_Log(const char* message, int32_t line, int32_t kind) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.kind = kind;
    record.instanceId = -1;
    LogReport(record);
}

// Raises nothing and needs a non-null handle. The result is null when the handle names no live
// node, so run PlaybackNode_Check first where an error is wanted.
PlaybackNode* PlaybackNode_Of(const NodeHandle* handle) {
    return static_cast<PlaybackNode*>(playback::HandleNode_Target(*handle, PlaybackObjectKind::Node));
}

void NodeHandle_WriteResult(NodeHandle* out, const NodeHandle& value) {
    out->entry = value.entry;
    out->version = value.version;
}

// Turns a search that found no node into the null handle, which scripts can test with
// NodeHandle_IsNull.
NodeHandle PlaybackNode_HandleOrNull(PlaybackNode* node) {
    return node != nullptr ? playback::HandleNode_Ensure(node) : kNullNodeHandle;
}

namespace script {
namespace {

// The string is converted and dropped; it has no influence on which graph is returned. With no
// default graph the caller receives the null graph handle and no error.
void PlaybackGraph_GetDefault(const ScriptStringView* unused, NodeHandle* out) {
    { ScriptTextArg text(unused); }
    PlaybackGraph* graph = playback::PlaybackSystem_GetDefaultGraph(playback::PlaybackSystem_Get());
    if (graph != nullptr) {
        playback::PlaybackGraph_GetHandle(graph, out);
    } else {
        *out = kNullGraphHandle;
    }
}

void PlaybackGraph_Destroy(const NodeHandle* handle) {
    // The graph is resolved only to validate the handle. The system is given the handle itself,
    // not the pointer.
    WithGraph(handle, [handle](PlaybackGraph*, ScriptError*) {
        playback::PlaybackSystem_DestroyGraph(playback::PlaybackSystem_Get(), handle);
    });
}

// Asks the handle lookup directly instead of going through WithGraph, so a null, stale or
// wrong-kind handle answers false without raising.
bool PlaybackGraph_IsValid(const NodeHandle* handle) {
    return handle != nullptr && playback::HandleNode_Target(*handle, PlaybackObjectKind::Graph) != nullptr;
}

bool PlaybackGraph_IsUpdatingAllowed(const NodeHandle* handle) {
    return WithGraph(handle, false, [](PlaybackGraph* graph, ScriptError*) {
        const playback::PlaybackSystem* system = playback::PlaybackSystem_Get();
        // Two conditions: the graph carries the updatable flag, and the system is not in the
        // middle of an update. A missing system counts as not updating.
        return (graph->flags & playback::kGraphUpdatable) != 0 && (system == nullptr || !system->updating);
    });
}

bool PlaybackGraph_IsDone(const NodeHandle* handle) {
    return WithGraph(handle, false, [](PlaybackGraph* graph, ScriptError*) {
        // A graph with no outputs is never done; without this line the loop would fall through and
        // report true.
        if (graph->outputs.empty()) return false;
        for (const GraphOutput* output : graph->outputs) {
            auto* node = static_cast<PlaybackNode*>(playback::HandleNode_Target(output->source, PlaybackObjectKind::Node));
            // An output whose source no longer resolves is skipped and does not hold the graph
            // back. With two outputs, one without a source and one whose node is done, the answer
            // is true; if that node is still running it is false.
            if (node != nullptr && !playback::PlaybackNode_IsDone(node)) return false;
        }
        return true;
    });
}

void PlaybackGraph_Play(const NodeHandle* handle) {
    WithGraph(handle, [](PlaybackGraph* graph, ScriptError*) { playback::PlaybackGraph_Start(graph); });
}

void PlaybackGraph_Stop(const NodeHandle* handle) {
    WithGraph(handle, [](PlaybackGraph* graph, ScriptError*) { playback::PlaybackGraph_Halt(graph); });
}

void PlaybackGraph_Evaluate(const NodeHandle* handle, float seconds) {
    WithGraph(handle, [seconds](PlaybackGraph* graph, ScriptError*) {
        playback::PlaybackSystem* system = playback::PlaybackSystem_Get();
        // The seconds are widened to double, and the time source and frame come from the system,
        // so a manual evaluation is stamped with the system's current frame.
        playback::PlaybackGraph_EvaluateAt(graph, static_cast<double>(seconds),
                                           playback::PlaybackSystem_TimeSourceFor(system, graph), system->frame);
    });
}

uint32_t PlaybackGraph_GetMode(const NodeHandle* handle) {
    // A bad handle raises and yields mode 1, not 0.
    return WithGraph(handle, 1u, [](PlaybackGraph* graph, ScriptError*) { return graph->mode; });
}

void PlaybackGraph_SetMode(const NodeHandle* handle, uint32_t mode) {
    WithGraph(handle, [mode](PlaybackGraph* graph, ScriptError*) {
        // Setting the current mode again does nothing, so a graph already in the halting mode is
        // not halted a second time.
        if (graph->mode == mode) return;
        graph->mode = mode;
        // The new mode is stored before the halt, so PlaybackGraph_Halt already sees it.
        if (mode == playback::kGraphModeHalting) playback::PlaybackGraph_Halt(graph);
    });
}

ScriptObject* PlaybackGraph_GetOutputRef(const NodeHandle* handle) {
    return WithGraph(handle, static_cast<ScriptObject*>(nullptr), [](PlaybackGraph* graph, ScriptError*) {
        return playback::PlaybackRef_Resolve(graph->outputRef);
    });
}

void PlaybackGraph_SetOutputRef(const NodeHandle* handle, ScriptObject* object) {
    // The object is put in a local reference before the graph is resolved, and the body passes on
    // that local, not the raw argument.
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    WithGraph(handle, [&held](PlaybackGraph* graph, ScriptError*) { playback::PlaybackGraph_SetOutputObject(graph, held); });
}

uint32_t PlaybackGraph_GetGraphId(const NodeHandle* handle) {
    return WithGraph(handle, 0u, [](PlaybackGraph* graph, ScriptError*) { return graph->graphId; });
}

uint32_t PlaybackGraph_GetOutputSlotCount(const NodeHandle* handle) {
    return WithGraph(handle, 0u, [](PlaybackGraph* graph, ScriptError*) {
        // The refresh must come before the count is read, or the count could describe slots from
        // before the latest change.
        playback::PlaybackGraph_Refresh(graph);
        return graph->outputSlotCount;
    });
}

void PlaybackGraph_GetOutputSlot(const NodeHandle* handle, int32_t index, NodeHandle* out) {
    WithGraphResult(handle, out, kNullNodeHandle, [index](PlaybackGraph* graph) {
        playback::PlaybackGraph_Refresh(graph);
        // Checked after the refresh, against the count it leaves behind. An index out of range
        // gives the null node handle and no error: with 3 slots, 0 to 2 are read while -1 and 3
        // return null.
        if (index < 0 || static_cast<uint32_t>(index) >= graph->outputSlotCount) return kNullNodeHandle;
        return graph->outputSlots[static_cast<size_t>(index)];
    });
}

// The destination is checked first, so when both handles are bad the error speaks of the
// destination. Nothing is written until both have passed.
void PlaybackGraph_CopySettings(const NodeHandle* destination, const NodeHandle* source) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        PlaybackGraph* to = PlaybackGraph_CheckHandle(destination, error);
        if (to == nullptr) return;
        PlaybackGraph* from = PlaybackGraph_CheckHandle(source, error);
        if (from == nullptr) return;
        if (to->mode != from->mode) to->mode = from->mode;
        if (!from->hasOptionalValue) {
            // Only the flag is cleared; the destination's old value and extra stay in their fields
            // but no longer count as set.
            to->hasOptionalValue = false;
            return;
        }
        to->optionalValue = from->optionalValue;
        to->optionalExtra = from->optionalExtra;
        to->hasOptionalValue = true;
    });
}

bool PlaybackGraph_HasOptionalValue(const NodeHandle* handle) {
    return WithGraph(handle, false, [](PlaybackGraph* graph, ScriptError*) { return graph->hasOptionalValue; });
}

void PlaybackGraph_SetOptionalValue(const NodeHandle* handle, uint32_t value) {
    WithGraph(handle, [value](PlaybackGraph* graph, ScriptError*) {
        // Leaves optionalExtra as it was; only PlaybackGraph_CopySettings writes that field here.
        graph->optionalValue = value;
        graph->hasOptionalValue = true;
    });
}

void PlaybackGraph_ClearOptionalValue(const NodeHandle* handle) {
    WithGraph(handle, [](PlaybackGraph* graph, ScriptError*) { graph->hasOptionalValue = false; });
}

void PlaybackGraph_GetOptionalValue(const NodeHandle* handle, uint32_t* out) {
    // Returns the stored value without looking at the flag, so after a clear it still gives the
    // last one. Callers should ask PlaybackGraph_HasOptionalValue first.
    WithGraphResult(handle, out, 0u, [](PlaybackGraph* graph) { return graph->optionalValue; });
}

int32_t PlaybackGraph_GetOutputCount(const NodeHandle* handle) {
    // A bad handle gives -1, which keeps it apart from a valid graph with 0 outputs.
    return WithGraph(handle, -1, [](PlaybackGraph* graph, ScriptError*) {
        return static_cast<int32_t>(graph->outputs.size());
    });
}

bool PlaybackGraph_GetOutput(const NodeHandle* handle, int32_t index, NodeHandle* out) {
    return WithGraph(handle, false, [index, out](PlaybackGraph* graph, ScriptError*) {
        // On false the out handle is left untouched, unlike the slot getter, which writes a null
        // handle.
        if (index < 0 || static_cast<size_t>(index) >= graph->outputs.size()) return false;
        playback::GraphOutput_GetHandle(graph->outputs[static_cast<size_t>(index)], out);
        return true;
    });
}

int32_t PlaybackGraph_CountOutputsOfType(const NodeHandle* handle, ScriptObject* type) {
    return WithGraph(handle, -1, [type](PlaybackGraph* graph, ScriptError*) {
        int32_t count = 0;
        // The comma expression counts the output and then returns true, so the walk carries on to
        // the end.
        ForOutputsOfType(graph, type, [&count](GraphOutput*) { return ++count, true; });
        return count;
    });
}

bool PlaybackGraph_GetOutputOfType(const NodeHandle* handle, ScriptObject* type, int32_t index, NodeHandle* out) {
    return WithGraph(handle, false, [type, index, out](PlaybackGraph* graph, ScriptError*) {
        if (index < 0) return false;
        GraphOutput* found = nullptr;
        int32_t seen = 0;
        ForOutputsOfType(graph, type, [&](GraphOutput* output) {
            // The index counts matching outputs only. For outputs of types A, B, A, B, asking for
            // type B at index 1 skips the first B (seen 0) and stops at the second (seen 1), which
            // is the fourth output of the graph.
            if (seen++ != index) return true;
            found = output;
            return false;
        });
        if (found == nullptr) return false;
        playback::GraphOutput_GetHandle(found, out);
        return true;
    });
}

bool PlaybackGraph_GetPrimaryOutput(const NodeHandle* handle, const ScriptStringView* unused, NodeHandle* out) {
    { ScriptTextArg text(unused); }
    // The string argument plays no part in the search. False means the graph has no primary
    // output, and the out handle is then not written.
    return WithGraph(handle, false, [out](PlaybackGraph* graph, ScriptError*) {
        GraphOutput* output = playback::PlaybackGraph_FindPrimaryOutput(graph);
        if (output == nullptr) return false;
        playback::GraphOutput_GetHandle(output, out);
        return true;
    });
}

void PlaybackGraph_GetNodeOfKind3(const NodeHandle* handle, NodeHandle* out) {
    WithGraphResult(handle, out, kNullNodeHandle, [](PlaybackGraph* graph) {
        return PlaybackNode_HandleOrNull(playback::PlaybackGraph_NodeOfKind(graph, 3));
    });
}

bool PlaybackGraph_Connect(const NodeHandle* graphHandle, const NodeHandle* sourceHandle, int32_t sourcePort,
                           const NodeHandle* targetHandle, int32_t targetPort) {
    return WithGraph(graphHandle, false, [&](PlaybackGraph* graph, ScriptError* error) {
        // No source (the null handle) clears the target's input.
        PlaybackNode* source = nullptr;
        // Only the exact null pair or a null pointer means "no source". A stale source handle goes
        // through GraphNode and raises, so it cannot silently clear the input.
        if (sourceHandle != nullptr && !IsNullPair(*sourceHandle, kNullNodeHandle)) {
            source = GraphNode(graph, sourceHandle, error);
            if (source == nullptr) return false;
        }
        PlaybackNode* target = GraphNode(graph, targetHandle, error);
        if (target == nullptr) return false;
        // Only the target's lock matters, since it is the target's input that changes; a locked
        // source can still be connected.
        if ((target->lockFlags & playback::kNodeLocked) != 0) {
            PlaybackScript_Log(kConnectLockedMessage, kPlaybackConnectLockedLine, kLogKindError);
            return false;
        }
        return playback::PlaybackNode_Connect(source, target, sourcePort, targetPort);
    });
}

void PlaybackGraph_Disconnect(const NodeHandle* graphHandle, const NodeHandle* nodeHandle, int32_t port) {
    WithGraph(graphHandle, [&](PlaybackGraph* graph, ScriptError* error) {
        PlaybackNode* node = GraphNode(graph, nodeHandle, error);
        if (node == nullptr) return;
        // The lock is tested on the node whose input is removed. The port goes on unchanged to
        // PlaybackNode_DisconnectInput.
        if ((node->lockFlags & playback::kNodeLocked) != 0) {
            PlaybackScript_Log(kDisconnectLockedMessage, kPlaybackDisconnectLockedLine, kLogKindError);
            return;
        }
        playback::PlaybackNode_DisconnectInput(node, port);
    });
}

void PlaybackGraph_DestroyNode(const NodeHandle* graphHandle, const NodeHandle* nodeHandle) {
    WithGraph(graphHandle, [&](PlaybackGraph* graph, ScriptError* error) {
        if (GraphNode(graph, nodeHandle, error) == nullptr) return;
        // The removal takes the handle, so the pointer from GraphNode serves only as the check.
        // The rebuild follows so that the graph is brought up to date without the node.
        playback::PlaybackGraph_RemoveNode(graph, nodeHandle);
        playback::PlaybackGraph_Rebuild(graph);
    });
}

void PlaybackGraph_DestroySubtree(const NodeHandle* graphHandle, const NodeHandle* nodeHandle) {
    WithGraph(graphHandle, [&](PlaybackGraph* graph, ScriptError* error) {
        PlaybackNode* node = GraphNode(graph, nodeHandle, error);
        if (node == nullptr) return;
        // A protected node is neither detached nor released, and no error tells the script so; the
        // rebuild still runs.
        if ((node->flags & playback::kNodeProtected) == 0) {
            // The node is detached while it still exists and is not touched after the release. The
            // three flags are set before the rebuild, so it can see that topology, slots and nodes
            // have changed.
            playback::PlaybackNode_DetachAll(node);
            playback::PlaybackNode_Release(node);
            graph->flags |= playback::kGraphTopologyChanged | playback::kGraphSlotsStale | playback::kGraphNodesReleased;
        }
        playback::PlaybackGraph_Rebuild(graph);
    });
}

void PlaybackHandles_Link(const NodeHandle* first, const NodeHandle* second) {
    Script_CallWithErrorPair([&](ScriptError* error) {
        PlaybackGraph* graph = PlaybackGraph_CheckHandle(first, error);
        if (graph == nullptr) return;
        GraphOutput* output = GraphOutput_CheckHandle(second, error);
        if (output == nullptr) return;
        // The output must already belong to this graph, otherwise an argument error is raised and
        // nothing is attached.
        if (output->graph != graph) {
            Script_MakeArgumentError(error, "%s", kForeignOutputMessage);
            return;
        }
        playback::PlaybackHandles_Attach(graph, second);
    });
}

// Compares the pair and looks nothing up, so a handle to a destroyed node is not null here,
// although it no longer resolves.
bool NodeHandle_IsNull(const NodeHandle* handle) { return handle == nullptr || IsNullPair(*handle, kNullNodeHandle); }

}  // namespace
}  // namespace script

namespace {

// The functions above have internal linkage, so scripts reach them only through this table; a new
// entry point must be added here as well.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetDefault),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Destroy),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_IsValid),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_IsUpdatingAllowed),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_IsDone),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Play),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Stop),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Evaluate),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetMode),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_SetMode),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutputRef),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_SetOutputRef),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetGraphId),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutputSlotCount),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutputSlot),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_CopySettings),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_HasOptionalValue),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_SetOptionalValue),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_ClearOptionalValue),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOptionalValue),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutputCount),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutput),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_CountOutputsOfType),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetOutputOfType),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetPrimaryOutput),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_GetNodeOfKind3),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Connect),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_Disconnect),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_DestroyNode),
    ORRERY_SCRIPT_ENTRY(PlaybackGraph_DestroySubtree),
    ORRERY_SCRIPT_ENTRY(PlaybackHandles_Link),
    ORRERY_SCRIPT_ENTRY(NodeHandle_IsNull),
};

}  // namespace

// The entries have static storage, so the table returned stays usable for the life of the program.
BindingTable PlaybackGraphBindings() { return kBindings; }

}  // namespace orrery
