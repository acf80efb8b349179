// The graphics device as scripts drive it directly: immediate-mode
// primitives, three device switches, the world, view and projection
// matrices (per eye too when the device keeps two), the matrix stacks,
// orthographic loads for the unit square, a rectangle and the current
// camera's pixel rectangle, the device's projection adjustment, the
// viewport and a clear of the current target.
//
// Device operations scripts reach without arguments or with a value map
// onto the device's calls of the same kind: invoke A submits the recorded
// work (FlushCommands), invoke B waits for the device (WaitIdle), the call
// between push and pop re-reads the device's state (Refresh, which may
// disturb the matrices the stacks save); the 32-bit forward marks an event
// in the command stream (AnnotateEvent); the address-and-value forward
// queues the address as a render callback with the value as its event id
// (a null address queues nothing). Matrix A is the device's world matrix.
// Slot records come from the slot-record table start-up makes and run on
// the device in the mode given (3 unless said).
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable DeviceState_Bindings();
void DeviceState_RegisterBindings();

}  // namespace orrery
