// The one way into the external 3D simulation: a synchronous call through
// ExternalDispatchFn with the target object's handle, its address inside the
// simulation, a command id and a command-specific payload.
//
//   if (body->simHandle != 0) {
//     ScalarPayload payload{value};
//     SimAddress address{0, 0};
//     ExternalDispatchFn->dispatch(body->simHandle, &address, kSimBodySetClampedScalar, &payload);
//   }
//
// A handle of 0 means no simulation object: callers skip the call and answer
// from their cached field or a default. The function is installed before any
// component holds a non-zero handle, so callers never test it. Getters read
// the answer from the payload once the call returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// {scene that holds the target; optional further handle}; 0 when unused.
struct SimAddress {
    uint64_t scene;
    uint64_t further;
};
static_assert(sizeof(SimAddress) == 16);

using DispatchCommandId = uint32_t;
using ExternalDispatchFnType = void (*)(uint64_t target, const SimAddress* address, DispatchCommandId command,
                                        void* payload);
struct ExternalDispatchHooks {
    ExternalDispatchFnType dispatch = nullptr;
};
extern HookSlot<ExternalDispatchHooks> ExternalDispatchFn;
void ExternalDispatch_InstallHooks(const ExternalDispatchHooks& hooks);
void ExternalDispatch_UninstallHooks();

// The high byte of a command id names its family.
inline constexpr DispatchCommandId kSimFamilyGlobal = 0x04000000;
inline constexpr DispatchCommandId kSimFamilyScene = 0x08000000;
inline constexpr DispatchCommandId kSimFamilyRigid = 0x0c000000;
inline constexpr DispatchCommandId kSimFamilyShape = 0x10000000;
inline constexpr DispatchCommandId kSimFamilyQuery = 0x14000000;
inline constexpr DispatchCommandId kSimFamilyJoint = 0x18000000;
inline constexpr DispatchCommandId kSimFamilyBody = 0x1c000000;
inline constexpr DispatchCommandId kSimFamilyMover = 0x20000000;

inline constexpr uint32_t DispatchCommand_Family(DispatchCommandId command) { return command & 0xff000000u; }

// Sends one command; a zero target sends nothing and answers false.
bool Sim_Send(uint64_t target, SimAddress address, DispatchCommandId command, void* payload);

// Payload bytes of a command this engine sends (0 for an unknown id); lets a
// recorder of the calls copy exactly the record each command carries.
uint32_t DispatchCommand_PayloadSize(DispatchCommandId command);

// Payload records, packed little-endian.
#pragma pack(push, 1)
struct ScalarPayload {
    float value;
};
struct WordPayload {
    uint32_t value;
};
struct BytePayload {
    uint8_t value;
};
struct VectorPayload {
    Vector3f value;
};
// A vector applied to a body: value, the mode word and a wake byte of 1.
struct ApplyVectorPayload {
    Vector3f value;
    uint32_t mode;
    uint8_t wake;
};
// A pose: rotation, position, the word 1 and a wake byte (the get form
// leaves the byte 0).
struct PosePayload {
    Quaternionf rotation;
    Vector3f position;
    uint32_t one;
    uint8_t wake;
};
// A shape's filter words; bits 5..11 of the packed word hold bias + 64.
struct ShapeFilterRecord {
    uint64_t first;
    uint16_t flags;  // bit 1: shapeFlagB
    uint16_t packed;
    uint32_t last;
};
// Two scalars the simulation always receives together.
struct ScalarPairPayload {
    float first;
    float second;
};
#pragma pack(pop)
static_assert(sizeof(ApplyVectorPayload) == 17);
static_assert(sizeof(PosePayload) == 33);
static_assert(sizeof(ShapeFilterRecord) == 16);
static_assert(sizeof(ScalarPairPayload) == 8);

// A 4 x 4 matrix answered as a 3 x 3 block m0 .. m8: rows {m0 m1 m2 0},
// {m3 m4 m5 0}, {m6 m7 m8 0}, {0 0 0 1}.
struct Matrix4x4Rows {
    float m[16];
};
Matrix4x4Rows Matrix4x4Rows_FromBlock(const float block[9]);
// What a matrix getter answers without a simulation object.
inline constexpr Matrix4x4Rows kSimDefaultMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

}  // namespace orrery
