/*
 * Copies an entity subtree a number of times with a small graph of jobs. Construct counts the
 * source on the calling thread and schedules the jobs that wait for nothing; each finished job
 * schedules those whose last dependency it was. Together they gather and serialize the source,
 * reserve ids, create unregistered clones, link them and read the data back with references
 * remapped. The jobs share the request's arrays without locks, relying on the dependency table for
 * order. Integrate then registers, parents and places the clones, and Free waits for the jobs
 * before deleting the request.
 */
#include "gfx/registry/instantiation_request.h"

#include <algorithm>
#include <limits>

#include "core/threading/instance_id_lock.h"
#include "objects/types/class_record.h"
#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "scripting/script_runtime_api.h"
#include "serialize/cloning/memory_block_store.h"
#include "serialize/cloning/object_cloning.h"
#include "services/jobs/job_system.h"

namespace orrery {

// Each copy needs one id per object and per component, and the total must fit in an int32_t. With
// 2 copies of 3 objects and 5 components the need is 2 * (3 + 5) = 16. The sum and product are
// checked for overflow first, because a wrapped result could pass the final comparison.
bool InstantiationRequest_CheckCounts(int64_t copies, int64_t objectsPerCopy, int64_t componentCount) {
    if (copies < 1 || objectsPerCopy < 1 || componentCount < 0) return false;
    int64_t items = 0, ids = 0;
    if (__builtin_add_overflow(objectsPerCopy, componentCount, &items)) return false;
    if (__builtin_mul_overflow(copies, items, &ids)) return false;
    return ids <= std::numeric_limits<int32_t>::max();
}

// The pairs must already be sorted by sourceId, as the bounds are simply the first and last ids.
// Without pairs the bounds become 0 and -1, a range that no id falls into. The pairs and the clone
// table are borrowed and must outlive the remapper.
CloneIdRemapper::CloneIdRemapper(const InstanceIdBlockRange& range, const CloneSourcePair* pairs,
                                 uint32_t pairCount, EngineObject* const* cloneTable)
    : lowest_(pairCount != 0 ? pairs[0].sourceId : 0),
      highest_(pairCount != 0 ? pairs[pairCount - 1].sourceId : -1),
      pairs_(pairs),
      pairCount_(pairCount),
      cloneTable_(cloneTable),
      range_(range) {}

const CloneSourcePair* CloneIdRemapper::Find(int32_t id) const {
    if (id == 0 || id < lowest_ || id > highest_) return nullptr;
    if (pairCount_ == 0) return nullptr;
    // Halving search of the sorted pairs with the half picked by a
    // conditional move: the ids a copy pass asks for come in no order, so a
    // branch per step would mispredict about half of them.
    const CloneSourcePair* first = pairs_;
    // With sorted ids -9, -4, 2, 7, 11 and a search for 7: length 5 compares -4 and moves on by 2,
    // length 3 compares 2 and moves on by 1, length 2 compares 7 and stays, and length 1 ends on
    // 7. Only the last line tells a hit from a near miss.
    uint32_t length = pairCount_;
    while (length > 1) {
        const uint32_t half = length / 2;
        first = first[half - 1].sourceId < id ? first + half : first;
        length -= half;
    }
    return first->sourceId == id ? first : nullptr;
}

// An id outside the copied subtree comes back unchanged, so a clone keeps referring to the same
// outside object as its source did.
int32_t CloneIdRemapper::RemapId(int32_t id) const {
    const CloneSourcePair* pair = Find(id);
    return pair == nullptr ? id : InstanceIdBlock_IdOf(range_, pair->sourceIndex, copy_);
}

EngineObject* CloneIdRemapper::RemapObject(int32_t id) {
    // One answer is remembered, including a null one, because neighbouring references often
    // repeat. Id 0 does not use the remembered answer and takes the full path.
    if (id == cachedId_ && id != 0) return cachedObject_;
    EngineObject* object;
    if (const CloneSourcePair* pair = Find(id); pair != nullptr) {
        // Clones are not registered while the jobs run, so the id map cannot find them; they are
        // taken from the table by source index and copy. Only ids outside the subtree go to the
        // map, under its read lock.
        object = cloneTable_ != nullptr
                     ? cloneTable_[static_cast<uint64_t>(pair->sourceIndex) * range_.tableStride + copy_]
                     : nullptr;
    } else {
        InstanceIdLock_ReadEnter();
        object = Object_FindByIdLocked(id);
        InstanceIdLock_ReadLeave();
    }
    cachedId_ = id;
    cachedObject_ = object;
    return object;
}

namespace {

// Class index written for a component that has no clone, so the entry still takes its place in the
// list.
constexpr uint32_t kMissingComponentClass = 0x80000000u;

// The flag is the caller's and may be null. It is read by the jobs and again by Integrate, so it
// has to stay valid until then.
bool Cancelled(const InstantiationRequest* r) { return r->cancel != nullptr && *r->cancel != 0; }
// Relaxed order is enough for a plain counter; a reader must not conclude from it that any clone
// is ready to use.
void Progress(InstantiationRequest* r) {
    if (r->progress != nullptr) r->progress->fetch_add(1, std::memory_order_relaxed);
}
// Rows are items and columns are copies: the objects come first, then the components, each row
// tableStride wide. With 3 objects and a stride of 4, component 1 is item 4 and its copy 2 sits at
// 4 * 4 + 2 = 18.
EngineObject*& CloneSlot(InstantiationRequest* r, int64_t item, int32_t copy) {
    return r->cloneTable[static_cast<size_t>(item * r->ids.tableStride + copy)];
}
int32_t CloneId(const InstantiationRequest* r, int64_t item, int32_t copy) {
    return InstanceIdBlock_IdOf(r->ids, item, copy);
}

// The jobs, in the order of their indices below.
enum Job {
    kGather,
    kRecords,
    kClassInfo,
    kReserve,
    kIndex,
    kSerialize,
    kSize,
    kObjects,
    kComponents,
    kLink,
    kRead
};
// Row n lists what job n waits for, and -1 is an empty place. The rows must stay in the order of
// the enum. These entries are the only thing that keeps a job from reading an array another job is
// still filling, so a job that uses new shared data needs its producer listed here, directly or
// through another job.
constexpr int kDependencies[kInstantiationJobCount][2] = {
    {-1, -1},                 // gather components
    {-1, -1},                 // build object records
    {kGather, -1},            // class information
    {-1, -1},                 // reserve ids
    {kReserve, kGather},      // index components
    {kGather, -1},            // serialize sources
    {kIndex, -1},             // size clone table
    {kSize, kRecords},        // create objects
    {kSize, kClassInfo},      // create components
    {kObjects, kComponents},  // link
    {kLink, kSerialize},      // deserialize copies
};

// Walks nodes and components in the same order as BuildRecords counts them; the firstComponent
// indices depend on it. Null components are pushed too, since leaving one out would shift those
// behind it.
void GatherComponents(InstantiationRequest* r) {
    for (GameEntity* node : r->sourceNodes)
        for (const ComponentEntry& entry : node->components) {
            if (Cancelled(r)) return;
            r->sourceComponents.push_back(entry.component);
            r->componentClassIndices.push_back(entry.classIndex);
            Progress(r);
        }
}

void BuildRecords(InstantiationRequest* r) {
    // Running index into the flat component list. Nodes with 2, 0 and 3 components get first
    // indices 0, 2 and 2.
    int32_t first = 0;
    for (GameEntity* node : r->sourceNodes) {
        if (Cancelled(r)) return;
        const auto count = static_cast<int32_t>(node->components.count);
        r->records.push_back(
            {node->layer, node->tag, node->activeSelf, 255, node->GetName(), count, first, 0xFFFFFFFFu});
        first += count;
        Progress(r);
    }
}

void ClassInfo(InstantiationRequest* r) {
    for (Component* component : r->sourceComponents) {
        if (Cancelled(r)) return;
        // A null component still adds an entry, with a null record, which CreateComponents later
        // passes over.
        r->classInfo.push_back({0, component != nullptr ? component->ClassDescriptor() : nullptr, 0});
        Progress(r);
    }
}

// Does not look at the cancel flag, so the ids and table stride are set even for a cancelled
// request. The pairs tie each object's id to its row, 0 to objectsPerCopy - 1, and are still
// unsorted here.
void Reserve(InstantiationRequest* r) {
    InstanceIdBlock_Reserve(&r->ids, int64_t{r->objectsPerCopy} + r->componentCount, r->sourceId,
                            r->copyCount);
    for (int32_t k = 0; k < r->objectsPerCopy; ++k)
        r->pairs.push_back({r->sourceNodes[static_cast<size_t>(k)]->instanceId, static_cast<uint32_t>(k)});
}

// Appends to the same vector as Reserve, which is why it waits for that job. Component i takes row
// objectsPerCopy + i, following the objects.
void IndexComponents(InstantiationRequest* r) {
    for (size_t i = 0; i < r->sourceComponents.size(); ++i)
        if (r->sourceComponents[i] != nullptr)
            r->pairs.push_back({r->sourceComponents[i]->instanceId,
                                static_cast<uint32_t>(r->objectsPerCopy + static_cast<int64_t>(i))});
}

void Serialize(InstantiationRequest* r) {
    for (Component* component : r->sourceComponents) {
        if (Cancelled(r)) return;
        auto store = std::make_unique<MemoryBlockStore>(kInstantiationLabel);
        const auto entriesFor = g_cloneTransferHooks->entriesFor;
        const CloneTransferEntries* entries = component != nullptr && entriesFor != nullptr
                                                  ? entriesFor(component->ClassDescriptor())
                                                  : nullptr;
        if (entries != nullptr) {
            MemoryBlockStoreSink sink(*store);
            BinaryStreamWriter writer;
            BinaryStreamWriter_Open(&writer, &sink, kCloneWriteFlags);
            entries->binaryWrite(component, &writer);
            sink.Finish(writer.cache);
        }
        // A store is added even when nothing was written, for a null component or a class without
        // transfer entries, so that serialized[i] keeps belonging to sourceComponents[i].
        r->serialized.push_back(std::move(store));
        Progress(r);
    }
}

// Runs once all pairs are in. Sorting by id is what CloneIdRemapper needs for its search. The
// table is sized here and not resized by later jobs, and starts as nulls so that a clone not made,
// through cancellation or a missing class, reads as absent.
void SizeTable(InstantiationRequest* r) {
    std::sort(r->pairs.begin(), r->pairs.end(),
              [](const CloneSourcePair& a, const CloneSourcePair& b) { return a.sourceId < b.sourceId; });
    const size_t items = static_cast<size_t>(r->objectsPerCopy) + static_cast<size_t>(r->componentCount);
    r->cloneTable.assign(items * static_cast<size_t>(r->ids.tableStride), nullptr);
}

EngineObject* Create(const ClassRecord* record, int32_t id) {
    // Created without registering: the main thread registers at integration.
    return Object_CreateByClassRecord(record, record, id, kCloneObjectLabel, 1);
}

// May run beside CreateComponents without a lock: this one writes the object rows and the other
// the component rows, and neither resizes the table.
void CreateObjects(InstantiationRequest* r) {
    for (int32_t k = 0; k < r->objectsPerCopy; ++k)
        for (int32_t c = 0; c < r->copyCount; ++c) {
            if (Cancelled(r)) return;
            CloneSlot(r, k, c) = Create(GameEntity_Class(), CloneId(r, k, c));
            Progress(r);
        }
}

void CreateComponents(InstantiationRequest* r) {
    for (int32_t i = 0; i < r->componentCount; ++i)
        for (int32_t c = 0; c < r->copyCount; ++c) {
            if (Cancelled(r)) return;
            // A cancelled request may have stopped before every class was looked up.
            if (static_cast<size_t>(i) >= r->classInfo.size()) return;
            const ClassRecord* record = r->classInfo[static_cast<size_t>(i)].record;
            // A component without a class record leaves its slot null, and Link then records it as
            // missing.
            if (record != nullptr)
                CloneSlot(r, r->objectsPerCopy + i, c) = Create(record, CloneId(r, r->objectsPerCopy + i, c));
            Progress(r);
        }
}

// Runs after both creating jobs. It copies the plain fields of each source object to its clones
// and rebuilds their component lists in the source's order; parent links between the objects are
// left to Integrate.
void Link(InstantiationRequest* r) {
    for (int32_t k = 0; k < r->objectsPerCopy && static_cast<size_t>(k) < r->records.size(); ++k) {
        const GameObjectRecord& record = r->records[static_cast<size_t>(k)];
        for (int32_t c = 0; c < r->copyCount; ++c) {
            if (Cancelled(r)) return;
            auto* clone = static_cast<GameEntity*>(CloneSlot(r, k, c));
            if (clone == nullptr) continue;
            clone->layer = record.layer;
            clone->tag = record.tag;
            GameEntity_StoreActiveFlag(clone, record.activeSelf != 0);
            clone->SetName(record.name);
            for (int32_t j = 0; j < record.componentCount; ++j) {
                const int32_t index = record.firstComponent + j;
                // Gathering may have stopped early on a cancelled request, while the record still
                // holds the full count.
                if (static_cast<size_t>(index) >= r->componentClassIndices.size()) break;
                auto* component = static_cast<Component*>(CloneSlot(r, r->objectsPerCopy + index, c));
                const uint32_t classIndex = component != nullptr
                                                ? r->componentClassIndices[static_cast<size_t>(index)]
                                                : kMissingComponentClass;
                // The entry is pushed even with a null component, so the clone's list keeps the
                // length and order of the source's list.
                LabeledArray_PushBack(clone->components, ComponentEntry{classIndex, component});
                if (component != nullptr) component->owner = clone;
            }
            Progress(r);
        }
    }
}

// Reads each stored component once per copy. It follows Link and Serialize, so the clones a
// remapped reference can lead to are in the table before any data is read back.
void ReadCopies(InstantiationRequest* r) {
    if (g_cloneTransferHooks->entriesFor == nullptr) return;
    CloneIdRemapper remapper(r->ids, r->pairs.data(), static_cast<uint32_t>(r->pairs.size()),
                             r->cloneTable.data());
    // Either array can be short after a cancellation; taking the smaller length keeps both lookups
    // by i within bounds.
    const auto stored = static_cast<int32_t>(std::min(r->serialized.size(), r->sourceComponents.size()));
    for (int32_t i = 0; i < stored; ++i) {
        Component* source = r->sourceComponents[static_cast<size_t>(i)];
        const CloneTransferEntries* entries =
            source != nullptr ? g_cloneTransferHooks->entriesFor(source->ClassDescriptor()) : nullptr;
        // Checked outside the copy loop, so a class without transfer entries is reported once for
        // each source component and not again for every copy.
        if (source != nullptr && entries == nullptr)
            ObjectGraph_ReportClassWithoutTransfer(source->ClassDescriptor(), "copy");
        for (int32_t c = 0; c < r->copyCount; ++c) {
            if (Cancelled(r)) return;
            EngineObject* clone = CloneSlot(r, r->objectsPerCopy + i, c);
            if (clone != nullptr && entries != nullptr) {
                // Each copy gets a fresh source and reader over the same store, so that reading
                // starts at the beginning again.
                MemoryBlockStoreSource blocks(*r->serialized[static_cast<size_t>(i)]);
                BinaryStreamReader reader;
                BinaryStreamReader_Open(&reader, &blocks, kCloneReadFlags);
                entries->binaryRead(clone, &reader);
                if (entries->remap != nullptr) {
                    // The data just read still holds the source's ids. The copy number selects the
                    // column of the clone table, so it must be set before remapping; otherwise
                    // references would lead into another copy.
                    remapper.SetCopy(c);
                    RemapContext remap;
                    remap.flags = kCloneRemapFlags;
                    remap.remapper = &remapper;
                    remap.writeBack = 1;
                    entries->remap(clone, &remap);
                }
            }
            Progress(r);
        }
    }
}

void Run(InstantiationRequest* r, int job);

// Carries one job to its thread. Schedule allocates it and RunJob takes both fields and deletes it
// before the work starts.
struct JobRecord {
    InstantiationRequest* request;
    int job;
};

void RunJob(void* record) {
    auto* j = static_cast<JobRecord*>(record);
    InstantiationRequest* r = j->request;
    const int job = j->job;
    delete j;
    Run(r, job);
}

void Schedule(InstantiationRequest* r, int job) {
    JobSystem_Schedule(JobSystem_Global(), &RunJob, new JobRecord{r, job});
}

// Runs one job, then does the bookkeeping that moves the graph on. A cancelled job returns early
// but still passes through here, so its followers run and jobsLeft still comes down.
void Run(InstantiationRequest* r, int job) {
    switch (job) {
        case kGather:
            GatherComponents(r);
            break;
        case kRecords:
            BuildRecords(r);
            break;
        case kClassInfo:
            ClassInfo(r);
            break;
        case kReserve:
            Reserve(r);
            break;
        case kIndex:
            IndexComponents(r);
            break;
        case kSerialize:
            Serialize(r);
            break;
        case kSize:
            SizeTable(r);
            break;
        case kObjects:
            CreateObjects(r);
            break;
        case kComponents:
            CreateComponents(r);
            break;
        case kLink:
            Link(r);
            break;
        case kRead:
            ReadCopies(r);
            break;
    }
    // Release the jobs that waited on this one.
    for (int next = 0; next < kInstantiationJobCount; ++next)
        for (int d : kDependencies[next])
            if (d == job && r->waitingOn[next].fetch_sub(1, std::memory_order_acq_rel) == 1)
                Schedule(r, next);
    // Under the lock: a waiter may free the request as soon as it sees 0.
    std::lock_guard<std::mutex> lock(r->doneLock);
    if (r->jobsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) r->doneSignal.notify_all();
}

}  // namespace

ORRERY_HOOK_SLOT(InstantiationHierarchyHooks, g_instantiationHierarchyHooks, InstantiationHierarchy,
                 ORRERY_HOOK_FIELD(InstantiationHierarchyHooks, collectSubtree),
                 ORRERY_HOOK_FIELD(InstantiationHierarchyHooks, linkCopy),
                 ORRERY_HOOK_FIELD(InstantiationHierarchyHooks, place))

InstantiationRequest* InstantiationRequest_Construct(int32_t copies, GameEntity* source,
                                                     const InstantiationOptions& options) {
    // Returns null for a null source, fewer than one copy, or counts that do not fit; in these
    // cases no job has been started. Otherwise the caller owns the request and ends it with
    // InstantiationRequest_Free.
    if (source == nullptr || copies < 1) return nullptr;
    std::vector<GameEntity*> nodes;
    // Without the hooks (a module test) the hierarchy is the source alone.
    const InstantiationHierarchyHooks& hooks = g_instantiationHierarchyHooks.Get();
    if (hooks.collectSubtree != nullptr) hooks.collectSubtree(source, &nodes);
    // The source must be node 0, since Integrate names and places the clone in row 0 as the root
    // of each copy.
    if (nodes.empty() || nodes[0] != source) nodes.insert(nodes.begin(), source);
    int64_t components = 0;
    // This total fixes the number of ids and table rows, while the jobs read the component lists
    // later. The source subtree must therefore keep its components unchanged until the jobs are
    // done.
    for (GameEntity* node : nodes) components += static_cast<int64_t>(node->components.count);
    if (!InstantiationRequest_CheckCounts(copies, static_cast<int64_t>(nodes.size()), components))
        return nullptr;

    auto* r = new InstantiationRequest();
    r->objectsPerCopy = static_cast<int32_t>(nodes.size());
    r->componentCount = static_cast<int32_t>(components);
    r->copyCount = copies;
    LabeledArray_Init(r->name, kInstantiationLabel);
    const char* name = source->GetName();
    for (const char* p = name; *p != '\0'; ++p) LabeledArray_PushBack(r->name, *p);
    for (const char* p = kCloneNameSuffix; *p != '\0'; ++p) LabeledArray_PushBack(r->name, *p);
    // The terminator is stored as part of the array because Integrate passes its data on as a
    // plain C string.
    LabeledArray_PushBack(r->name, '\0');
    // Kept as an id beside the node pointers so that Integrate can ask whether the source still
    // exists.
    r->sourceId = static_cast<uint32_t>(source->instanceId);
    r->sourceClassFlag = Object_ClassIndex(source) == GameEntity_Class()->classIndex ? 1 : 0;
    r->parentId = options.parentId;
    r->sourceNodes = std::move(nodes);
    for (int32_t c = 0; c < copies; ++c) {
        // Given positions and rotations must hold one row per copy; they are copied here, so the
        // caller's arrays are not needed afterwards. Without them a copy goes to the origin with
        // the identity rotation 0, 0, 0, 1.
        r->positions.push_back(options.positions != nullptr
                                   ? std::array<float, 3>{options.positions[c][0], options.positions[c][1],
                                                          options.positions[c][2]}
                                   : std::array<float, 3>{0, 0, 0});
        r->rotations.push_back(options.rotations != nullptr
                                   ? std::array<float, 4>{options.rotations[c][0], options.rotations[c][1],
                                                          options.rotations[c][2], options.rotations[c][3]}
                                   : std::array<float, 4>{0, 0, 0, 1});
    }
    r->cancel = options.cancel;
    r->progress = options.progress;
    if (g_scriptRuntime.ScriptRuntime_CurrentContext != nullptr) r->domain = ScriptRuntimeApi_CurrentDomain();
    for (int job = 0; job < kInstantiationJobCount; ++job) {
        int deps = 0;
        for (int d : kDependencies[job]) deps += d >= 0 ? 1 : 0;
        // Relaxed is enough, as no job has been scheduled yet. Everything the jobs read has to be
        // set before the first Schedule below, because a job may start on another thread at once.
        r->waitingOn[job].store(deps, std::memory_order_relaxed);
    }
    // The jobs without dependencies, decided before any runs: a running job
    // brings the others' counts to 0 and schedules them itself.
    int roots[kInstantiationJobCount];
    int rootCount = 0;
    for (int job = 0; job < kInstantiationJobCount; ++job)
        if (kDependencies[job][0] < 0 && kDependencies[job][1] < 0) roots[rootCount++] = job;
    for (int i = 0; i < rootCount; ++i) Schedule(r, roots[i]);
    return r;
}

// The acquire load pairs with the last job's decrement, so a caller that sees true also sees what
// the jobs wrote.
bool InstantiationRequest_IsComplete(const InstantiationRequest* request) {
    return request->jobsLeft.load(std::memory_order_acquire) == 0;
}
// Pollers that saw completion free through InstantiationRequest_Free, which
// takes the lock the last job holds while it signals.

void InstantiationRequest_Wait(InstantiationRequest* request) {
    // The last job lowers the count and signals while holding this lock, so its signal cannot slip
    // in between the test and the sleep. Returning also means that job has let go of the lock, its
    // final use of the request.
    std::unique_lock<std::mutex> lock(request->doneLock);
    request->doneSignal.wait(lock, [&] { return InstantiationRequest_IsComplete(request); });
}

// Deletes the clones still in the table. The jobs must be finished, since they write the same
// slots.
void InstantiationRequest_DestroyClones(InstantiationRequest* request) {
    for (EngineObject*& clone : request->cloneTable) {
        if (clone == nullptr) continue;
        // Object rows come before component rows, so an owner may already be deleted when its
        // component's turn comes. Clearing the link first keeps the component's deletion from
        // following it.
        if (auto* component = dynamic_cast<Component*>(clone); component != nullptr)
            component->owner = nullptr;
        // Only clones that Integrate registered are in the id map; those dropped earlier have
        // nothing to unregister.
        if (request->integrated) Object_UnregisterInstance(clone);
        clone->instanceId = 0;
        Object_DeleteVirtual(clone);
        // An emptied slot makes a second call pass over it.
        clone = nullptr;
    }
}

// Blocks until the jobs are done, then turns the clones into registered objects. It returns false,
// with the clones destroyed and firstIds untouched, when the source or the requested parent no
// longer resolves or the request was cancelled. A parentId of 0 means no parent and is not a
// failure.
bool InstantiationRequest_Integrate(InstantiationRequest* request, std::vector<int32_t>* firstIds) {
    InstantiationRequest_Wait(request);
    GameEntity* parent = nullptr;
    if (request->parentId != 0) {
        const auto id = static_cast<int32_t>(request->parentId);
        parent = dynamic_cast<GameEntity*>(ResolveInstanceId(&id));
    }
    const auto sourceId = static_cast<int32_t>(request->sourceId);
    if ((request->parentId != 0 && parent == nullptr) || ResolveInstanceId(&sourceId) == nullptr ||
        Cancelled(request)) {
        InstantiationRequest_DestroyClones(request);
        return false;
    }
    const InstantiationHierarchyHooks& hooks = g_instantiationHierarchyHooks.Get();
    InstanceIdLock_WriteEnter();
    for (EngineObject* clone : request->cloneTable)
        if (clone != nullptr) Object_RegisterInstanceLocked(clone);
    InstanceIdLock_ReadLeave();
    // From here on DestroyClones must unregister the clones before deleting them.
    request->integrated = true;
    // Refilled for each copy in source order, so copies[k] is the counterpart of sourceNodes[k],
    // the pairing linkCopy relies on.
    std::vector<GameEntity*> copies(static_cast<size_t>(request->objectsPerCopy));
    for (int32_t c = 0; c < request->copyCount; ++c) {
        auto* root = static_cast<GameEntity*>(CloneSlot(request, 0, c));
        if (root != nullptr) {
            // Only the root gets the suffixed name; the other clones keep the names Link gave
            // them.
            root->SetName(request->name.data);
            for (int32_t k = 0; k < request->objectsPerCopy; ++k)
                copies[static_cast<size_t>(k)] = static_cast<GameEntity*>(CloneSlot(request, k, c));
            if (hooks.linkCopy != nullptr)
                hooks.linkCopy(request->sourceNodes.data(), copies.data(),
                               static_cast<uint32_t>(request->objectsPerCopy), parent);
            if (hooks.place != nullptr)
                hooks.place(root, request->positions[static_cast<size_t>(c)].data(),
                            request->rotations[static_cast<size_t>(c)].data());
        }
        // One entry is added per copy even when its root is missing, as 0, so that position c in
        // the list still means copy c.
        if (firstIds != nullptr) firstIds->push_back(root != nullptr ? root->instanceId : 0);
    }
    // A separate pass after the loop, so that by the time any clone's after-load step runs, the
    // copies have been named, linked and placed.
    for (EngineObject* clone : request->cloneTable)
        if (clone != nullptr) ObjectGraph_RunAfterLoad(clone, 4);
    return true;
}

// Accepts null. Waiting first matters even after a cancellation, because jobs may still be running
// and using the request. It does not call DestroyClones, so a caller giving up on clones that were
// not integrated has to do that beforehand.
void InstantiationRequest_Free(InstantiationRequest* request) {
    if (request == nullptr) return;
    InstantiationRequest_Wait(request);
    LabeledArray_FreeAndReset(request->name);
    delete request;
}

}  // namespace orrery
