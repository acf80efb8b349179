// The engine side of the processing graphs scripts drive through command
// blocks: graphs addressed by entry handles, their blocks of pooled
// commands, the entry pool handles come from, and the fixed 128-byte
// command payloads. Script threads fill blocks; the engine applies a
// completed block on its own thread. The node pool and the entry free stack
// are lock-free, so nodes and entries go and come from any thread.
#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/lockfree/lock_free_stack.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

inline constexpr uint16_t kGraphCommandLabel = 31;
inline constexpr int kGraphCommandPayloadLine = 177;

// An entry handles point at: the free stack's link while free; index −1
// once released; version moves on at each release.
struct GraphHandleEntry {
    GraphHandleEntry* link;
    int32_t index;
    int32_t version;
    uint64_t lastWord;
};
static_assert(offsetof(GraphHandleEntry, index) == 8);
static_assert(offsetof(GraphHandleEntry, version) == 12);

// {entry, version}, compared without masking.
inline constexpr ScriptHandleKind kGraphEntryHandleKind{"graph entry", 0, 8, 8, 4, true};
struct GraphEntryHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kGraphEntryHandleKind;
    GraphHandleEntry* entry;
    int32_t version;
};
static_assert(sizeof(GraphEntryHandle) == 16);

// Whether the address is an entry of a live pool (or the null reply's). A
// handle is a plain value a script can build, so its entry is looked up here
// before it is read.
bool GraphHandleEntry_IsKnown(const GraphHandleEntry* entry);

// Live: an entry of a live pool, of the same version, not released.
inline bool GraphEntryHandle_IsLive(const GraphEntryHandle& handle) {
    return handle.entry != nullptr && GraphHandleEntry_IsKnown(handle.entry) &&
           handle.entry->version == handle.version && handle.entry->index != -1;
}
// Usable as a node: live and not the root (index 0).
inline bool GraphEntryHandle_IsUsable(const GraphEntryHandle& handle) {
    return GraphEntryHandle_IsLive(handle) && handle.entry->index != 0;
}
// The reply a request carries before it is answered.
extern const GraphEntryHandle EntryHandle_Null;

struct GraphEntryPool {
    LockFreeStack* free;
    std::mutex chunksMutex;
    LabeledArray<GraphHandleEntry*> chunks;
    int32_t nextIndex;
};

void GraphEntryPool_Init(GraphEntryPool* pool);
void GraphEntryPool_Destroy(GraphEntryPool* pool);
// A fresh entry (its index the next of the pool's), from the free stack when
// it has one.
GraphHandleEntry* HandleEntryPool_Acquire(GraphEntryPool* pool);
// Index −1, version + 1, last word 0, back onto the free stack.
void GraphEntryPool_Release(GraphEntryPool* pool, GraphHandleEntry* entry);

enum class GraphCommandKind : uint8_t {
    CreateNode = 0,
    SetParameter = 1,
    ParameterKey = 2,
    Request = 3,
    Connect = 4,
    DisconnectByHandle = 5,
    Disconnect = 6,
    SetVectorValue = 7,
    VectorKey = 8,
    ReleaseNode = 9,
    IntPair = 10,
    AttachResource = 11,
    CreateChild = 12,
    SetIntPair = 13,
};

struct alignas(16) GraphCommand {
    uint8_t bytes[128];
};
static_assert(sizeof(GraphCommand) == 128);

struct GraphCreateNodeCommand {
    GraphEntryHandle node;
    uint64_t kernelWordA;
    uint64_t kernelWordB;
    uint64_t wordC;
    int32_t intC;
    uint64_t wordD;
    int32_t intD;
    uint64_t kernelRecord;
};
struct GraphSetParameterCommand {
    GraphEntryHandle node;
    uint64_t parameter;
    int32_t valueA;
    float value;
    int32_t interpolation;
};
struct GraphParameterKeyCommand {
    GraphEntryHandle node;
    uint64_t parameter;
    int32_t valueA;
    uint64_t clock;
    float value;
    uint8_t hold;
};
struct GraphConnectCommand {
    GraphEntryHandle connection;
    GraphEntryHandle source;
    int32_t sourcePort;
    GraphEntryHandle destination;
    int32_t destinationPort;
};
struct GraphDisconnectByHandleCommand {
    GraphEntryHandle connection;
};
struct GraphDisconnectCommand {
    GraphEntryHandle source;
    int32_t sourcePort;
    GraphEntryHandle destination;
    int32_t destinationPort;
    uint8_t one;
};
struct GraphSetVectorCommand {
    GraphEntryHandle node;
    float vector[4];
    int32_t interpolation;
    uint8_t one;
};
struct GraphVectorKeyCommand {
    GraphEntryHandle node;
    uint64_t clock;
    float vector[4];
    uint8_t hold;
    uint8_t one;
};
struct GraphReleaseNodeCommand {
    GraphEntryHandle node;
};
struct GraphIntPairCommand {
    GraphEntryHandle node;
    int32_t a;
    int32_t b;
    uint8_t pairFlag;
};
struct GraphSetIntPairCommand {
    GraphEntryHandle node;
    int32_t a;
    int32_t b;
};
// A child node made below a parent, holding a managed object the graph
// keeps registered under managedId (0 for none).
struct GraphCreateChildCommand {
    GraphEntryHandle child;
    GraphEntryHandle parent;
    int32_t managedId;
    uint64_t words[3];
};
static_assert(offsetof(GraphCreateNodeCommand, kernelRecord) == 64);
static_assert(offsetof(GraphSetParameterCommand, interpolation) == 32);
static_assert(offsetof(GraphParameterKeyCommand, clock) == 32);
static_assert(offsetof(GraphParameterKeyCommand, hold) == 44);
static_assert(offsetof(GraphConnectCommand, destination) == 40);
static_assert(offsetof(GraphConnectCommand, destinationPort) == 56);
static_assert(offsetof(GraphDisconnectCommand, one) == 44);
static_assert(offsetof(GraphSetVectorCommand, one) == 36);
static_assert(offsetof(GraphVectorKeyCommand, hold) == 40);
static_assert(offsetof(GraphVectorKeyCommand, one) == 41);
static_assert(offsetof(GraphIntPairCommand, pairFlag) == 24);
static_assert(sizeof(GraphVectorKeyCommand) <= sizeof(GraphCommand));

struct CommandNode {
    CommandNode* next;
    GraphCommand* payload;
};

struct GraphQueuedCommand {
    CommandNode* node;
    GraphCommandKind kind;
};

struct CommandBlockRecord {
    uint8_t inUse;
    LabeledArray<GraphQueuedCommand> commands;
    CommandNode* headNode;
    GraphHandleEntry* entry;
    uint8_t completed;
    // Nodes taken from the pool for the block's next commands, linked
    // through `next`. Like `commands`, touched only by the block's writer.
    CommandNode* spareNodes;
    uint32_t spareCount;
};

// A managed object a script registered with the graph: a runtime handle
// that keeps it alive until it is unregistered.
struct ManagedObjectRecord {
    uintptr_t handle;
};

// A shared resource commands attach: counted references, taken by the
// command that holds one.
struct GraphResource {
    std::atomic<int32_t> references;
};

// What the graph produced at one of its outputs: the value, the graph's
// clock when it was produced, and the block whose commands produced it.
struct GraphOutputRecord {
    float value[4];
    uint64_t clock;
    GraphEntryHandle block;
};

struct CommandGraph {
    GraphHandleEntry* self;
    GraphEntryPool entryPool;
    LockFreeStack* nodePool;
    std::mutex blocksMutex;
    LabeledArray<CommandBlockRecord*> blocks;
    uint8_t state16[16];
    uint64_t currentClock;
    uint8_t isRunning;
    uint8_t subState;  // non-zero while the second run would be refused
    std::map<uint32_t, ManagedObjectRecord> managedObjects;
    uint32_t nextManagedId;
    int32_t runsA;
    int32_t runsB;
    std::vector<GraphOutputRecord> outputs;
};

// ---- Graphs -------------------------------------------------------------------

// A new graph in the module's table; its handle's entry index is its slot.
GraphEntryHandle Graph_Create();
// The graph of a live handle, else null.
CommandGraph* CommandGraph_FromHandle(const GraphEntryHandle& handle);
// The graph at a table slot (−1 or an empty slot: null).
CommandGraph* GraphTable_At(int32_t index);
void Graph_Dispose(const GraphEntryHandle& handle);
// Every graph freed; for the module's uninstall.
void GraphTable_DestroyAll();

// ---- Blocks -------------------------------------------------------------------

// A new open block of the graph; its handle's entry index is its record slot.
GraphEntryHandle CommandGraph_CreateBlock(CommandGraph* graph);
CommandBlockRecord* CommandGraph_Block(CommandGraph* graph, const GraphEntryHandle& block);
// A node from the pool, else a new node with a new 128-byte payload.
CommandNode* CommandGraph_TakeNode(CommandGraph* graph);
// A node for the next command of a block (its record, from
// CommandGraph_Block): from the block's spares, which are taken from the pool
// a batch at a time with one exchange, else a new node; without a record, as
// CommandGraph_TakeNode. Called by the block's writer only.
CommandNode* CommandBlock_TakeNode(CommandGraph* graph, CommandBlockRecord* record);
CommandNode* CommandGraph_NewCommandNode();
void CommandBlock_Append(CommandGraph* graph, const GraphEntryHandle& block, GraphCommandKind kind, CommandNode* node);
// Head node zeroed and pooled, commands freed and their nodes pooled (the
// block's spares with them, in one exchange, the head on top), entry released.
void CommandBlock_Dispose(CommandGraph* graph, const GraphEntryHandle& block);
void CommandGraph_CompleteBlock(CommandGraph* graph, const GraphEntryHandle& block);
// Queues the making of a child below `parent` on the block and answers the
// child's handle, its entry taken now so later commands can name it. A
// non-zero managed handle is registered with the graph, which releases it
// with the graph's other managed objects.
GraphEntryHandle CommandGraph_CreateChild(CommandGraph* graph, const GraphEntryHandle& block,
                                          const GraphEntryHandle& parent, uintptr_t managedHandle, uint64_t wordA,
                                          uint64_t wordB, uint64_t wordC);

// ---- Outputs ------------------------------------------------------------------

// The engine's write of output `index` (the table grows to hold it; outputs
// not yet written read zero at clock 0 from no block), stamped with the
// graph's current clock. An index outside 0 .. kGraphMaxOutputs − 1 writes
// nothing.
inline constexpr int32_t kGraphMaxOutputs = 4096;
void CommandGraph_WriteOutput(CommandGraph* graph, int32_t index, const float value[4],
                              const GraphEntryHandle& block);
// The record of output `index`, null outside the table.
const GraphOutputRecord* CommandGraph_Output(const CommandGraph* graph, int32_t index);
// How many outputs the block produced last.
int32_t CommandGraph_BlockOutputCount(const CommandGraph* graph, const GraphEntryHandle& block);

// ---- Managed objects, resources, kernel records ---------------------------------

// Registers the handle under a new id (ids count from 1).
int32_t ManagedObjectMap_Add(CommandGraph* graph, uintptr_t handle);
// Lower-bound search; a present id's record is released and erased.
bool ManagedObjectMap_Remove(CommandGraph* graph, uint32_t id);
void ManagedObjectRecord_Release(ManagedObjectRecord* record);

// The module's resources by id; null for an unknown id. A new resource
// starts with one reference, the registry's.
GraphResource* GraphResource_Find(int32_t id);
int32_t GraphResource_Create();
void GraphResource_Retain(GraphResource* resource);
void GraphResource_Release(GraphResource* resource);

// The thread's current-result slot the kernel-record build writes through.
uint64_t* KernelRecord_CurrentResultSlot();
void KernelRecord_SetCurrentResultSlot(uint64_t* slot);
// Builds a record word from the type pairs into the current result slot.
void KernelRecord_Build(const uint64_t* pairs, int32_t pairCount, uint32_t flags);

}  // namespace orrery
