// Job fences: {job, id} pairs that name a job which may still be writing
// shared data. A reader or writer of that data completes the fence first.
//
//   if (fence.job != nullptr) {
//     JobFence_Complete(JobScheduler_Global(), fence, 1);
//     fence = {};
//   }
//
// The job system proper comes later; until a scheduler installs its
// completion routine, completing a fence has nothing to wait for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/handles/script_handle_kind.h"

namespace orrery {

inline constexpr ScriptHandleKind kJobFenceKind{"job", 0, 8, 8, 4, true};
struct JobFence {
    static constexpr const ScriptHandleKind& kScriptHandle = kJobFenceKind;
    void* job = nullptr;
    uint32_t id = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(JobFence) == 16);
static_assert(offsetof(JobFence, id) == 8);

struct JobScheduler {
    // Returns once the job the fence names has finished.
    void (*complete)(JobScheduler* scheduler, JobFence fence, int32_t mode) = nullptr;
    void* user = nullptr;
};

// The scheduler held by the global job manager.
JobScheduler* JobScheduler_Global();

// Waits for the fenced job (mode 1: the caller helps or blocks until done).
// A combined fence waits for each of its parts and is released with it.
void JobFence_Complete(JobScheduler* scheduler, JobFence fence, int32_t mode);

// One fence that completes when all of the given ones have: null fences are
// left out, a single fence is answered as it is, and more are held in a
// combined record that completing the answer waits through and frees. A
// combined fence is completed once, then cleared, like any other.
JobFence JobSystem_CombineFences(JobScheduler* scheduler, const JobFence* fences, uint32_t count);
// Whether the fence is a combination made by JobSystem_CombineFences.
bool JobFence_IsCombined(JobFence fence);

}  // namespace orrery
