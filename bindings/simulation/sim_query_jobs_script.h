// The eight entry points that hand a batch of scene queries to a worker job,
// one per query kind; a scheduling failure is raised into the script.
#pragma once

#include <cstdint>

#include "services/jobs/job_fence.h"

namespace orrery {

void SimQuery_ScheduleKind1(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
void SimQuery_ScheduleKind2(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
void SimQuery_ScheduleKind3(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
void SimQuery_ScheduleKind4(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
// The fifth kind takes no a7 and schedules with 1 in its place.
void SimQuery_ScheduleKind5(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            JobFence* out);
void SimQuery_ScheduleKind6(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
void SimQuery_ScheduleKind7(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);
void SimQuery_ScheduleKind8(uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, uint64_t a5, int32_t a6,
                            int32_t a7, JobFence* out);

}  // namespace orrery
