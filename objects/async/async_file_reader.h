// The asynchronous file-read service: one worker thread reads byte ranges of
// files for submitted requests, keeping recently used files open in a small
// cache, and sets each request's status or calls its completion routine.
// Files can also be opened under a 64-bit id and read by that id. A request
// may wait for a job fence; it is then taken aside and resubmitted when the
// fence completes. AsyncFileReader_ReadNow reads synchronously through a
// second cache of its own.
//
//   AsyncFileReader* reader = AsyncFileReader_Create(label);   // starts the worker
//   AsyncFileReader_SubmitMarked(&request);                   // status 1 until done
//   ...
//   AsyncFileReader_Shutdown(reader);                          // joins the worker
//
// Threads: submitters run anywhere (the pending list is under its mutex); the
// worker alone touches its local lists, cache A and the registry; cache B is
// held under its own mutex for a whole synchronous read. The service does not
// own requests.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/threading/fast_semaphore.h"
#include "core/containers/labeled_array.h"
#include "core/threading/recursive_mutex.h"
#include "core/strings/short_string.h"
#include "objects/id64_map.h"
#include "platform/thread.h"
#include "services/platform/file_service.h"
#include "services/jobs/job_fence.h"

namespace orrery {

struct ReadRange {
    uint64_t offset;
    void* destination;
    uint64_t size;
};
struct ReadRangeList {
    ReadRange* ranges;
    int32_t count;
};
struct FileQueryResult {
    uint64_t size;
    uint8_t exists;
};

enum FileReadKind : int32_t {
    kFileReadRanges = 0,
    kFileReadQuery = 1,
    kFileReadCancelled = 3,
    kFileReadOpenId = 4,
    kFileReadCloseId = 5,
    kFileReadClosePath = 6,
};
enum FileReadStatus : int32_t {
    kFileReadComplete = 0,
    kFileReadQueued = 1,
    kFileReadFailed = 2,
    kFileReadShort = 4,
    kFileReadWasCancelled = 5,
};

struct FileReadRequest {
    ShortString path;
    int32_t status;
    int32_t kind;
    int32_t priority;  // non-zero: taken before every normal request
    int32_t readFlags;
    void (*completion)(FileReadRequest* request, int32_t status);  // may be null
    FileQueryResult* outSlot;                                      // may be null
    uint64_t querySize;
    uint8_t queryExists;
    uint8_t cancelled;
    uint64_t offset;
    uint64_t size;
    void* destination;
    uint64_t bytesRead;
    ReadRangeList* rangeList;  // null: the single range above
    LabeledArray<uint64_t> rangeResults;
    uint64_t fileId;  // non-zero: the file comes from the registry
    JobFence dependency;
};

// A request with empty texts and zeroes, its arrays under the label.
void FileReadRequest_Init(FileReadRequest* request, uint16_t label);
void FileReadRequest_Destroy(FileReadRequest* request);

inline constexpr uint32_t kFileHandleCacheSize = 10;

struct FileHandleCache {
    uint16_t label;
    FileHandle handles[kFileHandleCacheSize];
    ShortString paths[kFileHandleCacheSize];
    uint32_t stamps[kFileHandleCacheSize];
    uint32_t useCounter;
};

void FileHandleCache_Construct(FileHandleCache* cache, uint16_t label);
FileHandle* FileHandleCache_Get(FileHandleCache* cache, const ShortString& path);
void FileHandleCache_ClosePath(FileHandleCache* cache, const ShortString& path);
void FileHandleCache_CloseAll(FileHandleCache* cache);
void FileHandleCache_Destroy(FileHandleCache* cache);

inline constexpr uint16_t kFileReaderRecordLabel = 62;
inline constexpr uint32_t kFileReaderSpin = 200;

struct AsyncFileReader {
    RecursiveMutex pendingLock;
    LabeledArray<FileReadRequest*> pending;
    FastSemaphore wake;
    std::atomic<uint32_t> submissions;
    std::atomic<uint8_t> quit;
    ShortString text;  // label 14
    uint64_t firstFurtherWord;   // 2
    uint64_t secondFurtherWord;  // 0x10000
    RecursiveMutex cacheALock;
    FileHandleCache cacheA;  // the worker's
    RecursiveMutex cacheBLock;
    FileHandleCache cacheB;  // synchronous reads'
    Id64Map<FileHandle> registry;
    uint16_t label;
    PlatformThread* worker;
};

extern AsyncFileReader* g_asyncFileReader;

void AsyncFileReader_Construct(AsyncFileReader* service, uint16_t label);
// Constructs the global service and starts its worker thread.
AsyncFileReader* AsyncFileReader_Create(uint16_t label);
// Stops and joins the worker, closes every file and frees the service.
void AsyncFileReader_Shutdown(AsyncFileReader* service);
void AsyncFileReader_Destroy(AsyncFileReader* service);

void AsyncFileReader_Submit(FileReadRequest* request);
void AsyncFileReader_SubmitMarked(FileReadRequest* request);
void AsyncFileReader_ReadNow(FileReadRequest* request);
void AsyncFileReader_WorkerLoop(AsyncFileReader* service);
bool AsyncFileReader_ProcessOne(AsyncFileReader* service, LabeledArray<FileReadRequest*>* listOne,
                                LabeledArray<FileReadRequest*>* listTwo);
void AsyncFileReader_ClosePathEverywhere(AsyncFileReader* service, const ShortString& path);

FileHandle* FileRegistry_Open(AsyncFileReader* service, uint64_t fileId, const ShortString& path);
FileHandle* FileRegistry_Find(AsyncFileReader* service, uint64_t fileId);

// Helpers of the request records.
void LabeledArray_ResizeZeroed8(LabeledArray<uint64_t>& array, uint64_t n);
char* ShortString_MutableAt(ShortString& string, size_t index);
// first + '/' + second into out, under the temporary label 1.
void Path_Join(ShortString* out, const ShortString& first, const ShortString& second);

// A stored {path, offset, size} record.
struct StreamedRange {
    ShortString path;
    uint64_t offset;
    uint64_t size;
};
// Its checked read is the stream code's (serialize/classes/streamed_range_transfer.h).

}  // namespace orrery

#include "core/memory/fixed_pool.h"

namespace orrery {

// The job a pooled read request runs as: its user data is the pooled record.
// A record keeps its status in its first user word and its fence in the
// other two.
struct PooledRequestJob {
    void* userData;
    uint8_t recycle;  // first kind only: give the record back to its pool
};
int32_t PooledRequest_Status(const PoolRecord* record);
JobFence PooledRequest_Fence(const PoolRecord* record);
void PooledRequest_SetFence(PoolRecord* record, JobFence fence);
JobFence PooledRequest_Fence2(const PoolRecord2* record);
void PooledRequest_SetFence2(PoolRecord2* record, JobFence fence);

// Stores the status, completes the fence, and recycles when asked.
void PooledRequest_CompleteWithStatus(PooledRequestJob* job, int32_t status);
// Stores 2 + (status != 0) and completes the fence.
void PooledRequest_CompleteFailFlag(PooledRequestJob* job, int32_t status);
// Stores nothing, completes the fence and always recycles (second pool).
void PooledRequest_CompleteAndRecycle(PooledRequestJob* job, int32_t status);

}  // namespace orrery
