// Services behind the script calls on shared vertex data blocks: the index
// buffer's size and format checked against what the device can hold, and
// byte counts as people read them.
//
//   std::string error;
//   if (!MeshData_ResizeIndexBuffer(block, 1000, 1, &error)) raise(error);
#pragma once

#include <cstdint>
#include <string>

#include "gfx/device/shared_vertex_data.h"

namespace orrery {

inline constexpr const char kMeshDataIndexBufferTooLargeMessage[] =
    "The index buffer would exceed the largest buffer of %s: %s for %d indices of %d bytes";

// "512 B", "4.0 KB", "1.5 MB", "2.0 GB" and so on (powers of 1024).
std::string MeshData_SizeText(uint64_t bytes);

// Index format 1 takes 4 bytes per index, any other 2. The byte size
// (count sign-extended times the index size) must not exceed the device's
// largest buffer: else false with the message in *error and nothing changed.
// The same size and format change nothing; otherwise the format is stored
// and the buffer holds exactly that many bytes (not cleared).
bool MeshData_ResizeIndexBuffer(SharedVertexData* block, int32_t count, int32_t format, std::string* error);

}  // namespace orrery
