// Every registered entry point, called by name through the export table's
// callEntryPoint on a started library the way a script can call it, each
// call in a child process of its own: with a null target (the first argument
// null, whatever it is: an object, or the address of the record or native
// object the call works on; every other argument null or empty), with an
// empty target (a first address that points at a zeroed record: a handle
// record holding no object, a default value, or no live object of a kind
// scripts hold by address) and with a destroyed object as its target: the
// wrapper of a destroyed engine object, or for a kind scripts hold by
// address, the address of a freed block (which the sanitizer build watches).
// With a live target (an object of the class the entry point takes, made
// the way a script gets one), it is called again with every other object
// argument null and every address a zeroed record (an empty record, a null
// string, an empty out-view; for an address whose count is another
// argument, a managed array's zeroed elements, as a script passes an
// array), and then with every number argument -1, NaN,
// +infinity, -infinity, the largest value of its type, the smallest (the
// sign bit alone) and INT32_MAX (what a 32-bit count can say, in a wider
// one too), and with the record the call works on (a first address) a
// block filled with 0xFF or with forged handle records (an address no pool
// made, its version 1; not for an array's span, which the runtime makes
// over its own array); where that first argument is a string, its text is
// made of those bytes (a script chooses a string's text, not where the
// runtime keeps it). Every handle record argument (of a kind the
// tables know from its type) is forged from a live handle of its kind, made
// by the entry point that makes one: its slot past any table, the handle of
// an object the kind's own entry point destroyed once its slot is in use
// again (where none destroys one, a live handle with its generation moved
// on), and a live handle of another kind whose slot is of the same sort
// (an index, or a slot record's address). A live target is
// an engine object of the class the entry point takes, an object of the
// held kind it takes (made by an entry point the registry says returns that
// kind, tried in a child first, or where only the host's platform layer
// makes the kind, by the library's stand-in for it) or, for a managed-object
// first argument, the wrapper of a live object of the class its name starts
// with (else a plain managed object). A destroyed held target is an object
// of the kind after the entry point that destroys it, found by trying the
// kind's entry points on a fresh one in children (where none does, one the
// stand-in made and destroyed).
// A call may return or raise a script error; one that crashes, aborts, stops
// with a sanitizer report or runs longer than five seconds fails the sweep,
// which names the entry point and the argument set. It walks whatever the
// tables registered, so a table added later is held to it too.
//
// The calls that still fail are listed beside this test
// (call_sweep_known_crashes.txt), one "<set> <entry point>" per line; the
// list may only shrink: a failure it does not name fails the test, and so
// does a line whose call no longer fails. A line ending in " sanitizer"
// fails only where a sanitizer watches, one ending in " release" only
// where none does, and a line without either in both: a listed call that
// fails in a build its line leaves out fails the test as well.
// ORRERY_WRITE_SWEEP_KNOWN_CRASHES=1
// rewrites the lines of the sets and shards that ran.
// ORRERY_SWEEP_ONLY=<extended regular expression> sweeps only the entry points whose names it
// finds (the lines of the others are left as they are).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <chrono>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/export_table.h"
#include "library/sanitized_build.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "objects/types/class_registry.h"
#include "scripting/binding_table.h"
#include "serialize/cloning/object_cloning.h"
#include "services/logging/log_report.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr auto kCallLimit = std::chrono::seconds(5);
// The address space of a child: far more than a started library takes.
constexpr rlim_t kChildAddressSpace = rlim_t{2} << 30;
// Each argument set is split in shards, each its own test, so that every
// test stays well inside the test presets' timeout under the sanitizers.
constexpr size_t kShards = 4;
// Room for whatever a pointer argument points at: a record, a string view,
// a handle record, an out value.
constexpr size_t kScratchBytes = 4096;
// The characters of the string a record set passes where a string is the
// first argument.
constexpr size_t kStringUnits = 64;

enum class ArgumentSet {
    NullTarget,
    EmptyTarget,
    DestroyedTarget,
    // The sets with a live target.
    NullObjects,
    MinusOne,
    NaN,
    Infinity,
    MinusInfinity,
    Largest,
    Smallest,
    Int32Max,
    // The first address a block of 0xFF bytes, or of forged handle records.
    AllOnesRecords,
    ForgedHandles,
    // Every handle record argument (a kind the tables know from its type)
    // forged from a live handle of its kind: its slot past any table, its
    // generation one the slot no longer has (the handle of an object the
    // kind's own entry point destroyed, once the slot is in use again), or
    // a live handle of another kind in its place.
    HandleSlotPastTable,
    HandleStaleGeneration,
    HandleOfOtherKind,
};

const char* SetName(ArgumentSet set) {
    switch (set) {
        case ArgumentSet::NullTarget:
            return "null-target";
        case ArgumentSet::EmptyTarget:
            return "empty-target";
        case ArgumentSet::DestroyedTarget:
            return "destroyed-target";
        case ArgumentSet::NullObjects:
            return "null-objects";
        case ArgumentSet::MinusOne:
            return "minus-one";
        case ArgumentSet::NaN:
            return "nan";
        case ArgumentSet::Infinity:
            return "infinity";
        case ArgumentSet::MinusInfinity:
            return "minus-infinity";
        case ArgumentSet::Largest:
            return "largest";
        case ArgumentSet::Smallest:
            return "smallest";
        case ArgumentSet::Int32Max:
            return "int32-max";
        case ArgumentSet::AllOnesRecords:
            return "all-ones-records";
        case ArgumentSet::ForgedHandles:
            return "forged-handles";
        case ArgumentSet::HandleSlotPastTable:
            return "handle-slot-past-table";
        case ArgumentSet::HandleStaleGeneration:
            return "handle-stale-generation";
        case ArgumentSet::HandleOfOtherKind:
            return "handle-of-other-kind";
    }
    return "?";
}

bool HasLiveTarget(ArgumentSet set) { return set >= ArgumentSet::NullObjects; }
bool FillsRecords(ArgumentSet set) {
    return set == ArgumentSet::AllOnesRecords || set == ArgumentSet::ForgedHandles;
}
bool ForgesHandles(ArgumentSet set) { return set >= ArgumentSet::HandleSlotPastTable; }

// A handle record's bytes, and the fields its kind names in them.
using HandleBytes = std::vector<unsigned char>;
// Handle records of several kinds, each with its kind.
using HandleRecords = std::vector<std::pair<const ScriptHandleKind*, HandleBytes>>;

uint64_t HandleField(const HandleBytes& record, uint8_t offset, uint8_t bytes) {
    uint64_t value = 0;
    if (bytes != 0 && size_t{offset} + bytes <= record.size()) std::memcpy(&value, record.data() + offset, bytes);
    return value;
}
void SetHandleField(HandleBytes& record, uint8_t offset, uint8_t bytes, uint64_t value) {
    if (bytes != 0 && size_t{offset} + bytes <= record.size()) std::memcpy(record.data() + offset, &value, bytes);
}
bool IsZero(const HandleBytes& record) {
    return std::all_of(record.begin(), record.end(), [](unsigned char b) { return b == 0; });
}

// What the blocks an address argument points at hold in a set: zero, 0xFF,
// or forged handle records {an address no pool made, version 1}.
void FillBlock(unsigned char* block, size_t bytes, ArgumentSet set) {
    if (set == ArgumentSet::AllOnesRecords) {
        std::memset(block, 0xFF, bytes);
    } else if (set == ArgumentSet::ForgedHandles) {
        const uint64_t record[2] = {0xDEADBEEF, 0x0000000100000001};
        for (size_t at = 0; at + sizeof record <= bytes; at += sizeof record) std::memcpy(block + at, record, sizeof record);
    } else {
        std::memset(block, 0, bytes);
    }
}

// The word of a number argument in a set: its kind and size say how the
// call path reads it.
uint64_t NumberWord(BindingArgKind kind, uint8_t size, ArgumentSet set) {
    if (kind == BindingArgKind::Floating) {
        double value = 0;
        switch (set) {
            case ArgumentSet::MinusOne:
                value = -1;
                break;
            case ArgumentSet::NaN:
                value = std::numeric_limits<double>::quiet_NaN();
                break;
            case ArgumentSet::Infinity:
                value = std::numeric_limits<double>::infinity();
                break;
            case ArgumentSet::MinusInfinity:
                value = -std::numeric_limits<double>::infinity();
                break;
            case ArgumentSet::Largest:
                value = size == sizeof(float) ? FLT_MAX : DBL_MAX;
                break;
            default:
                break;
        }
        return size == sizeof(float) ? std::bit_cast<uint32_t>(static_cast<float>(value))
                                     : std::bit_cast<uint64_t>(value);
    }
    if (set == ArgumentSet::MinusOne) return ~uint64_t{0};
    if (set == ArgumentSet::Largest)
        return size >= sizeof(uint64_t) ? uint64_t{INT64_MAX} : (uint64_t{1} << (8 * size - 1)) - 1;
    // The sign bit alone, sign-extended as the call path reads a word.
    if (set == ArgumentSet::Smallest) return ~((uint64_t{1} << (8 * size - 1)) - 1);
    if (set == ArgumentSet::Int32Max)
        return size >= sizeof(int32_t) ? uint64_t{INT32_MAX} : (uint64_t{1} << (8 * size - 1)) - 1;
    return 0;
}

// Whether the set changes any argument of the signature: the number sets
// apply where there is a number of their kind.
bool SetApplies(const BindingSignature& signature, ArgumentSet set) {
    if (set == ArgumentSet::NullObjects) return true;
    const bool integerSet = set == ArgumentSet::MinusOne || set == ArgumentSet::Largest ||
                            set == ArgumentSet::Smallest || set == ArgumentSet::Int32Max;
    const bool floatSet = set >= ArgumentSet::MinusOne && set <= ArgumentSet::Largest;
    for (uint32_t i = 0; i < signature.argumentCount; ++i) {
        const BindingArgKind kind = signature.kinds[i];
        if (kind == BindingArgKind::Floating && floatSet) return true;
        if (kind == BindingArgKind::Integer && integerSet) return true;
    }
    // The record sets: the first argument is the record the call works on.
    // An array's span is no record a script builds: the runtime makes it
    // over the elements of one of its arrays, so no span of a script's names
    // an address no array has (one of 0xFF bytes, with its negative length,
    // is still sent). A first string gets the set's bytes as its text.
    if (set == ArgumentSet::ForgedHandles && (signature.arraySpans & 1) != 0) return false;
    return FillsRecords(set) && signature.argumentCount > 0 &&
           (signature.kinds[0] == BindingArgKind::Pointer || signature.kinds[0] == BindingArgKind::Value);
}

std::string ListPath() {
    const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/call_sweep_known_crashes.txt";
}

// Where a listed call fails: in every build, only where a sanitizer
// watches, or only where none does (the heap's bound in a plain build ends
// a call a sanitizer's allocator answers with null).
enum class FailsIn { Every, Sanitized, Plain };
constexpr const char* kSuffixes[] = {"", " sanitizer", " release"};

bool FailsHere(FailsIn where) {
    return where == FailsIn::Every || (where == FailsIn::Sanitized) == kSanitizedBuild;
}

struct KnownLine {
    std::string key;  // "<set> <entry point>"
    FailsIn where;
};

std::vector<KnownLine> ReadKnown() {
    std::vector<KnownLine> lines;
    std::ifstream in(ListPath());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        KnownLine known{line, FailsIn::Every};
        for (const FailsIn where : {FailsIn::Sanitized, FailsIn::Plain}) {
            const std::string suffix = kSuffixes[int(where)];
            if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                known = {line.substr(0, line.size() - suffix.size()), where};
        }
        lines.push_back(known);
    }
    return lines;
}

// One call to make in a child, and the records to write where its address
// arguments point first (argument index, bytes).
struct Call {
    const BindingEntry* entry;
    std::vector<uint64_t> words;
    std::vector<std::pair<uint32_t, HandleBytes>> records = {};
};

// An object of a held kind a sweep made, and the entry point that made it
// (or the kind whose stand-in for the host's platform layer made it).
struct HeldTarget {
    const void* address;
    const BindingEntry* creator;
    const HeldKind* standIn = nullptr;
};

// What the sweep saw of one call that did not end well.
struct Failure {
    std::string key;
    std::string what;
};

// What a child wrote: from the first sanitizer report on (its first lines
// say what went wrong), else the end.
std::string Excerpt(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    constexpr size_t kKeep = 1500;
    size_t report = std::string::npos;
    for (const char* marker : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
        report = std::min(report, all.find(marker));
    if (report != std::string::npos) {
        const size_t line = all.rfind('\n', report);
        const size_t start = line == std::string::npos ? 0 : line + 1;
        return all.size() - start > kKeep ? all.substr(start, kKeep) + "..." : all.substr(start);
    }
    return all.size() > kKeep ? "..." + all.substr(all.size() - kKeep) : all;
}

class CallSweep : public ::testing::TestWithParam<std::tuple<ArgumentSet, size_t>> {
protected:
    void SetUp() override {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        host = table->attachScriptRuntime();
        ASSERT_NE(host, nullptr);
        runtime = StandInRuntime::Current();
        ASSERT_NE(runtime, nullptr);
        scratch.assign(64 * kScratchBytes / sizeof(uint64_t), 0);
        for (ScriptObject*& array : arrays) array = runtime->Keep(runtime->NewArray(runtime->byteClass(), kScratchBytes));
        plainManaged = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        // The wrapper a script keeps of an entity it destroyed.
        destroyed = host->newObject("GameEntity");
        ASSERT_NE(NewEntity(destroyed), nullptr);
        const uint64_t gone[] = {Word(destroyed)};
        ASSERT_EQ(host->callEntryPoint("Object_DestroyImmediate", gone, 1, nullptr, 0), nullptr);
        ASSERT_EQ(ManagedToNativeObject(static_cast<ScriptObject*>(destroyed)), nullptr);
        // Where an object a script holds by address was: freed, so that the
        // sanitizer build reports any read of it.
        void* block = std::malloc(kScratchBytes);
        ASSERT_NE(block, nullptr);
        freed = Word(block);
        std::free(block);
        const ArgumentSet set = std::get<0>(GetParam());
        if (FillsRecords(set)) {
            // The text a string argument holds in the record sets: the
            // set's bytes, as characters of a managed string.
            std::u16string text(kStringUnits, u'\0');
            FillBlock(reinterpret_cast<unsigned char*>(text.data()), text.size() * sizeof(char16_t), set);
            setText = runtime->Keep(runtime->NewString(text));
        }
        if (HasLiveTarget(set)) {
            MakeLiveTargets();
            MakeHeldTargets();
        }
        if (set == ArgumentSet::DestroyedTarget) {
            MakeHeldTargets();
            MakeDestroyedHeldTargets();
        }
        if (ForgesHandles(set)) MakeHandles();
    }
    void TearDown() override { table->shutdown(); }

    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

    // Every registered entry point, once per name (as the runtime sees it).
    static std::vector<const BindingEntry*> Registered() {
        std::vector<const BindingEntry*> entries;
        for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
            for (const BindingEntry& entry : BindingTable_RegisteredAt(t))
                if (BindingTable_FindRegistered(entry.name) == &entry) entries.push_back(&entry);
        return entries;
    }

    // Makes the engine entity of a wrapper a script made; null when refused.
    void* NewEntity(void* wrapper) {
        static const char16_t kName[] = u"swept";
        const ScriptStringView view{kName, 5};
        const uint64_t create[] = {Word(wrapper), Word(&view)};
        return host->callEntryPoint("GameEntity_CreateWithName", create, 2, nullptr, 0) == nullptr ? wrapper
                                                                                                   : nullptr;
    }

    // One object of the class, made as a script gets one: an entity, a
    // component added to an entity of its own, any other class made by the
    // class's factory as a copy of an object of it is; its wrapper, or null.
    ScriptObject* MakeLive(const ClassRecord* record) {
        if (record == GameEntity_Class())
            return static_cast<ScriptObject*>(NewEntity(host->newObject("GameEntity")));
        if (ClassRecord_Contains(BaseComponent_Class(), record->classIndex)) {
            void* entity = NewEntity(host->newObject("GameEntity"));
            void* type = host->typeOf(record->name);
            if (entity == nullptr || type == nullptr) return nullptr;
            ScriptObject* component = nullptr;
            const uint64_t add[] = {Word(entity), Word(type)};
            if (host->callEntryPoint("GameEntity_AddComponent", add, 2, &component, sizeof component) !=
                nullptr)
                return nullptr;
            return component;
        }
        EngineObject* object = Object_CreateByClassRecord(RootClassDescriptor_Get(), record, 0,
                                                          kCloneObjectLabel, kCloneCreationMode);
        if (object == nullptr) return nullptr;
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        return wrapper;
    }

    // One live object of every registered class that can be made and then
    // let go of at shutdown, each tried first in a child of its own, so that
    // a class whose making or shutdown fails is left out rather than ending
    // the sweep. An entry point whose target class has none is not called
    // with these sets.
    void MakeLiveTargets() {
        std::vector<const ClassRecord*> records;
        for (auto& bucket : RuntimeTypeRegistry_Get()->idMap) {
            const ClassRecord* record = bucket.value;
            if (record->factory != nullptr && !ClassRecord_IsHidden(record) &&
                record->classIndex != kClassIndexUnassigned)
                records.push_back(record);
        }
        std::sort(records.begin(), records.end(),
                  [](const ClassRecord* a, const ClassRecord* b) { return a->classId < b->classId; });
        const std::vector<size_t> failed = InChildren(records.size(), [&](size_t i) {
            if (MakeLive(records[i]) == nullptr) ::_exit(3);
            table->shutdown();
        });
        for (size_t i = 0, f = 0; i < records.size(); ++i) {
            if (f < failed.size() && failed[f] == i) {
                ++f;
                continue;
            }
            if (ScriptObject* wrapper = MakeLive(records[i])) live.push_back(runtime->Keep(wrapper));
        }
    }

    // The words of a call that makes or destroys a held object: every
    // number `number`, every address a zeroed block, every object null but
    // the first when `first` is given.
    std::vector<uint64_t> PlainWords(const BindingSignature& signature, uint64_t number, uint64_t first = 0) const {
        std::vector<uint64_t> words(signature.argumentCount, 0);
        for (uint32_t i = 0; i < signature.argumentCount; ++i) {
            const BindingArgKind kind = signature.kinds[i];
            if (kind == BindingArgKind::Pointer || kind == BindingArgKind::Value) words[i] = Block(signature, i);
            if (kind == BindingArgKind::Integer) words[i] = number;
        }
        if (signature.argumentCount > 0 && first != 0) words[0] = first;
        return words;
    }

    // Calls a maker of a held kind; the live object it answered, or null.
    const void* MakeHeld(const BindingEntry& creator, uint64_t number) {
        const BindingSignature& signature = *creator.signature;
        if (signature.resultSize != sizeof(void*)) return nullptr;
        const std::vector<uint64_t> words = PlainWords(signature, number);
        const void* made = nullptr;
        if (host->callEntryPoint(creator.name, words.data(), words.size(), &made, sizeof made) != nullptr)
            return nullptr;
        return made != nullptr && HeldObjects_IsLive(made, signature.resultHeldKind) ? made : nullptr;
    }

    // One live object of every held kind an entry point returns, made by
    // that entry point with zeros (or, failing that, ones) for numbers;
    // each maker is tried in a child first, so one that fails is left out.
    void MakeHeldTargets() {
        if (!held.empty()) return;
        // A maker given zeros may log that it made nothing; that is the
        // sweep's to see, not a fault of the test.
        LogCapture log;
        std::vector<const BindingEntry*> creators;
        for (const BindingEntry* entry : Registered())
            if (entry->signature->resultHeldKind != nullptr) creators.push_back(entry);
        for (const uint64_t number : {uint64_t{0}, uint64_t{1}}) {
            const std::vector<size_t> failed = InChildren(creators.size(), [&](size_t i) {
                if (MakeHeld(*creators[i], number) == nullptr) ::_exit(3);
            });
            for (size_t i = 0, f = 0; i < creators.size(); ++i) {
                if (f < failed.size() && failed[f] == i) {
                    ++f;
                    continue;
                }
                const HeldKind* kind = creators[i]->signature->resultHeldKind;
                if (HeldOf(kind) != nullptr) continue;
                if (const void* made = MakeHeld(*creators[i], number)) held.push_back({made, creators[i]});
            }
        }
        // A kind no entry point makes, only the host's platform layer: the
        // library's stand-in for that layer makes one.
        for (const BindingEntry* entry : Registered()) {
            for (uint32_t i = 0; i < entry->signature->argumentCount; ++i) {
                const HeldKind* kind = entry->signature->heldKinds[i];
                if (kind == nullptr || kind->standInMake == nullptr || HeldOf(kind) != nullptr) continue;
                held.push_back({kind->standInMake(), nullptr, kind});
            }
        }
    }

    // A fresh object of the target's kind, made as the target was; null when
    // its maker makes none.
    const void* Fresh(const HeldTarget& model) {
        if (model.creator == nullptr) return model.standIn->standInMake();
        const void* fresh = MakeHeld(*model.creator, 0);
        return fresh != nullptr ? fresh : MakeHeld(*model.creator, 1);
    }

    // The live object the sweep made that is of the kind, or null.
    const HeldTarget* HeldOf(const HeldKind* kind) const {
        for (const HeldTarget& target : held)
            if (HeldObjects_IsLive(target.address, kind)) return &target;
        return nullptr;
    }

    // For every kind made: the first entry point taking the kind first
    // that, called on a fresh object in a child, leaves it not live; then
    // an object of the kind destroyed by it here, whose address the
    // destroyed set passes.
    void MakeDestroyedHeldTargets() {
        LogCapture log;
        std::vector<const BindingEntry*> candidates;
        for (const BindingEntry* entry : Registered())
            if (entry->signature->argumentCount > 0 && entry->signature->heldKinds[0] != nullptr &&
                HeldOf(entry->signature->heldKinds[0]) != nullptr)
                candidates.push_back(entry);
        std::set<const HeldKind*> found;
        const std::vector<size_t> kept = InChildren(candidates.size(), [&](size_t i) {
            const BindingSignature& signature = *candidates[i]->signature;
            const void* fresh = Fresh(*HeldOf(signature.heldKinds[0]));
            if (fresh == nullptr) ::_exit(3);
            const std::vector<uint64_t> words = PlainWords(signature, 0, Word(fresh));
            alignas(64) unsigned char result[1024] = {};
            host->callEntryPoint(candidates[i]->name, words.data(), words.size(),
                                 signature.resultSize != 0 ? result : nullptr, signature.resultSize);
            // Still live: not a destroying entry point.
            if (HeldObjects_IsLive(fresh, signature.heldKinds[0])) ::_exit(4);
        });
        std::set<size_t> failed(kept.begin(), kept.end());
        for (size_t i = 0; i < candidates.size(); ++i) {
            const BindingSignature& signature = *candidates[i]->signature;
            const HeldKind* kind = signature.heldKinds[0];
            if (failed.count(i) != 0 || found.count(kind) != 0) continue;
            const void* fresh = Fresh(*HeldOf(kind));
            if (fresh == nullptr) continue;
            const std::vector<uint64_t> words = PlainWords(signature, 0, Word(fresh));
            alignas(64) unsigned char result[1024] = {};
            host->callEntryPoint(candidates[i]->name, words.data(), words.size(),
                                 signature.resultSize != 0 ? result : nullptr, signature.resultSize);
            if (HeldObjects_IsLive(fresh, kind)) continue;
            found.insert(kind);
            destroyedHeld.push_back({fresh, kind});
        }
        // Where no entry point destroys one, the stand-in that made it does
        // (all made first, so that none is made where another was freed).
        const size_t before = destroyedHeld.size();
        for (const HeldTarget& target : held) {
            const HeldKind* kind = target.standIn;
            if (kind != nullptr && kind->standInDestroy != nullptr && found.count(kind) == 0)
                destroyedHeld.push_back({kind->standInMake(), kind});
        }
        for (size_t i = before; i < destroyedHeld.size(); ++i)
            destroyedHeld[i].second->standInDestroy(destroyedHeld[i].first);
    }

    // The address of a destroyed object of the kind, or of a freed block
    // where no entry point of the kind destroys one.
    uint64_t DestroyedHeld(const HeldKind* kind) const {
        for (const auto& [address, of] : destroyedHeld)
            if (of == kind) return Word(address);
        return freed;
    }

    // The words of a call on the sweep's live target of the entry point's
    // first argument (every other object null, every address a zeroed block,
    // every number `number`), with the live handle of its kind at every
    // handle argument of a kind the sweep has one of; false when the target
    // is an object of a kind the sweep has none of.
    bool TargetWords(const BindingEntry& entry, uint64_t number, Call& call) const {
        const BindingSignature& signature = *entry.signature;
        call.entry = &entry;
        call.words = PlainWords(signature, number);
        call.records.clear();
        if (signature.argumentCount == 0) return true;
        switch (signature.kinds[0]) {
            case BindingArgKind::EngineObject: {
                ScriptObject* target = LiveTargetFor(signature);
                if (target == nullptr) return false;
                call.words[0] = Word(target);
                break;
            }
            case BindingArgKind::HeldObject: {
                const HeldTarget* target = HeldOf(signature.heldKinds[0]);
                if (target == nullptr) return false;
                call.words[0] = Word(target->address);
                break;
            }
            case BindingArgKind::ManagedObject:
                call.words[0] = Word(LiveManagedFor(entry));
                break;
            default:
                break;
        }
        for (uint32_t i = 0; i < signature.argumentCount; ++i)
            if (const HandleBytes* record = LiveHandleOf(signature.handleKinds[i]))
                call.records.push_back({i, *record});
        return true;
    }

    // Zeroes the blocks, writes the call's records into theirs and calls it;
    // false when the call raised a script error. The result, when there is
    // one, is left in `result`.
    bool Run(const Call& call, unsigned char (&result)[1024]) {
        FillBlock(reinterpret_cast<unsigned char*>(scratch.data()), scratch.size() * sizeof(uint64_t),
                  ArgumentSet::NullObjects);
        for (ScriptObject* array : arrays)
            FillBlock(reinterpret_cast<unsigned char*>(array) + kScriptArrayDataOffset, kScratchBytes,
                      ArgumentSet::NullObjects);
        for (const auto& [i, record] : call.records)
            std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(call.words[i])), record.data(),
                        std::min(record.size(), kScratchBytes));
        std::memset(result, 0, sizeof result);
        const uint32_t resultSize = call.entry->signature->resultSize;
        return host->callEntryPoint(call.entry->name, call.words.data(), call.words.size(),
                                    resultSize != 0 ? result : nullptr, resultSize) == nullptr;
    }

    // The handles a call made: the one it returned and those it wrote
    // through a handle address that held none (or another one) before.
    HandleRecords Made(const Call& call, const unsigned char (&result)[1024]) const {
        const BindingSignature& signature = *call.entry->signature;
        HandleRecords made;
        if (signature.resultHandleKind != nullptr && signature.resultKind == BindingArgKind::Value) {
            HandleBytes record(result, result + signature.resultSize);
            if (!IsZero(record)) made.push_back({signature.resultHandleKind, record});
        }
        for (uint32_t i = 0; i < signature.argumentCount; ++i) {
            if (signature.handleKinds[i] == nullptr || signature.kinds[i] != BindingArgKind::Pointer) continue;
            const auto* block = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(call.words[i]));
            HandleBytes record(block, block + std::min<size_t>(signature.recordBytes[i], kScratchBytes));
            HandleBytes before(record.size(), 0);
            for (const auto& [at, given] : call.records)
                if (at == i) before.assign(given.begin(), given.begin() + std::min(given.size(), before.size()));
            if (!IsZero(record) && record != before) made.push_back({signature.handleKinds[i], record});
        }
        return made;
    }

    // Makes a handle of the kind with the maker's call (its words, with the
    // live handles the sweep has so far); empty when it made none.
    HandleBytes MakeHandle(const Call& maker, const ScriptHandleKind* kind) {
        alignas(64) unsigned char result[1024];
        if (!Run(maker, result)) return {};
        for (const auto& [of, record] : Made(maker, result))
            if (of == kind) return record;
        return {};
    }

    static const HandleBytes* RecordOfKind(const HandleRecords& records, const ScriptHandleKind* kind) {
        for (const auto& [of, record] : records)
            if (kind != nullptr && of == kind) return &record;
        return nullptr;
    }
    const HandleBytes* LiveHandleOf(const ScriptHandleKind* kind) const { return RecordOfKind(liveHandles, kind); }
    const HandleBytes* StaleHandleOf(const ScriptHandleKind* kind) const { return RecordOfKind(staleHandles, kind); }

    // One live handle of every kind an entry point makes (returns, or writes
    // through a handle address), made on the sweep's live targets with zeros
    // (or, failing that, ones) for numbers, and with the handles of the
    // kinds made so far where a maker takes one (a node made under another);
    // each maker is tried in a child first. Then, for each kind with a
    // generation, the first entry point taking the kind that, called on a
    // fresh handle, lets the maker hand out the same slot again with another
    // generation: the fresh handle is then the stale one, and the slot's new
    // handle the live one. A kind no entry point destroys that way gets a
    // live handle with its generation moved on as its stale one.
    void MakeHandles() {
        LogCapture log;
        const std::vector<const BindingEntry*> entries = Registered();
        const auto makes = [](const BindingSignature& signature) {
            if (signature.resultHandleKind != nullptr) return true;
            for (uint32_t i = 0; i < signature.argumentCount; ++i)
                if (signature.handleKinds[i] != nullptr && signature.kinds[i] == BindingArgKind::Pointer) return true;
            return false;
        };
        for (bool found = true; found;) {
            found = false;
            for (const uint64_t number : {uint64_t{0}, uint64_t{1}}) {
                std::vector<Call> calls;
                for (const BindingEntry* entry : entries) {
                    Call call{};
                    if (makes(*entry->signature) && TargetWords(*entry, number, call)) calls.push_back(call);
                }
                const std::vector<size_t> failed = InChildren(calls.size(), [&](size_t i) {
                    alignas(64) unsigned char result[1024];
                    if (!Run(calls[i], result)) ::_exit(3);
                    for (const auto& [kind, record] : Made(calls[i], result))
                        if (LiveHandleOf(kind) == nullptr) ::_exit(0);
                    ::_exit(3);
                });
                for (size_t i = 0, f = 0; i < calls.size(); ++i) {
                    if (f < failed.size() && failed[f] == i) {
                        ++f;
                        continue;
                    }
                    alignas(64) unsigned char result[1024];
                    if (!Run(calls[i], result)) continue;
                    for (const auto& [kind, record] : Made(calls[i], result)) {
                        handleMakers.push_back({kind, calls[i]});
                        if (LiveHandleOf(kind) != nullptr) continue;
                        liveHandles.push_back({kind, record});
                        found = true;
                    }
                }
            }
        }
        for (const auto& [kind, maker] : handleMakers) {
            if (kind->generationBytes == 0 || StaleHandleOf(kind) != nullptr) continue;
            std::vector<Call> candidates;
            for (const BindingEntry* entry : entries) {
                const BindingSignature& signature = *entry->signature;
                for (uint32_t i = 0; i < signature.argumentCount; ++i) {
                    Call call{};
                    if (signature.handleKinds[i] != kind || !TargetWords(*entry, 0, call)) continue;
                    call.records.erase(std::remove_if(call.records.begin(), call.records.end(),
                                                      [&](const auto& record) { return record.first == i; }),
                                       call.records.end());
                    call.records.push_back({i, {}});
                    candidates.push_back(call);
                    break;
                }
            }
            // Destroys a fresh handle with the candidate and makes one again:
            // the fresh one when the slot came back with another generation.
            const auto staleBy = [&, kind = kind, maker = maker](Call candidate) -> HandleBytes {
                HandleBytes fresh = MakeHandle(maker, kind);
                if (fresh.empty()) return {};
                candidate.records.back().second = fresh;
                alignas(64) unsigned char result[1024];
                Run(candidate, result);
                const HandleBytes again = MakeHandle(maker, kind);
                const auto field = [&](const HandleBytes& r, bool slot) {
                    return slot ? HandleField(r, kind->slotOffset, kind->slotBytes)
                                : HandleField(r, kind->generationOffset, kind->generationBytes);
                };
                if (again.empty() || field(again, true) != field(fresh, true) ||
                    field(again, false) == field(fresh, false))
                    return {};
                liveHandles.push_back({kind, again});
                return fresh;
            };
            const std::vector<size_t> failed = InChildren(candidates.size(), [&](size_t i) {
                ::_exit(staleBy(candidates[i]).empty() ? 4 : 0);
            });
            HandleBytes stale;
            for (size_t i = 0, f = 0; i < candidates.size() && stale.empty(); ++i) {
                if (f < failed.size() && failed[f] == i) {
                    ++f;
                    continue;
                }
                stale = staleBy(candidates[i]);
            }
            if (stale.empty()) continue;
            // The slot's handle is the one the maker made last.
            for (auto it = liveHandles.begin(); it != liveHandles.end(); ++it)
                if (it->first == kind) {
                    it->second = liveHandles.back().second;
                    break;
                }
            liveHandles.pop_back();
            staleHandles.push_back({kind, stale});
        }
        for (const auto& [kind, live] : liveHandles) {
            if (kind->generationBytes == 0 || StaleHandleOf(kind) != nullptr) continue;
            HandleBytes stale = live;
            SetHandleField(stale, kind->generationOffset, kind->generationBytes,
                           HandleField(stale, kind->generationOffset, kind->generationBytes) + 2);
            staleHandles.push_back({kind, stale});
        }
    }

    // The forged record for a handle argument of the kind in the set, of
    // the argument's size; empty where the set has none for it.
    HandleBytes ForgedHandle(const ScriptHandleKind* kind, uint32_t bytes, ArgumentSet set) const {
        HandleBytes record(bytes, 0);
        const HandleBytes* live = LiveHandleOf(kind);
        if (set == ArgumentSet::HandleSlotPastTable) {
            // An address no slot has is the forged-handles set's.
            if (kind->slotIsAddress) return {};
            if (live != nullptr) std::copy_n(live->begin(), std::min(live->size(), record.size()), record.begin());
            // The largest slot its field holds as a signed number.
            SetHandleField(record, kind->slotOffset, kind->slotBytes,
                           (uint64_t{1} << (8 * std::min<uint8_t>(kind->slotBytes, 8) - 1)) - 1);
            return record;
        }
        if (set == ArgumentSet::HandleStaleGeneration) {
            const HandleBytes* stale = StaleHandleOf(kind);
            if (stale == nullptr) return {};
            std::copy_n(stale->begin(), std::min(stale->size(), record.size()), record.begin());
            return record;
        }
        // A slot of another table of the same sort: an index for an index,
        // a slot record of another kind for an address.
        for (const auto& [of, other] : liveHandles)
            if (of != kind && of->slotIsAddress == kind->slotIsAddress) {
                std::copy_n(other.begin(), std::min(other.size(), record.size()), record.begin());
                return record;
            }
        return {};
    }

    // The words of a handle-forging set: the live target, and every handle
    // argument the set's forgery of its kind; false where it forges none.
    bool HandleWords(const BindingEntry& entry, ArgumentSet set, Call& call) const {
        if (!TargetWords(entry, 0, call)) return false;
        const BindingSignature& signature = *entry.signature;
        call.records.clear();
        for (uint32_t i = 0; i < signature.argumentCount; ++i) {
            if (signature.handleKinds[i] == nullptr) continue;
            HandleBytes forged = ForgedHandle(signature.handleKinds[i], signature.recordBytes[i], set);
            if (!forged.empty()) call.records.push_back({i, std::move(forged)});
        }
        // An array of handles is read up to its count: one, the forged one.
        const BindingCountedAddresses& counted = *signature.counted;
        for (uint32_t p = 0; p < counted.size; ++p)
            if (signature.handleKinds[counted.address[p]] != nullptr) call.words[counted.count[p]] = 1;
        return !call.records.empty();
    }

    // For a managed-object first argument: the wrapper of a live object of
    // the class the entry point's name starts with ("Transform_..."), else
    // a plain managed object.
    ScriptObject* LiveManagedFor(const BindingEntry& entry) const {
        const std::string name = entry.name;
        const size_t dot = name.rfind('.');
        const std::string local = dot == std::string::npos ? name : name.substr(dot + 1);
        const std::string prefix = local.substr(0, std::min(local.find('_'), local.find(':')));
        const ClassRecord* record = RuntimeTypeRegistry_FindByName(RuntimeTypeRegistry_Get(), prefix.c_str());
        if (record != nullptr) {
            for (ScriptObject* wrapper : live) {
                const EngineObject* native = ManagedToNativeObject(wrapper);
                if (native != nullptr && ClassRecord_Contains(record, Object_ClassIndex(native))) return wrapper;
            }
        }
        return plainManaged;
    }

    // The live object an entry point's engine-object target can be, or null.
    ScriptObject* LiveTargetFor(const BindingSignature& signature) const {
        if (signature.targetIsOfClass == nullptr) return nullptr;
        for (ScriptObject* wrapper : live) {
            const EngineObject* native = ManagedToNativeObject(wrapper);
            if (native != nullptr && signature.targetIsOfClass(native)) return wrapper;
        }
        return nullptr;
    }

    // The words of the set for the entry, or false when the set does not
    // apply to it (a destroyed target needs an object as the target, an
    // empty one an address; the live sets an engine-object target that can
    // be made, or a first argument that is not an object: a native object
    // scripts hold as a plain pointer has no generic maker, so those entry
    // points are left to the null and empty sets).
    bool Words(const BindingEntry& entry, ArgumentSet set, std::vector<uint64_t>& words) {
        const BindingSignature& signature = *entry.signature;
        words.assign(signature.argumentCount, 0);
        const BindingArgKind first =
            signature.argumentCount > 0 ? signature.kinds[0] : BindingArgKind::Integer;
        const bool objectFirst = first == BindingArgKind::EngineObject ||
                                 first == BindingArgKind::ManagedObject ||
                                 first == BindingArgKind::HeldObject;
        if (set == ArgumentSet::DestroyedTarget && !objectFirst) return false;
        // A zeroed block is a record holding nothing, or no live object of a
        // kind held by address; never a native object.
        if (set == ArgumentSet::EmptyTarget && first != BindingArgKind::Pointer &&
            first != BindingArgKind::HeldObject)
            return false;
        // The first argument is the target (an object, or the address of
        // what the call works on): null, or the destroyed object's wrapper.
        // Every further address is a distinct zeroed block: an empty
        // record, a null string, an empty out-view. The blocks are the
        // child's own copy, so one call's writes reach no other call.
        for (uint32_t i = 1; i < signature.argumentCount; ++i) {
            if (signature.kinds[i] == BindingArgKind::Pointer) words[i] = Block(signature, i);
        }
        if (set == ArgumentSet::DestroyedTarget)
            words[0] = first == BindingArgKind::HeldObject ? DestroyedHeld(signature.heldKinds[0]) : Word(destroyed);
        if (set == ArgumentSet::EmptyTarget) words[0] = Block(signature, 0);
        if (!HasLiveTarget(set)) return true;

        // The live sets: every other object null; the entry points without
        // an engine-object target have had null objects in the empty set.
        if (!SetApplies(signature, set)) return false;
        if (first == BindingArgKind::EngineObject) {
            ScriptObject* target = LiveTargetFor(signature);
            if (target == nullptr) return false;
            words[0] = Word(target);
        } else if (first == BindingArgKind::HeldObject) {
            const HeldTarget* target = HeldOf(signature.heldKinds[0]);
            if (target == nullptr) return false;
            words[0] = Word(target->address);
        } else if (first == BindingArgKind::ManagedObject) {
            words[0] = Word(LiveManagedFor(entry));
        } else if (set == ArgumentSet::NullObjects) {
            return false;
        }
        if (first == BindingArgKind::Pointer) words[0] = Block(signature, 0);
        for (uint32_t i = 0; i < signature.argumentCount; ++i) {
            const BindingArgKind kind = signature.kinds[i];
            if (kind == BindingArgKind::Integer || kind == BindingArgKind::Floating)
                words[i] = NumberWord(kind, signature.sizes[i], set);
            // A record by value is read from a block too where the set fills them.
            if (kind == BindingArgKind::Value && FillsRecords(set)) words[i] = Block(signature, i);
        }
        return true;
    }

    // The zeroed block for address argument i: a managed array's elements
    // where the line names the argument's count (what a script passes for
    // an array), else the child's own scratch.
    uint64_t Block(const BindingSignature& signature, uint32_t i) const {
        const BindingCountedAddresses& counted = *signature.counted;
        for (uint32_t p = 0; p < counted.size; ++p)
            if (counted.address[p] == i && i < std::size(arrays))
                return Word(reinterpret_cast<const unsigned char*>(arrays[i]) + kScriptArrayDataOffset);
        return Word(scratch.data() + i * (kScratchBytes / sizeof(uint64_t)));
    }

    // Runs child(i) for every i below count in a child process of its own,
    // a few at a time; answers the i whose child did not exit with 0 within
    // the call limit, ascending, and hands each failure with its log tail
    // to `failed`.
    std::vector<size_t> InChildren(size_t count, const std::function<void(size_t)>& child,
                                   const std::function<void(size_t, std::string)>& failed = {}) {
        const size_t workers = std::max<size_t>(2, std::thread::hardware_concurrency() / 2);
        struct Running {
            pid_t pid;
            size_t index;
            std::chrono::steady_clock::time_point started;
            std::string log;
        };
        std::vector<Running> running;
        std::vector<size_t> failures;
        std::vector<std::string> freeLogs;
        for (size_t i = 0; i < workers; ++i)
            freeLogs.push_back(::testing::TempDir() + "call_sweep_" + std::to_string(::getpid()) + "_" +
                               std::to_string(i) + ".log");
        const auto fail = [&](size_t index, std::string what) {
            failures.push_back(index);
            if (failed) failed(index, std::move(what));
        };
        size_t next = 0;
        std::fflush(nullptr);
        while (next < count || !running.empty()) {
            while (next < count && running.size() < workers) {
                const std::string log = freeLogs.back();
                freeLogs.pop_back();
                const pid_t pid = ::fork();
                if (pid == 0) {
                    // A count a script can send must not take the machine's
                    // memory: past this the heap refuses, as a smaller
                    // machine's would. (The sanitizers reserve their shadow
                    // memory beyond any such bound.)
                    if (!kSanitizedBuild) {
                        const rlimit bound{kChildAddressSpace, kChildAddressSpace};
                        ::setrlimit(RLIMIT_AS, &bound);
                    }
                    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    if (fd >= 0) {
                        ::dup2(fd, STDOUT_FILENO);
                        ::dup2(fd, STDERR_FILENO);
                        ::close(fd);
                    }
                    child(next);
                    std::fflush(nullptr);
                    ::_exit(0);
                }
                if (pid < 0) {
                    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
                    freeLogs.push_back(log);
                    next = count;
                    break;
                }
                running.push_back({pid, next++, std::chrono::steady_clock::now(), log});
            }
            bool reaped = false;
            for (size_t r = 0; r < running.size();) {
                int status = 0;
                const pid_t done = ::waitpid(running[r].pid, &status, WNOHANG);
                if (done == 0) {
                    if (std::chrono::steady_clock::now() - running[r].started > kCallLimit) {
                        ::kill(running[r].pid, SIGKILL);
                        ::waitpid(running[r].pid, &status, 0);
                        fail(running[r].index, "ran longer than 5 s");
                    } else {
                        ++r;
                        continue;
                    }
                } else if (WIFSIGNALED(status)) {
                    fail(running[r].index, std::string("ended by signal ") + strsignal(WTERMSIG(status)) +
                                               "\n" + Excerpt(running[r].log));
                } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    fail(running[r].index, "exited with status " + std::to_string(WEXITSTATUS(status)) +
                                               "\n" + Excerpt(running[r].log));
                }
                freeLogs.push_back(running[r].log);
                running.erase(running.begin() + static_cast<ptrdiff_t>(r));
                reaped = true;
            }
            if (!reaped && !running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const std::string& log : freeLogs) std::remove(log.c_str());
        std::sort(failures.begin(), failures.end());
        return failures;
    }

    // Runs every call in children; returns what failed.
    std::vector<Failure> Sweep(const std::vector<Call>& calls, ArgumentSet set) {
        std::vector<Failure> failures;
        InChildren(
            calls.size(),
            [&](size_t i) {
                alignas(64) unsigned char result[1024] = {};
                // The child's own blocks hold what the set sends (the
                // parent's makers may have written to them): the first
                // argument's, the record the call works on, filled as the
                // set says; every other one zeroed.
                auto* blocks = reinterpret_cast<unsigned char*>(scratch.data());
                FillBlock(blocks, scratch.size() * sizeof(uint64_t), ArgumentSet::NullObjects);
                FillBlock(blocks, kScratchBytes, set);
                for (size_t a = 0; a < std::size(arrays); ++a)
                    FillBlock(reinterpret_cast<unsigned char*>(arrays[a]) + kScriptArrayDataOffset, kScratchBytes,
                              a == 0 ? set : ArgumentSet::NullObjects);
                const Call& call = calls[i];
                // A string argument is what the runtime makes of a managed
                // string: a script picks its text, never where its
                // characters are, so the set fills the text.
                const BindingSignature& signature = *call.entry->signature;
                if (setText != nullptr && (signature.stringViews & 1) != 0 && !call.words.empty() &&
                    call.words[0] == Word(blocks)) {
                    const ScriptStringView view{StandInRuntime::StringView(setText).data(),
                                                static_cast<int32_t>(kStringUnits)};
                    std::memcpy(blocks, &view, sizeof view);
                }
                for (const auto& [at, record] : call.records)
                    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(call.words[at])), record.data(),
                                std::min(record.size(), kScratchBytes));
                const uint32_t resultSize = call.entry->signature->resultSize;
                host->callEntryPoint(call.entry->name, call.words.data(), call.words.size(),
                                     resultSize != 0 ? result : nullptr, resultSize);
            },
            [&](size_t i, std::string what) {
                failures.push_back({std::string(SetName(set)) + " " + calls[i].entry->name, std::move(what)});
            });
        return failures;
    }

    const OrreryExportTable* table = orrery_GetExportTable();
    const OrreryScriptHost* host = nullptr;
    StandInRuntime* runtime = nullptr;
    void* destroyed = nullptr;
    uint64_t freed = 0;
    std::vector<ScriptObject*> live;
    std::vector<HeldTarget> held;
    std::vector<std::pair<const void*, const HeldKind*>> destroyedHeld;
    // Per handle kind: a live handle, the call that made it, a stale one.
    HandleRecords liveHandles;
    std::vector<std::pair<const ScriptHandleKind*, Call>> handleMakers;
    HandleRecords staleHandles;
    ScriptObject* plainManaged = nullptr;
    ScriptObject* setText = nullptr;
    std::vector<uint64_t> scratch;
    ScriptObject* arrays[8] = {};
};

TEST_P(CallSweep, NoCallEndsTheProcessOrHangs) {
    const auto [set, shard] = GetParam();
    // The calls of this shard: every name once, as the runtime sees it.
    std::vector<Call> calls;
    std::set<std::string> swept;
    size_t index = 0;
    // POSIX extended expressions: the standard library's regex does not
    // build warning-free under the sanitizer preset's optimiser.
    std::optional<regex_t> only;
    if (const char* pattern = std::getenv("ORRERY_SWEEP_ONLY")) {
        only.emplace();
        ASSERT_EQ(::regcomp(&*only, pattern, REG_EXTENDED | REG_NOSUB), 0) << "ORRERY_SWEEP_ONLY: " << pattern;
    }
    struct FreeOnExit {
        std::optional<regex_t>& only;
        ~FreeOnExit() {
            if (only) ::regfree(&*only);
        }
    } freeOnExit{only};
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            if (BindingTable_FindRegistered(entry.name) != &entry) continue;
            if (only && ::regexec(&*only, entry.name, 0, nullptr, 0) != 0) continue;
            if (index++ % kShards != shard) continue;
            ASSERT_LE(entry.signature->resultSize, 1024u) << entry.name;
            Call call{&entry, {}};
            if (ForgesHandles(set) ? !HandleWords(entry, set, call) : !Words(entry, set, call.words)) continue;
            swept.insert(std::string(SetName(set)) + " " + entry.name);
            calls.push_back(std::move(call));
        }
    }
    if (calls.empty() && only) GTEST_SKIP() << "no entry point of this shard matches ORRERY_SWEEP_ONLY";
    ASSERT_FALSE(calls.empty());
    const std::vector<Failure> failures = Sweep(calls, set);

    std::map<std::string, FailsIn> known;
    for (const KnownLine& line : ReadKnown())
        if (swept.count(line.key) != 0) known[line.key] = line.where;
    std::set<std::string> failed;
    for (const Failure& failure : failures) failed.insert(failure.key);

    if (std::getenv("ORRERY_WRITE_SWEEP_KNOWN_CRASHES") != nullptr) {
        // Keeps every other shard's lines and this build's view of this one's.
        std::vector<KnownLine> kept;
        for (const KnownLine& line : ReadKnown()) {
            if (swept.count(line.key) == 0) {
                kept.push_back(line);
            } else if (failed.count(line.key) == 0 && !FailsHere(line.where)) {
                kept.push_back(line);  // seen only in the other kind of build
            } else if (failed.count(line.key) == 0 && line.where == FailsIn::Every) {
                // Fails in the other kind of build only, as far as this one can tell.
                kept.push_back({line.key, kSanitizedBuild ? FailsIn::Plain : FailsIn::Sanitized});
            }
        }
        for (const std::string& key : failed) {
            const auto it = known.find(key);
            FailsIn where = kSanitizedBuild ? FailsIn::Sanitized : FailsIn::Plain;
            if (it != known.end()) where = FailsHere(it->second) ? it->second : FailsIn::Every;
            kept.push_back({key, where});
        }
        std::sort(kept.begin(), kept.end(),
                  [](const KnownLine& a, const KnownLine& b) { return a.key < b.key; });
        std::ofstream out(ListPath());
        out << "# Calls of the call sweep (call_sweep_test.cpp) that still crash, abort or hang: "
               "\"<set> <entry point>\",\n# \" sanitizer\" when seen only under a sanitizer, \" release\" only "
               "without one. Mend an entry point, then take its line out.\n";
        for (const KnownLine& line : kept) out << line.key << kSuffixes[int(line.where)] << '\n';
        GTEST_SKIP() << "wrote " << ListPath();
    }

    for (const Failure& failure : failures) {
        const auto it = known.find(failure.key);
        if (it == known.end()) {
            ADD_FAILURE() << failure.key << ": " << failure.what;
        } else if (!FailsHere(it->second)) {
            ADD_FAILURE() << failure.key << ": " << failure.what << "\n(its line in " << ListPath() << " ends in \""
                          << kSuffixes[int(it->second)] << "\", but it fails "
                          << (kSanitizedBuild ? "under a sanitizer" : "without one") << " too)";
        }
    }
    for (const auto& [key, where] : known) {
        if (!FailsHere(where)) continue;
        EXPECT_TRUE(failed.count(key) != 0) << key << " no longer fails: take its line out of " << ListPath();
    }
    RecordProperty("calls", static_cast<int>(calls.size()));
    RecordProperty("known", static_cast<int>(known.size()));
}

std::string ShardName(const ::testing::TestParamInfo<std::tuple<ArgumentSet, size_t>>& info) {
    // "null-objects" -> "NullObjects".
    std::string name;
    bool upper = true;
    for (const char* c = SetName(std::get<0>(info.param)); *c != '\0'; ++c) {
        if (*c == '-') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name + "_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntryPoint, CallSweep,
    ::testing::Combine(::testing::Values(ArgumentSet::NullTarget, ArgumentSet::EmptyTarget,
                                         ArgumentSet::DestroyedTarget, ArgumentSet::NullObjects,
                                         ArgumentSet::MinusOne, ArgumentSet::NaN, ArgumentSet::Infinity,
                                         ArgumentSet::MinusInfinity, ArgumentSet::Largest, ArgumentSet::Smallest,
                                         ArgumentSet::Int32Max, ArgumentSet::AllOnesRecords,
                                         ArgumentSet::ForgedHandles, ArgumentSet::HandleSlotPastTable,
                                         ArgumentSet::HandleStaleGeneration, ArgumentSet::HandleOfOtherKind),
                       ::testing::Range<size_t>(0, kShards)),
    ShardName);

}  // namespace
}  // namespace orrery
