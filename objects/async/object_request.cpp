#include "objects/async/object_request.h"

#include <new>

namespace orrery {

AsyncOperation* ObjectRequest_Construct(void* memory, uint16_t label, int32_t kind, EngineObject* object,
                                        EngineObject* entity, EngineObject* transform, const void* arguments,
                                        void* pointerA, void* pointerB) {
    auto* request = static_cast<AsyncOperation*>(memory);
    AsyncOperation_Construct(request, label, AsyncWorkArgs{nullptr, nullptr, 0});
    new (request->reserved) ObjectRequestRecord{kind,
                                                object->instanceId,
                                                entity->instanceId,
                                                transform != nullptr ? transform->instanceId : 0,
                                                arguments,
                                                pointerA,
                                                pointerB};
    return request;
}

const ObjectRequestRecord* ObjectRequest_Record(const AsyncOperation* request) {
    return reinterpret_cast<const ObjectRequestRecord*>(request->reserved);
}

}  // namespace orrery
