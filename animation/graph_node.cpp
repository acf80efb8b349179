/*
 * Builds and tears down trees of graph nodes and hands nodes and sources out behind versioned
 * handles. Allocate makes a node, Node_CreateChild links it under a parent, and Node_Destroy
 * undoes both along with the node's references, handle entry and side-table state. Nodes and
 * sources draw entries from one pool, so GraphNode_InitPool must run before the first handle is
 * wrapped. Object fields are stored as pointer and id and read back through Live, which yields
 * null once the instance map no longer agrees. Effects on other objects go through
 * g_graphNodeHooks, whose default functions are the Engine ones here.
 */
#include "animation/graph_node.h"

#include <new>
#include <string>
#include <unordered_map>

#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"

namespace orrery {

ORRERY_ENGINE_CLASS(GraphSource, RootClassDescriptor_Get(), 3753, kClassStored)

ORRERY_HOOK_SLOT(GraphNodeHooks, g_graphNodeHooks, GraphNode, ORRERY_HOOK_FIELD(GraphNodeHooks, destructionPending),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, addInstanceReference),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, releaseInstanceReference),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, playableList), ORRERY_HOOK_FIELD(GraphNodeHooks, nodeChanged),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, bindObject), ORRERY_HOOK_FIELD(GraphNodeHooks, detachSource),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, attachSource), ORRERY_HOOK_FIELD(GraphNodeHooks, ownerNode),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, ownerSource), ORRERY_HOOK_FIELD(GraphNodeHooks, updateFromObject),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, updateSlots), ORRERY_HOOK_FIELD(GraphNodeHooks, setDone),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, setCallback), ORRERY_HOOK_FIELD(GraphNodeHooks, isReady),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, storeAsset), ORRERY_HOOK_FIELD(GraphNodeHooks, name),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, setName), ORRERY_HOOK_FIELD(GraphNodeHooks, kindName),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, play), ORRERY_HOOK_FIELD(GraphNodeHooks, pause),
                 ORRERY_HOOK_FIELD(GraphNodeHooks, prepare), ORRERY_HOOK_FIELD(GraphNodeHooks, destroy))

namespace {

HandleEntryPool g_nodeEntryPool{};
// Guards entry releases: nodes and sources that outlive the pool must not give entries back to it.
bool g_nodePoolReady = false;

// The engine's counted references, by instance id (main thread).
std::unordered_map<int32_t, int32_t> g_instanceReferences;
// What the engine keeps of a node beside its record.
struct NodeEngineState {
    std::string name;
    NodeCallbackRecord callbacks[kNodeCallbackSlots]{};
};
// Keyed by node address, so an entry must go before the node's memory is freed; a later node at
// the same address would otherwise inherit its name and callbacks.
std::unordered_map<const GraphNode*, NodeEngineState> g_nodeEngineState;

bool EngineDestructionPending(EngineObject* object) {
    if (object == nullptr) return false;
    if (ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object)))
        return static_cast<GameEntity*>(object)->destroyMarked != 0;
    if (ClassRecord_Contains(Component_Class(), Object_ClassIndex(object))) {
        // A component has no mark of its own here; it counts as being destroyed when its owner is
        // marked, and not when it has no owner.
        GameEntity* owner = static_cast<Component*>(object)->owner;
        return owner != nullptr && owner->destroyMarked != 0;
    }
    return false;
}
void EngineAddReference(int32_t id) { ++g_instanceReferences[id]; }
void EngineReleaseReference(int32_t id) {
    auto it = g_instanceReferences.find(id);
    // An id without an entry is ignored, which also covers nodes destroyed after
    // GraphNode_DestroyPool cleared the table.
    if (it == g_instanceReferences.end()) return;
    // The entry goes with its last reference, so the table holds ids with a positive count only.
    if (--it->second <= 0) g_instanceReferences.erase(it);
}
NodeInlineList* EnginePlayableList(GraphNode* node) { return &node->inlineList; }
void EngineNodeChanged(GraphNode* node) { ++node->changeCount; }
// The node keeps its source's id and counted reference itself (just above
// the call); the library has no playable graph of its own to tell.
void EngineBindObject(GraphNode*, EngineObject*) {}
void EngineDetachSource(GraphNode*, GraphSource* source) {
    // The source is null when the node had none or when the old one no longer resolves; then there
    // is no count to lower.
    if (source != nullptr && source->attachedNodes > 0) --source->attachedNodes;
}
void EngineAttachSource(GraphNode*, GraphSource* source) { ++source->attachedNodes; }
GraphNode* EngineOwnerNode(GraphNode* node) { return node->parent; }
GraphSource* EngineOwnerSource(GraphNode* node) { return Node_Source(node); }
void EngineUpdateFromObject(GraphNode* node, EngineObject* object) {
    node->enabled = object != nullptr && !EngineDestructionPending(object) ? 1 : 0;
}
void EngineUpdateSlots(GraphNode* node) { ++node->slotUpdates; }
void EngineSetDone(GraphNode* node, bool done) { node->done = done ? 1 : 0; }
void EngineSetCallback(GraphNode* node, const NodeCallbackRecord* record, int32_t index) {
    if (index < 0 || index >= kNodeCallbackSlots) return;
    // A null record clears the slot, yet still creates the table entry.
    g_nodeEngineState[node].callbacks[index] = record != nullptr ? *record : NodeCallbackRecord{};
    // Tells Node_Destroy that there is a table entry to erase.
    node->keptByEngine = 1;
}
// The text belongs to the table: it holds until the node is renamed or destroyed, or the pool is
// torn down.
const char* EngineName(const GraphNode* node) {
    const auto it = g_nodeEngineState.find(node);
    return it != g_nodeEngineState.end() ? it->second.name.c_str() : "";
}
void EngineSetName(GraphNode* node, const char* text, size_t length) {
    g_nodeEngineState[node].name.assign(text, length);
    node->keptByEngine = 1;
}
bool EngineIsReady(const GraphNode* node) { return node->data != nullptr; }
void EngineStoreAsset(GraphNode* node, EngineObject* asset) {
    node->boundAsset = asset;
    // The id is stored beside the pointer so that Node_BoundAsset can tell later whether the asset
    // still exists.
    node->boundAssetId = asset != nullptr ? asset->instanceId : 0;
}
const char* EngineKindName(const GraphNode* node) {
    switch (node->kind) {
        case GraphNodeKind::Mixer: return "Mixer";
        case GraphNodeKind::Clip: return "Clip";
        case GraphNodeKind::LayerMixer: return "LayerMixer";
    }
    return "";
}
const char* EnginePlay(GraphNode* node) {
    node->playing = 1;
    return nullptr;
}
const char* EnginePause(GraphNode* node) {
    node->playing = 0;
    return nullptr;
}
const char* EnginePrepare(GraphNode* node) {
    ++node->prepareCount;
    return nullptr;
}
// The node and its children are freed on return, so the caller must not use the pointer again.
const char* EngineDestroy(GraphNode* node) {
    Node_Destroy(node);
    return nullptr;
}

// The stored object while the instance map still names it under its id.
EngineObject* Live(EngineObject* object, int32_t instanceId) {
    if (object == nullptr || instanceId == 0) return nullptr;
    // The stored pointer is compared and not dereferenced, so it may dangle. Both must match: a
    // new object at the old address has another id, and the old id no longer leads to this
    // address.
    return InstanceIdMap_Lookup(&instanceId) == object ? object : nullptr;
}

void InitNode(GraphNode* node) {
    // An empty circular list is a sentinel pointing at itself; the walks over the inputs stop on
    // reaching it, so they need no null test.
    node->inputs.next = node->inputs.previous = &node->inputs;
    // The identity rotation; all zeros would not be a rotation.
    node->rotation = {0, 0, 0, 1};
    // The list's storage points into the node itself, so a node must stay at its address and not
    // be copied bytewise.
    Node_ResetInlineList(node);
}

GraphNode* Allocate(GraphNodeKind kind) {
    if (kind != GraphNodeKind::Clip) {
        // The block is larger than the MixerNode record, and Node_Destroy releases it under the
        // same label.
        void* memory = MemoryLabel_Allocate(kMixerNodeBytes, 16, kGraphNodeLabel, __FILE__, __LINE__);
        MixerNode* node = new (memory) MixerNode{};
        node->kind = kind;
        InitNode(node);
        return node;
    }
    void* memory = MemoryLabel_Allocate(kClipNodeBytes, 16, kGraphNodeLabel, __FILE__, __LINE__);
    GraphNode* node = new (memory) GraphNode{};
    node->kind = GraphNodeKind::Clip;
    InitNode(node);
    node->flags |= kNodeClipKind;
    return node;
}

// Takes the node out of its parent's child list and lowers the parent's count. A root node is left
// alone, so calling this on an unlinked node does no harm.
void Unlink(GraphNode* node) {
    GraphNode* parent = node->parent;
    if (parent == nullptr) return;
    if (node->previousSibling != nullptr) {
        node->previousSibling->nextSibling = node->nextSibling;
    } else {
        // Without a previous sibling the node is the head, so the parent's firstChild has to move
        // on.
        parent->firstChild = node->nextSibling;
    }
    if (node->nextSibling != nullptr) node->nextSibling->previousSibling = node->previousSibling;
    node->nextSibling = node->previousSibling = nullptr;
    node->parent = nullptr;
    --parent->childCount;
}

// What the engine does before a parent takes a child.
void PrepareParent(GraphNode* parent) { ++parent->prepareCount; }

}  // namespace

GraphNodeHooks GraphNode_EngineHooks() {
    // Filled by position in the field order of GraphNodeHooks. Several neighbours share a
    // signature, such as play and pause, so swapping them would still compile.
    return {&EngineDestructionPending, &EngineAddReference, &EngineReleaseReference, &EnginePlayableList,
            &EngineNodeChanged,        &EngineBindObject,   &EngineDetachSource,     &EngineAttachSource,
            &EngineOwnerNode,          &EngineOwnerSource,  &EngineUpdateFromObject, &EngineUpdateSlots,
            &EngineSetDone,            &EngineSetCallback,  &EngineIsReady,          &EngineStoreAsset,
            &EngineName,               &EngineSetName,      &EngineKindName,         &EnginePlay,
            &EnginePause,              &EnginePrepare,      &EngineDestroy};
}

NodeCallbackRecord GraphNode_EngineCallback(const GraphNode* node, int32_t index) {
    const auto it = g_nodeEngineState.find(node);
    // Returns an empty record both for a node without table state and for an index outside the two
    // slots.
    if (it == g_nodeEngineState.end() || index < 0 || index >= kNodeCallbackSlots) return {};
    return it->second.callbacks[index];
}

int32_t InstanceReference_Count(int32_t instanceId) {
    const auto it = g_instanceReferences.find(instanceId);
    return it != g_instanceReferences.end() ? it->second : 0;
}

GraphSource::~GraphSource() {
    // Giving the entry back makes handles to this source stale. A source that was never wrapped
    // has no entry.
    if (handleEntry != nullptr && g_nodePoolReady) HandleEntryPool_Release(&g_nodeEntryPool, handleEntry);
}

void GraphNode_InitPool() {
    HandleEntryPool_Init(&g_nodeEntryPool, kGraphNodeLabel);
    g_nodePoolReady = true;
}

void GraphNode_DestroyPool() {
    // A second call, or one without a prior init, does nothing.
    if (!g_nodePoolReady) return;
    HandleEntryPool_Destroy(&g_nodeEntryPool);
    // Cleared so that later destructions skip the release.
    g_nodePoolReady = false;
    g_instanceReferences.clear();
    g_nodeEngineState.clear();
}

GraphNode* Node_Create(GraphNodeKind kind) { return Allocate(kind); }

void Node_Destroy(GraphNode* node) {
    if (node == nullptr) return;
    while (node->firstChild != nullptr) Node_Destroy(node->firstChild);
    // Runs after the children are gone. For each child this same call moves the parent's
    // firstChild on, which is what ends the loop above.
    Unlink(node);
    // What the node holds on other objects goes with it.
    if (node->sourceInstanceId != 0) g_graphNodeHooks->releaseInstanceReference(node->sourceInstanceId);
    // Tests the raw pointer but passes the checked one, so a source that has since been destroyed
    // arrives as null and is not touched.
    if (node->source != nullptr) g_graphNodeHooks->detachSource(node, Node_Source(node));
    if (node->handleEntry != nullptr && g_nodePoolReady) HandleEntryPool_Release(&g_nodeEntryPool, node->handleEntry);
    // The flag spares nodes without a name or callbacks the table lookup.
    if (node->keptByEngine != 0) g_nodeEngineState.erase(node);
    node->~GraphNode();
    MemoryLabel_Release(node, kGraphNodeLabel, __FILE__, __LINE__);
}

bool Node_WrapHandle(GraphNode* node, NodeHandle* out) {
    if (node == nullptr) return false;
    // The entry is taken once and kept, so repeated calls give handles that go stale together when
    // the node is destroyed.
    if (node->handleEntry == nullptr) {
        HandleEntry* entry = HandleEntryPool_Acquire(&g_nodeEntryPool);
        // The release store pairs with the acquire load in Node_FromHandle: a thread that sees the
        // pointer also sees what was written to the node before it.
        entry->target.store(node, std::memory_order_release);
        node->handleEntry = entry;
    }
    *out = NodeHandle_FromEntry(node->handleEntry);
    return true;
}

GraphNode* Node_FromHandle(const NodeHandle& handle) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    // The entry holds an untyped pointer, and sources use the same pool. The handle must come from
    // Node_WrapHandle, since the cast cannot tell a source from a node.
    return static_cast<GraphNode*>(handle.entry->target.load(std::memory_order_acquire));
}

void Node_ResetInlineList(GraphNode* node) {
    node->inlineList.count = 0;
    node->inlineList.storage = node->inlineList.inlineBuffer;
}

// Links the input just before the sentinel, so inputs keep the order they were added in. The node
// does not own it: the caller keeps it alive while it is linked.
void Node_AddInput(GraphNode* node, NodeInput* input) {
    input->previous = node->inputs.previous;
    input->next = &node->inputs;
    node->inputs.previous->next = input;
    node->inputs.previous = input;
}

void Node_SetModes(GraphNode* node, int32_t setting) {
    // Setting 0 gives playMode 1 and evalMode 3, setting 1 gives 1 and 0, setting 2 gives 2 and 3.
    const int32_t play = (setting == 2) + 1;
    if (node->playMode != play) node->playMode = play;
    const int32_t eval = setting == 1 ? 0 : 3;
    // The lock bit holds back evalMode only; playMode above is updated regardless.
    if ((node->nodeFlags & kNodeEvalModeLocked) == 0 && node->evalMode != eval) node->evalMode = eval;
}

int32_t Node_CountConnectedInputs(const GraphNode* node) {
    int32_t count = 0;
    for (const NodeInput* input = node->inputs.next; input != &node->inputs; input = input->next)
        count += input->inputKind == 0 ? 1 : 0;
    return count;
}

NodeInput* Node_ConnectedInputAt(const GraphNode* node, int32_t n) {
    if (n < 0) return nullptr;
    for (NodeInput* input = node->inputs.next; input != &node->inputs; input = input->next) {
        // n falls only on inputs of kind 0, because the first test short-circuits. With kinds 0,
        // 1, 0 and n = 1, the first input lowers n to 0, the second is skipped and the third is
        // returned.
        if (input->inputKind == 0 && n-- == 0) return input;
    }
    return nullptr;
}

MixerNode* Node_AsMixer(GraphNode* node) {
    // The downcast holds because Allocate builds a MixerNode for every kind but Clip.
    return node->kind != GraphNodeKind::Clip ? static_cast<MixerNode*>(node) : nullptr;
}

GraphNodeSlot* Node_SlotAt(GraphNode* node, int32_t index) {
    // The negative test comes before the cast to unsigned. A node without slots has slotCount 0
    // and answers null for every index.
    if (index < 0 || static_cast<uint64_t>(index) >= node->slotCount) return nullptr;
    return &node->slots[index];
}

void Node_SetSlotEnabled(GraphNode* node, int32_t index, bool enabled) {
    // Called before the lookup, since a hook may change the slot array. It runs even when the
    // index turns out to be outside the slots.
    g_graphNodeHooks->updateSlots(node);
    if (GraphNodeSlot* slot = Node_SlotAt(node, index)) slot->slotEnabled = enabled ? 1 : 0;
}

void Node_SetRotation(GraphNode* node, const Quaternionf* rotation) { node->rotation = *rotation; }

// Normalising happens on reading, so the stored rotation stays as given.
void Node_GetRotation(const GraphNode* node, Quaternionf* out) { Quaternion_Normalize(out, &node->rotation); }

bool Node_CreateChild(GraphNode* parent, GraphNodeKind kind, NodeHandle* out) {
    GraphNode* child = Allocate(kind);
    // A child fresh from Allocate has flags 0, or 8 for a clip, and pendingCount 0, so the skip
    // bit is clear and the parent is prepared.
    if ((child->flags & kNodeSkipsPrepare) == 0 || child->pendingCount > 0) PrepareParent(parent);
    Unlink(child);
    // Linking at the head means children are listed newest first: adding A and then B gives B, A.
    child->nextSibling = parent->firstChild;
    if (parent->firstChild != nullptr) parent->firstChild->previousSibling = child;
    parent->firstChild = child;
    child->parent = parent;
    ++parent->childCount;
    // These bits leave kNodeEvalModeLocked as it was, so adding a child does not change whether
    // evalMode is locked.
    parent->nodeFlags |= kNodeChildAdded;
    Node_ResetInlineList(child);
    return Node_WrapHandle(child, out);
}

bool Source_WrapHandle(GraphSource* source, NodeHandle* out) {
    if (source == nullptr) return false;
    // Works as Node_WrapHandle does, from the same pool; here the entry goes back in the source's
    // destructor.
    if (source->handleEntry == nullptr) {
        HandleEntry* entry = HandleEntryPool_Acquire(&g_nodeEntryPool);
        entry->target.store(source, std::memory_order_release);
        source->handleEntry = entry;
    }
    *out = NodeHandle_FromEntry(source->handleEntry);
    return true;
}

GraphSource* Source_FromHandle(const NodeHandle& handle) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    return static_cast<GraphSource*>(handle.entry->target.load(std::memory_order_acquire));
}

EngineObject* Node_ReferencedObject(const GraphNode* node) {
    // The object is checked against sourceInstanceId, the id the counted reference is held on,
    // while Node_Source uses sourceObjectId.
    return Live(node->referencedObject, node->sourceInstanceId);
}
GraphSource* Node_Source(const GraphNode* node) {
    return static_cast<GraphSource*>(Live(node->source, node->sourceObjectId));
}
EngineObject* Node_BoundAsset(const GraphNode* node) { return Live(node->boundAsset, node->boundAssetId); }

uint32_t Node_DataCount(const GraphNode* node) {
    // An installed isReady hook may answer by another rule than the engine's, so data is tested
    // for null as well.
    if (!g_graphNodeHooks->isReady(node) || node->data == nullptr) return 0;
    return node->data[0];
}

void Node_SetSource(GraphNode* node, GraphSource* source) {
    // Must come before the fields are overwritten, since the old source is found through them.
    // Setting the same source again lowers its count and raises it back.
    g_graphNodeHooks->detachSource(node, Node_Source(node));
    node->source = source;
    node->sourceObjectId = source != nullptr ? source->instanceId : 0;
    if (source != nullptr) g_graphNodeHooks->attachSource(node, source);
}

bool Node_SetReferencedObject(GraphNode* node, EngineObject* object) {
    // Refused before anything is changed, so the node keeps its previous object and reference.
    if (object != nullptr && g_graphNodeHooks->destructionPending(object)) return false;
    NodeInlineList* list = g_graphNodeHooks->playableList(node);
    list->count = 0;
    list->storage = list->inlineBuffer;
    // The change is reported only for a different pointer, while the list reset above and the
    // binding at the end happen on every accepted call.
    if (node->referencedObject != object) {
        node->referencedObject = object;
        g_graphNodeHooks->nodeChanged(node);
    }
    // The field ends holding exactly one reference on the object's id.
    const int32_t old = node->sourceInstanceId;
    if (object == nullptr) {
        if (old != 0) g_graphNodeHooks->releaseInstanceReference(old);
        node->sourceInstanceId = 0;
    } else {
        const int32_t id = object->instanceId;
        // The new reference is taken before the old one is dropped. With the same id the count
        // goes 1, 2, 1 and never reaches 0, where the engine's table would erase the entry.
        g_graphNodeHooks->addInstanceReference(id);
        if (id != old) {
            if (old != 0) g_graphNodeHooks->releaseInstanceReference(old);
            node->sourceInstanceId = id;
        } else {
            // The field already held a reference on this id, so the one just added is surplus.
            g_graphNodeHooks->releaseInstanceReference(id);
        }
    }
    g_graphNodeHooks->bindObject(node, object);
    return true;
}

bool Node_SetSourceObject(GraphNode* node, EngineObject* object) {
    // A refused object leaves the enabled state untouched too. Null is accepted, and the engine's
    // update then disables the node.
    if (!Node_SetReferencedObject(node, object)) return false;
    g_graphNodeHooks->updateFromObject(node, object);
    return true;
}

}  // namespace orrery
