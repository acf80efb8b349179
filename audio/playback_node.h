// Playback nodes: sound assets played through nodes of an engine-side
// graph, which scripts address by versioned handles ({entry, version}) in
// place of managed wrappers. A node gets its handle entry the first time a
// handle is asked for, from the module's entry pool; destroying the node
// gives the entry back, so every handle taken before reads as stale.
//
//   NodeHandle h{};
//   PlaybackNode_Create(graph, asset, true, &h);
//   PlaybackNode* node = PlaybackNode_FromHandle(h);   // null when stale
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_emitter.h"
#include "core/lockfree/handle_entry_pool.h"

namespace orrery {

struct PlaybackGraph;

struct PlaybackNode {
    HandleEntry* handleEntry = nullptr;
    int32_t assetId = 0;
    uint8_t nodeFlag = 0;
    float nodeGain = 1.0f;
    float nodeGainFactor = 1.0f;
    float nodeValueA = 0.0f;
    float nodeValueB = 0.0f;
    double nodeTimeA = 0.0;
    double nodeTimeB = 0.0;
    uint8_t nodeDirty = 0;
    AudioChannelRef* channelRef = nullptr;

    // Engine side.
    PlaybackGraph* graph = nullptr;
    PlaybackNode* related = nullptr;
    // Objects of the node found by name: their 16-byte records.
    struct NamedRecord {
        std::string name;
        AudioDeviceId record;
    };
    std::vector<NamedRecord> namedRecords;
};

// A graph of nodes; scripts hold it by its own handle.
struct PlaybackGraph {
    HandleEntry* handleEntry = nullptr;
    std::vector<PlaybackNode*> nodes;
    int32_t ownerId = 0;  // the object the graph plays for, 0 for none
    uint8_t paused = 0;
};

int32_t PlaybackGraph_GetOwnerId(const PlaybackGraph* graph);
void PlaybackGraph_SetOwnerId(PlaybackGraph* graph, int32_t id);
int32_t PlaybackGraph_GetNodeCount(const PlaybackGraph* graph);
// Stores the switch and passes it to the channel of every node that has one.
void PlaybackGraph_SetPaused(PlaybackGraph* graph, bool paused);
// The module's handle entries (installed with the module).
void PlaybackNode_InstallPool();
void PlaybackNode_UninstallPool();
HandleEntryPool* PlaybackNode_Pool();

PlaybackGraph* PlaybackGraph_Create();
// Destroys the graph and its nodes; their handles go stale.
void PlaybackGraph_Destroy(PlaybackGraph* graph);
NodeHandle PlaybackGraph_GetHandle(PlaybackGraph* graph);
PlaybackGraph* PlaybackGraph_FromHandle(const NodeHandle& handle);

// The handle of a node, its entry taken from the pool the first time.
NodeHandle PlaybackNode_GetHandle(PlaybackNode* node);
// The node of a valid handle, else null.
PlaybackNode* PlaybackNode_FromHandle(const NodeHandle& handle);
// The error of a handle that named nothing of the kind asked for: the null
// pair gives kNullReference, anything else (stale, foreign, or a live handle
// of the other kind) kArgument.
AudioError PlaybackNode_HandleError(const NodeHandle& handle);

int32_t PlaybackNode_GetAssetId(const PlaybackNode* node);
bool PlaybackNode_GetFlag(const PlaybackNode* node);
void PlaybackNode_SetFlag(PlaybackNode* node, bool value);
float PlaybackNode_GetGain(const PlaybackNode* node);
void PlaybackNode_SetGain(PlaybackNode* node, float value);
float PlaybackNode_GetValueA(const PlaybackNode* node);
void PlaybackNode_SetValueA(PlaybackNode* node, float value);
float PlaybackNode_GetValueB(const PlaybackNode* node);
void PlaybackNode_SetValueB(PlaybackNode* node, float value);
double PlaybackNode_GetTimeA(const PlaybackNode* node);
void PlaybackNode_SetTimeA(PlaybackNode* node, double value);
double PlaybackNode_GetTimeB(const PlaybackNode* node);
void PlaybackNode_SetTimeB(PlaybackNode* node, double value);
// Seconds as an emitter's time, with 0 for a failed back-end query.
float PlaybackNode_GetTime(const PlaybackNode* node);

// Validates the graph handle (*error on failure, false), makes a node with
// the asset and flag and answers its handle.
bool PlaybackNode_Create(const NodeHandle& graph, EngineObject* asset, bool flag, NodeHandle* out,
                         AudioError* error);
// The handle of the node's related node; false when it has none.
bool PlaybackNode_GetRelatedHandle(PlaybackNode* node, NodeHandle* out);
// Replaces the node's asset (0 for null), as creation sets it.
void PlaybackNode_SetAssetObject(PlaybackNode* node, const EngineObject* asset);
// Moves the node's channel to a sample position (negatives to 0); nothing
// while the node has no channel.
void PlaybackNode_Invoke(PlaybackNode* node, int32_t samples);

}  // namespace orrery
