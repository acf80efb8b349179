// The kinds of 2D shape component and the data each builds its library
// shapes from: a radius, a size with a mode, a chain of points, a size with
// a radius, or a list of shape records. Polygon paths and generated paths
// are in path_shapes_2d.h.
//
//   RadiusShapeComponent2D_SetRadius(circle, 0.5f);   // rebuilds the shapes
//   ShapeListError2D error{};
//   if (!ShapeListShapeComponent2D_SetShapes(list, records, n, points, m, &error)) raise(error);
//
// Setters follow one of a few terms: epsilon (a change of at most
// kShapeEpsilon is no change; NaN always is one), exact, then store, notify
// and rebuild (ShapeComponent2D_RecreateShapes with false). Points given by
// a caller are counted against their buffers and never reach the library as
// NaN. Script thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <box2d/b2_math.h>

#include "physics2d/physics_units_2d.h"
#include "physics2d/shape_component_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr float kShapeEpsilon = 1.0e-5f;
inline constexpr float kShapeSizeEpsilonSquared = 1.0e-10f;

// Whether value is no change from stored under the epsilon term.
bool ShapeValue_Unchanged(float stored, float value);
// Notify, then rebuild the shapes.
void ShapeComponent2D_NotifyAndRebuild(ShapeComponent2D* component);
// Epsilon, clamp (lower bound first: NaN passes), store, notify, rebuild.
template <class Kind>
void ShapeSetter_Epsilon(Kind* component, float Kind::*field, float value, float lower, float upper) {
    if (ShapeValue_Unchanged(component->*field, value)) return;
    component->*field = Physics2D_Clamp(value, lower, upper);
    ShapeComponent2D_NotifyAndRebuild(component);
}

// The kinds' library shapes: a circle of the radius; a box of the size (the
// mode does not change it); a capsule filling the size, its round ends
// across the shorter side (the radius does not change it); one edge per
// segment of the chain longer than the library's linear slop; and per
// shape record a circle, a box, a capsule or the convex hull of its points.
// Values the library cannot take (non-finite or non-positive sizes, hulls
// too thin) give no shape.
// The shapes the kinds share, placed by the transform; nothing when the
// library could not take the values.
void ShapeBuild2D_Circle(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, float radius);
void ShapeBuild2D_Box(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, b2Vec2 size,
                      float radians);
void ShapeBuild2D_Capsule(ShapeBuild2D& build, const b2Transform& placement, b2Vec2 center, b2Vec2 size,
                          float radians);
// The convex hull of 3..8 local points.
void ShapeBuild2D_Polygon(ShapeBuild2D& build, const b2Transform& placement, const b2Vec2* points, int32_t count);

class RadiusShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    using ShapeComponent2D::ShapeComponent2D;
    float radius = 0.5f;
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* RadiusShapeComponent2D_Class();
void RadiusShapeComponent2D_SetRadius(RadiusShapeComponent2D* component, float radius);  // [kMinTimeStep, max]

class SizeModeShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    using ShapeComponent2D::ShapeComponent2D;
    b2Vec2 size{1.0f, 1.0f};
    int32_t mode = 0;
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* SizeModeShapeComponent2D_Class();
// No change within kShapeSizeEpsilonSquared; each component at least
// kMinTimeStep (NaN becomes kMinTimeStep).
void SizeModeShapeComponent2D_SetSize(SizeModeShapeComponent2D* component, const b2Vec2* size);
void SizeModeShapeComponent2D_SetMode(SizeModeShapeComponent2D* component, int32_t mode);

class EdgeChainShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit EdgeChainShapeComponent2D(uint16_t label) : ShapeComponent2D(label) {}
    ~EdgeChainShapeComponent2D() override { LabeledArray_Free(points); }
    float radius = 0.0f;
    LabeledArray<b2Vec2> points{};
    b2Vec2 endVectorA{0.0f, 0.0f};
    b2Vec2 endVectorB{0.0f, 0.0f};
    uint8_t endFlagA = 0;
    uint8_t endFlagB = 0;
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* EdgeChainShapeComponent2D_Class();
void EdgeChainShapeComponent2D_SetRadius(EdgeChainShapeComponent2D* component, float radius);  // [0, max]
// Point count - 1 (-1 for an empty chain).
int32_t EdgeChainShapeComponent2D_GetSegmentCount(const EdgeChainShapeComponent2D* component);
// Replaces the points (non-finite ones become (0, 0)), notifies and
// rebuilds. A negative count, or a null buffer with points, is refused with
// false and changes nothing.
bool EdgeChain_SetPointsEngine(EdgeChainShapeComponent2D* component, const b2Vec2* points, int32_t count);
// The chain's ends after a flag or vector changed: the shapes are rebuilt.
void EdgeChain_ApplyEndsEngine(EdgeChainShapeComponent2D* component);
void EdgeChainShapeComponent2D_SetEndFlagA(EdgeChainShapeComponent2D* component, bool value);
void EdgeChainShapeComponent2D_SetEndFlagB(EdgeChainShapeComponent2D* component, bool value);
void EdgeChainShapeComponent2D_SetEndVectorA(EdgeChainShapeComponent2D* component, const b2Vec2* value);
void EdgeChainShapeComponent2D_SetEndVectorB(EdgeChainShapeComponent2D* component, const b2Vec2* value);

class SizeRadiusShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    using ShapeComponent2D::ShapeComponent2D;
    b2Vec2 size{0.5f, 1.0f};
    float radius = 0.0f;
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* SizeRadiusShapeComponent2D_Class();
void SizeRadiusShapeComponent2D_SetRadius(SizeRadiusShapeComponent2D* component, float radius);  // [0, max]
// The size as SizeModeShapeComponent2D_SetSize stores one.
void SizeRadius_SetSizeEngine(SizeRadiusShapeComponent2D* component, const b2Vec2* size);

// One record of a shape list. Kinds: 0 circle (centre, radius), 1 box
// (centre, size, angle, radius as rounding), 2 capsule (centre, size, angle),
// 3 polygon (pointCount points from firstPoint, radius as rounding).
struct ShapeRecord2D {
    int32_t kind;
    int32_t firstPoint;
    int32_t pointCount;
    float radius;
    float centerX, centerY;
    float sizeX, sizeY;
    float angle;  // degrees
    uint32_t flags;
};
static_assert(sizeof(ShapeRecord2D) == 40);
// What the validator found wrong; code 0 is no error.
enum class ShapeListErrorCode2D : int32_t {
    None = 0,
    NegativeCount = 1,
    MissingBuffer = 2,
    UnknownKind = 3,
    PointsOutOfRange = 4,
    NonFiniteValue = 5,
    BadPolygon = 6,
};
struct ShapeListError2D {
    ShapeListErrorCode2D code;
    int32_t shapeIndex;  // the record at fault, -1 for the counts
    int32_t value;       // the count or index that was out of range
    int32_t reserved;
};
static_assert(sizeof(ShapeListError2D) == 16);
inline bool ShapeListError2D_IsEmpty(const ShapeListError2D& error) {
    return error.code == ShapeListErrorCode2D::None;
}

class ShapeListShapeComponent2D : public ShapeComponent2D {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ShapeListShapeComponent2D(uint16_t label) : ShapeComponent2D(label) {}
    ~ShapeListShapeComponent2D() override {
        LabeledArray_Free(shapeRecords);
        LabeledArray_Free(points);
    }
    LabeledArray<ShapeRecord2D> shapeRecords{};
    LabeledArray<b2Vec2> points{};
    bool BuildsOwnShapes() const override { return true; }
    void MakeShapes(const b2Transform& placement, ShapeBuild2D& build) override;
};
ClassRecord* ShapeListShapeComponent2D_Class();

// True when every record is well formed against the points; otherwise
// false with the first fault in the error record.
bool ShapeList_ValidateEngine(const ShapeRecord2D* shapes, int32_t shapeCount, const b2Vec2* points,
                              int32_t pointCount, ShapeListError2D* error);
// Stores copies of the records and points, notifies and rebuilds.
void ShapeList_SetShapesEngine(ShapeListShapeComponent2D* component, const ShapeRecord2D* shapes,
                               int32_t shapeCount, const b2Vec2* points, int32_t pointCount);
// Validates, then stores; false leaves the component as it was and the
// fault in the error record (the caller raises it).
bool ShapeListShapeComponent2D_SetShapes(ShapeListShapeComponent2D* component, const ShapeRecord2D* shapes,
                                         int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                         ShapeListError2D* error);
// Replaces the stored records [index, index + count) by the given ones, the
// given points appended and the new records' first points moved onto them;
// notifies and rebuilds. False (nothing changed) for an index or count
// outside the stored records.
bool ShapeList_SetShapeEngine(ShapeListShapeComponent2D* component, const ShapeRecord2D* shapes, int32_t shapeCount,
                              const b2Vec2* points, int32_t pointCount, int32_t index, int32_t count);
// Validates the given records against the given points, then replaces as
// above. False with the fault in the error record (the caller raises it), or
// with an empty error record for a range outside the stored records.
bool ShapeListShapeComponent2D_SetShape(ShapeListShapeComponent2D* component, const ShapeRecord2D* shapes,
                                        int32_t shapeCount, const b2Vec2* points, int32_t pointCount,
                                        int32_t index, int32_t count, ShapeListError2D* error);
int32_t ShapeListShapeComponent2D_GetShapeCount(const ShapeListShapeComponent2D* component);
// Copies the first shapeCount records and pointCount points; answers the
// number of records, or -1 (nothing copied) when a count is negative or
// above the stored one, which the caller reports as out of range.
int32_t ShapeListShapeComponent2D_CopyOut(const ShapeListShapeComponent2D* component, ShapeRecord2D* shapes,
                                          int32_t shapeCount, b2Vec2* points, int32_t pointCount);

// The engine operations of the shape entry points whose meaning the engine
// defines; until it does they change nothing and answer 0.
// Installed by the 2D physics module's start-up with ShapeListSteps2D_Defaults();
// a test swaps them through ScopedHooks.
struct ShapeListSteps2DHooks {
    int32_t (*objectQuery)(ShapeComponent2D* component, const int32_t* objectId, const void* valueA,
                           const void* valueB, uint8_t flag1, uint8_t flag2, uint8_t flag3) = nullptr;
    int32_t (*group)(ShapeListShapeComponent2D* component, LabeledArray<ShapeRecord2D>* shapes,
                     LabeledArray<b2Vec2>* points, int32_t a, int32_t b) = nullptr;
};
extern HookSlot<ShapeListSteps2DHooks> ShapeList_Steps;
void ShapeListSteps2D_InstallHooks(const ShapeListSteps2DHooks& hooks);
void ShapeListSteps2D_UninstallHooks();
ShapeListSteps2DHooks ShapeListSteps2D_Defaults();
inline int32_t ShapeComponent2D_ObjectQueryEngine(ShapeComponent2D* component, const int32_t* objectId,
                                                  const void* valueA, const void* valueB, uint8_t flag1,
                                                  uint8_t flag2, uint8_t flag3) {
    return ShapeList_Steps->objectQuery(component, objectId, valueA, valueB, flag1, flag2, flag3);
}
inline int32_t ShapeList_GroupEngine(ShapeListShapeComponent2D* component,
                                     LabeledArray<ShapeRecord2D>* shapes, LabeledArray<b2Vec2>* points,
                                     int32_t a, int32_t b) {
    return ShapeList_Steps->group(component, shapes, points, a, b);
}

}  // namespace orrery
