/*
 * Builds the Box2D shapes of five component kinds from their stored parameters and holds the
 * setters that change those parameters. Setters store the new value, fire the change notification
 * and then ask for a rebuild; the MakeShapes methods read the stored fields, apply the placement
 * and add finished shapes to a ShapeBuild2D. Input that no shape can be made from is skipped
 * without an error, so a component can end up with fewer shapes than its parameters suggest. Shape
 * lists are checked as a whole first, and their engine steps rely on that check.
 */
#include "physics2d/shape_kinds_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_settings.h>

#include <box2d/box2d.h>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "physics2d/convex_hull_2d.h"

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
    // Compares the size as passed, before it is raised to the minimum. With a NaN component the
    // comparison is false, so the size counts as changed and AtLeastMinStep puts the minimum in
    // its place.
    if (dx * dx + dy * dy <= kShapeSizeEpsilonSquared) return;
    stored = AtLeastMinStep(size);
    ShapeComponent2D_NotifyAndRebuild(c);
}

// Store then notify, then the follow-up.
template <class Kind, class Value, class Then>
void StoreNotify(Kind* component, Value Kind::*field, const Value& value, Then then) {
    // There is no test for an equal value, so setting the same one again still notifies and runs
    // the follow-up.
    component->*field = value;
    ChangeNotify_Fire(component);
    then();
}

template <class T>
void CopyInto(LabeledArray<T>& to, const T* from, int32_t count) {
    // An array with label 0 is taken as not set up yet and gets label 1 before the resize. The
    // source must not lie inside the target, because the resize comes before the copy.
    if (to.label == 0) LabeledArray_Init(to, 1);
    LabeledArray_Resize(to, static_cast<uint64_t>(count));
    std::copy_n(from, count, to.data);
}

ShapeListError2D Fault(ShapeListErrorCode2D code, int32_t shape, int32_t value) {
    return {code, shape, value, 0};
}

// Signs are not checked: a circle record with radius 0 passes and then adds no shape when built.
// For kind 3 with 5 points in the buffer, firstPoint 2 and pointCount 4 end at 6, so the result is
// PointsOutOfRange with value 2.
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

void ShapeBuild2D_Circle(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, float radius) {
    if (!Finite(center) || !Finite(radius) || !(radius > 0.0f)) return;
    b2CircleShape circle;
    circle.m_p = b2Mul(placement, center);
    circle.m_radius = radius;
    ShapeBuild2D_Add(build, circle);
}

void ShapeBuild2D_Box(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, b2Vec2 size,
                      float radians) {
    if (!Finite(center) || !Finite(size) || !Finite(radians)) return;
    const b2Vec2 half{0.5f * size.x, 0.5f * size.y};
    const b2Transform local(center, b2Rot(radians));
    b2Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    // Turned about the box's own centre first, then placed. The corners are final after this line,
    // so the polygon call gets an identity transform; passing placement again would apply it
    // twice.
    for (b2Vec2& corner : corners) corner = b2Mul(placement, b2Mul(local, corner));
    ShapeBuild2D_Polygon(build, b2Transform(b2Vec2_zero, b2Rot(0.0f)), corners, 4);
}

// Made of a box with a circle at each end of the longer side. Size {1, 3} gives radius 0.5 and
// reach 1: a {1, 2} box and circles at (0, 1) and (0, -1), together 3 high. Size {2, 2} has reach
// 0 and becomes one circle.
void ShapeBuild2D_Capsule(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, b2Vec2 size,
                          float radians) {
    if (!Finite(center) || !Finite(size) || !Finite(radians) || !(size.x > 0.0f) || !(size.y > 0.0f)) return;
    const bool upright = size.y >= size.x;
    const float radius = 0.5f * (upright ? size.x : size.y);
    const float reach = 0.5f * (upright ? size.y : size.x) - radius;  // centre to each end's centre
    const b2Transform local(center, b2Rot(radians));
    const b2Vec2 along = upright ? b2Vec2{0.0f, reach} : b2Vec2{reach, 0.0f};
    const b2Transform whole = b2Mul(placement, local);
    // Below the slop the core would be too flat for a polygon, and the two circles nearly coincide
    // anyway.
    if (reach > b2_linearSlop) {
        const b2Vec2 core = upright ? b2Vec2{size.x, 2.0f * reach} : b2Vec2{2.0f * reach, size.y};
        ShapeBuild2D_Box(build, whole, b2Vec2_zero, core, 0.0f);
    }
    ShapeBuild2D_Circle(build, whole, along, radius);
    if (reach > 0.0f) ShapeBuild2D_Circle(build, whole, -along, radius);
}

void ShapeBuild2D_Polygon(ShapeBuild2D& build, const b2Transform& placement, const b2Vec2* points, int32_t count) {
    // The upper limit keeps the two fixed arrays below from overrunning.
    if (count < 3 || count > kConvexHull2DMaxPoints) return;
    b2Vec2 placed[kConvexHull2DMaxPoints];
    for (int32_t i = 0; i < count; ++i) placed[i] = b2Mul(placement, points[i]);
    b2Vec2 hull[kConvexHull2DMaxPoints];
    const int32_t n = ConvexHull2D_Compute(placed, count, hull);
    if (n < 3) return;  // too thin or not finite: the library would refuse it
    b2PolygonShape polygon;
    polygon.Set(hull, n);
    ShapeBuild2D_Add(build, polygon);
}

void RadiusShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    ShapeBuild2D_Circle(build, placement, b2Vec2_zero, radius);
}

void SizeModeShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    ShapeBuild2D_Box(build, placement, b2Vec2_zero, size, 0.0f);
}

void SizeRadiusShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    ShapeBuild2D_Capsule(build, placement, b2Vec2_zero, size, 0.0f);
}

void EdgeChainShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    for (uint64_t i = 1; i < points.count; ++i) {
        const b2Vec2 a = b2Mul(placement, points.data[i - 1]);
        const b2Vec2 b = b2Mul(placement, points.data[i]);
        // A segment no longer than the slop is dropped and its neighbours stay as they are: points
        // (0, 0), (1, 0), (1, 0), (2, 0) give two edges.
        if (!Finite(a) || !Finite(b) || b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape edge;
        edge.SetTwoSided(a, b);
        ShapeBuild2D_Add(build, edge);
    }
}

void ShapeListShapeComponent2D::MakeShapes(const b2Transform& placement, ShapeBuild2D& build) {
    for (const ShapeRecord2D& r : shapeRecords) {
        const b2Vec2 center{r.centerX, r.centerY};
        const b2Vec2 size{r.sizeX, r.sizeY};
        const float radians = r.angle * kAngleUnitToRadians;
        switch (r.kind) {
            case 0:
                ShapeBuild2D_Circle(build, placement, center, r.radius);
                break;
            case 1:
                ShapeBuild2D_Box(build, placement, center, size, radians);
                break;
            case 2:
                ShapeBuild2D_Capsule(build, placement, center, size, radians);
                break;
            case 3:
                // Validated against the points when stored; checked again as
                // the points may have been replaced since.
                if (r.firstPoint >= 0 && static_cast<uint64_t>(r.firstPoint) + static_cast<uint64_t>(r.pointCount) <= points.count)
                    ShapeBuild2D_Polygon(build, placement, points.data + r.firstPoint, r.pointCount);
                break;
            default:
                break;
        }
    }
}

bool ShapeValue_Unchanged(float stored, float value) { return std::fabs(stored - value) <= kShapeEpsilon; }

// The caller must have stored the new value already, since the rebuild works from the component's
// fields.
void ShapeComponent2D_NotifyAndRebuild(ShapeComponent2D* component) {
    ChangeNotify_Fire(component);
    component->RecreateShapes(false);
}

void RadiusShapeComponent2D_SetRadius(RadiusShapeComponent2D* c, float radius) {
    // The low limit passed is kMinTimeStep, where the other two radius setters pass 0:
    // ShapeBuild2D_Circle drops a radius of 0, which would leave this component without a shape.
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

// Replaces the whole chain. A negative count, or a positive one without a buffer, returns false
// with the old points kept; count 0 empties the chain and still rebuilds.
bool EdgeChain_SetPointsEngine(EdgeChainShapeComponent2D* c, const b2Vec2* points, int32_t count) {
    if (count < 0 || (count > 0 && points == nullptr)) return false;
    CopyInto(c->points, points, count);
    // A point with a NaN or infinite coordinate becomes (0, 0) as a whole, which keeps the number
    // of points as passed.
    for (b2Vec2& p : c->points)
        if (!Finite(p)) p.SetZero();
    ShapeComponent2D_NotifyAndRebuild(c);
    return true;
}

// Rebuilds without a notification, because StoreNotify has fired it by the time this runs;
// ShapeComponent2D_NotifyAndRebuild would fire a second one.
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

// Stops at the first fault, in the order counts, buffers, points, records. A fault outside the
// records carries shape -1: a NaN in point 2 gives NonFiniteValue, -1, 2. The error is written on
// success too, as empty, so it must not be null.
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

// Checks nothing itself, so the input must have passed ShapeList_ValidateEngine: a negative count
// would turn huge in the unsigned resize. Records and points are both replaced before the one
// rebuild, so new records are not built against old points.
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

// Swaps count stored records from index on for shapeCount new ones. With 3 stored, index 1, count
// 1 and 2 new records, the result is old 0, both new, old 2. Index 3 with count 0 appends, and
// shapeCount 0 removes.
bool ShapeList_SetShapeEngine(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes, int32_t shapeCount,
                              const b2Vec2* points, int32_t pointCount, int32_t index, int32_t count) {
    const uint64_t stored = c->shapeRecords.count;
    // Index is compared first, so that stored - index cannot wrap below zero when count is tested
    // against it.
    if (index < 0 || count < 0 || shapeCount < 0 || pointCount < 0 || static_cast<uint64_t>(index) > stored ||
        static_cast<uint64_t>(count) > stored - static_cast<uint64_t>(index))
        return false;
    // Taken before the new points are appended. Incoming firstPoint values count from the caller's
    // own points, so with 5 points stored a firstPoint of 0 becomes 5, while kept records still
    // point where they did.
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
    // The old storage is freed once the kept records are copied over; the component then takes
    // over merged's storage, which is why merged is not freed.
    LabeledArray_Free(c->shapeRecords);
    c->shapeRecords = merged;
    ShapeComponent2D_NotifyAndRebuild(c);
    return true;
}

bool ShapeListShapeComponent2D_SetShape(ShapeListShapeComponent2D* c, const ShapeRecord2D* shapes,
                                        int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                        int32_t index, int32_t count, ShapeListError2D* error) {
    if (!ShapeList_ValidateEngine(shapes, shapeCount, points, pointCount, error)) return false;
    // The range is tested after the lists have passed, so false with an empty error means that
    // index and count do not fit the stored records.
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

// Copies from the start and may take fewer than stored: with 3 records, asking for 2 returns 2,
// while asking for 4 returns -1 and writes nothing. A record's firstPoint is copied as stored and
// counts from the start of the component's points, so a shorter point buffer may not reach it.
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
