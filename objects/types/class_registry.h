// RuntimeTypeRegistry: the one global table of the classes the engine can
// create, load and test, keyed by class id and by name.
//
//   RuntimeTypeRegistry_Create();                   // once, before start-up registration
//   RuntimeTypeRegistry_RegisterBuiltins();         // reserved and start-up records
//   RuntimeTypeRegistry_Add(RuntimeTypeRegistry_Get(), registration);  // further classes
//   RuntimeTypeRegistry_AssignClassIndices(RuntimeTypeRegistry_Get()); // once, then ranges are fixed
//   const ClassRecord* r = RuntimeTypeRegistry_FindRegistered(RuntimeTypeRegistry_Get(), id);
//   if (ClassRecord_Contains(r, Object_ClassIndex(object))) ...
//
// Registration is explicit and ordered, on one thread, before any object
// exists; Add takes no lock. Placeholder lookups (FindById) may run on any
// thread.
#pragma once

#include <cstdint>
#include <map>

#include "core/containers/dense_hash.h"
#include "core/threading/rw_lock.h"
#include "objects/types/class_record.h"

namespace orrery {

inline constexpr uint16_t kClassRegistryLabel = 58;
inline constexpr uint32_t kMaxClassIndices = 1024;  // width of a key mask; ClassIndex has 11 bits

// Entries of a record's key list.
struct ClassKeyEntry {
    uint64_t key;
    uint64_t value;
};
static_assert(sizeof(ClassKeyEntry) == 16);

// Records by ClassIndex, filled by the index assignment.
struct ClassTableByIndex {
    uint32_t classCount;
    ClassRecord* records[kMaxClassIndices];
};

// The value the class's key list gives the key, looked up in the class's
// record and then its ancestors' (a derived class has what its base
// lists); 0 when none lists it.
uint64_t ClassRecord_FindKeyValue(const ClassRecord* record, uint64_t key);

// A set of ClassIndex values named by a key: modules place static nodes on
// the global list (ClassKeyMask_Register), the index assignment sets the bit
// of every class whose key list names the key.
struct ClassKeyMask {
    uint64_t bits[16];
    uint64_t key;
    ClassKeyMask* next;
};
static_assert(sizeof(ClassKeyMask) == 144);

void ClassKeyMask_Register(ClassKeyMask* node);
void ClassKeyMask_Unregister(ClassKeyMask* node);
inline bool ClassKeyMask_Has(const ClassKeyMask& mask, uint32_t classIndex) {
    return classIndex < kMaxClassIndices && ((mask.bits[classIndex / 64] >> (classIndex % 64)) & 1u) != 0;
}

// The optional array a class brings with its registration.
struct ClassArrayPointers {
    void* begin;
    void* end;
    void* capacityEnd;
};

struct ClassRegistration {
    ClassRecord record;
    ClassRecord* storage;  // the record's permanent home (static storage of its module)
    ClassArrayPointers arrays;
};

struct RuntimeTypeRegistry {
    RuntimeTypeRegistry();
    ~RuntimeTypeRegistry();
    RuntimeTypeRegistry(const RuntimeTypeRegistry&) = delete;
    RuntimeTypeRegistry& operator=(const RuntimeTypeRegistry&) = delete;

    ClassTableByIndex* table;
    std::map<int32_t, ClassArrayPointers> idTree;  // class id -> its arrays, ascending
    StringHashMap<ClassRecord*> nameMap;
    DenseHashMapU32<ClassRecord*> idMap;
    DenseHashMapU32<const char*> reservedIds;  // ids set aside for classes of other builds
    RwLock64 lock;
    DenseHashMapU32<ClassRecord*> placeholders;
};

// The global registry, or null before RuntimeTypeRegistry_Create.
RuntimeTypeRegistry* RuntimeTypeRegistry_Get();
RuntimeTypeRegistry* RuntimeTypeRegistry_Create();
void RuntimeTypeRegistry_Destroy();

void RuntimeTypeRegistry_Add(RuntimeTypeRegistry* registry, const ClassRegistration& registration);
// Takes a record out of the id and name lookups (only where they still name
// this record), unnumbered; its storage stays with its module.
void RuntimeTypeRegistry_Remove(RuntimeTypeRegistry* registry, ClassRecord* record);
// Logs when the id is already registered or reserved; the later record wins.
void RuntimeTypeRegistry_ReportDuplicate(RuntimeTypeRegistry* registry, int32_t classId, const char* newName);
ClassRecord* RuntimeTypeRegistry_FindRegistered(const RuntimeTypeRegistry* registry, int32_t classId);
ClassRecord* RuntimeTypeRegistry_FindByName(const RuntimeTypeRegistry* registry, const char* name);
// The placeholder record for an id, created on first request; never null.
ClassRecord* RuntimeTypeRegistry_FindById(int32_t classId);
// Marks an id as set aside (for the duplicate report).
void RuntimeTypeRegistry_ReserveId(RuntimeTypeRegistry* registry, int32_t classId, const char* name);

void RuntimeTypeRegistry_RegisterReservedClasses();
void RuntimeTypeRegistry_RegisterBuiltins();
void RuntimeTypeRegistry_AssignClassIndices(RuntimeTypeRegistry* registry);

// A record's arrays as registered, or null.
const ClassArrayPointers* RuntimeTypeRegistry_FindArrays(const RuntimeTypeRegistry* registry,
                                                         int32_t classId);

inline bool ClassRecord_IsHidden(const ClassRecord* record) { return record->settings[3] != 0; }

// "Of this class or derived from it": (index - first) < count, unsigned.
inline bool ClassIndex_IsDerivedFrom(uint32_t classIndex, const ClassRecord* base) {
    return ClassRecord_Contains(base, classIndex);
}

// The tree of records that the numbering walks.
struct ClassIndexTreeEntry {
    ClassRecord* record;
    int32_t firstChild;
    int32_t nextSibling;
};
static_assert(sizeof(ClassIndexTreeEntry) == 16);

struct ClassIndexTreeList;
int32_t ClassIndexTree_AddClass(ClassIndexTreeList* list, ClassRecord* record);
uint32_t ClassIndexTree_NumberSubtree(ClassIndexTreeList* list, int32_t entry, uint32_t first);
uint32_t ClassIndexTree_Build(ClassIndexTreeList* list, DenseHashMapU32<ClassRecord*>* idMap);

}  // namespace orrery
