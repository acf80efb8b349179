/*
 * Carries out file requests on one worker thread, or directly on the calling thread for immediate
 * reads. Submitting puts a request in a locked pending list and wakes the worker, which sorts by
 * priority, waits for dependencies, does the work and reports through a callback or the status
 * field. The worker reads through cache A or files registered by id, immediate reads through cache
 * B, each cache under its own lock. The service must exist before a submission, which finds it
 * through the global pointer. The closing functions keep a job's status and fence inside its pool
 * record.
 */
#include "objects/async/async_file_reader.h"

#include <cstring>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "services/logging/format_string.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {

AsyncFileReader* g_asyncFileReader = nullptr;

namespace {

constexpr uint16_t kFileReaderTextLabel = 14;
constexpr uint64_t kLocalListCapacity = 16;

// A range whose destination is missing or whose size no destination can
// hold is refused without touching the file.
bool RangeIsUsable(const ReadRange& range) {
    // A null destination is accepted for a size of 0, since nothing is written then.
    return (range.destination != nullptr || range.size == 0) &&
           range.size <= static_cast<uint64_t>(INT64_MAX);
}

void ReportOpenFailure(const ShortString& path) {
    std::string text;
    FormatString(text, "Could not open file '%s' for reading", ShortString_CStr(path));
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
}

// Needs at least one entry, as count - 1 would wrap at 0. Shifting the rest down keeps the
// requests in order of arrival.
void EraseFront(LabeledArray<FileReadRequest*>& list) {
    std::memmove(list.data, list.data + 1, (list.count - 1) * sizeof(FileReadRequest*));
    --list.count;
}

void Resubmit(void* request) { AsyncFileReader_Submit(static_cast<FileReadRequest*>(request)); }

int32_t ReadRanges(AsyncFileReader* service, FileReadRequest* request) {
    // Held through all the reads, because the handle may lie in a cache slot that a close by path
    // from another thread would otherwise shut midway.
    RecursiveMutexLock lock(&service->cacheALock, kFileReaderSpin);
    FileHandle* handle = request->fileId != 0 ? FileRegistry_Find(service, request->fileId)
                                              : FileHandleCache_Get(&service->cacheA, request->path);
    ReadRange single{request->offset, request->destination, request->size};
    const ReadRange* ranges = &single;
    uint64_t count = 1;
    if (request->rangeList != nullptr) {
        ranges = request->rangeList->ranges;
        // A negative count is taken as no ranges, so it cannot turn into a huge unsigned one.
        count = request->rangeList->count > 0 ? static_cast<uint64_t>(request->rangeList->count) : 0;
    }
    LabeledArray_ResizeZeroed8(request->rangeResults, count);
    bool failed = false;
    bool shortRead = false;
    const bool open = handle != nullptr && FileHandle_IsOpen(handle);
    for (uint64_t i = 0; i < count; ++i) {
        const ReadRange& range = ranges[i];
        uint64_t got = 0;
        const bool usable = open && RangeIsUsable(range);
        if (usable)
            got = FileHandle_Read(handle, range.offset, range.size, range.destination, request->readFlags);
        request->bytesRead += got;
        request->rangeResults.data[i] = got;
        // This test comes before the one for 0 bytes, so a range of size 0 counts as complete
        // rather than failed.
        if (usable && got == range.size) continue;
        // A failed range does not stop the ones after it. Sizes 100 and 50 that yield 100 and 20
        // bytes end as short; had the second yielded 0, the whole request would be failed, which
        // outranks short.
        if (!usable || got == 0 || got > range.size)
            failed = true;
        else
            shortRead = true;
    }
    return failed ? kFileReadFailed : shortRead ? kFileReadShort : kFileReadComplete;
}

int32_t CloseId(AsyncFileReader* service, uint64_t fileId) {
    Id64Map<FileHandle>::Bucket* bucket = Id64Map_Find(&service->registry, &fileId);
    // Closing an id that is not registered counts as done.
    if (bucket == service->registry.End()) return kFileReadComplete;
    FileHandle* handle = bucket->value;
    // When the close fails the entry stays registered, so the id can still be found and closed
    // again.
    if (!FileHandle_Close(handle)) {
        std::string text;
        FormatString(text, "Could not close the file registered under id %llu",
                     static_cast<unsigned long long>(fileId));
        LogReport_Simple(text.c_str(), __FILE__, __LINE__);
        return kFileReadFailed;
    }
    // The bucket is marked deleted in place and the count lowered by hand. The handle was taken
    // from the bucket beforehand, so it can still be released below.
    bucket->hash = kDenseHashDeleted;
    --service->registry.count;
    FileHandle_Close(handle);  // already closed: no effect
    MemoryLabel_Release(handle, kFileReaderRecordLabel, __FILE__, __LINE__);
    return kFileReadComplete;
}

int32_t Handle(AsyncFileReader* service, FileReadRequest* request) {
    // Cancelling replaces the request's kind, so none of its work is done. A cancellation that
    // arrives after this line has no effect on the run.
    const int32_t kind = request->cancelled ? kFileReadCancelled : request->kind;
    int32_t status = kFileReadFailed;
    switch (kind) {
        case kFileReadRanges:
            status = ReadRanges(service, request);
            break;
        case kFileReadQuery: {
            const char* path = ShortString_CStr(request->path);
            const bool exists = FileSystem_Exists(path);
            // A missing file is a valid answer, not a failure: size 0, exists 0 and status
            // complete.
            request->querySize = exists ? FileSystem_Size(path) : 0;
            request->queryExists = exists ? 1 : 0;
            if (request->outSlot != nullptr) *request->outSlot = {request->querySize, request->queryExists};
            status = kFileReadComplete;
            break;
        }
        case kFileReadCancelled:
            status = kFileReadWasCancelled;
            break;
        case kFileReadOpenId:
            status = FileRegistry_Open(service, request->fileId, request->path) != nullptr ? kFileReadComplete
                                                                                           : kFileReadFailed;
            break;
        case kFileReadCloseId:
            status = CloseId(service, request->fileId);
            break;
        case kFileReadClosePath:
            AsyncFileReader_ClosePathEverywhere(service, request->path);
            break;
        default:
            break;
    }
    return status;
}

// With a callback the status field is not written here, and the callback gets the status as its
// argument. Otherwise the release store comes after all results, so a thread that sees the status
// with an acquire load also sees the data.
void Complete(FileReadRequest* request, int32_t status) {
    if (request->completion != nullptr)
        request->completion(request, status);
    else
        __atomic_store_n(&request->status, status, __ATOMIC_RELEASE);
}

void WorkerMain(void* service) { AsyncFileReader_WorkerLoop(static_cast<AsyncFileReader*>(service)); }

}  // namespace

void FileReadRequest_Init(FileReadRequest* request, uint16_t label) {
    // The zero fill has to come first, or it would wipe the label setup of the two members below.
    // It also leaves completion null, so an untouched request reports through its status field.
    std::memset(static_cast<void*>(request), 0, sizeof *request);
    ShortString_InitWithLabel(request->path, label);
    LabeledArray_Init(request->rangeResults, label);
}

// The destination buffers are not freed here; they stay with whoever supplied them.
void FileReadRequest_Destroy(FileReadRequest* request) {
    ShortString_Destroy(request->path);
    LabeledArray_FreeAndReset(request->rangeResults);
}

void FileHandleCache_Construct(FileHandleCache* cache, uint16_t label) {
    cache->label = label;
    for (uint32_t i = 0; i < kFileHandleCacheSize; ++i) {
        cache->handles[i] = FileHandle{};
        ShortString_InitWithLabel(cache->paths[i], label);
        // Stamp 0 marks an unused slot, which makes it the first choice for replacement.
        cache->stamps[i] = 0;
    }
    cache->useCounter = 0;
}

// Finds the slot that holds the path, or opens the file in the least recently used one. The result
// points into the cache and can be closed or reused by a later call, so callers keep the cache's
// lock while they use it.
FileHandle* FileHandleCache_Get(FileHandleCache* cache, const ShortString& path) {
    const size_t length = ShortString_Size(path);
    if (length == 0) return nullptr;
    // Counting up before the stamp is taken gives used slots at least 1, which keeps them apart
    // from the unused ones at 0.
    ++cache->useCounter;
    for (uint32_t i = 0; i < kFileHandleCacheSize; ++i) {
        // Unused slots have an empty path and cannot match, since an empty request was turned away
        // above.
        if (ShortString_Size(cache->paths[i]) == length &&
            std::memcmp(ShortString_CStr(cache->paths[i]), ShortString_CStr(path), length) == 0) {
            cache->stamps[i] = cache->useCounter;
            return &cache->handles[i];
        }
    }
    // The smallest stamp loses its place, and the lowest index wins a tie: stamps 5, 2 and 9
    // select index 1.
    uint32_t victim = 0;
    for (uint32_t i = 1; i < kFileHandleCacheSize; ++i)
        if (cache->stamps[i] < cache->stamps[victim]) victim = i;
    FileHandle* handle = &cache->handles[victim];
    if (FileHandle_IsOpen(handle)) FileHandle_Close(handle);
    if (FileHandle_Open(handle, ShortString_CStr(path), 0)) {
        cache->stamps[victim] = cache->useCounter;
        ShortString_Assign(cache->paths[victim], ShortString_CStr(path), length);
        return handle;
    }
    ReportOpenFailure(path);
    // The old file is already closed, so its path must go too, or a later request for it would
    // match a closed handle. The failure is not remembered, and the next request tries to open the
    // file again.
    cache->stamps[victim] = 0;
    ShortString_Assign(cache->paths[victim], "", 0);
    return nullptr;
}

void FileHandleCache_ClosePath(FileHandleCache* cache, const ShortString& path) {
    const size_t length = ShortString_Size(path);
    if (length == 0) return;
    for (uint32_t i = 0; i < kFileHandleCacheSize; ++i) {
        if (ShortString_Size(cache->paths[i]) != length ||
            std::memcmp(ShortString_CStr(cache->paths[i]), ShortString_CStr(path), length) != 0)
            continue;
        FileHandle_Close(&cache->handles[i]);
        // Clearing the path makes the next request for it open the file anew.
        ShortString_Assign(cache->paths[i], "", 0);
        cache->stamps[i] = 0;
    }
}

void FileHandleCache_CloseAll(FileHandleCache* cache) {
    for (uint32_t i = 0; i < kFileHandleCacheSize; ++i) {
        if (FileHandle_IsOpen(&cache->handles[i])) FileHandle_Close(&cache->handles[i]);
        ShortString_Assign(cache->paths[i], "", 0);
        cache->stamps[i] = 0;
    }
}

void FileHandleCache_Destroy(FileHandleCache* cache) {
    FileHandleCache_CloseAll(cache);
    for (ShortString& path : cache->paths) ShortString_Destroy(path);
}

void AsyncFileReader_Construct(AsyncFileReader* service, uint16_t label) {
    // The service lies in raw storage, so its members are constructed in place;
    // AsyncFileReader_Destroy runs the matching destructor.
    new (service) AsyncFileReader();
    LabeledArray_Init(service->pending, label);
    ShortString_InitWithLabel(service->text, kFileReaderTextLabel);
    service->firstFurtherWord = 2;
    service->secondFurtherWord = 0x10000;
    FileHandleCache_Construct(&service->cacheA, label);
    FileHandleCache_Construct(&service->cacheB, label);
    service->registry.label = label;
    service->label = label;
    service->worker = nullptr;
}

AsyncFileReader* AsyncFileReader_Create(uint16_t label) {
    auto* service = static_cast<AsyncFileReader*>(
        MemoryLabel_Allocate(sizeof(AsyncFileReader), alignof(AsyncFileReader), label, __FILE__, __LINE__));
    AsyncFileReader_Construct(service, label);
    // Set before the thread starts, because requests that wait on a fence are resubmitted through
    // this pointer.
    g_asyncFileReader = service;
    service->worker = Platform_ThreadCreate(WorkerMain, service);
    return service;
}

void AsyncFileReader_Shutdown(AsyncFileReader* service) {
    // The flag is set before the signal, so a worker woken from its wait finds it. Joining comes
    // before any teardown because the worker uses the lists and caches until it returns.
    service->quit.store(1, std::memory_order_release);
    FastSemaphore_Signal(&service->wake, 1);
    Platform_ThreadJoin(service->worker);
    service->worker = nullptr;
    if (g_asyncFileReader == service) g_asyncFileReader = nullptr;
    // Copied out because the label lives in the record that is destroyed next.
    const uint16_t label = service->label;
    AsyncFileReader_Destroy(service);
    MemoryLabel_Release(service, label, __FILE__, __LINE__);
}

// The worker must have stopped. Requests still in the pending list are not completed or freed;
// just the list goes, and the service's own storage is left to the caller.
void AsyncFileReader_Destroy(AsyncFileReader* service) {
    FileHandleCache_Destroy(&service->cacheA);
    FileHandleCache_Destroy(&service->cacheB);
    for (Id64Map<FileHandle>::Bucket& bucket : service->registry) {
        FileHandle_Close(bucket.value);
        MemoryLabel_Release(bucket.value, kFileReaderRecordLabel, __FILE__, __LINE__);
    }
    service->registry.Clear();
    ShortString_Destroy(service->text);
    LabeledArray_FreeAndReset(service->pending);
    service->~AsyncFileReader();
}

// Queues the pointer and not a copy, so the request must stay alive until it is reported. It is in
// the list before the signal, so the woken worker finds it, and the lock is released first so the
// worker does not wake into it.
void AsyncFileReader_Submit(FileReadRequest* request) {
    AsyncFileReader* service = g_asyncFileReader;
    {
        RecursiveMutexLock lock(&service->pendingLock, kFileReaderSpin);
        LabeledArray_PushBack(service->pending, request);
    }
    service->submissions.fetch_add(1, std::memory_order_relaxed);
    FastSemaphore_Signal(&service->wake, 1);
}

void AsyncFileReader_SubmitMarked(FileReadRequest* request) {
    // Marked before submitting: in the other order a fast worker could finish first and have its
    // final status overwritten by the queued mark.
    __atomic_store_n(&request->status, kFileReadQueued, __ATOMIC_RELEASE);
    AsyncFileReader_Submit(request);
}

// Reads a single range by path on the calling thread; the file id, range list, dependency and
// cancel flag are not looked at. Cache B has its own lock, so the call does not wait for reads the
// worker makes under cache A's.
void AsyncFileReader_ReadNow(FileReadRequest* request) {
    AsyncFileReader* service = g_asyncFileReader;
    int32_t status;
    {
        RecursiveMutexLock lock(&service->cacheBLock, kFileReaderSpin);
        FileHandle* handle = FileHandleCache_Get(&service->cacheB, request->path);
        const ReadRange range{request->offset, request->destination, request->size};
        uint64_t got = 0;
        const bool usable = handle != nullptr && FileHandle_IsOpen(handle) && RangeIsUsable(range);
        if (usable)
            got = FileHandle_Read(handle, range.offset, range.size, range.destination, request->readFlags);
        request->bytesRead = got;
        // Of 4096 bytes asked for, 4096 is complete, 1000 is short and 0 is failed.
        if (usable && got == range.size)
            status = kFileReadComplete;
        else if (!usable || got == 0 || got > range.size)
            status = kFileReadFailed;
        else
            status = kFileReadShort;
    }
    // Reported after the lock is released, so a callback does not run while cache B is held.
    Complete(request, status);
}

void AsyncFileReader_WorkerLoop(AsyncFileReader* service) {
    LabeledArray<FileReadRequest*> one;
    LabeledArray<FileReadRequest*> two;
    LabeledArray_Init(one, kFileReaderRecordLabel);
    LabeledArray_Init(two, kFileReaderRecordLabel);
    LabeledArray_SetCapacity(one, kLocalListCapacity);
    LabeledArray_SetCapacity(two, kLocalListCapacity);
    while (service->quit.load(std::memory_order_acquire) == 0) {
        FastSemaphore_Wait(&service->wake);
        // One wake drains everything that is waiting, so later signals may find nothing to do. The
        // quit flag is tested again once the lists have run dry.
        while (AsyncFileReader_ProcessOne(service, &one, &two)) {
        }
    }
    LabeledArray_FreeAndReset(one);
    LabeledArray_FreeAndReset(two);
}

// Handles at most one request per call and answers false when none is left. The pending list is
// emptied into the local ones each time, so an urgent request that arrives late overtakes ordinary
// ones already taken. Pending A, B and C with priorities 0, 1 and 0 run as B, A, C.
bool AsyncFileReader_ProcessOne(AsyncFileReader* service, LabeledArray<FileReadRequest*>* listOne,
                                LabeledArray<FileReadRequest*>* listTwo) {
    {
        RecursiveMutexLock lock(&service->pendingLock, kFileReaderSpin);
        for (FileReadRequest* request : service->pending)
            LabeledArray_PushBack(request->priority == 0 ? *listOne : *listTwo, request);
        service->pending.count = 0;
    }
    if (listOne->count == 0 && listTwo->count == 0) return false;
    LabeledArray<FileReadRequest*>* list = listTwo->count != 0 ? listTwo : listOne;
    FileReadRequest* request = list->data[0];
    // A cancelled request does not wait for its dependency and is reported at once.
    if (!request->cancelled && !JobFence_IsComplete(request->dependency)) {
        // Taken out of the local list: it comes back once, through the
        // resubmission, and requests behind it go on meanwhile.
        EraseFront(*list);
        JobFence_OnComplete(nullptr, Resubmit, request, request->dependency);
        return true;
    }
    Complete(request, Handle(service, request));
    // Moves list pointers without reading the request, whose owner may already have reused it
    // after the report.
    EraseFront(*list);
    return true;
}

// The two locks are taken one after the other and not held together, so no lock order arises
// between them. Files registered by id stay open.
void AsyncFileReader_ClosePathEverywhere(AsyncFileReader* service, const ShortString& path) {
    {
        RecursiveMutexLock lock(&service->cacheALock, kFileReaderSpin);
        FileHandleCache_ClosePath(&service->cacheA, path);
    }
    RecursiveMutexLock lock(&service->cacheBLock, kFileReaderSpin);
    FileHandleCache_ClosePath(&service->cacheB, path);
}

FileHandle* FileRegistry_Open(AsyncFileReader* service, uint64_t fileId, const ShortString& path) {
    auto* handle = static_cast<FileHandle*>(
        MemoryLabel_Allocate(sizeof(FileHandle), 8, kFileReaderRecordLabel, __FILE__, __LINE__));
    *handle = FileHandle{};
    // An empty path is treated like a failed open: it is reported, the new handle is released and
    // nothing is registered.
    if (ShortString_Size(path) != 0 && FileHandle_Open(handle, ShortString_CStr(path), 1)) {
        Id64Map_Insert(&service->registry, &fileId, &handle);
        return handle;
    }
    ReportOpenFailure(path);
    MemoryLabel_Release(handle, kFileReaderRecordLabel, __FILE__, __LINE__);
    return nullptr;
}

FileHandle* FileRegistry_Find(AsyncFileReader* service, uint64_t fileId) {
    Id64Map<FileHandle>::Bucket* bucket = Id64Map_Find(&service->registry, &fileId);
    return bucket == service->registry.End() ? nullptr : bucket->value;
}

// Existing entries keep their values: growing from 2 to 5 zeroes entries 2, 3 and 4, and shrinking
// zeroes nothing.
void LabeledArray_ResizeZeroed8(LabeledArray<uint64_t>& array, uint64_t n) {
    const uint64_t old = array.count;
    LabeledArray_Resize(array, n);
    for (uint64_t i = old; i < n; ++i) array.data[i] = 0;
}

char* ShortString_MutableAt(ShortString& string, size_t index) {
    // Borrowed (external) text is copied into storage of the string's own first.
    const size_t length = ShortString_Size(string);
    if (string.Mode() == ShortStringMode::External) {
        std::string copy(ShortString_CStr(string), length);
        // Emptying the string first ends its tie to the external text, so the second assignment
        // writes into its own storage. The index is not checked against the length.
        ShortString_Assign(string, "", 0);
        ShortString_Assign(string, copy.data(), copy.size());
    }
    char* data = const_cast<char*>(ShortString_CStr(string));
    return data + index;
}

// The slash is added whatever the parts hold: "a" and "b" give "a/b", while "a/" and "b" give
// "a//b". Since out is constructed first, it must not be one of the inputs.
void Path_Join(ShortString* out, const ShortString& first, const ShortString& second) {
    ShortString_InitWithLabel(*out, kMemoryLabelTemp);
    ShortString_AppendString(*out, first);
    ShortString_PushBackChar(*out, '/');
    ShortString_AppendString(*out, second);
}

}  // namespace orrery

namespace orrery {

// Fixes the layout used below: the status fits in user[0], and the fence fills user[1] and
// user[2].
static_assert(sizeof(int32_t) <= sizeof(uint64_t) && sizeof(JobFence) == 2 * sizeof(uint64_t));

namespace {
void StoreStatus(PoolRecord* record, int32_t status) {
    // Copied as bytes because the slot is a wider integer; PooledRequest_Status reads the same
    // leading bytes back.
    std::memcpy(&record->user[0], &status, sizeof status);
}
}  // namespace

int32_t PooledRequest_Status(const PoolRecord* record) {
    int32_t status;
    std::memcpy(&status, &record->user[0], sizeof status);
    return status;
}
JobFence PooledRequest_Fence(const PoolRecord* record) {
    JobFence fence;
    std::memcpy(static_cast<void*>(&fence), &record->user[1], sizeof fence);
    return fence;
}
void PooledRequest_SetFence(PoolRecord* record, JobFence fence) {
    std::memcpy(&record->user[1], &fence, sizeof fence);
}
JobFence PooledRequest_Fence2(const PoolRecord2* record) {
    JobFence fence;
    std::memcpy(static_cast<void*>(&fence), &record->user[1], sizeof fence);
    return fence;
}
void PooledRequest_SetFence2(PoolRecord2* record, JobFence fence) {
    std::memcpy(&record->user[1], &fence, sizeof fence);
}

// The status is stored before the signal, so whoever waits on the fence can read it afterwards.
// The release comes last because the fence is read from the record; without recycle the record
// stays with its holder.
void PooledRequest_CompleteWithStatus(PooledRequestJob* job, int32_t status) {
    auto* record = static_cast<PoolRecord*>(job->userData);
    StoreStatus(record, status);
    JobFence_Signal(PooledRequest_Fence(record));
    if (job->recycle) FixedPool_Release(&record);  // reset, reuse count + 1, back on the free stack
}

void PooledRequest_CompleteFailFlag(PooledRequestJob* job, int32_t status) {
    auto* record = static_cast<PoolRecord*>(job->userData);
    // Status 0 is stored as 2 and any other as 3. The record is not returned to the pool here.
    StoreStatus(record, 2 + (status != 0 ? 1 : 0));
    JobFence_Signal(PooledRequest_Fence(record));
}

// The status is dropped, so waiters learn just that the work has ended. The fence is signalled
// before the release gives the record up for reuse.
void PooledRequest_CompleteAndRecycle(PooledRequestJob* job, int32_t) {
    auto* record = static_cast<PoolRecord2*>(job->userData);
    JobFence_Signal(PooledRequest_Fence2(record));
    FixedPool2_Release(&record);
}

}  // namespace orrery
