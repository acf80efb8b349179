/*
 * Answers geometric questions about draw elements: expanding indexed streams into vertex records,
 * snapping points and rectangles to a pixel grid, casting event rays and testing whether a screen
 * point lies in an element. Snapping goes through matrices from the element to the highest
 * snapping component of its chain and back. Rays are checked and normalised in one place, then go
 * to the 2D world or to the external simulation. The material shared by the module is made on
 * first request and remembered by id. The submitted count, layout depth and that id are plain
 * globals without locking.
 */
#include "display/element_geometry.h"

#include <cmath>
#include <cstring>

#include "display/chained_component.h"
#include "display/draw_element.h"
#include "gfx/material.h"
#include "gfx/registry/profile_overrides.h"
#include "gfx/shader_resource.h"
#include "gfx/textures/builtin_resources.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "math/transform_tree.h"
#include "math/culling.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/world_queries_2d.h"
#include "render/camera/camera.h"
#include "services/logging/log_report.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"

namespace orrery {

ORRERY_HOOK_SLOT(EventRayHitHooks, g_eventRayHitHooks, EventRayHitHooks,
                 ORRERY_HOST_HOOK_FIELD(EventRayHitHooks, objectOfHit,
                                        "the engine object of a simulation hit; without it hits belong to no object"))

namespace {

uint64_t g_lastSubmitted = 0;
int32_t g_layoutDepth = 0;
// An id and not a pointer, so that a destroyed material is noticed at the next lookup; 0 means
// none was made yet.
int32_t g_moduleObjectId = 0;
// The scene of the external simulation event rays go to.
constexpr int32_t kEventRaySceneId = 0;
// How many hits of the scene's ray query are looked through for the nearest.
constexpr int32_t kEventRayHitCapacity = 16;
// The screen-point test asks for no particular eye.
constexpr int32_t kMonoEye = 2;

// Matrices are stored by column, with the translation in elements 12 to 14. For unrotated,
// unscaled axes and a translation of (10, 20, 0), the point (1, 2, 0) becomes (11, 22, 0). A null
// matrix copies the point unchanged.
void ToWorld(const Matrix4x4f* m, const float local[3], float out[3]) {
    if (m == nullptr) {
        std::memcpy(out, local, 3 * sizeof(float));
        return;
    }
    for (int r = 0; r < 3; ++r)
        out[r] = m->m[r] * local[0] + m->m[4 + r] * local[1] + m->m[8 + r] * local[2] + m->m[12 + r];
}

template <class T>
bool Holds(std::span<const T> stream, int32_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < stream.size();
}

// Positive when p lies left of the line from a to b, negative on the right, zero on it: a = (0,
// 0), b = (1, 0) and p = (0, 1) give 1.
float Cross(const float a[2], const float b[2], const float p[2]) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

}  // namespace

// Writes one full record per index, so indices 0, 1, 2, 0, 2, 3 over four vertices give six
// records. All indices are checked against every stream before the first write, so false leaves
// the old records in place. No indices give true and an empty list.
bool ElementGeometry_Expand(const ElementStreams& s, std::span<const int32_t> indices,
                            LabeledArray<ElementVertex>* records) {
    for (const int32_t k : indices) {
        bool inside = Holds(s.positions, k) && Holds(s.colors, k) && Holds(s.normals, k) && Holds(s.tangents, k);
        for (const auto& coords : s.coords) inside = inside && Holds(coords, k);
        if (!inside) return false;
    }
    // Emptied before the capacity check, since the old records are not needed; the count then
    // serves as the write position.
    records->count = 0;
    if (indices.size() > records->Capacity()) LabeledArray_Reserve(*records, indices.size(), true);
    for (const int32_t k : indices) {
        ElementVertex& v = records->data[records->count++];
        std::memcpy(v.position, s.positions[k].v, sizeof v.position);
        std::memcpy(v.normal, s.normals[k].v, sizeof v.normal);
        std::memcpy(v.tangent, s.tangents[k].v, sizeof v.tangent);
        std::memcpy(v.color, s.colors[k].v, sizeof v.color);
        for (int n = 0; n < 4; ++n) std::memcpy(v.coords[n], s.coords[n][k].v, sizeof v.coords[n]);
    }
    return true;
}

// Nothing is drawn here: only the number of records is kept, for
// ElementGeometry_LastSubmittedCount.
void ElementGeometry_SubmitRecords(const void*, const LabeledArray<ElementVertex>& records) {
    g_lastSubmitted = records.count;
}

uint64_t ElementGeometry_LastSubmittedCount() { return g_lastSubmitted; }

// Measures p from the origin in steps of 1 / scale, floors to a whole step and converts back.
// Taking SnapHalf as 0.5 and SnapOne as 1, p = 1.3 with origin 0 and scale 2 gives floor(3.1) = 3,
// so 1.5. A zero scale returns p, which also avoids the division.
float ElementGeometry_SnapCoordinate(float p, float origin, float scale) {
    if (scale == 0.0f) return p;
    return std::floor((p - origin) * scale + SnapHalf) * (SnapOne / scale) + origin;
}

namespace {

// A row whose bit is set in kSnapLaneMask becomes 0, 0, 0, SnapOne. Its result then depends only
// on the input's fourth component, whatever the x, y and z.
Matrix4x4f Masked(const Matrix4x4f& source) {
    Matrix4x4f masked = source;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if ((kSnapLaneMask >> row) & 1u) masked.m[4 * column + row] = column < 3 ? 0.0f : SnapOne;
    return masked;
}

// Carries the fourth component along without dividing by it, so that the inverse matrix can undo
// the result.
void Transform(const Matrix4x4f& m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r)
        out[r] = m.m[r] * in[0] + m.m[4 + r] * in[1] + m.m[8 + r] * in[2] + m.m[12 + r] * in[3];
}

}  // namespace

// Combines both placements into a matrix from the element's space to the root's, plus its inverse.
// On false *m has been written already, but the inverse must not be used.
bool ElementGeometry_SnapMatrices(const Matrix4x4f& rootWorldToLocal, const Matrix4x4f& elementWorld, Matrix4x4f* m,
                                  Matrix4x4f* inverse) {
    const Matrix4x4f a = Masked(rootWorldToLocal), b = Masked(elementWorld);
    Matrix4x4_Multiply(a.m, b.m, m->m);
    return Matrix_Invert(m->m, inverse->m);
}

void ElementGeometry_SnapPoint(const float point[2], TransformComponent* transform, ChainedComponent* component,
                               float out[2]) {
    // Written first, so that each early return below gives back the point unsnapped.
    out[0] = point[0];
    out[1] = point[1];
    if (component == nullptr || transform == nullptr) return;
    // The scale comes from the outermost component, while the space and pixelOrigin come from the
    // root found below, which can be a different one.
    const float scale = ChainedComponent_GetOutermost(component)->rootFloatA;
    if (ChainedComponent_GetPresentMode(component) == 2 || scale == 0.0f || !ChainedComponent_GetSnapPixels(component))
        return;
    // Climbs while the links snap and keeps the last that does: if the component and its parent
    // snap but the grandparent does not, the root is the parent.
    ChainedComponent* root = component;
    for (ChainedComponent* at = component; at != nullptr && ChainedComponent_GetSnapPixels(at); at = at->parentLink)
        root = at;
    TransformComponent* rootTransform = root->owner != nullptr ? GameEntity_TransformComponent(root->owner) : nullptr;
    if (rootTransform == nullptr) return;
    Matrix4x4f worldToLocal, world, m, inverse;
    TransformTree_WorldToLocalMatrix(rootTransform->transform, &worldToLocal);
    TransformTree_WorldMatrix(transform->transform, &world);
    // An element flattened to zero size, for example, may have no inverse, and then there is no
    // way back from the snapped position.
    if (!ElementGeometry_SnapMatrices(worldToLocal, world, &m, &inverse)) return;
    const float local[4] = {point[0], point[1], 0.0f, 1.0f};
    float p[4];
    Transform(m, local, p);
    // Only x and y move to the grid; the other two components go back through the inverse as they
    // came.
    p[0] = ElementGeometry_SnapCoordinate(p[0], root->pixelOrigin[0], scale);
    p[1] = ElementGeometry_SnapCoordinate(p[1], root->pixelOrigin[1], scale);
    float back[4];
    Transform(inverse, p, back);
    out[0] = back[0];
    out[1] = back[1];
}

// Snaps two opposite corners instead of the size, so both edges land on the grid. With grid steps
// of 1, origin 0 and no transform, x = 0.4 and width 1.2 have edges 0.4 and 1.6, which snap to 0
// and 2: the width becomes 2.
void ElementGeometry_GetSnappedRect(DrawElement* element, ChainedComponent* component, float out[4]) {
    const float x = element->vectorA[0], y = element->vectorA[1], w = element->vectorA[2], h = element->vectorA[3];
    TransformComponent* transform = element->owner != nullptr ? GameEntity_TransformComponent(element->owner) : nullptr;
    const float low[2] = {x, y}, high[2] = {x + w, y + h};
    float a[2], b[2];
    ElementGeometry_SnapPoint(low, transform, component, a);
    ElementGeometry_SnapPoint(high, transform, component, b);
    out[0] = a[0];
    out[1] = a[1];
    out[2] = b[0] - a[0];
    out[3] = b[1] - a[1];
}

// A layer must be in both camera masks and not among the ignored ones. The camera must not be
// null; both casts check that first.
uint32_t EventRay_LayerMask(const Camera* camera) {
    return camera->cullingMask & camera->secondaryMask & ~kEventRayIgnoredLayers;
}

namespace {

// The unit direction, false for a ray that finds nothing by the rules.
bool EventRay_Prepare(const float direction[3], float distance, float unit[3]) {
    // Written as a negated comparison so that a NaN distance is refused too. The length test below
    // does the same, and also keeps a zero direction from being divided by.
    if (!(distance >= kEventRayMinDistance)) return false;
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > kEventRayEpsilon)) return false;
    for (int i = 0; i < 3; ++i) unit[i] = direction[i] / length;
    return true;
}

// Prefers the entity that owns the collider; a collider without an owner stands for itself.
EngineObject* ColliderObject(ShapeComponent2D* collider) {
    if (collider == nullptr) return nullptr;
    return collider->owner != nullptr ? static_cast<EngineObject*>(collider->owner) : collider;
}

}  // namespace

EngineObject* EventRay_CastA(const Camera* camera, const float origin[3], const float direction[3], float distance) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    float unit[3];
    if (manager == nullptr || camera == nullptr || !EventRay_Prepare(direction, distance, unit)) return nullptr;
    const uint32_t world = manager->managedHandle;
    const int32_t mask = static_cast<int32_t>(EventRay_LayerMask(camera));
    const float planar = std::sqrt(unit[0] * unit[0] + unit[1] * unit[1]);
    // The distance is scaled by the planar share of the direction. For direction (3, 0, 4) the
    // unit vector is (0.6, 0, 0.8), so a distance of 10 becomes a 2D ray along (1, 0) of length 6.
    if (planar > kEventRayEpsilon) {
        // Only the part of the ray in the plane travels through the 2D world.
        const b2Vec2 from(origin[0], origin[1]);
        const b2Vec2 along(unit[0] / planar, unit[1] / planar);
        CastHitRecord hit{};
        WorldQuery2D_MaskedRaySingle(&world, &from, &along, distance * planar, mask, &hit);
        // An id of 0 is a miss. An id that no longer resolves also ends in null, through the last
        // return.
        if (hit.colliderId == 0) return nullptr;
        EngineObject* collider = ResolveInstanceId(&hit.colliderId);
        auto* shape = dynamic_cast<ShapeComponent2D*>(collider);
        return shape != nullptr ? ColliderObject(shape) : collider;
    }
    // Straight into the plane: what lies under the point where it pierces z = 0.
    const float along = -origin[2] / unit[2];
    // From z = -10 with unit z = 1 the plane is reached at 10. A negative value means the plane
    // lies behind the origin, and the comparison also refuses NaN.
    if (!(along >= 0.0f && along <= distance)) return nullptr;
    const b2Vec2 point(origin[0] + unit[0] * along, origin[1] + unit[1] * along);
    PhysicsQueryFilter filter{};
    filter.layerTestOn = 1;
    filter.layerMask = static_cast<uint32_t>(mask);
    return ColliderObject(WorldOverlap2D_PointFirstCollider(&world, &point, &filter));
}

EngineObject* EventRay_CastB(const Camera* camera, const float origin[3], const float direction[3], float distance) {
    const int32_t scene = kEventRaySceneId;
    float unit[3];
    if (SimScene_Find(scene) == nullptr || camera == nullptr || !EventRay_Prepare(direction, distance, unit))
        return nullptr;
    const SimRay ray{{origin[0], origin[1], origin[2]}, {unit[0], unit[1], unit[2]}};
    SimHit hits[kEventRayHitCapacity] = {};
    const SimHitArray array{hits, kEventRayHitCapacity};
    const int32_t count = SimScene_RayIntoArray(&scene, &ray, &array, distance, EventRay_LayerMask(camera), 0);
    const SimHit* nearest = nullptr;
    // The hits are not assumed to be sorted. The strict comparison keeps the first of two equally
    // near ones, and a count of 0 leaves nearest null.
    for (int32_t i = 0; i < count; ++i)
        if (nearest == nullptr || hits[i].distance < nearest->distance) nearest = &hits[i];
    if (nearest == nullptr) return nullptr;
    return g_eventRayHitHooks.Call(&EventRayHitHooks::objectOfHit, nearest);
}


// Answers 0 for inside and 1 for outside. Inside means the four edge products never have mixed
// signs, so either winding works and a point on an edge counts as inside. For the square from (0,
// 0) to (2, 2), point (1, 1) gives one sign throughout, while (3, 1) gives both. The corners must
// go round the outline.
int32_t ElementGeometry_PlanarTest(const float point[2], const float corners[4][2]) {
    // NaN compares false with everything, so without this line neither sign would be seen and the
    // point would count as inside.
    if (std::isnan(point[0]) || std::isnan(point[1])) return 1;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(corners[i], corners[(i + 1) % 4], point);
        anyPositive = anyPositive || c > 0.0f;
        anyNegative = anyNegative || c < 0.0f;
    }
    return anyPositive && anyNegative ? 1 : 0;
}

// The Möller–Trumbore test, hitting from either side. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1,
// 0), a ray from (0.25, 0.25, -5) along (0, 0, 1) has determinant -1, u = v = 0.25 and distance 5.
// The distance counts in lengths of the direction, may be null and is written only on a hit.
bool ElementGeometry_RayHitsTriangle(const float origin[3], const float direction[3], const float a[3],
                                     const float b[3], const float c[3], float* distance) {
    constexpr float kParallel = 1.0e-8f;
    float e1[3], e2[3], p[3], t[3], q[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = b[i] - a[i];
        e2[i] = c[i] - a[i];
        t[i] = origin[i] - a[i];
    }
    auto cross = [](const float* u, const float* v, float* out) {
        out[0] = u[1] * v[2] - u[2] * v[1];
        out[1] = u[2] * v[0] - u[0] * v[2];
        out[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto dot = [](const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    cross(direction, e2, p);
    const float determinant = dot(e1, p);
    // Near zero the ray runs along the triangle's plane or the triangle has no area, and the
    // division below would blow up.
    if (std::fabs(determinant) < kParallel) return false;
    const float inverse = 1.0f / determinant;
    const float u = dot(t, p) * inverse;
    if (u < 0.0f || u > 1.0f) return false;
    cross(t, e1, q);
    const float v = dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float along = dot(e2, q) * inverse;
    if (along < 0.0f) return false;
    if (distance != nullptr) *distance = along;
    return true;
}

// Above 0 only during the refresh made by ElementGeometry_ContainsScreenPoint, so code called from
// there can tell.
int32_t ElementGeometry_LayoutDepth() { return g_layoutDepth; }

bool ElementGeometry_ContainsScreenPoint(const float screen[2], DrawElement* element, Camera* camera,
                                         const float padding[4]) {
    if (element == nullptr || std::isnan(screen[0]) || std::isnan(screen[1])) return false;
    ++g_layoutDepth;
    // Refreshed before vectorA is read, so the test uses the rectangle as the refresh leaves it.
    DrawElement_Refresh(element);
    --g_layoutDepth;
    const float x = element->vectorA[0], y = element->vectorA[1], w = element->vectorA[2], h = element->vectorA[3];
    const float l = padding[0], b = padding[1], r = padding[2], t = padding[3];
    // Padding is left, bottom, right, top, and positive values shrink the area: a 100 by 50
    // rectangle at the origin with 10, 5, 10, 5 runs from (10, 5) to (90, 45). The ring order
    // matters to the planar test and to the two triangles, which share the diagonal from corner 0
    // to corner 2.
    const float local[4][3] = {{x + l, y + b, 0}, {x + l, y + h - t, 0}, {x + w - r, y + h - t, 0}, {x + w - r, y + b, 0}};
    Matrix4x4f world;
    const Matrix4x4f* placement = nullptr;
    if (element->owner != nullptr)
        if (TransformComponent* transform = GameEntity_TransformComponent(element->owner))
            placement = TransformTree_WorldMatrix(transform->transform, &world);
    float corners[4][3];
    for (int i = 0; i < 4; ++i) ToWorld(placement, local[i], corners[i]);
    if (camera != nullptr) {
        float frame[16];
        Camera_GetEyeMatrix(camera, frame, screen, kMonoEye);
        const float* direction = frame + 8;
        const float* origin = frame + 12;
        return ElementGeometry_RayHitsTriangle(origin, direction, corners[0], corners[1], corners[2], nullptr) ||
               ElementGeometry_RayHitsTriangle(origin, direction, corners[0], corners[2], corners[3], nullptr);
    }
    // Without a camera the world x and y are compared directly with the screen point, and z is
    // dropped.
    const float flat[4][2] = {{corners[0][0], corners[0][1]},
                              {corners[1][0], corners[1][1]},
                              {corners[2][0], corners[2][1]},
                              {corners[3][0], corners[3][1]}};
    return ElementGeometry_PlanarTest(screen, flat) == 0;
}

// An override in the profile slot wins over the default, which is then not even created.
EngineObject* ModuleObject_Get() {
    if (EngineObject* standIn = ProfileOverrideObject_Find(kModuleObjectProfileSlot)) return standIn;
    return ModuleObject_GetDefault();
}

EngineObject* ModuleObject_GetDefault() {
    if (g_moduleObjectId != 0)
        if (EngineObject* kept = ResolveInstanceId(&g_moduleObjectId)) return kept;
    auto* shader = dynamic_cast<Shader*>(static_cast<EngineObject*>(
        BuiltinResources_Find(kModuleObjectResourceName, sizeof(kModuleObjectResourceName) - 1)));
    // The id stays as it was, so each later call searches again and logs again until the shader is
    // found.
    if (shader == nullptr) {
        LogRecord record;
        record.message = "The built-in shader Display/Default of the display module object is missing";
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindError;
        LogReport(record);
        return nullptr;
    }
    Material* made = Material_CreateFrom(shader, kMaterialBuiltinDefaultFlags);
    made->SetName(kModuleObjectName);
    g_moduleObjectId = made->instanceId;
    return made;
}

}  // namespace orrery
