#include "scripting/binding_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scripting/managed_arrays.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

void First() {}
void Second() {}
void Third() {}

const BindingEntry kTable[] = {
    Binding("Orrery.Probe::First", &First),
    Binding("Orrery.Probe::Second", &Second),
    Binding("Orrery.Probe::Third", &Third),
};

// Every call any hook or the runtime sees, in order.
std::vector<std::string>* g_calls = nullptr;
void HookA(const char* name, void* function) {
    g_calls->push_back(std::string("A ") + name + (function != nullptr ? "" : " null"));
}
void HookB(const char* name, void*) { g_calls->push_back(std::string("B ") + name); }
void RuntimeAdd(const char* name, void*) { g_calls->push_back(std::string("runtime ") + name); }

class BindingTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_scriptRuntime;
        g_scriptRuntime = ScriptRuntimeApi{};
        BindingHookList_Clear();
        BindingTable_ForgetRegistered();
        g_calls = &calls;
    }
    void TearDown() override {
        BindingHookList_Clear();
        BindingTable_ForgetRegistered();
        g_scriptRuntime = saved;
        g_calls = nullptr;
    }
    ScriptRuntimeApi saved{};
    std::vector<std::string> calls;
};

TEST_F(BindingTableTest, EachPairReachesEveryHookFirstToLastThenTheRuntime) {
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RuntimeAdd;
    BindingHookList_Append(&HookA);
    BindingHookList_Append(&HookB);
    BindingTable_Register(kTable);
    const std::vector<std::string> expected = {
        "A Orrery.Probe::First",  "B Orrery.Probe::First",  "runtime Orrery.Probe::First",
        "A Orrery.Probe::Second", "B Orrery.Probe::Second", "runtime Orrery.Probe::Second",
        "A Orrery.Probe::Third",  "B Orrery.Probe::Third",  "runtime Orrery.Probe::Third",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(BindingTableTest, TablesRegisteredWithoutARuntimeReachItWhenItAttaches) {
    const BindingEntry other[] = {Binding("Orrery.Probe::Other", &First)};
    BindingHookList_Append(&HookB);
    BindingTable_Register(kTable);
    BindingTable_Register(other);
    BindingTable_Register(kTable);  // again: the hooks see it, the runtime gets it once
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(BindingTable_RegisteredCount(), 2u);

    calls.clear();
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RuntimeAdd;
    BindingTable_AttachRuntime();
    const std::vector<std::string> expected = {"runtime Orrery.Probe::First", "runtime Orrery.Probe::Second",
                                               "runtime Orrery.Probe::Third", "runtime Orrery.Probe::Other"};
    EXPECT_EQ(calls, expected);
}

TEST_F(BindingTableTest, TheStandInRuntimeBindsEarlierTablesAsItStarts) {
    BindingTable_Register(kTable);
    g_scriptRuntime = saved;  // the stand-in fills and clears the table itself
    {
        StandInRuntime runtime;
        for (const BindingEntry& entry : kTable)
            EXPECT_EQ(runtime.FindInternalCall(entry.name), entry.function);
    }
    g_scriptRuntime = ScriptRuntimeApi{};
}

// Each kind of parameter a table line records, called by name through one
// word per argument, and the record it returns copied back.
struct Triple {
    int32_t a, b, c;
};
struct Received {
    ScriptObject* self;
    int8_t small;
    float single;
    double wide;
    Triple triple;
    const int32_t* pointer;
    bool flag;
};
Received g_received{};
Triple Mixed(ScriptObject* self, int8_t small, float single, double wide, Triple triple,
             const int32_t* pointer, bool flag) {
    g_received = {self, small, single, wide, triple, pointer, flag};
    return {triple.c, triple.b, triple.a};
}
int32_t RaisesFor(int32_t value) {
    StandInRuntime* runtime = StandInRuntime::Current();
    if (value < 0) runtime->Raise(runtime->NewException("System", "ArgumentException", "negative"));
    return value * 2;
}

TEST_F(BindingTableTest, TheRuntimeCallsALineByNameThroughItsOwnType) {
    const BindingEntry table[] = {Binding("Orrery.Probe::Mixed", &Mixed),
                                  Binding("Orrery.Probe::RaisesFor", &RaisesFor)};
    const BindingSignature& mixed = *table[0].signature;
    using K = BindingArgKind;
    EXPECT_EQ(std::vector<K>(mixed.kinds, mixed.kinds + mixed.argumentCount),
              (std::vector<K>{K::ManagedObject, K::Integer, K::Floating, K::Floating, K::Value, K::Pointer,
                              K::Integer}));
    EXPECT_TRUE(mixed.firstIsManagedObject);
    EXPECT_EQ(mixed.resultSize, sizeof(Triple));
    EXPECT_FALSE(table[1].signature->firstIsManagedObject);

    g_scriptRuntime = saved;
    StandInRuntime runtime;
    BindingTable_Register(table);
    ScriptObject* self = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    const float single = 1.5f;
    const double wide = -2.25;
    uint32_t singleBits;
    uint64_t wideBits;
    std::memcpy(&singleBits, &single, sizeof singleBits);
    std::memcpy(&wideBits, &wide, sizeof wideBits);
    const Triple triple{1, 2, 3};
    const int32_t pointed = 9;
    const uint64_t words[] = {
        reinterpret_cast<uintptr_t>(self),    static_cast<uint64_t>(int64_t{-5}),    singleBits, wideBits,
        reinterpret_cast<uintptr_t>(&triple), reinterpret_cast<uintptr_t>(&pointed), 1};
    Triple back{};
    EXPECT_EQ(runtime.CallByName("Orrery.Probe::Mixed", words, &back, sizeof back).exception, nullptr);
    EXPECT_EQ(g_received.self, self);
    EXPECT_EQ(g_received.small, -5);
    EXPECT_EQ(g_received.single, 1.5f);
    EXPECT_EQ(g_received.wide, -2.25);
    EXPECT_EQ(g_received.triple.c, 3);
    EXPECT_EQ(g_received.pointer, &pointed);
    EXPECT_TRUE(g_received.flag);
    EXPECT_EQ(back.a, 3);
    EXPECT_EQ(back.c, 1);

    // A record word of 0 is the all-zero record.
    uint64_t zeroRecord[7] = {};
    zeroRecord[5] = reinterpret_cast<uintptr_t>(&pointed);
    EXPECT_EQ(runtime.CallByName("Orrery.Probe::Mixed", zeroRecord, nullptr, 0).exception, nullptr);
    EXPECT_EQ(g_received.triple.a, 0);

    int32_t doubled = 0;
    const uint64_t four[] = {4}, negative[] = {static_cast<uint64_t>(int64_t{-1})};
    EXPECT_EQ(runtime.CallByName("Orrery.Probe::RaisesFor", four, &doubled, sizeof doubled).exception,
              nullptr);
    EXPECT_EQ(doubled, 8);
    ScriptObject* raised =
        runtime.CallByName("Orrery.Probe::RaisesFor", negative, &doubled, sizeof doubled).exception;
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised), "negative");
    EXPECT_EQ(doubled, 8);
    BindingTable_ForgetRegistered();
    g_scriptRuntime = ScriptRuntimeApi{};
}

// Records the addresses it was called with.
const int32_t* g_first = nullptr;
const int32_t* g_second = nullptr;
int32_t Addresses(const int32_t* first, int32_t value, const int32_t* second) {
    g_first = first;
    g_second = second;
    return value;
}

// A null record or out address is refused before the entry point runs: the
// first as the missing target, a later one as a null argument naming its
// place; a line that lets an address be null passes it on.
TEST_F(BindingTableTest, NullAddressesAreRefusedBeforeTheCallUnlessTheLineTakesThem) {
    const BindingEntry table[] = {Binding("Orrery.Probe::Addresses", &Addresses),
                                  Binding("Orrery.Probe::OptionalSecond", &Addresses, NullAddress<2>{})};
    EXPECT_EQ(table[0].signature->addressMayBeNull, 0u);
    EXPECT_EQ(table[1].signature->addressMayBeNull, uint64_t{1} << 2);
    g_scriptRuntime = saved;
    StandInRuntime runtime;
    BindingTable_Register(table);
    const int32_t one = 1, two = 2;
    const auto word = [](const void* pointer) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    struct Case {
        const char* name;
        uint64_t first;
        uint64_t second;
        const char* raised;  // null: the call ran
        const char* message;
    };
    const Case cases[] = {
        {"Orrery.Probe::Addresses", word(&one), word(&two), nullptr, ""},
        {"Orrery.Probe::Addresses", 0, word(&two), "System.NullReferenceException",
         "Object reference not set to an instance of an object (the target of Orrery.Probe::Addresses is "
         "null)"},
        {"Orrery.Probe::Addresses", word(&one), 0, "System.ArgumentNullException",
         "Value cannot be null. (Parameter 3 of Orrery.Probe::Addresses)"},
        {"Orrery.Probe::OptionalSecond", word(&one), 0, nullptr, ""},
        {"Orrery.Probe::OptionalSecond", 0, 0, "System.NullReferenceException",
         "Object reference not set to an instance of an object (the target of Orrery.Probe::OptionalSecond "
         "is "
         "null)"},
    };
    for (const Case& c : cases) {
        g_first = g_second = &one;
        int32_t result = 0;
        const uint64_t words[] = {c.first, 7, c.second};
        ScriptObject* exception = runtime.CallByName(c.name, words, &result, sizeof result).exception;
        if (c.raised == nullptr) {
            EXPECT_EQ(exception, nullptr) << c.name;
            EXPECT_EQ(result, 7) << c.name;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(g_second), c.second) << c.name;
            continue;
        }
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), c.raised) << c.name;
        EXPECT_EQ(StandInRuntime::ExceptionMessage(exception), c.message) << c.name;
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(g_first, &one) << c.name << ": the entry point did not run";
    }
    BindingTable_ForgetRegistered();
    g_scriptRuntime = ScriptRuntimeApi{};
}

struct Pair32 {
    int32_t a, b;
};
void TakesArrays(EngineObject*, const ScriptArraySpan*, ScriptObject*, ScriptArrayRecord*, BindingArrayOut*) {}
void TakesObjects(EngineObject*, ScriptObject*) {}
void TakesLists(EngineObject*, ScriptObject*, ScriptListRecord*) {}

// What a line says of its arrays comes from the C++ types it names: the
// element's kind and size, and, for the runtime's array records, where the
// record keeps the elements' address and count; a line that names none
// says nothing.
TEST_F(BindingTableTest, ALineRecordsWhatItsArraysHoldFromTheTypesItNames) {
    const BindingEntry arrays =
        Binding("Orrery.Probe::Arrays", &TakesArrays, ArrayArgument<1, Pair32>{},
                ArrayArgument<2, ManagedStringElement>{}, ArrayArgument<3, double>{}, ArrayArgument<4, int16_t>{});
    const BindingEntry objects = Binding("Orrery.Probe::Objects", &TakesObjects, ArrayArgument<1, EngineObject*>{});
    const BindingEntry plain = Binding("Orrery.Probe::Plain", &TakesArrays);
    const BindingEntry lists = Binding("Orrery.Probe::Lists", &TakesLists, ListArgument<1, Pair32>{},
                                       ListArgument<2, uint16_t>{});
    struct Case {
        const BindingEntry* line;
        uint32_t index;
        uint8_t argument;
        BindingElementKind kind;
        uint32_t bytes;
        bool inRecord;
        bool list = false;
    };
    const Case cases[] = {
        {&arrays, 0, 1, BindingElementKind::Record, 8, true},
        {&arrays, 1, 2, BindingElementKind::String, 8, false},
        {&arrays, 2, 3, BindingElementKind::Floating, 8, true},
        {&arrays, 3, 4, BindingElementKind::Integer, 2, true},
        {&objects, 0, 1, BindingElementKind::Object, 8, false},
        {&lists, 0, 1, BindingElementKind::Record, 8, false, true},
        {&lists, 1, 2, BindingElementKind::Integer, 2, true, true},
    };
    for (const Case& c : cases) {
        const BindingArrayArguments& recorded = *c.line->signature->arrays;
        SCOPED_TRACE(std::string(c.line->name) + " argument " + std::to_string(c.argument));
        ASSERT_LT(c.index, recorded.size);
        EXPECT_EQ(recorded.argument[c.index], c.argument);
        EXPECT_EQ(recorded.element[c.index].kind, c.kind);
        EXPECT_EQ(recorded.element[c.index].bytes, c.bytes);
        EXPECT_EQ(recorded.inRecord[c.index], c.inRecord);
        EXPECT_EQ(recorded.list[c.index], c.list);
        if (c.inRecord) {
            EXPECT_EQ(recorded.elementsAt[c.index], 0);
            EXPECT_EQ(recorded.lengthAt[c.index], 8);
        }
        // A list's buffer keeps the list's count apart from its capacity.
        if (c.inRecord && c.list) {
            EXPECT_EQ(recorded.countAt[c.index], offsetof(ScriptListRecord, size));
        }
    }
    EXPECT_EQ(arrays.signature->arrays->size, 4u);
    EXPECT_EQ(plain.signature->arrays->size, 0u);
    EngineObject object(kMemoryLabelNewDelete);
    ASSERT_NE(objects.signature->arrays->element[0].isOfClass, nullptr);
    EXPECT_TRUE(objects.signature->arrays->element[0].isOfClass(&object));
}

void TakesRegion(EngineObject*, int32_t, int32_t, int32_t, int32_t, int32_t, ScriptArraySpan) {}

// A region array names its array and the four integers that bound it at
// their places, whatever order the entry point takes them in.
TEST_F(BindingTableTest, ALineRecordsWhichArgumentsBoundARegionArray) {
    const BindingEntry region = Binding("Orrery.Probe::Region", &TakesRegion, ArrayArgument<6, float>{},
                                        RegionArray<6, 2, 1, 4, 5>{});
    const BindingEntry plain = Binding("Orrery.Probe::Plain", &TakesRegion, ArrayArgument<6, float>{});
    const BindingRegionArrays& recorded = *region.signature->regions;
    ASSERT_EQ(recorded.size, 1u);
    EXPECT_EQ(recorded.array[0], 6);
    EXPECT_EQ(recorded.x[0], 2);
    EXPECT_EQ(recorded.y[0], 1);
    EXPECT_EQ(recorded.width[0], 4);
    EXPECT_EQ(recorded.height[0], 5);
    EXPECT_EQ(region.signature->arrays->size, 1u)
        << "the region leaves what the array holds to its own option";
    EXPECT_EQ(plain.signature->regions->size, 0u);
}

void TakesLevelData(EngineObject*, int32_t, int32_t, const ScriptArraySpan*, int32_t, int32_t, int32_t) {}

// Level data names its data and the integers that place, count and size it
// at their places, whatever order the entry point takes them in; without
// an element size argument none is recorded.
TEST_F(BindingTableTest, ALineRecordsWhichArgumentsPlaceAndCountAWholeLevelsData) {
    const BindingEntry sized = Binding("Orrery.Probe::Level", &TakesLevelData, ArrayArgument<3, uint8_t>{},
                                       LevelData<3, 2, 1, 6, 4, 5>{});
    const BindingEntry unsized = Binding("Orrery.Probe::Level", &TakesLevelData, LevelData<3, 1, 2, 4, 5>{});
    const BindingLevelData& recorded = *sized.signature->levels;
    ASSERT_EQ(recorded.size, 1u);
    EXPECT_EQ(recorded.data[0], 3);
    EXPECT_EQ(recorded.x[0], 2);
    EXPECT_EQ(recorded.y[0], 1);
    EXPECT_EQ(recorded.count[0], 6);
    EXPECT_EQ(recorded.level[0], 4);
    EXPECT_EQ(recorded.elementSize[0], 5);
    EXPECT_EQ(sized.signature->arrays->size, 1u) << "the level leaves what the array holds to its own option";
    ASSERT_EQ(unsized.signature->levels->size, 1u);
    EXPECT_EQ(unsized.signature->levels->elementSize[0], BindingLevelData::kNone);
    EXPECT_EQ(Binding("Orrery.Probe::Plain", &TakesLevelData).signature->levels->size, 0u);
}

struct HoldsTwoObjects {
    int32_t kind;
    ScriptObject* first;
    float weight;
    ScriptObject* second;
};
class ReferencedProbe : public EngineObject {
public:
    using EngineObject::EngineObject;
};
void TakesReferences(EngineObject*, const HoldsTwoObjects*, HoldsTwoObjects, ScriptObject*, const ScriptArraySpan*) {}

// The reference words a line names are recorded with the class their
// object must be of, whether they lie in a record by address, one by value
// or each element of an array (the array itself or in its record).
TEST_F(BindingTableTest, ALineRecordsWhichWordsOfARecordReferToObjectsOfWhatClass) {
    const BindingEntry line = Binding(
        "Orrery.Probe::References", &TakesReferences,
        ReferenceWord<1, offsetof(HoldsTwoObjects, second), ReferencedProbe*>{},
        ReferenceWord<2, offsetof(HoldsTwoObjects, second), EngineObject*>{}, ArrayArgument<3, HoldsTwoObjects>{},
        ReferenceWord<3, offsetof(HoldsTwoObjects, first), ReferencedProbe*>{}, ArrayArgument<4, HoldsTwoObjects>{},
        ReferenceWord<4, offsetof(HoldsTwoObjects, second), EngineObject*>{});
    const BindingObjectReferences& recorded = *line.signature->references;
    ASSERT_EQ(recorded.size, 4u);
    EngineObject plain(kMemoryLabelNewDelete);
    ReferencedProbe probe(kMemoryLabelNewDelete);
    struct Case {
        uint8_t argument;
        uint16_t offset;
        bool takesPlain;
    };
    // The last lies past the end of the array's record: it is in each element.
    const Case cases[] = {{1, 24, false}, {2, 24, true}, {3, 8, false}, {4, 24, true}};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recorded.argument[k], cases[k].argument);
        EXPECT_EQ(recorded.offset[k], cases[k].offset);
        EXPECT_EQ(recorded.isOfClass[k](&plain), cases[k].takesPlain);
        EXPECT_TRUE(recorded.isOfClass[k](&probe));
    }
    EXPECT_EQ(Binding("Orrery.Probe::Plain", &TakesReferences).signature->references->size, 0u);
}

struct NamesAnEntry {
    int32_t index;
    const void* space;
    ScriptObject* name;
};
struct ProbeSpace {
    int32_t entries;
};
const ProbeSpace* SpaceOfProbe(EngineObject*) { return nullptr; }
void EntryOfProbeSpace(const ProbeSpace*, const ScriptStringView*, NamesAnEntry*) {}
void TakesEntries(EngineObject*, const NamesAnEntry*, ScriptObject*) {}

// A space record is recorded with where its space, name and index lie and,
// where the line names them, the entry points that answer the target's
// space and fill a record, as their addresses; a record or an array's
// elements alike.
TEST_F(BindingTableTest, ALineRecordsWhereARecordNamesAnEntryOfTheTargetsSpace) {
    const BindingEntry line =
        Binding("Orrery.Probe::Entries", &TakesEntries,
                SpaceRecord<1, offsetof(NamesAnEntry, space), offsetof(NamesAnEntry, name),
                            offsetof(NamesAnEntry, index), &SpaceOfProbe, &EntryOfProbeSpace>{},
                ArrayArgument<2, NamesAnEntry>{},
                SpaceRecord<2, offsetof(NamesAnEntry, space), offsetof(NamesAnEntry, name),
                            offsetof(NamesAnEntry, index)>{});
    const BindingSpaceRecords& recorded = *line.signature->spaceRecords;
    ASSERT_EQ(recorded.size, 2u);
    struct Case {
        uint8_t argument;
        void* space;
        void* make;
    };
    const Case cases[] = {
        {1, reinterpret_cast<void*>(&SpaceOfProbe), reinterpret_cast<void*>(&EntryOfProbeSpace)},
        {2, nullptr, nullptr}};
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recorded.argument[k], cases[k].argument);
        EXPECT_EQ(recorded.spaceAt[k], 8);
        EXPECT_EQ(recorded.nameAt[k], 16);
        EXPECT_EQ(recorded.indexAt[k], 0);
        EXPECT_EQ(recorded.space[k] != nullptr ? recorded.space[k]() : nullptr, cases[k].space);
        EXPECT_EQ(recorded.make[k] != nullptr ? recorded.make[k]() : nullptr, cases[k].make);
    }
    EXPECT_EQ(line.signature->arrays->size, 1u) << "what the array holds is left to its own option";
    EXPECT_EQ(Binding("Orrery.Probe::Plain", &TakesEntries).signature->spaceRecords->size, 0u);
}

// An object whose own state says how wide and how many the elements it
// takes are, and a record holding two managed lists.
class ShapingProbe : public EngineObject {
public:
    using EngineObject::EngineObject;
    uint32_t elementBytes = 4;
};
BindingElementExtent ProbeExtent(const EngineObject* target, const uint64_t* arguments) {
    const auto* probe = dynamic_cast<const ShapingProbe*>(target);
    return {{BindingElementKind::Integer, probe != nullptr ? probe->elementBytes : 0, nullptr}, arguments[2]};
}
struct HoldsTwoLists {
    ScriptObject* records;
    ScriptObject* points;
    float weight;
};
void TakesShapedData(ShapingProbe*, const void*, int32_t, ScriptObject*, const HoldsTwoLists*) {}

// A line records the arguments whose elements its target shapes with the
// function that answers their extent for a target and the call's words,
// and the words of a record that hold lists with what the lists hold;
// neither is taken for an array, a count or a null address of its own.
TEST_F(BindingTableTest, ALineRecordsWhatItsTargetShapesAndWhichRecordWordsHoldLists) {
    const BindingEntry line = Binding(
        "Orrery.Probe::Shaped", &TakesShapedData, TargetShapedElements<1, &ProbeExtent>{},
        TargetShapedElements<3, &ProbeExtent>{}, ListWord<4, offsetof(HoldsTwoLists, points), float>{},
        ListWord<4, offsetof(HoldsTwoLists, records), HoldsTwoLists>{});
    const BindingTargetShapedArguments& shaped = *line.signature->targetShaped;
    ASSERT_EQ(shaped.size, 2u);
    EXPECT_EQ(shaped.argument[0], 1);
    EXPECT_EQ(shaped.argument[1], 3);
    ShapingProbe probe(kMemoryLabelNewDelete);
    probe.elementBytes = 2;
    const uint64_t words[5] = {0, 0, 7, 0, 0};
    const BindingElementExtent extent = shaped.extentOf[0](&probe, words);
    EXPECT_EQ(extent.element.kind, BindingElementKind::Integer);
    EXPECT_EQ(extent.element.bytes, 2u) << "the target's own width";
    EXPECT_EQ(extent.count, 7u) << "the count the call's words give";

    const BindingListWords& lists = *line.signature->listWords;
    ASSERT_EQ(lists.size, 2u);
    EXPECT_EQ(lists.argument[0], 4);
    EXPECT_EQ(lists.offset[0], 8);
    EXPECT_EQ(lists.element[0].kind, BindingElementKind::Floating);
    EXPECT_EQ(lists.element[0].bytes, 4u);
    EXPECT_EQ(lists.offset[1], 0);
    EXPECT_EQ(lists.element[1].kind, BindingElementKind::Record);
    EXPECT_EQ(lists.element[1].bytes, sizeof(HoldsTwoLists));

    EXPECT_EQ(line.signature->arrays->size, 0u);
    EXPECT_EQ(line.signature->counted->size, 0u);
    EXPECT_EQ(line.signature->addressMayBeNull, 0u);
    const BindingEntry plain = Binding("Orrery.Probe::Plain", &TakesShapedData);
    EXPECT_EQ(plain.signature->targetShaped->size, 0u);
    EXPECT_EQ(plain.signature->listWords->size, 0u);
}

inline constexpr char kProbeImage[] = "Probe";
inline constexpr char kProbeNamespace[] = "Probe.Records";
inline constexpr char kProbeZone[] = "Zone";
inline constexpr char kProbeEntry[] = "Entry";
struct ProbeZone {
    double centre;
    uint8_t flag;
};
void TakesScriptClassArrays(EngineObject*, const ScriptArraySpan*, ScriptObject*) {}

// A script-assembly class is recorded under the name the entry points look
// it up by, with its record's size and alignment and whether the array holds
// values or objects; what the array is and where its references lie stay
// with their own options.
TEST_F(BindingTableTest, ALineRecordsTheScriptAssemblyClassOfAnArraysElements) {
    const BindingEntry line =
        Binding("Orrery.Probe::ScriptClasses", &TakesScriptClassArrays, ArrayArgument<1, ProbeZone>{},
                ScriptClassArray<1, ProbeZone, kProbeImage, kProbeNamespace, kProbeZone>{},
                ScriptClassArray<2, HoldsTwoObjects, kProbeImage, kProbeNamespace, kProbeEntry, true>{},
                ReferenceWord<2, offsetof(HoldsTwoObjects, first), EngineObject*>{});
    const BindingScriptClassArrays& recorded = *line.signature->scriptClasses;
    ASSERT_EQ(recorded.size, 2u);
    struct Case {
        uint8_t argument;
        const char* name;
        uint32_t bytes, alignment;
        bool objects;
    };
    const Case cases[] = {{1, kProbeZone, 16, 8, false}, {2, kProbeEntry, sizeof(HoldsTwoObjects), 8, true}};
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recorded.argument[k], cases[k].argument);
        EXPECT_STREQ(recorded.image[k], "Probe");
        EXPECT_STREQ(recorded.nameSpace[k], "Probe.Records");
        EXPECT_STREQ(recorded.name[k], cases[k].name);
        EXPECT_EQ(recorded.bytes[k], cases[k].bytes);
        EXPECT_EQ(recorded.alignment[k], cases[k].alignment);
        EXPECT_EQ(recorded.objects[k], cases[k].objects);
    }
    EXPECT_EQ(line.signature->arrays->size, 1u);
    EXPECT_EQ(line.signature->references->size, 1u);
    EXPECT_EQ(Binding("Orrery.Probe::Plain", &TakesScriptClassArrays).signature->scriptClasses->size, 0u);
}

}  // namespace
}  // namespace orrery
