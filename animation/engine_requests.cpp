/*
 * Drives requests to completion and holds one shared settings record. Constructing a
 * CountdownRequest enters it in g_liveRequests, EngineStep lowers the count of each entry, and
 * EngineRequest_Wait repeats that step until its own request reports done. The wait and the
 * settings store go through g_engineRequestHooks, so hooks must be in place before either is
 * called. The getters need neither hooks nor a record.
 */
#include "animation/engine_requests.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(EngineRequest, RootClassDescriptor_Get(), 3756,
                                "abstract base of run-time requests: state and results of a running operation")
ORRERY_ENGINE_CLASS_NO_SETTINGS(CountdownRequest, EngineRequest_Class(), 3757,
                                "a run-time request: its remaining steps and names end with the operation")

ORRERY_HOOK_SLOT(EngineRequestHooks, g_engineRequestHooks, EngineRequest,
                 ORRERY_HOOK_FIELD(EngineRequestHooks, schedulerStep), ORRERY_HOOK_FIELD(EngineRequestHooks, yield),
                 ORRERY_HOOK_FIELD(EngineRequestHooks, start), ORRERY_HOOK_FIELD(EngineRequestHooks, names),
                 ORRERY_HOOK_FIELD(EngineRequestHooks, current), ORRERY_HOOK_FIELD(EngineRequestHooks, ensureSettings),
                 ORRERY_HOOK_FIELD(EngineRequestHooks, applySettings),
                 ORRERY_HOOK_FIELD(EngineRequestHooks, setManagerFlag),
                 ORRERY_HOOK_FIELD(EngineRequestHooks, callWithArray))

RequestSettingsRecord* g_requestSettings = nullptr;
RecursiveMutex g_requestSettingsMutex;
RequestManagerState g_requestManager;

namespace {

// Borrowed pointers: the constructor adds a request and its destructor takes it out, so a step
// meets no destroyed one.
std::vector<CountdownRequest*> g_liveRequests;
EngineRequest* g_currentRequest = nullptr;
RequestSettingsRecord g_settingsStorage{};

void EngineStep() {
    // Every live request moves, not just the one waited for. The count stops at 0, so a finished
    // request stays finished.
    for (CountdownRequest* request : g_liveRequests)
        if (request->stepsLeft > 0) --request->stepsLeft;
}
void EngineYield() { std::this_thread::yield(); }
void EngineStart(EngineRequest* request, bool flag) {
    request->status = flag ? 2 : 1;
    g_currentRequest = request;
}
void EngineNames(EngineRequest* request, LabeledArray<ShortString>* out) {
    // Requests of another class list nothing and leave the output as it was.
    auto* countdown = dynamic_cast<CountdownRequest*>(request);
    if (countdown == nullptr) return;
    for (const std::string& name : countdown->names) {
        ShortString text;
        ShortString_InitWithLabel(text, out->label);
        ShortString_Assign(text, name.data(), name.size());
        LabeledArray_PushBack(*out, text);
    }
}
EngineRequest* EngineCurrent() { return g_currentRequest; }
RequestSettingsRecord* EngineEnsureSettings() {
    if (g_requestSettings == nullptr) {
        // Static storage is refilled whenever the pointer is null, so the first use after a reset
        // starts from the defaults again instead of the last stored values.
        g_settingsStorage = {0, kDefaultSecondSetting, kDefaultThirdSetting};
        g_requestSettings = &g_settingsStorage;
    }
    return g_requestSettings;
}
void EngineApply(RequestSettingsRecord*) { ++g_requestManager.applied; }
void EngineSetManagerFlag(bool flag) { g_requestManager.flag = flag; }
// Keeps the object pointer and the count; the values themselves are not read.
void EngineCallWithArray(EngineObject* object, const int32_t*, int32_t count) {
    g_requestManager.lastObject = object;
    g_requestManager.lastCount = count;
}

}  // namespace

EngineRequestHooks EngineRequest_EngineHooks() {
    // Filled by position, so this order must match the fields of EngineRequestHooks.
    return {&EngineStep,           &EngineYield, &EngineStart,          &EngineNames,        &EngineCurrent,
            &EngineEnsureSettings, &EngineApply, &EngineSetManagerFlag, &EngineCallWithArray};
}

CountdownRequest::CountdownRequest(uint16_t label, int32_t steps) : EngineRequest(label), stepsLeft(steps) {
    g_liveRequests.push_back(this);
}

CountdownRequest::~CountdownRequest() {
    g_liveRequests.erase(std::remove(g_liveRequests.begin(), g_liveRequests.end(), this), g_liveRequests.end());
    // Otherwise the current-request hook would hand out a dangling pointer.
    if (g_currentRequest == this) g_currentRequest = nullptr;
}

void EngineRequests_Reset() {
    g_requestSettings = nullptr;
    g_currentRequest = nullptr;
    g_requestManager = {};
}

void EngineRequest_Wait(EngineRequest* request) {
    // The test comes first, so a request that is already done costs no step. With stepsLeft 2 the
    // loop runs twice.
    while (!request->IsDone()) {
        g_engineRequestHooks->schedulerStep();
        if (request->state != kRequestStateNoYield) g_engineRequestHooks->yield();
    }
}

// resultCode starts at 0, so without the IsDone test an unfinished request would read as a
// success.
bool EngineRequest_Succeeded(const EngineRequest* request) { return request->IsDone() && request->resultCode == 0; }

int32_t Settings_GetSecond() { return g_requestSettings != nullptr ? g_requestSettings->second : kDefaultSecondSetting; }
int32_t Settings_GetThird() { return g_requestSettings != nullptr ? g_requestSettings->third : kDefaultThirdSetting; }

void Settings_SetSecond(int32_t value) {
    RequestSettingsRecord* record = g_engineRequestHooks->ensureSettings();
    // An unchanged value returns before the lock is taken.
    if (record->second == value) return;
    RecursiveMutex_Lock(&g_requestSettingsMutex, kSettingsMutexSpins);
    // Another thread may have stored the same value while this one waited for the mutex; comparing
    // again keeps it from being applied twice.
    if (record->second != value) {
        record->second = value;
        g_engineRequestHooks->applySettings(record);
    }
    RecursiveMutex_Unlock(&g_requestSettingsMutex);
}

void WordArray_Resize(LabeledArray<Word8>* array, uint64_t count) {
    const uint64_t old = array->count;
    if (count > array->Capacity()) LabeledArray_Reserve8Fwd(*array, count);
    // Runs after the reserve, which may replace data. Growing from 3 to 5 words clears 16 bytes
    // from byte 24. Clearing starts at the old count, so words dropped by a shrink come back as
    // zero.
    if (count > old) std::memset(static_cast<void*>(array->data + old), 0, (count - old) * sizeof(Word8));
    array->count = count;
}

}  // namespace orrery
