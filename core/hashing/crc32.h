// The published CRC-32 (reflected, polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement): the hash of property names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

uint32_t Crc32_Hash(const void* data, size_t length);

}  // namespace orrery
