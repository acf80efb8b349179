/*
 * Keeps a strip's points in a growing ring and hands them, oldest first, to the mesh bake. Writers
 * first make the shared ring block unique, so copies of the component keep their own points.
 * Appending makes room, stores the point after the last one and widens the bounds; clearing frees
 * the records and resets the bounds. The record count is the capacity, while pointCount says how
 * many records are in use.
 */
#include "components/ring_strip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "components/strip_mesh_bake.h"

#include "math/renderer_type_table.h"
#include "objects/types/class_declaration.h"
#include "objects/value_operations.h"

namespace orrery {

// No stored form yet: a copy starts from the defaults.
ORRERY_ENGINE_CLASS(RingStrip, RendererComponent_Class(), 3747, kClassStored)

namespace {

constexpr uint32_t kRingStripRendererType = 0;
constexpr uint64_t kFirstCapacity = 8;

// Appending only widens the box, so it has to start over whenever the points are dropped.
void ResetBounds(RingStrip* strip) {
    for (int a = 0; a < 3; ++a) {
        strip->boundsMin[a] = kInvalidBoxMin[a];
        strip->boundsMax[a] = -kInvalidBoxMin[a];
    }
}

// Room for one more point: a full ring is laid out again from record 0 in
// twice the room.
void MakeRoom(RingStrip* strip, RingPointBlock* ring) {
    const uint64_t capacity = ring->items.count;
    if (static_cast<uint64_t>(strip->pointCount) < capacity) return;
    LabeledArray<RingPoint> grown;
    LabeledArray_Init(grown, kRingPointLabel);
    const RingPoint empty{};
    // Capacity goes 0, 8, 16, 32. The records are really pushed because the item count serves as
    // the capacity.
    for (uint64_t i = 0; i < std::max(kFirstCapacity, capacity * 2); ++i) LabeledArray_PushBack(grown, empty);
    // With start 3 of 8, old record 3 lands at 0 and old record 0 at 5. An empty ring skips the
    // loop, so there is no modulo by 0.
    for (uint64_t i = 0; i < capacity; ++i) grown.data[i] = ring->items.data[(strip->ringStart + i) % capacity];
    LabeledArray_FreeAndReset(ring->items);
    LabeledArray_MoveAssign(ring->items, grown);
    LabeledArray_Free(grown);
    strip->ringStart = 0;
}

}  // namespace

RingStrip::RingStrip(uint16_t label)
    : RendererComponent(label, kRingStripRendererType),
      ring(SharedArrayBlock_Create<RingPoint>(kRingPointLabel)),
      style(SharedBlock320_Create(kStripStyleLabel)) {
    ResetBounds(this);
    style->curveScale = 1.0f;
    ColorGradient_Init(&style->gradient);
}

RingStrip::~RingStrip() {
    SharedArrayBlock_Release(ring);
    SharedBlock320_Release(style);
}

// Start 6 and index 3 in a ring of 8 give record 9 % 8 = 1. The ring must have storage, since the
// capacity is the divisor.
RingPoint* RingStrip_PointAt(RingStrip* strip, int32_t index) {
    const uint64_t capacity = strip->ring->items.count;
    return &strip->ring->items.data[(static_cast<uint64_t>(strip->ringStart) + index) % capacity];
}

void RingStrip_AppendPoints(RingStrip* strip, const Vector3f* points, int64_t count) {
    if (count <= 0 || points == nullptr) return;
    RingPointBlock* ring = RingPointBlock_MakeUnique(&strip->ring);
    for (int64_t i = 0; i < count; ++i) {
        // MakeRoom replaces the items inside the block, not the block, so ring stays valid. It
        // must run before the store, which goes one past the last point.
        MakeRoom(strip, ring);
        const Vector3f& p = points[i];
        *RingStrip_PointAt(strip, strip->pointCount++) = RingPoint{p.x, p.y, p.z, {0, 0}};
        const float xyz[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            strip->boundsMin[a] = std::min(strip->boundsMin[a], xyz[a]);
            strip->boundsMax[a] = std::max(strip->boundsMax[a], xyz[a]);
        }
    }
    strip->ringDirty = 1;
    if (strip->recordIndex != -1 && g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, strip);
}

void RingStrip_ReplacePoints(RingStrip* strip, const Vector3f* points, int64_t count) {
    RingStrip_ClearPoints(strip);
    RingStrip_AppendPoints(strip, points, count);
    // An append of no points returns before it marks the ring, yet the clearing has changed it.
    strip->ringDirty = 1;
}

int32_t RingStrip_CopyPoints(const RingStrip* strip, Vector3f* out, int64_t length) {
    const int64_t n = std::min<int64_t>(length, strip->pointCount);
    const uint64_t capacity = strip->ring->items.count;
    for (int64_t i = 0; i < n; ++i) {
        const RingPoint& r = strip->ring->items.data[(static_cast<uint64_t>(strip->ringStart) + i) % capacity];
        out[i] = Vector3f{r.x, r.y, r.z};
    }
    // The full count, even when fewer were copied: 5 points and a length of 3 copy 3 and answer 5,
    // so a caller can tell how much room it needs.
    return strip->pointCount;
}

bool RingStrip_BakeMesh(RingStrip* strip, const int32_t* meshId, const int32_t* cameraId, bool useTransform) {
    std::vector<Vector3f> points(static_cast<size_t>(std::max(strip->pointCount, 0)));
    RingStrip_CopyPoints(strip, points.data(), static_cast<int64_t>(points.size()));
    return StripMesh_Bake(strip, strip->style, points.data(), static_cast<int32_t>(points.size()), meshId, cameraId,
                          useTransform);
}

void RingStrip_ClearPoints(RingStrip* strip) {
    // Made unique first, so freeing the records leaves copies that shared the ring untouched.
    RingPointBlock* ring = RingPointBlock_MakeUnique(&strip->ring);
    LabeledArray_FreeAndReset(ring->items);
    strip->ringWordA = strip->ringStart = strip->pointCount = strip->ringWordB = 0;
    ResetBounds(strip);
}

}  // namespace orrery
