// Playback nodes: sound assets played through nodes of an engine-side
// graph, which scripts address by versioned handles ({entry, version}) in
// place of managed wrappers. A node gets its handle entry the first time a
// handle is asked for, from the module's entry pool; destroying the node
// gives the entry back, so every handle taken before reads as stale.
//
//   NodeHandle h{};
//   AudioPlaybackNode_Create(graph, asset, true, &h);
//   AudioPlaybackNode* node = AudioPlaybackNode_FromHandle(h);   // null when stale
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_emitter.h"
#include "core/lockfree/handle_entry_pool.h"

namespace orrery {

struct AudioPlaybackGraph;

struct AudioPlaybackNode {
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
    AudioPlaybackGraph* graph = nullptr;
    AudioPlaybackNode* related = nullptr;
    // Objects of the node found by name: their 16-byte records.
    struct NamedRecord {
        std::string name;
        AudioDeviceId record;
    };
    std::vector<NamedRecord> namedRecords;
};

// A graph of nodes; scripts hold it by its own handle.
struct AudioPlaybackGraph {
    HandleEntry* handleEntry = nullptr;
    std::vector<AudioPlaybackNode*> nodes;
    int32_t ownerId = 0;  // the object the graph plays for, 0 for none
    uint8_t paused = 0;
};

int32_t AudioPlaybackGraph_GetOwnerId(const AudioPlaybackGraph* graph);
void AudioPlaybackGraph_SetOwnerId(AudioPlaybackGraph* graph, int32_t id);
int32_t AudioPlaybackGraph_GetNodeCount(const AudioPlaybackGraph* graph);
// Stores the switch and passes it to the channel of every node that has one.
void AudioPlaybackGraph_SetPaused(AudioPlaybackGraph* graph, bool paused);
// The module's handle entries (installed with the module).
void AudioPlaybackNode_InstallPool();
void AudioPlaybackNode_UninstallPool();
HandleEntryPool* AudioPlaybackNode_Pool();

AudioPlaybackGraph* AudioPlaybackGraph_Create();
// Destroys the graph and its nodes; their handles go stale.
void AudioPlaybackGraph_Destroy(AudioPlaybackGraph* graph);
NodeHandle AudioPlaybackGraph_GetHandle(AudioPlaybackGraph* graph);
AudioPlaybackGraph* AudioPlaybackGraph_FromHandle(const NodeHandle& handle);

// The handle of a node, its entry taken from the pool the first time.
NodeHandle AudioPlaybackNode_GetHandle(AudioPlaybackNode* node);
// The node of a valid handle, else null.
AudioPlaybackNode* AudioPlaybackNode_FromHandle(const NodeHandle& handle);
// The error of a handle that named nothing of the kind asked for: the null
// pair gives kNullReference, anything else (stale, foreign, or a live handle
// of the other kind) kArgument.
AudioError AudioPlaybackNode_HandleError(const NodeHandle& handle);

int32_t AudioPlaybackNode_GetAssetId(const AudioPlaybackNode* node);
bool AudioPlaybackNode_GetFlag(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetFlag(AudioPlaybackNode* node, bool value);
float AudioPlaybackNode_GetGain(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetGain(AudioPlaybackNode* node, float value);
float AudioPlaybackNode_GetValueA(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetValueA(AudioPlaybackNode* node, float value);
float AudioPlaybackNode_GetValueB(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetValueB(AudioPlaybackNode* node, float value);
double AudioPlaybackNode_GetTimeA(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetTimeA(AudioPlaybackNode* node, double value);
double AudioPlaybackNode_GetTimeB(const AudioPlaybackNode* node);
void AudioPlaybackNode_SetTimeB(AudioPlaybackNode* node, double value);
// Seconds as an emitter's time, with 0 for a failed back-end query.
float AudioPlaybackNode_GetTime(const AudioPlaybackNode* node);

// Validates the graph handle (*error on failure, false), makes a node with
// the asset and flag and answers its handle.
bool AudioPlaybackNode_Create(const NodeHandle& graph, EngineObject* asset, bool flag, NodeHandle* out,
                              AudioError* error);
// The handle of the node's related node; false when it has none.
bool AudioPlaybackNode_GetRelatedHandle(AudioPlaybackNode* node, NodeHandle* out);
// Replaces the node's asset (0 for null), as creation sets it.
void AudioPlaybackNode_SetAssetObject(AudioPlaybackNode* node, const EngineObject* asset);
// Moves the node's channel to a sample position (negatives to 0); nothing
// while the node has no channel.
void AudioPlaybackNode_Invoke(AudioPlaybackNode* node, int32_t samples);

}  // namespace orrery
