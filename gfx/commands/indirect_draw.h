// Draws whose counts come from a GPU buffer (indirect draws), queued as draw
// records for a camera's scene, and immediate draws inside a camera's render
// pass. Main thread for the queue; render thread for immediate draws.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/device/gpu_buffer_block.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

inline constexpr uint32_t kIndirectArgsIndexedBytes = 20;
inline constexpr uint32_t kIndirectArgsBytes = 16;
inline constexpr uint32_t kQueuedDrawProbeShift = 15;  // 3 bits

enum class QueuedDrawKind : uint8_t { Mesh, Procedural, ProceduralIndexed };

// What one queued indirect draw keeps.
struct QueuedDrawRecord {
    QueuedDrawKind kind = QueuedDrawKind::Mesh;
    const void* mesh = nullptr;
    int32_t subMesh = 0;
    int32_t topology = 0;
    BufferHandle indexBuffer{};
    BufferHandle argumentBuffer{};
    uint32_t argumentOffset = 0;
    float bounds[6] = {};  // centre, extents
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t layer = 0;
    int32_t shadowCasting = 0;
    uint8_t receiveShadows = 0;
    uint32_t flags = 0;  // probe mode in bits 15-17
    int32_t probeAnchorId = 0;
    int32_t materialId = 0;
    int32_t sceneCameraId = 0;  // 0: the default scene
    // The material's shared data (one reference held), and the record's own
    // copy of the caller's property block taken when the draw was queued.
    MaterialSharedBlock* materialData = nullptr;
    PropertySheet* properties = nullptr;
};

// Queued draw records come from this pool (label 83) and go back to it with
// their references dropped.
inline constexpr uint16_t kDrawRecordPoolLabel = 83;
QueuedDrawRecord* DrawRecordPool_Allocate();
void DrawRecordPool_Free(QueuedDrawRecord* record);

// The queued draws of every scene, in queue order; the render loop takes
// them. The queue owns its records.
class QueuedDrawQueue {
public:
    QueuedDrawQueue() = default;
    QueuedDrawQueue(const QueuedDrawQueue&) = delete;
    QueuedDrawQueue& operator=(const QueuedDrawQueue&) = delete;
    // The graphics module's uninstall empties the queue; records left at exit
    // are not freed (the allocators may be gone by then).
    ~QueuedDrawQueue() = default;
    size_t size() const { return records_.size(); }
    QueuedDrawRecord& operator[](size_t i) { return *records_[i]; }
    void push_back(QueuedDrawRecord* record) { records_.push_back(record); }
    // Every record back to the pool.
    void clear();

private:
    std::vector<QueuedDrawRecord*> records_;
};
QueuedDrawQueue& QueuedDraws();

// Attaches the material (its shared data, taken only when it differs from
// what the record holds) and queues the record for the camera's scene
// (camera 0: the default scene). The queue takes the record.
void QueuedDraw_Register(QueuedDrawRecord* record, int32_t materialId, int32_t sceneCameraId);

struct IndirectDrawArgs {
    int32_t materialId = 0;
    float bounds[6] = {};
    int32_t shadowCasting = 0;
    bool receiveShadows = false;
    int32_t layer = 0;
    int32_t cameraId = 0;                       // 0: the default scene
    const PropertySheet* properties = nullptr;  // copied into the record
};

// Each checks the argument range (refused with a logged error), ends silently
// for a buffer without a device buffer, and queues one record; true when
// queued.
bool DrawMeshIndirect(const void* mesh, int32_t subMesh, const IndirectDrawArgs& args,
                      const GpuBuffer& arguments, uint32_t offset, int32_t probeMode, int32_t probeAnchorId);
bool DrawProceduralIndirect(int32_t topology, const IndirectDrawArgs& args, const GpuBuffer& arguments,
                            uint32_t offset);
bool DrawProceduralIndexedIndirect(int32_t topology, const GpuBuffer& indices, const IndirectDrawArgs& args,
                                   const GpuBuffer& arguments, uint32_t offset);

// Immediate draws need a current camera (its instance id, 0: none) and a
// render pass in progress (-1: none); each refusal logs an error naming the
// operation.
bool CheckImmediateDrawAllowed(const char* operation, int32_t currentCameraId, int32_t currentPassIndex);
// Draws with the camera's view matrix, the device's view restored afterwards.
bool DrawImmediate(GraphicsDevice* device, const char* operation, int32_t currentCameraId,
                   int32_t currentPassIndex, const float* cameraView16,
                   const std::function<void(GraphicsDevice*)>& draw);

}  // namespace orrery
