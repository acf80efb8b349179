// Jobs scheduled from scripts, over the engine's job queue: the parameters a
// script hands to the five scheduling forms, and the type records that name
// a job's managed types. Any thread may schedule; the job body runs on a
// worker of the global pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripting/script_runtime_api.h"
#include "services/jobs/job_queue.h"

namespace orrery {

// A job body: runs items [begin, end) of the job whose data it is given;
// value is the scheduling form's 64-bit value (0 for the forms without one).
using ScriptJobExecute = void (*)(void* jobData, uint64_t value, int32_t begin, int32_t end);

// What the 64-bit parameters word of a scheduling form points at.
struct JobScheduleParameters {
    ScriptJobExecute execute;
    void* jobData;
    JobHandle dependency;  // null group: none
    uint64_t typeInfo;     // JobSystem_CreateTypeInfo's answer, or 0
};
static_assert(sizeof(JobScheduleParameters) == 40);
static_assert(offsetof(JobScheduleParameters, dependency) == 16);

// Every form writes its handle to *out (the all-zero handle when it
// schedules nothing) and returns out; a failed check fills the error slot
// and schedules nothing:
//   Schedule1  one job: items [0, 1);
//   Schedule2  firstCount items in runs of secondCount, one job per run;
//   Schedule3  count items, one job each, with the value;
//   Schedule4  one job with the value;
//   Schedule5  one job over count items with the value.
JobHandle* JobScheduler_Schedule1(JobHandle* out, const JobScheduleParameters* parameters, uint64_t reserved,
                                  ScriptErrorSlot* error);
JobHandle* JobScheduler_Schedule2(JobHandle* out, const JobScheduleParameters* parameters, uint64_t reservedA,
                                  uint64_t reservedB, int32_t firstCount, int32_t secondCount,
                                  ScriptErrorSlot* error);
JobHandle* JobScheduler_Schedule3(JobHandle* out, const JobScheduleParameters* parameters, int32_t count,
                                  uint64_t value, ScriptErrorSlot* error);
JobHandle* JobScheduler_Schedule4(JobHandle* out, const JobScheduleParameters* parameters, uint64_t value,
                                  ScriptErrorSlot* error);
JobHandle* JobScheduler_Schedule5(JobHandle* out, const JobScheduleParameters* parameters, uint64_t value,
                                  int32_t count, ScriptErrorSlot* error);

// The managed types of a job and three managed references (its delegates),
// held through runtime handles so that the collector keeps them while the
// record lives.
struct JobTypeRecord {
    ScriptObject* references[3];
};
struct JobTypeInfo {
    ScriptClass* jobClass;
    ScriptClass* secondClass;
    ManagedHandle references[3];
};
// A new record, kept until the scripting module is uninstalled; its address
// is the 64-bit answer.
uint64_t JobSystem_CreateTypeInfo(ScriptClass* jobClass, ScriptClass* secondClass, const JobTypeRecord* record);
// Frees every type record and its handles.
void JobSystem_ReleaseTypeInfos();

}  // namespace orrery
