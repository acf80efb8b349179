/*
 * Keeps an entity's components informed of what the entity is: its owner link, group value,
 * component mask, activity and layer. Adding a component pushes an entry and then attaches it,
 * which reports all current state to the newcomer. Activity depends on the ancestors as well, so
 * it is cached per entity, forgotten for a whole subtree when a flag changes, and then passed down
 * from parent to children. Active entities are also linked into per-tag lists, and messages reach
 * components through a table keyed by message and class. Both tables are process-wide; without
 * them, the tag and message steps do nothing.
 */
#include "objects/entities/game_entity.h"

#include <cstring>

#include <new>
#include <string>

#include "core/containers/dense_hash.h"
#include "core/memory/memory_label.h"
#include "objects/containers/bit_set.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/types/class_registry.h"
#include "objects/types/object_factory.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// Holds one circular list of active entities per tag, with tag 0 using the built-in head. The
// other heads are allocated singly and the map stores only pointers, so a head keeps its address
// when the map grows, which the linked entities depend on.
struct TagListTable {
    explicit TagListTable(uint16_t label) : lists(label) {}
    DenseHashMapU32<TagListNode*> lists;
    // An empty list is a head that points to itself. Linked nodes hold this member's address, so
    // the table must stay where it was built.
    TagListNode untagged{&untagged, &untagged};
};

namespace {

constexpr uint16_t kEntityTablesLabel = 58;
constexpr uint32_t kMessageClassCount = 1024;

TagListTable* g_tagLists = nullptr;

// The bit and the map key are the same number, made from message and class. The bit answers the
// common case of no handler without a map lookup.
struct MessageHandlerTable {
    BitSet bits{};
    DenseHashMapU32<GameMessageHandler> handlers{kEntityTablesLabel};
};
MessageHandlerTable* g_messageHandlers = nullptr;

// Leaves the node pointing to itself, so unlinking it again changes nothing.
// GameEntity_UpdateTagList and the destructor rely on this for entities that are in no list.
void Unlink(TagListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = node;
}

void LinkFront(TagListNode* head, TagListNode* node) {
    node->next = head->next;
    node->prev = head;
    head->next->prev = node;
    head->next = node;
}

uint32_t ComponentClassIndex(const Component* component) {
    const ClassRecord* record = component->ClassDescriptor();
    return record != nullptr ? record->classIndex : 0x7FF;
}

}  // namespace

ClassIndexRange TransformClassRange = {0, 0};
ORRERY_HOOK_SLOT(TransformParentHooks, g_transformParentEntity, TransformParent,
                 ORRERY_HOOK_FIELD(TransformParentHooks, parentEntity))
ORRERY_HOOK_SLOT(EntityActivatedHooks, EntityActivatedCallback, EntityActivated,
                 ORRERY_HOST_HOOK_FIELD(EntityActivatedHooks, activated,
                                        "a host told of every entity activation change; without it nobody is told"))
const GameMessage kLayerChangedMessage = {0, "OnLayerChanged"};
bool g_gameMessageLogSends = false;

GameEntity::GameEntity(uint16_t label) : EngineObject(label) { LabeledArray_Init(components, label); }

const ClassRecord* GameEntity::ClassDescriptor() const { return GameEntity_Class(); }

// One record serves the process and is built on the first call. Its class index starts unassigned,
// and the pointer is not const, so the index can be filled in later.
ClassRecord* GameEntity_Class() {
    static ClassRecord record{RootClassDescriptor_Get(),
                              ObjectFactory_ForClass<GameEntity>,
                              "GameEntity",
                              "",
                              "",
                              1,
                              0,
                              kClassIndexUnassigned,
                              0,
                              {kClassStored, 0, 0, 0},
                              {0, 0, 0, 0},
                              nullptr,
                              0};
    return &record;
}

// Clears only links that still lead to this entity; a component that has already been attached
// elsewhere keeps its new owner.
void GameEntity_DetachComponents(GameEntity* entity) {
    for (const ComponentEntry& entry : entity->components)
        if (entry.component != nullptr && entry.component->owner == entity) entry.component->owner = nullptr;
}

// Components are neither destroyed nor told. Where they outlive the entity,
// GameEntity_DetachComponents must run first.
GameEntity::~GameEntity() {
    // The neighbours in the tag list would otherwise keep pointing into freed memory.
    Unlink(&tagNode);
    LabeledArray_FreeAndReset(components);
    RefString_Release(&ownedName);
}

void GameEntity::SetName(const char* text) {
    const char* chars = text != nullptr ? text : "";
    RefString_Assign(&ownedName, chars, static_cast<int32_t>(std::strlen(chars)), Object_Label(this));
    // The plain pointer mirrors the owned string and must be refreshed after each assignment,
    // since the characters may have moved.
    name = ownedName.chars != nullptr ? ownedName.chars : "";
}

// An entity is active when its own flag is set, it is not held inactive, and its parent is active
// too. The answer is stored on each entity the walk reaches, so later calls return at the first
// line. Code that changes one of the inputs must reset the cache.
bool GameEntity_IsActiveCached(GameEntity* entity) {
    if (entity->activeCache != kActiveCacheUnknown) return entity->activeCache != 0;
    const bool own = entity->activeSelf != 0 && (entity->headerWord & kEntityHeldInactiveBit) == 0;
    // Stored before the walk upwards, so a nested query for this entity finds a value and does not
    // recurse.
    entity->activeCache = own ? 1 : 0;
    Component* transform = GameEntity_FindComponentInClassRange(entity, TransformClassRange);
    GameEntity* parent = transform != nullptr
                             ? g_transformParentEntity.Call(&TransformParentHooks::parentEntity, transform)
                             : nullptr;
    if (parent == nullptr) return own;
    // An entity that is off by itself does not ask its parent, whose cache may then remain
    // unknown.
    const bool active = own && GameEntity_IsActiveCached(parent);
    entity->activeCache = active ? 1 : 0;
    return active;
}

namespace {
// Goes through the whole subtree, because each descendant's cached answer includes this entity's
// state.
void ForgetActiveState(GameEntity* entity) {
    if (entity == nullptr) return;
    entity->activeCache = kActiveCacheUnknown;
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    for (uint32_t i = 0; i < g_entityHierarchy->childCount(transform); ++i)
        ForgetActiveState(g_entityHierarchy->childAt(transform, i)->owner);
}
}  // namespace

// Changes the flag and drops stale answers, but tells no component; callers follow up with a
// refresh.
void GameEntity_StoreActiveFlag(GameEntity* entity, bool active) {
    entity->activeSelf = active ? 1 : 0;
    ForgetActiveState(entity);
}

namespace {

// Every component learns the entity's current activity, then the entity's
// own lists follow; children after their parent.
void RefreshActivity(GameEntity* entity, int32_t mode) {
    const int32_t activation = GameEntity_IsActiveCached(entity) ? 8 : 0;
    // Reads the count and the entry afresh on each pass, so a list that changes inside
    // OnActivation is not walked through a stale pointer.
    for (uint64_t i = 0; i < entity->components.count; ++i)
        if (Component* component = entity->components[i].component) component->OnActivation(activation);
    GameEntity_OnActivationChanged(entity, mode);
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    for (uint32_t i = 0; i < g_entityHierarchy->childCount(transform); ++i) {
        Component* child = g_entityHierarchy->childAt(transform, i);
        if (child != nullptr && child->owner != nullptr) RefreshActivity(child->owner, mode);
    }
}

}  // namespace

// If an ancestor is inactive, only the flag is stored and nobody is told. The news arrives later,
// when that ancestor's own refresh comes down to this entity.
void GameEntity_Activate(GameEntity* entity) {
    if (entity == nullptr || entity->activeSelf != 0) return;
    GameEntity_StoreActiveFlag(entity, true);
    if (GameEntity_IsActiveCached(entity)) RefreshActivity(entity, 0);
}

// Does not write activeSelf. The caller clears it beforehand, for instance with
// GameEntity_StoreActiveFlag, which also resets the descendants; with the flag still set, the
// refresh could report the entity as active again.
void GameEntity_Deactivate(GameEntity* entity, int32_t mode) {
    if (entity == nullptr) return;
    entity->activeCache = kActiveCacheUnknown;
    RefreshActivity(entity, mode);
}

// Works from the flags alone and leaves the caches as they are. Unlike the cached query, it does
// not consider kEntityHeldInactiveBit.
bool GameEntity_IsActiveUncached(GameEntity* entity) {
    Component* transform = GameEntity_FindComponentInClassRange(entity, TransformClassRange);
    GameEntity* parent = transform != nullptr
                             ? g_transformParentEntity.Call(&TransformParentHooks::parentEntity, transform)
                             : nullptr;
    if (parent == nullptr) return entity->activeSelf != 0;
    return entity->activeSelf != 0 && GameEntity_IsActiveUncached(parent);
}

Component* GameEntity_FindComponentInClassRange(GameEntity* entity, ClassIndexRange range) {
    for (const ComponentEntry& entry : entity->components)
        if (ClassIndexRange_Contains(range, entry.classIndex)) return entry.component;
    return nullptr;
}

// The entry goes in before the attach step, so the mask and the transform lookup already take the
// new component into account.
void GameEntity_AddComponent(GameEntity* entity, Component* component) {
    LabeledArray_PushBack(entity->components, ComponentEntry{ComponentClassIndex(component), component});
    GameEntity_AttachComponent(entity, component);
}

// Adds no entry, so the component must already be in the list. The owner is set first because the
// calls after it may ask for it, and change notices go out last, once the state is complete.
void GameEntity_AttachComponent(GameEntity* entity, Component* component) {
    component->owner = entity;
    component->OnGroupValue((entity->headerWord & kEntityGroupMask) >> kEntityGroupShift);
    GameEntity_RecomputeComponentMask(entity);
    component->OnActivation(GameEntity_IsActiveCached(entity) ? 8 : 0);
    ChangeNotify_Fire(component);
    ChangeNotify_Fire(entity);
}

// Closes the gap and keeps the order, which matters because class lookups return the first match.
// Removing index 1 of 4 moves two entries down. The component's owner and the entity's mask are
// left unchanged, and an index outside the list is ignored.
void GameEntity_RemoveComponentAt(GameEntity* entity, int32_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= entity->components.count) return;
    ComponentEntry* entry = entity->components.begin() + index;
    const size_t tail = static_cast<size_t>(entity->components.end() - (entry + 1));
    if (tail != 0) std::memmove(static_cast<void*>(entry), entry + 1, tail * sizeof(ComponentEntry));
    entity->components.count -= 1;
}

void GameEntity_RecomputeComponentMask(GameEntity* entity) {
    if ((entity->componentFlags & kEntityComponentMaskFixed) != 0) return;
    const uint32_t old = entity->componentMask;
    uint32_t mask = 0;
    for (const ComponentEntry& entry : entity->components)
        if (entry.component != nullptr) mask |= entry.component->ComponentMask();
    // Stored before the components are told, so one that reads the entity during the callback sees
    // the new mask. An unchanged mask is not announced.
    entity->componentMask = mask;
    if (mask == old) return;
    for (const ComponentEntry& entry : entity->components)
        if (entry.component != nullptr) entry.component->OnComponentMaskChanged(mask);
}

void GameEntity_SetLayer(GameEntity* entity, int32_t layer) {
    if (layer == entity->layer) return;
    // The cast turns negative values into very large ones, so one comparison rejects both -1 and
    // 32.
    if (static_cast<uint32_t>(layer) > 31) {
        std::string text;
        FormatString(text, "Layer %d is outside 0..31; the entity keeps layer %d", layer, entity->layer);
        LogRecord record;
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = kLayerOutOfRangeLine;
        record.kind = kLogKindError;
        record.instanceId = entity->instanceId;
        LogReport(record);
        return;
    }
    entity->layer = layer;
    const uint32_t payload[3] = {0, 0, 0};
    GameEntity_SendMessage(entity, kLayerChangedMessage, payload);
    ChangeNotify_Fire(entity);
}

void GameEntity_SetGroupValue(GameEntity* entity, uint32_t value) {
    // Seven bits are kept, so values must lie in 0..127 for components attached later to receive
    // the same number as those told here.
    entity->headerWord = (entity->headerWord & ~kEntityGroupMask) | ((value & 0x7F) << kEntityGroupShift);
    for (const ComponentEntry& entry : entity->components)
        if (entry.component != nullptr) entry.component->OnGroupValue(value);
}

void GameEntity_OnActivationChanged(GameEntity* entity, int32_t mode) {
    // Forces the activity to be worked out again for the tag list step below. In this mode the
    // host callback is skipped as well.
    if (mode == 3) entity->activeCache = kActiveCacheUnknown;
    GameEntity_RecomputeComponentMask(entity);
    GameEntity_UpdateTagList(entity);
    if (mode != 3) EntityActivatedCallback.Call(&EntityActivatedHooks::activated, entity);
}

void GameEntity_UpdateTagList(GameEntity* entity) {
    // Unlinks first in every case, so an entity that has become inactive ends up in no list and
    // one with a new tag leaves its old list.
    Unlink(&entity->tagNode);
    if (!GameEntity_IsActiveCached(entity) || g_tagLists == nullptr) return;
    TagListNode* head = &g_tagLists->untagged;
    if (entity->tag != 0) {
        // A new map value is expected to be null, which marks the first use of a tag. The head
        // made then stays until TagListTable_Destroy, even when its list runs empty.
        TagListNode** slot = g_tagLists->lists.GetOrAdd(entity->tag);
        if (*slot == nullptr) {
            *slot = static_cast<TagListNode*>(
                MemoryLabel_Allocate(sizeof(TagListNode), 8, kEntityTablesLabel, __FILE__, 518));
            (*slot)->next = (*slot)->prev = *slot;
            (*slot)->entity = nullptr;
        }
        head = *slot;
    }
    LinkFront(head, &entity->tagNode);
}

void* g_cachedPointers[kCachedPointerSlots] = {};

void CachedPointers_Forget(const void* pointer) {
    // Does not stop at the first match, since several slots may hold the same pointer.
    for (void*& slot : g_cachedPointers)
        if (slot == pointer) slot = nullptr;
}

// Gives an empty string, not null, when there is no registry, the index is out of range or the
// record is absent.
const char* Object_GetClassName(const EngineObject* object) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    const uint32_t index = Object_ClassIndex(object);
    if (registry == nullptr || index >= registry->table->classCount ||
        registry->table->records[index] == nullptr)
        return "";
    return registry->table->records[index]->name;
}

const char* Component::GetName() const { return Component_GetName(this); }

void Component::SetName(const char* text) {
    if (owner != nullptr) owner->SetName(text);
}

// A component has no name of its own: it shows its entity's name, or its class name while it has
// no owner.
const char* Component_GetName(const Component* component) {
    if (component->owner != nullptr) return component->owner->name != nullptr ? component->owner->name : "";
    return Object_GetClassName(component);
}

// Writes the fields only. No layer message or change notice is sent, and the tag list follows at
// the next GameEntity_UpdateTagList.
void GameEntity_ClearLayerAndTag(GameEntity* entity) {
    entity->layer = 0;
    entity->tag = 0;
}

void TagListTable_Create() {
    if (g_tagLists != nullptr) return;
    void* memory =
        MemoryLabel_Allocate(sizeof(TagListTable), alignof(TagListTable), kEntityTablesLabel, __FILE__, 1601);
    g_tagLists = new (memory) TagListTable(kEntityTablesLabel);
}

void TagListTable_Destroy() {
    if (g_tagLists == nullptr) return;
    for (auto& bucket : g_tagLists->lists) {
        // Entities may still be linked here. Making their nodes point to themselves first means
        // that their later Unlink does not touch the freed head.
        TagListNode* head = bucket.value;
        while (head->next != head) Unlink(head->next);
        MemoryLabel_Release(head, kEntityTablesLabel, __FILE__, __LINE__);
    }
    while (g_tagLists->untagged.next != &g_tagLists->untagged) Unlink(g_tagLists->untagged.next);
    // The untagged head lives inside the table, so its list has to be emptied before this point.
    g_tagLists->~TagListTable();
    MemoryLabel_Release(g_tagLists, kEntityTablesLabel, __FILE__, __LINE__);
    g_tagLists = nullptr;
}

// Null means the tag has not been used since the table was created; a head that is returned may
// still have an empty list.
TagListNode* TagListTable_Find(uint32_t tag) {
    if (g_tagLists == nullptr) return nullptr;
    if (tag == 0) return &g_tagLists->untagged;
    auto* found = g_tagLists->lists.Find(tag);
    return found != g_tagLists->lists.End() ? found->value : nullptr;
}

void GameMessage_RegisterHandler(const GameMessage& message, uint32_t classIndex,
                                 GameMessageHandler handler) {
    // A larger index would run into the bits of the next message.
    if (classIndex >= kMessageClassCount) return;
    if (g_messageHandlers == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(MessageHandlerTable), alignof(MessageHandlerTable),
                                            kEntityTablesLabel, __FILE__, __LINE__);
        g_messageHandlers = new (memory) MessageHandlerTable();
        BitSet_Construct(&g_messageHandlers->bits, 0, kEntityTablesLabel);
    }
    // Each message owns 1024 consecutive bits. Message 2 with class 5 gives 2 * 1024 + 5 = 2053,
    // and the set grows to 3 * 1024 = 3072 bits if it is shorter. Registering the same pair again
    // replaces the handler.
    const uint64_t bit = uint64_t{message.index} * kMessageClassCount + classIndex;
    if (bit >= g_messageHandlers->bits.bitCount)
        BitSet_Resize(&g_messageHandlers->bits, (uint64_t{message.index} + 1) * kMessageClassCount, false);
    BitSet_Set(g_messageHandlers->bits, bit, true);
    *g_messageHandlers->handlers.GetOrAdd(static_cast<uint32_t>(bit)) = handler;
}

void GameMessage_ClearHandlers() {
    if (g_messageHandlers == nullptr) return;
    BitSet_Free(&g_messageHandlers->bits);
    g_messageHandlers->~MessageHandlerTable();
    MemoryLabel_Release(g_messageHandlers, kEntityTablesLabel, __FILE__, __LINE__);
    // With the pointer null, sends return early and the next registration builds a fresh table.
    g_messageHandlers = nullptr;
}

void GameEntity_SendMessage(GameEntity* entity, const GameMessage& message, const void* payload) {
    // Comes before the handler table is checked, so a send is logged even when nobody can receive
    // it.
    if (g_gameMessageLogSends) {
        std::string text;
        FormatString(text, "Sending message %s to game object %d (%s)", message.name, entity->instanceId,
                     entity->name != nullptr ? entity->name : "");
        LogRecord record;
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = 1340;
        record.mode = kLogKindValueWarning;
        record.instanceId = entity->instanceId;
        LogReport(record);
    }
    if (g_messageHandlers == nullptr) return;
    // Delivers in component order. The list is walked with live iterators, so a handler must not
    // add or remove components of this entity.
    for (const ComponentEntry& entry : entity->components) {
        const uint64_t bit = uint64_t{message.index} * kMessageClassCount + entry.classIndex;
        if (entry.component == nullptr || !BitSet_Test(g_messageHandlers->bits, bit)) continue;
        auto* found = g_messageHandlers->handlers.Find(static_cast<uint32_t>(bit));
        // The bit is also set for a handler registered as null, so the pointer is tested before
        // the call.
        if (found != g_messageHandlers->handlers.End() && found->value != nullptr)
            found->value(entry.component, message, payload);
    }
}

}  // namespace orrery
