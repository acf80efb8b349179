/*
 * Flushes stderr, then aborts without running exit handlers or static destructors.
 */
#include "services/logging/process_exit.h"

#include <cstdio>
#include <cstdlib>

namespace orrery {

void Process_FatalExit() {
    std::fflush(stderr);
    std::abort();
}

}  // namespace orrery
