// A shape whose geometry comes from another engine object, and the static
// commands and lookups beside the simulation components. Main thread.
#pragma once

#include <cstdint>

#include "simulation/sim_shape.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimSourceShape : public SimShapeComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimSourceShape(uint16_t label) : SimShapeComponent(label) {}

    uint8_t sourceFlag = 1;
    int32_t sourceObjectId = 0;
    int32_t sourceOptions = 0;
};
ClassRecord* SimSourceShape_Class();

// Engine service: stores and pushes the source object (id 0: none).
struct SimSourceShapeHooks {
    void (*setSourceObject)(SimSourceShape* shape, const int32_t* instanceId) = nullptr;
};
extern HookSlot<SimSourceShapeHooks> SimSourceShape_SetSourceObject;
void SimSourceShapeHooks_InstallHooks(const SimSourceShapeHooks& hooks);
void SimSourceShapeHooks_UninstallHooks();

// Turning the flag off while shapeFlagA is set is refused with an error.
void SimSourceShape_SetSourceFlag(SimSourceShape* shape, bool value);
void SimSourceShape_SetSourceOptions(SimSourceShape* shape, int32_t value);
// The source object, or null for id 0 or an id that does not resolve.
EngineObject* SimSourceShape_SourceObject(const SimSourceShape* shape);

inline constexpr DispatchCommandId kSimIndexedValue = 0x10000020;
inline constexpr DispatchCommandId kSimShapeRecord = 0x2000002c;
inline constexpr DispatchCommandId kSimRecordWordA = 0x2000002d;
inline constexpr DispatchCommandId kSimRecordWordB = 0x2000002e;
inline constexpr DispatchCommandId kSimVectorA = 0x2000002f;
inline constexpr DispatchCommandId kSimVectorB = 0x20000030;
inline constexpr DispatchCommandId kSimBatchCommand = 0x20000031;

#pragma pack(push, 1)
struct IndexedValuePayload {
    int32_t index;
    int32_t answer;  // preset -1
};
// The arguments a1 ... a10 in the simulation's order.
struct BatchCommandPayload {
    uint64_t a1;
    uint64_t a3;
    uint64_t a2;
    uint64_t a4;
    int32_t a5;
    uint8_t padding[4];
    uint64_t a8;
    int32_t a9;
    float a10;
    uint64_t a6;
    int32_t a7;
    uint32_t answer;  // preset 0
};
struct ShapeRecord48 {
    int32_t words[12];
};
#pragma pack(pop)
static_assert(sizeof(BatchCommandPayload) == 72);
static_assert(sizeof(ShapeRecord48) == 48);

// The static commands; those gated by bit 4 of the active settings record
// answer their default while it is clear, without a command.
int32_t SimLookup_IndexedValue(uint64_t handle, int32_t index);
uint32_t SimLookup_RecordWordA(uint64_t handle);
uint32_t SimLookup_RecordWordB(uint64_t handle);
void SimLookup_VectorA(uint64_t handle, Vector3f* out);
void SimLookup_VectorB(uint64_t handle, Vector3f* out);
uint32_t SimLookup_BatchCommand(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, int32_t a5, uint64_t a6,
                                int32_t a7, uint64_t a8, int32_t a9, float a10);
void SimLookup_ShapeRecord(SimShapeComponent* shape, ShapeRecord48* out);

// The simulation objects by id, and the scene of one.
struct SimObjectRecord;
struct SimObjectRegistry {
    SimObjectRecord* (*find)(int32_t id) = nullptr;
};
extern HookSlot<SimObjectRegistry> g_simObjectRegistry;
void SimObjectRegistry_InstallHooks(const SimObjectRegistry& hooks);
void SimObjectRegistry_UninstallHooks();
inline constexpr uint64_t kSimDefaultSceneId = 0;
void SimLookup_SceneOfObject(const int32_t* id, uint64_t* out);

// Operations carried out wholly by the simulation side (unset: nothing, and
// a value of 0).
struct SimLookupServices {
    // The managed object travels as the binding layer holds it.
    void (*namedOperation)(void* managedObject, const char* text) = nullptr;
    const uint64_t* (*valueQuery)(uint64_t* out, int32_t id, uint64_t a, uint64_t b, uint64_t c,
                                  uint64_t d) = nullptr;
};
extern HookSlot<SimLookupServices> g_simLookupServices;
void SimLookupServices_InstallHooks(const SimLookupServices& hooks);
void SimLookupServices_UninstallHooks();
// The named operation of the simulation side (text may be null); nothing
// unset.
void SimService_NamedOperation(void* object, const char* text);
// The service's 8-byte answer for the id and the four arguments.
void SimLookup_ValueQuery(const int32_t* id, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t* out);

}  // namespace orrery
