// The global object service: an engine-wide receiver that scripts hand
// objects to by instance id. Absent (null) unless a module installs one.
// Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class ObjectService {
public:
    virtual ~ObjectService() = default;
    virtual void HandleObject(int32_t instanceId) = 0;
};

extern ObjectService* g_objectService;

inline void ObjectService_HandleObject(ObjectService* service, int32_t instanceId) {
    service->HandleObject(instanceId);
}

}  // namespace orrery
