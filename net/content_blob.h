// The blob form in which the module hands an engine object's stored fields
// to scripts and takes them back: an i32 format tag (22), the i32 payload
// length, then the payload, which is the object's class transfer written as
// a binary stream.
//
//   int32_t used = ContentBlob_Write(object, buffer, capacity);  // < 0: that many bytes short
//   bool ok = ContentBlob_Read(object, buffer, length);
//
// A reader takes nothing it cannot check: a buffer shorter than the header,
// another tag, a stated payload longer than the buffer, or a payload on
// which the transfer runs out of data is refused. Main thread (the class
// transfers run on the object).
#pragma once

#include <cstdint>

namespace orrery {

class EngineObject;

inline constexpr int32_t kContentBlobTag = 22;
inline constexpr int32_t kContentBlobHeaderBytes = 8;

struct ContentBlobHeader {
    int32_t tag;
    int32_t payloadBytes;
};
static_assert(sizeof(ContentBlobHeader) == kContentBlobHeaderBytes);

// Bytes used (payload + 8), or minus the shortfall when `capacity` is too
// small (the buffer is then left alone). 0 for a null object, a null buffer
// with a positive capacity, or a payload past the i32 range. A class that
// stores nothing writes the header alone.
int32_t ContentBlob_Write(EngineObject* object, uint8_t* buffer, int32_t capacity);
// False, and the object untouched, for a blob that does not check out; a
// payload that fails part-way keeps the fields read before the failure.
bool ContentBlob_Read(EngineObject* object, const uint8_t* buffer, int32_t length);

}  // namespace orrery
