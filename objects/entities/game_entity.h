// GameEntity: the engine object that carries components, in the order they
// were added, with its layer, tag, own active flag and the cached answer of
// "active in the hierarchy". Active entities are linked into the list of
// their tag (untagged ones into one list of their own).
//
//   GameEntity_AddComponent(entity, component);   // activation 8 when active
//   if (GameEntity_IsActiveCached(entity)) ...
//
// Everything here runs on the thread that owns the entity; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ComponentEntry {
    uint32_t classIndex;
    Component* component;
};
static_assert(sizeof(ComponentEntry) == 16);

class GameEntity;
struct TagListNode {
    TagListNode* next;
    TagListNode* prev;
    GameEntity* entity = nullptr;  // null in a list head
};

inline constexpr uint8_t kActiveCacheUnknown = 0xFF;
inline constexpr uint32_t kEntityHeldInactiveBit = 0x100000;
inline constexpr uint32_t kEntityComponentMaskFixed = 0x10;
inline constexpr int kEntityGroupShift = 13;
inline constexpr uint32_t kEntityGroupMask = 0x7Fu << kEntityGroupShift;
inline constexpr int32_t kLayerOutOfRangeLine = 985;

class GameEntity : public EngineObject {
public:
    explicit GameEntity(uint16_t label);
    ~GameEntity() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return name != nullptr ? name : ""; }
    // Takes a counted copy of the text; name then points at its characters.
    void SetName(const char* text) override;

    LabeledArray<ComponentEntry> components;
    int32_t layer = 0;
    uint32_t tag = 0;  // 0: untagged
    uint8_t activeSelf = 1;
    uint8_t activeCache = kActiveCacheUnknown;
    uint8_t destroyMarked = 0;  // 1 once a destruction without delay was asked for
    uint32_t componentFlags = 0;
    uint32_t componentMask = 0;
    const char* name = "";
    RefString ownedName{nullptr};             // the counted text name points at, when set by SetName
    TagListNode tagNode{&tagNode, &tagNode, this};  // self-linked: in no list
};

// The class record of GameEntity (class id 1); the registry numbers it.
ClassRecord* GameEntity_Class();

// The transform family and the way to the parent entity through a
// transform component; the transform module installs them at start-up.
extern ClassIndexRange TransformClassRange;
struct TransformParentHooks {
    GameEntity* (*parentEntity)(Component* transform) = nullptr;
};
extern HookSlot<TransformParentHooks> g_transformParentEntity;
void TransformParent_InstallHooks(const TransformParentHooks& hooks);
void TransformParent_UninstallHooks();

// Called after every activation change other than mode 3, when set.
struct EntityActivatedHooks {
    void (*activated)(GameEntity* entity) = nullptr;
};
extern HookSlot<EntityActivatedHooks> EntityActivatedCallback;
void EntityActivated_InstallHooks(const EntityActivatedHooks& hooks);
void EntityActivated_UninstallHooks();

bool GameEntity_IsActiveCached(GameEntity* entity);
// Stores the entity's own active flag. The cached active state of the entity
// and of every entity below it depends on the flag, so all of them are
// marked not computed; writing activeSelf any other way leaves them stale.
void GameEntity_StoreActiveFlag(GameEntity* entity, bool active);
bool GameEntity_IsActiveUncached(GameEntity* entity);
// Sets the entity's own active flag; when that makes it active in the
// hierarchy, the entity and every descendant it brings along tell their
// components (activation 8) and take part again (activation mode 0).
void GameEntity_Activate(GameEntity* entity);
// The step after the entity's own flag was cleared: the entity and its
// descendants tell their components of their activity and leave the active
// entity lists; mode is passed to the activation-changed step (2 while the
// entity is being destroyed).
void GameEntity_Deactivate(GameEntity* entity, int32_t mode);
void GameEntity_AddComponent(GameEntity* entity, Component* component);
void GameEntity_AttachComponent(GameEntity* entity, Component* component);
// Removes the list entry at index, keeping the order of the others; an index
// outside the list changes nothing. The component itself is left alone.
void GameEntity_RemoveComponentAt(GameEntity* entity, int32_t index);
// Clears the owner link of every component the entity lists.
void GameEntity_DetachComponents(GameEntity* entity);
Component* GameEntity_FindComponentInClassRange(GameEntity* entity, ClassIndexRange range);
void GameEntity_SetLayer(GameEntity* entity, int32_t layer);
void GameEntity_SetGroupValue(GameEntity* entity, uint32_t value);
void GameEntity_OnActivationChanged(GameEntity* entity, int32_t mode);
void GameEntity_RecomputeComponentMask(GameEntity* entity);
void GameEntity_UpdateTagList(GameEntity* entity);
void GameEntity_ClearLayerAndTag(GameEntity* entity);

// The name of the object's class, through its header's ClassIndex ("" when
// the index names no registered class).
const char* Object_GetClassName(const EngineObject* object);
// The owner's name when attached, else the name of the component's class.
const char* Component_GetName(const Component* component);

// Global slots that cache objects; an object that goes away is forgotten here.
inline constexpr int kCachedPointerSlots = 25;
extern void* g_cachedPointers[kCachedPointerSlots];
void CachedPointers_Forget(const void* pointer);

// Messages sent to every component of an entity whose class handles them.
struct GameMessage {
    uint32_t index;
    const char* name;
};
using GameMessageHandler = void (*)(Component* component, const GameMessage& message, const void* payload);
// The message sent by GameEntity_SetLayer.
extern const GameMessage kLayerChangedMessage;
// Logs each send (mode 0x200) while set.
extern bool g_gameMessageLogSends;

void GameMessage_RegisterHandler(const GameMessage& message, uint32_t classIndex, GameMessageHandler handler);
void GameMessage_ClearHandlers();
void GameEntity_SendMessage(GameEntity* entity, const GameMessage& message, const void* payload);

// Lists of active entities per tag.
struct TagListTable;
void TagListTable_Create();
void TagListTable_Destroy();
// The list head of a tag (0: the untagged list); null for a tag with no list yet.
TagListNode* TagListTable_Find(uint32_t tag);

}  // namespace orrery
