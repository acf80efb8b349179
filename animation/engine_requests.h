// Long-running engine requests as scripts poll them (done, result object by
// instance id, result code, a start that refuses a second one, option and
// status bytes), the scheduler step that drives them, and the three-integer
// settings record the requests read. Main thread, but for the settings,
// which are written under the engine's recursive settings mutex.
//
// The scheduler step, the yield, the start, the names a request lists, the
// current request, the settings record's creation and apply, the manager
// flag and the array call are engine services behind g_engineRequestHooks;
// Animation_Install puts the engine's own in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/recursive_mutex.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kRequestStateNoYield = 2;  // the waiting thread keeps the core
inline constexpr MemoryLabel kRequestNamesLabel = 77;

class EngineRequest : public EngineObject {
public:
    explicit EngineRequest(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    virtual bool IsDone() const = 0;

    int32_t state = 0;
    int32_t resultInstanceId = 0;
    int32_t resultCode = 0;  // 0: success
    uint8_t started = 0;
    uint8_t option = 0;
    uint8_t status = 0;
};
ClassRecord* EngineRequest_Class();

// The engine's least request: done after a number of scheduler steps, with
// the names it lists before it starts.
class CountdownRequest : public EngineRequest {
public:
    CountdownRequest(uint16_t label, int32_t steps);
    const ClassRecord* ClassDescriptor() const override;
    ~CountdownRequest() override;
    bool IsDone() const override { return stepsLeft <= 0; }

    int32_t stepsLeft;
    std::vector<std::string> names;
};
ClassRecord* CountdownRequest_Class();

// The settings the requests read: no record until one is asked for.
struct RequestSettingsRecord {
    int32_t first;
    int32_t second;
    int32_t third;
};
inline constexpr int32_t kDefaultSecondSetting = 146;
inline constexpr int32_t kDefaultThirdSetting = 7168;
inline constexpr uint32_t kSettingsMutexSpins = 200;
extern RequestSettingsRecord* g_requestSettings;
extern RecursiveMutex g_requestSettingsMutex;

struct EngineRequestHooks {
    void (*schedulerStep)() = nullptr;
    void (*yield)() = nullptr;
    void (*start)(EngineRequest* request, bool flag) = nullptr;
    // Appends the request's names (under the list's label).
    void (*names)(EngineRequest* request, LabeledArray<ShortString>* out) = nullptr;
    EngineRequest* (*current)() = nullptr;
    RequestSettingsRecord* (*ensureSettings)() = nullptr;
    void (*applySettings)(RequestSettingsRecord* record) = nullptr;
    void (*setManagerFlag)(bool flag) = nullptr;
    void (*callWithArray)(EngineObject* object, const int32_t* values, int32_t count) = nullptr;
};
extern HookSlot<EngineRequestHooks> g_engineRequestHooks;
void EngineRequest_InstallHooks(const EngineRequestHooks& hooks);
void EngineRequest_UninstallHooks();
// The engine's own: a step counts down every live CountdownRequest; the
// yield gives up the core; a start makes the request current and marks its
// status 1 (2 with the flag); names are a CountdownRequest's; the settings
// record is made once with the defaults and applying counts; the manager
// flag and the array call keep what they were given in g_requestManager.
EngineRequestHooks EngineRequest_EngineHooks();

struct RequestManagerState {
    bool flag = false;
    int32_t applied = 0;
    int32_t lastCount = 0;
    const EngineObject* lastObject = nullptr;
};
extern RequestManagerState g_requestManager;
// Drops the settings record and the current request (module shutdown).
void EngineRequests_Reset();

// Drives the scheduler until the request is done (yielding unless its state
// is kRequestStateNoYield).
void EngineRequest_Wait(EngineRequest* request);
// Not done: false; done: result code 0.
bool EngineRequest_Succeeded(const EngineRequest* request);
int32_t Settings_GetSecond();
int32_t Settings_GetThird();
// Compared, then under the settings mutex compared again, stored and applied.
void Settings_SetSecond(int32_t value);
// An 8-byte word of the group's arrays (two 32-bit halves).
struct Word8 {
    uint32_t low;
    uint32_t high;
};
static_assert(sizeof(Word8) == 8 && alignof(Word8) == 4);
// New words zeroed; a smaller count keeps the storage.
void WordArray_Resize(LabeledArray<Word8>* array, uint64_t count);

}  // namespace orrery
