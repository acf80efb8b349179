#include "nodes/node_tree_extension.h"

#include <map>
#include <new>

#include "nodes/node_tree.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(NodeTreeExtension, RootClassDescriptor_Get(), 5906, kClassStored)

namespace {

// Types are registered on the main thread, as scripts start.
std::map<const void*, int32_t>* g_extensionTypes = nullptr;

}  // namespace

int32_t ExtensionTypeRegistry_Register(const void* type) {
    if (type == nullptr) return 0;
    if (g_extensionTypes == nullptr) g_extensionTypes = new std::map<const void*, int32_t>;
    auto [at, added] = g_extensionTypes->emplace(type, static_cast<int32_t>(g_extensionTypes->size()) + 1);
    return at->second;
}

int32_t ExtensionTypeRegistry_Find(const void* type) {
    if (g_extensionTypes == nullptr || type == nullptr) return 0;
    auto found = g_extensionTypes->find(type);
    return found != g_extensionTypes->end() ? found->second : 0;
}

void ExtensionTypeRegistry_Clear() {
    delete g_extensionTypes;
    g_extensionTypes = nullptr;
}

NodeTreeExtension* NodeTree_AddExtension(NodeTree* tree, int32_t typeId) {
    if (typeId <= 0) return nullptr;
    if (NodeTreeExtension* existing = NodeTree_GetExtension(tree, typeId)) return existing;
    LabeledArray<NodeTreeExtensionEntry>& table = tree->extensions;
    const auto needed = static_cast<uint64_t>(typeId);
    if (needed > table.Capacity()) LabeledArray_Reserve(table, needed, false);
    for (uint64_t i = table.count; i < needed; ++i) table.data[i] = NodeTreeExtensionEntry{static_cast<int32_t>(i) + 1, nullptr};
    if (needed > table.count) table.count = needed;
    constexpr uint16_t kExtensionLabel = 127;
    void* memory = MemoryLabel_Allocate(sizeof(NodeTreeExtension), alignof(NodeTreeExtension), kExtensionLabel,
                                        __FILE__, __LINE__);
    auto* extension = new (memory) NodeTreeExtension(kExtensionLabel);
    Object_RegisterNewInstance(extension);
    extension->typeId = typeId;
    table.data[typeId - 1] = NodeTreeExtensionEntry{typeId, extension};
    return extension;
}

NodeTreeExtension* NodeTree_GetExtension(const NodeTree* tree, int32_t typeId) {
    if (tree == nullptr || typeId <= 0 || static_cast<uint64_t>(typeId) > tree->extensions.count) return nullptr;
    const NodeTreeExtensionEntry& entry = tree->extensions.data[typeId - 1];
    return entry.typeId == typeId ? entry.extension : nullptr;
}

void NodeTree_AttachExtension(NodeTree* tree, TreeNodeHandle node, int32_t typeId) {
    if (TreeNodeRecord* record = NodeTree_Find(tree, node)) record->reserved2 = typeId;
}

NodeTreeExtension* NodeTree_GetNodeExtension(const NodeTree* tree, TreeNodeHandle node) {
    const TreeNodeRecord* record = NodeTree_Find(tree, node);
    return record != nullptr ? NodeTree_GetExtension(tree, record->reserved2) : nullptr;
}

void NodeTree_NotifyCommandsApplied(NodeTree* tree) {
    for (const NodeTreeExtensionEntry& entry : tree->extensions)
        if (entry.extension != nullptr) entry.extension->CommandsApplied();
}

void NodeTree_DestroyExtensions(NodeTree* tree) {
    for (NodeTreeExtensionEntry& entry : tree->extensions)
        if (entry.extension != nullptr) Object_Destroy(entry.extension);
    LabeledArray_FreeAndReset(tree->extensions);
}

}  // namespace orrery
