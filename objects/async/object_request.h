// The request a script starts for an engine object: an asynchronous
// operation (the 320-byte AsyncOperation) that carries what it was asked,
// the kind, the object and its entity and transform, and the caller's
// argument record and two pointers, in the operation's kind-specific bytes.
// Its work produces nothing itself; the request kinds' own steps read the
// record. Main thread.
#pragma once

#include <cstdint>

#include "objects/async/async_operation.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct ObjectRequestRecord {
    int32_t kind;
    int32_t objectId;
    int32_t entityId;
    int32_t transformId;  // 0 when the entity has no transform
    const void* arguments;
    void* pointerA;
    void* pointerB;
};
static_assert(sizeof(ObjectRequestRecord) <= sizeof(AsyncOperation::reserved));

// Constructs the request in memory (320 bytes, aligned to 64) under the label.
AsyncOperation* ObjectRequest_Construct(void* memory, uint16_t label, int32_t kind, EngineObject* object,
                                        EngineObject* entity, EngineObject* transform, const void* arguments,
                                        void* pointerA, void* pointerB);
// The record of a request made by ObjectRequest_Construct.
const ObjectRequestRecord* ObjectRequest_Record(const AsyncOperation* request);

}  // namespace orrery
