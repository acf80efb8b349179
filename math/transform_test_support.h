// Small transform trees for tests: one node, or a root and one child; each
// node starts at the origin with identity rotation and unit scale.
#pragma once

#include "math/transform_tree.h"

namespace orrery::testing {

struct SingleNodeTree {
    LocalTransform local;
    int32_t parent = -1;
    uint32_t subtree = 1;
    uint64_t changed = 0, interest = 0;
    uint32_t system = 0;
    uint8_t scaleKind = 0;
    int32_t next = -1;
    TransformTree tree{};
    explicit SingleNodeTree(float x = 0, float y = 0, float z = 0)
        : local{{x, y, z, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}} {
        tree.localTransforms = &local;
        tree.parentIndices = &parent;
        tree.subtreeSizes = &subtree;
        tree.changedMasks = &changed;
        tree.interestMasks = &interest;
        tree.systemMasks = &system;
        tree.scaleKinds = &scaleKind;
        tree.nextInOrder = &next;
    }
};

// Node 0 the root, node 1 its child.
struct TwoNodeTree {
    LocalTransform local[2] = {{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}},
                               {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}}};
    int32_t parents[2] = {-1, 0};
    uint32_t subtrees[2] = {2, 1};
    uint64_t changed[2] = {0, 0}, interest[2] = {0, 0};
    uint32_t system[2] = {0, 0};
    uint8_t scaleKinds[2] = {0, 0};
    int32_t next[2] = {1, -1};
    TransformTree tree{};
    TwoNodeTree() {
        tree.localTransforms = local;
        tree.parentIndices = parents;
        tree.subtreeSizes = subtrees;
        tree.changedMasks = changed;
        tree.interestMasks = interest;
        tree.systemMasks = system;
        tree.scaleKinds = scaleKinds;
        tree.nextInOrder = next;
        tree.nodeCount = 2;
    }
};

}  // namespace orrery::testing
