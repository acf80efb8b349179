/*
 * Keeps graphs of playback nodes and turns script handles into pointers and back through one
 * shared entry pool. A graph owns its nodes, and a node owns its channel reference and channel, so
 * destroying the graph tears down everything below it. Setters store the value in the node first
 * and then copy it to the channel if there is one, so the node's value holds with or without a
 * channel. The pool has to be installed before the first graph or handle is made.
 */
#include "audio/playback_node.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "audio/sound_asset.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr MemoryLabel kHandleEntryLabel = 58;
HandleEntryPool g_playbackHandleEntries;
bool g_playbackPoolInstalled = false;

HandleEntry* TakeEntry(void* target) {
    HandleEntry* entry = HandleEntryPool_Acquire(&g_playbackHandleEntries);
    // The release store pairs with the acquire load in the FromHandle functions, so a thread that
    // reads the pointer also sees the object as it was built before this store.
    entry->target.store(target, std::memory_order_release);
    return entry;
}

void GiveBack(HandleEntry* entry) {
    // A node whose handle was never asked for has no entry. Once the pool is uninstalled its
    // entries are gone with it, so graphs destroyed later skip this step.
    if (entry != nullptr && g_playbackPoolInstalled) HandleEntryPool_Release(&g_playbackHandleEntries, entry);
}

void DestroyNode(PlaybackNode* node) {
    GiveBack(node->handleEntry);
    if (node->channelRef != nullptr) {
        delete node->channelRef->channel;
        delete node->channelRef;
    }
    delete node;
}

}  // namespace

void PlaybackNode_InstallPool() {
    if (g_playbackPoolInstalled) return;
    HandleEntryPool_Init(&g_playbackHandleEntries, kHandleEntryLabel);
    g_playbackPoolInstalled = true;
}

void PlaybackNode_UninstallPool() {
    if (!g_playbackPoolInstalled) return;
    HandleEntryPool_Destroy(&g_playbackHandleEntries);
    g_playbackPoolInstalled = false;
}

HandleEntryPool* PlaybackNode_Pool() { return &g_playbackHandleEntries; }

// Graphs and nodes share the entry pool; a graph's entry holds its pointer
// with bit 0 set, so a graph's handle passed where a node's is expected (or
// the other way round) reads as invalid instead of as the other type.
inline constexpr uintptr_t kGraphTargetTag = 1;

PlaybackGraph* PlaybackGraph_Create() {
    auto* graph = new PlaybackGraph();
    // An object from new is aligned, so bit 0 of its address is free for the tag: a graph at
    // 0x1000 is stored as 0x1001.
    graph->handleEntry = TakeEntry(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(graph) | kGraphTargetTag));
    return graph;
}

void PlaybackGraph_Destroy(PlaybackGraph* graph) {
    if (graph == nullptr) return;
    // Nodes are destroyed through the graph's list, which is why PlaybackNode_Create puts each new
    // node there before handing out its handle.
    for (PlaybackNode* node : graph->nodes) DestroyNode(node);
    GiveBack(graph->handleEntry);
    delete graph;
}

NodeHandle PlaybackGraph_GetHandle(PlaybackGraph* graph) { return NodeHandle_FromEntry(graph->handleEntry); }

PlaybackGraph* PlaybackGraph_FromHandle(const NodeHandle& handle) {
    // Validity comes first: a returned entry can be taken again for another object, and only the
    // version tells an old handle from a new one.
    if (!NodeHandle_IsValid(handle)) return nullptr;
    const auto bits = reinterpret_cast<uintptr_t>(handle.entry->target.load(std::memory_order_acquire));
    if ((bits & kGraphTargetTag) == 0) return nullptr;
    return reinterpret_cast<PlaybackGraph*>(bits & ~kGraphTargetTag);
}

int32_t PlaybackGraph_GetOwnerId(const PlaybackGraph* graph) { return graph->ownerId; }

void PlaybackGraph_SetOwnerId(PlaybackGraph* graph, int32_t id) { graph->ownerId = id; }

int32_t PlaybackGraph_GetNodeCount(const PlaybackGraph* graph) { return static_cast<int32_t>(graph->nodes.size()); }

void PlaybackGraph_SetPaused(PlaybackGraph* graph, bool paused) {
    graph->paused = paused ? 1 : 0;
    for (PlaybackNode* node : graph->nodes)
        if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->paused = graph->paused;
}

NodeHandle PlaybackNode_GetHandle(PlaybackNode* node) {
    // The entry is taken once and kept until the node is destroyed, so repeated calls answer
    // handles to the same entry.
    if (node->handleEntry == nullptr) node->handleEntry = HandleEntryPool_Acquire(&g_playbackHandleEntries);
    node->handleEntry->target.store(node, std::memory_order_release);
    return NodeHandle_FromEntry(node->handleEntry);
}

PlaybackNode* PlaybackNode_FromHandle(const NodeHandle& handle) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    const auto bits = reinterpret_cast<uintptr_t>(handle.entry->target.load(std::memory_order_acquire));
    // A graph's entry passes the validity check as well; only the tag bit keeps its pointer from
    // being read as a node.
    if ((bits & kGraphTargetTag) != 0) return nullptr;
    return reinterpret_cast<PlaybackNode*>(bits);
}

AudioError PlaybackNode_HandleError(const NodeHandle& handle) {
    const bool isNull = handle.entry == kNullNodeHandle.entry && handle.version == kNullNodeHandle.version;
    return isNull ? AudioError::kNullReference : AudioError::kArgument;
}

int32_t PlaybackNode_GetAssetId(const PlaybackNode* node) { return node->assetId; }

bool PlaybackNode_GetFlag(const PlaybackNode* node) { return node->nodeFlag != 0; }

void PlaybackNode_SetFlag(PlaybackNode* node, bool value) {
    node->nodeFlag = value ? 1 : 0;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->flag = node->nodeFlag;
}

float PlaybackNode_GetGain(const PlaybackNode* node) { return node->nodeGain; }

void PlaybackNode_SetGain(PlaybackNode* node, float value) {
    node->nodeGain = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) {
        // The channel gets the product while the node keeps the plain gain: 0.5 with a factor of
        // 0.5 sets 0.25 on the channel, and PlaybackNode_GetGain still answers 0.5. The product
        // has to be stored before AudioManager_ApplyChannelGain is called with the channel.
        channel->gain = node->nodeGain * node->nodeGainFactor;
        AudioManager_ApplyChannelGain(channel);
    }
}

float PlaybackNode_GetValueA(const PlaybackNode* node) { return node->nodeValueA; }

void PlaybackNode_SetValueA(PlaybackNode* node, float value) {
    node->nodeValueA = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->valueA = value;
}

float PlaybackNode_GetValueB(const PlaybackNode* node) { return node->nodeValueB; }

void PlaybackNode_SetValueB(PlaybackNode* node, float value) {
    node->nodeValueB = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->valueB = value;
}

double PlaybackNode_GetTimeA(const PlaybackNode* node) { return node->nodeTimeA; }
double PlaybackNode_GetTimeB(const PlaybackNode* node) { return node->nodeTimeB; }

void PlaybackNode_SetTimeA(PlaybackNode* node, double value) {
    // Both times share dirty bit 0, and storing an equal value leaves it as it was. NaN equals
    // nothing, itself included, so setting it marks the node each time.
    if (!(node->nodeTimeA == value)) node->nodeDirty |= 1;
    node->nodeTimeA = value;
}

void PlaybackNode_SetTimeB(PlaybackNode* node, double value) {
    if (!(node->nodeTimeB == value)) node->nodeDirty |= 1;
    node->nodeTimeB = value;
}

float PlaybackNode_GetTime(const PlaybackNode* node) {
    int32_t id = node->assetId;
    // The asset is held by instance id and looked up on each call, with id 0 skipping the lookup.
    // An id that does not lead to a sound asset ends in the warning and a time of 0.
    const SoundAsset* asset = SoundAsset_Cast(id != 0 ? ResolveInstanceId(&id) : nullptr);
    if (asset == nullptr) {
        LogRecord record;
        record.message = "The playback node has no sound asset to play";
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindValueWarning;
        LogReport(record);
        return 0.0f;
    }
    const float frequency = static_cast<float>(static_cast<uint32_t>(SoundAsset_GetFrequency(asset)));
    // Guards the division below. Otherwise the result is samples over frequency: position 22050 at
    // 44100 Hz gives 0.5 seconds.
    if (frequency <= 0.0f) return 0.0f;
    return static_cast<float>(AudioChannel_QueryPosition(node->channelRef, 0, 0)) / frequency;
}

bool PlaybackNode_Create(const NodeHandle& graphHandle, EngineObject* asset, bool flag, NodeHandle* out,
                         AudioError* error) {
    // The graph is resolved before anything is allocated, so a bad handle leaves no node behind
    // and out untouched. On success error is not written.
    PlaybackGraph* graph = PlaybackGraph_FromHandle(graphHandle);
    if (graph == nullptr) {
        *error = PlaybackNode_HandleError(graphHandle);
        return false;
    }
    auto* node = new PlaybackNode();
    node->graph = graph;
    graph->nodes.push_back(node);
    PlaybackNode_SetAssetObject(node, asset);
    PlaybackNode_SetFlag(node, flag);
    *out = PlaybackNode_GetHandle(node);
    return true;
}

void PlaybackNode_SetAssetObject(PlaybackNode* node, const EngineObject* asset) {
    node->assetId = asset != nullptr ? asset->instanceId : 0;
}

void PlaybackNode_Invoke(PlaybackNode* node, int32_t samples) {
    // Clamping comes before the unsigned cast, since -1 would otherwise turn into position
    // 4294967295.
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef))
        AudioManager_SetPosition(channel, static_cast<uint32_t>(std::max(samples, 0)));
}

bool PlaybackNode_GetRelatedHandle(PlaybackNode* node, NodeHandle* out) {
    // Without a related node out keeps its old value. With one, this call may be what takes that
    // node's entry from the pool.
    if (node->related == nullptr) return false;
    *out = PlaybackNode_GetHandle(node->related);
    return true;
}

}  // namespace orrery
