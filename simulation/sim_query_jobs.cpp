#include "simulation/sim_query_jobs.h"

namespace orrery {

JobFence QueryJobFence{};

void SimQuery_CompletePending() {
  if (QueryJobFence.job == nullptr) return;
  JobFence_Complete(JobScheduler_Global(), QueryJobFence, 0);
  QueryJobFence.job = nullptr;
  QueryJobFence.id = 0;
}

}  // namespace orrery
