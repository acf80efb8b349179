// Runs checks on a heap bounded below what a script's huge count needs (as a
// smaller machine's heap is), so that the heap refuses it at once: call from
// EXPECT_EXIT, which sees the process end with what the checks answer (the
// number of the first that failed, 0 when none did). Not under a sanitizer,
// whose shadow memory takes no bound on the address space. Test-only.
#pragma once

#include <sys/resource.h>

#include <cstdlib>

#include "library/sanitized_build.h"

namespace orrery {

template <class Checks>
[[noreturn]] void RunOnABoundedHeap(Checks checks) {
    const rlimit bound{rlim_t{2} << 30, rlim_t{2} << 30};
    ::setrlimit(RLIMIT_AS, &bound);
    std::exit(checks());
}

}  // namespace orrery
