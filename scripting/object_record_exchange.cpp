#include "scripting/object_record_exchange.h"

#include <utility>

#include "objects/engine_forwarding.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_errors.h"

namespace orrery {

void ObjectPairRecord_Process(void* first, void* second, int32_t third, ObjectPairTwin* twin, ScriptError* error) {
    g_engineForwardLog = {kForwardObjectPairRecord,
                          {reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(second),
                           static_cast<uint64_t>(static_cast<int64_t>(third)), twin->flag, 0},
                          twin->a,
                          twin->b};
    if (third < 0) {
        Script_MakeArgumentError(error, "The exchanged value may not be negative (%d).", third);
        return;
    }
    std::swap(twin->a, twin->b);
    twin->value = third;
}

void ObjectRecord_Process(EngineObject* object, int32_t value, ObjectRecord68Twin* twin) {
    g_engineForwardLog = {kForwardObjectRecord,
                          {static_cast<uint64_t>(static_cast<int64_t>(value)), twin->flag, 0, 0, 0},
                          twin->object,
                          object};
    twin->object = object;
    twin->value = value;
    twin->wide = object != nullptr ? static_cast<uint32_t>(object->instanceId) : 0;
}

}  // namespace orrery
