/*
 * Keeps class records findable by id and by name, and numbers them so that a class and its
 * descendants take up one run of indices. Registration copies a record into its permanent storage
 * and enters it in the maps; RuntimeTypeRegistry_AssignClassIndices then builds a tree from the
 * parent links, numbers it depth first, and fills the by-index table and the key masks. Classes
 * and masks must be registered before that call to be covered by it. The registry owns the
 * placeholders made by RuntimeTypeRegistry_FindById, but not the registered records.
 */
#include "objects/types/class_registry.h"
#include "objects/types/class_declaration.h"

#include <cstring>
#include <new>
#include <string>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/tag_layer_registry.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

// Entries link to each other by position, with -1 for none, so the links survive the array moving
// as it grows.
struct ClassIndexTreeList {
    LabeledArray<ClassIndexTreeEntry> entries;
};

namespace {

constexpr uint16_t kTreeListLabel = 1;
constexpr uint16_t kKeyMaskMapLabel = 78;
constexpr uint32_t kLogModeDuplicate = 0x8011;

const char kCommonText[] = "orrery";
const char kNamespaceText[] = "Engine";
const char kPlaceholderName[] = "UnknownClass";
const char kPlaceholderNamespace[] = "Placeholder";

RuntimeTypeRegistry* g_registry = nullptr;
ClassKeyMask* g_keyMasks = nullptr;  // newest first

// The caller passes the line to report: 271 marks a clash with a registered class, 275 one with a
// reserved id.
void LogDuplicate(int32_t classId, const char* newName, const char* existingName, int32_t line) {
    std::string text;
    FormatString(text, "Class id %d (%s) is already registered as '%s'", classId,
                 newName != nullptr ? newName : "", existingName != nullptr ? existingName : "");
    LogRecord record;
    record.message = text.c_str();
    record.file = __FILE__;
    record.line = line;
    record.value = -1;
    record.mode = kLogModeDuplicate;
    LogReport(record);
}

// Byte-wise comparison of unsigned bytes, as the C string comparison.
int CompareNames(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

// While the tree is built, classIndex holds the record's position in the list. Checking that the
// entry there points back to the record rules out a number left from anything else.
bool InList(const ClassIndexTreeList* list, const ClassRecord* record) {
    uint32_t position = record->classIndex;
    return position != kClassIndexUnassigned && position < list->entries.count &&
           list->entries[position].record == record;
}

// Sets the class's bit in the mask of each key on its own list; index 70 is bit 6 of word 1. Keys
// without a registered mask are passed over, and keys of parent classes are not looked at.
void MarkKeyMasks(const ClassRecord* record, DenseHashMapU64<ClassKeyMask*>* masks) {
    const ClassKeyEntry* keys = static_cast<const ClassKeyEntry*>(record->keyList);
    for (uint64_t i = 0; keys != nullptr && i < record->keyCount; ++i) {
        auto* found = masks->Find(keys[i].key);
        if (found == masks->End()) continue;
        ClassKeyMask* mask = found->value;
        if (record->classIndex < kMaxClassIndices)
            mask->bits[record->classIndex / 64] |= uint64_t{1} << (record->classIndex % 64);
    }
}

}  // namespace

// The nearest class in the parent chain that lists the key wins, even when its value is 0, so a
// result of 0 can also mean that no class lists it.
uint64_t ClassRecord_FindKeyValue(const ClassRecord* record, uint64_t key) {
    for (; record != nullptr; record = record->parent) {
        const auto* keys = static_cast<const ClassKeyEntry*>(record->keyList);
        for (uint64_t i = 0; keys != nullptr && i < record->keyCount; ++i)
            if (keys[i].key == key) return keys[i].value;
    }
    return 0;
}

RuntimeTypeRegistry::RuntimeTypeRegistry()
    : table(static_cast<ClassTableByIndex*>(
          MemoryLabel_Allocate(sizeof(ClassTableByIndex), 8, kClassRegistryLabel, __FILE__, __LINE__))),
      nameMap(kClassRegistryLabel),
      idMap(kClassRegistryLabel),
      reservedIds(kClassRegistryLabel),
      lock{},
      placeholders(kClassRegistryLabel) {
    // An index without a record has to read as null; RuntimeTypeRegistry_BuildDerivedTables tests
    // for that.
    std::memset(table, 0, sizeof(ClassTableByIndex));
}

// Placeholder records are released before their map is cleared, while the pointers are still at
// hand. Registered records live in their registrants' storage and are left alone.
RuntimeTypeRegistry::~RuntimeTypeRegistry() {
    for (auto& bucket : placeholders)
        MemoryLabel_Release(bucket.value, kClassRegistryLabel, __FILE__, __LINE__);
    placeholders.Clear();
    reservedIds.Clear();
    idMap.Clear();
    nameMap.Clear();
    idTree.clear();
    table->classCount = 0;
    MemoryLabel_Release(table, kClassRegistryLabel, __FILE__, __LINE__);
}

RuntimeTypeRegistry* RuntimeTypeRegistry_Get() { return g_registry; }

RuntimeTypeRegistry* RuntimeTypeRegistry_Create() {
    if (g_registry == nullptr) {
        void* memory = MemoryLabel_Allocate(sizeof(RuntimeTypeRegistry), alignof(RuntimeTypeRegistry),
                                            kClassRegistryLabel, __FILE__, __LINE__);
        g_registry = new (memory) RuntimeTypeRegistry();
    }
    return g_registry;
}

// The object was built with placement new, so it is destroyed by hand and released under the same
// label. Placeholder records handed out earlier die with it.
void RuntimeTypeRegistry_Destroy() {
    if (g_registry == nullptr) return;
    g_registry->~RuntimeTypeRegistry();
    MemoryLabel_Release(g_registry, kClassRegistryLabel, __FILE__, __LINE__);
    g_registry = nullptr;
}

// The list runs through the nodes themselves: a node must stay alive until it is unregistered, and
// may be in the list only once.
void ClassKeyMask_Register(ClassKeyMask* node) {
    node->next = g_keyMasks;
    g_keyMasks = node;
}

void ClassKeyMask_Unregister(ClassKeyMask* node) {
    // Following the address of each link lets the first node be unlinked like the others; a node
    // not in the list is left as it is.
    for (ClassKeyMask** link = &g_keyMasks; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            node->next = nullptr;
            return;
        }
    }
}

void RuntimeTypeRegistry_ReportDuplicate(RuntimeTypeRegistry* registry, int32_t classId,
                                         const char* newName) {
    auto* registered = registry->idMap.Find(static_cast<uint32_t>(classId));
    if (registered != registry->idMap.End()) LogDuplicate(classId, newName, registered->value->name, 271);
    auto* reserved = registry->reservedIds.Find(static_cast<uint32_t>(classId));
    if (reserved != registry->reservedIds.End()) LogDuplicate(classId, newName, reserved->value, 275);
}

void RuntimeTypeRegistry_ReserveId(RuntimeTypeRegistry* registry, int32_t classId, const char* name) {
    *registry->reservedIds.GetOrAdd(static_cast<uint32_t>(classId)) = name;
}

// A repeated id is reported and then replaced, so the last registration wins. The report comes
// first, since afterwards the id would match the class itself. The maps keep the storage pointer,
// which must outlive the registration. A hidden class can be found by id but not by name.
void RuntimeTypeRegistry_Add(RuntimeTypeRegistry* registry, const ClassRegistration& registration) {
    const ClassRecord& record = registration.record;
    RuntimeTypeRegistry_ReportDuplicate(registry, record.classId, record.name);
    ClassRecord* stored = registration.storage;
    *stored = record;
    *registry->idMap.GetOrAdd(static_cast<uint32_t>(record.classId)) = stored;
    const ClassArrayPointers& arrays = registration.arrays;
    if (arrays.begin != nullptr || arrays.end != nullptr || arrays.capacityEnd != nullptr)
        registry->idTree[record.classId] = arrays;
    if (!ClassRecord_IsHidden(stored)) *registry->nameMap.GetOrAdd(stored->name) = stored;
}

// A map entry is erased only if it still points to this record, so a class that has since taken
// over the id or name stays findable. With a count of 0, the record's range matches no index.
void RuntimeTypeRegistry_Remove(RuntimeTypeRegistry* registry, ClassRecord* record) {
    const uint32_t id = static_cast<uint32_t>(record->classId);
    auto* byId = registry->idMap.Find(id);
    if (byId != registry->idMap.End() && byId->value == record) registry->idMap.Erase(id);
    auto* byName = registry->nameMap.Find(record->name);
    if (byName != registry->nameMap.End() && byName->value == record) registry->nameMap.Erase(record->name);
    registry->idTree.erase(record->classId);
    record->classIndex = kClassIndexUnassigned;
    record->descendantCount = 0;
}

ClassRecord* RuntimeTypeRegistry_FindRegistered(const RuntimeTypeRegistry* registry, int32_t classId) {
    auto* found = registry->idMap.Find(static_cast<uint32_t>(classId));
    return found != registry->idMap.End() ? found->value : nullptr;
}

ClassRecord* RuntimeTypeRegistry_FindByName(const RuntimeTypeRegistry* registry, const char* name) {
    auto* found = registry->nameMap.Find(name);
    return found != registry->nameMap.End() ? found->value : nullptr;
}

const ClassArrayPointers* RuntimeTypeRegistry_FindArrays(const RuntimeTypeRegistry* registry,
                                                         int32_t classId) {
    auto found = registry->idTree.find(classId);
    return found != registry->idTree.end() ? &found->second : nullptr;
}

// Returns the placeholder record for an id, made on first use and kept at the same address until
// the registry is destroyed. It does not consult idMap; registered classes come from
// RuntimeTypeRegistry_FindRegistered.
ClassRecord* RuntimeTypeRegistry_FindById(int32_t classId) {
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Create();
    const uint32_t key = static_cast<uint32_t>(classId);
    RwLock64_ReadLock(&registry->lock);
    auto* found = registry->placeholders.Find(key);
    ClassRecord* record = found != registry->placeholders.End() ? found->value : nullptr;
    RwLock64_ReadUnlock(&registry->lock);
    if (record != nullptr) return record;

    auto* fresh = static_cast<ClassRecord*>(
        MemoryLabel_Allocate(sizeof(ClassRecord), 8, kClassRegistryLabel, __FILE__, 255));
    *fresh = ClassRecord{nullptr,
                         nullptr,
                         kPlaceholderName,
                         kCommonText,
                         kPlaceholderNamespace,
                         classId,
                         -1,
                         kClassIndexUnassigned,
                         0,
                         {0, 0, 0, 0},
                         {0, 0, 0, 0},
                         nullptr,
                         0};
    // Another thread may have added the id since the read lock was released. FindOrInsert then
    // yields that thread's record, and the unused one is released after unlocking.
    RwLock64_WriteLock(&registry->lock);
    auto result = registry->placeholders.FindOrInsert(key, fresh);
    record = result.bucket->value;
    RwLock64_WriteUnlock(&registry->lock);
    if (!result.inserted) MemoryLabel_Release(fresh, kClassRegistryLabel, __FILE__, 261);
    return record;
}

void RuntimeTypeRegistry_RegisterReservedClasses() {
    static const int32_t kIds[12] = {100000, 100001, 100002, 100011, 100010, 100005,
                                     100009, 100008, 100004, 100007, 100003, 100006};
    static const char* const kNames[12] = {
        "ReservedClass100000", "ReservedClass100001", "ReservedClass100002", "ReservedClass100011",
        "ReservedClass100010", "ReservedClass100005", "ReservedClass100009", "ReservedClass100008",
        "ReservedClass100004", "ReservedClass100007", "ReservedClass100003", "ReservedClass100006"};
    // Static, as the registry keeps pointers to these records.
    static ClassRecord storage[12];
    RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Create();
    for (int i = 0; i < 12; ++i) {
        ClassRegistration r{};
        r.record = ClassRecord{nullptr,
                               nullptr,
                               kNames[i],
                               kCommonText,
                               kNamespaceText,
                               kIds[i],
                               0,
                               kClassIndexUnassigned,
                               0,
                               {kClassNoSettings, 0, 0, 0},  // ids held in reserve: no objects, no settings
                               {0, 0, 0, 0},
                               nullptr,
                               0};
        r.storage = &storage[i];
        RuntimeTypeRegistry_Add(registry, r);
    }
}

void RuntimeTypeRegistry_RegisterBuiltins() {
    // This also creates the registry, so RuntimeTypeRegistry_Get() below is not null.
    RuntimeTypeRegistry_RegisterReservedClasses();
    // The base of every engine class, then the start-up classes; the shared
    // namespace text is stored into each registration here.
    ClassRecord* root = const_cast<ClassRecord*>(RootClassDescriptor_Get());
    // Each record is its own storage: it is copied, adjusted and written back in place, so parent
    // pointers to it stay valid.
    for (ClassRecord* record : {root, GameEntity_Class(), TagLayerRegistry_Class()}) {
        ClassRegistration r{};
        r.record = *record;
        r.record.namespaceText = kNamespaceText;
        r.record.classIndex = kClassIndexUnassigned;
        r.record.descendantCount = 0;
        r.storage = record;
        RuntimeTypeRegistry_Add(RuntimeTypeRegistry_Get(), r);
    }
}

// Adds missing ancestors first, so a parent sits before its children in the list. Returns the
// record's position, without adding it again if it is already there.
int32_t ClassIndexTree_AddClass(ClassIndexTreeList* list, ClassRecord* record) {
    if (InList(list, record)) return static_cast<int32_t>(record->classIndex);
    int32_t parent = -1;
    if (record->parent != nullptr)
        parent = ClassIndexTree_AddClass(list, const_cast<ClassRecord*>(record->parent));
    const int32_t position = static_cast<int32_t>(list->entries.count);
    // Done before link is taken below, because growing the array may move the entries that link
    // points into.
    LabeledArray_PushBack(list->entries, ClassIndexTreeEntry{record, -1, -1});
    record->classIndex = static_cast<uint32_t>(position);
    if (parent >= 0) {
        // Children stay in ascending name order; an equal name goes first.
        int32_t* link = &list->entries[static_cast<size_t>(parent)].firstChild;
        // With children A and C, a new B passes A and stops at C; B then links to C, and A to B.
        // For distinct names this makes sibling numbering independent of the map's order.
        while (*link >= 0 &&
               CompareNames(list->entries[static_cast<size_t>(*link)].record->name, record->name) < 0)
            link = &list->entries[static_cast<size_t>(*link)].nextSibling;
        list->entries[static_cast<size_t>(position)].nextSibling = *link;
        *link = position;
    }
    return position;
}

// A class takes index first, and each child's subtree starts at first + length, the next free
// index. If a root has children A and B, and A has one child, then numbering from 0 gives the root
// 0 with count 4, A 1 with count 2, A's child 2, and B 3.
uint32_t ClassIndexTree_NumberSubtree(ClassIndexTreeList* list, int32_t entry, uint32_t first) {
    uint32_t length = 1;
    for (int32_t child = list->entries[static_cast<size_t>(entry)].firstChild; child >= 0;
         child = list->entries[static_cast<size_t>(child)].nextSibling)
        length += ClassIndexTree_NumberSubtree(list, child, first + length);
    ClassRecord* record = list->entries[static_cast<size_t>(entry)].record;
    record->classIndex = first;
    record->descendantCount = length;
    return length;
}

uint32_t ClassIndexTree_Build(ClassIndexTreeList* list, DenseHashMapU32<ClassRecord*>* idMap) {
    ClassRecord* root = const_cast<ClassRecord*>(RootClassDescriptor_Get());
    // Indices from an earlier numbering could pass for list positions, so they are cleared first.
    root->classIndex = kClassIndexUnassigned;
    for (auto& bucket : *idMap) bucket.value->classIndex = kClassIndexUnassigned;
    ClassIndexTree_AddClass(list, root);
    for (auto& bucket : *idMap)
        if (!ClassRecord_IsHidden(bucket.value) && !InList(list, bucket.value))
            ClassIndexTree_AddClass(list, bucket.value);
    // The list positions have served their purpose; from here on, unassigned means not numbered
    // yet.
    for (auto& bucket : *idMap) bucket.value->classIndex = kClassIndexUnassigned;
    root->classIndex = kClassIndexUnassigned;
    uint32_t next = 0;
    // Parents precede children in the list, so a visible top class numbers its whole subtree and
    // the later entries are skipped. If the first tree takes 5 indices, a lone class after it gets
    // index 5 and count 1. A hidden class starts no numbering, but takes an index when it lies
    // below a visible one.
    for (uint64_t i = 0; i < list->entries.count; ++i) {
        ClassRecord* record = list->entries[i].record;
        if (!ClassRecord_IsHidden(record) && record->classIndex == kClassIndexUnassigned)
            next += ClassIndexTree_NumberSubtree(list, static_cast<int32_t>(i), next);
    }
    return next;
}

void RuntimeTypeRegistry_AssignClassIndices(RuntimeTypeRegistry* registry) {
    ClassIndexTreeList list;
    LabeledArray_Init(list.entries, kTreeListLabel);
    const uint32_t count = ClassIndexTree_Build(&list, &registry->idMap);
    // Classes past the limit keep their numbers, but the table and the masks cover only indices
    // below it.
    if (count > kMaxClassIndices)
        LogReport_Simple("More classes than class indices; the extra classes are not in the class table",
                         __FILE__, __LINE__);
    registry->table->classCount = count < kMaxClassIndices ? count : kMaxClassIndices;

    DenseHashMapU64<ClassKeyMask*> masks(kKeyMaskMapLabel);
    for (ClassKeyMask* node = g_keyMasks; node != nullptr; node = node->next)
        *masks.GetOrAdd(node->key) = node;
    for (auto& bucket : registry->idMap) {
        ClassRecord* record = bucket.value;
        // Hidden classes get no table entry even if they hold an index, so code reading the table
        // must allow for null.
        if (ClassRecord_IsHidden(record) || record->classIndex >= kMaxClassIndices) continue;
        registry->table->records[record->classIndex] = record;
        MarkKeyMasks(record, &masks);
    }
    LabeledArray_FreeAndReset(list.entries);
}

}  // namespace orrery
