/*
 * Keeps playback graphs and their nodes and turns them into handles and back. A graph owns its
 * nodes, and both draw handle entries from one pool, which must be installed before the first
 * graph is created. Node setters store the value in the node and, when a channel exists, copy it
 * there too, so the getters answer from the node with or without a channel. Assets are held by
 * instance id and looked up when needed.
 */
#include "audio/audio_playback_node.h"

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

// The release store pairs with the acquire load in the FromHandle functions, so a thread that
// reads the pointer also sees the object it points to.
HandleEntry* TakeEntry(void* target) {
    HandleEntry* entry = HandleEntryPool_Acquire(&g_playbackHandleEntries);
    entry->target.store(target, std::memory_order_release);
    return entry;
}

// A node whose handle was never asked for has no entry. Once the pool is destroyed its entries
// must not be released into it, so a graph destroyed after uninstall skips this step.
void GiveBack(HandleEntry* entry) {
    if (entry != nullptr && g_playbackPoolInstalled) HandleEntryPool_Release(&g_playbackHandleEntries, entry);
}

// The node owns its channel reference and the channel object behind it; the channel goes first
// because it is reached through the reference.
void DestroyNode(AudioPlaybackNode* node) {
    GiveBack(node->handleEntry);
    if (node->channelRef != nullptr) {
        delete node->channelRef->channel;
        delete node->channelRef;
    }
    delete node;
}

}  // namespace

void AudioPlaybackNode_InstallPool() {
    // A second Init would reset a pool whose entries are in use.
    if (g_playbackPoolInstalled) return;
    HandleEntryPool_Init(&g_playbackHandleEntries, kHandleEntryLabel);
    g_playbackPoolInstalled = true;
}

void AudioPlaybackNode_UninstallPool() {
    if (!g_playbackPoolInstalled) return;
    HandleEntryPool_Destroy(&g_playbackHandleEntries);
    g_playbackPoolInstalled = false;
}

HandleEntryPool* AudioPlaybackNode_Pool() { return &g_playbackHandleEntries; }

// Graphs and nodes share the entry pool; a graph's entry holds its pointer
// with bit 0 set, so a graph's handle passed where a node's is expected (or
// the other way round) reads as invalid instead of as the other type.
inline constexpr uintptr_t kGraphTargetTag = 1;

AudioPlaybackGraph* AudioPlaybackGraph_Create() {
    auto* graph = new AudioPlaybackGraph();
    // The tag needs bit 0 of the address to be free, which the alignment of a new graph
    // guarantees: 0x1000 is stored as 0x1001. Unlike a node, a graph gets its entry at once.
    graph->handleEntry =
        TakeEntry(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(graph) | kGraphTargetTag));
    return graph;
}

// Destroys the nodes along with the graph, so node pointers obtained from it are dangling
// afterwards.
void AudioPlaybackGraph_Destroy(AudioPlaybackGraph* graph) {
    if (graph == nullptr) return;
    for (AudioPlaybackNode* node : graph->nodes) DestroyNode(node);
    GiveBack(graph->handleEntry);
    delete graph;
}

NodeHandle AudioPlaybackGraph_GetHandle(AudioPlaybackGraph* graph) {
    return NodeHandle_FromEntry(graph->handleEntry);
}

AudioPlaybackGraph* AudioPlaybackGraph_FromHandle(const NodeHandle& handle) {
    // Validity comes first, because the next line dereferences the entry.
    if (!NodeHandle_IsValid(handle)) return nullptr;
    const auto bits = reinterpret_cast<uintptr_t>(handle.entry->target.load(std::memory_order_acquire));
    if ((bits & kGraphTargetTag) == 0) return nullptr;
    // The tag is stripped before the cast; 0x1001 gives back 0x1000.
    return reinterpret_cast<AudioPlaybackGraph*>(bits & ~kGraphTargetTag);
}

int32_t AudioPlaybackGraph_GetOwnerId(const AudioPlaybackGraph* graph) { return graph->ownerId; }

void AudioPlaybackGraph_SetOwnerId(AudioPlaybackGraph* graph, int32_t id) { graph->ownerId = id; }

int32_t AudioPlaybackGraph_GetNodeCount(const AudioPlaybackGraph* graph) {
    return static_cast<int32_t>(graph->nodes.size());
}

// The state is kept in the graph and copied to the channels that exist now; nodes without a
// channel are skipped.
void AudioPlaybackGraph_SetPaused(AudioPlaybackGraph* graph, bool paused) {
    graph->paused = paused ? 1 : 0;
    for (AudioPlaybackNode* node : graph->nodes)
        if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef))
            channel->paused = graph->paused;
}

NodeHandle AudioPlaybackNode_GetHandle(AudioPlaybackNode* node) {
    // The entry is taken on the first request and reused later, so repeated calls do not use up
    // the pool. The pointer is stored without the tag, which marks it as a node.
    if (node->handleEntry == nullptr) node->handleEntry = HandleEntryPool_Acquire(&g_playbackHandleEntries);
    node->handleEntry->target.store(node, std::memory_order_release);
    return NodeHandle_FromEntry(node->handleEntry);
}

AudioPlaybackNode* AudioPlaybackNode_FromHandle(const NodeHandle& handle) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    const auto bits = reinterpret_cast<uintptr_t>(handle.entry->target.load(std::memory_order_acquire));
    if ((bits & kGraphTargetTag) != 0) return nullptr;
    return reinterpret_cast<AudioPlaybackNode*>(bits);
}

// Meant for a handle that FromHandle has already refused; it does not test validity itself. Only
// the exact null handle, entry and version both, is a null reference. A stale handle or one of the
// wrong type is an argument error.
AudioError AudioPlaybackNode_HandleError(const NodeHandle& handle) {
    const bool isNull = handle.entry == kNullNodeHandle.entry && handle.version == kNullNodeHandle.version;
    return isNull ? AudioError::kNullReference : AudioError::kArgument;
}

int32_t AudioPlaybackNode_GetAssetId(const AudioPlaybackNode* node) { return node->assetId; }

bool AudioPlaybackNode_GetFlag(const AudioPlaybackNode* node) { return node->nodeFlag != 0; }

void AudioPlaybackNode_SetFlag(AudioPlaybackNode* node, bool value) {
    node->nodeFlag = value ? 1 : 0;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->flag = node->nodeFlag;
}

float AudioPlaybackNode_GetGain(const AudioPlaybackNode* node) { return node->nodeGain; }

void AudioPlaybackNode_SetGain(AudioPlaybackNode* node, float value) {
    node->nodeGain = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) {
        // The channel gets the product while the node keeps the plain gain: 0.5 with a factor of
        // 0.5 sends 0.25, and GetGain still answers 0.5. It is stored before the call below, which
        // receives nothing but the channel.
        channel->gain = node->nodeGain * node->nodeGainFactor;
        AudioManager_ApplyChannelGain(channel);
    }
}

float AudioPlaybackNode_GetValueA(const AudioPlaybackNode* node) { return node->nodeValueA; }

void AudioPlaybackNode_SetValueA(AudioPlaybackNode* node, float value) {
    node->nodeValueA = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->valueA = value;
}

float AudioPlaybackNode_GetValueB(const AudioPlaybackNode* node) { return node->nodeValueB; }

void AudioPlaybackNode_SetValueB(AudioPlaybackNode* node, float value) {
    node->nodeValueB = value;
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef)) channel->valueB = value;
}

double AudioPlaybackNode_GetTimeA(const AudioPlaybackNode* node) { return node->nodeTimeA; }
double AudioPlaybackNode_GetTimeB(const AudioPlaybackNode* node) { return node->nodeTimeB; }

void AudioPlaybackNode_SetTimeA(AudioPlaybackNode* node, double value) {
    // Both times share this dirty bit. A NaN equals nothing, so storing one marks the node each
    // time, even over another NaN.
    if (!(node->nodeTimeA == value)) node->nodeDirty |= 1;
    node->nodeTimeA = value;
}

void AudioPlaybackNode_SetTimeB(AudioPlaybackNode* node, double value) {
    if (!(node->nodeTimeB == value)) node->nodeDirty |= 1;
    node->nodeTimeB = value;
}

float AudioPlaybackNode_GetTime(const AudioPlaybackNode* node) {
    int32_t id = node->assetId;
    // Id 0 means no asset and is not looked up. An id that no longer resolves to a sound asset
    // takes the same path: a warning and a time of 0.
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
    // Prevents a division by zero; no warning is logged here.
    if (frequency <= 0.0f) return 0.0f;
    // Samples over samples per second: position 22050 at 44100 gives 0.5 seconds.
    return static_cast<float>(AudioChannel_QueryPosition(node->channelRef, 0, 0)) / frequency;
}

// On failure error is set and out is left untouched. A null asset is no failure: the node is
// created with asset id 0.
bool AudioPlaybackNode_Create(const NodeHandle& graphHandle, EngineObject* asset, bool flag, NodeHandle* out,
                              AudioError* error) {
    AudioPlaybackGraph* graph = AudioPlaybackGraph_FromHandle(graphHandle);
    if (graph == nullptr) {
        *error = AudioPlaybackNode_HandleError(graphHandle);
        return false;
    }
    auto* node = new AudioPlaybackNode();
    node->graph = graph;
    // From here on the graph owns the node and deletes it in AudioPlaybackGraph_Destroy.
    graph->nodes.push_back(node);
    AudioPlaybackNode_SetAssetObject(node, asset);
    AudioPlaybackNode_SetFlag(node, flag);
    *out = AudioPlaybackNode_GetHandle(node);
    return true;
}

void AudioPlaybackNode_SetAssetObject(AudioPlaybackNode* node, const EngineObject* asset) {
    node->assetId = asset != nullptr ? asset->instanceId : 0;
}

void AudioPlaybackNode_Invoke(AudioPlaybackNode* node, int32_t samples) {
    // Negative positions are raised to 0 before the unsigned cast, which would turn -1 into
    // 4294967295. Without a channel the call does nothing.
    if (AudioChannelObject* channel = AudioChannel_Object(node->channelRef))
        AudioManager_SetPosition(channel, static_cast<uint32_t>(std::max(samples, 0)));
}

bool AudioPlaybackNode_GetRelatedHandle(AudioPlaybackNode* node, NodeHandle* out) {
    // Without a related node out is left untouched, so the caller must check the result before
    // using it.
    if (node->related == nullptr) return false;
    *out = AudioPlaybackNode_GetHandle(node->related);
    return true;
}

}  // namespace orrery
