// Geometry of drawable elements: vertex records expanded from parallel
// streams by an index list, the pixel snapping of a coordinate and of a
// point, and the planar test of a point against an element's four corners.
#pragma once

#include <cstdint>
#include <span>

#include "core/containers/labeled_array.h"
#include "math/vector_types.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ElementVertex {
    float position[3];
    float normal[3];
    float tangent[4];
    uint8_t color[4];
    float coords[4][4];
};
static_assert(sizeof(ElementVertex) == 108);
static_assert(offsetof(ElementVertex, normal) == 12);
static_assert(offsetof(ElementVertex, tangent) == 24);
static_assert(offsetof(ElementVertex, color) == 40);
static_assert(offsetof(ElementVertex, coords) == 44);

struct ElementFloat3 {
    float v[3];
};
struct ElementFloat4 {
    float v[4];
};
struct ElementColor32 {
    uint8_t v[4];
};

struct ElementStreams {
    std::span<const ElementFloat3> positions;
    std::span<const ElementColor32> colors;
    std::span<const ElementFloat4> coords[4];
    std::span<const ElementFloat3> normals;
    std::span<const ElementFloat4> tangents;
};

inline constexpr float SnapOne = 1.0f;
inline constexpr float SnapHalf = 0.5f;

// One record per index from each stream at that index (label 1). Every index
// is checked against every stream first: false, and nothing built, when one
// lies outside.
bool ElementGeometry_Expand(const ElementStreams& streams, std::span<const int32_t> indices,
                            LabeledArray<ElementVertex>* records);
// The engine's mesh target takes the records; how many it last took.
void ElementGeometry_SubmitRecords(const void* target, const LabeledArray<ElementVertex>& records);
uint64_t ElementGeometry_LastSubmittedCount();

// floor((p − origin) · scale + SnapHalf) · (SnapOne / scale) + origin; a zero
// scale leaves p.
float ElementGeometry_SnapCoordinate(float p, float origin, float scale);

// Which rows of every matrix column the snapping resets before it combines
// the two transforms (bit r: row r), rows 0-2 to 0 and row 3 to SnapOne.
// Row 3 alone: both transforms become affine, so a projective row left in a
// transform cannot tip the pixel grid.
inline constexpr uint32_t kSnapLaneMask = 0x8;

// The masked product rootWorldToLocal · elementWorld into m and its inverse
// into inverse; false when the product has no inverse.
bool ElementGeometry_SnapMatrices(const Matrix4x4f& rootWorldToLocal, const Matrix4x4f& elementWorld, Matrix4x4f* m,
                                  Matrix4x4f* inverse);

class ChainedComponent;
class TransformComponent;

// The point (in the element transform's space) moved onto the pixel grid of
// the snapping root: the outermost of the instances upward from component
// that snap, through the root's pixel origin and the effective scale. Left
// as it is without a component or transform, in presentation mode 2, at
// scale 0, with snapping off, when the root has no transform or the
// combined transform has no inverse.
void ElementGeometry_SnapPoint(const float point[2], TransformComponent* transform, ChainedComponent* component,
                               float out[2]);

// 0 when the point lies inside or on the convex quad of the corners (in
// order), 1 outside; a NaN point is outside.
int32_t ElementGeometry_PlanarTest(const float point[2], const float corners[4][2]);

// Whether the ray hits the triangle (either face); the distance along the
// ray when it does.
bool ElementGeometry_RayHitsTriangle(const float origin[3], const float direction[3], const float a[3],
                                     const float b[3], const float c[3], float* distance);

class Camera;
class DrawElement;

// Whether the screen point falls on the element's rectangle (vectorA as x,
// y, width, height, less the padding left, bottom, right, top) placed by its
// entity's transform: with a camera by the ray through the point against the
// two triangles, without one by the planar test. A null element or a NaN
// point is never inside.
bool ElementGeometry_ContainsScreenPoint(const float screen[2], DrawElement* element, Camera* camera,
                                         const float padding[4]);
// How deep layout updates started by screen tests are nested right now.
int32_t ElementGeometry_LayoutDepth();

// The element's rectangle (vectorA as x, y, width, height) with both
// corners moved onto the pixel grid of the component's snapping root, in the
// space of the element's transform: {x, y, width, height}. Without a
// transform or a component the rectangle as it stands.
void ElementGeometry_GetSnappedRect(DrawElement* element, ChainedComponent* component, float out[4]);

class EngineObject;
struct SimHit;

// Event rays: below this maximum distance, or with a direction no longer
// than the epsilon, a ray finds nothing.
inline constexpr float kEventRayMinDistance = 1.0e-6f;
inline constexpr float kEventRayEpsilon = 1.0e-6f;
// Layer bit 2 is never hit by event rays.
inline constexpr uint32_t kEventRayIgnoredLayers = 1u << 2;

// The camera's two masks ANDed, bit 2 cleared.
uint32_t EventRay_LayerMask(const Camera* camera);
// The first object the ray meets in the engine-stepped 2D world (a
// collider's entity, or the collider when detached): along the ray's part in
// the plane, or where a ray without one pierces z = 0 within its distance.
// Null without a 2D world manager or for a ray the rules above refuse.
EngineObject* EventRay_CastA(const Camera* camera, const float origin[3], const float direction[3], float distance);
// The nearest object the ray meets in the default scene of the external
// simulation (through the scene's ray query), null without that scene.
EngineObject* EventRay_CastB(const Camera* camera, const float origin[3], const float direction[3], float distance);
// Which engine object a hit's simulation shape belongs to: the external
// simulation's owner answers, a host's (the shipped stand-in keeps no
// objects); unset, hits belong to no object.
struct EventRayHitHooks {
    EngineObject* (*objectOfHit)(const SimHit* hit) = nullptr;
};
extern HookSlot<EventRayHitHooks> g_eventRayHitHooks;
void EventRayHitHooks_InstallHooks(const EventRayHitHooks& hooks);
void EventRayHitHooks_UninstallHooks();

// The settings-profile slot whose override object stands in for the module
// object, and what the module object is made of otherwise: a material of
// the built-in shader of this name with the built-in default flags, named
// kModuleObjectName.
inline constexpr int32_t kModuleObjectProfileSlot = 8;
inline constexpr char kModuleObjectResourceName[] = "Display/Default";
inline constexpr char kModuleObjectName[] = "Default Display Material";
static_assert(sizeof(kModuleObjectResourceName) - 1 <= 15);

// The override object of the profile slot when there is one; else the
// module's own object, made on first need and kept while it lives. A
// missing built-in shader is logged as an error and gives null (nothing is
// kept, so a later call tries again).
EngineObject* ModuleObject_Get();
// The module's own object alone, whatever the profile holds; what a
// chained component whose referenced object is gone stands in with.
EngineObject* ModuleObject_GetDefault();

}  // namespace orrery
