/*
 * Shared services for render passes: light volume meshes, screen quads with view rays, default
 * probe blocks, renderer slot lookup, device projections and the drawing of flagged items.
 * LightVolume_Draw ties the first two together: it draws a sphere or cone when the camera is
 * outside the light's range and a screen quad otherwise. The meshes are built on first need and
 * shared through an array of instance ids, which are resolved again at each use, so a mesh that
 * has gone away is rebuilt instead of leaving a dangling pointer.
 */
#include "render/passes/pass_services.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "gfx/commands/device_buffers.h"
#include "gfx/device/device_use_state.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "render/materials/material_pass_services.h"
#include "render/passes/fullscreen_view_ray_quad.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(LightVolumeMesh, RootClassDescriptor_Get(), 3765,
                                "device buffer the pass services build for light volumes")

// Column-major: x → 2x − 1, y → 2y − 1, z and w kept.
const float kScreenQuadEyeProjection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
// Indexed by LightMeshKind; 0 means not built.
int32_t g_lightMeshIds[kLightMeshCount] = {0, 0, 0};

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr uint32_t kTriangleTopology = 0;
constexpr uint32_t kLightMeshBufferUsage = 1;
// Two rounds turn the 8 octahedron faces into 128 triangles, or 384 vertices.
constexpr int kSphereSubdivisions = 2;
constexpr int kConeSegments = 16;
constexpr float kTwoPi = 6.28318530718f;

struct Vec3 {
    float x, y, z;
};

// Divides by the length, so the vector must not be zero. The callers pass sums of two corners of
// one triangle, which are never opposite points here.
Vec3 Normalised(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

// A unit sphere from the octahedron, subdivided; outward winding unless
// `inward`. A sphere of flat triangles lies inside the unit sphere, so the
// vertices are pushed out to cover it (the circumscribing scale of the
// coarsest subdivided triangle).
std::vector<Vec3> BuildSphere(bool inward) {
    const Vec3 p[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Corners run counter-clockwise seen from outside: for {4, 0, 2}, that is +z, +x, +y, the
    // cross product of the edges points along (1, 1, 1).
    const int faces[8][3] = {{4, 0, 2}, {4, 2, 1}, {4, 1, 3}, {4, 3, 0},
                             {5, 2, 0}, {5, 1, 2}, {5, 3, 1}, {5, 0, 3}};
    std::vector<Vec3> triangles;
    for (const auto& f : faces) {
        triangles.push_back(p[f[0]]);
        triangles.push_back(p[f[1]]);
        triangles.push_back(p[f[2]]);
    }
    for (int level = 0; level < kSphereSubdivisions; ++level) {
        std::vector<Vec3> next;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3 a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            const Vec3 ab = Normalised({a.x + b.x, a.y + b.y, a.z + b.z});
            const Vec3 bc = Normalised({b.x + c.x, b.y + c.y, b.z + c.z});
            const Vec3 ca = Normalised({c.x + a.x, c.y + a.y, c.z + a.z});
            // Three corner triangles and the middle one, all wound like their parent, so the
            // facing survives each round.
            for (const Vec3& v : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca}) next.push_back(v);
        }
        triangles.swap(next);
    }
    // The flat facets' nearest points to the centre lie at least this far out.
    float nearest = 1.0f;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vec3 a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const Vec3 m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        nearest = std::fmin(nearest, std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z));
    }
    // The smallest distance found is about 0.943, so the vertices move out from 1 to about 1.06.
    for (Vec3& v : triangles) v = {v.x / nearest, v.y / nearest, v.z / nearest};
    // Swapping two corners of each triangle reverses its winding and leaves the positions alone.
    if (inward)
        for (size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    return triangles;
}

// Apex at the origin, axis +z, a base of radius 1 at z = 1 (sides, then the cap).
std::vector<Vec3> BuildCone() {
    std::vector<Vec3> triangles;
    // With 16 segments this is 1 / cos(11.25°), about 1.02: the edges' midpoints then touch the
    // unit circle instead of cutting inside it.
    const float cover = 1.0f / std::cos(kTwoPi / (2.0f * kConeSegments));  // the polygon covers the circle
    for (int i = 0; i < kConeSegments; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / kConeSegments;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kConeSegments;
        const Vec3 p0{std::cos(a0) * cover, std::sin(a0) * cover, 1.0f};
        const Vec3 p1{std::cos(a1) * cover, std::sin(a1) * cover, 1.0f};
        // The sides take p1 before p0 and the cap takes them the other way round, so both face
        // outward.
        for (const Vec3& v : {Vec3{0, 0, 0}, p1, p0, Vec3{0, 0, 1}, p0, p1}) triangles.push_back(v);
    }
    return triangles;
}

// Wraps a triangle list in a registered engine object. The object owns the device buffer; callers
// keep only its instance id, and LightMeshes_Release destroys it.
LightVolumeMesh* CreateMesh(const std::vector<Vec3>& triangles) {
    void* memory = MemoryLabel_Allocate(sizeof(LightVolumeMesh), alignof(LightVolumeMesh), kLightMeshLabel,
                                        __FILE__, __LINE__);
    auto* mesh = new (memory) LightVolumeMesh(kLightMeshLabel);
    LabeledArray_Init(mesh->subMeshes, kLightMeshLabel);
    // Vertices are bare positions of 12 bytes without an index buffer: 4608 bytes for a sphere,
    // 1152 for the cone.
    const uint64_t bytes = triangles.size() * sizeof(Vec3);
    mesh->vertices = DeviceBuffer_CreateWithData(triangles.data(), bytes, kLightMeshBufferUsage);
    LabeledArray_PushBack(mesh->subMeshes,
                          LightVolumeMesh::Range{0, static_cast<uint32_t>(triangles.size())});
    // Has to come before the return, as the caller reads the instance id straight away.
    Object_RegisterNewInstance(mesh);
    return mesh;
}

// Gives null for id 0, for an id that no longer resolves and for an object of another class. The
// id is a copy, so the stored one is not touched by the lookup.
LightVolumeMesh* Resolve(int32_t id) {
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    return dynamic_cast<LightVolumeMesh*>(object);
}

void DrawMesh(GraphicsDevice* device, const LightVolumeMesh* mesh, const float world[16], Shader* shader,
              int32_t pass) {
    if (mesh == nullptr || mesh->vertices.IsNull()) return;
    device->SetWorldMatrix(world, 0);
    for (size_t i = 0; i < mesh->subMeshes.count; ++i) {
        // Reset for each sub-mesh, so a state left by the previous one cannot decide whether this
        // one is drawn.
        uint32_t state = kPassStateNotApplicable;
        ShaderPass_Apply(shader, &state, pass, device);
        if (!PassState_IsDrawable(state)) continue;
        DeviceDrawDesc draw;
        draw.vertices = mesh->vertices;
        draw.topology = kTriangleTopology;
        draw.first = mesh->subMeshes.data[i].first;
        draw.count = mesh->subMeshes.data[i].count;
        device->Draw(draw);
    }
}

// Whether the camera (with its near plane) lies outside the sphere.
bool CameraOutside(Camera* camera, const float centre[3], float radius) {
    float eye[3];
    Camera_GetWorldPosition(camera, eye);
    const float d[3] = {eye[0] - centre[0], eye[1] - centre[1], eye[2] - centre[2]};
    // Squares are compared to avoid a root. With radius 10 and a near plane at 0.3 the camera must
    // be more than 10.3 away; exactly 10.3 counts as inside.
    const float reach = radius + camera->nearClip;
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > reach * reach;
}

}  // namespace

// The buffer can only be destroyed through a device, so the meshes should be released while one is
// still set.
LightVolumeMesh::~LightVolumeMesh() {
    if (!vertices.IsNull())
        if (GraphicsDevice* device = GetGraphicsDevice()) device->DestroyBuffer(vertices);
    LabeledArray_FreeAndReset(subMeshes);
}

// Draws one quad whose corners carry the view rays to the far plane. Eyes 0 and 1 get their own
// matrices here; with any other value the quad goes through whatever matrices the device already
// has.
void ScreenQuad_Draw(GraphicsDevice* device, Camera* camera, int32_t eye, const RectF& rect, float depth) {
    const bool perEye = eye == 0 || eye == 1;
    const int32_t savedEye = perEye ? GfxDevice_GetStereoEye(device) : 0;
    if (perEye) {
        // The projection maps 0..1 to -1..1, so a rect of {0, 0, 1, 1} fills the eye's viewport.
        // Only the selected eye is put back at the end; these two matrices stay as set here.
        device->SetEyeMatrix(eye, 0, kScreenQuadEyeProjection);
        device->SetEyeMatrix(eye, 1, kIdentity);
        // The device counts eyes from 1 in this call, while the matrices above are indexed from 0.
        GfxDevice_SetStereoEye(device, eye + 1);
    }
    const float viewport[4] = {rect.x, rect.y, rect.width, rect.height};
    float rays[4][3];
    Camera_CalculateFrustumCorners(camera, viewport, camera->farClip, perEye ? eye : kScreenQuadMono, rays);
    // Goes round from the lower left by way of the upper left. Ray c is paired with corner c, so
    // this order must match the one in which the frustum corners are returned.
    const float corners[4][2] = {{rect.x, rect.y},
                                 {rect.x, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y}};
    device->ImmBegin(kImmediateQuads, 0);
    for (int c = 0; c < 4; ++c) {
        device->ImmTexCoord3(0, rays[c][0], rays[c][1], rays[c][2]);
        device->ImmVertex3(corners[c][0], corners[c][1], depth);
    }
    device->ImmEnd();
    if (perEye) GfxDevice_SetStereoEye(device, savedEye);
}

void ScreenQuad_DrawEyes(GraphicsDevice* device, Camera* camera, const RectF& rect, float depth) {
    if (device->GetStereoMode() == 1) {
        ScreenQuad_Draw(device, camera, 0, rect, depth);
        ScreenQuad_Draw(device, camera, 1, rect, depth);
    } else {
        ScreenQuad_Draw(device, camera, kScreenQuadMono, rect, depth);
    }
}

// Cheap to call before every draw: kinds whose id still resolves are left alone, and only missing
// ones are built.
void LightMeshes_EnsureCreated(GraphicsDevice* device) {
    if (device == nullptr) return;
    for (int kind = 0; kind < kLightMeshCount; ++kind) {
        if (Resolve(g_lightMeshIds[kind]) != nullptr) continue;
        const std::vector<Vec3> triangles =
            kind == kLightMeshCone ? BuildCone() : BuildSphere(kind == kLightMeshSphereInside);
        g_lightMeshIds[kind] = CreateMesh(triangles)->instanceId;
    }
}

// Null until the mesh has been created and again after the release; DrawMesh accepts that and
// draws nothing.
LightVolumeMesh* LightMeshes_Get(LightMeshKind kind) { return Resolve(g_lightMeshIds[kind]); }

void LightMeshes_Release() {
    for (int32_t& id : g_lightMeshIds) {
        if (LightVolumeMesh* mesh = Resolve(id)) Object_Destroy(mesh);
        // Cleared even if the mesh had already gone, so the next use starts by building a new one.
        id = 0;
    }
}

void LightVolume_Draw(GraphicsDevice* device, Camera* camera, const LightSetupRecord* record,
                      const RectF& rect, Shader* shader, int32_t pass) {
    const LightSettings* light = record->light;
    const int32_t type = record->type;
    // Type 2 takes the sphere and these three the cone. Any other type, or a record without a
    // light, goes to the screen quad.
    const bool cone = type == 0 || type == 5 || type == 6;
    if (light != nullptr && (type == 2 || cone)) {
        const float range = light->range;
        const float* position = light->localToWorld + 12;
        // Inside the volume its near faces would be behind the camera or cut by the near plane, so
        // the quad covers the rect instead. A range of zero or less goes the same way.
        if (range > 0.0f && CameraOutside(camera, position, range)) {
            LightMeshes_EnsureCreated(device);
            float world[16];
            if (type == 2) {
                std::memcpy(world, kIdentity, sizeof(world));
                world[0] = world[5] = world[10] = range;
                std::memcpy(world + 12, position, 3 * sizeof(float));
                // Both spheres have the same shape; the sign of this value only picks the winding.
                const LightMeshKind kind =
                    record->positionRange[3] > 0.0f ? kLightMeshSphere : kLightMeshSphereInside;
                DrawMesh(device, LightMeshes_Get(kind), world, shader, pass);
            } else {
                // The cone's radius at distance `range` is range / cot(half angle).
                const float cotangent = light->spotCotangent != 0.0f ? light->spotCotangent : 1.0f;
                // Range 10 with cotangent 2 gives a base radius of 5. A cotangent of 0 is replaced
                // by 1, which stands for a 45° half angle, so the division is always defined.
                const float sideScale = range / cotangent;
                std::memcpy(world, light->localToWorld, sizeof(world));
                for (int r = 0; r < 3; ++r) {
                    // Scales the matrix columns, that is the cone's own axes: x and y by the base
                    // radius, z by the range. The translation column is left out, so the apex
                    // stays at the light.
                    world[r] *= sideScale;
                    world[4 + r] *= sideScale;
                    world[8 + r] *= range;
                }
                DrawMesh(device, LightMeshes_Get(kLightMeshCone), world, shader, pass);
            }
            // Returns even if DrawMesh drew nothing; the quad is not a second attempt.
            return;
        }
    }
    ScreenQuad_DrawEyes(device, camera, rect, kViewRayQuadDepth);
}

void DefaultProbeBlock_Init(ProbeBlock* block) {
    // Clears the fields not named below, and any padding with them.
    std::memset(block, 0, sizeof(*block));
    block->values[0] = 0.0f;
    block->values[1] = 1.0f;
    block->one = 1.0f;
    for (int r = 0; r < 3; ++r) block->matrix[r][r] = 1.0f;
    block->flag = 1;
    block->valid = 1;
}

const ProbeBlock& DefaultProbeBlock() {
    // Built on the first call and kept until the program ends; C++ guarantees that only one thread
    // runs the initialiser, so the reference may be shared.
    static const ProbeBlock block = [] {
        ProbeBlock b;
        DefaultProbeBlock_Init(&b);
        return b;
    }();
    return block;
}

void ProbeBlock_Get(const ProbeBlockArray* array, int32_t index, ProbeBlock* out) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned index. An index
    // equal to the count is already out of range and gets the default block.
    if (index < 0 || array == nullptr || static_cast<uint64_t>(index) >= array->blocks.count) {
        *out = DefaultProbeBlock();
        return;
    }
    *out = array->blocks.data[index];
}

void ProbeBlockArray_Assign(ProbeBlockArray* array, const ProbeBlockArray* other) {
    // Assigning to itself would hand memcpy overlapping ranges.
    if (array == other) return;
    LabeledArray_Resize(array->blocks, other->blocks.count);
    // An empty array may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (other->blocks.count != 0)
        std::memcpy(array->blocks.data, other->blocks.data, other->blocks.count * sizeof(ProbeBlock));
    array->trailing = other->trailing;
}

int32_t ObjectById_GetSlotIndex(const RendererSlotList* list, const SlotRenderer* renderer) {
    if (list == nullptr || !list->active || list->slotIndexOf == nullptr) return -1;
    // A linked object wins over the instance id, which then is not looked up at all.
    if (renderer->linked != nullptr) return list->slotIndexOf(renderer->linked);
    if (renderer->instanceId == 0) return -1;
    const EngineObject* object = Object_FindByIdLocked(renderer->instanceId);
    return object != nullptr ? list->slotIndexOf(object) : -1;
}

int32_t Renderer_GetSlotIndexById(const RendererSlotList* list, const SlotRenderer* renderer) {
    // Renderers whose masked flags differ from the drawn value get -1 before any lookup.
    if ((renderer->flags & kRendererDrawnMask) != kRendererDrawnValue) return -1;
    return ObjectById_GetSlotIndex(list, renderer);
}

void Camera_ApplyDeviceMatrix(float out[16], Camera* camera, int32_t eye, GraphicsDevice* device) {
    const float* matrix =
        eye == 0 || eye == 1 ? Camera_GetEyeProjection(camera, eye) : Camera_GetProjection(camera);
    // The device adjusts the caller's copy, so the camera's own matrix stays as it was. Without a
    // device the result is the plain projection.
    std::memcpy(out, matrix, 16 * sizeof(float));
    if (device != nullptr) device->AdjustProjection(out);
}

// Works in two steps: it first collects the records that qualify, then calls their draw callbacks
// in record order. The elements point into the list's item array, so a callback must not make that
// array grow or move. Returns the number of callbacks called.
size_t PassFilter_DrawFlagged(DrawItemList* list, const PassDrawRecord* records, size_t count) {
    if (list == nullptr || records == nullptr || count == 0) return 0;
    // Small filters stay on the stack; larger ones go to the heap (label 1).
    constexpr size_t kStackElements = kTemporaryStackBytes / sizeof(FlaggedDrawElement);
    FlaggedDrawElement stack[kStackElements];
    FlaggedDrawElement* elements = stack;
    const size_t bytes = count * sizeof(FlaggedDrawElement);
    // Sized by the number of records, not by those that qualify, so n cannot run past the end.
    if (count > kStackElements)
        elements = static_cast<FlaggedDrawElement*>(MemoryLabel_Allocate(
            bytes, alignof(FlaggedDrawElement), kTemporaryHeapLabel, __FILE__, __LINE__));
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const PassDrawRecord& r = records[i];
        // Negative or too large indices are skipped, so a stale record costs its draw and nothing
        // else.
        if (r.itemIndex < 0 || static_cast<uint64_t>(r.itemIndex) >= list->items.count) continue;
        const DrawItem& item = list->items.data[r.itemIndex];
        if ((item.callbackFlags & kDrawItemFlaggedPass) == 0) continue;
        // Here the item's pass data is read as a pass state, and the same value goes to the
        // callback as its argument.
        if (!PassState_IsDrawable(item.passDataA) || item.drawCallback == nullptr) continue;
        FlaggedDrawElement& e = elements[n++];
        std::memset(&e, 0, sizeof(e));
        e.record = r;
        e.item = &item;
        e.passArgument = static_cast<int32_t>(item.passDataA);
        e.subItem = item.subItemBase;
    }
    for (size_t i = 0; i < n; ++i)
        elements[i].item->drawCallback(list, static_cast<uint32_t>(elements[i].record.itemIndex),
                                       elements[i].passArgument, elements[i].subItem);
    // Only the heap block is released; with few records `elements` still points at the stack
    // array.
    if (elements != stack) MemoryLabel_Release(elements, kTemporaryHeapLabel, __FILE__, __LINE__);
    return n;
}

}  // namespace orrery
