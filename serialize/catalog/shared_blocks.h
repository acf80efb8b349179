// Reference-counted data blocks and the small array and string helpers that
// the catalog transfers and their neighbouring render classes share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "serialize/catalog/service_object288.h"

namespace orrery {

// {virtual table, RefCountedHeader, one LabeledArray}; holders point at the header.
class SharedDataBlock : public RefCountedObject {
public:
    explicit SharedDataBlock(uint16_t label) : RefCountedObject(label) { LabeledArray_Init(data, label); }
    LabeledArray<uint8_t> data;
};

// Drops one reference; the holder that drops the count from 1 frees the
// block's array and the block (which starts one word before the header)
// with the header's label.
void SharedDataBlock_Release(RefCountedHeader* header);

// A holder whose second word points at a reference-counted block.
struct RefBlockHandle {
    void* owner;
    RefCountedHeader* block;  // null when empty
};
RefBlockHandle* RefBlockHandle_MoveAssign(RefBlockHandle* destination, RefBlockHandle* source);

// Six 24-byte face entries whose third word is a buffer under label 9.
struct CubeFaceEntry {
    uint64_t width;
    uint64_t height;
    void* buffer;
};
inline constexpr int kCubeFaceBufferLine = 325;
void CubeFaceBuffers_Free(CubeFaceEntry (&faces)[6]);

// destination is constructed empty under the temporary label 1, then gets
// the source's characters.
void ShortString_CopyToTemp(ShortString* destination, const ShortString& source);

// 16-byte records; new ones are {0, 0, 1}.
struct DefaultRecord16 {
    uint64_t word;
    uint32_t value;
    uint32_t one;
};
static_assert(sizeof(DefaultRecord16) == 16);
void LabeledArray16_ResizeDefault(LabeledArray<DefaultRecord16>& array, uint64_t n);

// Capacity 1 when the capacity word is below 2, else twice the capacity.
template <typename T>
void LabeledArray_GrowDouble(LabeledArray<T>& array) {
    LabeledArray_SetCapacity(array, array.capacityWord < 2 ? 1 : 2 * array.Capacity());
}
template <typename T>
void LabeledArray76_GrowDouble(LabeledArray<T>& array) {
    static_assert(sizeof(T) == 76);
    LabeledArray_GrowDouble(array);
}
template <typename T>
void LabeledArray_Realloc264_Jump(LabeledArray<T>& array, uint64_t capacity) {
    static_assert(sizeof(T) == 264);
    LabeledArray_SetCapacity(array, capacity);
}

// The 288-byte service object the serialize code hands out: the service
// base with this class's own table.
class ServiceObject288 final : public ServiceObject288Base {
public:
    explicit ServiceObject288(uint16_t label) : ServiceObject288Base(label) {}
    int Kind() const override { return 1; }
};
static_assert(sizeof(ServiceObject288) <= kServiceObject288Size);

// 288 bytes, alignment 8, under the label (allocation line 15).
ServiceObject288* ServiceObject288_Create(uint16_t label);
// Destroys and frees an object made by ServiceObject288_Create.
void ServiceObject288_Free(ServiceObject288Base* object);

}  // namespace orrery
