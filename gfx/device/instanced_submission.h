// The layout of one instanced submission of mesh draws: a 32-byte record,
// then per combined item (one mesh and sub-mesh) a block of rows, each row
// one instance's world matrix and its flag word. The device reads the blocks
// during the call and keeps nothing of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kInstancedMaxItems = 88;
inline constexpr uint32_t kInstancedMaxRowsPerItem = 93;
// Row flag bits: the instance's transform byte, and a matrix that mirrors
// the picture.
inline constexpr uint32_t kInstancedRowTransformMask = 0xFFu;
inline constexpr uint32_t kInstancedRowMirrored = 1u << 11;

struct InstancedSubmissionRecord {
    uint32_t itemCount;  // 1..88
    uint32_t rowCount;   // rows over all items
    uint32_t budget;     // rows the submission was allowed
    uint32_t layoutKey;  // of the vertex layout the rows draw with
    int32_t channelRequest;
    uint32_t submission;  // its number among the submissions of one batch
    int32_t instancingId;
    uint32_t flags;  // the batch flags' four bytes, byte 0 first
};
static_assert(sizeof(InstancedSubmissionRecord) == 32);

struct InstancedRow {
    float matrix[16];
    uint32_t flags;
    uint32_t reserved[3];
};
static_assert(sizeof(InstancedRow) == 80);

struct InstancedItemRows {
    uint32_t rowCount;  // 1..93
    uint32_t subItem;   // the sub-mesh of the item's mesh every row draws
    InstancedRow rows[kInstancedMaxRowsPerItem];
};
static_assert(sizeof(InstancedItemRows) == 7448);
static_assert(offsetof(InstancedItemRows, rows) == 8);

}  // namespace orrery
