/*
 * Answers lookups about the simulation by two routes. Most pack a payload on the stack, dispatch
 * it by handle and command id, and read the answer back out of the same payload; some of these
 * first require flag 0x10 of the active settings. The scene lookup and the value query use
 * replaceable hooks instead, with a fallback answer when no hook is set.
 */
#include "simulation/sim_module.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_source_shape.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimObjectRegistry, g_simObjectRegistry, SimObjectRegistry,
                 ORRERY_STANDIN_HOOK_FIELD(SimObjectRegistry, find))

namespace {

bool StaticCommandsEnabled() { return (SimSettings_Active().flags & 0x10u) != 0; }

// The payload carries both input and answer, so its layout must match what the command expects.
// The address is {0, 0} for every command sent from here.
void Send(uint64_t handle, DispatchCommandId command, void* payload) {
    const SimAddress address{0, 0};
    ExternalDispatchFn->dispatch(handle, &address, command, payload);
}

// The record answered by pointer; its third word is the answer.
uint32_t RecordWord(uint64_t handle, DispatchCommandId command) {
    // Starting at 0 is what lets an unanswered command be recognized and reported as 0.
    uint64_t pointer = 0;
    Send(handle, command, &pointer);
    if (pointer == 0) return 0;
    // The word sits at byte offset 8, so the record must hold at least three 32-bit words.
    return reinterpret_cast<const uint32_t*>(pointer)[2];
}

}  // namespace

int32_t SimLookup_IndexedValue(uint64_t handle, int32_t index) {
    if (!StaticCommandsEnabled()) return -1;
    // The answer is preset to -1, so a command that writes nothing gives the same result as
    // disabled commands.
    IndexedValuePayload payload{index, -1};
    Send(handle, kSimIndexedValue, &payload);
    return payload.answer;
}

uint32_t SimLookup_RecordWordA(uint64_t handle) { return RecordWord(handle, kSimRecordWordA); }
uint32_t SimLookup_RecordWordB(uint64_t handle) { return RecordWord(handle, kSimRecordWordB); }

void SimLookup_VectorA(uint64_t handle, Vector3f* out) {
    VectorPayload payload{};
    Send(handle, kSimVectorA, &payload);
    *out = payload.value;
}
void SimLookup_VectorB(uint64_t handle, Vector3f* out) {
    VectorPayload payload{};
    Send(handle, kSimVectorB, &payload);
    *out = payload.value;
}

uint32_t SimLookup_BatchCommand(uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, int32_t a5, uint64_t a6,
                                int32_t a7, uint64_t a8, int32_t a9, float a10) {
    if (!StaticCommandsEnabled()) return 0;
    // Initialization is positional and does not follow the parameter order: a3 goes before a2, and
    // a6 and a7 come after a10. The final 0 is the answer if nothing is written.
    BatchCommandPayload payload{a1, a3, a2, a4, a5, {}, a8, a9, a10, a6, a7, 0};
    Send(0, kSimBatchCommand, &payload);
    return payload.answer;
}

void SimLookup_ShapeRecord(SimShapeComponent* shape, ShapeRecord48* out) {
    ShapeRecord48 record{};
    // Callers receive this -1 with the other words zero when commands are disabled or either
    // handle is 0.
    record.words[0] = -1;
    if (StaticCommandsEnabled() && shape->shapeHandle != 0 && shape->sceneHandle != 0) {
        Send(shape->shapeHandle, kSimShapeRecord, &record);
    }
    *out = record;
}

void SimLookup_SceneOfObject(const int32_t* id, uint64_t* out) {
    // An id that finds no object also gives the default scene. Going through a signed 64-bit cast
    // keeps the sign of a scene id, so -1 becomes all one bits.
    if (out == nullptr) return;
    // A script that names no id asks for no object: the default scene.
    const SimObjectRecord* object =
        id != nullptr && g_simObjectRegistry->find != nullptr ? g_simObjectRegistry->find(*id) : nullptr;
    *out =
        object != nullptr ? static_cast<uint64_t>(static_cast<int64_t>(object->sceneId)) : kSimDefaultSceneId;
}

ORRERY_HOOK_SLOT(SimLookupServices, g_simLookupServices, SimLookupServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimLookupServices, namedOperation),
                 ORRERY_STANDIN_HOOK_FIELD(SimLookupServices, valueQuery))

void SimService_NamedOperation(void* object, const char* text) {
    g_simLookupServices.Call(&SimLookupServices::namedOperation, object, text);
}

namespace {
// The 8-byte answer of the value service; out itself unset.
const uint64_t* SimService_ValueQuery(uint64_t* out, int32_t id, uint64_t a, uint64_t b, uint64_t c,
                                      uint64_t d) {
    // The hook may answer through a pointer other than out, so the caller has to read the returned
    // pointer.
    return g_simLookupServices->valueQuery != nullptr ? g_simLookupServices->valueQuery(out, id, a, b, c, d)
                                                      : out;
}
}  // namespace

void SimLookup_ValueQuery(const int32_t* id, uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t* out) {
    // Without a hook the answer points at this 0, and a null answer also gives 0. The id is always
    // dereferenced, so it must not be null.
    uint64_t scratch = 0;
    const uint64_t* answer = SimService_ValueQuery(&scratch, *id, a, b, c, d);
    *out = answer != nullptr ? *answer : 0;
}

}  // namespace orrery
