/*
 * Holds the render loop's global state and the routines that change it, many of which just store
 * an argument or bump a counter for others to read. The time advance carries the real logic: it
 * spends a delta in fixed steps and records times taken from the time service. Beside it sit
 * lookups in an id table, keyed by an object's instance id, and a replaceable scene pointer that
 * bounds tests go through.
 */
#include "render/loop/render_loop_services.h"

#include "core/containers/callback_list.h"
#include "objects/identity/engine_object.h"
#include "services/frame/time_service.h"

namespace orrery {

RenderLoopServiceState g_renderLoopState;
RenderLoopSettings g_renderLoopSettings;
uint8_t g_graphicsSwitch = 0;
InstanceIdSet g_sceneInstanceIdSet;

namespace {
BoundsQueryScene* g_boundsQueryScene = nullptr;
}  // namespace

void RenderLoop_BeginAdvance(int32_t value) {
    g_renderLoopState.lastBeginArgument = value;
    ++g_renderLoopState.begins;
}

void RenderLoop_AdvanceStep(float /*step*/) { ++g_renderLoopState.stepsAdvanced; }

void RenderLoop_Refresh() { ++g_renderLoopState.refreshes; }

void RenderLoop_Request(int32_t value) {
    g_renderLoopState.lastRequest = value;
    ++g_renderLoopState.requests;
}

void RenderLoop_SetLowMode(bool lowMode) { g_renderLoopState.lowMode = lowMode ? 1 : 0; }

bool RenderLoop_IsRunning() { return g_renderLoopState.running != 0; }

// With stepLength 0.02 and dt 0.05, two steps run, about 0.01 is left, and secondTime becomes the
// current time less that rest.
void RenderLoop_AdvanceTime(float dt) {
    RenderLoopServiceState& state = g_renderLoopState;
    RenderLoop_BeginAdvance(1);
    state.firstTime = Time_SecondsSinceStart() - static_cast<double>(dt);
    // The negated comparison also catches a NaN delta, which leaves here with firstTime already
    // written and secondTime untouched.
    if (!(dt >= 0.0f)) return;
    while (state.mode != kRenderLoopModeHalted) {
        const float step = state.stepLength;
        if (!(step > 0.0f) || dt - step < 0.0f) {
            state.secondTime = Time_SecondsSinceStart() - static_cast<double>(dt);
            return;
        }
        RenderLoop_AdvanceStep(step);
        dt = dt - step;
        if (!(dt >= 0.0f)) return;
    }
}

// The mode is stored before the callbacks run, so one that reads the state sees the new value.
// Setting the same mode again runs them again.
void RenderLoopState_SetMode(int32_t mode) {
    g_renderLoopState.mode = mode;
    CallbackList_InvokeAll(&GlobalCallbacks_Get()->lists[kGraphicsModeListIndex]);
    RenderLoop_Refresh();
}

void RenderLoop_TakeObjects(void* a, void* b, void* c, void* d, bool flag) {
    void* const objects[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) g_renderLoopState.lastObjects[i] = objects[i];
    g_renderLoopState.lastObjectsFlag = flag ? 1 : 0;
}

void RenderLoop_TakeObjectList(const LabeledArray<void*>& objects) {
    g_renderLoopState.lastListCount = objects.count;
}

void RenderLoop_NotifyListed(EngineObject* /*object*/) { ++g_renderLoopState.listedNotified; }

int32_t InstanceIdSet_Insert(InstanceIdSet* set, const int32_t* ids, int32_t count) {
    int32_t inserted = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Taken before the insert, so ids 7 and 9 added to an empty set get the values 0 and 1.
        const int32_t position = static_cast<int32_t>(set->values.count);
        if (set->values.FindOrInsert(static_cast<uint32_t>(ids[i]), position).inserted) ++inserted;
    }
    return inserted;
}

bool InstanceIdSet_Contains(const InstanceIdSet* set, const EngineObject* object) {
    return object != nullptr && IntHashTable_Find(set->values, static_cast<uint32_t>(object->instanceId)) != nullptr;
}

int32_t InstanceIdSet_ValueFor(const InstanceIdSet* set, const EngineObject* object) {
    const int32_t* value =
        object != nullptr ? IntHashTable_Find(set->values, static_cast<uint32_t>(object->instanceId)) : nullptr;
    // -1 stands for both a null object and an id that was not found; inserted positions start at
    // 0.
    return value != nullptr ? *value : -1;
}

BoundsQueryScene* BoundsQueryScene_Install(BoundsQueryScene* scene) {
    BoundsQueryScene* previous = g_boundsQueryScene;
    g_boundsQueryScene = scene;
    return previous;
}

bool BoundsQueryScene_Test(EngineObject* object, const Vector3f& min, const Vector3f& max) {
    return g_boundsQueryScene == nullptr || g_boundsQueryScene->QueryBounds(object, min, max);
}

}  // namespace orrery
