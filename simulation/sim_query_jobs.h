// The process-wide fence of the batched scene-query jobs. Every setter that
// changes what a batch reads completes it first. Main thread only.
#pragma once

#include "services/job_fence.h"

namespace orrery {

// The combination of every scheduled query batch not yet completed.
extern JobFence QueryJobFence;

// Waits for the pending batches (mode 0) and clears the fence; nothing to do
// when none is pending.
void SimQuery_CompletePending();

}  // namespace orrery
