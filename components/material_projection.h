// A component that projects a material onto the renderers inside its own
// viewing volume (a perspective frustum or an orthographic box placed by its
// transform). Per camera it builds its matrices, culls the camera's render
// list against them and adds one draw entry that redraws the visible
// renderers with the projected material. Runs on the render thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "gfx/material.h"
#include "gfx/device/render_list.h"
#include "math/vector_types.h"
#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "services/memory/frame_allocator.h"

namespace orrery {

// Separation of near and far, and the least magnitude of the angle, aspect
// and size, that validation enforces.
inline constexpr float kProjectionSeparation = 1e-4f;
inline constexpr float kProjectionMinMagnitude = 1e-5f;
inline constexpr float kProjectionMinPerspectiveNear = 0.01f;

inline constexpr int32_t kProjectionDefaultSortKey = 2501;
inline constexpr MemoryLabel kProjectionRegistryLabel = 16;

class MaterialProjectionComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit MaterialProjectionComponent(uint16_t label);
    ~MaterialProjectionComponent() override;

    float nearDistance;
    float farDistance;
    float fieldOfView;  // degrees
    float aspectRatio;
    uint8_t orthographic;
    float orthographicSize;  // half-height of the orthographic volume
    uint32_t ignoredLayerMask;
    int32_t materialId;
};
ClassRecord* MaterialProjectionComponent_Class();

// Column-major 4×4 matrices kept as plain float arrays: the draw data is
// laid out on 8-byte boundaries.
struct ProjectionMatrices {
    float textureMatrix[16];
    float farRampMatrix[16];
    float nearFarRampMatrix[16];
    float viewProjection[16];
    Material* material;
    int32_t zero;
    int32_t passCount;
};
static_assert(sizeof(ProjectionMatrices) == 272);

struct ProjectionDrawData {
    RefCountedHeader* sharedMaterial;
    ProjectionMatrices matrices;
    uint32_t visibleCount;
    const uint32_t* visibleIndices;  // in frame memory
};
static_assert(sizeof(ProjectionDrawData) == 296);
static_assert(offsetof(ProjectionDrawData, visibleCount) == 280);

// Multimap nodes come from memory label 16.
template <class T>
struct ProjectionRegistryAllocator {
    using value_type = T;
    ProjectionRegistryAllocator() = default;
    template <class U>
    ProjectionRegistryAllocator(const ProjectionRegistryAllocator<U>&) {}
    T* allocate(size_t n) {
        return static_cast<T*>(
            MemoryLabel_Allocate(n * sizeof(T), alignof(T), kProjectionRegistryLabel, __FILE__, __LINE__));
    }
    void deallocate(T* p, size_t) { MemoryLabel_Release(p, kProjectionRegistryLabel, __FILE__, __LINE__); }
    template <class U>
    bool operator==(const ProjectionRegistryAllocator<U>&) const {
        return true;
    }
};

struct ProjectionRegistry {
    int32_t currentCameraId = 0;  // instance id of the camera rendering now
    std::multimap<int32_t, MaterialProjectionComponent*, std::less<int32_t>,
                  ProjectionRegistryAllocator<std::pair<const int32_t, MaterialProjectionComponent*>>>
        components;
};

ProjectionRegistry& ProjectionRegistry_Get();
void ProjectionRegistry_Remove(ProjectionRegistry* registry, MaterialProjectionComponent* component);

void ProjectionDefaults_Init(MaterialProjectionComponent* component);
void MaterialProjection_Validate(MaterialProjectionComponent* component);
void MaterialProjection_Register(MaterialProjectionComponent* component);
void MaterialProjection_Unregister(MaterialProjectionComponent* component);

// Projection P of the settings (perspective or orthographic).
void MaterialProjection_ProjectionMatrix(const MaterialProjectionComponent* component, Matrix4x4f* out);
// The four matrices from P and the owner's world-to-local matrix W.
void ProjectionMatrices_FromWorldToLocal(const MaterialProjectionComponent* component, Material* material,
                                         const Matrix4x4f& worldToLocal, ProjectionMatrices* out);
// Completes the owner's transform fence and reads W from its transform.
void ComputeViewProjection(MaterialProjectionComponent* component, Material* material,
                           ProjectionMatrices* out);

bool MaterialProjection_AddToRenderList(uint32_t layerValue, uint32_t entryIndex,
                                        MaterialProjectionComponent* component, RenderList* renderList,
                                        FrameAllocator* frame);
void MaterialProjection_DrawCallback(RenderList* renderList, uint32_t entryIndex, void* context);
void MaterialProjection_ReleaseDrawData(RenderList* renderList, uint32_t entryIndex);
void MaterialProjection_DrawRenderer(RenderList* renderList, uint32_t rendererIndex,
                                     const ProjectionDrawData* data, void* context);

// Field transfer in data-model order, base component first.
void MaterialProjection_SchemaTransfer(MaterialProjectionComponent* component, SchemaTreeWriter* writer);
void MaterialProjection_CheckedReadTransfer(MaterialProjectionComponent* component,
                                            CheckedFieldReader* reader);
void MaterialProjection_ReadTransfer(MaterialProjectionComponent* component, BinaryStreamReader* reader);
void MaterialProjection_WriteTransfer(MaterialProjectionComponent* component, BinaryStreamWriter* writer);
// The one transfer; a copy's remap pass keeps the material reference.
template <class T>
void MaterialProjection_Transfer(MaterialProjectionComponent& c, T& t);

}  // namespace orrery
