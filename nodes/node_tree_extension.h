// Native objects attached to a node tree per extension type. Scripts name a
// type by its managed type object; the module's registry numbers the types
// from 1, and a tree keeps its extensions so that entry id − 1 holds type id.
// An extension hears when the tree's commands were applied and can hash a
// node in its own way.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "nodes/node_tree.h"
#include "nodes/tree_node_handle.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class NodeTreeExtension : public EngineObject {
public:
    explicit NodeTreeExtension(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    virtual void CommandsApplied() { ++commandsApplied; }
    // The node's hash as this extension sees it: its index and generation
    // mixed with the type.
    virtual uint32_t NodeHash(TreeNodeHandle node, int32_t) const {
        return (static_cast<uint32_t>(node.index) * 2654435761u) ^ static_cast<uint32_t>(node.generation) ^
               static_cast<uint32_t>(typeId);
    }

    int32_t typeId = 0;
    int32_t commandsApplied = 0;
};
ClassRecord* NodeTreeExtension_Class();

// The type id of a managed type's native counterpart, registered on first
// sight; 0 for null.
int32_t ExtensionTypeRegistry_Register(const void* type);
// The registered id, 0 when unknown.
int32_t ExtensionTypeRegistry_Find(const void* type);
void ExtensionTypeRegistry_Clear();

// Creates the tree's extension of the type (once).
NodeTreeExtension* NodeTree_AddExtension(NodeTree* tree, int32_t typeId);
// The extension of a 1-based type id, null outside the table or when absent.
NodeTreeExtension* NodeTree_GetExtension(const NodeTree* tree, int32_t typeId);
// Attaches an extension type to a node (0 detaches); the node's extension.
void NodeTree_AttachExtension(NodeTree* tree, TreeNodeHandle node, int32_t typeId);
NodeTreeExtension* NodeTree_GetNodeExtension(const NodeTree* tree, TreeNodeHandle node);
// Every extension hears that the commands were applied, in table order.
void NodeTree_NotifyCommandsApplied(NodeTree* tree);
void NodeTree_DestroyExtensions(NodeTree* tree);

}  // namespace orrery
