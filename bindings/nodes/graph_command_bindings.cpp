/*
 * Turns script calls into commands queued on a block of a command graph, and answers a few
 * questions about the graph directly. A queued call first runs Check, which resolves the graph and
 * tests the block and target handles; then Queue builds a typed payload, copies it into a node
 * taken for the block and appends it under its kind. Handles for new nodes and connections come
 * from the graph's entry pool at call time, before the command that uses them is queued. A failed
 * check ends in FatalError and does not come back, so the code after it relies on what was proved.
 * The kBindings table ties the functions to their managed names.
 */
#include "bindings/nodes/graph_command_bindings.h"

#include <cstring>

#include "gfx/pooled_buffer_pool.h"
#include "nodes/command_graph.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace script {
namespace {

// The text is passed as data for a %s format, so a percent sign in a message is not read as a
// conversion. Being noreturn, it lets callers use a pointer straight after the test that would
// have raised, with no return of their own.
[[noreturn]] void Raise(const char* message) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s", message);
    FatalError(&error);
}

// A null pointer from the script becomes the handle {nullptr, 0}, so a missing argument goes
// through the same tests as a stale handle instead of being dereferenced.
GraphEntryHandle Read(const GraphEntryHandle* handle) {
    return handle != nullptr ? *handle : GraphEntryHandle{nullptr, 0};
}

// How much Check asks of the third handle. None skips it, Live wants a live entry, and Usable also
// refuses entry index 0, which is the graph's root node.
enum class Target { None, Live, Usable };

// The frame's checks in order: the graph, the block, then the target; the
// graph resolved last. Nothing is queued when one fails.
CommandGraph* Check(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c = nullptr,
                    Target target = Target::None) {
    // A dead graph handle has its own message. A handle that is live but resolves to no graph gets
    // the general invalid-handle message further down.
    if (!GraphEntryHandle_IsLive(Read(a))) Raise(kGraphHandleError);
    if (!GraphEntryHandle_IsLive(Read(b))) Raise(kGraphInvalidHandleError);
    if (target != Target::None) {
        const GraphEntryHandle node = Read(c);
        if (!GraphEntryHandle_IsLive(node)) Raise(kGraphInvalidHandleError);
        // The index is read through the entry pointer, so this test has to follow the liveness
        // test above.
        if (target == Target::Usable && node.entry->index == 0) Raise(kGraphRootNodeError);
    }
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    // The block is looked up in the graph just resolved, so a live handle that names no block of
    // this graph is refused here.
    if (graph == nullptr || CommandGraph_Block(graph, Read(b)) == nullptr) Raise(kGraphInvalidHandleError);
    return graph;
}

// The payload starts value-initialized, so fields that fill leaves alone, such as the zero bytes
// of a Request, are queued as zeros. Check must have passed first: the block is looked up again
// here and the result is used without a null test.
template <class Payload, class Fill>
void Queue(CommandGraph* graph, const GraphEntryHandle* block, GraphCommandKind kind, Fill&& fill) {
    // The memcpy below copies sizeof payload bytes with no test at run time, so the limit is
    // enforced when the template is instantiated.
    static_assert(sizeof(Payload) <= sizeof(GraphCommand));
    CommandNode* node = CommandBlock_TakeNode(graph, CommandGraph_Block(graph, *block));
    Payload payload{};
    fill(payload);
    // Just the payload's own bytes are written. The rest of the node's record keeps whatever
    // CommandBlock_TakeNode left in it.
    std::memcpy(node->payload, &payload, sizeof payload);
    // Appending comes last, so the command is complete when it joins the block.
    CommandBlock_Append(graph, *block, kind, node);
}

// Expands 1 to 4 script lanes to a full vector of four. A single lane is spread, so {2} gives {2,
// 2, 2, 2}; with more lanes the missing ones become zero, so {2, 3} gives {2, 3, 0, 0}. The count
// is tested before the pointer, so a null array with a count of 0 is reported as a bad lane count.
void Lanes(float out[4], const float* values, uint8_t laneCount) {
    if (laneCount < 1 || laneCount > 4) Raise(kGraphLaneCountError);
    if (values == nullptr) Raise(kGraphInvalidHandleError);
    if (laneCount == 1) {
        for (int i = 0; i < 4; ++i) out[i] = values[0];
        return;
    }
    for (int i = 0; i < 4; ++i) out[i] = i < laneCount ? values[i] : 0.0f;
}

// The handle returned is the same one stored first in the command. The words and integers go into
// the command without being looked at here.
GraphEntryHandle CommandBlock_CreateNode(const GraphEntryHandle* a, const GraphEntryHandle* b, uint64_t wordA,
                                         uint64_t wordB, uint64_t wordC, int32_t intC, uint64_t wordD, int32_t intD) {
    CommandGraph* graph = Check(a, b);
    // The node's entry is taken now, so later commands of the block can name it.
    GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
    // A handle is the entry together with its version at this moment. Both parts are needed to
    // name it later; Graph_IsOutputFromBlock compares the two.
    const GraphEntryHandle created{entry, entry->version};
    // The creation service writes its record through the thread's result
    // slot; without a kernel service it leaves the local word at 0.
    uint64_t kernelRecord = 0;
    Queue<GraphCreateNodeCommand>(graph, b, GraphCommandKind::CreateNode, [&](GraphCreateNodeCommand& p) {
        p = {created, wordA, wordB, wordC, intC, wordD, intD, kernelRecord};
    });
    return created;
}

// The fill can read *c directly because Check has already found the handle live and not the root.
void CommandBlock_SetParameter(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                               uint64_t parameter, int32_t valueA, float value, int32_t interpolation) {
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    Queue<GraphSetParameterCommand>(graph, b, GraphCommandKind::SetParameter, [&](GraphSetParameterCommand& p) {
        p = {*c, parameter, valueA, value, interpolation};
    });
}

// Shared body of the add and hold calls. A clock equal to the graph's current one is accepted:
// with a current clock of 480, a key at 480 is queued and one at 479 raises. The hold flag picks
// the message and forces the stored value to 0.
void ParameterKey(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c, uint64_t parameter,
                  int32_t valueA, uint64_t clock, float value, uint8_t hold) {
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    if (clock < graph->currentClock) Raise(hold != 0 ? kGraphHoldClockError : kGraphKeyClockError);
    Queue<GraphParameterKeyCommand>(graph, b, GraphCommandKind::ParameterKey, [&](GraphParameterKeyCommand& p) {
        p = {*c, parameter, valueA, clock, hold != 0 ? 0.0f : value, hold};
    });
}
// A hold of 0 makes this an ordinary key, stored with the value given.
void CommandBlock_AddParameterKey(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                                  uint64_t parameter, int32_t valueA, uint64_t clock, float value) {
    ParameterKey(a, b, c, parameter, valueA, clock, value, 0);
}
// The 0.0f is a filler, since ParameterKey stores zero for a hold whatever value it receives.
void CommandBlock_HoldParameter(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                                uint64_t parameter, int32_t valueA, uint64_t clock) {
    ParameterKey(a, b, c, parameter, valueA, clock, 0.0f, 1);
}

// Queues three words for a node, copied as they are. The reply handle is set to the null handle,
// and the 16 zero bytes keep the value Queue gave them.
void CommandBlock_QueueRequest(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                               uint64_t word0, uint64_t word1, uint64_t word2) {
    // These fields are copied into the node byte for byte, so moving or resizing one changes what
    // the reader of a Request command finds at each offset.
    struct Request {
        GraphEntryHandle node;
        GraphEntryHandle reply;
        uint8_t zero[16];
        uint64_t words[3];
    };
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    Queue<Request>(graph, b, GraphCommandKind::Request, [&](Request& p) {
        p.node = *c;
        p.reply = EntryHandle_Null;
        p.words[0] = word0;
        p.words[1] = word1;
        p.words[2] = word2;
    });
}

// Both ends usable nodes of this graph, and not the same node.
bool CommandGraph_CheckConnection(const GraphEntryHandle& source, const GraphEntryHandle& destination) {
    // Two handles count as the same node when their entry pointers match. Ports play no part in
    // this test, so Connect and Disconnect pass them on as given.
    return GraphEntryHandle_IsLive(source) && GraphEntryHandle_IsLive(destination) && source.entry != destination.entry;
}

// A connection takes its entry from the same pool as nodes, and its handle can later be given to
// CommandBlock_DisconnectByHandle. The end points are checked before the entry is acquired, so a
// refused connection takes nothing from the pool.
void CommandBlock_Connect(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* source,
                          int32_t sourcePort, const GraphEntryHandle* destination, int32_t destinationPort,
                          GraphEntryHandle* connection) {
    CommandGraph* graph = Check(a, b);
    if (!CommandGraph_CheckConnection(Read(source), Read(destination))) Raise(kGraphConnectionError);
    GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
    const GraphEntryHandle created{entry, entry->version};
    Queue<GraphConnectCommand>(graph, b, GraphCommandKind::Connect, [&](GraphConnectCommand& p) {
        p = {created, *source, sourcePort, *destination, destinationPort};
    });
    // The result is optional. With a null pointer the connection is still queued, but the caller
    // gets no handle and has to use CommandBlock_Disconnect to name it by its ends.
    if (connection != nullptr) *connection = created;
}

// Liveness is all that is asked of c, without the root test made for nodes, because the handle
// stands for a connection.
void CommandBlock_DisconnectByHandle(const GraphEntryHandle* a, const GraphEntryHandle* b,
                                     const GraphEntryHandle* c) {
    CommandGraph* graph = Check(a, b, c, Target::Live);
    Queue<GraphDisconnectByHandleCommand>(graph, b, GraphCommandKind::DisconnectByHandle,
                                          [&](GraphDisconnectByHandleCommand& p) { p = {*c}; });
}

// Names the connection by its two nodes and ports instead of by handle. The ends pass the same
// test as in CommandBlock_Connect, so a pair refused there is refused here too. The last field is
// a constant 1.
void CommandBlock_Disconnect(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* source,
                             int32_t sourcePort, const GraphEntryHandle* destination, int32_t destinationPort) {
    CommandGraph* graph = Check(a, b);
    if (!CommandGraph_CheckConnection(Read(source), Read(destination))) Raise(kGraphConnectionError);
    Queue<GraphDisconnectCommand>(graph, b, GraphCommandKind::Disconnect, [&](GraphDisconnectCommand& p) {
        p = {*source, sourcePort, *destination, destinationPort, 1};
    });
}

// Target::Live lets the root node through, unlike the parameter calls, which ask for
// Target::Usable.
void CommandBlock_SetVectorValue(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                                 const float* values, uint8_t laneCount, int32_t interpolation) {
    CommandGraph* graph = Check(a, b, c, Target::Live);
    float vector[4];
    // Lanes can raise, so it runs before Queue takes a node from the block.
    Lanes(vector, values, laneCount);
    Queue<GraphSetVectorCommand>(graph, b, GraphCommandKind::SetVectorValue, [&](GraphSetVectorCommand& p) {
        p.node = *c;
        std::memcpy(p.vector, vector, sizeof vector);
        p.interpolation = interpolation;
        p.one = 1;
    });
}

// Shared body of the vector key and hold calls, with the same clock rule as ParameterKey. When
// both the lanes and the clock are wrong, the lane error is the one reported.
void VectorKey(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c, uint64_t clock,
               const float* values, uint8_t laneCount, uint8_t hold) {
    CommandGraph* graph = Check(a, b, c, Target::Live);
    float vector[4] = {0, 0, 0, 0};
    // A hold arrives with no array and a count of 0, which Lanes would refuse, so the vector keeps
    // its zeros.
    if (hold == 0) Lanes(vector, values, laneCount);
    if (clock < graph->currentClock) Raise(hold != 0 ? kGraphHoldClockError : kGraphKeyClockError);
    Queue<GraphVectorKeyCommand>(graph, b, GraphCommandKind::VectorKey, [&](GraphVectorKeyCommand& p) {
        p.node = *c;
        p.clock = clock;
        std::memcpy(p.vector, vector, sizeof vector);
        p.hold = hold;
        p.one = 1;
    });
}
// The lanes are expanded by Lanes, so a single value 5 is stored as {5, 5, 5, 5}.
void CommandBlock_AddVectorKey(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                               uint64_t clock, const float* values, uint8_t laneCount) {
    VectorKey(a, b, c, clock, values, laneCount, 0);
}
// The null array and zero count are not read, because the hold flag of 1 skips Lanes.
void CommandBlock_HoldVector(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                             uint64_t clock) {
    VectorKey(a, b, c, clock, nullptr, 0, 1);
}

// This only queues the release. The entry behind c is not given back to the pool here, and the
// root node is refused.
void CommandBlock_ReleaseNode(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c) {
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    Queue<GraphReleaseNodeCommand>(graph, b, GraphCommandKind::ReleaseNode,
                                   [&](GraphReleaseNodeCommand& p) { p = {*c}; });
}

// The flag is a template parameter, so each value gives a separate function whose address can go
// into kBindings and the script passes no flag. The A entry uses 1 and the B entry 0.
template <uint8_t PairFlag>
void AddIntPair(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c, int32_t x,
                int32_t y) {
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    Queue<GraphIntPairCommand>(graph, b, GraphCommandKind::IntPair,
                               [&](GraphIntPairCommand& p) { p = {*c, x, y, PairFlag}; });
}

// Check runs without a target, so c is stored as given; Read turns a null pointer into the null
// handle and the command then carries that.
void CommandBlock_SetIntPair(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                             int32_t x, int32_t y) {
    CommandGraph* graph = Check(a, b);
    Queue<GraphSetIntPairCommand>(graph, b, GraphCommandKind::SetIntPair,
                                  [&](GraphSetIntPairCommand& p) { p = {Read(c), x, y}; });
}

void CommandBlock_Dispose(const GraphEntryHandle* a, const GraphEntryHandle* b) {
    CommandGraph* graph = Check(a, b);
    // The orrery prefix selects the engine function of the same name, not this entry point. It
    // acts at once and queues nothing.
    orrery::CommandBlock_Dispose(graph, *b);
}

// A graph handle that does not resolve is refused before the table is read.
void CommandBlock_Complete(const GraphEntryHandle* a, const GraphEntryHandle* b) {
    const GraphEntryHandle graphHandle = Read(a);
    // The graph is read from the table by the entry's index. A live handle whose index holds no
    // graph raises the graph-handle error here, where Check would give the general invalid-handle
    // one.
    CommandGraph* graph = GraphEntryHandle_IsLive(graphHandle) ? GraphTable_At(graphHandle.entry->index) : nullptr;
    if (graph == nullptr) Raise(kGraphHandleError);
    if (CommandGraph_Block(graph, Read(b)) == nullptr) Raise(kGraphInvalidHandleError);
    CommandGraph_CompleteBlock(graph, *b);
}

// The handle returned is what the other CommandBlock calls take as their second argument.
GraphEntryHandle CommandBlock_Create(const GraphEntryHandle* a) {
    if (!GraphEntryHandle_IsLive(Read(a))) Raise(kGraphHandleError);
    return CommandGraph_CreateBlock(CommandGraph_FromHandle(*a));
}

// Takes an entry from the graph's pool and queues nothing, so the script holds a handle that no
// command mentions yet.
GraphEntryHandle Graph_NewEntryHandle(const GraphEntryHandle* a) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
    return {entry, entry->version};
}

// This is the clock the key and hold calls compare with, so the value returned is the lowest one
// they accept while it stays unchanged.
uint64_t Graph_GetClock(const GraphEntryHandle* a) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    return graph->currentClock;
}

// The caller's buffer must have room for the whole of state16. A null buffer is skipped, but the
// graph handle is checked either way.
void Graph_GetState16(const GraphEntryHandle* a, uint8_t* out) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    if (out != nullptr) std::memcpy(out, graph->state16, sizeof graph->state16);
}

// The output table: an index outside it is an argument error.
const GraphOutputRecord* RequireOutput(CommandGraph* graph, int32_t index) {
    const GraphOutputRecord* record = CommandGraph_Output(graph, index);
    if (record == nullptr) {
        ScriptError error{};
        // The message contains %d, so it serves as the format itself, unlike the texts Raise sends
        // through %s. Index 7 gives "Graph output 7 does not exist".
        Script_MakeArgumentError(&error, kGraphOutputIndexError, index);
        FatalError(&error);
    }
    return record;
}
// The graph of A, with B checked live as a block of it.
CommandGraph* RequireGraphAndBlock(const GraphEntryHandle* a, const GraphEntryHandle* b) {
    // Unlike Check, this resolves the graph before it looks at the block and reports an unresolved
    // graph with the graph's own message, so a script can tell the two failures apart.
    if (!GraphEntryHandle_IsLive(Read(a))) Raise(kGraphHandleError);
    if (!GraphEntryHandle_IsLive(Read(b))) Raise(kGraphInvalidHandleError);
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    if (CommandGraph_Block(graph, Read(b)) == nullptr) Raise(kGraphInvalidHandleError);
    return graph;
}

int32_t Graph_GetOutputCount(const GraphEntryHandle* a) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    return static_cast<int32_t>(graph->outputs.size());
}
// The index is checked even when out is null, so a wrong index raises in both cases.
void Graph_GetOutputValue(const GraphEntryHandle* a, int32_t index, float* out) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    const GraphOutputRecord* record = RequireOutput(graph, index);
    if (out != nullptr) std::memcpy(out, record->value, sizeof record->value);
}
// RequireOutput does not return null, so the clock can be read from its result directly.
uint64_t Graph_GetOutputClock(const GraphEntryHandle* a, int32_t index) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    return RequireOutput(graph, index)->clock;
}
int32_t Graph_GetBlockOutputCount(const GraphEntryHandle* a, const GraphEntryHandle* b) {
    return CommandGraph_BlockOutputCount(RequireGraphAndBlock(a, b), *b);
}
bool Graph_IsOutputFromBlock(const GraphEntryHandle* a, const GraphEntryHandle* b, int32_t index) {
    const GraphOutputRecord* record = RequireOutput(RequireGraphAndBlock(a, b), index);
    // Entry and version must both match. The same entry with another version is a different handle
    // and does not count as this block.
    return record->block.entry == b->entry && record->block.version == b->version;
}

// The payload of an attach command. The resource pointer stands for one reference that travels
// with the command, so it cannot be dropped or copied like plain data.
struct GraphAttachResourceCommand {
    GraphEntryHandle target;
    GraphResource* resource;
    int32_t a;
    int32_t b;
    uint8_t zero;
    uint8_t flag;
};
static_assert(sizeof(GraphAttachResourceCommand) <= sizeof(GraphCommand));

// The command holds its own reference; the one taken for the lookup is
// dropped once the command is appended. An unknown id queues nothing.
void CommandBlock_AttachResource(const GraphEntryHandle* a, const GraphEntryHandle* b, const GraphEntryHandle* c,
                                 int32_t x, int32_t y, int32_t resourceId, bool flag) {
    CommandGraph* graph = Check(a, b);
    GraphResource* resource = GraphResource_Find(resourceId);
    if (resource == nullptr) Raise(kGraphResourceError);
    // One reference is for this function and one for the command. If the count is n here, it is n
    // + 2 after both calls, and the release at the end leaves n + 1. The unknown-id test comes
    // earlier, so a refused call changes no count.
    GraphResource_Retain(resource);
    GraphResource_Retain(resource);
    Queue<GraphAttachResourceCommand>(graph, b, GraphCommandKind::AttachResource,
                                      [&](GraphAttachResourceCommand& p) {
                                          // The target goes in without a check, and a null pointer
                                          // becomes the null handle.
                                          p = {Read(c), resource, x, y, 0, static_cast<uint8_t>(flag ? 1 : 0)};
                                      });
    GraphResource_Release(resource);
}

// Used where the arguments are fine but the graph's state forbids the call, so it makes an
// exception from the message and not an argument error.
[[noreturn]] void RaiseMessage(const char* message) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    FatalError(&error);
}

// There is no separate liveness test; CommandGraph_FromHandle alone decides whether the handle is
// good.
CommandGraph* RequireGraph(const GraphEntryHandle* a) {
    CommandGraph* graph = CommandGraph_FromHandle(Read(a));
    if (graph == nullptr) Raise(kGraphHandleError);
    return graph;
}

// A runtime handle keeping the object alive for the graph; 0 for none.
uintptr_t KeepingHandle(ScriptObject* held) {
    return held != nullptr && g_scriptRuntime.ScriptRuntime_NewHandle != nullptr
               ? g_scriptRuntime.ScriptRuntime_NewHandle(held, 0)
               : 0;
}

int32_t Graph_RegisterManagedObject(const GraphEntryHandle* a, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    // The graph is resolved before KeepingHandle runs, so a bad graph handle raises without
    // leaving a runtime handle that nobody would free.
    CommandGraph* graph = RequireGraph(a);
    return ManagedObjectMap_Add(graph, KeepingHandle(held));
}

// Does not go through Queue: the block, the parent and the keeping handle are passed to
// CommandGraph_CreateChild, which supplies the new handle. Check comes first, so a refused call
// creates no runtime handle.
GraphEntryHandle CommandBlock_CreateChild(const GraphEntryHandle* a, const GraphEntryHandle* b,
                                         const GraphEntryHandle* c, ScriptObject* object, uint64_t wordA,
                                         uint64_t wordB, uint64_t wordC) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    CommandGraph* graph = Check(a, b, c, Target::Usable);
    return CommandGraph_CreateChild(graph, *b, *c, KeepingHandle(held), wordA, wordB, wordC);
}

// The id is the number Graph_RegisterManagedObject returned, taken here as unsigned.
bool Graph_UnregisterManagedObject(const GraphEntryHandle* a, uint32_t id) {
    return ManagedObjectMap_Remove(RequireGraph(a), id);
}

// Counts a run on the graph and does nothing else here. A graph that is already running is refused
// before the counter changes.
void Graph_RunA(const GraphEntryHandle* a) {
    CommandGraph* graph = RequireGraph(a);
    if (graph->isRunning != 0) RaiseMessage(kGraphRunningError);
    ++graph->runsA;
}

// Like Graph_RunA with its own counter, but subState must also be 0. The running test is first, so
// its message is the one given when both conditions fail.
void Graph_RunB(const GraphEntryHandle* a) {
    CommandGraph* graph = RequireGraph(a);
    if (graph->isRunning != 0) RaiseMessage(kGraphRunningError);
    if (graph->subState != 0) RaiseMessage(kGraphSubStateError);
    ++graph->runsB;
}

// Marks a managed type as needed by the kernel records built from it.
void ManagedType_Prepare(ScriptObject* type, bool) { (void)type; }

// The build writes through the thread's current-result slot, pointed at the
// caller's result for the call and restored after it.
void BuildKernelRecord(const uint64_t* pairs, int32_t pairCount, uint32_t flags, uint64_t* result) {
    uint64_t* previous = KernelRecord_CurrentResultSlot();
    KernelRecord_SetCurrentResultSlot(result);
    KernelRecord_Build(pairs, pairCount, flags);
    // Putting the previous slot back lets builds nest: an inner build leaves the outer one's
    // result pointer as it found it.
    KernelRecord_SetCurrentResultSlot(previous);
}

// The word is only the object's address and keeps nothing alive, so the object has to be held by
// something else while the word is in use.
uint64_t Word(ScriptObject* object) { return reinterpret_cast<uintptr_t>(object); }

void KernelRecord_Create1(ScriptObject* type, ScriptObject* second, uint64_t* result) {
    ManagedType_Prepare(type, true);
    ManagedType_Prepare(second, true);
    const uint64_t pairs[2] = {Word(type), Word(second)};
    // The count is in pairs, not words: two words go with a count of 1, and the four words in the
    // functions below go with 2.
    BuildKernelRecord(pairs, 1, 0, result);
}

void KernelRecord_Create2(ScriptObject* a0, ScriptObject* a1, ScriptObject* b0, ScriptObject* b1, uint64_t* result) {
    for (ScriptObject* type : {a0, a1, b0, b1}) ManagedType_Prepare(type, true);
    const uint64_t pairs[4] = {Word(a0), Word(a1), Word(b0), Word(b1)};
    BuildKernelRecord(pairs, 2, 0, result);
}

// Passes the same two pairs as KernelRecord_Create2; the flags value of 1 in place of 0 is the
// whole difference.
void KernelRecord_CreateVariant(ScriptObject* a0, ScriptObject* a1, ScriptObject* b0, ScriptObject* b1,
                                uint64_t* result) {
    for (ScriptObject* type : {a0, a1, b0, b1}) ManagedType_Prepare(type, true);
    const uint64_t pairs[4] = {Word(a0), Word(a1), Word(b0), Word(b1)};
    BuildKernelRecord(pairs, 2, 1, result);
}

// The same, then the caller's runtime handle is freed.
void KernelRecord_CreateWithRelease(ScriptObject* a0, ScriptObject* a1, ScriptObject* b0, ScriptObject* b1,
                                    uintptr_t released, uint64_t* result) {
    // The record is built before the handle is freed, so whatever the handle keeps alive is still
    // held while the build reads the words.
    KernelRecord_Create2(a0, a1, b0, b1, result);
    if (released != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr) ScriptRuntimeApi_FreeHandle(released);
}

// A buffer a kernel record was handed goes back to the buffer manager's
// pool, which clears the handle; a handle naming none is left alone.
void PooledBlock_Release(PooledBufferHandle* handle) {
    if (handle != nullptr && !PooledBuffer_IsNone(*handle)) PooledBuffer_Release(PooledBufferPool_Global(), handle, 1);
}

GraphEntryHandle Graph_Create() { return orrery::Graph_Create(); }
// A null pointer reaches the engine function as the null handle.
void Graph_Dispose(const GraphEntryHandle* a) { orrery::Graph_Dispose(Read(a)); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The two int pair entries are written out with Binding because a template instantiation has no
// plain function name that could serve as the managed name.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Graph_Create),
    ORRERY_SCRIPT_ENTRY(Graph_Dispose),
    ORRERY_SCRIPT_ENTRY(Graph_NewEntryHandle),
    ORRERY_SCRIPT_ENTRY(Graph_GetClock),
    ORRERY_SCRIPT_ENTRY(Graph_GetState16),
    ORRERY_SCRIPT_ENTRY(Graph_GetOutputCount),
    ORRERY_SCRIPT_ENTRY(Graph_GetOutputValue),
    ORRERY_SCRIPT_ENTRY(Graph_GetOutputClock),
    ORRERY_SCRIPT_ENTRY(Graph_GetBlockOutputCount),
    ORRERY_SCRIPT_ENTRY(Graph_IsOutputFromBlock),
    ORRERY_SCRIPT_ENTRY(CommandBlock_Create),
    ORRERY_SCRIPT_ENTRY(CommandBlock_CreateNode),
    ORRERY_SCRIPT_ENTRY(CommandBlock_SetParameter),
    ORRERY_SCRIPT_ENTRY(CommandBlock_AddParameterKey),
    ORRERY_SCRIPT_ENTRY(CommandBlock_HoldParameter),
    ORRERY_SCRIPT_ENTRY(CommandBlock_QueueRequest),
    ORRERY_SCRIPT_ENTRY(CommandBlock_Connect),
    ORRERY_SCRIPT_ENTRY(CommandBlock_DisconnectByHandle),
    ORRERY_SCRIPT_ENTRY(CommandBlock_Disconnect),
    ORRERY_SCRIPT_ENTRY(CommandBlock_SetVectorValue),
    ORRERY_SCRIPT_ENTRY(CommandBlock_AddVectorKey),
    ORRERY_SCRIPT_ENTRY(CommandBlock_HoldVector),
    ORRERY_SCRIPT_ENTRY(CommandBlock_ReleaseNode),
    Binding("CommandBlock_AddIntPairA", &AddIntPair<1>),
    Binding("CommandBlock_AddIntPairB", &AddIntPair<0>),
    ORRERY_SCRIPT_ENTRY(CommandBlock_SetIntPair),
    ORRERY_SCRIPT_ENTRY(CommandBlock_Dispose),
    ORRERY_SCRIPT_ENTRY(CommandBlock_Complete),
    ORRERY_SCRIPT_ENTRY(CommandBlock_AttachResource),
    ORRERY_SCRIPT_ENTRY(Graph_RegisterManagedObject),
    ORRERY_SCRIPT_ENTRY(CommandBlock_CreateChild),
    ORRERY_SCRIPT_ENTRY(Graph_UnregisterManagedObject),
    ORRERY_SCRIPT_ENTRY(Graph_RunA),
    ORRERY_SCRIPT_ENTRY(Graph_RunB),
    ORRERY_SCRIPT_ENTRY(KernelRecord_Create1),
    ORRERY_SCRIPT_ENTRY(KernelRecord_Create2),
    ORRERY_SCRIPT_ENTRY(KernelRecord_CreateVariant),
    ORRERY_SCRIPT_ENTRY(KernelRecord_CreateWithRelease),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PooledBlock_Release, 0),
};

}  // namespace

// The array has static storage, so a table that refers to it stays valid for the whole run.
BindingTable GraphCommandBindings_Table() { return kBindings; }

// Registers the same array that GraphCommandBindings_Table returns, so the two cannot differ.
void GraphCommandBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
