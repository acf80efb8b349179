// The per-frame dispatch: pass-mask selection, queued requests before the
// script callback and source changes after it, the deferred free of what the
// script wrote; draw-command checks, custom draw items, the shared draw
// constants and the byte arena.
#include "gfx/registry/handle_registry_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/device/render_list.h"
#include "gfx/gfx_module.h"
#include "objects/identity/engine_object.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"
#include "gfx/registry/render_pipeline_service.h"

namespace orrery {
namespace {

// Enters itself in the instance tables on construction and leaves them on destruction. A test that
// unregisters the object by hand must clear the flag, or the destructor would unregister it a
// second time.
struct Source : EngineObject {
    Source() : EngineObject(1) { Object_RegisterNewInstance(this); }
    ~Source() override {
        if (registered) Object_UnregisterInstance(this);
    }
    bool registered = true;
};

struct TestResource : RefCountedObject {
    TestResource() : RefCountedObject(1) {}
};
TestResource* g_resource = nullptr;
// The first hook retains the shared resource before it returns it, so whoever asks gets a
// reference of its own. The fixture's reference is separate and is released in its destructor. The
// two null hooks are left out on purpose of these tests' needs: none of them sets one.
const HandleRegistrySourceHooks kHooks{[](EngineObject*) -> RefCountedHeader* {
                                           RefCounted_Retain(&g_resource->refHeader);
                                           return &g_resource->refHeader;
                                       },
                                       nullptr, nullptr};

// What the script callback saw.
struct Seen {
    ScriptObject* owner;
    RegistryCullRecord* record;
    ScriptObject* context;
    uint64_t* userValue;
    uint32_t batchParameter;
    bool resourceLive;
};
// The script methods below are plain function pointers with no place for a fixture pointer, so
// what they read and write goes through these globals. The fixture sets g_seen and clears it again
// with g_watched.
std::vector<Seen>* g_seen = nullptr;
HandleRegistry* g_watched = nullptr;
uint32_t g_batch = 0, g_resourceHandle = 0;

// Stands for the script's per-frame method. The first three argument slots point at variables that
// hold a pointer, so they are read through once more; the fourth slot is itself the address of the
// user value and is kept as it is.
ScriptObject* Callback(ScriptObject*, void** arguments) {
    Seen seen{*static_cast<ScriptObject**>(arguments[0]),
              *static_cast<RegistryCullRecord**>(arguments[1]),
              *static_cast<ScriptObject**>(arguments[2]),
              static_cast<uint64_t*>(arguments[3]),
              0,
              false};
    // The lookups record the registry's state at the moment of the call, which is how a test can
    // tell what ran before the callback and what ran after. The batch lookup is read through
    // without a check, so g_watched may be set only once g_batch names a batch of that registry.
    if (g_watched != nullptr) {
        seen.batchParameter = HandleRegistry_LookupBatch(g_watched, g_batch)->parameter;
        seen.resourceLive = HandleRegistry_LookupLive(g_watched, g_resourceHandle) != nullptr;
    }
    // The script writes one command array.
    seen.record->output->arrays[0] = MemoryLabel_Allocate(64, 8, 2, __FILE__, __LINE__);
    // This 1 is part of the sum that the command count test expects from each selected record.
    seen.record->output->commandCounts[0] = 1;
    g_seen->push_back(seen);
    return nullptr;
}

// Member initialisers run in the order of declaration, and the fixture depends on it: the identity
// tables come first, the runtime comes before the class and method made from it, and the device
// before the call that installs it. A member moved upwards could use something not yet built.
struct DispatchTest : ::testing::Test {
    bool tables = (IdentityTables_Init(), true);
    StandInRuntime runtime;
    RecordingGraphicsDevice device;
    // The setter hands back the device that was installed before, and the destructor puts it back.
    // The callback method below is exchanged in the same way.
    GraphicsDevice* previousDevice = SetGraphicsDevice(&device);
    ScopedHooks<HandleRegistrySourceHooks> sourceHooks{g_handleRegistrySourceHooks, kHooks};
    ScriptClass* ownerClass = runtime.DefineClass("Game", "Game", "Owner", runtime.objectClass());
    ScriptMethod* method = runtime.AddMethod(ownerClass, "OnRegistryFrame", &Callback);
    ScriptMethod* previousMethod = HandleRegistry_SetCallbackMethod(method);
    std::vector<Seen> seen;

    DispatchTest() {
        g_seen = &seen;
        // Made with placement new in labelled memory rather than with plain new, and given up
        // through RefCounted_Release rather than delete, as other holders may share it.
        g_resource =
            new (MemoryLabel_Allocate(sizeof(TestResource), 8, 1, __FILE__, __LINE__)) TestResource();
    }
    // The body runs before the members are destroyed, so the callback method and the device are
    // taken out of global use while the runtime and the recording device still exist.
    ~DispatchTest() override {
        HandleRegistry_SetCallbackMethod(previousMethod);
        SetGraphicsDevice(previousDevice);
        RefCounted_Release(&g_resource->refHeader);
        g_seen = nullptr;
        g_watched = nullptr;
    }
    // The mask replaces the default one given at creation. The caller must destroy the registry
    // itself; one left in the process-wide list would be seen by later tests.
    HandleRegistry* NewRegistry(uint32_t passMask, uint64_t userValue) {
        HandleRegistry* r = HandleRegistry_Create(runtime.Keep(runtime.NewObject(ownerClass)), userValue);
        r->passMask = passMask;
        return r;
    }
};

TEST_F(DispatchTest, WithoutRegistriesNothingIsDispatched) {
    // Null means that no registry is live at all. A live registry that is merely not selected
    // still yields a dispatch, as the pass zero test shows. This test therefore relies on the
    // others destroying what they create.
    EXPECT_EQ(HandleRegistry_DispatchFrame(RegistryDispatchArguments{}), nullptr);
}

// Follows one frame from start to end. The queued value 9 must be visible inside the callback,
// while the release noted in the change sets must not have happened yet; after the dispatch both
// the queue and the release set are empty.
TEST_F(DispatchTest, SelectedRegistriesGetRequestsThenTheCallbackThenSourceChanges) {
    HandleRegistry* selected = NewRegistry(0x4, 77);  // bit 2: pass 3
    HandleRegistry* other = NewRegistry(0x1, 0);
    Source source;
    HandleRegistry_AddBatch(selected, &g_batch, nullptr, 0, 1, 0, 0);
    HandleRegistry_RegisterResource(selected, &g_resourceHandle, &source);
    HandleRegistry_QueueRequest(selected, g_batch, 9);
    HandleRegistry_QueueRequest(selected, 999, 1);  // no such batch: dropped
    // The id is put into the release set by hand while the source object is still registered, so
    // the entry alone must be enough to drop the resource.
    selected->changeSets->resourceRelease.FindOrInsert(static_cast<uint32_t>(source.instanceId));
    g_watched = selected;

    ScriptObject* context = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    const float view[16] = {1, 2, 3};
    RegistryDispatchArguments arguments{};
    arguments.passIndex = 3;
    arguments.context = context;
    arguments.viewData = view;
    arguments.callerValue64 = 0xABCD;
    RegistryDispatch* dispatch = HandleRegistry_DispatchFrame(arguments);
    ASSERT_NE(dispatch, nullptr);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, ScriptRuntimeApi_HandleTarget(selected->managedOwner));
    // Records are indexed by the registry's place in the list, so a registry that is not selected
    // still has a record of its own.
    EXPECT_EQ(seen[0].record, &dispatch->records[static_cast<size_t>(selected->placeIndex)]);
    EXPECT_EQ(seen[0].context, context);
    // The addresses are compared, not the values: the script is given the registry's own field and
    // not a copy of it.
    EXPECT_EQ(seen[0].userValue, &selected->userValue);
    EXPECT_EQ(*seen[0].userValue, 77u);
    EXPECT_EQ(seen[0].batchParameter, 9u);  // the queue ran first
    EXPECT_TRUE(seen[0].resourceLive);      // the changes ran after
    EXPECT_EQ(selected->requests.count, 0u);
    EXPECT_EQ(HandleRegistry_LookupLive(selected, g_resourceHandle), nullptr);
    // The set must be emptied once applied, or the same release would be applied again at the next
    // change.
    EXPECT_EQ(selected->changeSets->resourceRelease.count, 0u);

    const RegistryCullRecord& chosen = dispatch->records[static_cast<size_t>(selected->placeIndex)];
    EXPECT_EQ(chosen.passIndex, 3u);
    EXPECT_EQ(chosen.callerValue64, 0xABCDu);
    EXPECT_EQ(reinterpret_cast<const float*>(chosen.viewData)[2], 3.0f);
    const RegistryCullRecord& skipped = dispatch->records[static_cast<size_t>(other->placeIndex)];
    const RegistryCullRecord zero{};
    // The record of a registry that was not selected must be zero in all its bytes, so code that
    // walks the records can tell it by its null pointers.
    EXPECT_EQ(std::memcmp(&skipped, &zero, sizeof(zero)), 0);

    // What the script wrote waits for the frame's fence.
    RegistryDispatch_Release(dispatch);
    // The last frame record is the current one. Releasing the dispatch moves the script's memory
    // there instead of freeing it, since the device may still read it.
    FrameRecord* current = selected->frameRecords[selected->frameRecords.count - 1];
    EXPECT_EQ(current->label2Blocks.count, 2u);  // the output block and its one array
    HandleRegistry_Destroy(other);
    HandleRegistry_Destroy(selected);
}

TEST_F(DispatchTest, PassZeroSelectsNoRegistry) {
    HandleRegistry* registry = NewRegistry(0xFFFFFFFF, 0);
    // passIndex stays 0. Pass 1 is bit 0 and pass 3 is bit 2, so pass 0 has no bit, and even a
    // mask with all bits set does not select the registry.
    RegistryDispatchArguments arguments{};
    RegistryDispatch* dispatch = HandleRegistry_DispatchFrame(arguments);
    ASSERT_NE(dispatch, nullptr);
    EXPECT_TRUE(seen.empty());
    RegistryDispatch_Release(dispatch);
    HandleRegistry_Destroy(registry);
}

// A refresh looks the source up again by its id. While the id finds no object the resource is
// dropped, and once it finds one again the resource comes back under the handle the caller already
// holds.
TEST_F(DispatchTest, RefreshFollowsTheSourceObject) {
    HandleRegistry* registry = NewRegistry(0, 0);
    Source source;
    uint32_t handle = 0;
    HandleRegistry_RegisterResource(registry, &handle, &source);
    // Copied while the object is still registered; the id is written back from this copy before
    // the object is registered again.
    const uint32_t id = static_cast<uint32_t>(source.instanceId);
    Object_UnregisterInstance(&source);  // the source died
    source.registered = false;
    // Forgets the calls made while the resource was registered, so the counts below cover only the
    // two rounds of source changes.
    device.ClearRecords();
    HandleRegistry_ApplySourceChanges(registry);  // nothing changed: nothing to submit
    ExpectCallCount<device_call::FlushCommands>(device, 0);
    registry->changeSets->resourceRefresh.FindOrInsert(id);
    HandleRegistry_ApplySourceChanges(registry);
    EXPECT_EQ(HandleRegistry_LookupLive(registry, handle), nullptr);
    ExpectCallCount<device_call::FlushCommands>(device, 1);  // before the reference goes

    source.instanceId = static_cast<int32_t>(id);  // loaded again under its id
    Object_RegisterInstance(&source);
    // The object is in the tables again, so its destructor has to take it out.
    source.registered = true;
    registry->changeSets->resourceRefresh.FindOrInsert(id);
    HandleRegistry_ApplySourceChanges(registry);
    EXPECT_NE(HandleRegistry_LookupLive(registry, handle), nullptr);  // the same handle again
    HandleRegistry_Destroy(registry);
}

TEST(DrawCommandTest, Validation) {
    const uint32_t zero = 0, five = 5;
    // In a window the first field is the buffer handle, the second the offset and the last the
    // element count, as the expected warnings show. Each bad window differs from the good one in a
    // single field, so a rejection can have only one cause.
    const DrawCommandWindow noBuffer{0, 0, 0, 3}, noElements{5, 0, 0, 0}, good{5, 0, 0, 3},
        offset{5, 16, 0, 3};
    // A null warning means that the log is not looked at for that case, not that the log must stay
    // empty.
    struct Case {
        uint32_t kind;
        const void* body;
        bool valid;
        const char* warning;
    } cases[] = {
        {0, nullptr, false, nullptr},
        {0, &zero, false, nullptr},
        {2, &five, true, nullptr},
        {1, &noBuffer, false, "without a buffer"},
        {1, &noElements, false, "zero elements"},
        {3, &good, true, nullptr},
        {3, &offset, false, "offset 16"},  // mode 1 takes no window
        {4, &five, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new capture for each case keeps the warning of an earlier case from satisfying a later
        // one.
        LogCapture log;
        EXPECT_EQ(DrawCommand_Validate({c.kind, c.body}), c.valid);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
    }
}

TEST_F(DispatchTest, DrawItemsAndErrorTexts) {
    HandleRegistry* registry = NewRegistry(0x1, 0);
    RegistryDispatchArguments arguments{};
    arguments.passIndex = 1;
    arguments.callerValue64 = 5;
    RegistryDispatch* dispatch = HandleRegistry_DispatchFrame(arguments);
    RenderList list;
    // AppendDrawItems pushes into this array, so the array must be set up first and freed by the
    // test afterwards.
    LabeledArray_Init(list.records, 1);
    HandleRegistry_AppendDrawItems(&list, dispatch);
    ASSERT_EQ(list.records.count, 1u);
    auto* data = static_cast<RegistryDrawItemData*>(list.records[0].drawData);
    EXPECT_EQ(data->registry, registry);
    EXPECT_EQ(data->callerValue64, 5u);
    EXPECT_EQ(data->output, dispatch->records[static_cast<size_t>(registry->placeIndex)].output);
    // The release function finds its item by list and index. It must also clear the item's data
    // pointer, so that the item does not keep an address that was given back.
    list.records[0].release(&list, 0);
    EXPECT_EQ(list.records[0].drawData, nullptr);
    LabeledArray_FreeAndReset(list.records);

    LogCapture log;
    // Code 2 has a text of its own, while 27 and -1 must end in the text for an invalid value
    // instead of reading past the known ones.
    EXPECT_NE(DrawCommand_ReportError(registry, 2, 0, 0).find("batch handle is unknown"), std::string::npos);
    EXPECT_NE(DrawCommand_ReportError(registry, 27, 0, 0).find("is invalid"), std::string::npos);
    EXPECT_NE(DrawCommand_ReportError(registry, -1, 0x200000, 0).find("is invalid"), std::string::npos);
    RegistryDispatch_Release(dispatch);
    HandleRegistry_Destroy(registry);
}

TEST_F(DispatchTest, CommandCountsCheckThePooledBuffersAndReleaseGivesThemBack) {
    HandleRegistry* first = NewRegistry(0x1, 0);
    HandleRegistry* second = NewRegistry(0x1, 0);
    HandleRegistry* idle = NewRegistry(0x2, 0);  // not selected: zero record, not checked
    RegistryDispatchArguments arguments{};
    arguments.passIndex = 1;
    RegistryDispatch* dispatch = HandleRegistry_DispatchFrame(arguments);
    ASSERT_EQ(seen.size(), 2u);
    // The script side takes a pooled buffer for each selected record.
    for (Seen& s : seen) {
        s.record->pooledBuffer = PooledBuffer_Acquire(PooledBufferPool_Global(), 32);
        // With the 1 that the callback wrote at index 0 this makes 3 commands per selected record,
        // and 6 for the two. The idle registry's zero record adds nothing.
        s.record->output->commandCounts[3] = 2;
    }
    EXPECT_EQ(RegistryDispatch_CountCommands(dispatch), 6u);  // (1 + 2) per selected record

    // One buffer given back behind the record's back: the whole count is 0.
    RegistryCullRecord& record = *seen[1].record;
    // The release is given the address of a copy, so the record keeps its old handle and that
    // handle is now stale.
    PooledBufferHandle copy = record.pooledBuffer;
    PooledBuffer_Release(PooledBufferPool_Global(), &copy, 1);
    {
        LogCapture log;
        EXPECT_EQ(RegistryDispatch_CountCommands(dispatch), 0u);
        EXPECT_TRUE(log.Contains(kStalePooledBufferMessage));
    }
    // Copied first because the release sets the record's handle to none. The copy shows that the
    // buffer itself went back to the pool, and not just that the record forgot it.
    const PooledBufferHandle live = seen[0].record->pooledBuffer;
    // The second record still holds the stale handle here, so this also checks that giving back a
    // buffer already returned does no harm to the rest.
    RegistryDispatch_ReleaseBuffers(dispatch);
    EXPECT_FALSE(PooledBuffer_IsValid(PooledBufferPool_Global(), live));
    for (const RegistryCullRecord& r : dispatch->records) EXPECT_TRUE(PooledBuffer_IsNone(r.pooledBuffer));
    EXPECT_EQ(RegistryDispatch_CountCommands(dispatch), 6u);  // no buffers left to be stale
    RegistryDispatch_Release(dispatch);
    HandleRegistry_Destroy(idle);
    HandleRegistry_Destroy(second);
    HandleRegistry_Destroy(first);
}

TEST_F(DispatchTest, DrawItemsShareOneDefaultRenderStateAndTheListenerIsRegisteredOnce) {
    Gfx_Install();
    HandleRegistry* a = NewRegistry(0x1, 0);
    // Counted after the first registry has registered the listener, so the second one must leave
    // the number as it is.
    const size_t listeners = RenderPipeline_ListenerCount();
    HandleRegistry* b = NewRegistry(0x1, 0);
    EXPECT_EQ(RenderPipeline_ListenerCount(), listeners);
    EXPECT_GE(listeners, 1u);
    RenderList list;
    LabeledArray_Init(list.records, 1);
    // Without a dispatch the two live registries still get one item each.
    HandleRegistry_AppendDrawItems(&list, nullptr);
    ASSERT_EQ(list.records.count, 2u);
    EXPECT_NE(list.records[0].renderState, nullptr);
    EXPECT_EQ(list.records[0].renderState, list.records[1].renderState);
    EXPECT_EQ(list.records[0].renderState, HandleRegistry_DefaultRenderState());
    // Each item is released by its own index before the array goes, since freeing the array does
    // not call the release functions.
    for (uint32_t i = 0; i < 2; ++i) list.records[i].release(&list, i);
    LabeledArray_FreeAndReset(list.records);
    HandleRegistry_Destroy(b);
    HandleRegistry_Destroy(a);
    Gfx_Uninstall();  // takes the listener back; the next registry registers it again
    EXPECT_EQ(RenderPipeline_ListenerCount(), listeners - 1);
}

TEST_F(DispatchTest, SharedDrawConstantsUploadOnlyOnChange) {
    // Drops a buffer that an earlier draw may have left behind, which would otherwise keep this
    // test from seeing the creation.
    SharedDrawConstants_Reset();
    const float view[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t values[112] = {};
    const BufferHandle buffer = SharedDrawConstants_Update(view, values);
    ExpectCallCount<device_call::CreateBuffer>(device, 1);
    EXPECT_EQ(ExpectCall<device_call::CreateBuffer>(device).size, 160u);
    // The number is taken after the first update, so the test does not depend on how many uploads
    // creation itself needs.
    const size_t uploads = device.Calls<device_call::UpdateBuffer>().size();
    EXPECT_EQ(SharedDrawConstants_Update(view, values), buffer);
    ExpectCallCount<device_call::UpdateBuffer>(device, uploads);
    // Changing the very last byte shows that the comparison covers all 112 bytes.
    values[111] = 1;
    SharedDrawConstants_Update(view, values);
    ExpectCallCount<device_call::UpdateBuffer>(device, uploads + 1);
    ExpectCallCount<device_call::CreateBuffer>(device, 1);
    // The buffer belongs to this fixture's device, so it must be forgotten before that device is
    // destroyed.
    SharedDrawConstants_Reset();
}

// The 3 bytes of text take 8, and 40000 is a multiple of 8 already, so the total is 8 + 40000 =
// 40008. That exceeds the 32768 bytes asked of the first block, so the arena may have to move.
TEST(ByteArenaTest, SizesRoundToEightAndTheArenaGrows) {
    ByteArena arena{nullptr, 0, 0};
    const char text[] = "abc";
    const void* first = ByteArena_Append(&arena, text, 3);
    EXPECT_EQ(arena.used, 8u);
    EXPECT_GE(arena.capacity, 32768u);
    EXPECT_EQ(std::memcmp(first, "abc", 3), 0);
    std::vector<uint8_t> big(40000, 7);
    ByteArena_Append(&arena, big.data(), 40000);
    EXPECT_EQ(arena.used, 40008u);
    EXPECT_GE(arena.capacity, 40008u);
    // Read through arena.data and not through the earlier pointer, which may be dangling once the
    // arena has grown.
    EXPECT_EQ(std::memcmp(arena.data, "abc", 3), 0);  // kept across the growth
    ByteArena_Free(&arena);
}

std::vector<void*>* g_completions = nullptr;
ScriptObject* Completion(ScriptObject*, void** arguments) {
    // The second slot points at a variable that holds the caller's pointer, hence the extra read.
    g_completions->push_back(*static_cast<void**>(arguments[1]));
    return nullptr;
}

TEST_F(DispatchTest, CompletionRunsOncePerDispatchForLiveRegistries) {
    std::vector<void*> completions;
    g_completions = &completions;
    ScriptMethod* previous =
        HandleRegistry_SetCompletionMethod(runtime.AddMethod(ownerClass, "OnDone", &Completion));
    HandleRegistry* stays = NewRegistry(0x1, 0);
    HandleRegistry* goes = NewRegistry(0x1, 0);
    int marker = 0;
    RegistryDispatchArguments arguments{};
    arguments.passIndex = 1;
    arguments.callerPointer = &marker;
    RegistryDispatch* dispatch = HandleRegistry_DispatchFrame(arguments);
    // Destroyed between dispatch and completion, so the dispatch must notice that this registry is
    // gone and leave it out.
    HandleRegistry_Destroy(goes);
    RegistryDispatch_CallCompletion(dispatch);
    RegistryDispatch_CallCompletion(dispatch);  // once only
    // Exactly one entry: none from the destroyed registry and none from the second call.
    EXPECT_EQ(completions, std::vector<void*>{&marker});
    RegistryDispatch_Release(dispatch);
    HandleRegistry_Destroy(stays);
    // The method was made by this fixture's runtime, so it must not stay installed after the test.
    HandleRegistry_SetCompletionMethod(previous);
    g_completions = nullptr;
}

int g_initialised = 0;
ScriptObject* Initialise(ScriptObject*, void**) {
    ++g_initialised;
    return nullptr;
}

TEST_F(DispatchTest, ManagedContextsAreMadeInitialisedAndStoredThroughTheBarrier) {
    g_initialised = 0;
    ScriptObject* slot = nullptr;
    HandleRegistry_NewManagedContext(&slot);  // no class: nothing
    EXPECT_EQ(slot, nullptr);
    ScriptClass* contextClass = runtime.DefineClass("Game", "Game", "RegistryContext", runtime.objectClass());
    // Class and constructor are set together, because a new context is first made from the class
    // and then initialised by the method.
    HandleRegistry_SetManagedContextClass(contextClass,
                                          runtime.AddMethod(contextClass, ".ctor", &Initialise));
    HandleRegistry_NewManagedContext(&slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ScriptRuntimeApi_ObjectClass(slot), contextClass);
    EXPECT_EQ(g_initialised, 1);
    // The class goes with the fixture's runtime, so the global setting is cleared before then.
    HandleRegistry_SetManagedContextClass(nullptr, nullptr);
}

}  // namespace
}  // namespace orrery
