#include "components/multi_module_engine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/script_diagnostics.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr int32_t kFloatsPerEmitParameter = 4;
constexpr uint32_t kValueRecordFloats = sizeof(ModuleValueRecord256::bytes) / sizeof(float);

// The constant a module value stands for: its scalar, which is also a
// curve's multiplier.
float ValueOf(const ModuleValue32& value) { return value.second; }

// A colour quad a module tints with: a constant colour (mode 0) or the
// second of two (mode 2); a gradient reference tints nothing.
const ModuleQuad* TintOf(const ModuleValueQuad& value) {
    return value.mode == 0 || value.mode == 2 ? &value.quadB : nullptr;
}

// The position moved on by dt with the wrap rule; a position that does not
// wrap ends at the wrap length, and the component stops there.
void Advance(MultiModuleComponent* component, float dt) {
    if (!(dt > 0.0f)) return;
    MultiModuleRuntimeState* state = component->runtimeState;
    const MultiModuleMainBlock* main = component->mainBlock;
    const float length = main->wrapLength;
    state->position += dt;
    if (main->wrapAround != 0) {
        if (!(length > 0.0f) || !(state->position >= length)) return;
        // Whole turns at once: a long step against a short length must not
        // count them one by one. An infinite position keeps no turn count.
        const double turns = std::floor(static_cast<double>(state->position) / length);
        double rest = static_cast<double>(state->position) - turns * length;
        if (!(rest >= 0.0 && rest < length)) rest = 0.0;
        state->position = static_cast<float>(rest);
        const double counted = static_cast<double>(state->wrapCount) + turns;
        state->wrapCount = counted < static_cast<double>(INT32_MAX) ? static_cast<int32_t>(counted) : INT32_MAX;
    } else if (state->position >= length) {
        state->position = length;
        state->state = kMultiModuleStopped;
    }
}

void Restart(MultiModuleComponent* component) {
    MultiModuleRuntimeState* state = component->runtimeState;
    state->position = 0.0f;
    state->wrapCount = 0;
    state->startTime = static_cast<float>(MultiModuleEngine_Now());
    state->time = state->startTime;
}

// Folds the time since the last fold into the position of a playing
// component; a raised restart flag starts it over first.
void CatchUp(MultiModuleComponent* component) {
    MultiModuleRuntimeState* state = component->runtimeState;
    if (state->state != kMultiModulePlaying) return;
    if (state->restart != 0) {
        state->restart = 0;
        Restart(component);
        return;
    }
    const float now = static_cast<float>(MultiModuleEngine_Now());
    Advance(component, now - state->startTime);
    state->startTime = now;
    state->time = now;
}

void Sync(MultiModuleComponent* component, int32_t) { CatchUp(component); }

// Within the main settings' element count (0: no bound).
bool CheckLive(MultiModuleComponent* component) {
    const int32_t capacity = component->settings->main.count;
    return capacity <= 0 || component->elementStore->elements.count <= static_cast<uint64_t>(capacity);
}

void MainValueChanged(MultiModuleComponent* component) {
    component->runtimeState->extra[0] = ValueOf(component->mainBlock->mainValue);
}

void FloatOperation(MultiModuleComponent* component, float value) { component->runtimeState->extra[1] = value; }

// The multi-module components on the transform's entity and below it.
template <class Visit>
void ForEachUnder(const TransformComponent* transform, Visit visit) {
    if (transform == nullptr) return;
    if (transform->owner != nullptr) {
        for (const ComponentEntry& entry : transform->owner->components)
            if (entry.component != nullptr && ClassIndexRange_Contains(g_multiModuleClassRange, entry.classIndex))
                visit(static_cast<MultiModuleComponent*>(entry.component));
    }
    for (const TransformComponent* child : transform->children) ForEachUnder(child, visit);
}

TransformComponent* TransformOf(MultiModuleComponent* component) {
    if (component->owner == nullptr) return nullptr;
    return static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(component->owner, TransformClassRange));
}

// The target's own part set its flag; the components under it follow.
void HierarchyApply(MultiModuleComponent* target, bool value) {
    ForEachUnder(TransformOf(target),
                 [value](MultiModuleComponent* c) { c->mainBlock->hierarchyFlag = value ? 1 : 0; });
}

// Entering mode 3 starts the component's position over.
void ModeHook(MultiModuleComponent* component) { Restart(component); }

bool Available(MultiModuleComponent* component) {
    const MultiModuleRuntimeState* state = component->runtimeState;
    return state->state == kMultiModulePlaying && state->unavailable == 0;
}

float Clock(MultiModuleComponent* component) {
    const MultiModuleRuntimeState* state = component->runtimeState;
    if (state->state != kMultiModulePlaying) return state->startTime;
    return static_cast<float>(MultiModuleEngine_Now());
}

// Module 13 or 14 scales the element's size: with flag 0 the one size by
// the module's first value, with flag 1 each of the three by its axis' value.
void EvaluateFloats(MultiModuleComponent* component, int32_t module, float* values, int32_t flag) {
    const MultiModuleSettings* settings = component->settings;
    const ModuleValue32* axes[3] = {};
    if (module == 13) {
        axes[0] = &settings->block13.property02;
        axes[1] = &settings->block13.property04;
        axes[2] = &settings->block13.property06;
    } else if (module == 14) {
        axes[0] = &settings->block14.property02;
        axes[1] = &settings->block14.property04;
        axes[2] = &settings->block14.property06;
    } else {
        return;
    }
    const int count = flag == 0 ? 1 : 3;
    for (int i = 0; i < count; ++i) values[i] *= ValueOf(*axes[i]);
}

uint8_t Channel(int32_t colour, int shift) { return static_cast<uint8_t>(static_cast<uint32_t>(colour) >> shift); }

// The colour's four bytes (r in the low byte), each scaled by the tint's
// channel clamped to [0, 1].
void EvaluateInt(MultiModuleComponent* component, int32_t module, int32_t* value) {
    const MultiModuleSettings* settings = component->settings;
    const ModuleValueQuad* quad = nullptr;
    if (module == 11) quad = &settings->block11.property02;
    if (module == 12) quad = &settings->block12.property02;
    const ModuleQuad* tint = quad != nullptr ? TintOf(*quad) : nullptr;
    if (tint == nullptr) return;
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c) {
        float scale = tint->v[c];
        scale = scale > 0.0f ? (scale < 1.0f ? scale : 1.0f) : 0.0f;  // NaN: 0
        const auto byte = static_cast<uint32_t>(std::lround(Channel(*value, 8 * c) * scale));
        result |= byte << (8 * c);
    }
    *value = static_cast<int32_t>(result);
}

// The trigger lists keep only entries that still name a live element, and
// prepared custom data follows the element count.
void ElementsWritten(MultiModuleComponent* component, int32_t, int32_t, int32_t) {
    const uint64_t count = component->elementStore->elements.count;
    for (LabeledArray<SimulationListEntry>& list : component->simulation->lists) {
        uint64_t kept = 0;
        for (uint64_t i = 0; i < list.count; ++i)
            if (list.data[i].id < count) list.data[kept++] = list.data[i];
        list.count = kept;
    }
    if (component->elementStore->customData[0][0].count != 0) MultiModuleComponent_PrepareCustomData(component);
}

// Which size and rotation modules keep three axes.
void TakeOptions(MultiModuleComponent* component) {
    const MultiModuleSettings* settings = component->settings;
    MultiModuleElementStore* store = component->elementStore;
    store->optionA = settings->block15.property08 != 0 || settings->block16.property08 != 0 ? 1 : 0;
    store->optionB = settings->block13.property08 != 0 || settings->block14.property08 != 0 ? 1 : 0;
}

void StorePrepared(MultiModuleComponent* component) { TakeOptions(component); }
void StoreOpened(MultiModuleComponent* component, int32_t) { TakeOptions(component); }

void Clear(MultiModuleComponent* component) {
    component->elementStore->elements.count = 0;
    for (auto& channel : component->elementStore->customData)
        for (auto& list : channel) list.count = 0;
    for (LabeledArray<SimulationListEntry>& list : component->simulation->lists) list.count = 0;
}

bool IsAlive(const MultiModuleComponent* component) {
    return component->runtimeState->state != kMultiModuleStopped || component->elementStore->elements.count != 0;
}

void Play(MultiModuleComponent* component) {
    MultiModuleRuntimeState* state = component->runtimeState;
    if (state->state == kMultiModulePlaying) return;
    const bool fromStart = state->state == kMultiModuleStopped;
    state->state = kMultiModulePlaying;
    if (fromStart) {
        Restart(component);
    } else {
        state->startTime = static_cast<float>(MultiModuleEngine_Now());
    }
}

void Pause(MultiModuleComponent* component) {
    CatchUp(component);
    if (component->runtimeState->state == kMultiModulePlaying) component->runtimeState->state = kMultiModulePaused;
}

void Stop(MultiModuleComponent* component, int32_t mode) {
    CatchUp(component);
    component->runtimeState->state = kMultiModuleStopped;
    Restart(component);
    if (mode != kMultiModuleStopKeepElements) Clear(component);
}

void Simulate(MultiModuleComponent* component, float t, int32_t mode) {
    CatchUp(component);
    if ((mode & kMultiModuleSimulateRestart) != 0) Restart(component);
    component->runtimeState->state = kMultiModulePaused;
    Advance(component, t);
    component->runtimeState->startTime = static_cast<float>(MultiModuleEngine_Now());
}

// One operation on one component; the answer of the alive query.
bool Operate(MultiModuleComponent* component, int32_t operation, float value, int32_t mode) {
    switch (operation) {
        case kMultiModuleSimulate: Simulate(component, value, mode); break;
        case kMultiModulePlay: Play(component); break;
        case kMultiModulePause: Pause(component); break;
        case kMultiModuleStop: Stop(component, mode); break;
        case kMultiModuleClear: Clear(component); break;
        case kMultiModuleIsAlive: CatchUp(component); return IsAlive(component);
        default: break;
    }
    return false;
}

// On the component alone, or with flag on every multi-module component the
// component's own part collected under its transform (itself among them).
bool HierarchyOperation(MultiModuleComponent* component, int32_t operation, TransformComponent*, float value,
                        bool flag, int32_t mode, LabeledArray<uint64_t>* scratch) {
    bool alive = false;
    bool self = false;
    if (flag) {
        for (uint64_t id : *scratch) {
            const int32_t instanceId = static_cast<int32_t>(id);
            auto* target = dynamic_cast<MultiModuleComponent*>(ResolveInstanceId(&instanceId));
            if (target == nullptr) continue;
            if (target == component) self = true;
            alive = Operate(target, operation, value, mode) || alive;
        }
    }
    if (!self) alive = Operate(component, operation, value, mode) || alive;
    return operation == kMultiModuleIsAlive ? alive : true;
}

// How many more elements the component's store may hold: its own bound
// (the main module's count, when set) or the store's limit.
uint64_t ElementRoom(const MultiModuleComponent* component) {
    const LabeledArray<ModuleElementRecord>& elements = component->elementStore->elements;
    const int32_t capacity = component->settings->main.count;
    const uint64_t limit = capacity > 0 && static_cast<uint64_t>(capacity) < kMultiModuleElementLimit
                               ? static_cast<uint64_t>(capacity)
                               : kMultiModuleElementLimit;
    return elements.count < limit ? limit - elements.count : 0;
}

void Emit(MultiModuleComponent* component, int32_t count, const float* parameters, int32_t parameterCount) {
    if (count <= 0) return;
    LabeledArray<ModuleElementRecord>& elements = component->elementStore->elements;
    uint64_t n = static_cast<uint64_t>(count);
    const uint64_t room = ElementRoom(component);
    if (n > room) n = room;
    if (n == 0) return;
    LabeledArray_Reserve(elements, elements.count + n, true);
    ModuleElementRecord element{};
    for (int i = 0; i < 3; ++i) element.values[i] = i < parameterCount ? parameters[i] : kMultiModuleDefaultSize;
    element.integer = parameterCount >= kFloatsPerEmitParameter ? static_cast<int32_t>(parameters[3])
                                                                : kMultiModuleDefaultColour;
    for (uint64_t i = 0; i < n; ++i) LabeledArray_PushBack(elements, element);
    ElementsWritten(component, static_cast<int32_t>(n), static_cast<int32_t>(elements.count - n), 1);
}

void Command(MultiModuleComponent* component, int32_t command, int32_t value, const float* parameters,
             int32_t count) {
    if (command < kMultiModuleEmitFirst || command > kMultiModuleEmitLast) return;
    if (command == kMultiModuleEmitLast || parameters == nullptr) count = 0;
    Emit(component, value, parameters, count);
}

// An attached multi-module component catches up before the record changes.
void AttachedUpdate(MultiModuleComponent* component) {
    if (auto* attached = dynamic_cast<MultiModuleComponent*>(component->attachedObject)) CatchUp(attached);
}

// The record is 64 floats: a float that is not finite becomes 0; a record
// that needed nothing keeps the caller's copy.
void ValueRecord(ModuleValueRecord256* record) {
    float values[kValueRecordFloats];
    std::memcpy(values, record->bytes, sizeof values);
    bool changed = false;
    for (float& v : values) {
        if (std::isfinite(v)) continue;
        v = 0.0f;
        changed = true;
    }
    if (!changed) {
        record->valid = 0;
        return;
    }
    std::memcpy(record->bytes, values, sizeof values);
}

// The checked emit: where the plain emit clamps, this one refuses, leaving
// the store unchanged: a negative count, and a count past the elements the
// component can still take (its bound or the store's limit).
void CheckedCommand(MultiModuleComponent* component, int32_t value, ScriptError* error) {
    char message[128];
    const uint64_t room = value < 0 ? 0 : ElementRoom(component);
    if (value < 0) {
        std::snprintf(message, sizeof message, "The emit count %d is negative", value);
    } else if (static_cast<uint64_t>(value) > room) {
        std::snprintf(message, sizeof message, "The emit count %d is more than the %llu elements the component can still take",
                      value, static_cast<unsigned long long>(room));
    } else {
        Emit(component, value, nullptr, 0);
        return;
    }
    if (error != nullptr) Script_MakeEngineError(error, message);
}

void PrepareState(MultiModuleSimulation* simulation) {
    while (simulation->lists.count < static_cast<uint64_t>(kSimulationListCount)) {
        LabeledArray<SimulationListEntry> list;
        LabeledArray_Init(list, simulation->lists.label);
        LabeledArray_PushBack(simulation->lists, list);
    }
    simulation->prepared = 1;
}

void Prepare(MultiModuleComponent* component) {
    if (component->simulation != nullptr && component->simulation->prepared == 0) PrepareState(component->simulation);
    CatchUp(component);
}

bool CollisionNames(const Record40& record, int32_t objectId) {
    int32_t id = 0;
    std::memcpy(&id, record.bytes + sizeof(record.bytes) - sizeof(id), sizeof id);
    return objectId == 0 || id == objectId;
}

// The kept collision records of the object (0: every one), at most count
// copied; the answer counts them all.
int32_t ExchangeRecords40(MultiModuleComponent* component, int32_t objectId, Record40* data, int32_t count) {
    int32_t found = 0;
    for (const Record40& record : component->simulation->collisions) {
        if (!CollisionNames(record, objectId)) continue;
        if (found < count && data != nullptr) data[found] = record;
        ++found;
    }
    return found;
}

const LabeledArray<SimulationListEntry>* ListOf(MultiModuleComponent* component, int32_t selector) {
    const MultiModuleSimulation* simulation = component->simulation;
    if (simulation == nullptr || selector < 0 || static_cast<uint64_t>(selector) >= simulation->lists.count)
        return nullptr;
    return &simulation->lists[selector];
}

int32_t RecordCount132(MultiModuleComponent* component, int32_t selector) {
    const LabeledArray<SimulationListEntry>* list = ListOf(component, selector);
    return list != nullptr ? static_cast<int32_t>(list->count) : 0;
}

// The elements the list names, with each entry's object and two values in
// the lists when they are asked for.
int32_t FillRecords132(MultiModuleComponent* component, int32_t selector, Record132* data, int32_t capacity,
                       IdAndValueArraysGuard* lists) {
    const LabeledArray<SimulationListEntry>* list = ListOf(component, selector);
    if (list == nullptr) return 0;
    const LabeledArray<ModuleElementRecord>& elements = component->elementStore->elements;
    int32_t filled = 0;
    for (const SimulationListEntry& entry : *list) {
        if (filled < capacity && data != nullptr) {
            Record132 record{};
            if (entry.id < elements.count) std::memcpy(record.bytes, &elements.data[entry.id], sizeof record.bytes);
            data[filled] = record;
        }
        if (lists != nullptr) {
            LabeledArray_PushBack(lists->ids, static_cast<int32_t>(entry.data[0]));
            LabeledArray_PushBack(lists->valuesA, static_cast<int32_t>(entry.data[1]));
            LabeledArray_PushBack(lists->valuesB, static_cast<int32_t>(entry.id));
        }
        ++filled;
    }
    return filled;
}

void ApplyRecord(MultiModuleComponent* component, uint32_t entryId, const Record132* record) {
    LabeledArray<ModuleElementRecord>& elements = component->elementStore->elements;
    if (entryId >= elements.count) return;
    std::memcpy(&elements.data[entryId], record->bytes, sizeof(ModuleElementRecord));
}

int32_t PairIndex(const MultiModuleSimulation* simulation, int32_t a, int32_t b) {
    for (uint64_t i = 0; i < simulation->pairs.count; ++i)
        if (simulation->pairs.data[i].first == a && simulation->pairs.data[i].second == b)
            return static_cast<int32_t>(i);
    return -1;
}

// Pair call A links a to b once; pair call B removes the link.
void PairCallA(MultiModuleComponent* component, int32_t* a, int32_t* b) {
    MultiModuleSimulation* simulation = component->simulation;
    if (*a == 0 || *b == 0 || PairIndex(simulation, *a, *b) >= 0) return;
    LabeledArray_PushBack(simulation->pairs, SimulationObjectPair{*a, *b});
}

void PairCallB(MultiModuleComponent* component, int32_t* a, int32_t* b) {
    MultiModuleSimulation* simulation = component->simulation;
    const int32_t at = PairIndex(simulation, *a, *b);
    if (at < 0) return;
    for (uint64_t i = static_cast<uint64_t>(at) + 1; i < simulation->pairs.count; ++i)
        simulation->pairs.data[i - 1] = simulation->pairs.data[i];
    --simulation->pairs.count;
}

// The v-th pair whose first object is `first` (0: any pair), or null.
const SimulationObjectPair* NthPair(const MultiModuleSimulation* simulation, int32_t first, int32_t v,
                                    int32_t* matching) {
    const SimulationObjectPair* found = nullptr;
    *matching = 0;
    for (const SimulationObjectPair& pair : simulation->pairs) {
        if (first != 0 && pair.first != first) continue;
        if (*matching == v) found = &pair;
        ++*matching;
    }
    return found;
}

// The v-th link of a (0: any): a becomes the object it links to, b the
// object it links from; the answer is how many links a has.
int32_t Query(MultiModuleComponent* component, int32_t* a, int32_t*, int32_t* b, int32_t v) {
    int32_t matching = 0;
    const SimulationObjectPair* pair = NthPair(component->simulation, *a, v, &matching);
    *a = pair != nullptr ? pair->second : 0;
    if (pair != nullptr) *b = pair->first;
    return matching;
}

// The v-th link among those from c (0: any): a and b become its two objects.
int32_t QueryPairA(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v) {
    int32_t matching = 0;
    const SimulationObjectPair* pair = NthPair(component->simulation, *c, v, &matching);
    *a = pair != nullptr ? pair->first : 0;
    *b = pair != nullptr ? pair->second : 0;
    return matching;
}

// The same, counted from the last link back.
int32_t QueryPairB(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v) {
    int32_t matching = 0;
    NthPair(component->simulation, *c, -1, &matching);
    const SimulationObjectPair* pair =
        v >= 0 && v < matching ? NthPair(component->simulation, *c, matching - 1 - v, &matching) : nullptr;
    *a = pair != nullptr ? pair->first : 0;
    *b = pair != nullptr ? pair->second : 0;
    return matching;
}

// The seed the component draws with: the value replaces it, the answer is
// the one it had.
int32_t Forward(MultiModuleComponent* component, int32_t value) {
    const int32_t previous = component->simulation->seed;
    component->simulation->seed = value;
    return previous;
}

}  // namespace

double MultiModuleEngine_Now() { return RationalTime_Seconds(TimeService_Get()->clock3); }

MultiModuleEngine MultiModuleEngine_Library() {
    MultiModuleEngine engine{};
    engine.prepare = &Prepare;
    engine.prepareState = &PrepareState;
    engine.exchangeRecords40 = &ExchangeRecords40;
    engine.recordCount132 = &RecordCount132;
    engine.fillRecords132 = &FillRecords132;
    engine.applyRecord = &ApplyRecord;
    engine.pairCallA = &PairCallA;
    engine.pairCallB = &PairCallB;
    engine.query = &Query;
    engine.queryPairA = &QueryPairA;
    engine.queryPairB = &QueryPairB;
    engine.forward = &Forward;
    engine.sync = &Sync;
    engine.checkLive = &CheckLive;
    engine.mainValueChanged = &MainValueChanged;
    engine.floatOperation = &FloatOperation;
    engine.hierarchyApply = &HierarchyApply;
    engine.modeHook = &ModeHook;
    engine.available = &Available;
    engine.clock = &Clock;
    engine.evaluateFloats = &EvaluateFloats;
    engine.evaluateInt = &EvaluateInt;
    engine.elementsWritten = &ElementsWritten;
    engine.storePrepared = &StorePrepared;
    engine.storeOpened = &StoreOpened;
    engine.hierarchyOperation = &HierarchyOperation;
    engine.command = &Command;
    engine.attachedUpdate = &AttachedUpdate;
    engine.valueRecord = &ValueRecord;
    engine.checkedCommand = &CheckedCommand;
    return engine;
}

}  // namespace orrery
