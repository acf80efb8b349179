// One set of validation kinds for every script-facing operation on texture
// data, copies and buffer arguments. Texture checks do not log: they answer a
// kind, and FormatValidationError turns a non-zero kind into the argument
// error the binding raises for the managed caller, naming the operation and
// the object. Buffer ranges are checked by CheckDataRange, which logs.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/device/gpu_buffer_block.h"

namespace orrery {

class EngineObject;

enum ValidationKind : int32_t {
    kValidationOk = 0,
    kValidationNoCpuData = 1,          // not readable, no CPU copy or no image data
    kValidationSourceTooSmall = 2,     // fewer bytes or elements than needed
    kValidationOutOfBounds = 3,        // a region or range past the data, an output too short
    kValidationEmptyRequest = 4,       // count 0, null data, an empty region, an element out of range
    kValidationUnsupportedFormat = 5,  // the pixel-region access cannot convert the format
    kValidationBadMip = 6,
    kValidationDimensionMismatch = 7,
    kValidationBadCubeFace = 8,
    kValidationBadElement = 9,
    kValidationElementFormat = 10,  // the element copy cannot handle the format
    kValidationClassCheckA = 11,
    kValidationClassCheckB = 12,
    kValidationClassCheckC = 13,
    kValidationNoCpuAccess = 14,  // the texture forbids CPU pixel access
    kValidationResultArray = 15,  // the managed result array could not be made
};
inline constexpr int32_t kValidationKindCount = 16;

// The argument error an operation leaves for its binding to raise.
struct ValidationError {
    bool pending = false;
    int32_t kind = kValidationOk;
    std::string message;
};

// Kind 0: true, nothing stored. Kinds 1..15: the kind's message with the
// operation and the object's name stored in *error, false. Anything else:
// false, nothing stored.
bool FormatValidationError(int32_t kind, const EngineObject* object, const char* operation,
                           ValidationError* error);
// The message text of a kind (1..15) before formatting; null otherwise.
const char* ValidationKind_MessageTemplate(int32_t kind);

// Whether `count` elements of `elementSize` bytes at `offset` may be read as
// draw arguments from the buffer: a buffer at all, indirect-argument usage,
// stride and offset multiples of 4, and the range inside the buffer (in
// 64-bit arithmetic, so no offset wraps into range). The first failing check
// logs an error that names the operation (and the stride or the offset) and
// answers false. Every reader of draw arguments, queued or recorded, asks it.
bool CheckDataRange(const GpuBuffer* buffer, uint32_t offset, uint32_t count, uint32_t elementSize,
                    const char* operation);

}  // namespace orrery
