/*
 * Drives the platform entry points against in-memory fakes and checks what they post, log, raise
 * and release. The shared fixture routes messages and log records into vectors and installs a
 * service context, so a test calls an entry point and then reads those vectors, the fakes'
 * counters or the changed object. Host hooks are filled in per test through scoped tables and left
 * empty where the behaviour without a host is wanted. Log checks compare exact line numbers and
 * kinds, so they depend on where the bindings log from as well as on what they do.
 */
#include "bindings/objects/platform_service_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "scripting/message_senders.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A posted message, with its payload copied out so that it can be read after the sender has
// returned. Pointers and handles inside the payload are kept as raw bytes.
struct Sent {
    MessageId128 id;
    std::vector<uint8_t> payload;
};

class RecordingDispatcher : public MessageDispatcher {
public:
    void Send(const MessageId128* id, const void* payload, size_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back({*id, std::vector<uint8_t>(bytes, bytes + size)});
    }
    std::vector<Sent> sent;
};

struct Logged {
    std::string message;
    int32_t line;
    int32_t kind;
    int32_t instanceId;
};
// CaptureLog dereferences this without a check, so it must point at a live vector before the
// handler is installed.
std::vector<Logged>* g_logged = nullptr;
void CaptureLog(const LogRecord& record, void*) {
    g_logged->push_back({record.message, record.line, record.kind, record.instanceId});
}

class FakeChannel : public PlatformChannelInterface {
public:
    // A negative result stands for a failed platform call and zero for success; the argument is
    // ignored.
    int32_t Stop(int32_t) override { return result; }
    int32_t result = 0;
};
// Runs the callback inside Post, so a state change made by posted work is visible as soon as Start
// or Stop returns. The count tells a refused start (nothing posted) from one that reached the
// queue.
class FakeQueue : public PlatformWorkQueue {
public:
    void Post(PlatformWorkCallback callback, void* context) override {
        ++posted;
        callback(context);
    }
    int posted = 0;
};
// Read stores the ticks even when status is a failure. A caller that ignored the status would
// therefore return a plausible time instead of 0, which is what the failed read in the stream test
// relies on.
class FakeTime : public PlatformTimeSource {
public:
    int32_t Read(int64_t* out) override {
        *out = ticks;
        return status;
    }
    int32_t Write(int64_t value) override {
        ticks = value;
        return status;
    }
    int64_t ticks = 0;
    int32_t status = 0;
};
// Counts references and outstanding locks. The initial reference is the one the frame under test
// owns, and locks returns to 0 only when each Lock has had its Unlock.
class FakeBuffer : public PlatformBuffer {
public:
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    int32_t Lock(uint8_t** data, uint32_t* length, uint32_t* maxLength) override {
        *data = bytes.data();
        *length = static_cast<uint32_t>(bytes.size());
        *maxLength = *length;
        ++locks;
        return 0;
    }
    int32_t Unlock() override {
        --locks;
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint32_t refs = 1;
    int locks = 0;
};

class PlatformServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messageDispatcher = &dispatcher;
        g_logged = &logged;
        previous = LogReport_SetHandler(&CaptureLog, nullptr);
        // The stream list is initialised before the context is published, and TearDown withdraws
        // the context before freeing the list, so the global never leads to an unusable list.
        LabeledArray_Init(context.streams, 1);
        g_platformServiceContext = &context;
    }
    void TearDown() override {
        g_messageDispatcher = nullptr;
        g_platformServiceContext = nullptr;
        LabeledArray_FreeAndReset(context.streams);
        // Puts back the handler that was installed before the test; otherwise later log records
        // would still be sent to this fixture's vector.
        LogReport_SetHandler(previous.handler, previous.user);
    }
    template <class T>
    static T Read(const std::vector<uint8_t>& bytes, size_t offset) {
        // Copied with memcpy because a value inside a byte vector need not be aligned for T. The
        // caller must make sure that offset plus the size of T stays within the payload.
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    StandInRuntime runtime;
    RecordingDispatcher dispatcher;
    std::vector<Logged> logged;
    LogHandlerSlot previous{};
    PlatformServiceContext context{};
};

// Covers the three forms a target word can take: a handle, the address of a slot holding the
// object, and 0. Message indices run on through the whole test, so an added send shifts the later
// ones.
TEST_F(PlatformServiceTest, SendersPostTheirIdsAndPayloads) {
    ScriptObject* target = runtime.NewObject(runtime.objectClass());
    ExclusiveStream stream{};
    stream.target = ScriptRuntimeApi_NewHandle(target, 0);
    ExclusiveStream_SendEventB(&stream);
    ASSERT_EQ(dispatcher.sent.size(), 1u);
    EXPECT_EQ(dispatcher.sent[0].id.first, 0xE7A634EBD0FF44D7ull);
    EXPECT_EQ(dispatcher.sent[0].id.second, 0xB5B79C0A8EAD812Eull);
    ASSERT_EQ(dispatcher.sent[0].payload.size(), 16u);
    // The 16-byte payload is the sender's address at offset 0 followed by a handle at offset 8.
    EXPECT_EQ(Read<void*>(dispatcher.sent[0].payload, 0), &stream);
    const auto handle = Read<ManagedHandle>(dispatcher.sent[0].payload, 8);
    EXPECT_NE(handle, stream.target);  // a new handle
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(handle), target);

    // A slot-pointer target, and no target at all (handle 0).
    ScriptObject* slot = nullptr;
    ScriptSlot_Store(&slot, target);
    // Here the target word is the address of a local slot, not a handle. The sender has to resolve
    // both forms to the same object.
    PlatformChannel channel{nullptr, reinterpret_cast<ManagedHandle>(&slot), 0};
    PlatformChannel_SendEventA(&channel);
    EXPECT_EQ(dispatcher.sent[1].id.first, 0xD4D0D9DB91C74ED2ull);
    EXPECT_EQ(ScriptRuntimeApi_HandleTarget(Read<ManagedHandle>(dispatcher.sent[1].payload, 8)), target);
    channel.target = 0;
    PlatformChannel_SendEventA(&channel);
    // A missing target does not suppress the message; it is posted with handle 0.
    EXPECT_EQ(Read<ManagedHandle>(dispatcher.sent[2].payload, 8), 0u);

    int object = 0;
    // D is sent before C, so D is message 3 and C is message 4. Their payload is the 8-byte object
    // address alone, with no handle.
    EngineEvent_SendD(&object);
    EngineEvent_SendC(&object);
    ASSERT_EQ(dispatcher.sent[3].payload.size(), 8u);
    EXPECT_EQ(dispatcher.sent[3].id.first, 0xD9159D04EA8548DAull);
    EXPECT_EQ(dispatcher.sent[3].id.second, 0xA22EDCFF97E4D265ull);
    EXPECT_EQ(Read<void*>(dispatcher.sent[3].payload, 0), &object);
    EXPECT_EQ(dispatcher.sent[4].id.first, 0xF5BA6C160F4D40D3ull);
    EXPECT_EQ(dispatcher.sent[4].id.second, 0x985E2D8BCC3FB4CBull);
}

TEST_F(PlatformServiceTest, ChannelStopRefusesOrLogsFailures) {
    FakeChannel platform;
    // The fake platform would report success, so the log entry comes from the channel being
    // inactive and not from a failed stop.
    PlatformChannel channel{&platform, 0, 0};
    PlatformChannel_Stop(&channel);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].line, 317);
    EXPECT_EQ(logged[0].kind, 0x200);
    EXPECT_EQ(logged[0].instanceId, -1);
    channel.active = 1;
    platform.result = -5;
    PlatformChannel_Stop(&channel);
    EXPECT_EQ(logged[1].line, 324);
    EXPECT_EQ(logged[1].kind, 1);
    // The status is logged as unsigned 32-bit hexadecimal: -5 becomes 0xfffffffb.
    EXPECT_NE(logged[1].message.find("0xfffffffb"), std::string::npos);
    // A failed stop leaves the channel active, which is why the next call, with the platform now
    // succeeding, can still stop it.
    EXPECT_TRUE(PlatformChannel_IsActive(&channel));
    platform.result = 0;
    PlatformChannel_Stop(&channel);
    EXPECT_FALSE(PlatformChannel_IsActive(&channel));
}

TEST_F(PlatformServiceTest, StreamStatesAndTimes) {
    FakeQueue queue;
    FakeTime time;
    // Both time sources are the same fake, so a value written through B can be read back through
    // A.
    ExclusiveStream stream{&time, &time, &queue, 0, kStreamTimeUnusable};
    ExclusiveStream other{nullptr, nullptr, &queue, 0, 0};
    // Both streams are entered in the context's list, the link this test sets up between a stream
    // being started and another that is already running.
    LabeledArray_PushBack(context.streams, &stream);
    LabeledArray_PushBack(context.streams, &other);
    ExclusiveStream_Start(&stream);  // state 2: nothing posted, nothing raised
    EXPECT_EQ(queue.posted, 0);
    EXPECT_EQ(ExclusiveStream_GetTimeA(&stream), 0.0f);
    stream.state = 0;
    ExclusiveStream_SetTimeB(&stream, 1.5f);
    // 1.5 seconds × 1e7 ticks per second gives 15,000,000 ticks.
    EXPECT_EQ(time.ticks, 15000000);
    EXPECT_FLOAT_EQ(ExclusiveStream_GetTimeA(&stream), 1.5f);
    // The ticks still stand for 1.5 seconds, so the 0 expected next can only come from checking
    // the status.
    time.status = -1;
    EXPECT_EQ(ExclusiveStream_GetTimeA(&stream), 0.0f);  // failed status: logged, 0
    // The failed read is the single entry so far: the start and the time read in state 2 returned
    // without logging.
    EXPECT_EQ(logged.size(), 1u);

    // The start succeeds although the time source still reports failure, and the state changes
    // through the work the queue runs at once.
    ExclusiveStream_Start(&stream);
    EXPECT_EQ(ExclusiveStream_GetState(&stream), kStreamStarted);
    // Starting a stream that is already started is only logged, whereas starting a second one
    // beside it raises.
    ExclusiveStream_Start(&stream);
    EXPECT_EQ(logged.back().line, 700);
    EXPECT_THROW(ExclusiveStream_Start(&other), ScriptUnwind);  // another stream is started
    ExclusiveStream_Stop(&stream);
    EXPECT_EQ(ExclusiveStream_GetState(&stream), 0);
    ExclusiveStream_Stop(&stream);
    EXPECT_EQ(logged.back().line, 741);
    EXPECT_EQ(logged.back().kind, 0x200);
    // The stream is idle again and no other is started, so mode 1 alone causes this refusal, which
    // is raised and not logged.
    context.mode = 1;
    EXPECT_THROW(ExclusiveStream_Start(&stream), ScriptUnwind);
}

TEST_F(PlatformServiceTest, CaptureFrameCopiesNoMoreThanTheLockHolds) {
    FakeBuffer buffer;
    buffer.bytes = {1, 2, 3};
    // Allocated under the frame's own label because CaptureFrame_Destroy ends its life below; a
    // frame on the stack could not be handed to it.
    auto* frame = static_cast<CaptureFrame*>(
        MemoryLabel_Allocate(sizeof(CaptureFrame), 8, kCaptureFrameLabel, __FILE__, __LINE__));
    // Zeroing leaves the second interface null, so the buffer is the only reference this frame
    // holds.
    std::memset(frame, 0, sizeof *frame);
    frame->buffer = &buffer;
    frame->byteSize = 6;  // more than the lock reports, more than the managed array
    uint8_t managed[4] = {9, 9, 9, 9};
    // Three sizes compete here: the lock gives 3 bytes, the managed array holds 4 and the frame
    // claims 6.
    ScriptListRecord record{managed, 4, 0, 0};
    CaptureFrame_CopyBytes(frame, &record);
    EXPECT_EQ(buffer.locks, 0);
    // Six bytes do not fit the managed array of four, so the record comes back pointing at a blob
    // instead. That blob holds the 3 locked bytes, then the array's old fourth byte (9), then two
    // zeros.
    ASSERT_EQ(record.status, kBindingArrayAdopted);
    EXPECT_EQ(record.length, 6);
    auto* blob = static_cast<LabeledBlob*>(record.data);
    const uint8_t expected[6] = {1, 2, 3, 9, 0, 0};
    EXPECT_EQ(std::memcmp(blob->data, expected, 6), 0);
    EXPECT_EQ(std::memcmp(managed, "\x09\x09\x09\x09", 4),
              0);  // the managed buffer is not written past its length
    LabeledBlob_Release(blob);

    EXPECT_EQ(CaptureFrame_GetBuffer(frame), &buffer);
    // Fetching the buffer adds a reference for the caller (1 to 2). Destroying the frame drops the
    // frame's own, which leaves the caller's.
    EXPECT_EQ(buffer.refs, 2u);
    CaptureFrame_Destroy(frame);
    EXPECT_EQ(buffer.refs, 1u);
}

int g_blobCallbacks = 0;
// The blob does not free this block itself in the test; the callback returns it through the call
// that matches its allocation.
void BlobCallback(LabeledBlob* blob) {
    ++g_blobCallbacks;
    NativeBlock_Free(blob->data);
}

TEST_F(PlatformServiceTest, NativeBlocksBlobsAndOptions) {
    EXPECT_EQ(NativeBlock_Allocate(-1), nullptr);
    void* block = NativeBlock_Allocate(32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    LabeledBlob* blob = LabeledBlob_Create(block, 1);
    // The third word carries the release callback as an integer; it must be set before the blob is
    // released.
    blob->third = reinterpret_cast<uint64_t>(&BlobCallback);
    const int64_t before = AllocatorHub_LabelStats(1).blocks;
    LabeledBlob_Release(blob);
    EXPECT_EQ(g_blobCallbacks, 1);
    // Two label 1 blocks go: the 32-byte block freed by the callback, and one more with the
    // release of the blob itself.
    EXPECT_EQ(AllocatorHub_LabelStats(1).blocks, before - 2);

    RuntimeOption_Set(9);
    EXPECT_EQ(RuntimeOption_Get(), 9);
    EXPECT_TRUE(RuntimeOption_Query());
    // From here the runtime lacks its optional entries. Setting 4 updates the remembered value but
    // does not reach the runtime, which stays at 9, and the query answers false.
    runtime.LeaveOutOptionalEntries();
    RuntimeOption_Set(4);
    EXPECT_EQ(RuntimeOption_Get(), 4);  // remembered whatever the runtime did
    EXPECT_EQ(runtime.option(), 9);
    EXPECT_FALSE(RuntimeOption_Query());
    // There is no result to compare: the check is that the call returns although the entries are
    // left out.
    RuntimeOption_ActionA(nullptr);
}

// Returns a usable number even when it leaves an error text. For -1 the result would be -2, but
// the text takes precedence and is raised.
int32_t FailingOperation(ScriptObject*, ScriptObject*, int32_t value, ShortString* text) {
    if (value < 0) ShortString_Assign(*text, "bad value", 9);
    return value * 2;
}

TEST_F(PlatformServiceTest, RecordPairErrorTextsAreRaised) {
    // Held in an optional so that the hooks can be removed partway through the test and the case
    // without a host tried last.
    std::optional<ScopedHooks<RecordPairOperations>> host;
    host.emplace(g_recordPairOperations, RecordPairOperations{&FailingOperation, nullptr});
    EXPECT_EQ(RecordPair_Convert(nullptr, nullptr, 4), 8);
    try {
        RecordPair_Convert(nullptr, nullptr, -1);
        ADD_FAILURE();
    } catch (const ScriptUnwind& unwind) {
        EXPECT_EQ(StandInRuntime::ExceptionMessage(unwind.exception), "bad value");
    }
    // The table is installed but this operation is null, which raises just as a wholly missing
    // table does.
    EXPECT_THROW(RecordPair_ConvertB(nullptr, nullptr, 1), ScriptUnwind);
    host.reset();
    EXPECT_THROW(RecordPair_Convert(nullptr, nullptr, 1), ScriptUnwind) << "without a host's operation";
}

class FakeUnknown : public PlatformUnknown {
public:
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    uint32_t refs = 1;
};
// Adds a reference and hands out the object even when it reports failure, so the caller has to
// release on the failure path too.
class FakeQuery : public PlatformQueryInterface {
public:
    int32_t Query(PlatformUnknown** out) override {
        result.AddRef();
        *out = &result;
        return status;
    }
    FakeUnknown result;
    int32_t status = 0;
};

bool AcceptEven(void* handle) { return (reinterpret_cast<uintptr_t>(handle) & 1) == 0; }
// Shares its name with the record pair operation above; the parameter list selects the right
// overload where its address is taken.
void FailingOperation(ScriptErrorRecord* error) { Script_MakeErrorFromText(error, "service failed"); }

TEST_F(PlatformServiceTest, ServiceCallsHandlesAndPlatformObjects) {
    context.mode = 3;
    context.globalValue = 12;
    EXPECT_EQ(ServiceContext_GetMode(), 3);
    EXPECT_EQ(ServiceGlobal_GetValue(), 12);
    ServiceContext_RunRaising();  // no operation: nothing to raise
    context.operation = &FailingOperation;
    EXPECT_THROW(ServiceCall_Raising(), ScriptUnwind);

    context.handleAcceptable = &AcceptEven;
    const int64_t before = AllocatorHub_LabelStats(kServiceHandleLabel).blocks;
    EXPECT_THROW(ServiceHandle_Create(reinterpret_cast<void*>(3), 1, 1), ScriptUnwind);
    // Handle 2 passes the acceptance check, so the object is allocated and its construction then
    // fails on the -1. The block count below shows that the allocation was returned.
    EXPECT_THROW(ServiceHandle_Create(reinterpret_cast<void*>(2), -1, 1),
                 ScriptUnwind);                                              // construction failed
    EXPECT_EQ(AllocatorHub_LabelStats(kServiceHandleLabel).blocks, before);  // and was undone
    ServiceHandleObject* made = ServiceHandle_Create(reinterpret_cast<void*>(2), 4, 5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->b, 5);
    made->Destroy();

    PlatformObject* object = PlatformObject_Create(true, runtime.NewObject(runtime.objectClass()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->flag, 1);
    EXPECT_NE(object->owner, 0u);
    EXPECT_EQ(PlatformObject_Query(object), nullptr);
    EXPECT_EQ(logged.back().line, 548);
    FakeQuery query;
    object->platform = &query;
    EXPECT_EQ(PlatformObject_Query(object), &query.result);
    // One reference from the start plus one added by the query. The failing query further down
    // goes from 2 to 3 and back to 2.
    EXPECT_EQ(query.result.refs, 2u);  // one reference for the caller
    query.status = -2;
    EXPECT_EQ(PlatformObject_Query(object), nullptr);
    EXPECT_EQ(logged.back().line, 558);
    EXPECT_EQ(query.result.refs, 2u);  // the failed query's reference was released
    // The destructor neither frees the owner handle nor returns the memory, so the test does both.
    // The handle goes first because it is read from the object, and the block goes last, under
    // label 64, the label platform objects share with capture frames.
    ScriptRuntimeApi_FreeHandle(object->owner);
    object->~PlatformObject();
    MemoryLabel_Release(object, kCaptureFrameLabel, __FILE__, __LINE__);
}

class FakeCapture : public PlatformCaptureInterface {
public:
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    int32_t QueryValue(int32_t* value) override {
        *value = 77;
        return 0;
    }
    // Starts at 0, unlike the other fakes, because the query hook below adds the reference it
    // hands out.
    uint32_t refs = 0;
};
// The hook lambdas capture nothing, so the objects they hand out and the statuses they return live
// at namespace scope.
FakeUnknown g_first, g_second, g_started;
FakeCapture g_capture;
int32_t g_startStatus = 0;
int32_t g_queryStatus = 0;

TEST_F(PlatformServiceTest, CaptureCreationReleasesWhatItObtained) {
    ScopedHooks<PlatformCaptureFunctions> functions(g_platformCapture, {});
    functions.Edit().create = [](const uint8_t*, int32_t value, PlatformUnknown** a, PlatformUnknown** b) {
        *a = &g_first;
        *b = &g_second;
        return value == kPlatformCaptureCreateValue ? 0 : -1;
    };
    functions.Edit().start = [](PlatformUnknown*, PlatformUnknown** result) {
        *result = &g_started;
        return g_startStatus;
    };
    functions.Edit().query = [](PlatformUnknown*, const uint8_t*, PlatformCaptureInterface** out) {
        g_capture.AddRef();
        *out = &g_capture;
        return g_queryStatus;
    };
    // Gives each object the one reference its hook is taken to hand over, so a count of 0
    // afterwards means that it was released.
    auto reset = [] {
        g_first.refs = g_second.refs = g_started.refs = 1;
        g_capture.refs = 0;
    };
    reset();
    // The hook writes its result even when it fails, so creation has three references to give
    // back, not two.
    g_startStatus = -1;
    EXPECT_EQ(PlatformCapture_Create(true, nullptr), nullptr);
    EXPECT_EQ(logged.back().line, 237);
    EXPECT_EQ(logged.back().kind, 0x200);
    EXPECT_EQ(g_first.refs + g_second.refs + g_started.refs, 0u);
    reset();
    g_startStatus = 0;
    // The failing query has already added a reference to the capture interface (0 to 1), which
    // must be dropped again. This failure has kind 1, while the failed start above has kind 0x200.
    g_queryStatus = -5;
    EXPECT_EQ(PlatformCapture_Create(true, nullptr), nullptr);
    EXPECT_EQ(logged.back().line, 244);
    EXPECT_EQ(logged.back().kind, 1);
    EXPECT_EQ(g_capture.refs, 0u);
    reset();
    g_queryStatus = 0;
    PlatformCapture* capture = PlatformCapture_Create(false, runtime.NewObject(runtime.objectClass()));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(capture) % 64, 0u);
    EXPECT_EQ(g_capture.refs, 1u);  // kept by the capture object only
    // Success drops the intermediate objects as well; the capture interface alone outlives
    // creation.
    EXPECT_EQ(g_first.refs + g_second.refs + g_started.refs, 0u);
    EXPECT_EQ(PlatformCapture_QueryValue(capture), 77);
    PlatformCapture_Destroy(capture);
    EXPECT_EQ(g_capture.refs, 0u);
}

// Knows a single reference, under handle 7, and answers -1 or false for everything else, so hits
// and misses can be told apart.
class FakeRegistryEntry : public ObjectRegistryEntry {
public:
    int32_t HandleFor(ScriptObject* reference) override { return reference == known ? 7 : -1; }
    bool ValueFor(int32_t handle, uint64_t* value) override {
        if (handle != 7) return false;
        *value = 0xABCDull;
        return true;
    }
    const LabeledArray<uint64_t>& Values() override { return values; }
    ScriptObject* known = nullptr;
    LabeledArray<uint64_t> values{};
};
FakeRegistryEntry* g_entry = nullptr;
int g_finds = 0;
// Has an entry for id -2 only. The counter shows whether a lookup took place at all.
ObjectRegistryEntry* FindEntry(int32_t id) {
    ++g_finds;
    return id == -2 ? g_entry : nullptr;
}

TEST_F(PlatformServiceTest, ObjectRegistryAnswers) {
    FakeRegistryEntry entry;
    entry.known = runtime.NewObject(runtime.objectClass());
    LabeledArray_Init(entry.values, 1);
    LabeledArray_PushBack(entry.values, uint64_t{5});
    LabeledArray_PushBack(entry.values, uint64_t{6});
    g_entry = &entry;
    ScopedHooks<ObjectRegistryOperations> registry(g_objectRegistry, {});
    registry.Edit().find = &FindEntry;
    EngineObject keyed(1);
    // The ids are assigned by hand to match FindEntry: -2 has an entry and -4 has none.
    keyed.instanceId = -2;
    EngineObject other(1);
    other.instanceId = -4;
    g_finds = 0;
    EXPECT_EQ(ObjectRegistry_FindHandle(&keyed, nullptr), -2);
    EXPECT_EQ(g_finds, 0);  // a null reference is answered without a lookup
    EXPECT_EQ(ObjectRegistry_FindHandle(&other, entry.known), -1);
    EXPECT_EQ(ObjectRegistry_FindHandle(&keyed, entry.known), 7);
    EXPECT_EQ(ObjectRegistry_ResolveHandle(&keyed, 7), 0xABCDull);
    EXPECT_EQ(ObjectRegistry_ResolveHandle(&keyed, -2), 0u);
    EXPECT_EQ(ObjectRegistry_ResolveHandle(&other, 7), 0u);
    uint64_t managed[4] = {};
    BindingArrayOut record{managed, 4, 0, 0};
    ObjectRegistry_ListToManaged(&keyed, &record);
    // Both values fit the array of four, so they are written in place and the length shrinks to 2.
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(managed[1], 6u);
    BindingArrayOut none{managed, 4, 0, 0};
    ObjectRegistry_ListToManaged(&other, &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    LabeledArray_FreeAndReset(entry.values);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// What the last routine call received, with a running count of calls.
struct RefCallSeen {
    void* object = nullptr;
    ScriptObject* reference = nullptr;
    int32_t first = 0;
    int32_t second = 0;
    int calls = 0;
};
RefCallSeen g_refCall;

TEST_F(PlatformServiceTest, ForwardersPassArgumentsAndResultsUnchanged) {
    // Not installed: 0 and no call.
    EXPECT_EQ(ServiceContext_Forward(5), 0);
    ScopedHooks<PlatformServiceRoutines> routines(g_platformServiceRoutines, {});
    routines.Edit().context = [](int64_t value) { return value * 3; };
    routines.Edit().channel = [](PlatformChannel* c, int64_t v) { return c->active + v; };
    routines.Edit().stream = [](ExclusiveStream* s, int64_t v) { return s->state * 100 + v; };
    routines.Edit().capture = [](PlatformCapture* c, int64_t v) {
        return (c == nullptr ? -1 : 1) * v;
    };
    routines.Edit().frame = [](CaptureFrame* f, int64_t v) { return f->byteSize + v; };
    routines.Edit().object = [](PlatformObject* o, int64_t v) {
        return (o == nullptr ? 7 : 8) + v;
    };
    PlatformChannel channel{nullptr, 0, 1};
    ExclusiveStream stream{};
    stream.state = 2;
    CaptureFrame frame{};
    frame.byteSize = 40;
    // A value beyond 32 bits shows that neither the argument nor the result is narrowed on the
    // way.
    EXPECT_EQ(ServiceContext_Forward(-1ll << 40), -3ll << 40);
    EXPECT_EQ(PlatformChannel_ForwardB(&channel, 2), 3);
    EXPECT_EQ(ExclusiveStream_ForwardC(&stream, 4), 204);
    EXPECT_EQ(PlatformCapture_ForwardD(nullptr, 6), -6);  // null objects reach the routine as they came
    EXPECT_EQ(CaptureFrame_ForwardE(&frame, 2), 42);
    // The routine answers 7 + 1 for a null object; a non-null one would have given 9.
    EXPECT_EQ(PlatformObject_ForwardF(nullptr, 1), 8);
}

TEST_F(PlatformServiceTest, ManagedRefCallsPassTheReferenceThroughALocalSlot) {
    ScriptObject* reference = runtime.NewObject(runtime.engineObjectClass());
    int object = 0;
    ManagedRefCall_A(&object, reference);  // not installed: nothing happens
    ScopedHooks<ManagedRefRoutines> refRoutines(g_managedRefRoutines, {});
    // The old count is read before the assignment replaces the record, so calls accumulates while
    // the other fields show only the latest call.
    refRoutines.Edit().a = [](void* o, ScriptObject* r) { g_refCall = {o, r, 0, 0, g_refCall.calls + 1}; };
    refRoutines.Edit().b = [](void* o, ScriptObject* r, int32_t v) {
        g_refCall = {o, r, v, 0, g_refCall.calls + 1};
    };
    refRoutines.Edit().c = [](void* o, ScriptObject* r, int32_t a, int32_t b) {
        g_refCall = {o, r, a, b, g_refCall.calls + 1};
        return a - b;
    };
    g_refCall = {};
    // Cleared here so that the counts below cover only the calls made with the routines installed.
    runtime.ClearBarrierLog();
    ManagedRefCall_A(&object, reference);
    EXPECT_EQ(g_refCall.object, &object);
    EXPECT_EQ(g_refCall.reference, reference);
    ASSERT_EQ(runtime.BarrierLog().size(), 1u);
    EXPECT_EQ(runtime.BarrierLog()[0].value, reference);
    // No owner is recorded because the slot written is a local of the entry point, not a field of
    // a managed object.
    EXPECT_EQ(runtime.BarrierLog()[0].owner, nullptr);

    ManagedRefCall_B(&object, nullptr, 9);
    EXPECT_EQ(g_refCall.reference, nullptr);
    EXPECT_EQ(g_refCall.first, 9);
    EXPECT_EQ(ManagedRefCall_C(&object, reference, 10, 4), 6);
    EXPECT_EQ(g_refCall.second, 4);
    EXPECT_EQ(g_refCall.calls, 3);
    // One barrier entry for each of the three calls, including the one whose reference was null.
    EXPECT_EQ(runtime.BarrierLog().size(), 3u);
}

}  // namespace
}  // namespace orrery
