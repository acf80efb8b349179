/*
 * Reads and changes the poses, parents and sibling order of transforms for callers that hold
 * either a component or a TransformAccess record. Both are first resolved to a tree node, and the
 * tree's pending fence is completed before a pose is read or set through them. The tree setters
 * report whether a stored value changed, and only then is the change service told. Re-parenting
 * copies the subtree's nodes to their destination, detaches the nodes left behind, and then
 * relinks the components and puts the pose back. Pose reads on a transform bound to no tree give a
 * default such as the origin.
 */
#include "math/transform_ops.h"

#include "math/transform_change_service.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "objects/entities/entity_hierarchy.h"

namespace orrery {
namespace {

// Depth first, so a parent stands ahead of its children and the starting transform is the first
// entry. A root with children A and B, where A has a child A1, gives root, A, A1, B.
void CollectSubtree(TransformComponent* transform, std::vector<Component*>& out) {
    out.push_back(transform);
    for (TransformComponent* child : transform->children) CollectSubtree(child, out);
}

// Climbs from the candidate, so the cost is its depth and not the size of the subtree. A transform
// counts as part of its own subtree, and a null candidate gives false.
bool IsInSubtree(const TransformComponent* candidate, const TransformComponent* root) {
    for (; candidate != nullptr; candidate = candidate->parent)
        if (candidate == root) return true;
    return false;
}

// Hamilton product a ⊗ b.
Float4 Multiply(const Float4& a, const Float4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// v rotated by the unit quaternion q.
Vector3f Rotate(const Float4& q, const Vector3f& v) {
    // Computes v + 2w(u × v) + 2u × (u × v), which holds only for a unit q. For a quarter turn
    // about z and v = (1, 0, 0), t2 is (0, 1.414, 0) and c is (-1, 0, 0), so the result is (0, 1,
    // 0).
    const Vector3f u{q.x, q.y, q.z};
    const Vector3f t = Cross(u, v);
    const Vector3f t2{2 * t.x, 2 * t.y, 2 * t.z};
    const Vector3f c = Cross(u, t2);
    return {v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z};
}

// This is the inverse rotation only while q has unit length.
Float4 Conjugate(const Float4& q) { return {-q.x, -q.y, -q.z, q.w}; }

// The settled node of a transform, or null for one bound to no tree.
const TransformHandle* SettledNode(TransformComponent* transform) {
    // Only the tree is checked here, while the overload for access records also refuses an index
    // outside the tree.
    if (transform == nullptr || transform->transform.tree == nullptr) return nullptr;
    TransformTree_CompletePendingFence(transform->transform.tree);
    return &transform->transform;
}

const TransformHandle* SettledNode(const TransformAccess* access) {
    const TransformHandle* node = TransformOps_Node(access);
    // Completing the fence here lets callers read or write the node as soon as they have the
    // handle.
    if (node != nullptr) TransformTree_CompletePendingFence(node->tree);
    return node;
}

Float4 WorldRotationOf(const TransformHandle& node) {
    Float4 rotation;
    TransformTree_WorldRotation(node, &rotation);
    return rotation;
}

// The matrix is stored by columns, with the translation in elements 12 to 14. The bottom row is
// not used, so the matrix must be affine.
Vector3f Point(const Matrix4x4f& m, const Vector3f& p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}
// Leaves the translation out: a direction is turned and scaled but does not depend on where the
// node stands.
Vector3f Vector(const Matrix4x4f& m, const Vector3f& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

// One conversion of the node: kind 1..6 as the header lists them.
Vector3f Convert(const TransformHandle& node, int kind, const Vector3f& value) {
    Matrix4x4f m;
    // Kinds 1 to 3 go from local to world and 4 to 6 go back; each group is point, vector with
    // scale, then rotation alone. For an unrotated root at (5, 0, 0) with scale 2, the value (1,
    // 0, 0) becomes (7, 0, 0), (2, 0, 0) and (1, 0, 0) for kinds 1, 2 and 3.
    switch (kind) {
        case 1: return Point(*TransformTree_WorldMatrix(node, &m), value);
        case 2: return Vector(*TransformTree_WorldMatrix(node, &m), value);
        case 3: return Rotate(WorldRotationOf(node), value);
        case 4: return Point(*TransformTree_WorldToLocalMatrix(node, &m), value);
        case 5: return Vector(*TransformTree_WorldToLocalMatrix(node, &m), value);
        default: return Rotate(Conjugate(WorldRotationOf(node)), value);
    }
}

Vector3f* ConvertOne(const TransformAccess* access, Vector3f* out, const Vector3f* value, int kind) {
    // The input is copied before out is written, so both pointers may name the same vector. An
    // access that names no node gives the input back unchanged.
    const Vector3f in = *value;
    const TransformHandle* node = SettledNode(access);
    *out = node != nullptr ? Convert(*node, kind, in) : in;
    return out;
}

void ConvertBatch(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out, int kind) {
    // The shorter span decides how many values are converted; entries of out beyond that are left
    // as they were.
    const int32_t count = std::min(in.count, out.count);
    if (count <= 0 || in.data == nullptr || out.data == nullptr) return;
    const TransformHandle* node = SettledNode(access);
    for (int32_t i = 0; i < count; ++i) {
        // Each value is read before its slot is written, so in and out may be the same array. An
        // out that starts inside in, past its first element, would overwrite values not yet read.
        const Vector3f value = in.data[i];
        out.data[i] = node != nullptr ? Convert(*node, kind, value) : value;
    }
}

// A change a setter stored is handed on to the systems that watch the node.
bool Announce(bool changed, const TransformHandle& node) {
    // The notice is given for the tree, not for the single node. Storing a value that changes
    // nothing sends none, and the flag is passed back for callers that report it.
    if (changed) Transform_NotifyChanged(TransformChangeService_Get(), node.tree);
    return changed;
}

// The offset is along the world axes, and the node must already be settled, because its world
// position is read and written back at once.
void MoveWorld(const TransformHandle& node, const Vector3f& offset) {
    Float4 position;
    TransformTree_WorldPosition(node, &position);
    Announce(TransformTree_SetWorldPosition(node, {position.x + offset.x, position.y + offset.y,
                                                   position.z + offset.z, 0}),
             node);
}

TransformComponent* FindByName(TransformComponent* transform, const char* name, size_t length, bool anyDepth) {
    // Direct children are tried before any deeper level, so a child wins over a grandchild of the
    // same name. Below that the search goes branch by branch: with A/P/X and B/X under the start,
    // X is found at A/P/X when A comes before B.
    for (TransformComponent* child : transform->children) {
        const char* childName = child->owner != nullptr ? child->owner->GetName() : "";
        // The length is compared first because name may be one segment of a longer path and need
        // not end in a zero byte. A child without an owner counts as having an empty name.
        if (std::strlen(childName) == length && std::memcmp(childName, name, length) == 0) return child;
    }
    if (anyDepth)
        for (TransformComponent* child : transform->children)
            if (TransformComponent* found = FindByName(child, name, length, true)) return found;
    return nullptr;
}

}  // namespace

TransformComponent* TransformOps_CreateForEntity(GameEntity* entity, uint16_t label) {
    auto* transform = static_cast<TransformComponent*>(TransformComponent_Class()->factory(label, 0));
    Object_RegisterNewInstance(transform);
    // The transform starts as node 0 of a one-node tree of its own. ownedTree makes the component
    // responsible for that tree, and binding comes before GameEntity_AddComponent so that the
    // entity receives a transform that already has a node.
    TransformTree* tree = TransformTree_Create(1, label);
    TransformComponent_BindNode(transform, TransformHandle{tree, 0});
    transform->ownedTree = tree;
    GameEntity_AddComponent(entity, transform);
    return transform;
}

void TransformOps_SetParent(TransformComponent* transform, TransformComponent* parent, int32_t mode) {
    // Moving a transform under itself or one of its descendants would close a loop in the parent
    // links, so it is refused. A null parent passes the subtree test, and a transform that is
    // already a root returns on the equality test.
    if (transform == nullptr || transform->parent == parent || IsInSubtree(parent, transform)) return;
    if (parent != nullptr && parent->transform.tree == nullptr)
        return;  // a parent outside every tree has no frame to place the nodes in
    float position[4] = {0, 0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    const bool keepWorld = mode == kTransformParentKeepWorld && transform->transform.tree != nullptr;
    // The world pose has to be read while the old parent still applies. With unrotated, unscaled
    // parents, a child at local x 2 under a parent at 10 stands at 12; under a new parent at 5 it
    // ends at local x 7. Only position and rotation are carried over this way, not the world
    // scale.
    if (keepWorld) g_entityHierarchy->worldPose(transform, position, rotation);
    // A subtree copied out to a tree of its own starts at its world pose; the
    // local values it keeps in mode 2 are put back after the copy.
    const bool restoreLocal = !keepWorld && parent == nullptr && transform->transform.tree != nullptr;
    LocalTransform local{};
    if (restoreLocal) {
        TransformTree_CompletePendingFence(transform->transform.tree);
        local = transform->transform.tree->localTransforms[transform->transform.index];
    }
    TransformComponent* oldParent = transform->parent;
    // Taken by value, because copyNodes can bind the component to another node while the old tree
    // and index are still needed for the detach below.
    const TransformHandle oldNode = transform->transform;
    // A transform in no tree has no nodes to move and is only relinked.
    if (oldNode.tree != nullptr) {
        std::vector<Component*> subtree;
        CollectSubtree(transform, subtree);
        // The subtree is its own source: each component keeps its values and
        // gets a node in the destination.
        g_entityHierarchy->copyNodes(subtree.data(), subtree.data(), static_cast<uint32_t>(subtree.size()),
                                    parent);
        // The nodes it left would otherwise still count in the old tree's
        // sizes and order until that tree is freed.
        if (transform->transform.tree != oldNode.tree || transform->transform.index != oldNode.index)
            TransformTree_DetachSubtree(oldNode.tree, oldNode.index);
    }
    // The component links change after the nodes have moved and before the pose is put back, so
    // the listener at the end sees parent, child lists and pose in agreement.
    TransformComponent_SetParent(transform, parent);
    // The last argument selects the space: true stores a world pose, false a local one.
    if (keepWorld) g_entityHierarchy->setPose(transform, position, rotation, true);
    if (restoreLocal) {
        const float p[4] = {local.position.x, local.position.y, local.position.z, local.position.w};
        const float r[4] = {local.rotation.x, local.rotation.y, local.rotation.z, local.rotation.w};
        g_entityHierarchy->setPose(transform, p, r, false);
    }
    // The hook is optional, and a transform without an owner has no entity to report.
    if (transform->owner != nullptr && g_entityHierarchy->notifyParentChanged != nullptr)
        g_entityHierarchy->notifyParentChanged(transform->owner, parent, oldParent);
}

// The transform must not be null; only a missing tree is tolerated. This overload passes w on as
// given, while the one for access records stores 0 there.
void TransformOps_SetLocalPosition(TransformComponent* transform, const Float4& position) {
    TransformTree* tree = transform->transform.tree;
    if (tree == nullptr) return;
    TransformTree_CompletePendingFence(tree);
    Announce(TransformTree_SetLocalPosition(transform->transform, position, 0), transform->transform);
}

const TransformHandle* TransformOps_Node(const TransformAccess* access) {
    return TransformOps_IsValid(access) ? access->node : nullptr;
}

// Goes through the node back to its component, so the result is null both for an access that names
// no node and for a node with no component bound to it.
TransformComponent* TransformOps_ComponentOf(const TransformAccess* access) {
    const TransformHandle* node = TransformOps_Node(access);
    return node != nullptr ? TransformComponent_AtNode(node->tree, node->index) : nullptr;
}

void TransformOps_SetLocalPosition(const TransformAccess* access, const Float4& position) {
    if (const TransformHandle* node = SettledNode(access))
        Announce(TransformTree_SetLocalPosition(*node, {position.x, position.y, position.z, 0}, 0), *node);
}

void TransformOps_SetPosition(const TransformAccess* access, const Float4& position) {
    if (const TransformHandle* node = SettledNode(access))
        Announce(TransformTree_SetWorldPosition(*node, {position.x, position.y, position.z, 0}), *node);
}

void TransformOps_SetRotation(const TransformAccess* access, const Float4& rotation) {
    if (const TransformHandle* node = SettledNode(access))
        Announce(TransformTree_SetWorldRotation(*node, rotation), *node);
}

Float4* TransformOps_GetLocalPosition(TransformComponent* transform, Float4* out) {
    *out = Float4{0, 0, 0, 0};
    if (const TransformHandle* node = SettledNode(transform)) *out = TransformHandle_LocalRecord(*node)->position;
    return out;
}

Float4* TransformOps_GetPositionByAccess(const TransformAccess* access, Float4* out) {
    *out = Float4{0, 0, 0, 0};
    if (const TransformHandle* node = SettledNode(access)) TransformTree_WorldPosition(*node, out);
    return out;
}

Float4* TransformOps_GetRotationByAccess(const TransformAccess* access, Float4* out) {
    *out = kFallbackQuaternion;
    if (const TransformHandle* node = SettledNode(access)) TransformTree_WorldRotation(*node, out);
    return out;
}

// Modes 0, 1 and 2 pick the transform's x, y and z axis, given in world space with scale ignored.
// Another mode gives the zero vector, while a transform without a node gives the plain unrotated
// axis.
Float4* TransformOps_GetVectorByMode(TransformComponent* transform, Float4* out, int32_t mode) {
    *out = Float4{0, 0, 0, 0};
    if (mode < 0 || mode > 2) return out;
    Vector3f axis{mode == 0 ? 1.0f : 0.0f, mode == 1 ? 1.0f : 0.0f, mode == 2 ? 1.0f : 0.0f};
    if (const TransformHandle* node = SettledNode(transform)) axis = Rotate(WorldRotationOf(*node), axis);
    *out = Float4{axis.x, axis.y, axis.z, 0};
    return out;
}

// Turns the transform by the shortest arc that carries its current world axis onto the direction.
// Turning about the new axis is not controlled, so the other two axes land wherever that arc takes
// them.
void TransformOps_SetVectorByMode(TransformComponent* transform, const Vector3f* direction, int32_t mode) {
    const TransformHandle* node = SettledNode(transform);
    if (node == nullptr || mode < 0 || mode > 2) return;
    const float length = std::sqrt(Dot(*direction, *direction));
    // Written as a negated comparison so that a NaN length is refused along with one too short to
    // normalise.
    if (!(length > normaliseTolerance)) return;
    const Vector3f to{direction->x / length, direction->y / length, direction->z / length};
    Float4 axis;
    TransformOps_GetVectorByMode(transform, &axis, mode);
    const Vector3f from{axis.x, axis.y, axis.z};
    const float d = Dot(from, to);
    Float4 arc;
    // Near d = -1 both the cross product and 1 + d approach zero, and the general formula below
    // would divide by almost nothing.
    if (d < -1.0f + 1e-6f) {
        // Opposite: half a turn about any axis at right angles to from.
        Vector3f side = Cross(from, Vector3f{1, 0, 0});
        // When from lies along x its cross product with x vanishes, so y serves instead; from
        // cannot lie along both.
        if (Dot(side, side) < 1e-6f) side = Cross(from, Vector3f{0, 1, 0});
        const float s = 1.0f / std::sqrt(Dot(side, side));
        arc = Float4{side.x * s, side.y * s, side.z * s, 0};
    } else {
        // Normalising (from × to, 1 + d) gives the half-angle quaternion without trigonometry.
        // From (1, 0, 0) to (0, 1, 0), c is (0, 0, 1) and w is 1, so the arc is (0, 0, 0.7071,
        // 0.7071), a quarter turn about z.
        const Vector3f c = Cross(from, to);
        const float w = 1.0f + d;
        const float s = 1.0f / std::sqrt(Dot(c, c) + w * w);
        arc = Float4{c.x * s, c.y * s, c.z * s, w * s};
    }
    // The arc is expressed in world axes, so it stands on the left and is applied after the
    // present rotation.
    Announce(TransformTree_SetWorldRotation(*node, Multiply(arc, WorldRotationOf(*node))), *node);
}

Float4* TransformOps_GetVectorC(TransformComponent* transform, Float4* out) {
    *out = Float4{1, 1, 1, 0};
    const TransformHandle* node = SettledNode(transform);
    if (node == nullptr) return out;
    Matrix4x4f m;
    TransformTree_WorldMatrix(*node, &m);
    for (int c = 0; c < 3; ++c) {
        // Each of the first three columns is a local axis carried into world space, and its length
        // is the scale along that axis. Lengths have no sign, so a scale of -2 reads as 2.
        const float* column = m.m + 4 * c;
        (&out->x)[c] = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
    }
    return out;
}

void TransformOps_ComponentOp(TransformComponent* transform, const Quaternionf* rotation, bool inWorld) {
    const TransformHandle* node = SettledNode(transform);
    if (node == nullptr) return;
    const Float4 q{rotation->x, rotation->y, rotation->z, rotation->w};
    // A factor on the left turns about the world axes, one on the right about the transform's own.
    // Under an unrotated parent, a transform already turned a quarter about z answers a local x
    // turn by turning about world y.
    if (inWorld)
        Announce(TransformTree_SetWorldRotation(*node, Multiply(q, WorldRotationOf(*node))), *node);
    else
        Announce(TransformTree_SetLocalRotation(*node, Multiply(TransformHandle_LocalRecord(*node)->rotation, q), 0),
                 *node);
}

void TransformOps_ComponentOp2(TransformComponent* transform) {
    // Every child becomes a root at its present world position and rotation. Grandchildren stay
    // with their parents, because each move takes a whole subtree.
    if (transform == nullptr) return;
    // Each move takes the child out of the list being walked.
    while (transform->children.count != 0)
        TransformOps_SetParent(transform->children[transform->children.count - 1], nullptr,
                               kTransformParentKeepWorld);
}

void TransformOps_PositionOpA(TransformComponent* transform, const Vector3f* offset) {
    if (const TransformHandle* node = SettledNode(transform)) MoveWorld(*node, *offset);
}

// The offset is along the transform's own axes and is turned into world axes first, without
// scaling. After a quarter turn about z, an offset of (1, 0, 0) moves the transform by (0, 1, 0).
void TransformOps_PositionOpB(TransformComponent* transform, const Vector3f* offset) {
    if (const TransformHandle* node = SettledNode(transform))
        MoveWorld(*node, Rotate(WorldRotationOf(*node), *offset));
}

void TransformOps_ApplyTwoVectors(TransformComponent* transform, const Vector3f& position, const Vector3f& scale) {
    const TransformHandle* node = SettledNode(transform);
    if (node == nullptr) return;
    // The result is kept aside and tested last in the next statement, since a true value on the
    // left of || would skip the scale setter. One notice then covers both changes. The position is
    // in world space, the scale local.
    const bool moved = TransformTree_SetWorldPosition(*node, {position.x, position.y, position.z, 0});
    Announce(TransformTree_SetLocalScale(*node, {scale.x, scale.y, scale.z, 0}, 0) || moved, *node);
}

void TransformOps_SetParentByAccess(const TransformAccess* access, const TransformAccess* parent, bool keepWorld) {
    TransformComponent* transform = TransformOps_ComponentOf(access);
    if (transform == nullptr) return;
    TransformComponent* newParent = nullptr;
    // A null parent access, or one with a null node, asks for the transform to become a root. That
    // differs from an access whose node no longer resolves, which must not detach anything.
    if (parent != nullptr && parent->node != nullptr) {
        newParent = TransformOps_ComponentOf(parent);
        if (newParent == nullptr) return;  // a parent access that names nothing moves nothing
    }
    TransformOps_SetParent(transform, newParent, keepWorld ? kTransformParentKeepWorld : kTransformParentKeepLocal);
}

void TransformOps_SetSiblingIndex(TransformComponent* transform, int32_t index, bool clamp) {
    // The order lives in the parent's child list, so a root has no sibling index to set.
    if (transform == nullptr || transform->parent == nullptr) return;
    LabeledArray<TransformComponent*>& siblings = transform->parent->children;
    const auto count = static_cast<int64_t>(siblings.count);
    int64_t from = -1;
    for (int64_t i = 0; i < count; ++i)
        if (siblings[static_cast<uint64_t>(i)] == transform) from = i;
    if (from < 0) return;
    int64_t to = index;
    if (to < 0 || to >= count) {
        if (!clamp) return;
        // With four siblings an index of 9 becomes 3 and -1 becomes 0. Without clamp, both leave
        // the order alone.
        to = std::clamp<int64_t>(to, 0, count - 1);
    }
    // Rotating only the stretch between the two places keeps the other siblings in their relative
    // order. In A B C D, moving D to 1 gives A D B C, and moving A to 2 gives B C A D.
    TransformComponent** data = siblings.begin();
    if (to < from)
        std::rotate(data + to, data + from, data + from + 1);
    else if (to > from)
        std::rotate(data + from, data + from + 1, data + to + 1);
}

TransformComponent* TransformOps_FindDescendant(TransformComponent* transform, const char* path, bool anyDepth) {
    if (transform == nullptr || path == nullptr) return nullptr;
    const char* slash = std::strchr(path, '/');
    // anyDepth applies only to a plain name; a path with a slash is followed one level at a time
    // from the transform itself.
    if (anyDepth && slash == nullptr && *path != '\0') return FindByName(transform, path, std::strlen(path), true);
    TransformComponent* at = transform;
    while (at != nullptr && *path != '\0') {
        const char* end = std::strchr(path, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - path) : std::strlen(path);
        // Each segment must match a direct child: "a/b" finds a, then b below it. A trailing slash
        // is skipped, an empty path returns the start, and a leading or doubled slash makes an
        // empty segment that only a child with an empty name matches.
        at = FindByName(at, path, length, false);
        path += length;
        if (*path == '/') ++path;
    }
    return at;
}

bool TransformOps_RelationTest(const TransformAccess* access, const TransformAccess* other) {
    const TransformHandle* node = SettledNode(access);
    // This node needs no settling of its own: a result other than false requires the same tree,
    // whose fence was completed just above.
    const TransformHandle* ancestor = TransformOps_Node(other);
    if (node == nullptr || ancestor == nullptr || node->tree != ancestor->tree) return false;
    // Climbs the parent indices until a negative one marks the root. The walk starts at the node
    // itself, so a node counts as related to itself.
    for (int32_t at = static_cast<int32_t>(node->index); at >= 0; at = node->tree->parentIndices[at])
        if (static_cast<uint32_t>(at) == ancestor->index) return true;
    return false;
}

// Counts the nodes of the whole tree the transform lives in, not those of its own subtree.
int32_t TransformOps_GetTreeCount(TransformComponent* transform) {
    return transform != nullptr && transform->transform.tree != nullptr
               ? static_cast<int32_t>(transform->transform.tree->nodeCount)
               : 0;
}

int32_t TransformOps_GetTreeCapacity(TransformComponent* transform) {
    return transform != nullptr && transform->transform.tree != nullptr
               ? static_cast<int32_t>(transform->transform.tree->nodeCapacity)
               : 0;
}

void TransformOps_SetTreeCapacity(const TransformAccess* access, int64_t capacity) {
    const TransformHandle* node = TransformOps_Node(access);
    // The range is checked in 64 bits, before the cast could turn a negative or huge request into
    // a plausible capacity.
    if (node == nullptr || capacity <= 0 || capacity > INT32_MAX) return;
    TransformTree_Reserve(node->tree, static_cast<uint32_t>(capacity));
}

int32_t TransformOps_QueryA(const TransformAccess* access) {
    const TransformHandle* node = TransformOps_Node(access);
    if (node == nullptr) return 0;
    int32_t depth = 0;
    // Counts the steps up to the root, so a root has depth 0 and its child 1. An access that names
    // no node gives 0 too.
    for (int32_t at = node->tree->parentIndices[node->index]; at >= 0; at = node->tree->parentIndices[at]) ++depth;
    return depth;
}

int32_t TransformOps_QueryB(const TransformAccess* access) {
    const TransformHandle* node = TransformOps_Node(access);
    // A subtree size includes the node itself, so one is taken off to leave its descendants: a
    // leaf has size 1 and gives 0.
    return node != nullptr ? static_cast<int32_t>(node->tree->subtreeSizes[node->index]) - 1 : 0;
}

int32_t TransformOps_QueryC(const TransformAccess* access) {
    const TransformHandle* node = TransformOps_Node(access);
    // An access that names no node gives the same 0 as the node at index 0.
    return node != nullptr ? static_cast<int32_t>(node->index) : 0;
}

// The digit in these names is the kind handed to Convert.
Vector3f* TransformOps_Convert1(const TransformAccess* a, Vector3f* out, const Vector3f* v) { return ConvertOne(a, out, v, 1); }
Vector3f* TransformOps_Convert3(const TransformAccess* a, Vector3f* out, const Vector3f* v) { return ConvertOne(a, out, v, 3); }
Vector3f* TransformOps_Convert4(const TransformAccess* a, Vector3f* out, const Vector3f* v) { return ConvertOne(a, out, v, 4); }
Vector3f* TransformOps_Convert5(const TransformAccess* a, Vector3f* out, const Vector3f* v) { return ConvertOne(a, out, v, 5); }
Vector3f* TransformOps_Convert6(const TransformAccess* a, Vector3f* out, const Vector3f* v) { return ConvertOne(a, out, v, 6); }
void TransformOps_ConvertBatch1(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 1); }
void TransformOps_ConvertBatch2(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 2); }
void TransformOps_ConvertBatch3(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 3); }
void TransformOps_ConvertBatch4(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 4); }
void TransformOps_ConvertBatch5(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 5); }
void TransformOps_ConvertBatch6(const TransformAccess* a, TransformVectorSpan in, TransformVectorSpan out) { ConvertBatch(a, in, out, 6); }

void TransformOps_AccessOpD(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation) {
    const TransformHandle* node = SettledNode(access);
    if (node == nullptr) return;
    // Held in a variable so that the rotation is stored even when the position changed, with one
    // notice for both.
    const bool moved = TransformTree_SetWorldPosition(*node, {position->x, position->y, position->z, 0});
    Announce(TransformTree_SetWorldRotation(*node, {rotation->x, rotation->y, rotation->z, rotation->w}) || moved,
             *node);
}

void TransformOps_AccessOpE(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation) {
    if (const TransformHandle* node = SettledNode(access))
        Announce(TransformTree_SetPositionRotation(*node, {position->x, position->y, position->z, 0},
                                                   {rotation->x, rotation->y, rotation->z, rotation->w}, 0),
                 *node);
}

void TransformOps_AccessOpF(const TransformAccess* access, const Vector3f* offset) {
    if (const TransformHandle* node = SettledNode(access)) MoveWorld(*node, *offset);
}

void TransformOps_AccessOpG(const TransformAccess* access, const Quaternionf* rotation) {
    // The new rotation stands on the left, so the node turns about the world axes, on the spot.
    if (const TransformHandle* node = SettledNode(access))
        Announce(TransformTree_SetWorldRotation(
                     *node, Multiply({rotation->x, rotation->y, rotation->z, rotation->w}, WorldRotationOf(*node))),
                 *node);
}

void TransformOps_AccessOpH(const TransformAccess* access, int64_t index) {
    // Clamping before the cast keeps a large index large. A plain cast would turn 4294967296 into
    // 0 and move the transform to the front, where it now goes to the end.
    const int64_t clamped = std::clamp<int64_t>(index, INT32_MIN, INT32_MAX);
    TransformOps_SetSiblingIndex(TransformOps_ComponentOf(access), static_cast<int32_t>(clamped), true);
}

Float4 TransformOps_GetPosition(TransformComponent* transform) {
    Float4 position{0, 0, 0, 0};
    // Passes x as the start of a three-float array, which relies on x, y and z lying next to each
    // other in Float4; w stays 0.
    Transform_GetWorldPosition(transform, &position.x);
    return position;
}

bool TransformOps_IsValid(const TransformAccess* access) {
    // Each test guards the next one. The index must lie below nodeCount because callers use it
    // directly on the tree's per-node arrays.
    return access != nullptr && access->node != nullptr && access->node->tree != nullptr &&
           access->node->index < access->node->tree->nodeCount;
}

void TransformOps_SetLocalRotation(const TransformAccess* access, const Float4& rotation) {
    if (!TransformOps_IsValid(access)) return;
    TransformTree_CompletePendingFence(access->node->tree);
    Announce(TransformTree_SetLocalRotation(*access->node, rotation, 0), *access->node);
}

void TransformOps_SetLocalScale(const TransformAccess* access, const Float4& scale) {
    if (!TransformOps_IsValid(access)) return;
    TransformTree_CompletePendingFence(access->node->tree);
    Announce(TransformTree_SetLocalScale(*access->node, scale, 0), *access->node);
}

Float4* TransformOps_GetLocalScale(TransformComponent* transform, Float4* out) {
    *out = Float4{1.0f, 1.0f, 1.0f, 0.0f};
    // The transform itself must not be null. One without a tree reports a scale of 1 on each axis.
    if (transform->transform.tree == nullptr) return out;
    TransformTree_CompletePendingFence(transform->transform.tree);
    *out = TransformHandle_LocalRecord(transform->transform)->scale;
    return out;
}

Float4* TransformOps_GetRotation(TransformComponent* /*transform*/, Float4* out, const TransformHandle* node) {
    *out = kFallbackQuaternion;
    // The rotation comes from the node argument alone. That pointer must not be null, though its
    // tree may be.
    if (node->tree == nullptr) return out;
    TransformTree_CompletePendingFence(node->tree);
    return TransformTree_WorldRotation(*node, out);
}

float* Transform_GetWorldPosition(TransformComponent* transform, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (transform == nullptr || transform->transform.tree == nullptr) return out;
    TransformTree_CompletePendingFence(transform->transform.tree);
    // The tree writes a whole Float4 while out has room for three floats, so the value goes
    // through a local.
    Float4 position{};
    TransformTree_WorldPosition(transform->transform, &position);
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
    return out;
}

bool Transform_SetWorldPosition(TransformComponent* transform, const float position[3]) {
    // False means that nothing was changed, which covers a missing tree as well as a position
    // equal to the stored one.
    if (transform == nullptr || transform->transform.tree == nullptr) return false;
    TransformTree_CompletePendingFence(transform->transform.tree);
    return Announce(
        TransformTree_SetWorldPosition(transform->transform, {position[0], position[1], position[2], 0.0f}),
        transform->transform);
}

void TransformNode_SetPose(const float* pose8, const TransformNodeRef* node) {
    // pose8 holds the position in its first four floats and the quaternion, w last, in the next
    // four. This writes straight to the node without completing the fence or announcing the
    // change, and it requires a non-null node reference.
    const TransformHandle handle{node->hierarchy, node->nodeIndex};
    TransformTree_SetWorldPosition(handle, Float4{pose8[0], pose8[1], pose8[2], pose8[3]});
    TransformTree_SetWorldRotation(handle, Float4{pose8[4], pose8[5], pose8[6], pose8[7]});
}

}  // namespace orrery
