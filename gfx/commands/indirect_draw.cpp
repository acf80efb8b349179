/*
 * Turns indirect draw calls into heap records on one process-wide queue, and runs immediate draws
 * directly against the device. The indirect entry points fill a template record on the stack with
 * what is particular to their form, then a shared helper validates the arguments, copies the
 * template into a pool record, adds the common fields and registers it. Registration attaches the
 * material's shared data and hands ownership to the queue, whose clearing releases each record's
 * references and memory. Immediate draws bypass the queue: they check for a camera and pass, then
 * swap the view matrix around a callback.
 */
#include "gfx/commands/indirect_draw.h"

#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "gfx/textures/validation.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

bool Queue(const QueuedDrawRecord& form, const IndirectDrawArgs& args, const GpuBuffer& arguments,
           uint32_t offset, uint32_t bytes, const char* operation) {
    // Both refusals come before the allocation, so a rejected draw leaves no record to free.
    if (!CheckDataRange(&arguments, offset, bytes, 1, operation)) return false;
    if (arguments.handle.IsNull()) return false;
    QueuedDrawRecord* record = DrawRecordPool_Allocate();
    if (record == nullptr) return false;
    *record = form;
    // The assignment above overwrites the whole record, so the common fields have to be set after
    // it.
    record->argumentBuffer = arguments.handle;
    record->argumentOffset = offset;
    std::memcpy(record->bounds, args.bounds, sizeof(record->bounds));
    record->layer = args.layer;
    record->shadowCasting = args.shadowCasting;
    record->receiveShadows = args.receiveShadows ? 1 : 0;
    if (args.properties != nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(PropertySheet), alignof(PropertySheet),
                                            kDrawRecordPoolLabel, __FILE__, __LINE__);
        if (memory != nullptr)
            record->properties = new (memory) PropertySheet(*args.properties, kDrawRecordPoolLabel);
    }
    // Comes last because it pushes the record: from here the queue owns it, and it should already
    // be complete.
    QueuedDraw_Register(record, args.materialId, args.cameraId);
    return true;
}

void LogError(const char* operation, const char* what) {
    // A std::string cannot be built from a null pointer, so a null operation becomes an empty
    // prefix.
    LogReport_Simple((std::string(operation != nullptr ? operation : "") + ": " + what).c_str(), __FILE__,
                     __LINE__);
}

}  // namespace

QueuedDrawRecord* DrawRecordPool_Allocate() {
    void* memory = MemoryLabel_Allocate(sizeof(QueuedDrawRecord), alignof(QueuedDrawRecord),
                                        kDrawRecordPoolLabel, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) QueuedDrawRecord() : nullptr;
}

// The record holds raw pointers, which its destructor does not release, so both references are
// dropped by hand while the fields are still readable.
void DrawRecordPool_Free(QueuedDrawRecord* record) {
    if (record == nullptr) return;
    if (record->materialData != nullptr) RefCounted_Release(&record->materialData->refHeader);
    if (record->properties != nullptr) RefCounted_Release(&record->properties->refHeader);
    record->~QueuedDrawRecord();
    MemoryLabel_Release(record, kDrawRecordPoolLabel, __FILE__, __LINE__);
}

// References obtained through the queue's index operator dangle after this call.
void QueuedDrawQueue::clear() {
    for (QueuedDrawRecord* record : records_) DrawRecordPool_Free(record);
    records_.clear();
}

QueuedDrawQueue& QueuedDraws() {
    static QueuedDrawQueue queue;
    return queue;
}

void QueuedDraw_Register(QueuedDrawRecord* record, int32_t materialId, int32_t sceneCameraId) {
    record->materialId = materialId;
    Material* material = materialId != 0 ? dynamic_cast<Material*>(ResolveInstanceId(&materialId)) : nullptr;
    // Re-registering with the same shared block leaves the count alone, keeping one reference per
    // record. An id of 0, or one that is not a material, leaves the existing data in place.
    if (material != nullptr && material->shared != record->materialData) {
        if (record->materialData != nullptr) RefCounted_Release(&record->materialData->refHeader);
        Material_AcquireShared(material);
        record->materialData = material->shared;
    }
    record->sceneCameraId = sceneCameraId;
    QueuedDraws().push_back(record);
}

bool DrawMeshIndirect(const void* mesh, int32_t subMesh, const IndirectDrawArgs& args,
                      const GpuBuffer& arguments, uint32_t offset, int32_t probeMode, int32_t probeAnchorId) {
    QueuedDrawRecord record;
    record.kind = QueuedDrawKind::Mesh;
    record.mesh = mesh;
    record.subMesh = subMesh;
    // The mask keeps the mode within its three bits: mode 2 becomes 2 << 15 = 65536, and a mode of
    // 9 would be stored as 1.
    record.flags = (uint32_t(probeMode) & 7u) << kQueuedDrawProbeShift;
    record.probeAnchorId = probeMode == 2 ? probeAnchorId : 0;
    return Queue(record, args, arguments, offset, kIndirectArgsIndexedBytes, "DrawMeshInstancedIndirect");
}

bool DrawProceduralIndirect(int32_t topology, const IndirectDrawArgs& args, const GpuBuffer& arguments,
                            uint32_t offset) {
    QueuedDrawRecord record;
    record.kind = QueuedDrawKind::Procedural;
    record.topology = topology;
    // The non-indexed form needs 16 argument bytes where the indexed forms need 20, so it may
    // start 4 bytes nearer the buffer's end.
    return Queue(record, args, arguments, offset, kIndirectArgsBytes, "DrawProceduralIndirect");
}

bool DrawProceduralIndexedIndirect(int32_t topology, const GpuBuffer& indices, const IndirectDrawArgs& args,
                                   const GpuBuffer& arguments, uint32_t offset) {
    QueuedDrawRecord record;
    record.kind = QueuedDrawKind::ProceduralIndexed;
    record.topology = topology;
    record.indexBuffer = indices.handle;
    return Queue(record, args, arguments, offset, kIndirectArgsIndexedBytes, "DrawProceduralIndexedIndirect");
}

bool CheckImmediateDrawAllowed(const char* operation, int32_t currentCameraId, int32_t currentPassIndex) {
    // Tested first, so a call lacking both camera and pass logs one error, not two.
    if (currentCameraId == 0) {
        LogError(operation, "there is no current camera to draw with");
        return false;
    }
    if (currentPassIndex == -1) {
        LogError(operation, "drawing is only allowed inside a camera's render pass");
        return false;
    }
    return true;
}

bool DrawImmediate(GraphicsDevice* device, const char* operation, int32_t currentCameraId,
                   int32_t currentPassIndex, const float* cameraView16,
                   const std::function<void(GraphicsDevice*)>& draw) {
    if (!CheckImmediateDrawAllowed(operation, currentCameraId, currentPassIndex)) return false;
    float saved[16];
    // The view must be read before it is replaced; a refused draw returns earlier and leaves the
    // device untouched.
    device->GetViewMatrix(saved);
    device->SetViewMatrix(cameraView16);
    draw(device);
    device->SetViewMatrix(saved);
    return true;
}

}  // namespace orrery
