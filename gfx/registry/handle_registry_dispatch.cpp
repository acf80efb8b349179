/*
 * Runs one pass over the handle registries and keeps its results in a reference-counted
 * RegistryDispatch. HandleRegistry_DispatchFrame first settles the queued work of every registry,
 * then fills a record for each one the pass selects and lets the script callback write draw
 * commands into it. Counting, draw items, completion and release work on that dispatch later and
 * find a registry's record, or a record's registry, by place index. A record without an output
 * block stands for a place that took no part. The script entry points are held in atomics and may
 * be null, which turns off the step that uses them.
 */
#include "gfx/registry/handle_registry_dispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "core/threading/futex_mutex.h"
#include "gfx/device/device_member.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/render_list.h"
#include "gfx/gfx_report.h"
#include "gfx/registry/batch_data_cache.h"
#include "scripting/script_runtime_api.h"
#include "services/logging/log_report.h"
#include "gfx/registry/registry_id_service.h"
#include "gfx/registry/render_pipeline_service.h"

namespace orrery {

namespace {

std::atomic<ScriptMethod*> g_callbackMethod{nullptr};
std::atomic<bool> g_reportExceptions{true};
std::atomic<bool> g_clearAllBatchData{false};
std::atomic<ScriptMethod*> g_completionMethod{nullptr};
std::atomic<ScriptClass*> g_contextClass{nullptr};
std::atomic<ScriptMethod*> g_contextInitialiser{nullptr};

// Only tests the exception object for null; the report carries the fixed text in what, not the
// exception's own message. A relaxed load is enough because the flag guards no other data.
void ReportException(ScriptObject* exception, const char* what) {
    if (exception != nullptr && g_reportExceptions.load(std::memory_order_relaxed))
        Gfx_Report(kLogKindError, 0, what);
}

// Gives null for a null source or zero bytes, so a record without entries owns nothing; FreeBlock
// accepts that null when the dispatch is released.
void* CopyBlock(const void* source, size_t bytes) {
    if (source == nullptr || bytes == 0) return nullptr;
    void* copy = MemoryLabel_Allocate(bytes, 16, kDispatchLabel, __FILE__, __LINE__);
    std::memcpy(copy, source, bytes);
    return copy;
}

void FreeBlock(void* block) {
    if (block != nullptr) MemoryLabel_Release(block, kDispatchLabel, __FILE__, __LINE__);
}

// Requests run in queue order under the lock, so when two name the same batch the later one wins.
// A request whose batch can't be found is dropped with the rest when the count goes to 0.
void ApplyRequests(HandleRegistry* registry) {
    FutexMutexLock lock(registry->requestLock);
    for (const RegistryRequest& request : registry->requests)
        if (BatchEntry* batch = HandleRegistry_LookupBatch(registry, request.batch); batch != nullptr)
            batch->parameter = request.parameter;
    registry->requests.count = 0;
}

void InvokeCallback(HandleRegistry* registry, RegistryCullRecord* record, ScriptObject* context) {
    ScriptMethod* method = g_callbackMethod.load(std::memory_order_acquire);
    // Without an installed method or an owner handle the record keeps its zeroed output block, so
    // the registry counts as taking part with no commands.
    if (method == nullptr || registry->managedOwner == 0) return;
    // The managed arguments live in barriered local slots for the call.
    ScriptObject* owner = nullptr;
    ScriptSlot_Store(&owner, ScriptRuntimeApi_HandleTarget(registry->managedOwner));
    // The handle can outlive the object it names; a null target means there is no owner left to
    // call.
    if (owner == nullptr) return;
    ScriptObject* contextSlot = nullptr;
    ScriptSlot_Store(&contextSlot, context);
    RegistryCullRecord* recordArgument = record;
    // Each element is the address of an argument, which is why the record pointer needs a variable
    // of its own. The last one points straight at the registry's userValue, so what the callback
    // writes there stays in the registry.
    void* arguments[4] = {&owner, &recordArgument, &contextSlot, &registry->userValue};
    ScriptObject* exception = nullptr;
    ScriptRuntimeApi_Invoke(method, nullptr, arguments, &exception);
    ReportException(exception, "the script callback of a handle registry raised an exception");
}

// Searches the list afresh and gives null when no registry holds the place. Dispatches keep the
// place rather than a pointer, because a registry may be destroyed while a dispatch is still
// alive.
HandleRegistry* RegistryAtPlace(uint32_t place) {
    struct Find {
        uint32_t place;
        HandleRegistry* found;
    } find{place, nullptr};
    // The visitor captures nothing and reaches its state through the user pointer, so place and
    // result travel together in find.
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void* user) {
            auto* f = static_cast<Find*>(user);
            if (registry->placeIndex == static_cast<int32_t>(f->place)) f->found = registry;
        },
        &find);
    return find.found;
}

}  // namespace

ScriptMethod* HandleRegistry_SetCallbackMethod(ScriptMethod* method) {
    // Returns the method that was replaced, so a caller can put it back. Release ordering here
    // pairs with the acquire load in InvokeCallback: a thread that sees the new pointer also sees
    // what was written before it was installed.
    return g_callbackMethod.exchange(method, std::memory_order_acq_rel);
}

void HandleRegistry_SetReportExceptions(bool report) { g_reportExceptions.store(report); }
void HandleRegistry_RequestClearAll() { g_clearAllBatchData.store(true); }

ScriptMethod* HandleRegistry_SetCompletionMethod(ScriptMethod* method) {
    return g_completionMethod.exchange(method, std::memory_order_acq_rel);
}

void RegistryDispatch_CallCompletion(RegistryDispatch* dispatch) {
    if (dispatch == nullptr || dispatch->completionCalled != 0) return;
    // Set before the method is looked up and called. A completion method that comes back here for
    // the same dispatch therefore does nothing, and a dispatch completed while no method is
    // installed is not completed again later.
    dispatch->completionCalled = 1;
    ScriptMethod* method = g_completionMethod.load(std::memory_order_acquire);
    if (method == nullptr) return;
    for (RegistryCullRecord& record : dispatch->records) {
        if (record.output == nullptr) continue;  // its registry took no part
        HandleRegistry* registry = RegistryAtPlace(record.placeIndex);
        if (registry == nullptr || registry->managedOwner == 0) continue;  // gone since
        ScriptObject* owner = nullptr;
        ScriptSlot_Store(&owner, ScriptRuntimeApi_HandleTarget(registry->managedOwner));
        if (owner == nullptr) continue;
        // The script gets the address of this local, so a change it makes to the argument does not
        // reach the record.
        void* callerPointer = record.callerPointer;
        void* arguments[2] = {&owner, &callerPointer};
        ScriptObject* exception = nullptr;
        ScriptRuntimeApi_Invoke(method, nullptr, arguments, &exception);
        ReportException(exception, "the completion method of a handle registry raised an exception");
    }
}

void HandleRegistry_SetManagedContextClass(ScriptClass* klass, ScriptMethod* initialiser) {
    g_contextClass.store(klass, std::memory_order_release);
    g_contextInitialiser.store(initialiser, std::memory_order_release);
}

// Leaves *slot untouched when no class is set or the object can't be made, so the caller should
// set it to a known value first.
void HandleRegistry_NewManagedContext(ScriptObject** slot) {
    ScriptClass* klass = g_contextClass.load(std::memory_order_acquire);
    if (klass == nullptr) return;
    // The new object stays in a local slot while its initialiser runs and is published to the
    // caller's slot only afterwards.
    ScriptObject* context = nullptr;
    ScriptSlot_Store(&context, ScriptRuntimeApi_NewObjectInDomain(ScriptRuntimeApi_CurrentDomain(), klass));
    if (context == nullptr) return;
    if (ScriptMethod* initialiser = g_contextInitialiser.load(std::memory_order_acquire);
        initialiser != nullptr) {
        ScriptObject* exception = nullptr;
        ScriptRuntimeApi_Invoke(initialiser, context, nullptr, &exception);
        ReportException(exception, "the initialiser of a handle registry's context raised an exception");
    }
    // Reached even when the initialiser raised an exception: the exception is reported and the
    // object is still handed over.
    ScriptSlot_Store(slot, context);
}

RegistryDispatch* HandleRegistry_DispatchFrame(const RegistryDispatchArguments& arguments) {
    // Registries taking part, in place order; the list lock is not held while
    // scripts run (a callback may create or destroy registries).
    struct Collected {
        std::vector<HandleRegistry*> registries;
    } collected;
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void* user) {
            static_cast<Collected*>(user)->registries.push_back(registry);
        },
        &collected);
    // Returning before the clear-all flag is read keeps such a request pending until a dispatch
    // that finds at least one registry.
    if (collected.registries.empty()) return nullptr;
    const uint32_t places = HandleRegistryList_PlaceCount();

    // Reads and lowers the flag in one step, so a request raised later, for example from a
    // callback, is kept for the next dispatch.
    const bool clearAll = g_clearAllBatchData.exchange(false);
    // Covers every collected registry, including those the pass mask leaves out, and finishes
    // before the first callback. No script runs while another registry still has requests queued
    // from before the dispatch.
    for (HandleRegistry* registry : collected.registries) {
        HandleRegistry_FlushDeferred(registry);
        if (clearAll || registry->clearRequest != 0) {
            HandleRegistry_ClearBatchCache(registry);
            registry->clearRequest = 0;
        }
        ApplyRequests(registry);
    }

    void* memory = MemoryLabel_Allocate(sizeof(RegistryDispatch), alignof(RegistryDispatch), kDispatchLabel,
                                        __FILE__, __LINE__);
    // Constructed in place in labelled memory, so RegistryDispatch_Release has to run the
    // destructor by hand and free with the same label.
    auto* dispatch = new (memory) RegistryDispatch{};
    dispatch->label = kDispatchLabel;
    dispatch->referenceCount = 1;
    LabeledArray_Init(dispatch->records, kDispatchLabel);
    // Sized by places, not by registries, because records are indexed by place: with a place count
    // of 4 and registries at places 0 and 3, records 1 and 2 stay zeroed. The zeroing matters,
    // since a null output is how the later functions recognise a place that took no part.
    std::memset(LabeledArray_Resize(dispatch->records, places), 0, sizeof(RegistryCullRecord) * places);

    const int32_t d = arguments.passIndex;
    for (HandleRegistry* registry : collected.registries) {
        // The range test keeps the shift within 0 to 31, as shifting a 32-bit value further is
        // undefined. Pass 3 tests 1 << 2, the mask value 4. A pass outside 1 to 32 selects no
        // registry, yet a dispatch with zeroed records is still returned.
        if (d <= 0 || d > 32 || (registry->passMask & (1u << (d - 1))) == 0) continue;
        RegistryCullRecord& record = dispatch->records[static_cast<size_t>(registry->placeIndex)];
        // Without view data the record keeps its 64 zero bytes.
        if (arguments.viewData != nullptr) std::memcpy(record.viewData, arguments.viewData, 64);
        record.entry16Count = arguments.entry16Count;
        record.callerValues32[0] = arguments.callerValues32[0];
        record.callerValues32[1] = arguments.callerValues32[1];
        record.entries16 = CopyBlock(arguments.entries16, size_t{16} * arguments.entry16Count);
        // The dispatch can outlive the caller's arrays, so each record owns its own copies. The
        // size is computed as size_t: 50,000,000 entries of 96 bytes are 4,800,000,000 bytes,
        // which would wrap in 32 bits.
        record.entries96 = CopyBlock(arguments.entries96, size_t{96} * arguments.entry96Count);
        record.entry96Count = arguments.entry96Count;
        record.passIndex = static_cast<uint32_t>(d);
        record.passCallerValues32[0] = arguments.callerValues32[2];
        record.passCallerValues32[1] = arguments.callerValues32[3];
        record.callerPointer = arguments.callerPointer;
        record.callerValue = arguments.callerValue;
        record.callerFlag = arguments.callerFlag;
        record.callerValue64 = arguments.callerValue64;
        // Must exist before the callback, which writes its command arrays and counts here. From
        // this point the record counts as having taken part.
        record.output = static_cast<RegistryOutputBlock*>(
            MemoryLabel_Allocate(sizeof(RegistryOutputBlock), 16, kDispatchLabel, __FILE__, __LINE__));
        std::memset(record.output, 0, sizeof(RegistryOutputBlock));
        record.placeIndex = static_cast<uint32_t>(registry->placeIndex);
        record.callerValues[0] = arguments.callerValues[0];
        record.callerValues[1] = arguments.callerValues[1];
        InvokeCallback(registry, &record, arguments.context);
        // Runs after the registry's own callback and only for selected registries; one that the
        // mask skips keeps its change sets for a later call.
        HandleRegistry_ApplySourceChanges(registry);
    }
    return dispatch;
}

// The count is a plain integer, so references must not be dropped from several threads at once.
// Pooled buffers are not given back here: RegistryDispatch_ReleaseBuffers needs the records and so
// has to run before the last reference goes.
void RegistryDispatch_Release(RegistryDispatch* dispatch) {
    if (dispatch == nullptr || --dispatch->referenceCount != 0) return;
    for (RegistryCullRecord& record : dispatch->records) {
        FreeBlock(record.entries16);
        FreeBlock(record.entries96);
        if (record.output == nullptr) continue;
        // The GPU may still read what the script wrote: free after the fence.
        void* blocks[9];
        // The eight array pointers are read out before the block that holds them is handed over as
        // the ninth. The script must allocate the arrays with kDispatchLabel, since they are freed
        // under it.
        for (int i = 0; i < 8; ++i) blocks[i] = record.output->arrays[i];
        blocks[8] = record.output;
        HandleRegistry_DeferFree9(RegistryAtPlace(record.placeIndex), blocks, kDispatchLabel);
    }
    LabeledArray_FreeAndReset(dispatch->records);
    dispatch->~RegistryDispatch();
    MemoryLabel_Release(dispatch, kDispatchLabel, __FILE__, __LINE__);
}

// Drops the old references before taking new ones. The source id is read after the release, so
// GeometryRefEntry_ReleaseReferences must leave that field intact. If the source object is gone,
// the entry stays in the registry without references.
void HandleRegistry_RefreshGeometry(HandleRegistry* registry, GeometryRefEntry* entry) {
    (void)registry;
    GeometryRefEntry_ReleaseReferences(entry);
    if (EngineObject* source = HandleRegistry_SourceObject(entry->sourceId); source != nullptr)
        GeometryRefEntry_Acquire(entry, source);
}

void HandleRegistry_ApplySourceChanges(HandleRegistry* registry) {
    ChangeSets* sets = registry->changeSets;
    if (sets == nullptr) return;
    // With nothing to change the function leaves here, which spares a command flush for every
    // registry on every dispatch.
    if (sets->resourceRelease.count == 0 && sets->resourceRefresh.count == 0 &&
        sets->geometryRelease.count == 0 && sets->geometryRefresh.count == 0)
        return;
    // Work already recorded may still read what is released here.
    GraphicsDevice_FlushCommands();
    // Goes from source id to handle to entry, and either step can miss. A change recorded for an
    // object that is no longer registered then gives null, and the loops below skip it.
    auto resourceEntry = [&](uint32_t id) -> ResourceRefEntry* {
        const uint32_t* handle = IntHashTable_Find(registry->resourceMap, id);
        return handle == nullptr
                   ? nullptr
                   : static_cast<ResourceRefEntry*>(HandleRegistry_LookupA(registry->resources, *handle));
    };
    auto geometryEntry = [&](uint32_t id) -> GeometryRefEntry* {
        const uint32_t* handle = IntHashTable_Find(registry->geometryMap, id);
        return handle == nullptr
                   ? nullptr
                   : static_cast<GeometryRefEntry*>(HandleRegistry_LookupA(registry->geometries, *handle));
    };
    // Releases run before refreshes, so an id found in both sets ends up refreshed. With id 7 in
    // both, its entry is released here, then released again and reacquired in the next loop; the
    // opposite order would leave it without references.
    for (auto& bucket : sets->resourceRelease)
        if (ResourceRefEntry* entry = resourceEntry(bucket.key); entry != nullptr)
            ResourceRefEntry_ReleaseReferences(entry);
    for (auto& bucket : sets->resourceRefresh) {
        ResourceRefEntry* entry = resourceEntry(bucket.key);
        if (entry == nullptr) continue;
        ResourceRefEntry_ReleaseReferences(entry);
        if (EngineObject* source = HandleRegistry_SourceObject(entry->sourceId); source != nullptr)
            ResourceRefEntry_Acquire(entry, source);
    }
    for (auto& bucket : sets->geometryRelease)
        if (GeometryRefEntry* entry = geometryEntry(bucket.key); entry != nullptr)
            GeometryRefEntry_ReleaseReferences(entry);
    for (auto& bucket : sets->geometryRefresh)
        if (GeometryRefEntry* entry = geometryEntry(bucket.key); entry != nullptr)
            HandleRegistry_RefreshGeometry(registry, entry);
    sets->resourceRelease.Clear();
    sets->resourceRefresh.Clear();
    sets->geometryRelease.Clear();
    sets->geometryRefresh.Clear();
}

// Kinds other than 0 to 3 and null bodies fail without a report. Only the buffer and element
// checks of kinds 1 and 3 log a warning here.
bool DrawCommand_Validate(const DrawCommand& command) {
    if (command.body == nullptr) return false;
    switch (command.kind) {
        case 0:
        case 2: {
            uint32_t value;
            // Copied out rather than read through a cast, because body is an untyped pointer that
            // promises no alignment.
            std::memcpy(&value, command.body, 4);
            return value != 0;
        }
        case 1:
        case 3: {
            DrawCommandWindow window;
            std::memcpy(&window, command.body, sizeof(window));
            if (window.bufferId == 0) {
                Gfx_Report(kLogKindWarning, 0, "draw command without a buffer (buffer id 0)");
                return false;
            }
            // Tested after the buffer id so that the message can name a real buffer. A window with
            // bufferId 5 and elementValue 0 logs "draw command of buffer 5 has zero elements" and
            // fails before its offset is looked at.
            if (window.elementValue == 0) {
                Gfx_Report(
                    kLogKindWarning, 0,
                    "draw command of buffer " + std::to_string(window.bufferId) + " has zero elements");
                return false;
            }
            return HandleRegistry_CheckBatchWindow(window.offset, window.windowSize);
        }
        default:
            return false;
    }
}

namespace {

// Indexed directly by error kind, from 0 for an unknown resource handle to 26 for a command count
// beyond the array, so the order of the texts is the numbering. If the count grows without a new
// text, the last entries become null pointers, which DrawCommand_ReportError would append to a
// string.
const char* const kDrawCommandErrors[kDrawCommandErrorKindCount] = {
    "the resource handle is unknown",
    "the geometry handle is unknown",
    "the batch handle is unknown",
    "the resource was released",
    "the geometry was released",
    "the batch was removed",
    "the command kind is unknown",
    "the command body is missing",
    "the draw count is zero",
    "the instance count is zero",
    "the sub-mesh index is out of range",
    "the material index is out of range",
    "the pass index is out of range",
    "the buffer window is empty",
    "the buffer window is too large",
    "the buffer offset is misaligned",
    "the buffer offset is not supported",
    "the geometry has no vertex data",
    "the geometry has no index data",
    "the vertex range is out of bounds",
    "the index range is out of bounds",
    "the resource is not a material",
    "the resource is not a texture",
    "the property id is unknown",
    "the layer is out of range",
    "the command array is missing",
    "the command count exceeds the array",
};

std::string SourceName(const HandleRegistry* registry, uint32_t sourceId) {
    (void)registry;
    const EngineObject* source = HandleRegistry_SourceObject(sourceId);
    return source != nullptr ? Gfx_ObjectName(source) : "(none)";
}

}  // namespace

std::string DrawCommand_ReportError(const HandleRegistry* registry, int32_t kind, uint32_t resourceHandle,
                                    uint32_t geometryHandle) {
    // The kind is signed, so both bounds are needed: -1 and 27 both get the generic text.
    const char* text = kind >= 0 && kind < kDrawCommandErrorKindCount ? kDrawCommandErrors[kind]
                                                                      : "the draw command is invalid";
    // Source id 0 stands for not found. A handle that is 0, at or above kHandleLimit, or unknown
    // leaves it there, so a bad handle still yields a complete message.
    uint32_t resourceSource = 0, geometrySource = 0;
    if (resourceHandle != 0 && resourceHandle < kHandleLimit)
        if (auto* e =
                static_cast<ResourceRefEntry*>(HandleRegistry_LookupA(registry->resources, resourceHandle)))
            resourceSource = e->sourceId;
    if (geometryHandle != 0 && geometryHandle < kHandleLimit)
        if (auto* e =
                static_cast<GeometryRefEntry*>(HandleRegistry_LookupA(registry->geometries, geometryHandle)))
            geometrySource = e->sourceId;
    std::string message = std::string("draw command error: ") + text + " (resource " +
                          SourceName(registry, resourceSource) + ", geometry " +
                          SourceName(registry, geometrySource) + ")";
    Gfx_Report(kLogKindError, 0, message);
    return message;
}

// Appends an item for every registry in the list, whether or not the dispatch selected it. A null
// dispatch is allowed and leaves the dispatch fields of the item data zeroed.
void HandleRegistry_AppendDrawItems(RenderList* list, const RegistryDispatch* dispatch) {
    struct Context {
        RenderList* list;
        const RegistryDispatch* dispatch;
    } context{list, dispatch};
    HandleRegistryList_ForEach(
        [](HandleRegistry* registry, void* user) {
            auto* c = static_cast<Context*>(user);
            RenderListRecord* item = LabeledArray_EmplaceBack(c->list->records);  // zeroed
            // The index is stored because later appends may move the records; the item pointer is
            // used only until this visit ends.
            const uint32_t index = static_cast<uint32_t>(c->list->records.count - 1);
            item->kind = kRenderRecordDrawEntry;
            item->renderState = HandleRegistry_DefaultRenderState();
            auto* data = static_cast<RegistryDrawItemData*>(
                MemoryLabel_Allocate(sizeof(RegistryDrawItemData), 8, kDispatchLabel, __FILE__, __LINE__));
            std::memset(data, 0, sizeof(*data));
            data->registry = registry;
            data->itemIndex = index;
            // A registry created after the dispatch can have a place beyond its records, and its
            // item data then stays zeroed. The cast to unsigned also rejects a negative place: -1
            // becomes 18446744073709551615, which is never below the count.
            if (c->dispatch != nullptr &&
                static_cast<uint64_t>(registry->placeIndex) < c->dispatch->records.count) {
                const RegistryCullRecord& record =
                    c->dispatch->records[static_cast<size_t>(registry->placeIndex)];
                data->callerValue64 = record.callerValue64;
                // Borrowed from the dispatch, not owned by the item: the dispatch must stay alive
                // for as long as the draw data is read.
                data->output = record.output;
                std::memcpy(data->pooledBuffer, &record.pooledBuffer, sizeof data->pooledBuffer);
            }
            item->drawData = data;
            item->draw = [](RenderList*, uint32_t, void*) {};
            // Finds the record again through the list and index it is given. It frees only the
            // userdata block, and clearing the pointer makes a second release of the same item do
            // nothing.
            item->release = [](RenderList* owner, uint32_t i) {
                RenderListRecord& r = owner->records[i];
                if (r.drawData != nullptr)
                    MemoryLabel_Release(r.drawData, kDispatchLabel, __FILE__, __LINE__);
                r.drawData = nullptr;
            };
        },
        &context);
}

const RenderStateBlock* HandleRegistry_DefaultRenderState() {
    // Made once under the initialisation guard of the local static; it has
    // no resources, so its end with the process needs nothing.
    static const RenderStateBlock state = [] {
        RenderStateBlock block;
        RenderStateBlock_Init(&block);
        // Written after the init call so that these values are the ones that remain. The copy
        // reads sizeof target bytes from the constant, so BlendTargetDesc must not grow larger
        // than that word.
        for (BlendTargetDesc& target : block.targets)
            std::memcpy(&target, &kDefaultBlendTargetWord, sizeof target);
        return block;
    }();
    return &state;
}

// Each release clears the handle in the record itself, so a second call finds no buffers left to
// give back.
void RegistryDispatch_ReleaseBuffers(RegistryDispatch* dispatch) {
    if (dispatch == nullptr) return;
    for (RegistryCullRecord& record : dispatch->records)
        if (!PooledBuffer_IsNone(record.pooledBuffer))
            PooledBuffer_Release(PooledBufferPool_Global(), &record.pooledBuffer, 1);
}

// One stale handle voids the whole dispatch, including counts already added. Output counts {3, 1,
// 0, 0} and {2, 0, 0, 0} give 6, but 0 if the second record's buffer is stale. The handle is
// checked even for a record without an output block.
uint32_t RegistryDispatch_CountCommands(const RegistryDispatch* dispatch) {
    if (dispatch == nullptr) return 0;
    uint32_t total = 0;
    for (const RegistryCullRecord& record : dispatch->records) {
        if (!PooledBuffer_IsNone(record.pooledBuffer) &&
            !PooledBuffer_IsValid(PooledBufferPool_Global(), record.pooledBuffer)) {
            Gfx_Report(kLogKindWarning, 0, kStalePooledBufferMessage);
            return 0;
        }
        if (record.output != nullptr)
            for (uint32_t count : record.output->commandCounts) total += count;
    }
    return total;
}

namespace {

// The registries' listener: the render pipeline knows the registries take
// part in its frames through it.
RenderPipelineListener g_registryListener{nullptr};

}  // namespace

void HandleRegistry_RegisterListener() {
    // The pipeline is given the listener's address, so the check, the registration and the removal
    // must all name this same static object.
    if (!RenderPipeline_HasListener(&g_registryListener))
        RenderPipeline_RegisterListener(&g_registryListener);
}

void HandleRegistry_UnregisterListener() { RenderPipeline_UnregisterListener(&g_registryListener); }

namespace {

// The lock guards all the other fields. cached mirrors what was last uploaded to buffer, and
// device remembers which device made it, so a change of device can be noticed.
struct SharedDrawConstants {
    FutexMutex lock;
    BufferHandle buffer{};
    GraphicsDevice* device = nullptr;
    uint8_t cached[160] = {};
};

SharedDrawConstants& Constants() {
    // Never deleted, so no destructor runs at exit while another thread might still hold the lock.
    static auto* constants = new SharedDrawConstants();  // lives for the process
    return *constants;
}

}  // namespace

BufferHandle SharedDrawConstants_Update(const float viewFloats[8], const void* values112) {
    SharedDrawConstants& c = Constants();
    FutexMutexLock lock(c.lock);
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return {};
    // A buffer handle means something only to the device that created it, so a different device
    // gets a buffer of its own.
    if (c.buffer.IsNull() || c.device != device) {
        c.device = device;
        c.buffer = device->CreateBuffer(sizeof(c.cached), 0x200);
        // Cache and buffer both start as zeros, so they agree from the start. The comparison below
        // then stays right even if the first values passed in are all zero.
        std::memset(c.cached, 0, sizeof(c.cached));
        device->UpdateBuffer(c.buffer, 0, c.cached, sizeof(c.cached));
    }
    // Bytes 0 to 31 hold the eight floats, 32 to 143 the 112 bytes of values, and the last 16 stay
    // zero. That is why comparing and copying 144 bytes is enough although all 160 are uploaded.
    uint8_t fresh[160] = {};
    std::memcpy(fresh, viewFloats, 32);
    std::memcpy(fresh + 32, values112, 112);
    // Compares bits, not numbers: a change from 0.0 to -0.0 causes an upload, while a NaN with
    // unchanged bits does not.
    if (std::memcmp(fresh, c.cached, 144) != 0) {
        std::memcpy(c.cached, fresh, 144);
        device->UpdateBuffer(c.buffer, 0, c.cached, sizeof(c.cached));
    }
    return c.buffer;
}

void SharedDrawConstants_Reset() {
    SharedDrawConstants& c = Constants();
    FutexMutexLock lock(c.lock);
    // The stored device is compared before it is used, because it may no longer exist. At shutdown
    // this must run while GetGraphicsDevice still returns that device; otherwise the handle is
    // only forgotten. The cache needs no reset, as the next creation zeroes it.
    if (!c.buffer.IsNull() && c.device != nullptr && c.device == GetGraphicsDevice())
        c.device->DestroyBuffer(c.buffer);
    c.buffer = {};
    c.device = nullptr;
}

void* ByteArena_Append(ByteArena* arena, const void* bytes, uint32_t size) {
    // Rounds up to a multiple of 8: size 13 becomes 20 and then 16, while 16 stays 16. The 64-bit
    // sum keeps sizes close to the 32-bit limit from wrapping to a small number.
    const uint64_t rounded = (static_cast<uint64_t>(size) + 7) & ~uint64_t{7};
    // Growth takes the larger of the exact need and 32768 more bytes. With capacity 32768 and
    // 32760 used, adding 16 gives 65536; adding 40000 to an empty arena gives exactly 40000. The
    // block may move, so addresses returned earlier must not be used after a later append.
    if (arena->used + rounded > arena->capacity) {
        const uint64_t capacity =
            std::max<uint64_t>(arena->used + rounded, uint64_t{arena->capacity} + 32768);
        arena->data = static_cast<uint8_t*>(
            MemoryLabel_Reallocate(arena->data, capacity, 16, kDispatchLabel, __FILE__, __LINE__));
        arena->capacity = static_cast<uint32_t>(capacity);
    }
    uint8_t* at = arena->data + arena->used;
    // The test lets an empty append pass a null source, which memcpy does not allow even for zero
    // bytes.
    if (size != 0) std::memcpy(at, bytes, size);
    // Clears the padding so the arena holds no leftover bytes: for size 13, the three bytes after
    // the copy.
    std::memset(at + size, 0, rounded - size);
    arena->used += static_cast<uint32_t>(rounded);
    return at;
}

// Every address handed out by ByteArena_Append ends here. The arena is left empty with a null
// pointer, so freeing it twice does no harm.
void ByteArena_Free(ByteArena* arena) {
    if (arena->data != nullptr) MemoryLabel_Release(arena->data, kDispatchLabel, __FILE__, __LINE__);
    *arena = {nullptr, 0, 0};
}

}  // namespace orrery
