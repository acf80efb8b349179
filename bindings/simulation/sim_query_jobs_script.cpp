#include "bindings/simulation/sim_query_jobs_script.h"

#include "scripting/script_errors.h"
#include "simulation/sim_query_jobs.h"

namespace orrery {
namespace {

void Schedule(int32_t kind, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6, int32_t a7,
              JobFence* out) {
    ScriptError error{};
    if (!SimQuery_Schedule(kind, a1, a2, a3, a4, a6, a7, out, &error) &&
        (error.exception != nullptr || error.detail != 0)) {
        FatalError(&error);
    }
}

}  // namespace

#define ORRERY_SCHEDULE_KIND(N)                                                                            \
    void SimQuery_ScheduleKind##N(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t, int32_t a6, \
                                  int32_t a7, JobFence* out) {                                             \
        Schedule(N - 1, a1, a2, a3, a4, a6, a7, out);                                                      \
    }
ORRERY_SCHEDULE_KIND(1)
ORRERY_SCHEDULE_KIND(2)
ORRERY_SCHEDULE_KIND(3)
ORRERY_SCHEDULE_KIND(4)
ORRERY_SCHEDULE_KIND(6)
ORRERY_SCHEDULE_KIND(7)
ORRERY_SCHEDULE_KIND(8)
#undef ORRERY_SCHEDULE_KIND

void SimQuery_ScheduleKind5(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t, int32_t a6,
                            JobFence* out) {
    Schedule(4, a1, a2, a3, a4, a6, 1, out);
}

}  // namespace orrery
