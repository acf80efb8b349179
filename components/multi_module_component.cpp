#include "components/multi_module_component.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(MultiModuleComponent, Component_Class(), 3500, kClassStored)

ORRERY_HOOK_SLOT(MultiModuleEngine, g_multiModuleEngine, MultiModuleEngine,
                 ORRERY_HOOK_FIELD(MultiModuleEngine, prepare),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, prepareState),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, exchangeRecords40),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, recordCount132),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, fillRecords132),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, applyRecord),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, pairCallA),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, pairCallB),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, query),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, queryPairA),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, queryPairB),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, forward),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, sync),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, checkLive),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, mainValueChanged),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, floatOperation),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, hierarchyApply),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, modeHook),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, available),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, clock),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, evaluateFloats),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, evaluateInt),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, elementsWritten),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, storePrepared),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, storeOpened),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, hierarchyOperation),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, command),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, attachedUpdate),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, valueRecord),
                 ORRERY_HOOK_FIELD(MultiModuleEngine, checkedCommand))

ClassIndexRange g_multiModuleClassRange = {0, 0};
MultiModuleGlobals g_multiModuleGlobals = {};

namespace {

template <class T>
T* NewBlock(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(T), alignof(T), label, __FILE__, __LINE__);
    return new (memory) T();
}

template <class T>
void DeleteBlock(T* block, MemoryLabel label) {
    if (block == nullptr) return;
    block->~T();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

}  // namespace

void MultiModuleSimulation_Init(MultiModuleSimulation* simulation, MemoryLabel label) {
    simulation->recordCapacity = kSimulationRecordCapacity;
    simulation->mode = 0;
    LabeledArray_Init(simulation->lists, label);
    simulation->prepared = 0;
    simulation->applyFlag = 0;
    simulation->seed = 0;
    LabeledArray_Init(simulation->pairs, label);
    LabeledArray_Init(simulation->collisions, label);
}

void MultiModuleSimulation_Free(MultiModuleSimulation* simulation) {
    LabeledArray_FreeAndReset(simulation->collisions);
    LabeledArray_FreeAndReset(simulation->pairs);
    OwningArray_Reset(simulation->lists);
}

void ModuleFiveLists_Init(ModuleFiveLists* lists, MemoryLabel label) {
    std::apply([label](auto&... list) { (LabeledArray_Init(list, label), ...); }, lists->Lists());
    lists->valueA = 0;
    lists->valueB = 0;
}

void ModuleFiveLists_Free(ModuleFiveLists* lists) {
    LabeledArray_FreeAndReset(lists->values);
    for (size_t i = 3; i-- > 0;) LabeledArray_FreeAndReset(lists->wide[i]);
    LabeledArray_FreeAndReset(lists->entries);
}

void ModuleFiveLists_Copy(ModuleFiveLists* target, const ModuleFiveLists* source) {
    std::apply(
        [&](auto&... to) {
            std::apply([&](const auto&... from) { (LabeledArray_AssignRange(to, from.begin(), from.end()), ...); },
                       source->Lists());
        },
        target->Lists());
    target->valueA = source->valueA;
    target->valueB = source->valueB;
}

ModuleElement01::ModuleElement01() {
    ModuleValue_Init(&e2, kModuleValueConstant, kModuleElementValueA, kModuleElementValueScalar, 0.0f);
}

ModuleElement01::~ModuleElement01() { ModuleValue_Destroy(&e2); }

void* ModuleElement01::operator new(size_t bytes) {
    return MemoryLabel_Allocate(bytes, alignof(ModuleElement01), kMemoryLabelNewDelete, __FILE__, __LINE__);
}

void ModuleElement01::operator delete(void* memory) {
    MemoryLabel_Release(memory, kMemoryLabelNewDelete, __FILE__, __LINE__);
}

MultiModuleComponent::MultiModuleComponent(uint16_t label) : Component(label), blockLabel(label) {
    elementStore = NewBlock<MultiModuleElementStore>(label);
    mainBlock = NewBlock<MultiModuleMainBlock>(label);
    runtimeState = NewBlock<MultiModuleRuntimeState>(label);
    settings = NewBlock<MultiModuleSettings>(label);
    MultiModuleSimulation_Init(&simulationState, label);
    LabeledArray_Init(elementStore->elements, label);
    ModuleFiveLists_Init(&elementStore->fiveLists, label);
    LabeledArray_Init(settings->block03.values, label);
    LabeledArray_Init(settings->block04.values, label);
    LabeledArray_Init(settings->block04B.records, label);
    LabeledArray_Init(settings->block05.objects, label);
    LabeledArray_Init(settings->block17.filterIds, label);
    // A new component wraps nothing: its wrap length is the unit.
    mainBlock->wrapLength = 1.0f;
}

MultiModuleComponent::~MultiModuleComponent() {
    const MemoryLabel label = blockLabel;
    MultiModuleSimulation_Free(&simulationState);
    LabeledArray_FreeAndReset(elementStore->elements);
    ModuleFiveLists_Free(&elementStore->fiveLists);
    for (auto& channel : elementStore->customData)
        for (auto& list : channel) LabeledArray_FreeAndReset(list);
    LabeledArray_FreeAndReset(settings->block03.values);
    LabeledArray_FreeAndReset(settings->block04.values);
    LabeledArray_FreeAndReset(settings->block04B.records);
    LabeledArray_FreeAndReset(settings->block05.objects);
    LabeledArray_FreeAndReset(settings->block17.filterIds);
    DeleteBlock(settings, label);
    DeleteBlock(runtimeState, label);
    DeleteBlock(mainBlock, label);
    DeleteBlock(elementStore, label);
}

template <>
MultiModuleSettings* MultiModuleComponent_SettingsBlock<MultiModuleSettings>(MultiModuleSettings* settings) {
    return settings;
}
template <>
MainModuleBlock* MultiModuleComponent_SettingsBlock<MainModuleBlock>(MultiModuleSettings* settings) {
    return &settings->main;
}
#define ORRERY_MODULE_BLOCK_OF(Type, member)                                                        \
    template <>                                                                                     \
    Type* MultiModuleComponent_SettingsBlock<Type>(MultiModuleSettings * settings) {                \
        return &settings->member;                                                                   \
    }
ORRERY_MODULE_BLOCK_OF(ModuleBlock01, block01)
ORRERY_MODULE_BLOCK_OF(ModuleBlock02, block02)
ORRERY_MODULE_BLOCK_OF(ModuleBlock03, block03)
ORRERY_MODULE_BLOCK_OF(ModuleBlock04, block04)
ORRERY_MODULE_BLOCK_OF(ModuleBlock04B, block04B)
ORRERY_MODULE_BLOCK_OF(ModuleBlock05, block05)
ORRERY_MODULE_BLOCK_OF(ModuleBlock06, block06)
ORRERY_MODULE_BLOCK_OF(ModuleBlock07, block07)
ORRERY_MODULE_BLOCK_OF(ModuleBlock08, block08)
ORRERY_MODULE_BLOCK_OF(ModuleBlock09, block09)
ORRERY_MODULE_BLOCK_OF(ModuleBlock10, block10)
ORRERY_MODULE_BLOCK_OF(ModuleBlock11, block11)
ORRERY_MODULE_BLOCK_OF(ModuleBlock12, block12)
ORRERY_MODULE_BLOCK_OF(ModuleBlock13, block13)
ORRERY_MODULE_BLOCK_OF(ModuleBlock14, block14)
ORRERY_MODULE_BLOCK_OF(ModuleBlock15, block15)
ORRERY_MODULE_BLOCK_OF(ModuleBlock16, block16)
ORRERY_MODULE_BLOCK_OF(ModuleBlock17, block17)
ORRERY_MODULE_BLOCK_OF(ModuleBlock18, block18)
ORRERY_MODULE_BLOCK_OF(ModuleBlock19, block19)
ORRERY_MODULE_BLOCK_OF(ModuleBlock20, block20)
ORRERY_MODULE_BLOCK_OF(ModuleBlock21, block21)
#undef ORRERY_MODULE_BLOCK_OF

MultiModuleComponent* MultiModuleComponent_Sync(MultiModuleComponent* component, int32_t argument) {
    ++component->syncCount;
    component->lastSyncArgument = argument;
    g_multiModuleEngine.Call(&MultiModuleEngine::sync, component, argument);
    return component;
}

bool MultiModuleComponent_CheckLive(MultiModuleComponent* component) {
    const MultiModuleMainBlock* main = component->mainBlock;
    if (main->wrapAround != 0 && !(main->wrapLength > 0.0f)) return false;
    if (g_multiModuleEngine->checkLive != nullptr) return g_multiModuleEngine->checkLive(component);
    return true;
}

void MultiModuleComponent_RunLiveCheck(MultiModuleComponent* component) {
    if (!MultiModuleComponent_CheckLive(component)) component->runtimeState->restart = 1;
}

void MultiModuleComponent_Notify(MultiModuleComponent* component) { ChangeNotify_Fire(component); }

template <class Block>
bool MultiModuleComponent_AppendValue(MultiModuleComponent* component, uint32_t value) {
    Block* block = MultiModuleComponent_OpenSettingsForWrite<Block>(component);
    if (!ModuleObjectIdList_Add(block->values, value)) return false;
    MultiModuleComponent_RunLiveCheck(component);
    return true;
}

template <class Block>
void MultiModuleComponent_RemoveValue(MultiModuleComponent* component, uint32_t value) {
    ModuleObjectIdList_Remove(MultiModuleComponent_OpenSettingsForWrite<Block>(component)->values, value);
    MultiModuleComponent_RunLiveCheck(component);
}

template bool MultiModuleComponent_AppendValue<ModuleBlock03>(MultiModuleComponent*, uint32_t);
template bool MultiModuleComponent_AppendValue<ModuleBlock04>(MultiModuleComponent*, uint32_t);
template void MultiModuleComponent_RemoveValue<ModuleBlock03>(MultiModuleComponent*, uint32_t);
template void MultiModuleComponent_RemoveValue<ModuleBlock04>(MultiModuleComponent*, uint32_t);

bool MultiModuleComponent_AppendValue03(MultiModuleComponent* component, uint32_t value) {
    return MultiModuleComponent_AppendValue<ModuleBlock03>(component, value);
}
bool MultiModuleComponent_AppendValue04(MultiModuleComponent* component, uint32_t value) {
    return MultiModuleComponent_AppendValue<ModuleBlock04>(component, value);
}
void MultiModuleComponent_RemoveValue03(MultiModuleComponent* component, uint32_t value) {
    MultiModuleComponent_RemoveValue<ModuleBlock03>(component, value);
}

void MultiModuleComponent_MainValueChanged(MultiModuleComponent* component) {
    g_multiModuleEngine.Call(&MultiModuleEngine::mainValueChanged, component);
}

// The component keeps the value as its running setting; the engine side
// may act on it too.
void MultiModuleComponent_FloatOperation(MultiModuleComponent* component, float value) {
    component->mainBlock->floatSetting = value;
    g_multiModuleEngine.Call(&MultiModuleEngine::floatOperation, component, value);
}

void MultiModuleComponent_HierarchyApply(MultiModuleComponent* target, bool value) {
    target->mainBlock->hierarchyFlag = value ? 1 : 0;
    g_multiModuleEngine.Call(&MultiModuleEngine::hierarchyApply, target, value);
}

void MultiModuleComponent_ModeHook(MultiModuleComponent* component) {
    g_multiModuleEngine.Call(&MultiModuleEngine::modeHook, component);
}

MultiModuleComponent* MultiModuleComponent_HierarchyTarget(MultiModuleComponent* component) {
    MultiModuleComponent* target = component;
    GameEntity* entity = component->owner;
    // Bounded by the depth of the hierarchy: each step moves to a parent.
    while (entity != nullptr) {
        auto* transform =
            static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(entity, TransformClassRange));
        if (transform == nullptr || transform->parent == nullptr) break;
        GameEntity* parentEntity = transform->parent->owner;
        if (parentEntity == nullptr) break;
        auto* chained = static_cast<MultiModuleComponent*>(
            GameEntity_FindComponentInClassRange(parentEntity, g_multiModuleClassRange));
        if (chained == nullptr) break;
        target = chained;
        entity = parentEntity;
    }
    return target;
}

bool MultiModuleComponent_IsAvailable(MultiModuleComponent* component) {
    if (g_multiModuleEngine->available != nullptr) return g_multiModuleEngine->available(component);
    return true;
}

float MultiModuleComponent_Clock(MultiModuleComponent* component) {
    if (g_multiModuleEngine->clock != nullptr) return g_multiModuleEngine->clock(component);
    return component->runtimeState->time;
}

void MultiModuleComponent_SetPosition(MultiModuleComponent* component, float t) {
    MultiModuleComponent_Sync(component, 0);
    MultiModuleComponent_OpenSettingsForWrite<MainModuleBlock>(component);
    MultiModuleRuntimeState* state = component->runtimeState;
    const MultiModuleMainBlock* main = component->mainBlock;
    state->position = 0.0f;
    state->wrapCount = 0;
    state->position = t;
    const float length = main->wrapLength;
    if (main->wrapAround == 0) {
        state->position = length < t ? length : t;
    } else if (length > 0.0f) {
        // A length that no longer changes the position (a huge t against a
        // tiny length) ends the subtraction; so does a non-positive length.
        while (state->position >= length) {
            const float next = state->position - length;
            if (next == state->position) break;
            state->position = next;
            ++state->wrapCount;
        }
    }
    MultiModuleComponent_Notify(component);
}

float MultiModuleComponent_PositionQuery(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(component, 0);
    const float length = component->mainBlock->wrapLength;
    const MultiModuleRuntimeState* state = component->runtimeState;
    const float clock = MultiModuleComponent_Clock(component);
    return static_cast<float>(state->wrapCount) * length + state->position +
           (clock - component->runtimeState->startTime);
}

namespace {

void EvaluateThrough(MultiModuleComponent* component, float* values, int32_t flag) {
    const MultiModuleSettings* settings = component->settings;
    if (settings->block13.enabled != 0)
        g_multiModuleEngine.Call(&MultiModuleEngine::evaluateFloats, component, 13, values, flag);
    if (settings->block14.enabled != 0)
        g_multiModuleEngine.Call(&MultiModuleEngine::evaluateFloats, component, 14, values, flag);
}

}  // namespace

float MultiModuleComponent_EvaluateFloat(MultiModuleComponent* component, const ModuleElementRecord* record) {
    float values[3] = {record->values[0], record->values[1], record->values[2]};
    EvaluateThrough(component, values, 0);
    return values[0];
}

void MultiModuleComponent_EvaluateFloats(MultiModuleComponent* component, const ModuleElementRecord* record,
                                         float* result) {
    float values[3] = {record->values[0], record->values[1], record->values[2]};
    EvaluateThrough(component, values, 1);
    if (component->elementStore->optionB == 0) values[1] = values[2] = values[0];
    std::memcpy(result, values, sizeof values);
}

int32_t MultiModuleComponent_EvaluateInt(MultiModuleComponent* component, const ModuleElementRecord* record) {
    int32_t value = record->integer;
    if (component->settings->block11.enabled != 0)
        g_multiModuleEngine.Call(&MultiModuleEngine::evaluateInt, component, 11, &value);
    if (component->settings->block12.enabled != 0)
        g_multiModuleEngine.Call(&MultiModuleEngine::evaluateInt, component, 12, &value);
    return value;
}

void MultiModuleComponent_WriteElements(MultiModuleComponent* component, const ModuleElementRecord* data,
                                        int32_t count, int32_t start, int32_t flag) {
    LabeledArray<ModuleElementRecord>& elements = component->elementStore->elements;
    if (count > 0 && start >= 0) {
        const uint64_t end = static_cast<uint64_t>(start) + static_cast<uint64_t>(count);
        if (end > elements.Capacity()) LabeledArray_SetCapacity(elements, end);
        if (end > elements.count) elements.count = end;
        std::memcpy(elements.data + start, data, static_cast<size_t>(count) * sizeof(ModuleElementRecord));
    }
    g_multiModuleEngine.Call(&MultiModuleEngine::elementsWritten, component, count, start, flag);
}

void MultiModuleComponent_PrepareStore(MultiModuleComponent* component) {
    component->elementStore->prepared = 1;
    g_multiModuleEngine.Call(&MultiModuleEngine::storePrepared, component);
}

void MultiModuleComponent_OpenStore(MultiModuleComponent* component, int32_t mode) {
    g_multiModuleEngine.Call(&MultiModuleEngine::storeOpened, component, mode);
}

void MultiModuleComponent_ReadElements(MultiModuleComponent* component, ModuleElementRecord* destination,
                                       int32_t count, int32_t start) {
    if (count <= 0) return;
    std::memcpy(destination, component->elementStore->elements.data + start,
                static_cast<size_t>(count) * sizeof(ModuleElementRecord));
}

void MultiModuleComponent_PrepareCustomData(MultiModuleComponent* component) {
    MultiModuleElementStore* store = component->elementStore;
    const uint64_t n = store->elements.count;
    for (auto& channel : store->customData) {
        for (auto& list : channel) {
            if (list.label == 0) LabeledArray_Init(list, component->blockLabel);
            const uint64_t old = list.count;
            if (n > list.Capacity()) LabeledArray_SetCapacity(list, n);
            if (n > old) std::memset(list.data + old, 0, (n - old) * sizeof(uint32_t));
            list.count = n;
        }
    }
}

namespace {

// The instance ids of the multi-module components on the transform's entity
// and below it, depth first.
void CollectUnder(const TransformComponent* transform, LabeledArray<uint64_t>* scratch) {
    if (transform == nullptr) return;
    if (transform->owner != nullptr) {
        for (const ComponentEntry& entry : transform->owner->components) {
            if (entry.component != nullptr && ClassIndexRange_Contains(g_multiModuleClassRange, entry.classIndex))
                LabeledArray_PushBack(*scratch, static_cast<uint64_t>(static_cast<int64_t>(entry.component->instanceId)));
        }
    }
    for (const TransformComponent* child : transform->children) CollectUnder(child, scratch);
}

}  // namespace

bool MultiModuleComponent_HierarchyOperation(MultiModuleComponent* component, int32_t operation,
                                             TransformComponent* hierarchy, float value, bool flag, int32_t mode,
                                             LabeledArray<uint64_t>* scratch) {
    CollectUnder(hierarchy, scratch);
    if (g_multiModuleEngine->hierarchyOperation != nullptr)
        return g_multiModuleEngine->hierarchyOperation(component, operation, hierarchy, value, flag, mode, scratch);
    return scratch->count != 0;
}

void MultiModuleComponent_Command(MultiModuleComponent* component, int32_t command, int32_t value,
                                  const float* parameters, int32_t count) {
    g_multiModuleEngine.Call(&MultiModuleEngine::command, component, command, value, parameters, count);
}

void MultiModuleComponent_SetRecord16(MultiModuleComponent* component, const uint8_t* value) {
    MultiModuleComponent_RunLiveCheck(component);
    if (component->attachedObject != nullptr)
        g_multiModuleEngine.Call(&MultiModuleEngine::attachedUpdate, component);
    std::memcpy(component->record16, value, sizeof component->record16);
}

void MultiModuleComponent_SetFiveLists(MultiModuleComponent* component, const ModuleFiveLists* lists) {
    ModuleFiveLists_Copy(&component->elementStore->fiveLists, lists);
}

void MultiModuleComponent_GetFiveLists(MultiModuleComponent* component, ModuleFiveLists* lists) {
    ModuleFiveLists_Copy(lists, &component->elementStore->fiveLists);
}

void MultiModuleComponent_CheckedCommand(MultiModuleComponent* component, int32_t value, ScriptError* error) {
    g_multiModuleEngine.Call(&MultiModuleEngine::checkedCommand, component, value, error);
}

void MultiModule_ProcessValueRecord(ModuleValueRecord256* record) {
    g_multiModuleEngine.Call(&MultiModuleEngine::valueRecord, record);
}

}  // namespace orrery
