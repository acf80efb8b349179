// Instantiating an object hierarchy many times: the ids of the copies come
// from one reserved block, and references read while the copies are filled go
// through a CloneIdRemapper, so a reference inside the hierarchy points to
// the same copy's object and any other reference stays as it was.
#pragma once

#include "services/hooks/hook_registry.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/containers/labeled_array.h"
#include "objects/identity/instance_id_block.h"
#include "serialize/transfer/object_reference.h"

namespace orrery {

class Component;
class EngineObject;
class GameEntity;
class MemoryBlockStore;
struct ClassRecord;

inline constexpr uint16_t kInstantiationLabel = 44;

// A source item (object or component) by id: its index in the request.
struct CloneSourcePair {
    int32_t sourceId;
    uint32_t sourceIndex;
};
static_assert(sizeof(CloneSourcePair) == 8);

// Refuses (false) copy counts below 1, object counts below 1, and requests
// whose copies x items do not fit 32 bits, before anything is scheduled.
bool InstantiationRequest_CheckCounts(int64_t copies, int64_t objectsPerCopy, int64_t componentCount);

class CloneIdRemapper final : public InstanceIdRemapper {
public:
    // pairs sorted by source id; cloneTable holds copy c of item k at
    // k x range.tableStride + c.
    CloneIdRemapper(const InstanceIdBlockRange& range, const CloneSourcePair* pairs, uint32_t pairCount,
                    EngineObject* const* cloneTable);
    void SetCopy(int32_t copy) {
        copy_ = copy;
        cachedId_ = 0;  // the cached answer was the previous copy's
        cachedObject_ = nullptr;
    }
    // The copy's id of a source id in the request; any other id unchanged.
    int32_t RemapId(int32_t id) const;
    // The copy's object of a source id in the request (null where its clone
    // is missing); the live object of any other id.
    EngineObject* RemapObject(int32_t id);
    const int32_t* Remap(int32_t* scratch, int32_t instanceId, uint32_t) override {
        *scratch = RemapId(instanceId);
        return scratch;
    }

private:
    const CloneSourcePair* Find(int32_t id) const;

    int32_t lowest_, highest_;
    const CloneSourcePair* pairs_;
    uint32_t pairCount_;
    EngineObject* const* cloneTable_;
    InstanceIdBlockRange range_;
    int32_t copy_ = 0;
    int32_t cachedId_ = 0;  // the last id RemapObject was asked, and its answer
    EngineObject* cachedObject_ = nullptr;
};

inline int32_t CloneIdRemapper_RemapId(const CloneIdRemapper& remapper, int32_t id) {
    return remapper.RemapId(id);
}
inline EngineObject* CloneIdRemapper_RemapObject(CloneIdRemapper& remapper, int32_t id) {
    return remapper.RemapObject(id);
}

// --- The request -------------------------------------------------------------
//
// InstantiationRequest_Construct collects the source hierarchy and schedules
// the jobs that make the copies on workers; the owner polls it, then on the
// main thread either integrates the copies into the scene or destroys them.
// Jobs share the request without locks: each writes only its own arrays and
// reads those of the jobs it depends on.

// How a hierarchy is walked, and how a copy gets its source's hierarchy and
// its place; the graphics module's install step fills these over the
// object model's hierarchy access.
struct InstantiationHierarchyHooks {
    // The entities of the source's subtree in pre-order, root first.
    void (*collectSubtree)(GameEntity* root, std::vector<GameEntity*>* out) = nullptr;
    // Gives one copy its source's hierarchy: copies[i] is the copy of
    // sources[i], both in collectSubtree's order; the copied root goes under
    // the parent (null: a new root).
    void (*linkCopy)(GameEntity* const* sources, GameEntity* const* copies, uint32_t count,
                     GameEntity* parent) = nullptr;
    // Sets a copy's root to the pose, in world space.
    void (*place)(GameEntity* copyRoot, const float position[3], const float rotation[4]) = nullptr;
};
extern HookSlot<InstantiationHierarchyHooks> g_instantiationHierarchyHooks;
void InstantiationHierarchy_InstallHooks(const InstantiationHierarchyHooks& hooks);
void InstantiationHierarchy_UninstallHooks();
// The hooks the graphics module installs.
InstantiationHierarchyHooks InstantiationHierarchy_EngineHooks();

struct InstantiationOptions {
    uint32_t parentId = 0;                  // 0: the copies get no parent
    const float (*positions)[3] = nullptr;  // one per copy, or null: the source's
    const float (*rotations)[4] = nullptr;
    const uint8_t* cancel = nullptr;           // jobs stop between items once non-zero
    std::atomic<int32_t>* progress = nullptr;  // raised per finished item
};

struct GameObjectRecord {
    int32_t layer;
    uint32_t tag;
    uint8_t activeSelf;
    uint8_t activity;  // 255: not computed yet
    const char* name;
    int32_t componentCount;
    int32_t firstComponent;
    uint32_t marker;  // 0xFFFFFFFF
};

struct ComponentClassInfo {
    uint8_t found;
    const ClassRecord* record;
    uint32_t value;
};
static_assert(sizeof(ComponentClassInfo) == 24);

inline constexpr int kInstantiationJobCount = 11;

struct InstantiationRequest {
    int32_t objectsPerCopy = 0;
    int32_t componentCount = 0;
    int32_t copyCount = 0;
    LabeledArray<char> name;  // the source root's name and the copy suffix
    uint32_t sourceId = 0;
    uint8_t sourceClassFlag = 0;
    uint32_t parentId = 0;
    std::vector<GameEntity*> sourceNodes;
    std::vector<Component*> sourceComponents;
    std::vector<uint32_t> componentClassIndices;
    std::vector<GameObjectRecord> records;
    std::vector<ComponentClassInfo> classInfo;
    std::vector<std::unique_ptr<MemoryBlockStore>> serialized;  // one stream per source component
    InstanceIdBlockRange ids{};
    std::vector<CloneSourcePair> pairs;
    std::vector<EngineObject*> cloneTable;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 4>> rotations;
    const uint8_t* cancel = nullptr;
    std::atomic<int32_t>* progress = nullptr;
    void* domain = nullptr;  // the managed domain at construction
    // The job graph: what is left of each job's dependencies, and of the jobs.
    std::atomic<int32_t> waitingOn[kInstantiationJobCount];
    std::atomic<int32_t> jobsLeft{kInstantiationJobCount};
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool integrated = false;
};

// Null, with nothing scheduled, for a null source, copies below 1, or copies
// x items beyond 32-bit ids.
InstantiationRequest* InstantiationRequest_Construct(int32_t copies, GameEntity* source,
                                                     const InstantiationOptions& options);
bool InstantiationRequest_IsComplete(const InstantiationRequest* request);
void InstantiationRequest_Wait(InstantiationRequest* request);
// Main thread, after completion: registers the copies and places them; per
// copy the id of its root goes to firstIds (when given). False, after
// destroying the copies, when the parent or the source has gone.
bool InstantiationRequest_Integrate(InstantiationRequest* request, std::vector<int32_t>* firstIds);
// Main thread: destroys every created object and component.
void InstantiationRequest_DestroyClones(InstantiationRequest* request);
// Waits for the jobs and frees the request (not the integrated copies).
void InstantiationRequest_Free(InstantiationRequest* request);

}  // namespace orrery
