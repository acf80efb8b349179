/*
 * Registers the rational time, time service and 128-bit hash tables, in that order, through one
 * callback carried by the folder named "core".
 */
#include "bindings/core/core_bindings.h"

#include "bindings/core/hash128_bindings.h"
#include "bindings/core/rational_time_bindings.h"
#include "bindings/core/time_service_bindings.h"

namespace orrery {
namespace {

void RegisterCoreTables() {
    RationalTime_RegisterBindings();
    BindingTable_Register(TimeServiceBindings());
    BindingTable_Register(Hash128Bindings());
}

}  // namespace

BindingFolder CoreBindings_Folder() { return {"core", &RegisterCoreTables, nullptr, nullptr}; }

}  // namespace orrery
