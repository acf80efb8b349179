// Destruction requests that other systems make of the object model.
//
//   if (Object_MayDestroy(object, 0)) Object_DestroyNow(object);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class EngineObject;
class GameEntity;
struct ClassRecord;

// The destroy guard: classes (with their descendants) whose objects the
// engine owns for as long as it runs, such as the built-in textures and
// the global render settings, which engine globals point at. Their modules
// refuse them at start-up and allow them again at shutdown; scripts may
// not destroy their objects by any path. Main thread.
void DestroyGuard_RefuseClass(const ClassRecord* record);
void DestroyGuard_AllowClass(const ClassRecord* record);
// By the object's own class record: objects made while the modules install
// carry no class index in their header yet.
bool DestroyGuard_Rejects(const EngineObject* object);

// What a class does before its objects are destroyed as assets: its key
// list gives kPreDestroyInterfaceKey a PreDestroyProvider (as the entry's
// value), which answers the interface for an object, or null for none.
inline constexpr uint64_t kPreDestroyInterfaceKey = 0x50524544455354ull;
struct PreDestroyInterface {
    void (*preDestroy)(EngineObject* object);
};
using PreDestroyProvider = const PreDestroyInterface* (*)(const EngineObject* object);
// The object's pre-destroy interface, or null.
const PreDestroyInterface* Object_PreDestroyInterface(const EngineObject* object);

// True when the object may be destroyed now: not null and of no class the
// destroy guard rejects. mode is reserved and passed as 0.
bool Object_MayDestroy(EngineObject* object, int mode);
// Unregisters, destroys and frees the object. An entity goes with everything
// below it: its child entities first (deepest first, last child first), then
// its components from the last to the first, then the entity itself.
void Object_DestroyNow(EngineObject* object);

// Header bits 13-19: a 7-bit field whose top bit (19) marks a persistent
// object, which scripts may not destroy.
inline constexpr uint32_t kObjectPersistentFieldBit = 0x80000;
inline constexpr int32_t kDestroyAssetUnknownLine = 514;
inline constexpr int32_t kDestroyAssetRefusedLine = 521;
inline constexpr int32_t kDestroyPersistentLine = 1729;
inline constexpr int32_t kDestroyNotListedLine = 2041;
inline constexpr const char kDestroyAssetUnknownMessage[] =
    "Destroying an asset the loader does not know is not allowed; the object is kept";
inline constexpr const char kDestroyAssetRefusedMessage[] =
    "Destroying entities, components or objects the engine owns as assets is not allowed";
inline constexpr const char kDestroyPersistentMessage[] = "The persistent object '%s' cannot be destroyed";
inline constexpr const char kDestroyNotListedMessage[] =
    "The component being destroyed is not in its entity's component list";

// Destroys an asset (an object the loader knows that is neither an entity,
// a component nor of a class the destroy guard rejects) at once, after its
// pre-destroy operation when its class has one; other objects are refused
// with a log line.
void Object_DestroyImmediateAsset(EngineObject* object);
// Destroys the object at once: a component after its disable and teardown
// steps and out of its owner's list, an entity (deactivated first) with
// everything below it, any other object directly. Persistent objects are
// refused with a log line, objects the destroy guard rejects silently. Each deletion leaves the instance-id map under
// the write lock before the object is freed.
void Object_DestroyImmediate(EngineObject* object);
// The entity's descendant entities, depth first (the entity not included).
void GameEntity_DescendantList(GameEntity* entity, LabeledArray<GameEntity*>* out);
// Marks the entity and every entity below it for destruction
// (destroyMarked); the destruction itself is still queued by the caller.
void GameEntity_MarkForDestruction(GameEntity* entity);
// Queues the object's destruction after the delay in seconds.
void DestroyQueue_Add(EngineObject* object, float seconds);

}  // namespace orrery
