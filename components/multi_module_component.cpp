#include "components/multi_module_component.h"

#include <new>

#include "core/memory/memory_label.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(MultiModuleComponent, Component_Class(), 3500, kClassPlain)

ORRERY_HOOK_SLOT(MultiModuleEngine, g_multiModuleEngine, MultiModuleEngine,
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, prepare),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, prepareState),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, exchangeRecords40),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, recordCount132),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, fillRecords132),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, applyRecord),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, pairCallA),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, pairCallB),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, query),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, queryPairA),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, queryPairB),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, forward),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, sync),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, checkLive),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, mainValueChanged),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, floatOperation),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, hierarchyApply),
                 ORRERY_OPTIONAL_HOOK_FIELD(MultiModuleEngine, modeHook))

ClassIndexRange g_multiModuleClassRange = {0, 0};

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

void FreeFiveLists(ModuleFiveLists& lists) {
    LabeledArray_FreeAndReset(lists.entries);
    for (auto& wide : lists.wide) LabeledArray_FreeAndReset(wide);
    LabeledArray_FreeAndReset(lists.values);
}

template <class T>
void AppendValue(MultiModuleComponent* component, uint32_t value) {
    T* block = MultiModuleComponent_OpenSettingsForWrite<T>(component);
    if (block->values.count + 1 > block->values.Capacity()) LabeledArray_Grow(block->values);
    block->values.data[block->values.count++] = value;
    MultiModuleComponent_RunLiveCheck(component);
}

}  // namespace

MultiModuleComponent::MultiModuleComponent(uint16_t label) : Component(label), blockLabel(label) {
    elementStore = NewBlock<MultiModuleElementStore>(label);
    mainBlock = NewBlock<MultiModuleMainBlock>(label);
    runtimeState = NewBlock<MultiModuleRuntimeState>(label);
    settings = NewBlock<MultiModuleSettings>(label);
    LabeledArray_Init(elementStore->elements, label);
    LabeledArray_Init(settings->block03.values, label);
    LabeledArray_Init(settings->block04.values, label);
    // A new component wraps nothing: its wrap length is the unit.
    mainBlock->wrapLength = 1.0f;
}

MultiModuleComponent::~MultiModuleComponent() {
    const MemoryLabel label = blockLabel;
    LabeledArray_FreeAndReset(elementStore->elements);
    FreeFiveLists(elementStore->fiveLists);
    for (auto& channel : elementStore->customData)
        for (auto& list : channel) LabeledArray_FreeAndReset(list);
    LabeledArray_FreeAndReset(settings->block03.values);
    LabeledArray_FreeAndReset(settings->block04.values);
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

void MultiModuleComponent_AppendValue03(MultiModuleComponent* component, uint32_t value) {
    AppendValue<ModuleBlock03>(component, value);
}
void MultiModuleComponent_AppendValue04(MultiModuleComponent* component, uint32_t value) {
    AppendValue<ModuleBlock04>(component, value);
}

void MultiModuleComponent_RemoveValue03(MultiModuleComponent* component, uint32_t value) {
    LabeledArray<uint32_t>& list = MultiModuleComponent_OpenSettingsForWrite<ModuleBlock03>(component)->values;
    uint64_t kept = 0;
    for (uint64_t i = 0; i < list.count; ++i)
        if (list.data[i] != value) list.data[kept++] = list.data[i];
    list.count = kept;
    MultiModuleComponent_RunLiveCheck(component);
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

}  // namespace orrery
