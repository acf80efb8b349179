// Renewal of a global thread-local slot: the callback every ThreadLocalSlot
// registers on the static registration list. It releases the slot's index
// and allocates a fresh one; when none is left, OutOfResourcesHook is asked
// with kOutOfResourcesTlsStatus (0x1000001), and without a hook, or when the
// hook declines, the process stops.
//
//   OutOfResourcesHandler_Set({&GoOnWithoutSlot, user});
//   ThreadLocalSlot_Renew(&slot);   // values stored in the old slot are lost
#pragma once

#include "core/threading/thread_local_slot.h"

namespace orrery {

// The hook consulted when an operating-system resource cannot be created.
using OutOfResourcesHook = OutOfResourcesHandler;

inline void ThreadLocalSlot_Renew(ThreadLocalSlot* slot) { ThreadLocalSlot_Reallocate(slot); }

}  // namespace orrery
