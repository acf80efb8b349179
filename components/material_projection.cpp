/*
 * Projects a material onto renderers that are already in a render list and lie inside a
 * component's view volume. Components sit in one global registry under a sort key taken from their
 * material. Adding one to a list builds its matrices from the owner's transform, collects the
 * indices of the records inside the volume, and overwrites one list entry with a draw callback and
 * data held in frame memory. The callback later draws those renderers again with the projected
 * material, reading their records by index, so the list must stay unchanged until then. The
 * entry's release callback gives back the material reference taken when it was added.
 */
#include "components/material_projection.h"

#include "objects/types/class_declaration.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/containers/labeled_array.h"
#include "gfx/device/graphics_device.h"
#include "render/device/render_device_state.h"
#include "math/culling.h"
#include "math/frustum_geometry.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/materials/material_pass_services.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

constexpr MemoryLabel kVisibleIndexLabel = 2;
constexpr const char* kProjectionTypeName = "MaterialProjection";

// Negates z between local space and the projection, so a local point at z = 5 reaches the
// projection matrix as -5.
constexpr Matrix4x4f kFlipZ{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}};

// Callers pass the same matrix as input and output, so the multiplication must have read its
// operands before it overwrites them.
inline void Mul(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f* out) {
    Matrix4x4_Multiply(a.m, b.m, out->m);
}

// Storage is by column, so the elements of a row lie four apart: row 1 fills indices 1, 5, 9 and
// 13.
inline void SetRow(Matrix4x4f* m, int r, float x, float y, float z, float w) {
    m->m[r] = x;
    m->m[4 + r] = y;
    m->m[8 + r] = z;
    m->m[12 + r] = w;
}

inline float Row(const Matrix4x4f& m, int r, int c) { return m.m[4 * c + r]; }

// At least the magnitude, with the value's sign (0 becomes +magnitude).
inline float AtLeastMagnitude(float v, float magnitude) {
    if (std::fabs(v) < magnitude) return v < 0.0f ? -magnitude : magnitude;
    return v;
}

// Null for id 0, for an id that no longer resolves, and for an object that is not a material, so
// callers need a single null check.
Material* ResolveMaterial(int32_t id) {
    if (id == 0) return nullptr;
    return dynamic_cast<Material*>(ResolveInstanceId(&id));
}

}  // namespace

MaterialProjectionComponent::MaterialProjectionComponent(uint16_t label) : BaseComponent(label) {
    ProjectionDefaults_Init(this);
}

// Removes the registry's raw pointer before the object goes away; a component that was never
// registered is simply not found.
MaterialProjectionComponent::~MaterialProjectionComponent() { MaterialProjection_Unregister(this); }

// The registry is never deleted, so components destroyed late in shutdown can still unregister
// from it.
ProjectionRegistry& ProjectionRegistry_Get() {
    static ProjectionRegistry* registry = new ProjectionRegistry();
    return *registry;
}

// Searches by pointer, not by key, because the material's order may have changed since
// registration and the old key cannot be recomputed. It returns right after erasing, as the
// iterator is then invalid.
void ProjectionRegistry_Remove(ProjectionRegistry* registry, MaterialProjectionComponent* component) {
    for (auto it = registry->components.begin(); it != registry->components.end(); ++it) {
        if (it->second == component) {
            registry->components.erase(it);
            return;
        }
    }
}

void ProjectionDefaults_Init(MaterialProjectionComponent* c) {
    c->nearDistance = 0.1f;
    c->farDistance = 100.0f;
    c->fieldOfView = 60.0f;
    c->aspectRatio = 1.0f;
    c->orthographic = 0;
    c->orthographicSize = 10.0f;
    c->ignoredLayerMask = 0;
    // Id 0 means no material; such a component can be registered but adds nothing to a render
    // list.
    c->materialId = 0;
}

// Keeps the near and far distances apart and the other values away from zero, because the matrices
// divide by the depth range and by the width and height of the volume.
void MaterialProjection_Validate(MaterialProjectionComponent* c) {
    const float eps = kProjectionSeparation;
    if (c->orthographic) {
        const float d = c->farDistance - c->nearDistance;
        // Only the far distance moves, and it stays on its side of the near one: equal distances
        // of 5 give a far distance of 5 + eps, and one slightly below gives 5 - eps. A reversed or
        // negative range is otherwise kept.
        if (std::fabs(d) < eps) c->farDistance = d < 0.0f ? c->nearDistance - eps : c->nearDistance + eps;
    } else {
        // The near distance is corrected first because the far limit on the next line is measured
        // from it.
        if (c->nearDistance < eps) c->nearDistance = kProjectionMinPerspectiveNear;
        if (c->nearDistance + eps > c->farDistance) c->farDistance = c->nearDistance + eps;
    }
    // Small values are pushed out to the minimum but keep their sign, so negative settings stay
    // negative.
    c->fieldOfView = AtLeastMagnitude(c->fieldOfView, kProjectionMinMagnitude);
    c->aspectRatio = AtLeastMagnitude(c->aspectRatio, kProjectionMinMagnitude);
    c->orthographicSize = AtLeastMagnitude(c->orthographicSize, kProjectionMinMagnitude);
}

// Removes any earlier registration first, so calling it again is also how a component gets a new
// key after its material or the material's order changes.
void MaterialProjection_Register(MaterialProjectionComponent* c) {
    ProjectionRegistry& registry = ProjectionRegistry_Get();
    ProjectionRegistry_Remove(&registry, c);
    int32_t key = kProjectionDefaultSortKey;
    if (Material* material = ResolveMaterial(c->materialId)) {
        // A negative sort value means that the material sets none, and the shader's order is used.
        // With -1 and a shader order of 3000 the key is 3000; a result of exactly 2000 leaves the
        // default key in place.
        const int32_t v =
            material->sortValue >= 0 ? material->sortValue : ShaderResource_DefaultOrder(Material_Shader(material));
        if (v != 2000) key = v;
    }
    registry.components.emplace(key, c);
}

void MaterialProjection_Unregister(MaterialProjectionComponent* c) {
    ProjectionRegistry_Remove(&ProjectionRegistry_Get(), c);
}

void MaterialProjection_ProjectionMatrix(const MaterialProjectionComponent* c, Matrix4x4f* out) {
    if (c->orthographic) {
        // The size is half the height of the volume: size 10 with aspect 2 spans -20 to 20 across
        // and -10 to 10 up.
        const float halfWidth = c->orthographicSize * c->aspectRatio;
        Matrix4x4_SetOrthographic(out->m, -halfWidth, halfWidth, -c->orthographicSize, c->orthographicSize,
                                  c->nearDistance, c->farDistance);
    } else {
        Matrix4x4_SetPerspective(out->m, c->fieldOfView, c->aspectRatio, c->nearDistance, c->farDistance);
    }
}

// Works from a given world-to-local matrix, without touching the owner. The results still lack
// each renderer's own world matrix, which is multiplied in at draw time.
void ProjectionMatrices_FromWorldToLocal(const MaterialProjectionComponent* c, Material* material,
                                         const Matrix4x4f& worldToLocal, ProjectionMatrices* out) {
    Matrix4x4f w;
    Matrix4x4_CompleteAffine(worldToLocal, &w);
    Matrix4x4f p;
    MaterialProjection_ProjectionMatrix(c, &p);

    // textureMatrix = T(½, ½, 0) · P · F · S(½, ½, 1) · W
    const Matrix4x4f bias{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1}};
    // Together with the bias this maps the projected range -1 to 1 onto texture coordinates: 1
    // becomes 0.5 + 0.5 = 1 and -1 becomes 0. The offset is multiplied by w, so it still holds
    // after the perspective divide.
    const Matrix4x4f halfScale{{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    Matrix4x4f t;
    Mul(bias, p, &t);
    Mul(t, kFlipZ, &t);
    Mul(t, halfScale, &t);
    Matrix4x4_Multiply(t.m, w.m, out->textureMatrix);

    const float n = c->nearDistance, f = c->farDistance;
    const float invF = 1.0f / f;
    const float invRange = 1.0f / (f - n);
    Matrix4x4f far{};
    Matrix4x4f nearFar{};
    // Rows 0 and 2 both hold local depth, scaled to reach 1 at the far distance. With near 0.1 and
    // far 100, a depth of 50 gives 0.5 in the far ramp and 49.9 / 99.9, about 0.4995, in the
    // near-far ramp, which starts at 0 on the near plane.
    for (int k : {0, 2}) {
        SetRow(&far, k, Row(w, 2, 0) * invF, Row(w, 2, 1) * invF, Row(w, 2, 2) * invF, Row(w, 2, 3) * invF);
        SetRow(&nearFar, k, Row(w, 2, 0) * invRange, Row(w, 2, 1) * invRange, Row(w, 2, 2) * invRange,
               (Row(w, 2, 3) - n) * invRange);
    }
    // Row 1 uses local y in place of depth, with the same scales and offset.
    SetRow(&far, 1, Row(w, 1, 0) * invF, Row(w, 1, 1) * invF, Row(w, 1, 2) * invF, Row(w, 1, 3) * invF);
    SetRow(&nearFar, 1, Row(w, 1, 0) * invRange, Row(w, 1, 1) * invRange, Row(w, 1, 2) * invRange,
           (Row(w, 1, 3) - n) * invRange);
    // This last row keeps w at 1, so a perspective divide leaves the ramps unchanged.
    SetRow(&far, 3, 0, 0, 0, 1);
    SetRow(&nearFar, 3, 0, 0, 0, 1);
    std::memcpy(out->farRampMatrix, far.m, sizeof(far.m));
    std::memcpy(out->nearFarRampMatrix, nearFar.m, sizeof(nearFar.m));

    // This matrix leaves out the half scale and bias, since the frustum planes taken from it need
    // the plain projected range.
    Matrix4x4f pf;
    Mul(p, kFlipZ, &pf);
    Matrix4x4_Multiply(pf.m, w.m, out->viewProjection);
    out->material = material;
    out->zero = 0;
    // The pass count must come from the same shader that the draw function picks, including the
    // fallback for a null material, because it indexes that shader's passes.
    out->passCount = material ? Material_Shader(material)->passes.count : DefaultObject_Get()->passes.count;
}

void ComputeViewProjection(MaterialProjectionComponent* c, Material* material, ProjectionMatrices* out) {
    // Identity stays in use when there is no owner, transform or tree, which places the projection
    // at the world origin along the world axes.
    Matrix4x4f w{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    if (c->owner) {
        if (TransformComponent* transform = GameEntity_TransformComponent(c->owner)) {
            TransformTree* tree = transform->transform.tree;
            if (tree && tree->pendingFence.job) {
                // A job may still be writing the transforms, so it is waited for before the matrix
                // is read; clearing the fence spares later readers the wait.
                JobFence_Complete(JobScheduler_Global(), tree->pendingFence, 1);
                tree->pendingFence = {};
            }
            if (tree) TransformTree_WorldToLocalMatrix(transform->transform, &w);
        }
    }
    ProjectionMatrices_FromWorldToLocal(c, material, w, out);
}

// A false result leaves the render list as it was. On success the record at entryIndex is replaced
// and holds a material reference until its release callback runs.
bool MaterialProjection_AddToRenderList(uint32_t layerValue, uint32_t entryIndex,
                                        MaterialProjectionComponent* c, RenderList* renderList,
                                        FrameAllocator* frame) {
    Material* material = ResolveMaterial(c->materialId);
    if (!material) return false;
    ProjectionRegistry& registry = ProjectionRegistry_Get();
    // These checks apply only while a current camera is set and still resolves; otherwise the
    // projection goes straight on to culling.
    if (registry.currentCameraId != 0) {
        if (auto* camera = dynamic_cast<Camera*>(ResolveInstanceId(&registry.currentCameraId))) {
            const int32_t layer = c->owner ? c->owner->layer : 0;
            if ((camera->cullingMask & (1u << (layer & 31))) == 0) return false;
            // Without an owner every scene bit is set, so any camera with a non-empty scene mask
            // passes.
            const uint64_t ownerScene = c->owner ? GameEntity_GetSceneMask(c->owner) : ~0ull;
            if ((ownerScene & Camera_GetSceneMask(camera)) == 0) return false;
            if (camera->excludingReference != 0 && ResolveInstanceId(&camera->excludingReference))
                return false;
        }
    }

    ProjectionMatrices matrices;
    ComputeViewProjection(c, material, &matrices);
    Matrix4x4f viewProjection;
    std::memcpy(viewProjection.m, matrices.viewProjection, sizeof(viewProjection.m));
    Plane cullPlanes[6];
    FrustumPlanesFromMatrix(viewProjection, cullPlanes);

    // Visible indices in a temporary array, freed on every way out.
    struct VisibleIndices {
        LabeledArray<uint32_t> array;
        VisibleIndices() { LabeledArray_Init(array, kVisibleIndexLabel); }
        ~VisibleIndices() { LabeledArray_FreeAndReset(array); }
    } visible;
    const LabeledArray<RenderListRecord>& records = renderList->records;
    for (uint64_t i = 0; i < records.count; ++i) {
        const RenderListRecord& r = records.data[i];
        AABB bounds;
        std::memcpy(&bounds.center, r.boundsCenter, sizeof(bounds.center));
        std::memcpy(&bounds.extent, r.boundsExtent, sizeof(bounds.extent));
        if (!AABB_InsidePlanes(bounds, cullPlanes, 6)) continue;
        // The layer is an index into the mask's bits: with a mask of 8, records on layer 3 are
        // left out.
        if (c->ignoredLayerMask & (1u << (r.layer & 31))) continue;
        LabeledArray_PushBack(visible.array, static_cast<uint32_t>(i));
    }
    // Decided before the material reference is taken and before the entry is cleared, so leaving
    // here has nothing to undo.
    if (visible.array.count == 0 || entryIndex >= records.count) return false;

    RenderListRecord& entry = renderList->records.data[entryIndex];
    // Clears whatever the record held before, so the fields not set below read as zero.
    std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
    entry.kind = kRenderRecordDrawEntry;
    entry.entryLayer = layerValue;
    entry.draw = MaterialProjection_DrawCallback;
    entry.release = MaterialProjection_ReleaseDrawData;

    ProjectionDrawData data;
    // The draw data is later copied as raw bytes and no destructor runs on it, so this reference
    // is returned only by the release callback.
    data.sharedMaterial = Material_AcquireShared(material);
    data.matrices = matrices;
    data.visibleCount = static_cast<uint32_t>(visible.array.count);
    // The temporary array is freed when this function returns, so the indices move to frame memory
    // for the draw.
    data.visibleIndices = static_cast<const uint32_t*>(
        FrameAllocator_CopyArray(frame, visible.array.data, visible.array.count * sizeof(uint32_t)));
    void* block = FrameAllocator_TryAllocate(frame, sizeof(ProjectionDrawData), alignof(ProjectionDrawData));
    if (!block) {
        FrameAllocator_Grow(frame, kFrameAllocatorGrowBytes);
        block = FrameAllocator_TryAllocate(frame, sizeof(ProjectionDrawData), alignof(ProjectionDrawData));
    }
    std::memcpy(block, &data, sizeof(data));
    entry.drawData = block;
    return true;
}

void MaterialProjection_DrawCallback(RenderList* renderList, uint32_t entryIndex, void* context) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (!device) return;
    const auto* data = static_cast<const ProjectionDrawData*>(renderList->records.data[entryIndex].drawData);
    float savedWorld[16], savedView[16];
    const DeviceMatrixState& current = RenderDeviceState_Get()->matrices;
    // Copied by value, because current refers to the live device state, which changes as soon as
    // the first renderer is drawn.
    std::memcpy(savedWorld, current.world, sizeof(savedWorld));
    std::memcpy(savedView, current.currentView, sizeof(savedView));
    for (uint32_t i = 0; i < data->visibleCount; ++i) {
        MaterialProjection_DrawRenderer(renderList, data->visibleIndices[i], data, context);
    }
    RenderDevice_SetViewMatrix(savedView);
    RenderDevice_SetWorldMatrix(savedWorld, 0);
}

// Returns only the material reference; the data block itself belongs to the frame allocator.
// Clearing the pointer makes a second call do nothing.
void MaterialProjection_ReleaseDrawData(RenderList* renderList, uint32_t entryIndex) {
    auto* data = static_cast<ProjectionDrawData*>(renderList->records.data[entryIndex].drawData);
    if (data && data->sharedMaterial) {
        RefCounted_Release(data->sharedMaterial);
        data->sharedMaterial = nullptr;
    }
}

void MaterialProjection_DrawRenderer(RenderList* renderList, uint32_t rendererIndex,
                                     const ProjectionDrawData* data, void* context) {
    const RenderListRecord& r = renderList->records.data[rendererIndex];
    Matrix4x4f world;
    std::memcpy(world.m, r.localToWorld, sizeof(world.m));
    float constants[3][16];
    // Each matrix is combined with the renderer's world matrix, so the shader goes from object
    // space to texture or ramp coordinates in one step. The three are uploaded as one block, in
    // this order.
    Matrix4x4_Multiply(data->matrices.textureMatrix, world.m, constants[0]);
    Matrix4x4_Multiply(data->matrices.farRampMatrix, world.m, constants[1]);
    Matrix4x4_Multiply(data->matrices.nearFarRampMatrix, world.m, constants[2]);
    RenderDevice_SetCustomObjectMatrices(&constants[0][0]);
    RenderDevice_SetWorldMatrix(r.localToWorld, r.matrixKind);

    Material* material = data->matrices.material;
    MaterialDrawSheet* sheet = MaterialPass_PrepareSheet(material);
    const Shader* shader = material ? Material_Shader(material) : DefaultObject_Get();
    for (int32_t pass = 0; pass < data->matrices.passCount; ++pass) {
        const uint32_t state = MaterialPass_QueryState(&shader->passes, pass);
        // The upper 16 bits of the state tell whether the pass applies here, so the lower bits are
        // masked off before comparing.
        if ((state & 0xFFFF0000u) == kPassStateNotApplicable) continue;
        for (uint32_t slot = 0; slot < r.materialSlotCount; ++slot) {
            const Material* slotMaterial = r.materialSlots[slot].material;
            // Only a slot whose material uses a shader marked skip is passed over; a slot with no
            // material is still drawn.
            if (slotMaterial && Material_Shader(slotMaterial)->skip) continue;
            uint32_t subMesh = slot;
            // Slots beyond the last sub-mesh reuse it: with first 4 and count 2, slots 0, 1 and 2
            // draw sub-meshes 4, 5 and 5. A count of 0 uses the slot number itself.
            if (r.subMeshCount != 0) subMesh = r.firstSubMesh + std::min<uint32_t>(slot, r.subMeshCount - 1u);
            if (r.rendererDraw) r.rendererDraw(r, subMesh, context);
        }
    }
    MaterialPass_ReleaseSheet(sheet);
}

namespace {

constexpr const char* kMaterialFieldName = "material";

}  // namespace

// One field list serves both reading and writing, which keeps the two in step. The order of the
// fields and the alignment step are part of the binary layout, so moving them would make stored
// data unreadable.
template <class T>
void MaterialProjection_Transfer(MaterialProjectionComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Field("nearDistance", c.nearDistance);
    t.Field("farDistance", c.farDistance);
    t.Field("fieldOfView", c.fieldOfView);
    t.Field("aspectRatio", c.aspectRatio);
    t.Field("orthographic", c.orthographic);
    t.Align();
    t.Field("orthographicSize", c.orthographicSize);
    t.Field("ignoredLayerMask", c.ignoredLayerMask);
    // Stored as an object reference and not as a plain number, so the transfer can treat the id as
    // a link to another object.
    t.template FieldOf<ValueKind::ObjectRef>(kMaterialFieldName, c.materialId);
}

ORRERY_INSTANTIATE_TRANSFER(MaterialProjectionComponent, MaterialProjection_Transfer);

void MaterialProjection_SchemaTransfer(MaterialProjectionComponent* c, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kProjectionTypeName, c, [&] {
        SchemaTransfer t{writer};
        MaterialProjection_Transfer(*c, t);
    });
}

void MaterialProjection_CheckedReadTransfer(MaterialProjectionComponent* c, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kProjectionTypeName, c, [&] {
        CheckedReadTransfer t{reader};
        MaterialProjection_Transfer(*c, t);
    });
}

// Fills the fields and does nothing else: limits are enforced by the validation function and the
// sort key by registration, each a separate call.
void MaterialProjection_ReadTransfer(MaterialProjectionComponent* c, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    MaterialProjection_Transfer(*c, t);
}

void MaterialProjection_WriteTransfer(MaterialProjectionComponent* c, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    MaterialProjection_Transfer(*c, t);
}

ORRERY_ENGINE_CLASS(MaterialProjectionComponent, BaseComponent_Class(), 3012, kClassStored)

}  // namespace orrery
