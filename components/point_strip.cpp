#include "components/point_strip.h"

#include <algorithm>
#include <cstdint>

#include "components/strip_mesh_bake.h"
#include "math/point_list_simplify.h"
#include "math/renderer_type_table.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy starts from the defaults.
ORRERY_ENGINE_CLASS(PointStrip, RendererComponent_Class(), 3746, kClassStored)

namespace {

// Strips draw through the general renderer path.
constexpr uint32_t kPointStripRendererType = 0;

}  // namespace

void PointList_Resize(PointList* list, uint64_t n, const Vector3f& fill) {
    LabeledArray<Vector3f>& points = list->items;
    if (n < points.count) {
        points.count = n;
        return;
    }
    while (points.count < n) LabeledArray_PushBack(points, fill);
}

PointStrip::PointStrip(uint16_t label)
    : RendererComponent(label, kPointStripRendererType),
      style(SharedBlock320_Create(kStripStyleLabel)),
      list(SharedArrayBlock_Create<Vector3f>(kPointListLabel)) {
    style->curveScale = 1.0f;
    ColorGradient_Init(&style->gradient);
}

PointStrip::~PointStrip() {
    SharedArrayBlock_Release(list);
    SharedBlock320_Release(style);
}

void PointStrip_ReplacePoints(PointStrip* strip, const Vector3f* points, int64_t count) {
    PointList* list = PointList_MakeUnique(&strip->list);
    if (count <= 0 || points == nullptr) {
        list->items.count = 0;
    } else {
        LabeledArray_AssignRange(list->items, points, points + count);
    }
    ChangeNotify_Fire(strip);
    if (strip->recordIndex != -1 && g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, strip);
}

int32_t PointStrip_CopyPoints(const PointStrip* strip, Vector3f* out, int64_t length) {
    const LabeledArray<Vector3f>& points = strip->list->items;
    const uint64_t n = length <= 0 ? 0 : (static_cast<uint64_t>(length) < points.count ? length : points.count);
    for (uint64_t i = 0; i < n; ++i) out[i] = points.data[i];
    return static_cast<int32_t>(points.count);
}

void PointStrip_Simplify(PointStrip* strip, float tolerance) {
    LabeledArray<int32_t> kept;
    LabeledArray_Init(kept, 1);
    PointList* list = PointList_MakeUnique(&strip->list);
    LabeledArray<Vector3f>& points = list->items;
    const float lanes[4] = {tolerance, tolerance, tolerance, tolerance};
    PointList_Simplify3(points.data, static_cast<int32_t>(points.count), lanes, &kept);
    // Kept indices ascend, so each point moves down or stays: compaction in
    // place never reads a point already overwritten.
    for (uint64_t j = 0; j < kept.count; ++j) points.data[j] = points.data[kept.data[j]];
    points.count = kept.count;
    ChangeNotify_Fire(strip);
    if (strip->recordIndex != -1 && g_rendererTypeTable != nullptr) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, strip);
    LabeledArray_FreeAndReset(kept);
}

bool PointStrip_BakeMesh(PointStrip* strip, const int32_t* meshId, const int32_t* cameraId, bool useTransform) {
    const uint64_t n = strip->list->items.count;
    return StripMesh_Bake(strip, strip->style, strip->list->items.data, static_cast<int32_t>(std::min<uint64_t>(n, INT32_MAX)),
                          meshId, cameraId, useTransform);
}

}  // namespace orrery
