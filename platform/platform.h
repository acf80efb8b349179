// Operating-system layer: everything the engine asks of the OS goes through
// these calls, so the rest of the library never includes a system header for
// threads, waiting, thread-local storage or clocks.
#pragma once

#include "platform/address_wait.h"
#include "platform/clock.h"
#include "platform/platform_error.h"
#include "platform/thread.h"
#include "platform/thread_local_storage.h"
