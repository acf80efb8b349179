/*
 * Compares a held pointer with what the instance-id map holds for its id; on a mismatch it logs
 * one line and sets the caller's flag.
 */
#include "objects/identity/object_check.h"

#include <cstdio>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

bool Object_CheckAndReport(const EngineObject* object, const ObjectCheckRecord* check,
                           ObjectCheckResult* result) {
    if (object == nullptr) return true;
    const int32_t id = object->instanceId;
    // Comparing pointers also catches an id that another object now holds.
    if (id != 0 && InstanceIdMap_Lookup(&id) == object) return true;
    char text[256];
    std::snprintf(text, sizeof(text), "The object '%s' is no longer valid %s", Object_GetName(object),
                  check != nullptr && check->moment != nullptr ? check->moment : "");
    LogReport_Simple(text, __FILE__, __LINE__, id);
    if (result != nullptr) result->invalid = 1;
    return false;
}

}  // namespace orrery
