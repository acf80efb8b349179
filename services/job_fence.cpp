/*
 * Holds the process-wide scheduler table and forwards fence completions to its routine, doing
 * nothing while none is set.
 */
#include "services/job_fence.h"

namespace orrery {

JobScheduler* JobScheduler_Global() {
  static JobScheduler scheduler;
  return &scheduler;
}

void JobFence_Complete(JobScheduler* scheduler, JobFence fence, int32_t mode) {
  if (scheduler != nullptr && scheduler->complete != nullptr && fence.job != nullptr) {
    scheduler->complete(scheduler, fence, mode);
  }
}

}  // namespace orrery
