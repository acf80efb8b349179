#include "physics2d/shape_kinds_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_settings.h>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {
namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const b2Vec2& v) { return Finite(v.x) && Finite(v.y); }

b2Vec2 AtLeastMinStep(const b2Vec2& size) {
    // max(component, kMinTimeStep) with NaN losing.
    const auto floor = [](float v) { return v >= kMinTimeStep ? v : kMinTimeStep; };
    return {floor(size.x), floor(size.y)};
}

// The size term: no change within kShapeSizeEpsilonSquared, else store at
// least the minimum step, notify, rebuild.
void SetSize(ShapeComponent2D* c, b2Vec2& stored, const b2Vec2& size) {
    const float dx = stored.x - size.x, dy = stored.y - size.y;
    if (dx * dx + dy * dy <= kShapeSizeEpsilonSquared) return;
    stored = AtLeastMinStep(size);
    ShapeComponent2D_NotifyAndRebuild(c);
}

// Store then notify, then the follow-up.
template <class Kind, class Value, class Then>
void StoreNotify(Kind* component, Value Kind::*field, const Value& value, Then then) {
    component->*field = value;
    ChangeNotify_Fire(component);
    then();
}

template <class T>
void CopyInto(LabeledArray<T>& to, const T* from, int32_t count) {
    if (to.label == 0) LabeledArray_Init(to, 1);
    LabeledArray_Resize(to, static_cast<uint64_t>(count));
    std::copy_n(from, count, to.data);
}

ShapeListError2D Fault(ShapeListErrorCode2D code, int32_t shape, int32_t value) {
    return {code, shape, value, 0};
}

ShapeListError2D CheckRecord(const ShapeRecord2D& r, int32_t index, int32_t pointCount) {
    const float values[] = {r.radius, r.centerX, r.centerY, r.sizeX, r.sizeY, r.angle};
    for (float v : values)
        if (!Finite(v)) return Fault(ShapeListErrorCode2D::NonFiniteValue, index, 0);
    if (r.kind < 0 || r.kind > 3) return Fault(ShapeListErrorCode2D::UnknownKind, index, r.kind);
    if (r.kind != 3) return {};
    if (r.pointCount < 3 || r.pointCount > b2_maxPolygonVertices)
        return Fault(ShapeListErrorCode2D::BadPolygon, index, r.pointCount);
    // 64-bit sum: a huge first point plus count must not wrap into range.
    if (r.firstPoint < 0 || static_cast<int64_t>(r.firstPoint) + r.pointCount > pointCount)
        return Fault(ShapeListErrorCode2D::PointsOutOfRange, index, r.firstPoint);
    return {};
}

}  // namespace

bool ShapeValue_Unchanged(float stored, float value) { return std::fabs(stored - value) <= kShapeEpsilon; }

void ShapeComponent2D_NotifyAndRebuild(ShapeComponent2D* component) {
    ChangeNotify_Fire(component);
    component->RecreateShapes(false);
}

void RadiusShapeComponent2D_SetRadius(RadiusShapeComponent2D* c, float radius) {
    ShapeSetter_Epsilon(c, &RadiusShapeComponent2D::radius, radius, kMinTimeStep, kPhysicsValueMax);
}

void SizeModeShapeComponent2D_SetSize(SizeModeShapeComponent2D* c, const b2Vec2* size) {
    SetSize(c, c->size, *size);
}

void SizeModeShapeComponent2D_SetMode(SizeModeShapeComponent2D* c, int32_t mode) {
    if (c->mode == mode) return;
    c->mode = mode;
    ShapeComponent2D_NotifyAndRebuild(c);
}

void EdgeChainShapeComponent2D_SetRadius(EdgeChainShapeComponent2D* c, float radius) {
    ShapeSetter_Epsilon(c, &EdgeChainShapeComponent2D::radius, radius, 0.0f, kPhysicsValueMax);
}

int32_t EdgeChainShapeComponent2D_GetSegmentCount(const EdgeChainShapeComponent2D* c) {
    return static_cast<int32_t>(c->points.count) - 1;
}

bool EdgeChain_SetPointsEngine(EdgeChainShapeComponent2D* c, const b2Vec2* points, int32_t count) {
    if (count < 0 || (count > 0 && points == nullptr)) return false;
    CopyInto(c->points, points, count);
    for (b2Vec2& p : c->points)
        if (!Finite(p)) p.SetZero();
    ShapeComponent2D_NotifyAndRebuild(c);
    return true;
}

void EdgeChain_ApplyEndsEngine(EdgeChainShapeComponent2D* c) { c->RecreateShapes(false); }

void EdgeChainShapeComponent2D_SetEndFlagA(EdgeChainShapeComponent2D* c, bool value) {
    StoreNotify(c, &EdgeChainShapeComponent2D::endFlagA, uint8_t{value}, [c] { EdgeChain_ApplyEndsEngine(c); });
}
void EdgeChainShapeComponent2D_SetEndFlagB(EdgeChainShapeComponent2D* c, bool value) {
    StoreNotify(c, &EdgeChainShapeComponent2D::endFlagB, uint8_t{value}, [c] { EdgeChain_ApplyEndsEngine(c); });
}
void EdgeChainShapeComponent2D_SetEndVectorA(EdgeChainShapeComponent2D* c, const b2Vec2* value) {
    StoreNotify(c, &EdgeChainShapeComponent2D::endVectorA, *value, [c] { EdgeChain_ApplyEndsEngine(c); });
}
void EdgeChainShapeComponent2D_SetEndVectorB(EdgeChainShapeComponent2D* c, const b2Vec2* value) {
    StoreNotify(c, &EdgeChainShapeComponent2D::endVectorB, *value, [c] { EdgeChain_ApplyEndsEngine(c); });
}

void SizeRadiusShapeComponent2D_SetRadius(SizeRadiusShapeComponent2D* c, float radius) {
    ShapeSetter_Epsilon(c, &SizeRadiusShapeComponent2D::radius, radius, 0.0f, kPhysicsValueMax);
}

void SizeRadius_SetSizeEngine(SizeRadiusShapeComponent2D* c, const b2Vec2* size) { SetSize(c, c->size, *size); }

bool ShapeList_ValidateEngine(const ShapeRecord2D* shapes, int32_t shapeCount, const b2Vec2* points,
                              int32_t pointCount, ShapeListError2D* error) {
    *error = {};
    if (shapeCount < 0 || pointCount < 0) {
        *error = Fault(ShapeListErrorCode2D::NegativeCount, -1, shapeCount < 0 ? shapeCount : pointCount);
    } else if ((shapeCount > 0 && shapes == nullptr) || (pointCount > 0 && points == nullptr)) {
        *error = Fault(ShapeListErrorCode2D::MissingBuffer, -1, 0);
    } else {
        for (int32_t i = 0; i < pointCount && ShapeListError2D_IsEmpty(*error); ++i)
            if (!Finite(points[i])) *error = Fault(ShapeListErrorCode2D::NonFiniteValue, -1, i);
        for (int32_t i = 0; i < shapeCount && ShapeListError2D_IsEmpty(*error); ++i)
            *error = CheckRecord(shapes[i], i, pointCount);
    }
    return ShapeListError2D_IsEmpty(*error);
}

void ShapeList_SetShapesEngine(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes, int32_t shapeCount,
                               const b2Vec2* points, int32_t pointCount) {
    CopyInto(c->shapeRecords, shapes, shapeCount);
    CopyInto(c->points, points, pointCount);
    ShapeComponent2D_NotifyAndRebuild(c);
}

bool ShapeListShapeComponent2D_SetShapes(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes,
                                         int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                         ShapeListError2D* error) {
    if (!ShapeList_ValidateEngine(shapes, shapeCount, points, pointCount, error)) return false;
    ShapeList_SetShapesEngine(c, shapes, shapeCount, points, pointCount);
    return true;
}

bool ShapeList_SetShapeEngine(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes, int32_t shapeCount,
                              const b2Vec2* points, int32_t pointCount, int32_t index, int32_t count) {
    const uint64_t stored = c->shapeRecords.count;
    if (index < 0 || count < 0 || shapeCount < 0 || pointCount < 0 || static_cast<uint64_t>(index) > stored ||
        static_cast<uint64_t>(count) > stored - static_cast<uint64_t>(index))
        return false;
    const auto base = static_cast<int32_t>(c->points.count);
    for (int32_t i = 0; i < pointCount; ++i) LabeledArray_PushBack(c->points, points[i]);
    LabeledArray<ShapeRecord2D> merged{};
    LabeledArray_Init(merged, c->shapeRecords.label);
    LabeledArray_Reserve(merged, stored - static_cast<uint64_t>(count) + static_cast<uint64_t>(shapeCount), false);
    for (int32_t i = 0; i < index; ++i) LabeledArray_PushBack(merged, c->shapeRecords.data[i]);
    for (int32_t i = 0; i < shapeCount; ++i) {
        ShapeRecord2D record = shapes[i];
        record.firstPoint += base;
        LabeledArray_PushBack(merged, record);
    }
    for (uint64_t i = static_cast<uint64_t>(index) + static_cast<uint64_t>(count); i < stored; ++i)
        LabeledArray_PushBack(merged, c->shapeRecords.data[i]);
    LabeledArray_Free(c->shapeRecords);
    c->shapeRecords = merged;
    ShapeComponent2D_NotifyAndRebuild(c);
    return true;
}

bool ShapeListShapeComponent2D_SetShape(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes,
                                        int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                        int32_t index, int32_t count, ShapeListError2D* error) {
    if (!ShapeList_ValidateEngine(shapes, shapeCount, points, pointCount, error)) return false;
    return ShapeList_SetShapeEngine(c, shapes, shapeCount, points, pointCount, index, count);
}

namespace {
int32_t NoObjectQuery(ShapeComponent2D*, const int32_t*, const void*, const void*, uint8_t, uint8_t, uint8_t) {
    return 0;
}
int32_t NoGroup(ShapeListShapeComponent2D*, LabeledArray<ShapeRecord2D>*, LabeledArray<b2Vec2>*, int32_t, int32_t) {
    return 0;
}
}  // namespace

ORRERY_HOOK_SLOT(ShapeListSteps2DHooks, ShapeList_Steps, ShapeListSteps2D,
                 ORRERY_HOOK_FIELD(ShapeListSteps2DHooks, objectQuery),
                 ORRERY_HOOK_FIELD(ShapeListSteps2DHooks, group))
ShapeListSteps2DHooks ShapeListSteps2D_Defaults() { return {&NoObjectQuery, &NoGroup}; }

int32_t ShapeListShapeComponent2D_GetShapeCount(const ShapeListShapeComponent2D* c) {
    return static_cast<int32_t>(c->shapeRecords.count);
}

int32_t ShapeListShapeComponent2D_CopyOut(const ShapeListShapeComponent2D* c, ShapeRecord2D* shapes,
                                          int32_t shapeCount, b2Vec2* points, int32_t pointCount) {
    if (shapeCount < 0 || pointCount < 0 || static_cast<uint64_t>(shapeCount) > c->shapeRecords.count ||
        static_cast<uint64_t>(pointCount) > c->points.count)
        return -1;
    if ((shapeCount > 0 && shapes == nullptr) || (pointCount > 0 && points == nullptr)) return -1;
    std::copy_n(c->shapeRecords.data, shapeCount, shapes);
    std::copy_n(c->points.data, pointCount, points);
    return shapeCount;
}

ORRERY_ENGINE_CLASS(RadiusShapeComponent2D, ShapeComponent2D_Class(), 3201, kClassStored)
ORRERY_ENGINE_CLASS(SizeModeShapeComponent2D, ShapeComponent2D_Class(), 3202, kClassStored)
ORRERY_ENGINE_CLASS(EdgeChainShapeComponent2D, ShapeComponent2D_Class(), 3203, kClassStored)
ORRERY_ENGINE_CLASS(SizeRadiusShapeComponent2D, ShapeComponent2D_Class(), 3204, kClassStored)
ORRERY_ENGINE_CLASS(ShapeListShapeComponent2D, ShapeComponent2D_Class(), 3205, kClassStored)

}  // namespace orrery
