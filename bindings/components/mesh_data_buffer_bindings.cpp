/*
 * Sizes a mesh data buffer and hands out raw views of its index, submesh and vertex storage. The
 * entry points that size or view storage first call MeshDataBuffer_ReleaseGpuCopy, even when the
 * request is then refused. Both allocate forms share one checked routine, and a refusal is logged
 * and returned from. Views carry bare addresses, so a view taken before a resize must be fetched
 * again afterwards.
 */
#include "bindings/components/mesh_data_buffer_bindings.h"

#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

inline constexpr int32_t kRefusedLine = 0x2E5;
inline constexpr int32_t kRefusedKind = 4;

void Refuse(const char* message) { Binding_LogError(__FILE__, kRefusedLine, kRefusedKind, 0, "%s", message); }

// Negative counts, and an index byte count past the signed 32-bit range,
// are refused before anything is resized.
void Allocate(MeshDataBuffer* buffer, int32_t n, int32_t m, uint32_t mask) {
    MeshDataBuffer_ReleaseGpuCopy(buffer);
    if (n < 0 || m < 0) {
        Refuse("A mesh data buffer cannot hold a negative number of vertices or indices.");
        return;
    }
    // The product is taken in 64 bits so the test itself cannot overflow: 1,073,741,823 indices
    // need 2,147,483,646 bytes and pass, one more is refused.
    if (int64_t{2} * m > INT32_MAX) {
        Refuse("The index storage of a mesh data buffer would pass 32 bits.");
        return;
    }
    if (!MeshDataBuffer_Resize(buffer, static_cast<uint32_t>(n), static_cast<uint32_t>(m), mask))
        Refuse("The vertex data refused the layout of the mesh data buffer.");
}

}  // namespace

namespace script {

void MeshDataBuffer_SetSubMeshCapacity(MeshDataBuffer* buffer, int32_t n) {
    MeshDataBuffer_ReleaseGpuCopy(buffer);
    LabeledArray<SubMeshRecord>& subMeshes = buffer->vertexData->subMeshes;
    // Capacity only grows here; zero, a negative number or one already covered leaves the list
    // alone.
    if (n > 0 && static_cast<uint64_t>(n) > subMeshes.Capacity())
        LabeledArray_Realloc56A4(subMeshes, static_cast<uint64_t>(n));
}

void MeshDataBuffer_Allocate(MeshDataBuffer* buffer, int32_t n, int32_t m) {
    Allocate(buffer, n, m, kMeshDataBufferBaseChannels);
}
void MeshDataBuffer_AllocateWithChannels(MeshDataBuffer* buffer, int32_t n, int32_t m, uint32_t mask) {
    // The base channels are OR-ed in, so a script's mask cannot leave them out.
    Allocate(buffer, n, m, mask | kMeshDataBufferBaseChannels);
}

void MeshDataBuffer_GetBufferView(MeshDataBuffer* buffer, int32_t kind, MeshDataView* out) {
    MeshDataBuffer_ReleaseGpuCopy(buffer);
    SharedVertexData* data = buffer->vertexData;
    MeshDataView view{};
    switch (kind) {
        case 0:
            // The count is in indices, not bytes: 12 stored bytes give 6 indices, or 3 when
            // is32Bit is 1.
            view = {data->indexBuffer.bytes.data,
                    static_cast<uint32_t>(data->indexBuffer.bytes.count / (data->indexBuffer.is32Bit == 1 ? 4 : 2)),
                    0, 2, 0};
            break;
        case 1:
            // Uses the capacity, not the live count, so scripts can fill slots reserved by
            // MeshDataBuffer_SetSubMeshCapacity.
            view = {data->subMeshes.data, static_cast<uint32_t>(data->subMeshes.Capacity()), 0, 16, 0};
            break;
        case 2:
            view = {buffer->embedded, 1, 0, 24, 0};
            break;
        default:
            // The view is still zero here and is written out after the log, so the caller's record
            // is overwritten.
            Refuse("A mesh data buffer has no storage of that kind.");
            break;
    }
    *out = view;
}

// A channel outside the table gives the all-zero view.
void MeshDataBuffer_GetChannelView(MeshDataBuffer* buffer, int32_t channel, MeshDataView* out) {
    MeshDataBuffer_ReleaseGpuCopy(buffer);
    MeshDataView view{};
    if (channel >= 0 && channel < kVertexChannelCount) {
        const SharedVertexData* data = buffer->vertexData;
        const VertexChannel& entry = data->channelTable.channels[channel];
        // A stream number past the table falls back to stream 0, which keeps both lookups below in
        // bounds.
        const int stream = entry.stream < kVertexStreamCount ? entry.stream : 0;
        // The offset counts from the start of all vertex bytes: a stream at 1200 with the channel
        // at 12 gives 1212.
        view = {data->vertexBytes.data, data->vertexCount,
                data->channelTable.streamOffsets[stream] + entry.offset, data->channelTable.strides[stream], 0};
    }
    *out = view;
}

int32_t MeshDataBuffer_GetSubMeshCount(MeshDataBuffer* buffer) {
    SharedMeshBlock* block = buffer->shared;
    if (block == nullptr) return 0;
    // The extra reference keeps the block alive while the count is read, and must be paired with
    // the release below.
    block->refCount.fetch_add(1, std::memory_order_acq_rel);
    const auto count = static_cast<int32_t>(block->data->subMeshes.count);
    MeshDataBuffer_ReleaseShared(block);
    return count;
}

}  // namespace script

namespace {
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(MeshDataBuffer_SetSubMeshCapacity), ORRERY_SCRIPT_ENTRY(MeshDataBuffer_Allocate),
    ORRERY_SCRIPT_ENTRY(MeshDataBuffer_AllocateWithChannels), ORRERY_SCRIPT_ENTRY(MeshDataBuffer_GetBufferView),
    ORRERY_SCRIPT_ENTRY(MeshDataBuffer_GetChannelView),     ORRERY_SCRIPT_ENTRY(MeshDataBuffer_GetSubMeshCount),
};
}  // namespace

BindingTable MeshDataBufferBindings_Bindings() { return kBindings; }
void MeshDataBufferBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
