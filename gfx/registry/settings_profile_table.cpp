/*
 * Builds, copies and selects settings profiles and keeps track of the table that readers see as
 * global. Each entry owns a name and a list of pairs that runs parallel to the table's pair keys,
 * so adding a profile sizes its pairs from the keys, and adding a key extends the existing
 * profiles. Selecting a profile stores the index, notifies the table and then passes the change to
 * the apply hook. The engine's own table is remembered apart from the global one, since another
 * table may be put in its place.
 */
#include "gfx/registry/settings_profile_table.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

namespace {

SettingsProfileTable* g_profileTable = nullptr;
// The table CreateGlobal made, whichever table is global now; DestroyGlobal destroys only this
// one.
SettingsProfileTable* g_engineProfileTable = nullptr;

// The engine's profiles, cheapest first; the first is current at start.
constexpr const char* kDefaultProfileNames[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
constexpr const char* kDefaultPairKeys[] = {"Detail"};

}  // namespace

ORRERY_HOOK_SLOT(SettingsProfileHooks, g_settingsProfileHooks, SettingsProfile,
                 ORRERY_HOOK_FIELD(SettingsProfileHooks, applyCurrent),
                 ORRERY_HOOK_FIELD(SettingsProfileHooks, refreshI10))

void LabeledArrayElement_Destroy(SettingsProfileEntry& element) {
    LabeledArray_Free(element.namedPairs);
    ShortString_Destroy(element.name);
}

void LabeledArrayElement_ConstructCopy(SettingsProfileEntry* element, const SettingsProfileEntry& source,
                                       MemoryLabel label) {
    // Every value byte first, then the two owning members made afresh over
    // the copied bytes, so nothing of the source's storage is shared.
    std::memcpy(static_cast<void*>(element), &source, sizeof(SettingsProfileEntry));
    ShortString_CopyConstructWithLabel(element->name, source.name, label);
    LabeledArray_Init(element->namedPairs, label);
    LabeledArray_AssignRange(element->namedPairs, source.namedPairs.begin(), source.namedPairs.end());
}

// Treats destination as raw storage: a name or pairs it already owned would not be released. The
// copy takes the memory label of the source's name.
void SettingsProfileEntry_Copy(SettingsProfileEntry* destination, const SettingsProfileEntry& source) {
    LabeledArrayElement_ConstructCopy(destination, source, source.name.label);
}

void SettingsProfileEntry_InitDefault(SettingsProfileEntry* entry, const char* name, size_t pairCount,
                                      MemoryLabel label) {
    std::memset(static_cast<void*>(entry), 0, sizeof(SettingsProfileEntry));
    ShortString_InitWithLabel(entry->name, label);
    ShortString_AssignCString(entry->name, name != nullptr ? name : "");
    LabeledArray_Init(entry->namedPairs, label);
    for (size_t i = 0; i < pairCount; ++i) LabeledArray_PushBack(entry->namedPairs, NamedPair{0, 0});
    // Zero lies below the ranges of these three (I5 and I17 start at 1, I18 at 2), so the clearing
    // above is not enough for them.
    entry->I5 = 1;
    entry->I17 = 1;
    entry->I18 = 2;
    entry->F7 = kSettingsLowBound;
}

SettingsProfileTable::SettingsProfileTable(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(profiles, kSettingsProfileLabel);
    LabeledArray_Init(pairKeys, kSettingsProfileLabel);
    LabeledArray_Init(overrides, kSettingsProfileLabel);
}

SettingsProfileTable::~SettingsProfileTable() {
    // Profiles and pair keys own storage of their own, so their elements are destroyed too;
    // override records are plain values.
    OwningArray_Destroy(profiles);
    OwningArray_Destroy(pairKeys);
    LabeledArray_FreeAndReset(overrides);
}

SettingsProfileTable* SettingsProfileTable_Global() { return g_profileTable; }

SettingsProfileTable* SettingsProfileTable_SetGlobal(SettingsProfileTable* table) {
    SettingsProfileTable* previous = g_profileTable;
    g_profileTable = table;
    return previous;
}

void SettingsProfileTable_CreateGlobal() {
    if (g_engineProfileTable != nullptr) return;
    auto* table = new (MemoryLabel_Allocate(sizeof(SettingsProfileTable), alignof(SettingsProfileTable),
                                            kSettingsProfileLabel, __FILE__, __LINE__))
        SettingsProfileTable(kSettingsProfileLabel);
    Object_RegisterNewInstance(table);
    // With the key in place first, each of the six profiles is created with one {0, 0} pair.
    for (const char* key : kDefaultPairKeys) SettingsProfileTable_AddPairKey(table, key);
    for (const char* name : kDefaultProfileNames) SettingsProfileTable_AddProfile(table, name);
    g_engineProfileTable = table;
    // Made global only once it is filled, in place of whatever table was global before.
    SettingsProfileTable_SetGlobal(table);
}

void SettingsProfileTable_DestroyGlobal() {
    SettingsProfileTable* table = g_engineProfileTable;
    if (table == nullptr) return;
    // Cleared only if it is still this table; one installed by another caller stays global. Both
    // pointers are settled before the destruction, so nothing run by it can reach the dying table
    // through them.
    if (g_profileTable == table) g_profileTable = nullptr;
    g_engineProfileTable = nullptr;
    Object_Destroy(table);
}

SettingsProfileEntry* SettingsProfileTable_Current(SettingsProfileTable* table) {
    if (table == nullptr || table->currentIndex < 0 ||
        static_cast<uint64_t>(table->currentIndex) >= table->profiles.count)
        return nullptr;
    return &table->profiles.data[table->currentIndex];
}

// The index must lie within both arrays, as overrides may be shorter than profiles: index 2 with
// six profiles and one record gives null.
const SettingsProfileOverrides* SettingsProfileTable_CurrentOverrides(const SettingsProfileTable* table) {
    if (table == nullptr || table->currentIndex < 0 ||
        static_cast<uint64_t>(table->currentIndex) >= table->profiles.count ||
        static_cast<uint64_t>(table->currentIndex) >= table->overrides.count)
        return nullptr;
    return &table->overrides.data[table->currentIndex];
}

SettingsProfileEntry* SettingsProfileTable_AddProfile(SettingsProfileTable* table, const char* name) {
    SettingsProfileEntry entry;
    SettingsProfileEntry_InitDefault(&entry, name, table->pairKeys.count, table->profiles.label);
    LabeledArray_PushBack(table->profiles, entry);  // the array takes the entry's storage over
    // Points into the array's storage, so an append that makes the array grow may leave it stale.
    return &table->profiles.data[table->profiles.count - 1];
}

void SettingsProfileTable_AddPairKey(SettingsProfileTable* table, const char* name) {
    ShortString key;
    ShortString_InitWithLabel(key, table->pairKeys.label);
    ShortString_AssignCString(key, name != nullptr ? name : "");
    LabeledArray_PushBack(table->pairKeys, key);
    // Keeps pair k of each profile lined up with key k, for profiles added before the key as well.
    for (SettingsProfileEntry& profile : table->profiles)
        LabeledArray_PushBack(profile.namedPairs, NamedPair{0, 0});
}

void SettingsProfileTable_ApplyCurrent(SettingsProfileTable* table, int32_t previousIndex, int32_t flags) {
    if (table == nullptr) return;
    g_settingsProfileHooks->applyCurrent(table, previousIndex, flags);
}

void SettingsProfileTable_RefreshI10(SettingsProfileTable* table) {
    if (table == nullptr) return;
    g_settingsProfileHooks->refreshI10(table);
}

void SettingsProfileTable_SelectProfile(SettingsProfileTable* table, int32_t index, bool applyExpensiveChanges) {
    if (table == nullptr || index < 0 || static_cast<uint64_t>(index) >= table->profiles.count) return;
    const int32_t previous = table->currentIndex;
    if (previous == index) return;
    // Stored before both calls, so they see the new profile as current. Going from 0 to 2 without
    // expensive changes ends in applyCurrent(table, 0, 0).
    table->currentIndex = index;
    table->OnSettingsChanged();
    SettingsProfileTable_ApplyCurrent(table, previous, applyExpensiveChanges ? 1 : 0);
}

const char* SettingsProfileTable_SetI7Checked(SettingsProfileTable* table, int32_t value) {
    // Without a current profile nothing is stored and the result is null whatever the value.
    SettingsProfileEntry* current = SettingsProfileTable_Current(table);
    if (current == nullptr) return nullptr;
    if (value < 0) return "The value must not be negative.";
    current->I7 = value;
    return nullptr;
}

int32_t SettingsProfileTable_QueryInt(const SettingsProfileTable* table) {
    return table != nullptr ? table->derivedInt : 0;
}

void SettingsProfileTable_SetDerivedInt(SettingsProfileTable* table, int32_t value) {
    if (table != nullptr) table->derivedInt = value;
}

ORRERY_ENGINE_CLASS(SettingsProfileTable, ::orrery::RootClassDescriptor_Get(), 3510, kClassStored)

}  // namespace orrery
