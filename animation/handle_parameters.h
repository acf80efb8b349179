// Parameters of an object scripts reach through a versioned handle: typed
// values by id behind an interface of eight operations, each answering a
// status (1 success, 16 driven by a curve), and the engine services around
// them: the report of a failed status, the driven query, transition
// requests, parameter queries by index and a switch. Main thread.
//
// The services are the engine's, behind g_handleParameterHooks;
// Animation_Install puts the engine's own in place over HandleParameterTable.
#pragma once

#include <cstdint>

#include "animation/named_parameters.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The operations in their interface order.
class HandleParameterTarget {
public:
    virtual ~HandleParameterTarget() = default;
    virtual ParameterStatus GetFloat(int32_t id, float* out) = 0;
    virtual ParameterStatus SetFloat(int32_t id, const float* value) = 0;
    virtual ParameterStatus GetInteger(int32_t id, int32_t* out) = 0;
    virtual ParameterStatus SetInteger(int32_t id, const int32_t* value) = 0;
    virtual ParameterStatus GetBool(int32_t id, uint8_t* out) = 0;
    virtual ParameterStatus SetBool(int32_t id, const uint8_t* value) = 0;
    virtual ParameterStatus SignalB(int32_t id) = 0;
    virtual ParameterStatus SignalA(int32_t id) = 0;
};

// A parameter by index as the engine describes it.
struct HandleParameterInfo {
    ShortString name;
    int32_t id;
    float value;
    int32_t type;
    uint8_t driven;
};

struct TransitionRequest {
    int32_t first;
    int32_t second;
    float a;
    float b;
    float c;
    bool flag;
};

struct HandleParameterHooks {
    void (*reportStatus)(HandleParameterTarget* target, ParameterStatus status, int32_t id) = nullptr;
    ParameterStatus (*drivenStatus)(HandleParameterTarget* target, int32_t id) = nullptr;
    void (*requestTransition)(HandleParameterTarget* target, const TransitionRequest* request) = nullptr;
    bool (*hasParameterAt)(HandleParameterTarget* target, int32_t index) = nullptr;
    // Fills the info of the parameter at index (the name under its label).
    void (*parameterAt)(HandleParameterTarget* target, int32_t index, HandleParameterInfo* out) = nullptr;
    // Appends the ids of the target's parameters to a temporary list.
    void (*parameterIds)(HandleParameterTarget* target, LabeledArray<int32_t>* out) = nullptr;
    void (*setSwitch)(HandleParameterTarget* target, bool on) = nullptr;
    bool (*samePair)(HandleParameterTarget* target, int32_t a, int32_t b) = nullptr;
};
extern HookSlot<HandleParameterHooks> g_handleParameterHooks;
void HandleParameter_InstallHooks(const HandleParameterHooks& hooks);
void HandleParameter_UninstallHooks();
// The engine's own, over HandleParameterTable: a failed status is logged;
// the driven query answers 16 for a driven parameter, 1 for another, 2 for
// an unknown id; transitions, the switch and the indices are the table's;
// a pair is two indices of parameters of one type. Other targets answer 8
// and have no parameters.
HandleParameterHooks HandleParameter_EngineHooks();

// The engine's least target: a parameter table (floats, integers, bools,
// triggers), signal A setting a trigger and B resetting it.
class HandleParameterTable : public HandleParameterTarget {
public:
    explicit HandleParameterTable(uint16_t label) : parameters(label) {}

    ParameterStatus GetFloat(int32_t id, float* out) override;
    ParameterStatus SetFloat(int32_t id, const float* value) override;
    ParameterStatus GetInteger(int32_t id, int32_t* out) override;
    ParameterStatus SetInteger(int32_t id, const int32_t* value) override;
    ParameterStatus GetBool(int32_t id, uint8_t* out) override;
    ParameterStatus SetBool(int32_t id, const uint8_t* value) override;
    ParameterStatus SignalB(int32_t id) override;
    ParameterStatus SignalA(int32_t id) override;

    ParameterController parameters;
    TransitionRequest lastTransition{};
    int32_t transitions = 0;
    bool switchOn = false;
};

}  // namespace orrery
