/*
 * Hands the tables of five entry-point groups to the binding registry; each table comes from its
 * own group's function, so a new group needs both its include and a call here.
 */
#include "bindings/serialize/event_service_module.h"

#include "bindings/serialize/event_record_entries.h"
#include "bindings/serialize/event_service_accessors.h"
#include "bindings/serialize/event_service_entries.h"
#include "bindings/serialize/transfer_request_entries.h"
#include "bindings/serialize/typed_value_entries.h"
#include "scripting/binding_table.h"

namespace orrery {

void EventServiceModule_RegisterEntryPoints() {
    BindingTable_Register(EventRecord_Bindings());
    BindingTable_Register(EventService_Bindings());
    BindingTable_Register(EventServiceAccessors_Bindings());
    BindingTable_Register(TypedValueEntries_Bindings());
    BindingTable_Register(TransferRequestEntries_Bindings());
}

}  // namespace orrery
