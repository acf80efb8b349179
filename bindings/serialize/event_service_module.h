// The event-service module's registration tables, published in one fixed
// order: event records, the service, its accessors, typed values, transfers.
#pragma once

namespace orrery {

void EventServiceModule_RegisterEntryPoints();

}  // namespace orrery
