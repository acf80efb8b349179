// Named parameters of an animated component (floats, integers, bools and
// value-less triggers) as scripts set and read them by name: the name
// becomes an id, setters hand it to the parameter services, getters and the
// query ask the running controller, found through the component's versioned
// handle. No failure raises: a status other than 1 leaves the value at 0 or
// false. Main thread, as the controller's evaluation.
//
// The name-to-id step and the parameter services are engine services behind
// g_parameterServiceHooks; Animation_Install puts the engine's own in place
// (over a ParameterController) and tests may swap in recording ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/lockfree/handle_entry_pool.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// What every parameter service answers.
using ParameterStatus = int32_t;
inline constexpr ParameterStatus kParameterOk = 1;
inline constexpr ParameterStatus kParameterNotFound = 2;
inline constexpr ParameterStatus kParameterWrongType = 4;
inline constexpr ParameterStatus kParameterUnavailable = 8;
// The parameter is driven by a clip curve: the query's yes, a setter's refusal.
inline constexpr ParameterStatus kParameterDriven = 16;
// Answered by the getters themselves when no live controller runs.
inline constexpr ParameterStatus kParameterNoController = 64;

// The managed name as the runtime passes it: UTF-16 units and their count.
using ParameterName = ScriptStringView;

// The running controller. Its three getters are consecutive slots of its
// interface, in this order; each answers a status and writes the value only
// on success.
class AnimationController {
public:
    virtual ~AnimationController() = default;
    virtual ParameterStatus GetFloat(int32_t id, float* out) = 0;
    virtual ParameterStatus GetInteger(int32_t id, int32_t* out) = 0;
    virtual ParameterStatus GetBool(int32_t id, uint8_t* out) = 0;
};

// The fields of an animated component the getters read: the controller is
// there only when both counts are non-zero and the handle is live; the
// handle's entry targets the AnimationController. Scripts hold the
// component by address, and it names its handle by address: it is entered
// while it lives, so an address that names no live component (a script's
// own record, or one that is gone) is refused before the handle is read.
inline constexpr HeldKind kParameterComponentHeld{"animated component"};
struct ParameterComponent {
    static constexpr const HeldKind& kHeldByScripts = kParameterComponentHeld;
    ParameterComponent() { HeldObject_Enter(this); }
    ParameterComponent(int32_t boundControllerCount, int32_t layerCount, const NodeHandle* controllerHandle)
        : boundControllerCount(boundControllerCount),
          layerCount(layerCount),
          controllerHandle(controllerHandle) {
        HeldObject_Enter(this);
    }
    ParameterComponent(const ParameterComponent& other)
        : ParameterComponent(other.boundControllerCount, other.layerCount, other.controllerHandle) {}
    ParameterComponent& operator=(const ParameterComponent&) = default;
    ~ParameterComponent() { HeldObject_Leave(this); }

    int32_t boundControllerCount = 0;
    int32_t layerCount = 0;
    const NodeHandle* controllerHandle = nullptr;
};
static_assert(sizeof(ParameterComponent) == 16);

// The component's running controller, or null.
AnimationController* ParameterComponent_Controller(const ParameterComponent* component);

struct ParameterServiceHooks {
    int32_t (*nameToId)(const ParameterName* name) = nullptr;
    ParameterStatus (*setFloat)(ParameterComponent* component, int32_t id, float value) = nullptr;
    ParameterStatus (*setFloatDamped)(ParameterComponent* component, int32_t id, float value, float dampTime,
                                      float deltaTime) = nullptr;
    ParameterStatus (*setInteger)(ParameterComponent* component, int32_t id, int32_t value) = nullptr;
    ParameterStatus (*setBool)(ParameterComponent* component, int32_t id, bool value) = nullptr;
    ParameterStatus (*setTrigger)(ParameterComponent* component, int32_t id) = nullptr;
    ParameterStatus (*resetTrigger)(ParameterComponent* component, int32_t id) = nullptr;
    ParameterStatus (*query)(AnimationController* controller, int32_t id) = nullptr;
};
extern HookSlot<ParameterServiceHooks> g_parameterServiceHooks;
void ParameterService_InstallHooks(const ParameterServiceHooks& hooks);
void ParameterService_UninstallHooks();
// The engine's own: ids are the CRC-32 of the UTF-8 name, the services act
// on the component's controller when it is a ParameterController.
ParameterServiceHooks ParameterService_EngineHooks();

// The id of a name as the engine's parameters know it: the CRC-32 of its
// UTF-8 text (a lone surrogate counts as U+FFFD; no units: the empty name).
int32_t ParameterName_ToId(const char16_t* units, int32_t length);

void Parameter_SetFloat(ParameterComponent* component, const ParameterName* name, float value);
void Parameter_SetFloatDamped(ParameterComponent* component, const ParameterName* name, float value,
                              float dampTime, float deltaTime);
void Parameter_SetInteger(ParameterComponent* component, const ParameterName* name, int32_t value);
void Parameter_SetBool(ParameterComponent* component, const ParameterName* name, bool value);
void Parameter_SetTrigger(ParameterComponent* component, const ParameterName* name);
void Parameter_ResetTrigger(ParameterComponent* component, const ParameterName* name);
float Parameter_GetFloat(ParameterComponent* component, const ParameterName* name);
int32_t Parameter_GetInteger(ParameterComponent* component, const ParameterName* name);
bool Parameter_GetBool(ParameterComponent* component, const ParameterName* name);
// True only when the controller's query answers kParameterDriven.
bool Parameter_Query(ParameterComponent* component, const ParameterName* name);

// The engine's least controller: a table of parameters by id.
enum class ParameterType : uint8_t { Float = 1, Integer = 3, Bool = 4, Trigger = 9 };

struct ParameterSlot {
    int32_t id;
    ParameterType type;
    uint8_t driven;  // a clip curve writes it; scripts may not
    float floatValue;
    int32_t intValue;  // integers; bools and triggers as 0 or 1
};

class ParameterController : public AnimationController {
public:
    explicit ParameterController(uint16_t label);
    ~ParameterController() override;
    ParameterController(const ParameterController&) = delete;
    ParameterController& operator=(const ParameterController&) = delete;

    // Adds a parameter of that name (UTF-8) and type, value 0.
    ParameterSlot* Add(const char* name, ParameterType type);
    ParameterSlot* Find(int32_t id);

    ParameterStatus GetFloat(int32_t id, float* out) override;
    ParameterStatus GetInteger(int32_t id, int32_t* out) override;
    ParameterStatus GetBool(int32_t id, uint8_t* out) override;

    LabeledArray<ParameterSlot> slots;
    std::vector<std::string> names;  // the name of each slot, in slot order
};

}  // namespace orrery
