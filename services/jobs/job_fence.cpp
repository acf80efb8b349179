/*
 * Completes fences through an installable scheduler routine and can bundle several fences into
 * one. A bundle is a heap record recognised by a reserved id; completing it recurses into its
 * parts, so bundles may nest, and then frees it. Every copy of a combined fence therefore dangles
 * after the first completion.
 */
#include "services/jobs/job_fence.h"

#include <vector>

namespace orrery {
namespace {

// The id a combined fence carries; its job pointer is the record.
constexpr uint32_t kCombinedFenceId = 0xFFFFFFFFu;

struct CombinedFence {
    std::vector<JobFence> parts;
};

}  // namespace

JobScheduler* JobScheduler_Global() {
    static JobScheduler scheduler;
    return &scheduler;
}

bool JobFence_IsCombined(JobFence fence) { return fence.job != nullptr && fence.id == kCombinedFenceId; }

void JobFence_Complete(JobScheduler* scheduler, JobFence fence, int32_t mode) {
    if (JobFence_IsCombined(fence)) {
        auto* combined = static_cast<CombinedFence*>(fence.job);
        for (const JobFence& part : combined->parts) JobFence_Complete(scheduler, part, mode);
        delete combined;
        return;
    }
    if (scheduler != nullptr && scheduler->complete != nullptr && fence.job != nullptr) {
        scheduler->complete(scheduler, fence, mode);
    }
}

JobFence JobSystem_CombineFences(JobScheduler*, const JobFence* fences, uint32_t count) {
    std::vector<JobFence> parts;
    for (uint32_t i = 0; i < count; ++i) {
        if (fences[i].job != nullptr) parts.push_back(fences[i]);
    }
    if (parts.empty()) return {};
    // One live fence needs no record: {null, a} gives a itself, with its own id.
    if (parts.size() == 1) return parts[0];
    auto* combined = new CombinedFence{std::move(parts)};
    return JobFence{combined, kCombinedFenceId, 0};
}

}  // namespace orrery
