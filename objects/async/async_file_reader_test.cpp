/*
 * Checks the file reader without a worker thread, so that each step happens at a known point on
 * the test's own thread. The fixture builds a service, installs it as the global one and owns the
 * two lists a worker would keep. A test fills requests, submits them, then drains the service by
 * hand and looks at statuses, buffers, caches and logged text. Tests outside the fixture cover the
 * id hash and map, the pooled-request callbacks and path joining, which need no service.
 */
#include "objects/async/async_file_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 30;

// Robert Jenkins' 32-bit integer hash as published (shift-add form), on
// unsigned arithmetic (logical right shifts).
uint32_t PublishedJenkins(uint32_t a) {
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

TEST(Jenkins32, MatchesThePublishedHashAndCombinesHalves) {
    EXPECT_EQ(Jenkins32_Hash(0), 0x6B4ED927u);
    EXPECT_EQ(Jenkins32_Hash(1), 0xB48681B6u);
    for (uint32_t key : {0u, 1u, 2u, 7u, 255u, 0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(Jenkins32_Hash(key), PublishedJenkins(key)) << key;
    // The halves are hashed apart and combined by exclusive-or: 1 gives 0xB48681B6, 2 gives
    // 0xE267B84C, and together they make 0x56E139FA.
    const uint64_t key = 0x0000000100000002ull;
    EXPECT_EQ(Jenkins32_Hash64(&key), 0x56E139FAu);
    // Equal halves cancel out under the exclusive-or, so an id whose two words match hashes to 0.
    const uint64_t same = 0x1234567812345678ull;
    EXPECT_EQ(Jenkins32_Hash64(&same), 0u);

    Id64Map<FileHandle> map(kLabel);
    FileHandle* value = nullptr;
    Id64Map_Insert(&map, &key, &value);
    // The bucket holds the hash with its two low bits cleared, here 0x56E139F8, so a raw hash must
    // be masked before it is compared with a stored one.
    EXPECT_EQ(Id64Map_Find(&map, &key)->hash, 0x56E139FAu & ~3u);
}

TEST(Id64Map, GrowsBeyondSixtyFourBucketsAndFindsEveryId) {
    Id64Map<FileHandle> map(kLabel);
    std::vector<FileHandle> handles(200);
    for (uint64_t i = 0; i < 200; ++i) {
        // Both words vary with i and are never equal, which keeps the ids away from the shared
        // hash 0. For i = 3 the id is 0x300000016.
        const uint64_t id = (i << 32) | (i * 7 + 1);
        FileHandle* h = &handles[i];
        EXPECT_TRUE(Id64Map_Insert(&map, &id, &h).inserted);
    }
    EXPECT_GE(map.BucketCount(), 256u);
    for (uint64_t i = 0; i < 200; ++i) {
        const uint64_t id = (i << 32) | (i * 7 + 1);
        Id64Map<FileHandle>::Bucket* b = Id64Map_Find(&map, &id);
        ASSERT_NE(b, map.End());
        EXPECT_EQ(b->value, &handles[i]);
    }
    // Only i = 0 gives a high word of 0, and its id is 1, so 12345 was never inserted.
    const uint64_t absent = 12345;
    EXPECT_EQ(Id64Map_Find(&map, &absent), map.End());
    FileHandle* dup = nullptr;
    // This is the id made for i = 0. A second insert of it must report that nothing was added.
    const uint64_t first = 1;
    EXPECT_FALSE(Id64Map_Insert(&map, &first, &dup).inserted);
}

// A completion routine receives only the request and the status, so the log it appends to has to
// be reachable through a global. SetUp points it at the current fixture's vector.
std::vector<std::string>* g_order;
void LogCompletion(FileReadRequest* request, int32_t status) {
    // A request with a completion routine gets its status from that routine, so the routine must
    // store it itself.
    request->status = status;
    g_order->push_back(std::string(ShortString_CStr(request->path)) + ":" + std::to_string(status));
}

// Files in a scratch directory, and a service whose worker is not started:
// the tests drive AsyncFileReader_ProcessOne themselves.
class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orrery_reader_XXXXXX";
        dir = mkdtemp(pattern);
        g_order = &order;
        // The service is constructed in raw labelled memory, so TearDown has to destroy it and
        // release the memory as two separate steps, under the same label.
        service = static_cast<AsyncFileReader*>(MemoryLabel_Allocate(
            sizeof(AsyncFileReader), alignof(AsyncFileReader), kLabel, __FILE__, __LINE__));
        AsyncFileReader_Construct(service, kLabel);
        // Submitting takes only a request and finds the service through this global, so it must be
        // set before a test submits anything.
        g_asyncFileReader = service;
        // ProcessOne works on lists passed in by its caller. Keeping them in the fixture lets
        // requests stay in them between calls and lets a test inspect them.
        LabeledArray_Init(one, kFileReaderRecordLabel);
        LabeledArray_Init(two, kFileReaderRecordLabel);
    }
    void TearDown() override {
        for (auto& r : requests) FileReadRequest_Destroy(r.get());
        LabeledArray_FreeAndReset(one);
        LabeledArray_FreeAndReset(two);
        AsyncFileReader_Destroy(service);
        MemoryLabel_Release(service, kLabel, __FILE__, __LINE__);
        g_asyncFileReader = nullptr;
        // rmdir removes only an empty directory, so the files recorded by Write have to go first.
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(dir.c_str());
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        files.push_back(path);
        return path;
    }
    // The service keeps plain pointers to requests it does not own. Each request is therefore
    // allocated separately, so its address holds while the vector grows, and it lives until
    // TearDown.
    FileReadRequest* Request(const std::string& path, int32_t kind = kFileReadRanges) {
        requests.push_back(std::make_unique<FileReadRequest>());
        FileReadRequest* r = requests.back().get();
        FileReadRequest_Init(r, kLabel);
        ShortString_Assign(r->path, path.data(), path.size());
        r->kind = kind;
        return r;
    }
    void Drain() {
        // Stops when ProcessOne reports no work. A request set aside for an unfinished fence does
        // not keep the loop going.
        while (AsyncFileReader_ProcessOne(service, &one, &two)) {
        }
    }
    ShortString Path(const std::string& p) {
        ShortString s;
        ShortString_InitWithLabel(s, kLabel);
        ShortString_Assign(s, p.data(), p.size());
        return s;
    }

    std::string dir;
    std::vector<std::string> files;
    std::vector<std::string> order;
    std::vector<std::unique_ptr<FileReadRequest>> requests;
    AsyncFileReader* service = nullptr;
    LabeledArray<FileReadRequest*> one;
    LabeledArray<FileReadRequest*> two;
};

TEST_F(FileReaderTest, RangesReportPerRangeCountsAndAShortRead) {
    const std::string path = Write("data.bin", "ABCDEFGHIJKLM");  // 13 bytes
    char a[8] = {};
    char b[8] = {};
    // The first range takes bytes 0 to 7 in full. The second asks for 8 bytes from offset 8, but
    // only 5 of the 13 remain, so the results are 8 and 5, 13 in total, and one short range makes
    // the whole request short.
    ReadRange ranges[2] = {{0, a, 8}, {8, b, 8}};
    ReadRangeList list{ranges, 2};
    FileReadRequest* r = Request(path);
    r->rangeList = &list;
    AsyncFileReader_SubmitMarked(r);
    // The mark is visible here because nothing runs until Drain; with a live worker the status
    // could already have moved on.
    EXPECT_EQ(r->status, kFileReadQueued);
    Drain();
    EXPECT_EQ(r->status, kFileReadShort);
    ASSERT_EQ(r->rangeResults.count, 2u);
    EXPECT_EQ(r->rangeResults.data[0], 8u);
    EXPECT_EQ(r->rangeResults.data[1], 5u);
    EXPECT_EQ(r->bytesRead, 13u);
    EXPECT_EQ(std::string(a, 8), "ABCDEFGH");
    EXPECT_EQ(std::string(b, 5), "IJKLM");
}

TEST_F(FileReaderTest, UnopenableFileFailsEveryRangeAndNamesThePath) {
    // The capture must exist before Drain, since the failure is logged while the request is being
    // processed.
    LogCapture capture;
    char a[4];
    ReadRange ranges[3] = {{0, a, 4}, {4, a, 4}, {8, a, 4}};
    ReadRangeList list{ranges, 3};
    FileReadRequest* r = Request(dir + "/missing.bin");
    r->rangeList = &list;
    AsyncFileReader_Submit(r);
    Drain();
    EXPECT_EQ(r->status, kFileReadFailed);
    EXPECT_TRUE(capture.Contains("missing.bin"));
}

TEST_F(FileReaderTest, BadRangesAreRefusedAndReadsStayInsideTheFile) {
    const std::string path = Write("small.bin", "0123");
    struct Case {
        uint64_t offset;
        bool nullDestination;
        uint64_t size;
        int32_t status;
        uint64_t got;
    } cases[] = {
        {0, true, 4, kFileReadFailed, 0},              // no destination
        {0, false, ~uint64_t{0}, kFileReadFailed, 0},  // a size no buffer holds
        {100, false, 4, kFileReadFailed, 0},           // past the end: nothing read
        {2, false, 4, kFileReadShort, 2},              // across the end
        {0, false, 0, kFileReadComplete, 0},           // empty range
    };
    // A range starting past the end fails, while one that crosses the end is short: offset 2 in
    // the 4-byte file yields 2 of 4 bytes. An empty range is complete because it got the zero
    // bytes it asked for. The huge size must be refused before any read, as the buffer holds 8
    // bytes.
    for (const Case& c : cases) {
        char buffer[8] = {};
        FileReadRequest* r = Request(path);
        r->offset = c.offset;
        r->size = c.size;
        r->destination = c.nullDestination ? nullptr : buffer;
        AsyncFileReader_Submit(r);
        Drain();
        EXPECT_EQ(r->status, c.status) << c.offset << " " << c.size;
        EXPECT_EQ(r->bytesRead, c.got);
    }
    // An empty path yields null instead of a cache slot.
    EXPECT_EQ(FileHandleCache_Get(&service->cacheA, Path("")), nullptr);
}

TEST_F(FileReaderTest, PriorityRequestsGoFirstAndCancelledOnesTouchNoFile) {
    const std::string path = Write("p.bin", "xy");
    char buffer[2];
    for (const char* name : {"n1", "n2", "n3"}) {
        FileReadRequest* r = Request(path);
        ShortString_Assign(r->path, path.data(), path.size());
        r->destination = buffer;
        r->size = 2;
        r->completion = LogCompletion;
        (void)name;
        AsyncFileReader_Submit(r);
    }
    // Submitted last but expected first. Its path names no file, so an attempt to open it would
    // end in status 2; the logged 5 shows that cancellation is checked before the file is touched.
    FileReadRequest* urgent = Request(dir + "/never-opened.bin");
    urgent->priority = 1;
    urgent->cancelled = 1;
    urgent->completion = LogCompletion;
    AsyncFileReader_Submit(urgent);
    Drain();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], dir + "/never-opened.bin:5");
    // The three normal requests share one path, so these entries show that all of them follow the
    // urgent one, not their order among themselves.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(order[i], path + ":0");
    // The counter includes the cancelled request as well.
    EXPECT_EQ(service->submissions.load(), 4u);
}

TEST_F(FileReaderTest, FencedRequestWaitsAsideAndCompletesOnce) {
    const std::string path = Write("f.bin", "abc");
    char buffer[3];
    FileReadRequest* fenced = Request(path);
    fenced->destination = buffer;
    fenced->size = 3;
    fenced->completion = LogCompletion;
    // The fence is still pending at submission, so the request cannot run in the first Drain.
    fenced->dependency = JobFence_CreatePending();
    FileReadRequest* behind = Request(path);
    behind->destination = buffer;
    behind->size = 1;
    behind->completion = LogCompletion;
    AsyncFileReader_Submit(fenced);
    AsyncFileReader_Submit(behind);
    Drain();
    EXPECT_EQ(order, (std::vector<std::string>{path + ":0"}));  // the one behind went on
    // The waiting request has left the working list, so it does not block later ones or get
    // polled.
    EXPECT_EQ(one.count, 0u);
    // Completing the fence puts the request back among the pending ones; the Drain that follows
    // does the read.
    JobFence_Signal(fenced->dependency);  // resubmits it
    Drain();
    EXPECT_EQ(order.size(), 2u);
    Drain();
    EXPECT_EQ(order.size(), 2u);  // exactly once
}

TEST_F(FileReaderTest, CacheEvictsTheLeastRecentlyUsedOfTenPaths) {
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i) paths.push_back(Write("c" + std::to_string(i), "z"));
    for (int i = 0; i < 3; ++i) ASSERT_NE(FileHandleCache_Get(&service->cacheA, Path(paths[i])), nullptr);
    // Empty slots are filled in index order, so path i sits in slot i until the ten slots are
    // full.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ShortString_CStr(service->cacheA.paths[i]), paths[i]);
    for (int i = 3; i < 10; ++i) FileHandleCache_Get(&service->cacheA, Path(paths[i]));
    // A hit renews the stamp of slot 0, which leaves slot 1 with the oldest. The eleventh path
    // therefore replaces slot 1 and slot 0 survives.
    FileHandleCache_Get(&service->cacheA, Path(paths[0]));  // 0 is now recent; 1 is the oldest
    FileHandleCache_Get(&service->cacheA, Path(paths[10]));
    EXPECT_EQ(ShortString_CStr(service->cacheA.paths[1]), paths[10]);
    EXPECT_EQ(ShortString_CStr(service->cacheA.paths[0]), paths[0]);
    AsyncFileReader_ClosePathEverywhere(service, Path(paths[10]));
    EXPECT_FALSE(FileHandle_IsOpen(&service->cacheA.handles[1]));
    // Closing a path resets the slot's stamp along with its handle.
    EXPECT_EQ(service->cacheA.stamps[1], 0u);
}

TEST_F(FileReaderTest, FilesOpenedUnderAnIdAreReadAndClosedByIt) {
    const std::string path = Write("id.bin", "registry");
    FileReadRequest* open = Request(path, kFileReadOpenId);
    // The id uses both 32-bit words, 5 and 7, so a lookup that dropped the high word would be
    // working with a different id.
    open->fileId = 0x500000007ull;
    char buffer[8];
    // The path is left empty, so the read can succeed only through the handle registered under the
    // id.
    FileReadRequest* read = Request("");
    read->fileId = open->fileId;
    read->destination = buffer;
    read->size = 8;
    FileReadRequest* close = Request("", kFileReadCloseId);
    close->fileId = open->fileId;
    FileReadRequest* closeAgain = Request("", kFileReadCloseId);
    closeAgain->fileId = open->fileId;
    // All four have normal priority and depend on being handled in submission order: the read
    // needs the open before it and must come before the close.
    for (FileReadRequest* r : {open, read, close, closeAgain}) AsyncFileReader_Submit(r);
    Drain();
    EXPECT_EQ(open->status, kFileReadComplete);
    EXPECT_EQ(read->status, kFileReadComplete);
    EXPECT_EQ(std::string(buffer, 8), "registry");
    EXPECT_EQ(close->status, kFileReadComplete);
    EXPECT_EQ(closeAgain->status, kFileReadComplete);  // unregistered: silently fine
    EXPECT_EQ(service->registry.count, 0u);

    LogCapture capture;
    FileReadRequest* bad = Request(dir + "/absent", kFileReadOpenId);
    // A failed open ends in the failed status, and the log names the path that could not be
    // opened.
    bad->fileId = 9;
    AsyncFileReader_Submit(bad);
    Drain();
    EXPECT_EQ(bad->status, kFileReadFailed);
    EXPECT_TRUE(capture.Contains("absent"));
}

TEST_F(FileReaderTest, QueryAndSynchronousRead) {
    const std::string path = Write("q.bin", "12345");
    // The odd starting values 99 and 9 prove that the query wrote both fields.
    FileQueryResult out{99, 9};
    FileReadRequest* q = Request(path, kFileReadQuery);
    q->outSlot = &out;
    // With no outSlot the answer is read from the request's own fields; a missing file shows up
    // there as size 0 and exists 0.
    FileReadRequest* missing = Request(dir + "/nope", kFileReadQuery);
    AsyncFileReader_Submit(q);
    AsyncFileReader_Submit(missing);
    Drain();
    EXPECT_EQ(q->status, kFileReadComplete);
    EXPECT_EQ(out.size, 5u);
    EXPECT_EQ(out.exists, 1);
    EXPECT_EQ(missing->querySize, 0u);
    EXPECT_EQ(missing->queryExists, 0);

    char buffer[3];
    FileReadRequest* now = Request(path);
    // Offset 3 of a 5-byte file leaves 2 bytes for a request of 3, hence a short read.
    now->offset = 3;
    now->size = 3;
    now->destination = buffer;
    // No Drain is needed: the read is finished when the call returns.
    AsyncFileReader_ReadNow(now);
    EXPECT_EQ(now->status, kFileReadShort);
    EXPECT_EQ(now->bytesRead, 2u);
    EXPECT_TRUE(FileHandle_IsOpen(&service->cacheB.handles[0]));
    // Cache A is still empty, so neither the queries nor the synchronous read left a handle in it.
    EXPECT_FALSE(FileHandle_IsOpen(&service->cacheA.handles[0]));
}

TEST(PooledRequestCallbacks, StoreTheirStatusCompleteTheFenceAndRecycle) {
    struct Case {
        int32_t status;
        int32_t stored;
        bool failFlag;
        uint8_t recycle;
    } cases[] = {{0, 0, false, 0}, {7, 7, false, 1}, {0, 2, true, 0}, {9, 3, true, 0}};
    // The fail-flag callback folds the status into 2 or 3: 0 is stored as 2, and 9 as 2 + 1 = 3.
    // The other callback stores the value unchanged.
    for (const Case& c : cases) {
        PoolRecord* record = FixedPool_Acquire();
        const uint32_t generation = record->generation;
        PooledRequest_SetFence(record, JobFence_CreatePending());
        // The fence is copied out first because the callback may give the record back to its pool.
        const JobFence fence = PooledRequest_Fence(record);
        PooledRequestJob job{record, c.recycle};
        if (c.failFlag)
            PooledRequest_CompleteFailFlag(&job, c.status);
        else
            PooledRequest_CompleteWithStatus(&job, c.status);
        EXPECT_EQ(PooledRequest_Status(record), c.stored);
        EXPECT_TRUE(JobFence_IsComplete(fence));
        // Releasing a record raises its generation by one, so adding the recycle flag of 0 or 1
        // covers both cases.
        EXPECT_EQ(record->generation, generation + c.recycle);
        // A record the callback has already recycled must not be released a second time.
        if (!c.recycle) FixedPool_Release(&record);
    }
    PoolRecord2* second = FixedPool2_Acquire();
    const uint32_t generation = second->generation;
    PooledRequest_SetFence2(second, JobFence_CreatePending());
    const JobFence fence = PooledRequest_Fence2(second);
    // The recycle flag is 0, yet the generation still rises, because this callback ignores the
    // flag.
    PooledRequestJob job{second, 0};
    PooledRequest_CompleteAndRecycle(&job, 5);
    EXPECT_TRUE(JobFence_IsComplete(fence));
    EXPECT_EQ(second->generation, generation + 1);
}

TEST(PathJoin, JoinsWithASlashUnderTheTemporaryLabel) {
    ShortString a;
    ShortString b;
    ShortString_InitWithLabel(a, 75);
    ShortString_InitWithLabel(b, 75);
    ShortString_Assign(a, "assets", 6);
    ShortString_Assign(b, "level1.bin", 10);
    ShortString out;
    Path_Join(&out, a, b);
    EXPECT_TRUE(ShortString_EqualsCStr(out, "assets/level1.bin"));
    // The result takes the temporary label, not label 75 of its two inputs.
    EXPECT_EQ(out.label, kMemoryLabelTemp);
    *ShortString_MutableAt(out, 0) = 'A';
    EXPECT_TRUE(ShortString_EqualsCStr(out, "Assets/level1.bin"));
    // The joined string is the caller's to destroy, like the inputs.
    ShortString_Destroy(out);
    ShortString_Destroy(a);
    ShortString_Destroy(b);
}

}  // namespace
}  // namespace orrery
