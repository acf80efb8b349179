#include "animation/graph_node.h"

#include <new>

namespace orrery {
namespace {

HandleEntryPool g_nodeEntryPool{};
bool g_nodePoolReady = false;

void InitNode(GraphNode* node) {
    node->inputs.next = node->inputs.previous = &node->inputs;
    node->rotation = {0, 0, 0, 1};
    Node_ResetInlineList(node);
}

GraphNode* Allocate(GraphNodeKind kind) {
    if (kind == GraphNodeKind::Mixer) {
        void* memory = MemoryLabel_Allocate(kMixerNodeBytes, 16, kGraphNodeLabel, __FILE__, __LINE__);
        MixerNode* node = new (memory) MixerNode{};
        node->kind = GraphNodeKind::Mixer;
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

void Unlink(GraphNode* node) {
    GraphNode* parent = node->parent;
    if (parent == nullptr) return;
    if (node->previousSibling != nullptr) {
        node->previousSibling->nextSibling = node->nextSibling;
    } else {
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

void GraphNode_InitPool() {
    HandleEntryPool_Init(&g_nodeEntryPool, kGraphNodeLabel);
    g_nodePoolReady = true;
}

void GraphNode_DestroyPool() {
    if (!g_nodePoolReady) return;
    HandleEntryPool_Destroy(&g_nodeEntryPool);
    g_nodePoolReady = false;
}

GraphNode* Node_Create(GraphNodeKind kind) { return Allocate(kind); }

void Node_Destroy(GraphNode* node) {
    if (node == nullptr) return;
    while (node->firstChild != nullptr) Node_Destroy(node->firstChild);
    Unlink(node);
    if (node->handleEntry != nullptr && g_nodePoolReady) HandleEntryPool_Release(&g_nodeEntryPool, node->handleEntry);
    node->~GraphNode();
    MemoryLabel_Release(node, kGraphNodeLabel, __FILE__, __LINE__);
}

bool Node_WrapHandle(GraphNode* node, NodeHandle* out) {
    if (node == nullptr) return false;
    if (node->handleEntry == nullptr) {
        HandleEntry* entry = HandleEntryPool_Acquire(&g_nodeEntryPool);
        entry->target.store(node, std::memory_order_release);
        node->handleEntry = entry;
    }
    *out = NodeHandle_FromEntry(node->handleEntry);
    return true;
}

GraphNode* Node_FromHandle(const NodeHandle& handle) {
    if (!NodeHandle_IsValid(handle)) return nullptr;
    return static_cast<GraphNode*>(handle.entry->target.load(std::memory_order_acquire));
}

void Node_ResetInlineList(GraphNode* node) {
    node->inlineList.count = 0;
    node->inlineList.storage = node->inlineList.inlineBuffer;
}

void Node_AddInput(GraphNode* node, NodeInput* input) {
    input->previous = node->inputs.previous;
    input->next = &node->inputs;
    node->inputs.previous->next = input;
    node->inputs.previous = input;
}

void Node_SetModes(GraphNode* node, int32_t setting) {
    const int32_t play = (setting == 2) + 1;
    if (node->playMode != play) node->playMode = play;
    const int32_t eval = setting == 1 ? 0 : 3;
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
        if (input->inputKind == 0 && n-- == 0) return input;
    }
    return nullptr;
}

MixerNode* Node_AsMixer(GraphNode* node) {
    return node->kind == GraphNodeKind::Mixer ? static_cast<MixerNode*>(node) : nullptr;
}

GraphNodeSlot* Node_SlotAt(GraphNode* node, int32_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= node->slotCount) return nullptr;
    return &node->slots[index];
}

void Node_SetRotation(GraphNode* node, const Quaternionf* rotation) { node->rotation = *rotation; }

void Node_GetRotation(const GraphNode* node, Quaternionf* out) { Quaternion_Normalize(out, &node->rotation); }

bool Node_CreateChild(GraphNode* parent, GraphNodeKind kind, NodeHandle* out) {
    GraphNode* child = Allocate(kind);
    if ((child->flags & kNodeSkipsPrepare) == 0 || child->pendingCount > 0) PrepareParent(parent);
    Unlink(child);
    child->nextSibling = parent->firstChild;
    if (parent->firstChild != nullptr) parent->firstChild->previousSibling = child;
    parent->firstChild = child;
    child->parent = parent;
    ++parent->childCount;
    parent->nodeFlags |= kNodeChildAdded;
    Node_ResetInlineList(child);
    return Node_WrapHandle(child, out);
}

}  // namespace orrery
