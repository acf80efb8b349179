// Work handed to the main thread: any thread posts a function and argument;
// the frame loop runs what was posted, in posting order, then the per-frame
// completion callback.
//
//   MainThread_Post(Function, argument);           // any thread
//   MainThreadQueue_RunFrame();                     // main thread, once a frame
#pragma once

#include "services/jobs/job_system.h"

namespace orrery {

using MainThreadFunction = void (*)(void* argument);

void MainThreadQueue_Post(JobSystem* system, MainThreadFunction function, void* argument);
void MainThread_Post(MainThreadFunction function, void* argument);

// Runs everything posted so far (posts made meanwhile wait for the next call).
void MainThreadQueue_RunPending();

// The per-frame completion callback (null: none).
void MainThreadQueue_SetFrameCallback(void (*callback)());
void (*MainThreadQueue_FrameCallback())();
// RunPending, then the frame callback.
void MainThreadQueue_RunFrame();

}  // namespace orrery
