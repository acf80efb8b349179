/*
 * Asks the installed accessor for the service and turns a missing accessor, service or operation
 * into null, a zeroed entry or an empty list.
 */
#include "scripting/runtime_service.h"

namespace orrery {

int32_t g_runtimeServiceState = 0;
RuntimeService* (*g_runtimeServiceAccessor)() = nullptr;

RuntimeService* RuntimeService_Get() {
    return g_runtimeServiceAccessor != nullptr ? g_runtimeServiceAccessor() : nullptr;
}

void RuntimeService_Current(RuntimeService* service, RuntimeServiceEntry* out) {
    *out = service != nullptr && service->current != nullptr ? service->current() : RuntimeServiceEntry{};
}

void RuntimeService_List(RuntimeService* service, LabeledArray<RuntimeServiceEntry>* out) {
    // Emptied first, so without a service the caller does not keep old entries.
    out->count = 0;
    if (service != nullptr && service->list != nullptr) service->list(out);
}

}  // namespace orrery
