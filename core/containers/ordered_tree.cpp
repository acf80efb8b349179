/*
 * Keeps a red-black tree of intrusive links that the caller allocates and orders; no key is
 * compared here. One head node stands for all missing children and also holds the root in parent,
 * the smallest node in left and the largest in right. Insertion and removal first relink and
 * update these three, then restore the colours with rotations. OrderedTree_Init must run before
 * any other call on a tree.
 */
#include "core/containers/ordered_tree.h"

#include <utility>

namespace orrery {
namespace {

using Links = OrderedTreeLinks;

// x must be a real node: a nil x is the head, whose left link is the smallest node of the whole
// tree.
Links* Min(Links* x) {
    while (!x->left->isNil) x = x->left;
    return x;
}
Links* Max(Links* x) {
    while (!x->right->isNil) x = x->right;
    return x;
}

// x must have a real right child. Order is unchanged; only parent and child links move.
void RotateLeft(Links* head, Links* x) {
    Links* y = x->right;
    x->right = y->left;
    // A nil child is the head, whose parent link is the root, so it must not be overwritten.
    if (!y->left->isNil) y->left->parent = x;
    y->parent = x->parent;
    // The root is tested first: its parent is the head, whose left and right are the extremes and
    // not children.
    if (x == head->parent)
        head->parent = y;
    else if (x == x->parent->left)
        x->parent->left = y;
    else
        x->parent->right = y;
    y->left = x;
    x->parent = y;
}

void RotateRight(Links* head, Links* x) {
    Links* y = x->left;
    x->left = y->right;
    if (!y->right->isNil) y->right->parent = x;
    y->parent = x->parent;
    if (x == head->parent)
        head->parent = y;
    else if (x == x->parent->right)
        x->parent->right = y;
    else
        x->parent->left = y;
    y->right = x;
    x->parent = y;
}

}  // namespace

void OrderedTreeLinks_InitHead(Links* head) {
    head->left = head;
    head->parent = head;
    head->right = head;
    // Black, so that missing children count as black and the insertion loop stops above the root.
    head->color = kOrderedTreeBlack;
    head->isNil = 1;
}

void OrderedTree_Init(OrderedTree* tree, Links* head) {
    OrderedTreeLinks_InitHead(head);
    tree->head = head;
    tree->count = 0;
}

Links* OrderedTree_Next(Links* node) {
    if (node->isNil) return node;
    if (!node->right->isNil) return Min(node->right);
    Links* p = node->parent;
    // Climbs while coming from a right child. From the largest node this passes the root and ends
    // at the head, the end position.
    while (!p->isNil && node == p->right) {
        node = p;
        p = p->parent;
    }
    return p;
}

// The caller must have found the free slot at parent that keeps the order. In an empty tree parent
// is the head and asLeft has no effect.
void OrderedTree_InsertAt(OrderedTree* tree, Links* parent, bool asLeft, Links* node) {
    Links* head = tree->head;
    node->left = head;
    node->right = head;
    node->parent = parent;
    // A red node leaves the black count of every path unchanged; only a red parent can then need
    // repair.
    node->color = kOrderedTreeRed;
    node->isNil = 0;
    ++tree->count;
    if (parent == head) {
        head->parent = node;
        head->left = node;
        head->right = node;
    } else if (asLeft) {
        parent->left = node;
        if (parent == head->left) head->left = node;
    } else {
        parent->right = node;
        if (parent == head->right) head->right = node;
    }
    Links* x = node;
    while (x->parent->color == kOrderedTreeRed) {
        Links* p = x->parent;
        // A red parent is not the root, which is black, so the grandparent is a real node.
        Links* g = p->parent;
        if (p == g->left) {
            Links* uncle = g->right;
            if (uncle->color == kOrderedTreeRed) {
                p->color = kOrderedTreeBlack;
                uncle->color = kOrderedTreeBlack;
                g->color = kOrderedTreeRed;
                x = g;
            } else {
                // An inner grandchild is first rotated outward. Inserting 30, 10, 20 turns 10
                // under 20, then 20 becomes black, 30 red, and the right rotation makes 20 the
                // root.
                if (x == p->right) {
                    x = p;
                    RotateLeft(head, x);
                }
                x->parent->color = kOrderedTreeBlack;
                x->parent->parent->color = kOrderedTreeRed;
                RotateRight(head, x->parent->parent);
            }
        } else {
            Links* uncle = g->left;
            if (uncle->color == kOrderedTreeRed) {
                p->color = kOrderedTreeBlack;
                uncle->color = kOrderedTreeBlack;
                g->color = kOrderedTreeRed;
                x = g;
            } else {
                if (x == p->left) {
                    x = p;
                    RotateRight(head, x);
                }
                x->parent->color = kOrderedTreeBlack;
                x->parent->parent->color = kOrderedTreeRed;
                RotateLeft(head, x->parent->parent);
            }
        }
    }
    // Recolouring may have reached the root and turned it red.
    head->parent->color = kOrderedTreeBlack;
}

// Unlinks z without freeing it. x is the child that moves up and may be the head, so its parent is
// tracked in xParent.
void OrderedTree_Erase(OrderedTree* tree, Links* z) {
    Links* head = tree->head;
    Links* y = z;
    Links* x;
    Links* xParent;
    if (y->left->isNil) {
        x = y->right;
    } else if (y->right->isNil) {
        x = y->left;
    } else {
        y = Min(z->right);
        x = y->right;
    }
    if (y == z) {
        xParent = z->parent;
        if (!x->isNil) x->parent = xParent;
        if (head->parent == z)
            head->parent = x;
        else if (xParent->left == z)
            xParent->left = x;
        else
            xParent->right = x;
        // Without a left child z may be the smallest; its successor is then the minimum of x, or
        // its parent. Removing the last node leaves the head linked to itself.
        if (head->left == z) head->left = x->isNil ? xParent : Min(x);
        if (head->right == z) head->right = x->isNil ? xParent : Max(x);
    } else {
        // Two children: the successor y takes z's place.
        z->left->parent = y;
        y->left = z->left;
        if (y == z->right) {
            // y keeps its own right subtree, so x now hangs below y itself.
            xParent = y;
        } else {
            xParent = y->parent;
            if (!x->isNil) x->parent = xParent;
            xParent->left = x;
            y->right = z->right;
            z->right->parent = y;
        }
        if (head->parent == z)
            head->parent = y;
        else if (z->parent->left == z)
            z->parent->left = y;
        else
            z->parent->right = y;
        y->parent = z->parent;
        // z now carries the colour that really left the tree, which the test below reads.
        std::swap(y->color, z->color);
    }
    --tree->count;
    if (z->color != kOrderedTreeBlack) return;  // a red node leaves no imbalance

    // The path through x is one black node short; the loop moves that shortage up or settles it.
    while (x != head->parent && x->color == kOrderedTreeBlack) {
        if (x == xParent->left) {
            Links* w = xParent->right;
            // A red sibling is rotated above xParent, so the cases below can rely on a black one.
            if (w->color == kOrderedTreeRed) {
                w->color = kOrderedTreeBlack;
                xParent->color = kOrderedTreeRed;
                RotateLeft(head, xParent);
                w = xParent->right;
            }
            // Reddening the sibling evens out both sides, but the shortage passes to the parent.
            if (w->left->color == kOrderedTreeBlack && w->right->color == kOrderedTreeBlack) {
                w->color = kOrderedTreeRed;
                x = xParent;
                xParent = x->parent;
            } else {
                // Only the near nephew is red: rotating it outward gives the final rotation a red
                // far nephew.
                if (w->right->color == kOrderedTreeBlack) {
                    w->left->color = kOrderedTreeBlack;
                    w->color = kOrderedTreeRed;
                    RotateRight(head, w);
                    w = xParent->right;
                }
                w->color = xParent->color;
                xParent->color = kOrderedTreeBlack;
                w->right->color = kOrderedTreeBlack;
                RotateLeft(head, xParent);
                break;
            }
        } else {
            Links* w = xParent->left;
            if (w->color == kOrderedTreeRed) {
                w->color = kOrderedTreeBlack;
                xParent->color = kOrderedTreeRed;
                RotateRight(head, xParent);
                w = xParent->left;
            }
            if (w->right->color == kOrderedTreeBlack && w->left->color == kOrderedTreeBlack) {
                w->color = kOrderedTreeRed;
                x = xParent;
                xParent = x->parent;
            } else {
                if (w->left->color == kOrderedTreeBlack) {
                    w->right->color = kOrderedTreeBlack;
                    w->color = kOrderedTreeRed;
                    RotateLeft(head, w);
                    w = xParent->left;
                }
                w->color = xParent->color;
                xParent->color = kOrderedTreeBlack;
                w->left->color = kOrderedTreeBlack;
                RotateRight(head, xParent);
                break;
            }
        }
    }
    // A red x absorbs the missing black. If x is the head, it is black already.
    x->color = kOrderedTreeBlack;
}

}  // namespace orrery
