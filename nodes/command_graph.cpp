/*
 * Keeps graphs, their command blocks and their handle entries in pooled memory, and resolves the
 * plain handles scripts hold back to them. A handle is checked by address against the registered
 * chunks, then by version and index, and only then does its index or last word lead to a graph or
 * block record. A command is built in a fixed order: take a node, fill its payload, append it.
 * Disposing a block returns its nodes to the graph's pool, while its record stays until the graph
 * is destroyed.
 */
#include "nodes/command_graph.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#include <shared_mutex>

#include "core/memory/bookkeeping_allocator.h"
#include "core/memory/memory_label.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/command_graph.cpp";
constexpr int32_t kEntriesPerChunk = 64;

// Its address passes GraphHandleEntry_IsKnown and its version equals that of EntryHandle_Null, so
// the index of −1 is what keeps the null reply from counting as live.
GraphHandleEntry g_sentinelEntry{nullptr, -1, -1, 0};

// The entry chunks of every live pool, by first address: an address is an
// entry when it lies on an entry's start inside one of them. Never
// destroyed (handles may be checked while the process exits); any thread.
struct KnownChunks {
    // Held shared by lookups and exclusively while a chunk is added or erased.
    std::shared_mutex lock;
    std::map<uintptr_t, uintptr_t, std::less<uintptr_t>, BookkeepingAllocator<std::pair<const uintptr_t, uintptr_t>>>
        ends;
    // Chunks forgotten so far (changed under the exclusive lock).
    std::atomic<uint64_t> forgotten{0};
};
// The static pointer is initialised once even when threads race here, and since the object is
// built in raw storage no destructor runs at exit.
KnownChunks& Known() {
    alignas(KnownChunks) static unsigned char storage[sizeof(KnownChunks)];
    static auto* known = new (storage) KnownChunks();
    return *known;
}
constexpr size_t kChunkBytes = kEntriesPerChunk * sizeof(GraphHandleEntry);

// The chunk the calling thread found last: a script's calls on one graph
// name entries of the same few chunks, and a hit needs neither the lock nor
// the map while no chunk has been forgotten since it was found.
struct KnownChunkHit {
    uintptr_t start = 0;
    uint64_t forgotten = ~uint64_t{0};  // never a count: no chunk yet
};
thread_local KnownChunkHit t_knownChunk;

// The graphs by slot, and the entries their handles point at. Made on first
// use; graphs are created and disposed on the main thread.
struct GraphTable {
    GraphEntryPool entries;
    LabeledArray<CommandGraph*> graphs;
};
GraphTable* g_graphTable = nullptr;

GraphTable* Table() {
    if (g_graphTable == nullptr) {
        g_graphTable = new GraphTable;
        GraphEntryPool_Init(&g_graphTable->entries);
        LabeledArray_Init(g_graphTable->graphs, kGraphCommandLabel);
    }
    return g_graphTable;
}

// Zeroing on return lets a taker write only its own command's bytes and leave the rest of the 128
// at zero.
void ZeroAndPool(CommandGraph* graph, CommandNode* node) {
    std::memset(node->payload, 0, sizeof(GraphCommand));
    LockFreeStack_Push(graph->nodePool, node);
}

// The payload goes first because its address is held in the node. Both come from
// CommandGraph_NewCommandNode and are released under the same label.
void FreeNode(CommandNode* node) {
    MemoryLabel_Release(node->payload, kGraphCommandLabel, kFile, kGraphCommandPayloadLine);
    MemoryLabel_Release(node, kGraphCommandLabel, kFile, __LINE__);
}

// Per thread, so that record builds on different threads do not write into each other's slot.
thread_local uint64_t* t_currentResultSlot = nullptr;

struct ResourceTable {
    std::mutex mutex;
    std::map<int32_t, GraphResource*> resources;
    int32_t nextId = 1;
};
ResourceTable* g_resources = nullptr;

ResourceTable* Resources() {
    if (g_resources == nullptr) g_resources = new ResourceTable;
    return g_resources;
}

// The caller takes the graph out of the table first, or drops the whole table afterwards. Blocks
// already disposed have no commands or spares left, so for them only the record is deleted.
void DestroyGraph(CommandGraph* graph) {
    for (auto& [id, record] : graph->managedObjects) ManagedObjectRecord_Release(&record);
    graph->managedObjects.clear();
    for (CommandBlockRecord* record : graph->blocks) {
        if (record == nullptr) continue;
        // headNode is not freed separately: it points at a node that is already among the
        // commands, and a second free would hit the same memory.
        for (const GraphQueuedCommand& command : record->commands) FreeNode(command.node);
        // The count ends this walk, not a null link, and `next` is read before the node holding it
        // is freed.
        for (CommandNode* node = record->spareNodes; record->spareCount != 0; --record->spareCount) {
            CommandNode* below = node->next;
            FreeNode(node);
            node = below;
        }
        LabeledArray_FreeAndReset(record->commands);
        delete record;
    }
    LabeledArray_FreeAndReset(graph->blocks);
    while (auto* node = static_cast<CommandNode*>(LockFreeStack_Pop(graph->nodePool))) FreeNode(node);
    LockFreeStack_Destroy(graph->nodePool);
    // From here on, handles to this graph's blocks and children fail the address lookup, so their
    // freed entries are not read.
    GraphEntryPool_Destroy(&graph->entryPool);
    delete graph;
}

}  // namespace

const GraphEntryHandle EntryHandle_Null{&g_sentinelEntry, -1};

void GraphEntryPool_Init(GraphEntryPool* pool) {
    pool->free = LockFreeStack_Create();
    LabeledArray_Init(pool->chunks, kGraphCommandLabel);
    pool->nextIndex = 0;
}

// Works on the address alone and never reads through the pointer, which may be any value.
bool GraphHandleEntry_IsKnown(const GraphHandleEntry* entry) {
    if (entry == &g_sentinelEntry) return true;
    const auto address = reinterpret_cast<uintptr_t>(entry);
    KnownChunks& known = Known();
    const KnownChunkHit hit = t_knownChunk;
    // The unsigned subtraction tests both bounds at once, as an address below the start wraps to a
    // huge number. With 24-byte entries a chunk spans 1536 bytes: offset 48 is the third entry,
    // while offset 52 is inside the chunk but on no entry's start. The count must match as well,
    // or the remembered chunk may already be freed.
    if (address - hit.start < kChunkBytes && hit.forgotten == known.forgotten.load(std::memory_order_acquire))
        return (address - hit.start) % sizeof(GraphHandleEntry) == 0;
    std::shared_lock lock(known.lock);
    // Finds the first chunk that starts above the address, so the one before it is the only chunk
    // that can contain it.
    auto after = known.ends.upper_bound(address);
    if (after == known.ends.begin()) return false;
    const auto [start, end] = *std::prev(after);
    if (address >= end) return false;
    // Relaxed is enough here, because the count changes only under the exclusive lock and this
    // thread holds the shared one.
    t_knownChunk = {start, known.forgotten.load(std::memory_order_relaxed)};
    return (address - start) % sizeof(GraphHandleEntry) == 0;
}

void GraphEntryPool_Destroy(GraphEntryPool* pool) {
    {
        KnownChunks& known = Known();
        std::unique_lock lock(known.lock);
        // Chunks leave the map before their memory is released below; the other order would let a
        // lookup accept an address already freed.
        for (GraphHandleEntry* chunk : pool->chunks) known.ends.erase(reinterpret_cast<uintptr_t>(chunk));
        // Voids the chunk remembered by each thread, which would otherwise skip the map and still
        // accept the old range.
        known.forgotten.fetch_add(1, std::memory_order_release);
    }
    for (GraphHandleEntry* chunk : pool->chunks) MemoryLabel_Release(chunk, kGraphCommandLabel, kFile, __LINE__);
    LabeledArray_FreeAndReset(pool->chunks);
    LockFreeStack_Destroy(pool->free);
    pool->free = nullptr;
}

GraphHandleEntry* HandleEntryPool_Acquire(GraphEntryPool* pool) {
    // Covers the pop, the chunk list and the index counter together. Release pushes without this
    // mutex.
    std::lock_guard<std::mutex> lock(pool->chunksMutex);
    auto* entry = static_cast<GraphHandleEntry*>(LockFreeStack_Pop(pool->free));
    if (entry == nullptr) {
        auto* chunk = static_cast<GraphHandleEntry*>(
            MemoryLabel_Allocate(kChunkBytes, 16, kGraphCommandLabel, kFile, __LINE__));
        LabeledArray_PushBack(pool->chunks, chunk);
        // All but the first go onto the free stack, released and unnumbered.
        for (int32_t i = kEntriesPerChunk - 1; i >= 1; --i) {
            chunk[i] = GraphHandleEntry{nullptr, -1, 0, 0};
            LockFreeStack_Push(pool->free, &chunk[i]);
        }
        entry = &chunk[0];
        *entry = GraphHandleEntry{nullptr, -1, 0, 0};
        KnownChunks& known = Known();
        // The chunk becomes known before chunksMutex is dropped, so no entry of it is handed out
        // while a lookup would still deny it.
        std::unique_lock knownLock(known.lock);
        const auto start = reinterpret_cast<uintptr_t>(chunk);
        known.ends[start] = start + kChunkBytes;
    }
    entry->link = nullptr;
    // The counter only grows, so a recycled entry gets a new index, while its version stays as the
    // last release left it.
    entry->index = pool->nextIndex++;
    return entry;
}

// The version step kills old handles even after reuse: a handle {e, 0} is dead once e is released
// to version 1 and handed out again as {e, 1}. The push comes last, since another thread may take
// the entry as soon as it is on the stack.
void GraphEntryPool_Release(GraphEntryPool* pool, GraphHandleEntry* entry) {
    entry->index = -1;
    ++entry->version;
    entry->lastWord = 0;
    LockFreeStack_Push(pool->free, entry);
}

GraphEntryHandle Graph_Create() {
    GraphTable* table = Table();
    auto* graph = new CommandGraph;
    GraphEntryPool_Init(&graph->entryPool);
    graph->nodePool = LockFreeStack_Create();
    LabeledArray_Init(graph->blocks, kGraphCommandLabel);
    std::memset(graph->state16, 0, sizeof graph->state16);
    graph->currentClock = 0;
    graph->isRunning = 0;
    graph->subState = 0;
    graph->nextManagedId = 1;
    graph->runsA = 0;
    graph->runsB = 0;
    // The graph's own entry numbers the graph's nodes from 1: 0 is its root.
    HandleEntryPool_Acquire(&graph->entryPool);
    GraphHandleEntry* self = HandleEntryPool_Acquire(&table->entries);
    // Read before the push below, so the count is the slot the graph is about to get. Slots of
    // disposed graphs are nulled and not reused.
    self->index = static_cast<int32_t>(table->graphs.count);
    LabeledArray_PushBack(table->graphs, graph);
    graph->self = self;
    return {self, self->version};
}

CommandGraph* CommandGraph_FromHandle(const GraphEntryHandle& handle) {
    return GraphEntryHandle_IsLive(handle) ? GraphTable_At(handle.entry->index) : nullptr;
}

CommandGraph* GraphTable_At(int32_t index) {
    if (g_graphTable == nullptr || index < 0 || static_cast<uint64_t>(index) >= g_graphTable->graphs.count)
        return nullptr;
    return g_graphTable->graphs.data[index];
}

void Graph_Dispose(const GraphEntryHandle& handle) {
    CommandGraph* graph = CommandGraph_FromHandle(handle);
    if (graph == nullptr) return;
    // The slot and the entry are cleared before the graph is freed, so disposing the same handle
    // again finds nothing and returns.
    g_graphTable->graphs.data[handle.entry->index] = nullptr;
    GraphEntryPool_Release(&g_graphTable->entries, handle.entry);
    DestroyGraph(graph);
}

// Graph entries are not released one by one; destroying their pool makes the handles unknown. Both
// globals return to null, so later calls start with fresh tables and resource ids from 1 again.
void GraphTable_DestroyAll() {
    if (g_graphTable == nullptr) return;
    for (CommandGraph* graph : g_graphTable->graphs)
        if (graph != nullptr) DestroyGraph(graph);
    LabeledArray_FreeAndReset(g_graphTable->graphs);
    GraphEntryPool_Destroy(&g_graphTable->entries);
    delete g_graphTable;
    g_graphTable = nullptr;
    if (g_resources != nullptr) {
        // Deleted whatever their reference count, so no pointer from GraphResource_Find may be
        // used after this.
        for (auto& [id, resource] : g_resources->resources) delete resource;
        delete g_resources;
        g_resources = nullptr;
    }
}

GraphEntryHandle CommandGraph_CreateBlock(CommandGraph* graph) {
    // Keeps the count read for the slot and the push that fills it together when two threads
    // create blocks.
    std::lock_guard<std::mutex> lock(graph->blocksMutex);
    auto* record = new CommandBlockRecord{};
    record->inUse = 1;
    LabeledArray_Init(record->commands, kGraphCommandLabel);
    // Blocks and children draw on the same counter. In a new graph the first block takes 1, which
    // the slot number 0 then replaces, and the next child gets 2.
    GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
    // A block's entry names its record slot.
    entry->index = static_cast<int32_t>(graph->blocks.count);
    record->entry = entry;
    entry->lastWord = reinterpret_cast<uintptr_t>(record);
    LabeledArray_PushBack(graph->blocks, record);
    return {entry, entry->version};
}

// A block's entry keeps its record in the last word (cleared on release), so
// appends from script threads find it without the table's lock.
CommandBlockRecord* CommandGraph_Block(CommandGraph*, const GraphEntryHandle& block) {
    if (!GraphEntryHandle_IsLive(block)) return nullptr;
    // A child's entry keeps a last word of 0, so a live handle that names no block ends in null
    // here.
    auto* record = reinterpret_cast<CommandBlockRecord*>(static_cast<uintptr_t>(block.entry->lastWord));
    return record != nullptr && record->entry == block.entry ? record : nullptr;
}

CommandNode* CommandGraph_NewCommandNode() {
    auto* node = static_cast<CommandNode*>(
        MemoryLabel_Allocate(sizeof(CommandNode), alignof(CommandNode), kGraphCommandLabel, kFile, __LINE__));
    node->next = nullptr;
    node->payload = static_cast<GraphCommand*>(
        MemoryLabel_Allocate(sizeof(GraphCommand), 16, kGraphCommandLabel, kFile, kGraphCommandPayloadLine));
    // Matches the zeroed payload of a node that comes back from the pool.
    std::memset(node->payload, 0, sizeof(GraphCommand));
    return node;
}

CommandNode* CommandGraph_TakeNode(CommandGraph* graph) {
    if (auto* node = static_cast<CommandNode*>(LockFreeStack_Pop(graph->nodePool))) return node;
    return CommandGraph_NewCommandNode();
}

// Commands taken one at a time would cost two 16-byte exchanges each, one
// to take the node and one to give it back; a batch shares the first.
constexpr uint32_t kBlockNodeBatch = 32;

CommandNode* CommandBlock_TakeNode(CommandGraph* graph, CommandBlockRecord* record) {
    if (record == nullptr) return CommandGraph_TakeNode(graph);
    if (record->spareCount == 0) {
        uint32_t count = 0;
        void* first = LockFreeStack_PopChain(graph->nodePool, kBlockNodeBatch, &count);
        // An empty pool yields one new node, not a batch, so the pool grows only by nodes that are
        // returned.
        if (count == 0) return CommandGraph_NewCommandNode();
        record->spareNodes = static_cast<CommandNode*>(first);
        record->spareCount = count;
    }
    CommandNode* node = record->spareNodes;
    // The link is followed only while spares remain. After a batch of 32, the first call leaves 31
    // and the last leaves 0 and a null pointer. The node handed out keeps its old `next`, which
    // carries no meaning for the command order.
    record->spareNodes = --record->spareCount != 0 ? node->next : nullptr;
    return node;
}

// Takes over the node in either case: it is queued on a live block or goes back to the pool, so
// the caller must not touch it afterwards.
void CommandBlock_Append(CommandGraph* graph, const GraphEntryHandle& block, GraphCommandKind kind, CommandNode* node) {
    CommandBlockRecord* record = CommandGraph_Block(graph, block);
    if (record == nullptr) {
        ZeroAndPool(graph, node);
        return;
    }
    LabeledArray_PushBack(record->commands, GraphQueuedCommand{node, kind});
    if (record->headNode == nullptr) record->headNode = node;
}

void CommandBlock_Dispose(CommandGraph* graph, const GraphEntryHandle& block) {
    CommandBlockRecord* record = CommandGraph_Block(graph, block);
    if (record == nullptr) return;
    // Every command's node goes back with its payload zeroed, and the spares
    // as they are, linked into one chain pushed with one exchange; the head
    // is linked last, so it ends on top.
    CommandNode* top = nullptr;
    CommandNode* bottom = nullptr;
    // Puts a node on top of the private chain; the first one linked remains the bottom. Spares s1,
    // s2 and commands h, c with head h give h, c, s2, s1 from the top.
    auto link = [&](CommandNode* node) {
        LockFreeStack_SetLink(node, top);
        if (bottom == nullptr) bottom = node;
        top = node;
    };
    for (CommandNode* node = record->spareNodes; record->spareCount != 0; --record->spareCount) {
        // Read before linking, which overwrites the node's link.
        CommandNode* below = node->next;
        link(node);
        node = below;
    }
    record->spareNodes = nullptr;
    for (const GraphQueuedCommand& command : record->commands) {
        if (command.node == record->headNode) continue;
        std::memset(command.node->payload, 0, sizeof(GraphCommand));
        link(command.node);
    }
    if (record->headNode != nullptr) {
        std::memset(record->headNode->payload, 0, sizeof(GraphCommand));
        link(record->headNode);
    }
    // A block with neither commands nor spares has no chain to push.
    if (top != nullptr) LockFreeStack_PushChain(graph->nodePool, top, bottom);
    record->headNode = nullptr;
    LabeledArray_FreeAndReset(record->commands);
    record->inUse = 0;
    // Clears the last word and moves the version on, so a second dispose of this handle does
    // nothing. The record stays in its slot, marked unused, until the graph goes.
    GraphEntryPool_Release(&graph->entryPool, block.entry);
}

void CommandGraph_CompleteBlock(CommandGraph* graph, const GraphEntryHandle& block) {
    if (CommandBlockRecord* record = CommandGraph_Block(graph, block)) record->completed = 1;
}

GraphEntryHandle CommandGraph_CreateChild(CommandGraph* graph, const GraphEntryHandle& block,
                                          const GraphEntryHandle& parent, uintptr_t managedHandle, uint64_t wordA,
                                          uint64_t wordB, uint64_t wordC) {
    GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
    const GraphEntryHandle child{entry, entry->version};
    GraphCreateChildCommand command{};
    command.child = child;
    command.parent = parent;
    // Registered at once rather than when the command is applied, so the queued payload carries
    // just the id.
    command.managedId = managedHandle != 0 ? ManagedObjectMap_Add(graph, managedHandle) : 0;
    command.words[0] = wordA;
    command.words[1] = wordB;
    command.words[2] = wordC;
    CommandNode* node = CommandBlock_TakeNode(graph, CommandGraph_Block(graph, block));
    // Fills the first 64 of the payload's 128 bytes; the others are zero already.
    std::memcpy(node->payload, &command, sizeof command);
    CommandBlock_Append(graph, block, GraphCommandKind::CreateChild, node);
    return child;
}

void CommandGraph_WriteOutput(CommandGraph* graph, int32_t index, const float value[4],
                              const GraphEntryHandle& block) {
    if (index < 0 || index >= kGraphMaxOutputs) return;
    // Writing index 5 to an empty table makes six records, with 0 to 4 blank. Growth can move the
    // records, so a pointer from CommandGraph_Output must not be kept across a write.
    if (static_cast<size_t>(index) >= graph->outputs.size())
        graph->outputs.resize(static_cast<size_t>(index) + 1, GraphOutputRecord{{0, 0, 0, 0}, 0, {nullptr, 0}});
    GraphOutputRecord& record = graph->outputs[static_cast<size_t>(index)];
    std::memcpy(record.value, value, sizeof record.value);
    record.clock = graph->currentClock;
    record.block = block;
}

const GraphOutputRecord* CommandGraph_Output(const CommandGraph* graph, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < graph->outputs.size() ? &graph->outputs[static_cast<size_t>(index)]
                                                                           : nullptr;
}

// Compares handles by value without asking whether the block is live, so the count survives its
// disposal. A later block that reuses the entry has another version and does not match.
int32_t CommandGraph_BlockOutputCount(const CommandGraph* graph, const GraphEntryHandle& block) {
    int32_t count = 0;
    for (const GraphOutputRecord& record : graph->outputs)
        if (record.block.entry == block.entry && record.block.version == block.version) ++count;
    return count;
}

int32_t ManagedObjectMap_Add(CommandGraph* graph, uintptr_t handle) {
    const uint32_t id = graph->nextManagedId++;
    graph->managedObjects.emplace(id, ManagedObjectRecord{handle});
    return static_cast<int32_t>(id);
}

bool ManagedObjectMap_Remove(CommandGraph* graph, uint32_t id) {
    auto found = graph->managedObjects.lower_bound(id);
    // The search gives the first id not below the one asked for: with 1 and 3 present, asking for
    // 2 lands on 3 and must be rejected.
    if (found == graph->managedObjects.end() || found->first != id) return false;
    ManagedObjectRecord_Release(&found->second);
    graph->managedObjects.erase(found);
    return true;
}

// Zeroing the handle makes a repeated release harmless. The check on the runtime's function covers
// a runtime that does not provide it; the handle is then just dropped.
void ManagedObjectRecord_Release(ManagedObjectRecord* record) {
    if (record->handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr)
        ScriptRuntimeApi_FreeHandle(record->handle);
    record->handle = 0;
}

// Takes no reference. The pointer stays valid after the lock is gone because resources are deleted
// only in GraphTable_DestroyAll.
GraphResource* GraphResource_Find(int32_t id) {
    ResourceTable* table = Resources();
    std::lock_guard<std::mutex> lock(table->mutex);
    auto found = table->resources.find(id);
    return found != table->resources.end() ? found->second : nullptr;
}

int32_t GraphResource_Create() {
    ResourceTable* table = Resources();
    std::lock_guard<std::mutex> lock(table->mutex);
    auto* resource = new GraphResource;
    resource->references.store(1);
    const int32_t id = table->nextId++;
    table->resources.emplace(id, resource);
    return id;
}

// Relaxed suffices, as the caller already has the resource and the increment publishes no other
// data.
void GraphResource_Retain(GraphResource* resource) { resource->references.fetch_add(1, std::memory_order_relaxed); }
// The registry's own reference keeps every resource until uninstall.
void GraphResource_Release(GraphResource* resource) { resource->references.fetch_sub(1, std::memory_order_acq_rel); }

uint64_t* KernelRecord_CurrentResultSlot() { return t_currentResultSlot; }
// The slot belongs to the caller and must outlive each build on this thread until it is replaced
// or set to null.
void KernelRecord_SetCurrentResultSlot(uint64_t* slot) { t_currentResultSlot = slot; }

// The record word: the pairs folded together with the flags, so equal
// inputs give equal records.
void KernelRecord_Build(const uint64_t* pairs, int32_t pairCount, uint32_t flags) {
    uint64_t word = 0xCBF29CE484222325ull ^ flags;
    // The pairs lie flat, so a pairCount of 3 reads pairs[0] to pairs[5]. Multiplying after each
    // XOR makes the order of the words count.
    for (int32_t i = 0; i < 2 * pairCount; ++i) word = (word ^ pairs[i]) * 0x100000001B3ull;
    // Without a slot set on this thread the word is discarded.
    if (t_currentResultSlot != nullptr) *t_currentResultSlot = word;
}

}  // namespace orrery
