// Whole subtrees in one call: a complete tree of a branching and depth under
// a node (optionally capped), or an exact number of new nodes laid out as
// successive such trees. Each comes in an immediate form and a command-list
// form that only reserves the handles and records the creations.
#pragma once

#include <cstdint>

#include "nodes/node_command_list.h"
#include "nodes/node_error.h"
#include "nodes/node_tree.h"

namespace orrery {

inline constexpr int32_t kNodeBuildDepthLimit = 10000;

// The node count a build asks room for, from the tree's count n0, branching,
// depth and cap, in the 32-bit arithmetic the request is made in: a total
// that does not fit comes out negative.
int32_t NodeTree_BuildCapacity(int32_t nodeCount, int32_t branching, int32_t depth, int32_t maxCount);

// Each returns the number of nodes created or recorded (0 with the error set).
int32_t NodeTree_BuildTree(NodeTree* tree, TreeNodeHandle root, int32_t branching, int32_t depth, int32_t maxCount,
                           NodeError* error);
int32_t NodeCommandList_BuildTree(NodeCommandList* list, TreeNodeHandle root, int32_t branching, int32_t depth,
                                  int32_t maxCount, NodeError* error);
void NodeTree_BuildNodes(NodeTree* tree, TreeNodeHandle root, int32_t count, int32_t branching, int32_t depth,
                         NodeError* error);
void NodeCommandList_BuildNodes(NodeCommandList* list, TreeNodeHandle root, int32_t count, int32_t branching,
                                int32_t depth, NodeError* error);

// Gives every child in root's subtree its position among its siblings,
// counted from the back when reverse is non-zero.
void NodeTree_RenumberChildren(NodeTree* tree, TreeNodeHandle root, int32_t reverse, NodeError* error);
// Heap capacity of the node's child list, 4 in place, 0 for an invalid handle.
int32_t NodeTree_GetChildCapacity(const NodeTree* tree, TreeNodeHandle node);
// The node's user value; −1 for an invalid handle or a null tree.
int32_t NodeTree_GetUserValue(const NodeTree* tree, TreeNodeHandle node);

}  // namespace orrery
