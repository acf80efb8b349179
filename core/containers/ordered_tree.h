// OrderedTree: the engine's red-black tree with a sentinel head node, under
// the ordered maps and multisets whose nodes come from a caller's allocator
// (a labelled heap block, a fixed-size block pool).
//
//   struct Entry { double key; ... };
//   using Node = OrderedTreeNode<Entry>;            // {links, value at 32}
//   OrderedTree tree;
//   OrderedTree_Init(&tree, AllocateNodeSomehow());  // the head node
//   OrderedTreeLinks* pos = ...; bool left = ...;    // found by the caller
//   OrderedTree_InsertAt(&tree, pos, left, &node->links);
//   for (auto* n = OrderedTree_First(&tree); n != tree.head; n = OrderedTree_Next(n)) ...
//   OrderedTree_Erase(&tree, &node->links);          // unlinks; the caller frees
//
// The head is the end marker: its parent is the root, its left the smallest
// node, its right the largest, and it stands for every missing child. It has
// both marker bytes set (black, nil). The tree does no allocation itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct OrderedTreeLinks {
    OrderedTreeLinks* left;
    OrderedTreeLinks* parent;
    OrderedTreeLinks* right;
    uint8_t color;  // 0 red, 1 black
    uint8_t isNil;  // 1 only for the head
};
static_assert(sizeof(OrderedTreeLinks) == 32);

template <class V>
struct OrderedTreeNode {
    OrderedTreeLinks links;
    V value;
};

struct OrderedTree {
    OrderedTreeLinks* head;
    uint64_t count;
};
static_assert(sizeof(OrderedTree) == 16);

inline constexpr uint8_t kOrderedTreeRed = 0;
inline constexpr uint8_t kOrderedTreeBlack = 1;

// Makes head the end marker of an empty tree (linked to itself).
void OrderedTreeLinks_InitHead(OrderedTreeLinks* head);
void OrderedTree_Init(OrderedTree* tree, OrderedTreeLinks* head);

inline OrderedTreeLinks* OrderedTree_First(const OrderedTree* tree) { return tree->head->left; }
OrderedTreeLinks* OrderedTree_Next(OrderedTreeLinks* node);

// Links node as the left (or right) child of parent, which must have no child
// there (parent is the head for an empty tree), and rebalances.
void OrderedTree_InsertAt(OrderedTree* tree, OrderedTreeLinks* parent, bool asLeft, OrderedTreeLinks* node);
// Unlinks node and rebalances; the node's memory is the caller's.
void OrderedTree_Erase(OrderedTree* tree, OrderedTreeLinks* node);

// Calls release(node) for every node but the head, children before parents.
template <class F>
void OrderedTree_ForEachPostOrder(OrderedTreeLinks* node, F&& release) {
    while (!node->isNil) {
        OrderedTree_ForEachPostOrder(node->right, release);
        OrderedTreeLinks* left = node->left;
        release(node);
        node = left;
    }
}

// Insert position after every node whose key is not greater than key (the
// multiset rule: equal keys keep insertion order). keyOf(links) gives a key.
template <class Key, class KeyOf>
void OrderedTree_FindUpperPosition(const OrderedTree* tree, const Key& key, KeyOf keyOf,
                                   OrderedTreeLinks** parent, bool* asLeft) {
    OrderedTreeLinks* p = tree->head;
    bool left = true;
    for (OrderedTreeLinks* n = tree->head->parent; !n->isNil;) {
        p = n;
        left = key < keyOf(n);
        n = left ? n->left : n->right;
    }
    *parent = p;
    *asLeft = left;
}

// The node with key, or the insert position for it (found false).
template <class Key, class KeyOf>
OrderedTreeLinks* OrderedTree_FindUnique(const OrderedTree* tree, const Key& key, KeyOf keyOf,
                                         OrderedTreeLinks** parent, bool* asLeft) {
    OrderedTreeLinks* p = tree->head;
    bool left = true;
    for (OrderedTreeLinks* n = tree->head->parent; !n->isNil;) {
        const Key& k = keyOf(n);
        if (key == k) return n;
        p = n;
        left = key < k;
        n = left ? n->left : n->right;
    }
    *parent = p;
    *asLeft = left;
    return nullptr;
}

}  // namespace orrery
