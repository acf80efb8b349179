// EngineObject: the base of every engine object, and its lifetime in the
// identity tables.
//
//   MyObject* o = new (MemoryLabel_Allocate(sizeof(MyObject), 8, label, __FILE__, 15)) MyObject(label);
//   Object_RegisterNewInstance(o);        // id -2, -4, ... ; now found by id
//   EngineObject* same = ResolveInstanceId(&id);
//   Object_Destroy(o);                    // unregisters, destroys, frees with its label
//
// Header word: bits 0-11 the memory label of the object's own allocation,
// bit 20 "the loader knows the object", bits 21-31 the ClassIndex; other
// bits belong to other parts of the object model and are kept unchanged.
// IdentityTables_Init must run before the first registration.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "objects/types/class_record.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct WeakRefNode;

inline constexpr uint32_t kObjectLabelMask = 0xFFF;
inline constexpr uint32_t kObjectPersistentBit = 0x100000;
inline constexpr int kObjectClassIndexShift = 21;
inline constexpr uint32_t kObjectLowBitsMask = 0x1FFFFF;
// Header of a freshly made object: its label, no class yet.
inline constexpr uint32_t ObjectHeader_Fresh(uint16_t label) {
    return (label & kObjectLabelMask) | 0xFFE00000u;
}

class EngineObject {
public:
    explicit EngineObject(uint16_t label) : headerWord(ObjectHeader_Fresh(label)) {}
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    // Destroy without freeing; the memory goes back with the header's label.
    // Weak references still attached (an object that was never registered,
    // or one whose references were added after it left the tables) are told
    // here, so none outlives the object.
    virtual ~EngineObject();
    // Called after the object has left the identity tables.
    virtual void CleanupAfterUnregistration() {}
    // Called on an object that Object_CreateByClassRecord refuses.
    virtual void OnCreationRejected() {}
    // The class whose ClassIndex the header copies.
    virtual const ClassRecord* ClassDescriptor() const;
    // The two set-up steps of an object created from scripts, after it is
    // registered: first without arguments, then with a mode.
    virtual void SetUp() {}
    virtual void SetUpWithMode(int32_t) {}
    // The object's name ("" for objects that have none) and its replacement
    // (ignored by objects that have none); the text is copied.
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char*) {}

    int32_t instanceId = 0;  // 0 none, > 0 from the loader, < 0 made at run time
    uint32_t headerWord;
    WeakRefNode* weakRefs = nullptr;
    uintptr_t managedHandle = 0;  // 0 none; bit 0 set: a runtime handle
};
static_assert(sizeof(EngineObject) == 32);

inline uint16_t Object_Label(const EngineObject* object) {
    return static_cast<uint16_t>(object->headerWord & kObjectLabelMask);
}
inline uint32_t Object_ClassIndex(const EngineObject* object) {
    return object->headerWord >> kObjectClassIndexShift;
}

// The object's name for log records ("" when it has none).
inline const char* Object_GetName(const EngineObject* object) { return object->GetName(); }

inline void EngineObject_SetUp(EngineObject* object) { object->SetUp(); }
inline void EngineObject_SetUpWithMode(EngineObject* object, int32_t mode) { object->SetUpWithMode(mode); }

// Bits 13-19 of the header word hold a 7-bit tag; the label (0-11), bit 12,
// the flag bit 20 and the class index (21-31) are kept.
inline constexpr uint32_t kObjectHeaderTagMask = 0xFE000u;
inline void EngineObject_SetHeaderTag(EngineObject* object, uint32_t value) {
    object->headerWord =
        (object->headerWord & ~kObjectHeaderTagMask) | ((value << 13) & kObjectHeaderTagMask);
}

// Runtime ids come from this counter, stepped by -2 (start 0: -2, -4, -6 ...).
extern std::atomic<int64_t> InstanceIdCounter;
// Called with the id of every object that leaves the tables, when set.
// Told the id of every object as it is destroyed; optional.
struct InstanceDestroyedHooks {
    void (*destroyed)(int32_t instanceId) = nullptr;
};
extern HookSlot<InstanceDestroyedHooks> InstanceDestroyedHook;
void InstanceDestroyed_InstallHooks(const InstanceDestroyedHooks& hooks);
void InstanceDestroyed_UninstallHooks();

// The managed side of an object's lifetime, installed by the scripting
// module: an object that leaves the tables with a managed handle has its
// wrapper cut loose (the wrapper then reads as a destroyed object) and the
// handle freed; managedHandle is 0 afterwards.
struct EngineObjectHooks {
    void (*releaseManagedWrapper)(EngineObject* object) = nullptr;
};
extern HookSlot<EngineObjectHooks> g_engineObjectHooks;
void EngineObject_InstallHooks(const EngineObjectHooks& hooks);
void EngineObject_UninstallHooks();

EngineObject* Object_SetTypeIndexFromClass(EngineObject* object);
// Objects registered before the classes were numbered carry index 0: once
// they are, each live object takes its class's index and moves to that
// class's instance table.
void Object_RenumberLiveInstances();
void Object_RegisterNewInstance(EngineObject* object);
void Object_RegisterInstance(EngineObject* object);
void Object_RegisterInstanceLocked(EngineObject* object);
void Object_UnregisterInstance(EngineObject* object);
void Object_Destroy(EngineObject* object);
void Object_DeleteLabeled(EngineObject* object);

// mode 0: register under the lock; 1: register nothing for a given id; 2:
// register without the lock (the caller holds it).
EngineObject* Object_CreateByClassRecord(const ClassRecord* expected, const ClassRecord* record, int32_t id,
                                         uint16_t label, int mode);

// The root class's static record (the base of every engine class).
const ClassRecord* RootClassDescriptor_Get();

inline constexpr uint16_t kIdentityTablesLabel = 58;
inline constexpr uint32_t kInstanceIdMapInitialBuckets = 65536;
void IdentityTables_Init();
void IdentityTables_Shutdown();

}  // namespace orrery
