/*
 * Walks transform chains from a node up to its root for world-space matrices, scales and points,
 * numbers distinct keys densely, copies material rules and raises per-kind render events. The
 * matrix functions share one path: each node's quaternion and scale become a 3x3 matrix, and each
 * ancestor's matrix is multiplied on the left until a negative parent index ends the walk. The key
 * builder works on a hash table local to the call and writes its results through the job. The
 * event function instead reads global state: the current camera id, the graphics device and the
 * global callback lists.
 */
#include "render/loop/render_queue_utils.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/loop/draw_item.h"

namespace orrery {

namespace {

// Rows of the rotation matrix of the unit quaternion q.
void RotationRows(const Float4& q, float m[3][3]) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Only a unit quaternion gives a pure rotation, as nothing is normalized here. A quarter turn
    // about z, (0, 0, 0.7071, 0.7071), gives rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), so the x
    // axis lands on y.
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

void Multiply(const float a[3][3], const float b[3][3], float out[3][3]) {
    // The product is built in a temporary because callers pass the same matrix as an input and as
    // out; writing in place would overwrite elements still to be read.
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    std::memcpy(out, r, sizeof(r));
}

// The node's own rotation-scale: its rotation with columns scaled by its
// scale (scale applies first).
void LocalRotationScale(const LocalTransform& t, float m[3][3]) {
    RotationRows(t.rotation, m);
    const float s[3] = {t.scale.x, t.scale.y, t.scale.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] *= s[j];
}

void WorldRotationScaleMatrix(TransformHandle h, float m[3][3]) {
    const TransformTree* tree = h.tree;
    int32_t node = static_cast<int32_t>(h.index);
    LocalRotationScale(tree->localTransforms[node], m);
    // Parents multiply from the left, so the node's own transform applies first and the root's
    // last. A root has a negative parent index and skips the loop.
    for (node = tree->parentIndices[node]; node >= 0; node = tree->parentIndices[node]) {
        float parent[3][3];
        LocalRotationScale(tree->localTransforms[node], parent);
        Multiply(parent, m, m);
    }
}

// The product a * b applies b first and then a, which is why the ancestor walk puts the parent on
// the left.
Float4 QuaternionMultiply(const Float4& a, const Float4& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void ToRows(const float m[3][3], RotationScaleRows* out) {
    for (int i = 0; i < 3; ++i) out->rows[i] = {m[i][0], m[i][1], m[i][2], 0.0f};
}

}  // namespace

void TransformTree_WorldRotationScale(RotationScaleRows* out, TransformHandle handle) {
    float m[3][3];
    WorldRotationScaleMatrix(handle, m);
    ToRows(m, out);
}

void TransformTree_RotationScaleTimesRotation(RotationScaleRows* out, TransformHandle handle,
                                              const Float4& rotation) {
    float m[3][3], r[3][3];
    WorldRotationScaleMatrix(handle, m);
    RotationRows(rotation, r);
    // The extra rotation goes on the right, so it applies before the node's own scale and
    // rotation, in the node's local space.
    Multiply(m, r, m);
    ToRows(m, out);
}

Float4* TransformTree_WorldScale(Float4* out, TransformHandle handle) {
    const TransformTree* tree = handle.tree;
    int32_t node = static_cast<int32_t>(handle.index);
    // This chain gathers rotations alone, with no scales, so that the full matrix can be compared
    // with it below.
    Float4 rotation = tree->localTransforms[node].rotation;
    for (int32_t p = tree->parentIndices[node]; p >= 0; p = tree->parentIndices[p])
        rotation = QuaternionMultiply(tree->localTransforms[p].rotation, rotation);
    float m[3][3], r[3][3];
    WorldRotationScaleMatrix(handle, m);
    RotationRows(rotation, r);
    // Take the rotation out: scale = R^T * M, read on the diagonal.
    float s[3];
    // Reading the diagonal keeps the sign of a mirrored axis, which column lengths would lose. A
    // child scaled (1, -3, 2) without rotation under a parent scaled 2 gives (2, -6, 4). Any skew
    // ends up off the diagonal and is dropped.
    for (int j = 0; j < 3; ++j) s[j] = r[0][j] * m[0][j] + r[1][j] * m[1][j] + r[2][j] * m[2][j];
    *out = {s[0], s[1], s[2], 0.0f};
    return out;
}

Float4* TransformTree_TransformPoint(Float4* out, TransformHandle handle, const Float4& point) {
    const TransformTree* tree = handle.tree;
    float p[3] = {point.x, point.y, point.z};
    // Each step scales, rotates and then translates, moving the point from one node's space into
    // its parent's. The w of the input takes no part and is copied to the output.
    for (int32_t node = static_cast<int32_t>(handle.index); node >= 0; node = tree->parentIndices[node]) {
        const LocalTransform& t = tree->localTransforms[node];
        const float scaled[3] = {p[0] * t.scale.x, p[1] * t.scale.y, p[2] * t.scale.z};
        float r[3][3];
        RotationRows(t.rotation, r);
        const float pos[3] = {t.position.x, t.position.y, t.position.z};
        for (int i = 0; i < 3; ++i)
            p[i] = r[i][0] * scaled[0] + r[i][1] * scaled[1] + r[i][2] * scaled[2] + pos[i];
    }
    *out = {p[0], p[1], p[2], point.w};
    return out;
}

namespace {

// One multiply and a fold of the high half into the low bits the table uses.
uint32_t MixKey(uint32_t key) {
    const uint32_t h = key * 0x9E3779B1u;
    // The low bits of a product depend only on the low bits of the key, so without the fold keys
    // that differ only in their high bits would share a slot.
    return h ^ (h >> 16);
}

}  // namespace

// Looks up each object's key in a table that lives for this call only. Numbering starts at
// keys.count, so an index is also the key's position in the list even when the list arrives with
// entries. Those earlier entries are not put in the table, so uniqueness covers just the keys met
// in this call.
void DenseKeyIndex_Build(DenseKeyIndexJob* job) {
    // Open addressing over (index << 32 | key) words; the table doubles at
    // half load. Index 0xFFFFFFFF
    // marks an empty slot. The job's fields are read once: the index stores
    // could otherwise alias them.
    constexpr uint64_t kEmpty = 0xFFFFFFFF00000000ull;
    const void* const* objects = job->objects;
    const uint32_t count = job->count;
    const uint32_t keyOffset = job->keyOffset;
    uint32_t* indices = job->indices;
    LabeledArray<uint32_t>& keys = *job->keys;
    std::vector<uint64_t> storage(64, kEmpty);
    uint64_t* table = storage.data();
    size_t mask = storage.size() - 1;
    uint32_t unique = static_cast<uint32_t>(keys.count);
    uint32_t added = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key;
        // Copying bytes avoids any alignment demand on keyOffset.
        std::memcpy(&key, static_cast<const uint8_t*>(objects[i]) + keyOffset, sizeof(key));
        // Linear probing stops at the matching key or the first empty slot. The load limit below
        // guarantees that an empty slot exists. Key 0 needs no special case, since the index half
        // of the word marks emptiness.
        size_t at = MixKey(key) & mask;
        uint64_t word;
        while ((word = table[at]) != kEmpty && static_cast<uint32_t>(word) != key) at = (at + 1) & mask;
        if (word != kEmpty) {
            indices[i] = static_cast<uint32_t>(word >> 32);
            continue;
        }
        table[at] = static_cast<uint64_t>(unique) << 32 | key;
        indices[i] = unique++;
        LabeledArray_PushBack(keys, key);
        // Counts the keys inserted by this call, not the length of the list. With 64 slots, the
        // 33rd new key triggers the move to 128.
        if (++added > storage.size() / 2) {
            std::vector<uint64_t> grown(storage.size() * 2, kEmpty);
            const size_t grownMask = grown.size() - 1;
            for (const uint64_t w : storage) {
                if (w == kEmpty) continue;
                // Stored keys are already distinct, so rehashing looks for a free slot without
                // comparing keys. The indices travel inside the words and do not change.
                size_t to = MixKey(static_cast<uint32_t>(w)) & grownMask;
                while (grown[to] != kEmpty) to = (to + 1) & grownMask;
                grown[to] = w;
            }
            storage.swap(grown);
            // The old buffer is freed when grown goes out of scope, so both the table pointer and
            // the mask must be refreshed here.
            table = storage.data();
            mask = grownMask;
        }
    }
}

void JobData_Free(void* data) {
    if (data != nullptr) MemoryLabel_Release(data, kJobDataLabel, __FILE__, __LINE__);
}

void NamedRecordList_Append(LabeledArray<MaterialRule>* list, MaterialRuleRange range) {
    if (range.records == nullptr) return;
    for (size_t i = 0; i < range.count; ++i) {
        const MaterialRule& source = range.records[i];
        // The keyword starts empty rather than copied, so the new record never shares string
        // storage with the source. The string is then set up with the list's label before the text
        // is assigned.
        MaterialRule copy{source.operation,
                          source.queueMin,
                          source.queueMax,
                          source.tagKey,
                          source.tagValue,
                          source.bits,
                          {}};
        ShortString_InitWithLabel(copy.keyword, list->label);
        ShortString_Assign(copy.keyword, ShortString_CStr(source.keyword), ShortString_Size(source.keyword));
        LabeledArray_PushBack(*list, copy);
    }
}

void RenderNodeSource_RaiseKindEvent(const RenderNodeSource* source, DeviceSurfaceRecord* colour,
                                     DeviceSurfaceRecord* depth, bool skip) {
    if (skip || source == nullptr) return;
    KindEventContext context{nullptr, nullptr, colour, depth};
    // An id that resolves to nothing or to an object of another type gives null here and takes the
    // device branch.
    if (auto* camera = dynamic_cast<Camera*>(ResolveInstanceId(&g_renderLoopRecord.currentCameraId))) {
        // The projection is brought up to date before any callback runs. With a camera, colour and
        // depth stay as the caller passed them, null included.
        if (camera->projectionDirty) Camera_GetProjection(camera);
        context.camera = camera;
        context.cameraTarget = Camera_ResolveTargetTexture(camera);
    } else if (GraphicsDevice* device = GetGraphicsDevice()) {
        if (colour == nullptr) context.colour = device->GetCurrentColorSurface();
        if (depth == nullptr) context.depth = device->GetCurrentDepthSurface();
    }
    // Only the kinds that have a list of their own; the rest of the global
    // block belongs to other events.
    const uint32_t kind = source->nodeData.nodeFlags & 0x3Fu;
    if (kind >= kGlobalCallbackGroupSize) return;
    void* argument = const_cast<RenderNodeSource*>(source);
    CallbackList_InvokeEach(&GlobalCallbacks_Get()->Group()[kind], [&](const CallbackEntry& entry) {
        // The flag picks the signature the function is called with, so an entry must be registered
        // with the flag that matches its real parameters.
        if (entry.withUserData)
            reinterpret_cast<void (*)(void*, void*, KindEventContext*)>(entry.function)(entry.userData,
                                                                                        argument, &context);
        else
            reinterpret_cast<void (*)(void*, KindEventContext*)>(entry.function)(argument, &context);
    });
}

}  // namespace orrery
