/*
 * Turns a script's job parameters into a group of queued runs, and keeps the type records scripts
 * create for their jobs. The five public forms differ in the item count, items per run and value
 * they pass to one shared routine, which checks them, allocates a job record and queues it.
 * Workers then compute their item range from the run index, and the queue is given the function
 * that deletes the record. Type records live apart from this, in a locked list that is emptied in
 * one go.
 */
#include "scripting/script_jobs.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Allocated once per schedule call and shared read-only by its runs, so it must outlive the last
// of them.
struct ScriptJob {
    ScriptJobExecute execute;
    void* jobData;
    uint64_t value;
    int32_t count;     // items in all
    int32_t perRun;    // items one job runs
};

void RunItems(void* record, uint32_t run) {
    const auto* job = static_cast<const ScriptJob*>(record);
    // Widened to 64 bits before multiplying, so a late run cannot overflow. With 10 items and 4
    // per run, the runs cover [0, 4), [4, 8) and [8, 10), the last one cut short by the count.
    const int64_t begin = int64_t{run} * job->perRun;
    const int64_t end = std::min<int64_t>(begin + job->perRun, job->count);
    job->execute(job->jobData, job->value, static_cast<int32_t>(begin), static_cast<int32_t>(end));
}

void FreeJob(void* record) { delete static_cast<ScriptJob*>(record); }

// The checks every form makes, then the runs queued after the dependency.
JobHandle* Schedule(JobHandle* out, const JobScheduleParameters* parameters, uint64_t value, int64_t count,
                    int64_t perRun, ScriptErrorSlot* error) {
    *out = JobHandle{};
    // Comes first because the later checks read through the pointer. *out is already the zero
    // handle, so each early return leaves a handle that names nothing.
    if (parameters == nullptr) {
        Script_MakeArgumentNullError(error, "The job parameters are null");
        return out;
    }
    if (parameters->execute == nullptr) {
        Script_MakeArgumentError(error, "The job has no body to run");
        return out;
    }
    // The record is the script's own: its body must be code and its
    // dependency a job the queue made before either is used.
    if (!Script_CheckCodeOrNull(reinterpret_cast<const void*>(parameters->execute), "job's body", error))
        return out;
    if (!JobFence_NamesJob(parameters->dependency)) {
        Script_MakeArgumentError(error, "The job's dependency names no job");
        return out;
    }
    // Keeps the count within int32_t, so the narrowing casts below lose nothing.
    if (count < 0 || count > INT32_MAX) {
        Script_MakeArgumentError(error, "The job's item count %lld is negative", static_cast<long long>(count));
        return out;
    }
    // Also guards the division below against a zero divisor.
    if (perRun <= 0) {
        Script_MakeArgumentError(error, "The job's items per run %lld must be positive",
                                 static_cast<long long>(perRun));
        return out;
    }
    // Rounds up: 10 items at 4 per run give 13 / 4 = 3 runs, and 0 items give 0. The sum is done
    // in 64 bits, so it holds for the largest counts.
    const int64_t runs = (count + perRun - 1) / perRun;
    auto* job = new ScriptJob{parameters->execute, parameters->jobData, value, static_cast<int32_t>(count),
                              static_cast<int32_t>(perRun)};
    // A handle with a null group means no dependency, which the queue is told by a null pointer.
    const JobHandle* dependency = parameters->dependency.job != nullptr ? &parameters->dependency : nullptr;
    *out = JobQueue_ScheduleGroup(JobSystem_Global(), RunItems, job, static_cast<uint32_t>(runs), FreeJob,
                                  dependency);
    return out;
}

struct TypeInfoList {
    std::mutex lock;
    std::vector<JobTypeInfo*> records;
};
// The list is built on first use, and the language makes that safe when several threads arrive
// together.
TypeInfoList& TypeInfos() {
    static TypeInfoList list;
    return list;
}

}  // namespace

JobHandle* JobScheduler_Schedule1(JobHandle* out, const JobScheduleParameters* parameters, uint64_t,
                                  ScriptErrorSlot* error) {
    return Schedule(out, parameters, 0, 1, 1, error);
}

JobHandle* JobScheduler_Schedule2(JobHandle* out, const JobScheduleParameters* parameters, uint64_t, uint64_t,
                                  int32_t firstCount, int32_t secondCount, ScriptErrorSlot* error) {
    // The second count is the run length: 10 and 4 queue three jobs.
    return Schedule(out, parameters, 0, firstCount, secondCount, error);
}

JobHandle* JobScheduler_Schedule3(JobHandle* out, const JobScheduleParameters* parameters, int32_t count,
                                  uint64_t value, ScriptErrorSlot* error) {
    // With one item per run, the run index is also the item index.
    return Schedule(out, parameters, value, count, 1, error);
}

JobHandle* JobScheduler_Schedule4(JobHandle* out, const JobScheduleParameters* parameters, uint64_t value,
                                  ScriptErrorSlot* error) {
    return Schedule(out, parameters, value, 1, 1, error);
}

// A count of 0 passes 1 as the run length to satisfy the positive check; a negative count is
// turned away earlier by the count check.
JobHandle* JobScheduler_Schedule5(JobHandle* out, const JobScheduleParameters* parameters, uint64_t value,
                                  int32_t count, ScriptErrorSlot* error) {
    // One job over all of them: the run is as long as the count.
    return Schedule(out, parameters, value, count, count > 0 ? count : 1, error);
}

uint64_t JobSystem_CreateTypeInfo(ScriptClass* jobClass, ScriptClass* secondClass, const JobTypeRecord* record) {
    auto* info = new JobTypeInfo{jobClass, secondClass, {}};
    for (int i = 0; i < 3; ++i) {
        ScriptObject* reference = record != nullptr ? record->references[i] : nullptr;
        // An absent reference is kept as handle 0, which the release skips.
        info->references[i] = reference != nullptr ? ScriptRuntimeApi_NewHandle(reference, 0) : 0;
    }
    TypeInfoList& list = TypeInfos();
    // Taken after the handles are made, so the lock covers just the list change.
    std::lock_guard<std::mutex> guard(list.lock);
    list.records.push_back(info);
    // The address stays valid until JobSystem_ReleaseTypeInfos deletes the record.
    return reinterpret_cast<uintptr_t>(info);
}

void JobSystem_ReleaseTypeInfos() {
    // The list is swapped out under the lock and freed outside it. A second call finds it empty,
    // so no record is freed twice.
    std::vector<JobTypeInfo*> records;
    {
        TypeInfoList& list = TypeInfos();
        std::lock_guard<std::mutex> guard(list.lock);
        records.swap(list.records);
    }
    // Without a runtime its handles are gone with it.
    const bool runtimeLive = g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr;
    for (JobTypeInfo* info : records) {
        for (ManagedHandle handle : info->references)
            if (handle != 0 && runtimeLive) ScriptRuntimeApi_FreeHandle(handle);
        delete info;
    }
}

}  // namespace orrery
