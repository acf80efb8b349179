// A stand-in for the external 3D simulation, for tests: installed as
// ExternalDispatchFn, it records the calls in order (target, address,
// command, the payload bytes as sent; the last kExternalSimRecordedCalls of
// them, as the service calls below, so the shipped library's recorder stays
// bounded over a long run) and answers a command by copying the bytes a
// test set for it over the payload.
//
//   ExternalSimStandIn sim;                       // installs itself
//   sim.SetAnswer(0x1c00000a, pose);              // answer of a getter
//   ... code under test ...
//   EXPECT_EQ(sim.Calls()[0].command, 0x1c000005u);
//
// It also answers the engine services of the simulation side (the hook
// tables that the components forward to): each call is recorded by the
// service's name with its arguments as 64-bit words (floats by their bits).
//
//   SimSettings_ForwardPair(3, 4);
//   EXPECT_EQ(sim.ServiceCallsOf("settings.setPair")[0].words[1], 3u);
//
// The shipped library installs its hooks at start-up through
// ExternalSimStandIn_InstallHooks and keeps one stand-in as the recorder, as
// it does the recording device; a test's stand-in answers in its place while
// it lives, and its destructor gives back the stand-in and the tables it
// replaced. Script thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/containers/labeled_array.h"
#include "simulation/external_dispatch.h"
#include "simulation/sim_source_shape.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_module.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_body.h"

namespace orrery {

struct StandInHooks;

inline constexpr size_t kExternalSimRecordedCalls = 4096;

struct ExternalSimCall {
    uint64_t target;
    SimAddress address;
    DispatchCommandId command;
    mutable std::vector<uint8_t> payload;  // as sent, DispatchCommand_PayloadSize bytes

    // The payload read as T, from storage aligned for any field (the records
    // are packed, so their fields are read in place rather than from a copy
    // that may sit anywhere). Bytes past the recorded payload read as 0.
    template <class T>
    const T& PayloadAs() const {
        if (payload.size() < sizeof(T)) payload.resize(sizeof(T), 0);
        return *reinterpret_cast<const T*>(payload.data());
    }
};

struct ExternalSimServiceCall {
    std::string service;
    std::vector<uint64_t> words;
};

// Installs the stand-in's answers as the simulation side's hooks, once, at
// start-up; the simulation module's uninstall clears them. Besides the
// recorded tables it answers two as a simulation would, keeping the state
// they set: a mover's moves (its scene holds nothing to collide with, so a
// move goes through whole, carries the owner's transform and reports bit 2;
// the velocity is the displacement over the frame's delta) and the query
// batches (each kind a job on the global job system, fenced; an empty scene
// answers no query, so a batch writes nothing back).
void ExternalSimStandIn_InstallHooks();
// The stand-in's side of the component service tables the simulation
// module declares (bodies, rigid components, kind joints, elements), for its
// install step.
struct SimBodyServices;
struct SimBodyLinkServices;
struct SimJointServices;
struct SimQueryEveryServices;
struct SimRigidServices;
struct SimSettingsServiceSetters;
struct SimShapeServices;
struct SimKindJointServices;
struct SimKindJointServiceSetters;
struct ExternalSimServiceHooks;
SimBodyServices ExternalSimStandIn_BodyServices();
SimRigidServices ExternalSimStandIn_RigidServices();
SimKindJointServices ExternalSimStandIn_KindJointServices();
SimKindJointServiceSetters ExternalSimStandIn_KindJointSetters();
ExternalSimServiceHooks ExternalSimStandIn_ElementServices();
// The simulation's other tables: the settings' services, the module object,
// source shapes, shape poses, owners, objects by id and body stamps.
struct ExternalSimOtherServices {
    SimSettingsServices settings;
    SimModuleServices module;
    SimSourceShapeHooks sourceShape;
    SimShapePoseHooks pose;
    SimOwnerHooks owner;
    SimObjectRegistry objects;
    SimBodyStampHooks stamp;
};
ExternalSimOtherServices ExternalSimStandIn_OtherServices();
// The entries of the tables the stand-in answers in full that belong to the
// components (shapes, every-hit queries, body links, joints, settings).
struct ExternalSimComponentTables {
    SimShapeServices* shape;
    SimQueryEveryServices* every;
    SimBodyLinkServices* links;
    SimJointServices* joint;
    SimSettingsServiceSetters* settingSetters;
};
void ExternalSimStandIn_AnswerComponentTables(ExternalSimComponentTables tables);
// The query batches the stand-in's jobs have run since start-up.
uint64_t ExternalSimStandIn_QueryBatchesRun();

class ExternalSimStandIn {
public:
    ExternalSimStandIn();
    ~ExternalSimStandIn();
    ExternalSimStandIn(const ExternalSimStandIn&) = delete;
    ExternalSimStandIn& operator=(const ExternalSimStandIn&) = delete;

    // The bytes written over the payload of every later call of the command.
    void SetAnswerBytes(DispatchCommandId command, const void* bytes, size_t size);
    template <class T>
    void SetAnswer(DispatchCommandId command, const T& value) {
        SetAnswerBytes(command, &value, sizeof(T));
    }
    // Runs instead of the byte answer: for commands whose payload points at
    // storage the simulation fills (sinks, arrays).
    void SetHandler(DispatchCommandId command,
                    std::function<void(uint64_t, const SimAddress*, void*)> handler);

    const std::deque<ExternalSimCall>& Calls() const { return calls_; }
    std::vector<ExternalSimCall> CallsOf(DispatchCommandId command) const;
    void ClearCalls() { calls_.clear(); }

    const std::deque<ExternalSimServiceCall>& ServiceCalls() const { return serviceCalls_; }
    std::vector<ExternalSimServiceCall> ServiceCallsOf(const std::string& service) const;
    // The word of an argument as the recorder keeps it.
    static uint64_t Word(float value);
    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
    static uint64_t Word(int64_t value) { return static_cast<uint64_t>(value); }
    static uint64_t Word(int32_t value) { return static_cast<uint64_t>(int64_t{value}); }
    // Records one service call on the installed stand-in.
    static void RecordService(const char* service, std::initializer_list<uint64_t> words);
    // The bytes a service that fills storage writes there (none set: it
    // leaves the storage alone and answers false where it answers at all).
    void SetServiceAnswerBytes(const std::string& service, const void* bytes, size_t size);
    template <class T>
    void SetServiceAnswer(const std::string& service, const T& value) {
        SetServiceAnswerBytes(service, &value, sizeof(T));
    }
    static bool AnswerService(const char* service, void* out, size_t size);
    // The answer of a service that collects records into a growable array:
    // the answer bytes read as whole records of T (none set: none).
    template <class T>
    static void AnswerServiceRecords(const char* service, LabeledArray<T>* out) {
        const std::vector<uint8_t>* bytes = ServiceAnswerBytes(service);
        if (bytes == nullptr) return;
        for (size_t at = 0; at + sizeof(T) <= bytes->size(); at += sizeof(T)) {
            T record;
            std::memcpy(&record, bytes->data() + at, sizeof(T));
            LabeledArray_PushBack(*out, record);
        }
    }
    static const std::vector<uint8_t>* ServiceAnswerBytes(const char* service);
    // The text the named operation was last given ("(null)" for none).
    const std::string& LastNamedText() const { return lastNamedText_; }

private:
    static void Dispatch(uint64_t target, const SimAddress* address, DispatchCommandId command,
                         void* payload);

    friend void ExternalSimStandIn_InstallHooks();
    // Puts the stand-in's answers into the tables, over what they held.
    static void Answer(StandInHooks& hooks);

    ExternalSimStandIn* previousInstance_;
    struct SavedServices;
    SavedServices* saved_;
    // Appends to a record, dropping its oldest entry at the bound.
    template <class Record>
    static void Keep(std::deque<Record>& records, Record&& record) {
        if (records.size() == kExternalSimRecordedCalls) records.pop_front();
        records.push_back(std::move(record));
    }

    std::deque<ExternalSimServiceCall> serviceCalls_;
    std::map<std::string, std::vector<uint8_t>> serviceAnswers_;
    std::string lastNamedText_;
    std::deque<ExternalSimCall> calls_;
    std::map<DispatchCommandId, std::vector<uint8_t>> answers_;
    std::map<DispatchCommandId, std::function<void(uint64_t, const SimAddress*, void*)>> handlers_;
};

}  // namespace orrery
