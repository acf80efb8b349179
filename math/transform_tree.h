// Flat transform tree: one root and its descendants in depth-first order,
// stored as per-node arrays of local values. Every world-space value is
// computed on request by walking parent indices; nothing world-space is
// cached. Setters record change bits in per-node masks, restricted to the
// bits that watching systems registered on each node.
//
// Threads: the tree has no lock. Reads may run concurrently; writes, and reads
// concurrent with writes, are serialised by the caller. Jobs that write a tree
// leave their fence in pendingFence; complete it before any operation here
// (TransformTree_CompletePendingFence). Handles are not validated: the index
// must name a live node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/vector_types.h"
#include "objects/identity/held_objects.h"
#include "services/handles/script_handle_kind.h"
#include "services/jobs/job_fence.h"

namespace orrery {

struct alignas(16) LocalTransform {
    Float4 position;  // relative to the parent; fourth float carried, not used
    Float4 rotation;  // unit quaternion (x, y, z, w)
    Float4 scale;     // along the node's own axes; may be zero or negative
};
static_assert(sizeof(LocalTransform) == 48);
static_assert(alignof(LocalTransform) == 16);
static_assert(offsetof(LocalTransform, rotation) == 16);
static_assert(offsetof(LocalTransform, scale) == 32);

enum class ScaleKind : uint8_t {
    Unit = 0,        // every component within tolerance of 1
    Uniform = 1,     // uniform, not mirrored (includes zero)
    NonUniform = 2,  // non-uniform, not mirrored
    Mirrored = 6,    // odd number of negative components (bits 2 and 4)
};

// A tree TransformTree_Create made is entered until TransformTree_Destroy,
// so a node reference a script built around any other address is refused
// before the tree is read.
inline constexpr HeldKind kTransformTreeHeld{"transform tree"};

struct TransformTree {
    JobFence pendingFence;            // non-null job: a writer may still run
    LocalTransform* localTransforms;  // per node
    int32_t* parentIndices;           // node 0 is the root and the only negative one
    uint32_t* subtreeSizes;           // nodes in each subtree, the node included
    uint64_t changedSummary;          // OR of every bit ever set into changedMasks
    uint64_t* changedMasks;           // per node, accumulated change bits
    uint64_t* interestMasks;          // per node, bits some system watches
    uint32_t* systemMasks;            // per node, owned by other systems
    uint8_t* scaleKinds;              // per node, a ScaleKind
    int32_t* nextInOrder;             // depth-first successor of each node
    // Bookkeeping of the code that builds trees.
    uint32_t nodeCount = 0;       // nodes in use, indices 0 .. nodeCount - 1
    uint32_t nodeCapacity = 0;    // nodes the arrays have room for
    void* grownArrays = nullptr;  // the arrays' own block once they outgrew the first one
};
static_assert(offsetof(TransformTree, localTransforms) == 16);
static_assert(offsetof(TransformTree, changedSummary) == 40);
static_assert(offsetof(TransformTree, nextInOrder) == 80);

inline constexpr ScriptHandleKind kTransformHandleKind{"transform node", 8, 4, 0, 0};
struct TransformHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kTransformHandleKind;
    TransformTree* tree;
    uint32_t index;
};
static_assert(sizeof(TransformHandle) == 16);

// One bit per watching system; the systems set these at run time.
struct TransformChangeMasks {
    uint64_t localPositionBits;
    uint64_t localRotationBits;
    uint64_t localScaleBits;
    uint64_t worldPositionBits;
    uint64_t worldRotationBits;
    uint64_t worldScaleBits;
};
extern TransformChangeMasks g_transformChangeMasks;
// The bit of changedMasks and changedSummary behind the script-facing
// "has changed" flag of a transform.
extern uint32_t ScriptChangedBit;

// Quaternion lengths² at or below this store kFallbackQuaternion: the
// engine's one normalisation rule.
inline constexpr float normaliseTolerance = NormalizeThreshold;
// Scale components below this invert to 0 (the axis collapses).
inline constexpr float reciprocalTolerance = 1e-12f;
// Tolerance of the ScaleKind classification.
inline constexpr float scaleKindTolerance = 1e-5f;
inline constexpr Float4 kFallbackQuaternion{QuaternionFallback.x, QuaternionFallback.y, QuaternionFallback.z,
                                            QuaternionFallback.w};

// A tree of `nodes` nodes (at least 1) in one block under the label, every
// node an identity with no parent link yet (parent indices -1, subtrees of
// 1, no successors), no change or interest bits. TransformTree_Destroy frees it.
TransformTree* TransformTree_Create(uint32_t nodes, uint16_t label);
void TransformTree_Destroy(TransformTree* tree);

// Appends `count` nodes to a tree made by TransformTree_Create, initialised as TransformTree_Create
// initialises them, and returns the index of the first. The tree record stays where it is and indices are
// kept, so every handle stays valid; addresses into the per-node arrays (TransformHandle_LocalRecord) do not
// survive a growth. Room grows by doubling at least.
uint32_t TransformTree_AppendNodes(TransformTree* tree, uint32_t count);
// Grows the node arrays to room for at least capacity nodes (never shrinks);
// the pending job group is settled first, as the arrays move.
void TransformTree_Reserve(TransformTree* tree, uint32_t capacity);

// Takes the subtree at `index` (not the root) out of the tree: its ancestors'
// subtree sizes drop and the depth-first order skips it. Its nodes stay in
// the arrays, reached by nothing, with their change, interest and system
// bits cleared so no watcher acts on them.
void TransformTree_DetachSubtree(TransformTree* tree, uint32_t index);

// Completes and clears the tree's pending job fence; every caller does this
// before reading or writing the tree.
void TransformTree_CompletePendingFence(TransformTree* tree);

// World queries (fourth matrix row not maintained; see Matrix4x4_CompleteAffine).
Matrix4x4f* TransformTree_WorldMatrix(TransformHandle handle, Matrix4x4f* out);
Matrix4x4f* TransformTree_WorldToLocalMatrix(TransformHandle handle, Matrix4x4f* out);
Float4* TransformTree_WorldPosition(TransformHandle handle, Float4* out);
Float4* TransformTree_WorldRotation(TransformHandle handle, Float4* out);
void TransformTree_WorldPositionRotation(TransformHandle handle, Float4* outPosition, Float4* outRotation);
// The node's world rotation, composed as TransformTree_WorldRotation does (each
// parent's scale mirrors the rotation before the parent's rotation applies),
// then normalised by Quaternion_Normalize. Reads the index and tree through
// the holders that animated bodies keep.
Quaternionf* TransformTree_WorldRotation2(Quaternionf* out, const uint32_t* nodeIndex,
                                          TransformTree* const* tree);

// Converts world values into the frame of the handle's node, applying the
// levels from node 0 down to that node.
void TransformTree_WorldToLocalPosition(TransformHandle handle, Float4* point);
void TransformTree_WorldToLocalRotation(TransformHandle handle, Float4* rotation);
void TransformTree_WorldToLocalPositionRotation(TransformHandle handle, Float4* point, Float4* rotation);

// Setters return true when a stored value changed; extraBits are ORed into the
// bits applied to the node and its subtree.
bool TransformTree_SetLocalPosition(TransformHandle handle, const Float4& position, uint64_t extraBits);
bool TransformTree_SetLocalRotation(TransformHandle handle, const Float4& rotation, uint64_t extraBits);
bool TransformTree_SetLocalScale(TransformHandle handle, const Float4& scale, uint64_t extraBits);
bool TransformTree_SetPositionRotation(TransformHandle handle, const Float4& position, const Float4& rotation,
                                       uint64_t extraBits);
bool TransformTree_SetWorldPosition(TransformHandle handle, const Float4& worldPosition);
bool TransformTree_SetWorldRotation(TransformHandle handle, const Float4& worldRotation);

// m_self = selfOnly | selfAndSubtree for the node, m_sub = selfAndSubtree |
// subtreeOnly for the rest of its subtree, each masked by the interest mask.
void TransformTree_MarkChanged(TransformHandle handle, uint64_t selfOnly, uint64_t selfAndSubtree,
                               uint64_t subtreeOnly);

// Same tree, the parent's index (negative, as unsigned, for the root).
TransformHandle TransformHandle_Parent(TransformHandle handle);
LocalTransform* TransformHandle_LocalRecord(TransformHandle handle);
// The vector (x, y, z of value; its fourth lane is taken as 0) carried from
// the node's space into world space: rotated and scaled, not translated. The
// trailing flag is reserved and must be 0. Returns out.
Vector3f* TransformTree_TransformVector(Vector3f* out, TransformHandle handle, const Float4& value, int32_t flags);

// Copies src with its fourth row set to (0, 0, 0, 1); src and dst may alias.
void Matrix4x4_CompleteAffine(const Matrix4x4f& src, Matrix4x4f* dst);

}  // namespace orrery
