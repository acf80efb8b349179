/*
 * Lets scripts combine job handles, schedule jobs, describe job types and read the job system's
 * settings and counters. The combining functions check the handles first and then share one
 * helper, which creates a join only when the handles name different jobs. The scheduling forms
 * pass their arguments to the matching scheduler function inside ErrorSlotCall, which supplies the
 * slot for a script error. Settings live in one global record, and the counters belong to the
 * global job system's queue.
 */
#include "bindings/scripting/job_bindings.h"

#include <cstring>

#include "core/threading/job_settings.h"
#include "core/threading/striped_counter_block.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "scripting/script_jobs.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/thread_job_word.h"

namespace orrery {
namespace {

// Handles are the script's values: each must be empty or name a job the
// queue made before any is waited on or joined.
void RequireJobs(const JobHandle* handles, int32_t count) {
    // The reported position counts from 0, so a bad second handle is named as 1. A count of zero
    // or less checks nothing.
    for (int32_t i = 0; i < count; ++i)
        if (!JobFence_NamesJob(handles[i])) Script_RaiseArgumentError("The job handle at %d names no job", i);
}

// Handles whose groups are all the first one's need no join: the first
// handle stands for them all (versions are not compared).
void CombineOrJoin(const JobHandle* handles, int32_t count, JobHandle* out) {
    // The check must come before the handles are compared or joined. The count has to be at least
    // 1, because handles[0] is read even when the loop does not run.
    RequireJobs(handles, count);
    JobScheduler* scheduler = JobScheduler_Get();
    for (int32_t i = 1; i < count; ++i) {
        // For jobs A, A, B the handle at 1 matches and the one at 2 does not, so the whole run of
        // three is joined, the repeated A included.
        if (handles[i].job != handles[0].job) {
            // The join is written to a local first, so out may be one of the input handles without
            // being changed while they are read.
            JobHandle joined{};
            JobScheduler_JoinHandles(scheduler, &joined, 0, 0, handles, count);
            *out = joined;
            return;
        }
    }
    *out = handles[0];
}

void JobHandle_Combine2(const JobHandle* first, const JobHandle* second, JobHandle* out) {
    const JobHandle both[] = {*first, *second};
    // Both handles are checked before the shortcuts below, so a bad second handle is an error even
    // when the first is empty.
    RequireJobs(both, 2);
    // An empty handle adds nothing to wait for, so the other one is the answer. Two empty handles
    // give an empty one.
    if (first->job == nullptr) {
        *out = *second;
        return;
    }
    if (second->job == nullptr) {
        *out = *first;
        return;
    }
    const JobHandle handles[] = {*first, *second};
    CombineOrJoin(handles, 2, out);
}

void JobHandle_Combine3(const JobHandle* first, const JobHandle* second, const JobHandle* third, JobHandle* out) {
    // There is no shortcut for empty handles here: A, empty, A counts as different jobs and is
    // joined, while three empty handles return the first.
    const JobHandle handles[] = {*first, *second, *third};
    CombineOrJoin(handles, 3, out);
}

void JobHandle_CombineArray(const JobHandle* handles, int32_t count, JobHandle* out) {
    // The count is tested before the address, so a null array with count 0 gives an empty handle
    // and no error.
    if (count <= 0) {
        *out = JobHandle{};
        return;
    }
    if (handles == nullptr) {
        *out = JobHandle{};
        // The output is already an empty handle at this point, so it holds a defined value when
        // the error is raised.
        ScriptError error{};
        Script_MakeArgumentNullError(&error, "The job handle array is null");
        FatalError(&error);
    }
    CombineOrJoin(handles, count, out);
}

// Blocks until the global pool has no job queued or running.
void JobSystem_CompleteAll() { JobSystem_WaitIdle(JobSystem_Global()); }
// Scripts reach the wait above under this name, so the call can block for as long as the pool has
// work.
inline constexpr auto& JobSystem_RunArgumentlessOperation = ForwardingStub<&JobSystem_CompleteAll>::Call;

// The parameters word is the address of the script's parameter record: a
// null one is the scheduler's own argument-null error.
void JobSchedule_Form1(const JobScheduleParameters* parameters, JobHandle* out) {
    ErrorSlotCall([&](ScriptErrorSlot* error) { JobScheduler_Schedule1(out, parameters, 0, error); });
}

void JobSchedule_Form2(const JobScheduleParameters* parameters, int32_t firstCount, int32_t secondCount,
                       JobHandle* out) {
    // The script supplies just the two counts; the two zeros before them are fixed for this form.
    ErrorSlotCall([&](ScriptErrorSlot* error) {
        JobScheduler_Schedule2(out, parameters, 0, 0, firstCount, secondCount, error);
    });
}

// The ignored parameter must stay in the signature, because it holds the place before out in the
// script's argument list.
void JobSchedule_Form3(const JobScheduleParameters* parameters, int32_t count, uint64_t value, uint64_t /*unused*/,
                       JobHandle* out) {
    ErrorSlotCall(
        [&](ScriptErrorSlot* error) { JobScheduler_Schedule3(out, parameters, count, value, error); });
}

void JobSchedule_Form4(const JobScheduleParameters* parameters, uint64_t value, JobHandle* out) {
    ErrorSlotCall(
        [&](ScriptErrorSlot* error) { JobScheduler_Schedule4(out, parameters, value, error); });
}

// The value comes before the count here, the reverse of Form3, so the two argument lists cannot be
// swapped.
void JobSchedule_Form5(const JobScheduleParameters* parameters, uint64_t value, int32_t count, JobHandle* out) {
    ErrorSlotCall(
        [&](ScriptErrorSlot* error) { JobScheduler_Schedule5(out, parameters, value, count, error); });
}

uint64_t JobTypeInfo_Create(ScriptObject* jobType, ScriptObject* secondType, ScriptObject* first,
                            ScriptObject* second, ScriptObject* third) {
    // These slots stay in scope until the type info has been created, as does the record with the
    // three references.
    ScriptObject* jobTypeSlot = nullptr;
    ScriptObject* secondTypeSlot = nullptr;
    ScriptClass* jobClass = TypeArgument(&jobTypeSlot, jobType);
    ScriptClass* secondClass = TypeArgument(&secondTypeSlot, secondType);
    ScriptObject* const references[] = {first, second, third};
    JobTypeRecord record{};
    for (int i = 0; i < 3; ++i) ScriptSlot_Store(&record.references[i], references[i]);
    return JobSystem_CreateTypeInfo(jobClass, secondClass, &record);
}

uint8_t JobSettings_GetFirstFlag() { return g_jobSettings.firstFlag; }
uint8_t JobSettings_GetSecondFlag() { return g_jobSettings.secondFlag; }
// The argument is converted by Script_BoolArgument and stored as exactly 0 or 1. The first flag
// has a getter but no setter in this table.
void JobSettings_SetSecondFlag(uint8_t enabled) { g_jobSettings.secondFlag = Script_BoolArgument(enabled) ? 1 : 0; }

// The pointer is dereferenced unchecked, so the global job system and its queue must exist before
// a counter is read.
const JobQueueCounters& Counters() { return *JobSystem_QueueCounters(JobSystem_Global()); }
// Relaxed loads give each counter's value without ordering it against other memory. Three separate
// calls do not form one consistent snapshot.
uint32_t JobQueue_GetCounterA() { return Counters().queued.load(std::memory_order_relaxed); }
uint32_t JobQueue_GetCounterB() { return Counters().finished.load(std::memory_order_relaxed); }
uint32_t JobQueue_GetCounterC() { return Counters().joined.load(std::memory_order_relaxed); }

inline constexpr auto& JobSystem_ConstantFalse = ConstantStub<false>;
// The braces give this stub an int32_t result, where the one above returns a bool.
inline constexpr auto& JobSystem_ConstantZero = ConstantStub<int32_t{0}>;

// The numbers are argument positions: for JobHandle_CombineArray the address is argument 0 and its
// count is argument 1. Positions marked as null addresses are those where the called function
// answers null itself. Adding or moving a parameter means changing these numbers too.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(JobHandle_Combine2),
    ORRERY_ENTRY_POINT(JobHandle_Combine3),
    ORRERY_ENTRY_POINT_WITH(JobHandle_CombineArray, NullAddress<0>{}, ArrayCount<0, 1>{}),
    ORRERY_ENTRY_POINT(JobSystem_RunArgumentlessOperation),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(JobSchedule_Form1, 0),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(JobSchedule_Form2, 0),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(JobSchedule_Form3, 0),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(JobSchedule_Form4, 0),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(JobSchedule_Form5, 0),
    ORRERY_ENTRY_POINT(JobTypeInfo_Create),
    ORRERY_ENTRY_POINT(ThreadJobWord_IsJobThread),
    ORRERY_ENTRY_POINT(ThreadJobWord_Get),
    ORRERY_ENTRY_POINT(JobSettings_GetFirstFlag),
    ORRERY_ENTRY_POINT(JobSettings_GetSecondFlag),
    ORRERY_ENTRY_POINT(JobSettings_SetSecondFlag),
    ORRERY_ENTRY_POINT(JobQueue_GetCounterA),
    ORRERY_ENTRY_POINT(JobQueue_GetCounterB),
    ORRERY_ENTRY_POINT(JobQueue_GetCounterC),
    ORRERY_ENTRY_POINT(JobSystem_ApplyCount),
    ORRERY_ENTRY_POINT(JobSystem_ApplyConfiguredCount),
    ORRERY_ENTRY_POINT(JobSystem_ConstantFalse),
    ORRERY_ENTRY_POINT(JobSystem_ConstantZero),
    ORRERY_ENTRY_POINT(NoOpCallback),
};

}  // namespace

// Gives access to the entries without registering them; Job_RegisterBindings hands the same array
// to the registry.
BindingTable Job_Bindings() { return kBindings; }

void Job_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
