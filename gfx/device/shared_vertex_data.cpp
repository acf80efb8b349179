#include "gfx/device/shared_vertex_data.h"

#include <cstring>
#include <new>

namespace orrery {

SharedVertexData* SharedVertexData_Create(MemoryLabel label) {
  void* block = MemoryLabel_Allocate(sizeof(SharedVertexData), alignof(SharedVertexData), label,
                                     __FILE__, __LINE__);
  auto* data = new (block) SharedVertexData{};
  data->refCount.store(1, std::memory_order_relaxed);
  data->label = label;
  LabeledArray_Init(data->vertexBytes, label);
  LabeledArray_Init(data->indexBuffer.bytes, label);
  LabeledArray_Init(data->subMeshes, label);
  return data;
}

void SharedVertexData_Retain(SharedVertexData* data) {
  data->refCount.fetch_add(1, std::memory_order_relaxed);
}

void SharedVertexData_Release(SharedVertexData* data) {
  if (data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  LabeledArray_FreeAndReset(data->vertexBytes);
  LabeledArray_FreeAndReset(data->indexBuffer.bytes);
  LabeledArray_FreeAndReset(data->subMeshes);
  const MemoryLabel label = data->label;
  data->~SharedVertexData();
  MemoryLabel_Release(data, label, __FILE__, __LINE__);
}

void SharedVertexData_SetVertexCount(SharedVertexData* data, uint32_t count) {
  VertexChannelTable& table = data->channelTable;
  std::memset(&table, 0, sizeof(table));
  table.channels[kVertexChannelPosition] = {0, 0, 0, 3};
  table.channels[kVertexChannelTexCoord0] = {0, 12, 0, 2};
  table.strides[0] = 20;
  LabeledArray_Resize(data->vertexBytes, static_cast<uint64_t>(count) * 20u);
  data->vertexCount = count;
}

void FloatPairArray_Resize(SharedVertexData* data, uint32_t indexCount) {
  const uint64_t bytes = 2ull * indexCount;
  LabeledArray<uint8_t>& buffer = data->indexBuffer.bytes;
  if (bytes > buffer.Capacity()) LabeledArray_Reserve(buffer, bytes, true);
  buffer.count = bytes;
  data->indexBuffer.is32Bit = 0;
}

void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount,
                                       uint32_t vertexCount) {
  data->subMeshes.count = 0;
  SubMeshDescriptor* sub = LabeledArray_EmplaceBack(data->subMeshes);
  sub->indexCount = indexCount;
  sub->vertexCount = vertexCount;
}

uint8_t* SharedVertexData_ChannelBase(SharedVertexData* data, int channel, uint32_t* stride) {
  const VertexChannel& c = data->channelTable.channels[channel];
  if (c.dimension == 0 || !data->vertexBytes.data) return nullptr;
  *stride = data->channelTable.strides[c.stream];
  return data->vertexBytes.data + data->channelTable.streamOffsets[c.stream] + c.offset;
}

}  // namespace orrery
