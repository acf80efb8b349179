// The engine's named settings profiles: one global table (an engine object,
// null until start-up makes it) owning the profiles in order and the index of
// the current one. Camera set-up, shadows and render workers read the current
// profile; the operations below change it and hand the change on to render
// state through the apply hook the render module installs.
//
//   SettingsProfileTable* table = SettingsProfileTable_Global();
//   SettingsProfileEntry* current = SettingsProfileTable_Current(table);   // null: none usable
//   SettingsProfileTable_SelectProfile(table, 2, false);
//
// Main thread: the table and its profiles are changed and read there only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct NamedPair {
    int32_t first;
    int32_t second;
};
static_assert(sizeof(NamedPair) == 8);

// One profile. Field names are those of the script accessors; the setters'
// clamps keep each in the range its readers expect.
struct SettingsProfileEntry {
    ShortString name;
    int32_t I1;
    int32_t I2;  // 0 to 2
    int32_t I3;  // 0 to 3
    int32_t I4;  // 0 or 1
    int32_t I5;  // 1, 2 or 4
    float F1;    // >= 0
    float F2;    // >= 0
    float F3;    // 0 to kSettingsUnitBound
    float V1[3];  // each 0 to kSettingsUnitBound
    int32_t I6;  // 0 or 1
    int32_t I7;  // >= 0, through SettingsProfileTable_SetI7Checked
    uint8_t alignment0[4];
    LabeledArray<NamedPair> namedPairs;  // one per the table's pairKeys, in their order
    int32_t I8;
    int32_t I9;
    int32_t I10;
    int32_t I11;
    uint32_t reservedWords[3];
    uint8_t B1;
    uint8_t B2;
    uint8_t B3;
    uint8_t B4;
    uint8_t B5;
    float F4;
    int32_t I12;
    uint8_t B6;
    float F5;
    int32_t I13;
    uint8_t B7;
    uint8_t B8;
    float F6;
    int32_t I14;
    int32_t I15;
    int32_t I16;
    int32_t I17;  // 1 to 33
    int32_t I18;  // 2 to 2047
    uint8_t B9;
    float F7;  // kSettingsLowBound to kSettingsHighBound
    int32_t I19;
    float F8;
    float F9;
    float F10;
    float F11;
    float F12;
    float F13;
    float F14;
    int32_t I20;               // scripts see it as a float
    int32_t overrideObjectId;  // 0: no override
    uint8_t alignment1[4];
};
static_assert(sizeof(SettingsProfileEntry) == 264);
static_assert(offsetof(SettingsProfileEntry, I1) == 40);
static_assert(offsetof(SettingsProfileEntry, V1) == 72);
static_assert(offsetof(SettingsProfileEntry, namedPairs) == 96);
static_assert(offsetof(SettingsProfileEntry, B1) == 156);
static_assert(offsetof(SettingsProfileEntry, F4) == 164);
static_assert(offsetof(SettingsProfileEntry, F5) == 176);
static_assert(offsetof(SettingsProfileEntry, F6) == 188);
static_assert(offsetof(SettingsProfileEntry, F7) == 216);
static_assert(offsetof(SettingsProfileEntry, I20) == 252);
static_assert(offsetof(SettingsProfileEntry, overrideObjectId) == 256);

// The bounds of the clamped float fields. The unit bound also bounds colour
// channels before their conversion to bytes.
inline constexpr float kSettingsUnitBound = 1.0f;
inline constexpr float kSettingsLowBound = 0.0f;
inline constexpr float kSettingsHighBound = 100.0f;

inline constexpr MemoryLabel kSettingsProfileLabel = 77;

// Profiles own their name and pairs: arrays of them copy and destroy both.
void LabeledArrayElement_Destroy(SettingsProfileEntry& element);
void LabeledArrayElement_ConstructCopy(SettingsProfileEntry* element, const SettingsProfileEntry& source,
                                       MemoryLabel label);
// Copy-constructs destination (name, pairs and every value) from source.
void SettingsProfileEntry_Copy(SettingsProfileEntry* destination, const SettingsProfileEntry& source);
// A profile named name with every field at the low end of its range; its
// pairs are {0, 0}, pairCount of them.
void SettingsProfileEntry_InitDefault(SettingsProfileEntry* entry, const char* name, size_t pairCount,
                                      MemoryLabel label);

// What a profile overrides of a grid area's quality settings, one record per
// profile index beside the profiles (the entries keep their 264-byte form).
// Bit i of mask selects the setting of that bit (A 0x01, B 0x02, C 0x04,
// D 0x08, E 0x10, F 0x20, G 0x40, H 0x80); the values come in the order
// C, A, D, E, B, F, G, H.
struct SettingsProfileOverrides {
    uint8_t mask;
    uint8_t alignment[3];
    float c, a, d, e, b, f, g;
    int32_t h;
};
static_assert(sizeof(SettingsProfileOverrides) == 36);

class SettingsProfileTable : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SettingsProfileTable(uint16_t label);
    ~SettingsProfileTable() override;
    // Runs after a setter whose rule has a hook stored its value.
    virtual void OnSettingsChanged() {}

    LabeledArray<SettingsProfileEntry> profiles;
    LabeledArray<ShortString> pairKeys;  // the name of each profile's pair k
    // By profile index; a profile at or past its end overrides nothing.
    LabeledArray<SettingsProfileOverrides> overrides;
    int32_t tableInt = 0;
    int32_t currentIndex = 0;
    int32_t derivedInt = 0;  // what QueryInt answers; SetDerivedInt stores it
};

ClassRecord* SettingsProfileTable_Class();

// The global table (null until start-up made it); Set returns the previous.
SettingsProfileTable* SettingsProfileTable_Global();
SettingsProfileTable* SettingsProfileTable_SetGlobal(SettingsProfileTable* table);
// The engine's table: the default profiles under their names, the first
// current, made by the graphics module's install step and installed as the
// global one. Destroying it again, or when none was made, does nothing.
void SettingsProfileTable_CreateGlobal();
void SettingsProfileTable_DestroyGlobal();

// The current profile; null without a table or while currentIndex lies
// outside the profiles, so no reader goes past them.
SettingsProfileEntry* SettingsProfileTable_Current(SettingsProfileTable* table);
// The current profile's overrides; null without a table, without a current
// profile or without a record for it.
const SettingsProfileOverrides* SettingsProfileTable_CurrentOverrides(const SettingsProfileTable* table);
// Appends a default profile (the table's pair count of pairs) and returns it.
SettingsProfileEntry* SettingsProfileTable_AddProfile(SettingsProfileTable* table, const char* name);
// Adds a pair name: every profile gains a {0, 0} pair for it.
void SettingsProfileTable_AddPairKey(SettingsProfileTable* table, const char* name);

// Render state takes over the current profile's settings, and a change of
// I10 alone. The render module installs both; previousIndex is -1 when the
// profile stayed current.
struct SettingsProfileHooks {
    void (*applyCurrent)(SettingsProfileTable* table, int32_t previousIndex, int32_t flags);
    void (*refreshI10)(SettingsProfileTable* table);
};
extern HookSlot<SettingsProfileHooks> g_settingsProfileHooks;
void SettingsProfile_InstallHooks(const SettingsProfileHooks& hooks);
void SettingsProfile_UninstallHooks();

void SettingsProfileTable_ApplyCurrent(SettingsProfileTable* table, int32_t previousIndex, int32_t flags);
void SettingsProfileTable_RefreshI10(SettingsProfileTable* table);
// Makes the profile at index current and applies it; an index outside the
// profiles changes nothing.
void SettingsProfileTable_SelectProfile(SettingsProfileTable* table, int32_t index, bool applyExpensiveChanges);
// Stores I7 into the current profile; a negative value is refused with the
// returned message (null on success).
const char* SettingsProfileTable_SetI7Checked(SettingsProfileTable* table, int32_t value);
int32_t SettingsProfileTable_QueryInt(const SettingsProfileTable* table);
void SettingsProfileTable_SetDerivedInt(SettingsProfileTable* table, int32_t value);

}  // namespace orrery
