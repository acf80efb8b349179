#include "core/expensive_checks.h"

#include <cstdio>
#include <cstdlib>

namespace orrery {

void ExpensiveCheck_Fail(const char* condition, const char* likelyCause, const char* file, int line) {
    // Straight to stderr: the logging path may itself sit on the broken structure.
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, condition, likelyCause);
    std::fflush(stderr);
    std::abort();
}

}  // namespace orrery
