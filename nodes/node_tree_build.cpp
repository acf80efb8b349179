/*
 * Generates regular subtrees under an existing root, either at once in the tree or as commands
 * recorded in a list, with the same algorithms for both. The entry points obtain the tree or
 * stream and wrap the choice in a Creator; the builders then check the arguments, ask for capacity
 * and add children in batches through it. A node total too large for 32 bits turns negative on the
 * way and is refused as a capacity error. The builders read *error to decide whether to go on, so
 * it must be non-null and not already set.
 */
#include "nodes/node_tree_build.h"

#include <cmath>
#include <limits>

#include "core/containers/labeled_array.h"

namespace orrery {
namespace {

// The depth travels with the handle because a node that is only recorded may not be in the tree
// yet for NodeTree_Depth to find.
struct PendingNode {
    TreeNodeHandle handle;
    int32_t depth;
};

// Double to i32 the way the processor's truncating conversion does it: what
// does not fit (and NaN) becomes the lowest i32, which reads as negative.
int32_t TruncateToInt32(double value) {
    // Both bounds are exclusive and the lower one sits one below the lowest i32, as -2147483648.5
    // still truncates to a value that fits. The negated form also catches NaN, which fails both
    // comparisons.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Wraps through unsigned arithmetic, since signed overflow is undefined. 2147483647 + 1 gives
// -2147483648, which Creator::Reserve then refuses.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Makes k children of a node: created in the tree, or reserved and recorded.
struct Creator {
    NodeTree* tree;
    NodeCommandList* list;  // null for the immediate form

    // The caller provides room for k handles and reads them back as the new nodes.
    bool Add(TreeNodeHandle parent, TreeNodeHandle* handles, int32_t k, NodeError* error) const {
        if (list == nullptr) return NodeTree_AddChildren(tree, parent, k, handles, error);
        return NodeCommandList_AddNodes(list, parent, {handles, static_cast<size_t>(k)}, error);
    }
    // Both forms treat the total alike: negative is the capacity error and 0 does nothing.
    void Reserve(int32_t total, NodeError* error) const {
        if (list != nullptr) {
            NodeTree_ReserveCapacityChecked(tree, total, error);
        } else if (total < 0) {
            NodeError_SetWithValue(error, kNodeErrorCapacity, total);
        } else if (total > 0) {
            NodeTree_ReserveCapacity(tree, total);
        }
    }
};

bool CheckRoot(const NodeTree* tree, TreeNodeHandle root, NodeError* error) {
    return NodeTree_CheckNode(tree, root, error);
}

// The argument checks after the root's, in their order.
bool CheckShape(int32_t branching, int32_t depth, NodeError* error) {
    if (branching < 1) {
        NodeError_SetWithValue(error, kNodeErrorBranching, branching);
        return false;
    }
    if (depth < 1) {
        NodeError_SetWithValue(error, kNodeErrorDepth, depth);
        return false;
    }
    if (depth > kNodeBuildDepthLimit) {
        NodeError_SetWithValue(error, kNodeErrorDepthLimit, depth);
        return false;
    }
    return true;
}

// One tree of the branching and depth under root, depth first, at most
// maxCount nodes when it is positive.
int32_t BuildOne(const Creator& creator, TreeNodeHandle root, int32_t branching, int32_t depth, int32_t maxCount,
                 NodeError* error) {
    const int32_t base = NodeTree_Depth(creator.tree, root);
    // Kept in 64 bits so that the sum cannot overflow. A root at depth 3 with a depth of 2 has its
    // leaves at level 5.
    const int64_t leafLevel = static_cast<int64_t>(base) + depth;
    LabeledArray<PendingNode> queue;
    LabeledArray_Init(queue, kMemoryLabelTemp);
    LabeledArray<TreeNodeHandle> added;
    LabeledArray_Init(added, kMemoryLabelTemp);
    LabeledArray_PushBack(queue, PendingNode{root, base});
    int32_t created = 0;
    while (!queue.empty()) {
        const PendingNode entry = queue.data[--queue.count];
        if (maxCount > 0 && created == maxCount) break;
        if (entry.depth == leafLevel) continue;
        // The last batch is cut to what the limit leaves. With branching 3, depth 2 and maxCount
        // 5, the root gets 3 children, the last of these gets 2, and the next pop ends the loop.
        const int32_t k = maxCount > 0 && maxCount - created < branching ? maxCount - created : branching;
        if (static_cast<uint64_t>(k) > added.Capacity()) LabeledArray_Reserve8A4(&added, static_cast<uint64_t>(k), false);
        // The buffer serves every batch; Add fills its k entries before they are read.
        added.count = static_cast<uint64_t>(k);
        if (!creator.Add(entry.handle, added.data, k, error)) break;
        for (const TreeNodeHandle handle : added) LabeledArray_PushBack(queue, PendingNode{handle, entry.depth + 1});
        created += k;
    }
    LabeledArray_FreeAndReset(added);
    LabeledArray_FreeAndReset(queue);
    // Batches added before a failing one are not undone, so 0 with an error set does not mean that
    // nothing was created.
    return NodeError_IsSet(*error) ? 0 : created;
}

int32_t BuildTree(const Creator& creator, TreeNodeHandle root, int32_t branching, int32_t depth, int32_t maxCount,
                  NodeError* error) {
    if (!CheckRoot(creator.tree, root, error) || !CheckShape(branching, depth, error)) return 0;
    if (maxCount < 0) {
        NodeError_SetWithValue(error, kNodeErrorCap, maxCount);
        return 0;
    }
    creator.Reserve(NodeTree_BuildCapacity(creator.tree->nodeCount, branching, depth, maxCount), error);
    if (NodeError_IsSet(*error)) return 0;
    return BuildOne(creator, root, branching, depth, maxCount, error);
}

void BuildNodes(const Creator& creator, TreeNodeHandle root, int32_t count, int32_t branching, int32_t depth,
                NodeError* error) {
    if (!CheckRoot(creator.tree, root, error)) return;
    if (count < 1) {
        NodeError_SetWithValue(error, kNodeErrorCount, count);
        return;
    }
    if (!CheckShape(branching, depth, error)) return;
    creator.Reserve(Add32(creator.tree->nodeCount - 1, count), error);
    if (NodeError_IsSet(*error)) return;
    // With a single level all nodes hang directly under the root in one batch, and branching
    // matters only for its check.
    if (depth == 1) {
        LabeledArray<TreeNodeHandle> added;
        LabeledArray_Init(added, kMemoryLabelTemp);
        LabeledArray_Reserve8A4(&added, static_cast<uint64_t>(count), true);
        added.count = static_cast<uint64_t>(count);
        creator.Add(root, added.data, count, error);
        LabeledArray_FreeAndReset(added);
        return;
    }
    int32_t done = 0;
    do {
        const int32_t remaining = count - done;
        // The root is looked at again each round: a round's creations may
        // not invalidate it, but a damaged tree must stop the rounds.
        if (!CheckRoot(creator.tree, root, error)) return;
        if (remaining < 0) {
            NodeError_SetWithValue(error, kNodeErrorCap, remaining);
            return;
        }
        creator.Reserve(NodeTree_BuildCapacity(creator.tree->nodeCount, branching, depth, remaining), error);
        if (NodeError_IsSet(*error)) return;
        // Each round hangs another subtree under the same root, limited to what is still owed.
        // Count 10, branching 2 and depth 2 give a round of 6 and one cut to 4, leaving the root
        // with 4 new children.
        const int32_t created = BuildOne(creator, root, branching, depth, remaining, error);
        // A round that creates nothing would repeat without end, so it stops the loop.
        if (created == 0) return;
        done += created;
    } while (done < count);
}

}  // namespace

int32_t NodeTree_BuildCapacity(int32_t nodeCount, int32_t branching, int32_t depth, int32_t maxCount) {
    // A limit is taken as the estimate even when the shape holds fewer nodes.
    if (maxCount != 0) return Add32(nodeCount, maxCount);
    // A chain adds one node per level; it is handled apart because the formula below divides by b
    // - 1.
    if (branching == 1) return Add32(nodeCount, depth);
    const double b = static_cast<double>(branching);
    // Sums 1 + b + ... + b^depth, which includes the root, so the root is taken off nodeCount
    // below. Branching 2 and depth 3 give 15, and a tree holding only its root needs 15 in total.
    // Branching 1000 and depth 4 exceed an i32 and come out negative.
    const double complete = (std::pow(b, static_cast<double>(depth) + 1.0) - 1.0) / (b - 1.0);
    return TruncateToInt32(complete + static_cast<double>(nodeCount - 1));
}

int32_t NodeTree_BuildTree(NodeTree* tree, TreeNodeHandle root, int32_t branching, int32_t depth, int32_t maxCount,
                           NodeError* error) {
    if (tree == nullptr) {
        NodeError_Set(error, kNodeErrorNullTree);
        return 0;
    }
    return BuildTree(Creator{tree, nullptr}, root, branching, depth, maxCount, error);
}

int32_t NodeCommandList_BuildTree(NodeCommandList* list, TreeNodeHandle root, int32_t branching, int32_t depth,
                                  int32_t maxCount, NodeError* error) {
    const NodeCommandStream* stream = NodeCommandList_Stream(list, error);
    if (stream == nullptr) return 0;
    // The checks and the depth lookup read the stream's tree, so root must already exist there; a
    // handle that is only reserved is refused.
    return BuildTree(Creator{stream->tree, list}, root, branching, depth, maxCount, error);
}

void NodeTree_BuildNodes(NodeTree* tree, TreeNodeHandle root, int32_t count, int32_t branching, int32_t depth,
                         NodeError* error) {
    if (tree == nullptr) {
        NodeError_Set(error, kNodeErrorNullTree);
        return;
    }
    BuildNodes(Creator{tree, nullptr}, root, count, branching, depth, error);
}

void NodeCommandList_BuildNodes(NodeCommandList* list, TreeNodeHandle root, int32_t count, int32_t branching,
                                int32_t depth, NodeError* error) {
    const NodeCommandStream* stream = NodeCommandList_Stream(list, error);
    if (stream == nullptr) return;
    BuildNodes(Creator{stream->tree, list}, root, count, branching, depth, error);
}

void NodeTree_RenumberChildren(NodeTree* tree, TreeNodeHandle root, int32_t reverse, NodeError* error) {
    if (tree == nullptr) {
        NodeError_Set(error, kNodeErrorNullTree);
        return;
    }
    if (!NodeTree_CheckNode(tree, root, error)) return;
    LabeledArray<TreeNodeHandle> queue;
    LabeledArray_Init(queue, kMemoryLabelTemp);
    LabeledArray_PushBack(queue, root);
    while (!queue.empty() && !NodeError_IsSet(*error)) {
        const TreeNodeHandle node = queue.data[--queue.count];
        // The span stays usable during the loop, as the pushes go to the separate queue and no
        // node is added.
        const std::span<const TreeNodeHandle> children = NodeTree_Children(tree, node);
        const auto count = static_cast<int32_t>(children.size());
        for (int32_t i = 0; i < count; ++i) {
            const TreeNodeHandle child = children[static_cast<size_t>(i)];
            // Three children get 0, 1, 2 in list order, or 2, 1, 0 when reverse is non-zero. A
            // failure leaves the error set, which ends the outer loop as well.
            if (!NodeTree_SetChildPosition(tree, child, reverse != 0 ? count - 1 - i : i, error)) break;
            LabeledArray_PushBack(queue, child);
        }
    }
    LabeledArray_FreeAndReset(queue);
}

int32_t NodeTree_GetChildCapacity(const NodeTree* tree, TreeNodeHandle node) {
    const TreeNodeRecord* record = NodeTree_Find(tree, node);
    // A valid node reports at least the 4 inline slots, so 0 means an invalid handle.
    return record != nullptr ? ChildList_Capacity(record->children) : 0;
}

int32_t NodeTree_GetUserValue(const NodeTree* tree, TreeNodeHandle node) {
    const TreeNodeRecord* record = NodeTree_Find(tree, node);
    // A stored -1 looks the same as an invalid handle; NodeTree_IsValid tells them apart.
    return record != nullptr ? record->userValue : -1;
}

}  // namespace orrery
