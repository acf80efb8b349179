// Profiling samples around a piece of work. A scope record lives on the
// caller's stack; Begin and End must pair on every path.
//
//   ProfilerScope scope;
//   ProfilerScope_Begin(&scope, 1);
//   ... work ...
//   ProfilerScope_End(&scope);
//
// The engine's sampler is not part of this build: a scope records its start
// counter and the totals of opened and closed scopes, which tests read.
#pragma once

#include <cstdint>

namespace orrery {

struct ProfilerScope {
    int64_t startCounter;
    int32_t mode;  // 0 or 1, as the caller passes it
    int32_t open;
};

void ProfilerScope_Begin(ProfilerScope* scope, int32_t mode);
void ProfilerScope_End(ProfilerScope* scope);

struct ProfilerScopeTotals {
    uint64_t begun;
    uint64_t ended;
};
ProfilerScopeTotals ProfilerScope_Totals();

}  // namespace orrery
