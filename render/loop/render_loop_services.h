// What scripts reach of the render loop directly: the time advance in fixed
// steps, the graphics mode with its callbacks and refresh, the loop's
// request and activity routines, and the small records beside them (feature
// flags, the scene's instance-id set, the bounds query scene, job counts).
// The routines keep what they were asked in g_renderLoopState, which the
// frame reads and tests check. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/held_objects.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class EngineObject;

// A mode at which the loop stops advancing time.
inline constexpr int32_t kRenderLoopModeHalted = 3;
// The global callback list run when the graphics mode changes.
inline constexpr size_t kGraphicsModeListIndex = 48;
inline constexpr float kRenderLoopDefaultStep = 0.02f;
inline constexpr MemoryLabel kInstanceIdSetLabel = 2;

struct RenderLoopServiceState {
    int32_t mode = 0;
    double firstTime = 0.0;   // seconds since start at the last advance, less its delta
    double secondTime = 0.0;  // seconds since start when an advance ended, less the time left over
    float stepLength = kRenderLoopDefaultStep;
    uint8_t running = 0;      // a frame of the loop is under way
    uint8_t lowMode = 0;      // the last mode test handed in (mode at most 1)
    int32_t lastBeginArgument = 0;
    uint64_t begins = 0;
    uint64_t stepsAdvanced = 0;
    uint64_t refreshes = 0;
    int32_t lastRequest = 0;
    uint64_t requests = 0;
    void* lastObjects[4] = {};
    uint8_t lastObjectsFlag = 0;
    uint64_t lastListCount = 0;
    uint64_t listedNotified = 0;
};
extern RenderLoopServiceState g_renderLoopState;

// Five switches, any of which keeps the loop active while no frame runs.
struct RenderLoopSettings {
    uint8_t activeFlags[5] = {};
};
extern RenderLoopSettings g_renderLoopSettings;

// A global switch scripts toggle (0 or 1).
extern uint8_t g_graphicsSwitch;

void RenderLoop_BeginAdvance(int32_t value);
void RenderLoop_AdvanceStep(float step);
void RenderLoop_Refresh();
void RenderLoop_Request(int32_t value);
void RenderLoop_SetLowMode(bool lowMode);
bool RenderLoop_IsRunning();
// Steps of stepLength while dt lasts and the mode is not halted; see the
// definition for the times it records. A step that is not positive advances
// nothing (it would never use dt up).
void RenderLoop_AdvanceTime(float dt);
// Stores the mode, runs the mode callbacks, then refreshes the loop.
void RenderLoopState_SetMode(int32_t mode);
// The objects the loop is handed for its next frame.
void RenderLoop_TakeObjects(void* a, void* b, void* c, void* d, bool flag);
void RenderLoop_TakeObjectList(const LabeledArray<void*>& objects);
void RenderLoop_NotifyListed(EngineObject* object);

// A settings object with two feature switches.
struct FeatureFlagsObject {
    uint8_t flagA = 0;
    uint8_t flagB = 0;
};

// Instance ids with a value each (their position when inserted); the
// owner's enabled byte gates inserts from scripts.
struct InstanceIdSet {
    uint8_t enabled = 0;
    DenseHashMapU32<int32_t> values{kInstanceIdSetLabel};
};
extern InstanceIdSet g_sceneInstanceIdSet;
// Answers how many ids were new.
int32_t InstanceIdSet_Insert(InstanceIdSet* set, const int32_t* ids, int32_t count);
bool InstanceIdSet_Contains(const InstanceIdSet* set, const EngineObject* object);
int32_t InstanceIdSet_ValueFor(const InstanceIdSet* set, const EngineObject* object);

// The scene's test of a box against an object; without a scene every box passes.
class BoundsQueryScene {
public:
    virtual ~BoundsQueryScene() = default;
    virtual bool QueryBounds(EngineObject* object, const Vector3f& min, const Vector3f& max) = 0;
};
// Installs the scene (null removes it); returns the previous one.
BoundsQueryScene* BoundsQueryScene_Install(BoundsQueryScene* scene);
bool BoundsQueryScene_Test(EngineObject* object, const Vector3f& min, const Vector3f& max);

// Two pending jobs of an object, each with the count it will have produced.
// A record is entered while it lives, so an owner a script built around any
// other address (or around a record that is gone) is refused before a fence
// behind it is waited on.
inline constexpr HeldKind kPendingJobRecordHeld{"pending job record"};
struct PendingJobRecord {
    static constexpr const HeldKind& kHeldByScripts = kPendingJobRecordHeld;
    PendingJobRecord() { HeldObject_Enter(this); }
    PendingJobRecord(const PendingJobRecord& other)
        : fenceA(other.fenceA), countA(other.countA), fenceB(other.fenceB), countB(other.countB) {
        HeldObject_Enter(this);
    }
    PendingJobRecord& operator=(const PendingJobRecord&) = default;
    ~PendingJobRecord() { HeldObject_Leave(this); }
    JobFence fenceA{};
    int32_t countA = 0;
    JobFence fenceB{};
    int32_t countB = 0;
};
struct PendingJobOwner {
    PendingJobRecord* jobs;
};

}  // namespace orrery
