/*
 * Exercises the red-black tree with int keys plus a running insertion number that tells equal keys
 * apart. The fixture searches for a position, links a node there, and can read the tree back in
 * order or check its colours, links, black heights and cached ends. One test pins a small case by
 * hand, one runs a long random mix beside a std::multimap, and the last drives the unique-key
 * search on nodes of its own.
 */
#include "core/containers/ordered_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace orrery {
namespace {

struct Entry {
    int key;
    int order;
};
using Node = OrderedTreeNode<Entry>;

// The cast holds because links is the node's first member, so both share one address.
int KeyOf(OrderedTreeLinks* links) { return reinterpret_cast<Node*>(links)->value.key; }

// Black height of the subtree; fails the test on a broken invariant.
int CheckSubtree(OrderedTreeLinks* n, OrderedTreeLinks* parent) {
    // The head counts as one black leaf, so a lone black node has height 2.
    if (n->isNil) return 1;
    EXPECT_EQ(n->parent, parent);
    if (n->color == kOrderedTreeRed) {
        // A missing child is the head, which is black, so a red node without children passes.
        EXPECT_EQ(n->left->color, kOrderedTreeBlack);
        EXPECT_EQ(n->right->color, kOrderedTreeBlack);
    }
    const int l = CheckSubtree(n->left, n);
    const int r = CheckSubtree(n->right, n);
    EXPECT_EQ(l, r);
    return l + (n->color == kOrderedTreeBlack);
}

class OrderedTreeTest : public ::testing::Test {
protected:
    void SetUp() override { OrderedTree_Init(&tree, &head.links); }

    Node* Insert(int key) {
        // Each node has its own heap block, so links between nodes survive when the vector grows.
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->value = {key, order++};
        OrderedTreeLinks* parent;
        bool left;
        OrderedTree_FindUpperPosition(&tree, key, KeyOf, &parent, &left);
        OrderedTree_InsertAt(&tree, parent, left, &n->links);
        return n;
    }

    std::vector<std::pair<int, int>> Walk() {
        std::vector<std::pair<int, int>> out;
        for (auto* n = OrderedTree_First(&tree); n != tree.head; n = OrderedTree_Next(n))
            out.emplace_back(reinterpret_cast<Node*>(n)->value.key, reinterpret_cast<Node*>(n)->value.order);
        return out;
    }

    void CheckInvariants() {
        OrderedTreeLinks* root = tree.head->parent;
        // An empty tree has the head as its own root, and both cached ends must point back to it.
        if (root->isNil) {
            EXPECT_EQ(tree.head->left, tree.head);
            EXPECT_EQ(tree.head->right, tree.head);
            return;
        }
        EXPECT_EQ(root->color, kOrderedTreeBlack);
        CheckSubtree(root, tree.head);
        // The head caches the smallest and largest node, which the subtree check does not look at,
        // so both are found again by walking down from the root.
        OrderedTreeLinks* min = root;
        while (!min->left->isNil) min = min->left;
        OrderedTreeLinks* max = root;
        while (!max->right->isNil) max = max->right;
        EXPECT_EQ(tree.head->left, min);
        EXPECT_EQ(tree.head->right, max);
    }

    Node head{};
    OrderedTree tree{};
    std::vector<std::unique_ptr<Node>> nodes;
    int order = 0;
};

TEST_F(OrderedTreeTest, EqualKeysKeepInsertionOrder) {
    for (int key : {5, 1, 5, 3, 5, 1}) Insert(key);
    // Keys are numbered 0 to 5 as inserted, so key 5 carries 0, 2, 4 and key 1 carries 1, 5.
    EXPECT_EQ(Walk(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 5}, {3, 3}, {5, 0}, {5, 2}, {5, 4}}));
    EXPECT_EQ(tree.count, 6u);
    CheckInvariants();
}

TEST_F(OrderedTreeTest, RandomInsertsAndErasesMatchAMultimap) {
    std::mt19937 rng(12345);
    std::multimap<int, int> reference;
    std::vector<Node*> live;
    for (int step = 0; step < 4000; ++step) {
        // With nothing live the step must insert, since the other branch takes a remainder by
        // live.size().
        if (live.empty() || rng() % 3 != 0) {
            const int key = static_cast<int>(rng() % 100);
            Node* n = Insert(key);
            reference.emplace(key, n->value.order);
            live.push_back(n);
        } else {
            const size_t i = rng() % live.size();
            Node* n = live[i];
            // Several entries can share the key, so the one with the same insertion number is
            // removed; dropping another would leave a different survivor.
            auto range = reference.equal_range(n->value.key);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == n->value.order) {
                    reference.erase(it);
                    break;
                }
            OrderedTree_Erase(&tree, &n->links);
            live.erase(live.begin() + static_cast<long>(i));
        }
        if (step % 97 == 0) CheckInvariants();
    }
    CheckInvariants();
    // std::multimap also puts a new equal key after the existing ones, so the sequences can be
    // compared whole.
    std::vector<std::pair<int, int>> expected(reference.begin(), reference.end());
    EXPECT_EQ(Walk(), expected);
    EXPECT_EQ(tree.count, reference.size());
    size_t visited = 0;
    OrderedTree_ForEachPostOrder(tree.head->parent, [&](OrderedTreeLinks*) { ++visited; });
    EXPECT_EQ(visited, reference.size());
}

TEST(OrderedTreeUnique, FindsOrGivesTheInsertPosition) {
    Node head{};
    OrderedTree tree;
    OrderedTree_Init(&tree, &head.links);
    Node nodes[3];
    // 10 goes under the head, -5 to its left, and 3 goes left at 10, then right at -5.
    int keys[3] = {10, -5, 3};
    for (int i = 0; i < 3; ++i) {
        nodes[i].value = {keys[i], i};
        OrderedTreeLinks* parent = nullptr;
        bool left = false;
        ASSERT_EQ(OrderedTree_FindUnique(&tree, keys[i], KeyOf, &parent, &left), nullptr);
        OrderedTree_InsertAt(&tree, parent, left, &nodes[i].links);
    }
    OrderedTreeLinks* parent = nullptr;
    bool left = false;
    EXPECT_EQ(OrderedTree_FindUnique(&tree, 3, KeyOf, &parent, &left), &nodes[2].links);
    EXPECT_EQ(OrderedTree_First(&tree), &nodes[1].links);
}

}  // namespace
}  // namespace orrery
