/*
 * Gives objects an id and a class index, enters them in the id map and the per-class instance
 * tables, and takes them out again on destruction. Creation runs the class's factory and then a
 * register function; these differ in who picks the id and who holds the write lock. Object_Destroy
 * unregisters first, then runs the destructor and frees the memory under the label in the object's
 * header. IdentityTables_Init must come before registration: without tables the attempt is logged
 * and the object stays unregistered.
 */
#include "objects/identity/engine_object.h"

#include <new>

#include "core/threading/instance_id_lock.h"
#include "core/memory/memory_label.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/loader_queries.h"
#include "objects/identity/weak_ref.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The root of every engine class: index 0 until the registry numbers it. It
// holds no settings: identity, header and handles only; each class stores its own.
ClassRecord g_rootClass{nullptr, nullptr, "EngineObject", "", "", 0, 0, 0, 1, {kClassNoSettings, 0, 0, 0},
                        {0, 0, 0, 0}, nullptr, 0};

uint16_t* g_identityLabel = nullptr;

class WriteSection {
public:
    WriteSection() { InstanceIdLock_WriteEnter(); }
    ~WriteSection() { InstanceIdLock_ReadLeave(); }
    WriteSection(const WriteSection&) = delete;
    WriteSection& operator=(const WriteSection&) = delete;
};

// The identity tables must exist before anything registers.
bool TablesReady() {
    if (InstanceIdMap_Get() != nullptr && ClassInstanceTables_Get() != nullptr) return true;
    LogReport_Simple("Object registered before the identity tables were initialised", __FILE__, __LINE__);
    return false;
}

// Needs the write lock, and uses the id and header as they stand: the header's class index picks
// the table. For an id already in the map the first object stays, yet the second is still offered
// to its class table.
void InsertIntoTables(EngineObject* object) {
    InstanceIdMap_Insert(InstanceIdMap_Get(), object->instanceId, object);
    if (ClassInstanceTable* table = ClassInstanceTable_ForObject(object))
        ClassInstanceTable_Insert(table, object);
}

// After registration: mark a tracked object dirty and tell the service.
void NotifyRegistered(EngineObject* object) {
    const uint32_t flags = ChangeNotify_GetFlags(object);
    if ((flags & kChangeFlagTracked) == 0) return;
    ChangeNotify_MarkDirty(object, flags);
    ChangeTracking_NotifyCreated(object);
}

// fetch_add returns the value before the step, so 2 is taken off once more: a counter at -4 moves
// to -6 and the result is -6. The step is atomic, so two threads get different ids.
int32_t NextRuntimeId() {
    return static_cast<int32_t>(
        static_cast<uint64_t>(InstanceIdCounter.fetch_add(-2, std::memory_order_relaxed) - 2));
}

}  // namespace

std::atomic<int64_t> InstanceIdCounter{0};
ORRERY_HOOK_SLOT(InstanceDestroyedHooks, InstanceDestroyedHook, InstanceDestroyed,
                 ORRERY_HOST_HOOK_FIELD(InstanceDestroyedHooks, destroyed,
                                        "a host told the id of every object as it is destroyed; without it nobody is told"))

const ClassRecord* EngineObject::ClassDescriptor() const { return &g_rootClass; }

const ClassRecord* RootClassDescriptor_Get() { return &g_rootClass; }

EngineObject* Object_SetTypeIndexFromClass(EngineObject* object) {
    const ClassRecord* record = object->ClassDescriptor();
    // Replaces bits 21-31 only. A fresh header with label 5 is 0xFFE00005; class index 2 turns it
    // into 0x00400005.
    object->headerWord =
        (object->headerWord & kObjectLowBitsMask) | (record->classIndex << kObjectClassIndexShift);
    return object;
}

void Object_RenumberLiveInstances() {
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr || !TablesReady()) return;
    WriteSection write;
    for (auto& bucket : *map) {
        EngineObject* object = bucket.value;
        const uint32_t numbered = object->ClassDescriptor()->classIndex << kObjectClassIndexShift;
        // Shifting up and back down cuts the record's index to the 11 bits a header can hold, so
        // like is compared with like.
        if (Object_ClassIndex(object) == numbered >> kObjectClassIndexShift) continue;
        // Must come before the header changes, because the old index is what finds the old table.
        if (ClassInstanceTable* table = ClassInstanceTable_ForObject(object)) ClassInstanceTable_Erase(table, object);
        Object_SetTypeIndexFromClass(object);
        if (ClassInstanceTable* table = ClassInstanceTable_ForObject(object)) ClassInstanceTable_Insert(table, object);
    }
}

void Object_RegisterNewInstance(EngineObject* object) {
    if (!TablesReady()) return;
    {
        WriteSection write;
        object->instanceId = NextRuntimeId();
        Object_SetTypeIndexFromClass(object);
        InsertIntoTables(object);
    }
    // Sent after the section has ended, so hook code does not run under the write lock taken here.
    NotifyRegistered(object);
}

// The caller has set the id and holds the write lock, so the notice runs under that lock too.
void Object_RegisterInstance(EngineObject* object) {
    if (!TablesReady()) return;
    Object_SetTypeIndexFromClass(object);
    InsertIntoTables(object);
    NotifyRegistered(object);
}

// Sets neither id nor class index; Object_CreateByClassRecord fills in both before calling it.
void Object_RegisterInstanceLocked(EngineObject* object) {
    if (!TablesReady()) return;
    {
        WriteSection write;
        InsertIntoTables(object);
    }
    NotifyRegistered(object);
}

ORRERY_HOOK_SLOT(EngineObjectHooks, g_engineObjectHooks, EngineObject,
                 ORRERY_HOOK_FIELD(EngineObjectHooks, releaseManagedWrapper))

void Object_UnregisterInstance(EngineObject* object) {
    if ((ChangeNotify_GetFlags(object) & kChangeFlagTracked) != 0) ChangeTracking_NotifyRemoved(object);
    // Runs before the map entry goes, so a callback can still resolve the object's id.
    WeakRef_NotifyRemoval(object);
    const int32_t id = object->instanceId;
    if (InstanceIdMap* map = InstanceIdMap_Get()) {
        WriteSection write;
        // Erase shrinks the map to three times its count (never below 64
        // buckets). Only this object's own entry goes: an id registered
        // twice keeps the first object's entry.
        InstanceIdMapBucket* b = InstanceIdMap_Find(map, &id);
        if (b != map->End() && b->value == object) map->Erase(id);
        if (ClassInstanceTable* table = ClassInstanceTable_ForObject(object))
            ClassInstanceTable_Erase(table, object);
    }
    // Gets the copied id once the lock is released. The field is cleared only after the cleanup
    // call, which can therefore still read it.
    InstanceDestroyedHook.Call(&InstanceDestroyedHooks::destroyed, id);
    object->CleanupAfterUnregistration();
    object->instanceId = 0;
    if (object->managedHandle != 0)
        g_engineObjectHooks.Call(&EngineObjectHooks::releaseManagedWrapper, object);
}

// After Object_UnregisterInstance only references added later are left to tell. Derived parts are
// already destroyed at this point, so a virtual call from a callback reaches the EngineObject
// version.
EngineObject::~EngineObject() { WeakRef_NotifyRemoval(this); }

void Object_DeleteLabeled(EngineObject* object) {
    // An object the engine deletes leaves the relations it is part of: a
    // component its entity's list, an entity the owner links of the
    // components that outlive it, so neither side keeps a freed pointer.
    // The object's own type is asked, not its class number: objects made
    // before numbering count too.
    if (auto* component = dynamic_cast<Component*>(object))
        Component_DetachFromOwner(component);
    else if (auto* entity = dynamic_cast<GameEntity*>(object))
        GameEntity_DetachComponents(entity);
    // Read before the destructor runs: the label lives in the header, which is gone afterwards,
    // and the release needs it.
    const uint16_t label = Object_Label(object);
    object->~EngineObject();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

void Object_Destroy(EngineObject* object) {
    if (object == nullptr) return;
    // With id 0 the object is in no table under an id, so only deletion is left.
    if (object->instanceId != 0) {
        const LoaderQueries* loader = &g_loaderQueries.Get();
        // The loader is told first, because unregistering sets the id it needs to 0.
        if ((object->headerWord & kObjectPersistentBit) != 0 && loader->forgetObject != nullptr) {
            RecursiveMutexLock table(loader->tableMutex(), 200);
            loader->forgetObject(object->instanceId, 1);
        }
        Object_UnregisterInstance(object);
    }
    Object_DeleteLabeled(object);
}

EngineObject* Object_CreateByClassRecord(const ClassRecord* expected, const ClassRecord* record, int32_t id,
                                         uint16_t label, int mode) {
    if (record == nullptr || record->factory == nullptr) return nullptr;
    EngineObject* object = record->factory(label, mode);
    if (object == nullptr) return nullptr;
    // A given id is kept, and mode 1 then stops short of the tables. With id 0, mode 1 registers
    // under the lock just as mode 0 does.
    if (id != 0) {
        object->instanceId = id;
        Object_SetTypeIndexFromClass(object);
        if (mode == 0)
            Object_RegisterInstanceLocked(object);
        else if (mode == 2)
            Object_RegisterInstance(object);
    } else if (mode == 2) {
        if (TablesReady()) {
            object->instanceId = NextRuntimeId();
            Object_SetTypeIndexFromClass(object);
            InsertIntoTables(object);
            NotifyRegistered(object);
        }
    } else {
        Object_RegisterNewInstance(object);
    }
    // Checked once the header holds the class index. The object may be registered by then, so
    // refusal goes through Object_Destroy, and a runtime id it drew is not handed out again.
    if (expected != nullptr && !ClassRecord_Contains(expected, Object_ClassIndex(object))) {
        object->OnCreationRejected();
        Object_Destroy(object);
        return nullptr;
    }
    return object;
}

void IdentityTables_Init() {
    if (InstanceIdMap_Get() != nullptr) return;
    g_identityLabel = static_cast<uint16_t*>(
        MemoryLabel_Allocate(sizeof(uint16_t), 2, kIdentityTablesLabel, __FILE__, __LINE__));
    *g_identityLabel = kIdentityTablesLabel;
    auto* map = new (MemoryLabel_Allocate(sizeof(InstanceIdMap), alignof(InstanceIdMap), *g_identityLabel,
                                          __FILE__, __LINE__)) InstanceIdMap(*g_identityLabel);
    // The argument is the bucket count less one, times the unit. The map's mask has the same form:
    // 64 buckets give 63 * 8 = 504.
    map->Rehash((kInstanceIdMapInitialBuckets - 1) * InstanceIdMap::kUnit);
    auto* tables = static_cast<ClassInstanceTable*>(
        MemoryLabel_Allocate(sizeof(ClassInstanceTable) * kClassInstanceTableCount,
                             alignof(ClassInstanceTable), *g_identityLabel, __FILE__, __LINE__));
    for (uint32_t i = 0; i < kClassInstanceTableCount; ++i)
        new (tables + i) ClassInstanceTable(*g_identityLabel);
    // The map is set last, since a non-null map is what the guards here and in Shutdown take as
    // the sign that everything exists.
    ClassInstanceTables_Set(tables);
    InstanceIdMap_Set(map);
}

void IdentityTables_Shutdown() {
    InstanceIdMap* map = InstanceIdMap_Get();
    ClassInstanceTable* tables = ClassInstanceTables_Get();
    if (map == nullptr) return;
    // Both pointers are cleared before anything is destroyed, so a registration tried from here on
    // is refused by TablesReady.
    InstanceIdMap_Set(nullptr);
    ClassInstanceTables_Set(nullptr);
    for (uint32_t i = kClassInstanceTableCount; i-- > 0;) tables[i].~ClassInstanceTable();
    MemoryLabel_Release(tables, kIdentityTablesLabel, __FILE__, __LINE__);
    map->~InstanceIdMap();
    MemoryLabel_Release(map, kIdentityTablesLabel, __FILE__, __LINE__);
    MemoryLabel_Release(g_identityLabel, kIdentityTablesLabel, __FILE__, __LINE__);
    g_identityLabel = nullptr;
}

}  // namespace orrery
