// MultiModuleComponent: one component whose behaviour is divided into
// modules. It owns four blocks, reached through its pointers on every access
// (a synchronisation may bring them up to date, so nothing caches them):
// the element store, the main block (settings of the component as a whole),
// the runtime state block (what it computes while it runs, the restart flag
// among them) and the settings block, which holds the main module's part and
// then the 22 module blocks in a fixed order. Every write into the settings
// runs the same path: synchronise, announce the change, write, then ask
// whether the component can go on (MultiModuleComponent_OpenSettingsForWrite,
// MultiModuleComponent_CheckLive). Besides the settings it keeps a
// simulation state, a field of four values and two 53-entry byte lists that
// the simulation side's entry points reach. Everything runs on the thread
// the runtime calls the entry points on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "components/multi_module_lists.h"
#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "scripting/write_back_guards.h"
#include "scripting/module_value.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kByteListCapacity = 53;
inline constexpr uint8_t kByteListTerminator = 53;
inline constexpr uint32_t kByteListChangedFlag = 1u << 28;

// A 12-byte entry of a per-index list; the first word is the entry id.
struct SimulationListEntry {
    uint32_t id;
    uint32_t data[2];
};
static_assert(sizeof(SimulationListEntry) == 12);

// An object pair the engine side keeps (instance ids).
struct SimulationObjectPair {
    int32_t first;
    int32_t second;
};

struct MultiModuleSimulation {
    int32_t recordCapacity;
    int32_t mode;
    LabeledArray<LabeledArray<SimulationListEntry>> lists;  // by the caller's list index
    uint8_t prepared;
    uint8_t applyFlag;  // cleared while records are applied
    // The engine side's own: its seed, its object pairs and the collision
    // records of its last step.
    int32_t seed;
    LabeledArray<SimulationObjectPair> pairs;
    LabeledArray<Record40> collisions;
};
// The entries' lists, one per trigger kind, and the collision records kept.
inline constexpr int32_t kSimulationListCount = 4;
inline constexpr int32_t kSimulationRecordCapacity = 64;
// Empty lists of the label (none of the per-kind lists yet), not prepared.
void MultiModuleSimulation_Init(MultiModuleSimulation* simulation, MemoryLabel label);
void MultiModuleSimulation_Free(MultiModuleSimulation* simulation);

// ---- The main block --------------------------------------------------------------

// Settings of the component as a whole; the main module's properties reach
// most of them.
struct MultiModuleMainBlock {
    uint64_t word;
    ModuleValue32 mainValue;
    float wrapLength;         // also the length the position wraps around
    float floatSetting;       // what the float operation keeps of the value it was handed
    int32_t componentInt;     // the component-level integer
    uint8_t componentIntSet;  // cleared when the integer is stored
    uint8_t wrapAround;       // the position wraps around wrapLength
    uint8_t flagA;
    uint8_t hierarchyFlag;
    uint8_t flagB;
    int32_t vectorSource;  // 0..2; 2 selects the stored vector
    int32_t modeA;         // 0..3
    int32_t modeB;         // 0..3; 3 runs the mode-3 hook when set
    int32_t modeC;         // 0..2
    int32_t modeD;         // 0..2
    int32_t objectId;      // an instance id, 0 for none
    int32_t modeE;         // 0..2
    float range[2];
};
static_assert(offsetof(MultiModuleMainBlock, mainValue) == 8);
static_assert(offsetof(MultiModuleMainBlock, wrapLength) == 40);
static_assert(offsetof(MultiModuleMainBlock, componentInt) == 48);
static_assert(offsetof(MultiModuleMainBlock, componentIntSet) == 52);
static_assert(offsetof(MultiModuleMainBlock, vectorSource) == 60);
static_assert(offsetof(MultiModuleMainBlock, objectId) == 80);
static_assert(offsetof(MultiModuleMainBlock, range) == 88);

inline constexpr int32_t kVectorSourceStored = 2;
inline constexpr int32_t kModeWithHook = 3;

// ---- The runtime state block --------------------------------------------------

struct MultiModuleRuntimeState {
    float time;
    float startTime;  // subtracted from the clock by the position query
    int32_t state;
    uint8_t unavailable;
    uint8_t runFlag;
    uint8_t restart;  // set when a write leaves the component unable to go on
    uint8_t reserved;
    int32_t wrapCount;
    float vectorMirror[3];  // the vector the component runs with
    float position;
    int32_t positionTick;
    float extra[2];
    uint8_t extraBytes[16];
};
static_assert(offsetof(MultiModuleRuntimeState, state) == 8);
static_assert(offsetof(MultiModuleRuntimeState, restart) == 14);
static_assert(offsetof(MultiModuleRuntimeState, wrapCount) == 16);
static_assert(offsetof(MultiModuleRuntimeState, vectorMirror) == 20);
static_assert(offsetof(MultiModuleRuntimeState, position) == 32);
static_assert(offsetof(MultiModuleRuntimeState, positionTick) == 36);
static_assert(offsetof(MultiModuleRuntimeState, extraBytes) == 48);
static_assert(sizeof(MultiModuleRuntimeState) == 64);

// ---- The element store -------------------------------------------------------------

// Element records cross to scripts whole; only their head is read here.
struct ModuleElementRecord {
    float values[3];
    int32_t integer;
    uint8_t rest[116];
};
static_assert(sizeof(ModuleElementRecord) == 132);

// Five lists and two values as the store keeps them: 16-byte entries, three
// lists of 64-bit entries (each from a 32-bit script value, sign-extended),
// one of 32-bit entries.
struct ModuleFiveLists {
    LabeledArray<Record16> entries;
    LabeledArray<int64_t> wide[3];
    LabeledArray<int32_t> values;
    int64_t valueA;
    int64_t valueB;

    // The lists in their order, for the conversions to and from scripts.
    auto Lists() { return std::tie(entries, wide[0], wide[1], wide[2], values); }
    auto Lists() const { return std::tie(entries, wide[0], wide[1], wide[2], values); }
};
// Empty lists of the label, values 0.
void ModuleFiveLists_Init(ModuleFiveLists* lists, MemoryLabel label);
// Frees every list, last first, leaving them empty.
void ModuleFiveLists_Free(ModuleFiveLists* lists);
// The target's lists (their labels kept) and values become copies of the
// source's.
void ModuleFiveLists_Copy(ModuleFiveLists* target, const ModuleFiveLists* source);

inline constexpr int kCustomDataChannels = 2;

struct MultiModuleElementStore {
    LabeledArray<ModuleElementRecord> elements;  // the live elements
    ModuleFiveLists fiveLists;
    LabeledArray<uint32_t> customData[kCustomDataChannels][4];  // per channel, one list per component
    uint8_t prepared;
    uint8_t optionA;
    uint8_t optionB;
};

// ---- The settings block ---------------------------------------------------------

// Every module block begins with a word of its engine side and its enabled
// flag; the module's own fields follow.
// The main module's part at the head of the settings block (it has no
// enabled flag).
struct MainModuleBlock {
    uint64_t word;
    ModuleValue32 valueA;      // limit pair A
    ModuleValue32 valueB;      // pair B
    ModuleValueQuad quad;
    ModuleValue32 valueC[3];   // pair C
    ModuleValue32 valueD[3];   // pair D, in stored order
    ModuleValue32 valueE;      // pair B
    float rate;
    int32_t choice;            // 0..1
    int32_t count;             // at least 0
    float storedVector[3];
    uint8_t flagA;
    uint8_t flagB;
    uint8_t derived[64];       // derived state no property reaches
};
static_assert(offsetof(MainModuleBlock, valueA) == 8);
static_assert(offsetof(MainModuleBlock, quad) == 72);
static_assert(offsetof(MainModuleBlock, valueC) == 136);
static_assert(offsetof(MainModuleBlock, storedVector) == 372);

// One element of block 01's fixed table. Scripts see E3 one lower and E5
// as its distance below kModuleElementSpan; the table keeps the stored forms.
inline constexpr float kModuleElementSpan = 1000.0f;  // c
inline constexpr float kModuleElementE4Lower = 0.0001f;
inline constexpr float kModuleElementE4Upper = 100.0f;
inline constexpr float kModuleElementValueA = 0.0f;  // E2's constant A
inline constexpr float kModuleElementValueScalar = 1.0f;

struct ModuleElement01 {
    ModuleElement01();
    virtual ~ModuleElement01();
    ModuleElement01(const ModuleElement01&) = delete;
    ModuleElement01& operator=(const ModuleElement01&) = delete;
    // An element made on its own lives under the new/delete label.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    float e1 = 0.0f;  // at least 0.0
    ModuleValue32 e2;
    int32_t e3 = 1;        // the script's value plus 1, at least 0
    float e4 = 0.01f;      // bits 0x3C23D70A
    float e5 = 1.0f;       // c minus the script's value, within [0, c]
    uint32_t engineWord = 0;
};
static_assert(sizeof(ModuleElement01) == 64);

inline constexpr int32_t kModuleElementCount = 8;

// Each block names the synchronisation argument its writes use.
struct ModuleBlock01 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 valueA;
    ModuleValue32 valueB;
    int32_t count;  // elements in use, 0..8
    ModuleElement01 elements[kModuleElementCount];
};
// Fields are named after the property (in binding order) that reaches them;
// the engine* fields belong to the module's engine side.
struct ModuleBlock02 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;  // 0..20
    uint32_t engine4[2];
    float property07;     // L1..H4
    int32_t property08;   // 0..3
    float property09;     // 0..H1
    ModuleValue32 property10;
    uint32_t engine9[2];
    float property13;     // 0..H2
    float property14;     // at least 0
    float property12;     // 0..H1
    float property35;     // L1..H4
    float property15[3];  // each 0..H1
    uint32_t engine15;
    float property30;     // 0..H3
    int32_t property31;   // 0..3
    float property32;     // 0..H1
    ModuleValue32 property33;
    uint32_t engine20[2];
    float property36[3];
    float property37[3];
    float property38[3];
    int32_t property16;  // 0..2
    int32_t property23;  // at least 0
    float property25;
    uint8_t property22;
    uint8_t property24;
    uint32_t engine29;
    int32_t property26;  // 0..3
    float property27;    // 0..H1
    ModuleValue32 property28;
    uint32_t engine33[2];
    // Object references as instance ids, in three cache groups: A (17, 18,
    // 19), B (20, 21) and C (39).
    int32_t property17;
    int32_t property18;
    int32_t property19;
    int32_t property20;
    int32_t property21;
    int32_t property39;
    int32_t property40;  // 0..3
    float property41;    // 0..H1
    uint8_t property42;
    uint8_t property43;
    uint8_t property44;
    int32_t property45;  // 0..7
    float property03;    // 0..H1
    float property04;    // 0..H1
    float property05;    // at least 0
    uint8_t property06;
    // Derived state, computed while the component runs.
    uint8_t derived[64];
    double derivedValues[6];
    int32_t derivedInt;
    // What the engine side resolved each group's references to; every
    // write of one of the group's references clears it.
    uint64_t cacheA;
    uint64_t cacheB;
    uint64_t cacheC;
};
struct ModuleBlock03 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;  // 0..1
    int32_t property03;  // 0..1
    float property19;    // at least 0
    uint8_t property20;
    uint8_t property21;
    uint8_t property22;
    ModuleValue32 property04;  // scalar and constant A within 0..H1
    ModuleValue32 property06;  // within 0..H5
    ModuleValue32 property08;  // within 0..H1
    float property10;          // at least 0
    float property11;          // at least 0
    float property17;          // L1..H4
    uint8_t property13;
    int32_t property14;  // at least 0
    uint8_t property29;
    int32_t property12;  // any value
    int32_t property15;  // 0..2
    float property16;    // L1..H4
    uint8_t property18;
    ModuleObjectIdList values;  // the object list
    uint8_t derived[64];
};
struct ModuleBlock04 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;  // 0..2, as the four after it
    int32_t property03;
    int32_t property04;
    int32_t property05;
    int32_t property06;
    float property07;           // L1..H4
    ModuleObjectIdList values;  // the object list
};
struct ModuleBlock04B {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleObjectRecordList records;
};
struct ModuleBlock05 {
    static constexpr int kSyncArgument = 1;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;        // 0..1
    int32_t property03;        // 0..2
    float property04;          // within the block's float limits
    ModuleValue32 property09;  // scalar and constant A within 0..the value limit
    ModuleValue32 property11;
    float property17[2];  // each at least 0
    int32_t property05;   // 1..511
    int32_t property06;   // 1..511
    int32_t property07;   // 0..1
    int32_t property14;
    float property13;  // scripts see it as an integer; within the float limits
    int32_t property15;
    int32_t property08;  // 0..2
    uint32_t engine16;
    ModuleObjectIdList objects;
};
struct ModuleBlock06 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // group A, bound before their scalars
    ModuleValue32 property03;
    ModuleValue32 property04;
    ModuleValue32 property08;  // group B
    ModuleValue32 property09;
    ModuleValue32 property10;
    ModuleValue32 property14;  // group C
    ModuleValue32 property15;
    ModuleValue32 property16;
    ModuleValue32 property20;
    ModuleValue32 property22;
    uint8_t property24;  // 1 for the value 1, else 0
};
struct ModuleBlock07 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // scalar and constant A at least 0, as the three after it
    ModuleValue32 property04;
    ModuleValue32 property06;
    ModuleValue32 property08;
    ModuleValue32 property13;  // within 0..limit D
    uint8_t property12;  // 1 for the value 1, else 0
    uint8_t property11;
    uint8_t property15;
    uint8_t property16;
    float property10;  // 0..the block float limit
};
struct ModuleBlock08 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;  // 0..1
    ModuleValue32 property03;  // within the shared pair
};
struct ModuleBlock09 {
    static constexpr int kSyncArgument = 1;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // within the pair block 08 uses
    float property04[2];  // each at least 0
};
struct ModuleBlock10 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // the group, bound before their scalars
    ModuleValue32 property03;
    ModuleValue32 property04;
    uint8_t property08;  // 1 for the value 1, else 0
    uint8_t property09;
    uint8_t derived[64];
};
struct ModuleBlock11 {
    static constexpr int kSyncArgument = 1;
    uint64_t word;
    uint8_t enabled;
    ModuleValueQuad property02;
};
struct ModuleBlock12 {
    static constexpr int kSyncArgument = 1;
    uint64_t word;
    uint8_t enabled;
    ModuleValueQuad property02;
    float property03[2];  // each at least 0
};
struct ModuleBlock13 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // each value binds beside its scalar
    ModuleValue32 property04;
    ModuleValue32 property06;
    uint8_t property08;
};
struct ModuleBlock14 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;  // each value binds beside its scalar
    ModuleValue32 property04;
    ModuleValue32 property06;
    float property09[2];  // each at least 0
    uint8_t property08;
};
struct ModuleBlock15 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;
    ModuleValue32 property04;
    ModuleValue32 property06;
    uint8_t property08;
};
struct ModuleBlock16 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property02;
    ModuleValue32 property04;
    ModuleValue32 property06;
    float property09[2];  // each at least 0; before the flag, bound after it
    uint8_t property08;
};
struct ModuleBlock17 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property03;  // scalar and constant A at least 0
    int32_t filterMode;        // 0: layer mask, 1: id list, 2: either
    uint32_t layerMask;        // bit n: layer n (mod 32)
    ModuleObjectIdList filterIds;
};
struct ModuleBlock18 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    ModuleValue32 property03;  // A; this and the six clamped after it within limits 5 and 2
    ModuleValue32 property05;
    ModuleValue32 property07;
    float property09;  // limits 1..2
    uint8_t property02;
    uint8_t property10;  // read as 1 when non-zero
    int32_t property11;  // 1..4
    float property12;  // 0..limit 3
    float property13;  // limits 3..4
    int32_t property14;  // 0..2
    ModuleValue32 property15;
    ModuleValue32 property18;
    ModuleValue32 property20;
    ModuleValue32 property22;
    uint8_t property17;
    ModuleValue32 property24;  // unclamped, as the two after it
    ModuleValue32 property25;
    ModuleValue32 property26;
    float derived;
};
struct ModuleBlock19 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t property04;  // an instance id, stored without resolving
    float property02;  // 0..limit 3 of block 18
    uint8_t property03;
    uint8_t property05;
    uint8_t property06;
    uint8_t property07;
    ModuleValue32 property08;  // scalar and constant A at least 0, as the next
    ModuleValue32 property10;
    int32_t property12;  // at least 0
    uint8_t derived[16];
    float derivedFloat;
};
struct ModuleBlock20 {
    static constexpr int kSyncArgument = 1;
    uint64_t word;
    uint8_t enabled;
    int32_t property02;  // 0..1
    float property03;  // 0..limit 3 of block 18
    ModuleValue32 property04;  // within 0..limit 3 of block 18
    float property06;  // at least 0
    int32_t property07;  // 0..4
    float property08[2];  // any values
    int32_t property19;  // at least 1
    float property20;  // at least 0
    uint8_t property09;  // eight flags
    uint8_t property10;
    uint8_t property11;
    uint8_t property12;
    uint8_t property13;
    uint8_t property18;
    uint8_t property21;
    uint8_t property22;
    ModuleValueQuad property14;
    ModuleValue32 property15;  // scalar and constant A at least 0
    ModuleValueQuad property17;
    double derived;
};
inline constexpr int32_t kModuleTableRows = 2;
inline constexpr int32_t kModuleTableColumns = 4;
struct ModuleBlock21 {
    static constexpr int kSyncArgument = 0;
    uint64_t word;
    uint8_t enabled;
    int32_t firstPair[2];   // each 0..2
    int32_t secondPair[2];  // each 1..4
    ModuleValue32 values[kModuleTableRows * kModuleTableColumns];  // row by row
    ModuleValueQuad quads[2];
};

// The main module's part, then the module blocks in their stored order.
struct MultiModuleSettings {
    MainModuleBlock main;
    ModuleBlock02 block02;
    ModuleBlock01 block01;
    ModuleBlock13 block13;
    ModuleBlock15 block15;
    ModuleBlock11 block11;
    ModuleBlock05 block05;
    ModuleBlock06 block06;
    ModuleBlock08 block08;
    ModuleBlock10 block10;
    ModuleBlock17 block17;
    ModuleBlock09 block09;
    ModuleBlock07 block07;
    ModuleBlock18 block18;
    ModuleBlock14 block14;
    ModuleBlock16 block16;
    ModuleBlock12 block12;
    ModuleBlock03 block03;
    ModuleBlock20 block20;
    ModuleBlock04 block04;
    ModuleBlock04B block04B;
    ModuleBlock19 block19;
    ModuleBlock21 block21;
};
static_assert(offsetof(ModuleBlock05, enabled) == 8 && offsetof(ModuleBlock03, property02) == 12);

class TransformComponent;

class MultiModuleComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit MultiModuleComponent(uint16_t label);
    ~MultiModuleComponent() override;
    MultiModuleComponent(const MultiModuleComponent&) = delete;
    MultiModuleComponent& operator=(const MultiModuleComponent&) = delete;

    // The owning entity is Component::owner.
    MultiModuleElementStore* elementStore = nullptr;
    MultiModuleMainBlock* mainBlock = nullptr;
    MultiModuleRuntimeState* runtimeState = nullptr;
    MultiModuleSettings* settings = nullptr;
    // The component's own simulation state, unless one is put in its place.
    MultiModuleSimulation simulationState{};
    MultiModuleSimulation* simulation = &simulationState;
    int32_t quadValues[4] = {};
    uint32_t markWord = 0;
    uint32_t flagsWord = 0;
    uint8_t byteListA[kByteListCapacity + 1] = {};
    uint8_t byteListB[kByteListCapacity + 1] = {};
    // What the component's own engine side counts: synchronisations (and
    // the last argument), for those who watch it work.
    uint32_t syncCount = 0;
    int32_t lastSyncArgument = -1;
    MemoryLabel blockLabel;  // the blocks' allocations
    // A 16-byte record scripts read and write whole, and the object whose
    // update a write of it runs first (null: none).
    uint8_t record16[16] = {};
    EngineObject* attachedObject = nullptr;
};

ClassRecord* MultiModuleComponent_Class();

// The simulation's routines (engine side): the components module installs
// the library's (multi_module_engine.h); tests may put their own in place.
struct MultiModuleEngine {
    void (*prepare)(MultiModuleComponent* component);  // the preparatory call
    void (*prepareState)(MultiModuleSimulation* simulation);
    int32_t (*exchangeRecords40)(MultiModuleComponent* component, int32_t objectId, Record40* data,
                                 int32_t count);
    int32_t (*recordCount132)(MultiModuleComponent* component, int32_t selector);
    // Fills at most capacity records; returns how many there are.
    int32_t (*fillRecords132)(MultiModuleComponent* component, int32_t selector, Record132* data,
                              int32_t capacity, IdAndValueArraysGuard* lists);
    void (*applyRecord)(MultiModuleComponent* component, uint32_t entryId, const Record132* record);
    void (*pairCallA)(MultiModuleComponent* component, int32_t* a, int32_t* b);
    void (*pairCallB)(MultiModuleComponent* component, int32_t* a, int32_t* b);
    // The ids are in/out: the engine leaves the ids of its answer in them.
    int32_t (*query)(MultiModuleComponent* component, int32_t* a, int32_t* unused, int32_t* b, int32_t v);
    int32_t (*queryPairA)(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v);
    int32_t (*queryPairB)(MultiModuleComponent* component, int32_t* a, int32_t* b, int32_t* c, int32_t v);
    int32_t (*forward)(MultiModuleComponent* component, int32_t value);
    // Run after the component's own part of each operation below.
    void (*sync)(MultiModuleComponent* component, int32_t argument);
    // Asked after the component's own rule allows going on; false stops it.
    bool (*checkLive)(MultiModuleComponent* component);
    void (*mainValueChanged)(MultiModuleComponent* component);
    void (*floatOperation)(MultiModuleComponent* component, float value);
    void (*hierarchyApply)(MultiModuleComponent* target, bool value);
    void (*modeHook)(MultiModuleComponent* component);
    // The component-level operations' engine side; each runs after the
    // component's own part.
    bool (*available)(MultiModuleComponent* component);
    float (*clock)(MultiModuleComponent* component);
    // Module 11 to 14 evaluations of an element's floats or integer.
    void (*evaluateFloats)(MultiModuleComponent* component, int32_t module, float* values, int32_t flag);
    void (*evaluateInt)(MultiModuleComponent* component, int32_t module, int32_t* value);
    void (*elementsWritten)(MultiModuleComponent* component, int32_t count, int32_t start, int32_t flag);
    void (*storePrepared)(MultiModuleComponent* component);
    void (*storeOpened)(MultiModuleComponent* component, int32_t mode);
    bool (*hierarchyOperation)(MultiModuleComponent* component, int32_t operation, TransformComponent* hierarchy,
                               float value, bool flag, int32_t mode, LabeledArray<uint64_t>* scratch);
    void (*command)(MultiModuleComponent* component, int32_t command, int32_t value, const float* parameters,
                    int32_t count);
    void (*attachedUpdate)(MultiModuleComponent* component);
    // May clear the record's valid byte to keep the caller's copy unchanged.
    void (*valueRecord)(struct ModuleValueRecord256* record);
    // Fills *error to refuse the command.
    void (*checkedCommand)(MultiModuleComponent* component, int32_t value, ScriptError* error);
};

extern HookSlot<MultiModuleEngine> g_multiModuleEngine;
void MultiModuleEngine_InstallHooks(const MultiModuleEngine& hooks);
void MultiModuleEngine_UninstallHooks();

// The component's class family (itself and its descendants), numbered at
// start-up.
extern ClassIndexRange g_multiModuleClassRange;

// Brings the blocks up to date before a write or a read of derived state
// (argument 0 or 1 by module); returns the component.
MultiModuleComponent* MultiModuleComponent_Sync(MultiModuleComponent* component, int32_t argument);
// False when the component cannot go on with its current settings: a
// wrapping position needs a positive wrap length.
bool MultiModuleComponent_CheckLive(MultiModuleComponent* component);
// The live check of every write: a false answer raises the restart flag; a
// true one leaves it as it was.
void MultiModuleComponent_RunLiveCheck(MultiModuleComponent* component);
// The change-notification sequence on the component when tracking is on.
void MultiModuleComponent_Notify(MultiModuleComponent* component);

// Synchronises with the block's argument, announces the change, and yields
// the block inside the settings block (the main module's form yields the
// settings block itself).
template <class Block>
Block* MultiModuleComponent_SettingsBlock(MultiModuleSettings* settings);
template <class Block>
Block* MultiModuleComponent_OpenSettingsForWrite(MultiModuleComponent* component) {
    constexpr int kArgument = [] {
        if constexpr (std::is_same_v<Block, MainModuleBlock> || std::is_same_v<Block, MultiModuleSettings>)
            return 0;
        else
            return Block::kSyncArgument;
    }();
    MultiModuleComponent_Sync(component, kArgument);
    MultiModuleComponent_Notify(component);
    return MultiModuleComponent_SettingsBlock<Block>(component->settings);
}

// The 32-bit lists of module blocks 03 and 04: append the value last
// (doubling the storage when full); remove every element equal to the value,
// keeping order and capacity. Both open the block first and end with the
// live check, also when nothing matched; an append the list cannot grow for
// answers false after the opening and changes nothing else.
template <class Block>
bool MultiModuleComponent_AppendValue(MultiModuleComponent* component, uint32_t value);
template <class Block>
void MultiModuleComponent_RemoveValue(MultiModuleComponent* component, uint32_t value);
bool MultiModuleComponent_AppendValue03(MultiModuleComponent* component, uint32_t value);
bool MultiModuleComponent_AppendValue04(MultiModuleComponent* component, uint32_t value);
void MultiModuleComponent_RemoveValue03(MultiModuleComponent* component, uint32_t value);

// ---- Component-level operations (plain C++ the entry points call) ----------------

// Globals the component-level operations set: a 16-byte value with its flag
// and a pair of percentages.
struct MultiModuleGlobals {
    uint8_t value[16];
    uint8_t valueSet;
    int32_t pair[2];
};
extern MultiModuleGlobals g_multiModuleGlobals;
inline constexpr uint8_t kMultiModuleGlobalDefault[16] = {};

bool MultiModuleComponent_IsAvailable(MultiModuleComponent* component);
// The component's clock: its running time unless the engine side keeps one.
float MultiModuleComponent_Clock(MultiModuleComponent* component);
// Position := t, reduced by the wrap length while wrapping (counting the
// wraps), else limited to it; always ends.
void MultiModuleComponent_SetPosition(MultiModuleComponent* component, float t);
float MultiModuleComponent_PositionQuery(MultiModuleComponent* component);
// Evaluation of an element record's floats (modules 13 and 14) and integer
// (modules 11 and 12), each through the modules that are enabled.
float MultiModuleComponent_EvaluateFloat(MultiModuleComponent* component, const ModuleElementRecord* record);
void MultiModuleComponent_EvaluateFloats(MultiModuleComponent* component, const ModuleElementRecord* record,
                                         float* result);
int32_t MultiModuleComponent_EvaluateInt(MultiModuleComponent* component, const ModuleElementRecord* record);
// Elements from data written at start (the store grows to hold them).
void MultiModuleComponent_WriteElements(MultiModuleComponent* component, const ModuleElementRecord* data,
                                        int32_t count, int32_t start, int32_t flag);
void MultiModuleComponent_PrepareStore(MultiModuleComponent* component);
// Opens the store for reading in the mode (2: element records).
void MultiModuleComponent_OpenStore(MultiModuleComponent* component, int32_t mode);
// count elements from start copied out (the caller checked the range).
void MultiModuleComponent_ReadElements(MultiModuleComponent* component, ModuleElementRecord* destination,
                                       int32_t count, int32_t start);
// Both channels' four lists sized to the element count, new entries zero.
void MultiModuleComponent_PrepareCustomData(MultiModuleComponent* component);
// The hierarchy operation on the entity's transform (null when it has none)
// with the scratch list; the component's own part collects the instance ids
// of the multi-module components under the transform.
bool MultiModuleComponent_HierarchyOperation(MultiModuleComponent* component, int32_t operation,
                                             TransformComponent* hierarchy, float value, bool flag, int32_t mode,
                                             LabeledArray<uint64_t>* scratch);
void MultiModuleComponent_Command(MultiModuleComponent* component, int32_t command, int32_t value,
                                  const float* parameters, int32_t count);
void MultiModuleComponent_SetRecord16(MultiModuleComponent* component, const uint8_t* value);
// The element store's five-list record replaced by a copy of lists / copied
// over lists.
void MultiModuleComponent_SetFiveLists(MultiModuleComponent* component, const ModuleFiveLists* lists);
void MultiModuleComponent_GetFiveLists(MultiModuleComponent* component, ModuleFiveLists* lists);
// A command whose engine side may refuse it by filling *error (the caller
// raises it). The component has no such command of its own: without an
// engine side the record stays clear.
void MultiModuleComponent_CheckedCommand(MultiModuleComponent* component, int32_t value, ScriptError* error);

// A 256-byte value record handed to the engine side in a scratch copy; the
// valid byte says whether the result is to be copied back.
struct ModuleValueRecord256 {
    uint8_t bytes[256];
    uint8_t valid;
};
void MultiModule_ProcessValueRecord(ModuleValueRecord256* record);

// Engine operations the main module's setters call.
void MultiModuleComponent_MainValueChanged(MultiModuleComponent* component);
void MultiModuleComponent_FloatOperation(MultiModuleComponent* component, float value);
void MultiModuleComponent_HierarchyApply(MultiModuleComponent* target, bool value);
void MultiModuleComponent_ModeHook(MultiModuleComponent* component);
// The component that the hierarchy apply of this one acts on: walking up the
// entity's transform parents while the parent's entity holds a multi-module
// component. An entity without a transform ends the walk.
MultiModuleComponent* MultiModuleComponent_HierarchyTarget(MultiModuleComponent* component);

}  // namespace orrery
