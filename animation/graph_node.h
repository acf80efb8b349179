// Nodes of an animation graph as scripts hold them: behind versioned
// handles, so that a destroyed node is detected instead of dereferenced.
// A node takes its handle entry from the module's pool on first use and
// gives it back (its version stepped) when destroyed. Graph sources, the
// objects nodes read from, are held the same way by handles of their own.
// Nodes, sources, their state and their children belong to the thread that
// made them (the main thread, in the engine); the module table beside them
// is touched only for nodes given a name or callbacks; the pool is lock-free.
//
// What the graph asks of the rest of the engine goes through g_graphNodeHooks
// (Animation_Install puts the engine's own in place): whether an object is
// being destroyed, the counted references nodes keep on the objects they
// reference, the node's playable record, binding an object to a node,
// attaching to a source, a node's owners and the update from a source object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr MemoryLabel kGraphNodeLabel = 96;
inline constexpr uint8_t kNodeEvalModeLocked = 0x1;  // nodeFlags: evalMode stays as it is
inline constexpr uint8_t kNodeChildAdded = 0xC8;     // nodeFlags: a child was linked in
inline constexpr uint32_t kNodeSkipsPrepare = 0x1;   // flags word of a new child
inline constexpr uint32_t kNodeClipKind = 0x8;       // flags word of a clip node

struct GraphNode;
struct MixerNode;
// A layer mixer mixes like a mixer, its inputs being layers.
enum class GraphNodeKind : uint8_t { Mixer, Clip, LayerMixer };

// The second kind of graph object behind handles: a source nodes read from.
// Its entry goes back to the pool when it is destroyed.
class GraphSource : public EngineObject {
public:
    explicit GraphSource(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    ~GraphSource() override;

    HandleEntry* handleEntry = nullptr;
    int32_t valueA = 0;
    int32_t valueB = 0;
    int32_t attachedNodes = 0;  // nodes that read from it now
};
ClassRecord* GraphSource_Class();

// An input of a node; kind 0 is a connected slot. Circular, with a sentinel.
struct NodeInput {
    NodeInput* next;
    NodeInput* previous;
    int32_t inputKind;
    GraphNode* node;
};

struct GraphNodeSlot {
    uint8_t slotEnabled;
    uint8_t reserved[31];
};
static_assert(sizeof(GraphNodeSlot) == 32);

// What a script hands the engine to be called back from a node.
struct NodeCallbackRecord {
    void* function;
    void* userData;
};
inline constexpr int32_t kNodeCallbackSlots = 2;

// A small list kept inline until it outgrows its buffer.
struct NodeInlineList {
    uint32_t count;
    void* storage;
    uint64_t inlineBuffer[2];
};

struct GraphNode {
    HandleEntry* handleEntry;  // null until the node is first handed out
    GraphNodeKind kind;
    int32_t playMode;
    int32_t evalMode;
    int32_t childCount;
    GraphNode* firstChild;
    GraphNode* nextSibling;
    GraphNode* previousSibling;
    GraphNode* parent;
    NodeInput inputs;  // the sentinel
    uint8_t nodeFlags;
    GraphSource* source;
    int32_t sourceInstanceId;  // the referenced object's id, one counted reference held
    int32_t sourceObjectId;    // the source's id, so a destroyed source reads as none
    Vector3f position;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagC;
    uint8_t flagD;
    Quaternionf rotation;
    uint8_t flagE;
    uint8_t enabled;  // set from the source object by the engine
    uint8_t done;
    uint8_t playing;
    uint8_t keptByEngine;  // the engine keeps a name or callbacks beside the node
    GraphNodeSlot* slots;
    uint64_t slotCount;
    EngineObject* referencedObject;
    EngineObject* boundAsset;
    int32_t boundAssetId;
    uint32_t changeCount;  // times the engine was told the node changed
    uint32_t slotUpdates;  // times the engine made the slot array current
    const uint32_t* data;  // the node's data once ready: a count first
    uint32_t flags;
    int32_t pendingCount;
    uint32_t prepareCount;  // times the engine prepared it for a new child
    NodeInlineList inlineList;
};

// A node that mixes its inputs: the node, then its own settings.
struct MixerNode : GraphNode {
    uint8_t mixFlags[5];
    float weightF;
};

// Allocation sizes of the kinds (a layer mixer is a mixer), room for what
// the engine keeps behind the record.
inline constexpr size_t kMixerNodeBytes = 344;
inline constexpr size_t kClipNodeBytes = 256;
static_assert(sizeof(MixerNode) <= kMixerNodeBytes && sizeof(GraphNode) <= kClipNodeBytes);

// The module's entry pool (Animation_Install / Animation_Uninstall).
void GraphNode_InitPool();
void GraphNode_DestroyPool();

struct GraphNodeHooks {
    bool (*destructionPending)(EngineObject* object) = nullptr;
    // The counted references of the instance registry.
    void (*addInstanceReference)(int32_t instanceId) = nullptr;
    void (*releaseInstanceReference)(int32_t instanceId) = nullptr;
    // The small list of the node's playable record.
    NodeInlineList* (*playableList)(GraphNode* node) = nullptr;
    void (*nodeChanged)(GraphNode* node) = nullptr;
    void (*bindObject)(GraphNode* node, EngineObject* object) = nullptr;
    void (*detachSource)(GraphNode* node, GraphSource* source) = nullptr;
    void (*attachSource)(GraphNode* node, GraphSource* source) = nullptr;
    // The node's owners, null for none.
    GraphNode* (*ownerNode)(GraphNode* node) = nullptr;
    GraphSource* (*ownerSource)(GraphNode* node) = nullptr;
    void (*updateFromObject)(GraphNode* node, EngineObject* object) = nullptr;
    void (*updateSlots)(GraphNode* node) = nullptr;
    void (*setDone)(GraphNode* node, bool done) = nullptr;
    void (*setCallback)(GraphNode* node, const NodeCallbackRecord* record, int32_t index) = nullptr;
    bool (*isReady)(const GraphNode* node) = nullptr;
    void (*storeAsset)(GraphNode* node, EngineObject* asset) = nullptr;
    // The engine's texts of the node: its name (zero-terminated) and its kind's.
    const char* (*name)(const GraphNode* node) = nullptr;
    void (*setName)(GraphNode* node, const char* text, size_t length) = nullptr;
    const char* (*kindName)(const GraphNode* node) = nullptr;
    // The plain operations; each answers null, or the text of its failure.
    const char* (*play)(GraphNode* node) = nullptr;
    const char* (*pause)(GraphNode* node) = nullptr;
    const char* (*prepare)(GraphNode* node) = nullptr;
    const char* (*destroy)(GraphNode* node) = nullptr;
};
extern HookSlot<GraphNodeHooks> g_graphNodeHooks;
void GraphNode_InstallHooks(const GraphNodeHooks& hooks);
void GraphNode_UninstallHooks();
// The engine's own: an entity marked for destruction (or a component of
// one) is being destroyed; references are counted per instance id in a
// table of the module; the playable record's list is the node's own inline
// list; a change is counted on the node; binding keeps nothing beyond the
// node's fields; attaching counts the source's nodes; a node is owned by
// its parent node and by the source it reads from; a source object enables
// the node while it lives and is not being destroyed; making the slot array
// current counts the update; the done flag and the bound asset are the
// node's fields; names and callbacks (two slots, an index outside them
// ignored) are kept in a table of the module beside the nodes, dropped with
// the node; a node is ready once it has data; kinds are named "Mixer",
// "Clip" and "LayerMixer"; play and pause set the playing flag, prepare
// counts, and destroy destroys the node with its children (none fails).
GraphNodeHooks GraphNode_EngineHooks();
// The engine table's callback of the node at index ({} when none).
NodeCallbackRecord GraphNode_EngineCallback(const GraphNode* node, int32_t index);
// The engine table's count for the id (0 when it holds none).
int32_t InstanceReference_Count(int32_t instanceId);

// A root node of the kind, under label 96.
GraphNode* Node_Create(GraphNodeKind kind);
// Unlinks the node from its parent, gives its entry back (every handle to
// it goes stale) and frees it; its children go with it.
void Node_Destroy(GraphNode* node);

// out = {entry, entry version}, taking an entry on first use; false (out
// untouched) for a null node.
bool Node_WrapHandle(GraphNode* node, NodeHandle* out);
// The node a valid handle names, else null.
GraphNode* Node_FromHandle(const NodeHandle& handle);

void Node_ResetInlineList(GraphNode* node);
void Node_AddInput(GraphNode* node, NodeInput* input);

// playMode = (setting == 2) + 1; evalMode = 0 for setting 1, else 3, unless
// it is locked or already so.
void Node_SetModes(GraphNode* node, int32_t setting);
int32_t Node_CountConnectedInputs(const GraphNode* node);
// The n-th input of kind 0 (counted over those only), or null.
NodeInput* Node_ConnectedInputAt(const GraphNode* node, int32_t n);
// The node as a mixer (a layer mixer is one), or null for a clip node.
MixerNode* Node_AsMixer(GraphNode* node);
// Slot `index`'s enabled byte, or null for an index outside the slots.
GraphNodeSlot* Node_SlotAt(GraphNode* node, int32_t index);
// Stored as given; read back normalised (a zero rotation gives the fallback).
void Node_SetRotation(GraphNode* node, const Quaternionf* rotation);
void Node_GetRotation(const GraphNode* node, Quaternionf* out);

// A new child of the kind linked at the head of the parent's children,
// the parent prepared first unless the child needs none; out its handle.
bool Node_CreateChild(GraphNode* parent, GraphNodeKind kind, NodeHandle* out);

// A source's handle, taking an entry on first use; false for null.
bool Source_WrapHandle(GraphSource* source, NodeHandle* out);
// The source a valid handle names, else null.
GraphSource* Source_FromHandle(const NodeHandle& handle);

// The object fields as the script may see them: the stored object while the
// instance map still names it under its id, else null (a destroyed object is
// never handed out).
EngineObject* Node_ReferencedObject(const GraphNode* node);
GraphSource* Node_Source(const GraphNode* node);
EngineObject* Node_BoundAsset(const GraphNode* node);

// The count at the start of the node's data, 0 while it is not ready.
uint32_t Node_DataCount(const GraphNode* node);

// Detaches the node from its old source, stores the new one and attaches it.
void Node_SetSource(GraphNode* node, GraphSource* source);
// The node's referenced object with exactly one counted reference on its id;
// the playable record's list is reset, the engine told of a change and the
// object bound to the node. False (nothing done) for an object being
// destroyed.
bool Node_SetReferencedObject(GraphNode* node, EngineObject* object);
// The same, then the engine updates the node and its enabled state from the object.
bool Node_SetSourceObject(GraphNode* node, EngineObject* object);
// The slot's enabled byte, after the engine made the slot array current;
// nothing for an index outside the slots.
void Node_SetSlotEnabled(GraphNode* node, int32_t index, bool enabled);

}  // namespace orrery
