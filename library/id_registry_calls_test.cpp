// The id-keyed registries as scripts reach them on a started library: ids
// listed and tested, entries read by id, released (at once or through the
// chain of release jobs) and used, names registered, read back and removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "bindings/objects/id_registry_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/id_registries.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Drives the entry and name registries through their script entry points, looked up by name, and
// compares the answers with what was registered natively. The fixture swaps the registry's release
// and use routines for recorders, so a test sees which ids were released and which objects were
// used. Releases may be recorded on job threads, so their list is read and written under the lock;
// uses are recorded without one. Both lists outlive a single test and are emptied in the fixture's
// setup.
std::mutex g_releasedLock;
std::vector<uint64_t> g_released;
std::vector<EngineObject*> g_used;

// Keeps the id rather than the entry pointer, so the list can still be compared once the entries
// are gone.
void RecordRelease(RegistryEntry* entry) {
    std::lock_guard<std::mutex> lock(g_releasedLock);
    g_released.push_back(entry->id);
}
void RecordUse(EngineObject* object) { g_used.push_back(object); }

class IdRegistryCallsTest : public ScriptCallTest {
protected:
    // The base setup has to come first, because the registry is fetched from the library it
    // starts. The null check leaves setup before the routines are written through the pointer.
    void SetUp() override {
        ScriptCallTest::SetUp();
        registry = EntryRegistry_Get();
        ASSERT_NE(registry, nullptr);
        registry->routines.release = RecordRelease;
        registry->routines.objectOperation = RecordUse;
        g_released.clear();
        g_used.clear();
    }
    // Holds at most 8 ids, so a test using it must register no more than that. A negative length
    // counts as an empty list instead of forming a backwards range. Sorting removes any dependence
    // on map order: 0x100000007 and 9 come back as {9, 0x100000007} either way.
    std::vector<uint64_t> ListIds(const char* entryPoint) {
        uint64_t buffer[8] = {};
        ScriptOutArray out{buffer, 8, 0};
        Call<void>(entryPoint, &out);
        std::vector<uint64_t> ids(buffer, buffer + (out.length > 0 ? out.length : 0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::string Text(const char* entryPoint, uint64_t id) {
        ScriptStringView out{};
        Call<void>(entryPoint, &id, &out);
        return TakeText(&out);
    }

    EntryRegistry* registry = nullptr;
};

TEST_F(IdRegistryCallsTest, EntriesAreListedAndReadByIdAndUnknownIdsReadAsNothing) {
    // The upper half of this id is 1 and the lower half is 7. The unknown ids 7 and 0x200000007
    // below share that lower half, so a lookup that dropped the upper bits would wrongly find this
    // entry.
    RegistryEntry* a = EntryRegistry_Add(registry, 0x100000007, "alpha", "first", kRegistryEntryLoaded);
    ASSERT_NE(a, nullptr);
    a->value = {{0x1122334455667788, 42}};
    EntryRegistry_Add(registry, 9, "beta", "second", 5);
    EXPECT_EQ(EntryRegistry_Add(registry, 9, "again", "", 1), nullptr) << "an id is registered once";
    EXPECT_EQ(EntryRegistry_Add(registry, 0, "zero", "", 1), nullptr);

    EXPECT_EQ(ListIds("EntryRegistry_ListIds"), (std::vector<uint64_t>{9, 0x100000007}));
    uint64_t id = 0x100000007;
    EXPECT_TRUE(Call<bool>("EntryRegistry_Contains", &id));
    EXPECT_EQ(Call<int32_t>("EntryRegistry_GetState", &id), kRegistryEntryLoaded);
    RegistryValue value{};
    Call<void>("EntryRegistry_GetValue", &id, &value);
    EXPECT_EQ(value.words[0], 0x1122334455667788u);
    EXPECT_EQ(value.words[1], 42u);
    // The path is built from the first text, "alpha"; the second text, "first", does not appear in
    // it.
    EXPECT_EQ(Text("EntryRegistry_GetPath", id), "registry/alpha");
    uint64_t beta = 9;
    EXPECT_EQ(Call<int32_t>("EntryRegistry_GetState", &beta), 5);

    // Ids come from scripts: one the map does not hold, or one that differs
    // from a registered id in its upper half only, reads as nothing.
    for (uint64_t unknown : {uint64_t{7}, uint64_t{0x200000007}, uint64_t{0}}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(Call<bool>("EntryRegistry_Contains", &unknown));
        EXPECT_EQ(Call<int32_t>("EntryRegistry_GetState", &unknown), 0);
        // Starts as ones so that the zeros checked below prove the call wrote both words.
        RegistryValue none{{1, 1}};
        Call<void>("EntryRegistry_GetValue", &unknown, &none);
        EXPECT_EQ(none.words[0] | none.words[1], 0u);
        EXPECT_EQ(Text("EntryRegistry_GetPath", unknown), "");
        // Filled with a non-null job and a non-zero id, so an unknown id must clear both fields
        // rather than leave the handle alone.
        JobHandle handle{&none, 3, 0};
        Call<void>("EntryRegistry_Release", &unknown, &handle);
        EXPECT_EQ(handle.job, nullptr);
        EXPECT_EQ(handle.id, 0u);
    }
    // Only the two accepted adds count: the duplicate, the zero id and the releases of unknown ids
    // left the map as it was.
    EXPECT_EQ(registry->entries.count, 2u);
}

TEST_F(IdRegistryCallsTest, ReleasesFreeDisposableEntriesAtOnceAndChainTheRestInOrder) {
    EntryRegistry_Add(registry, 50, "now", "", kRegistryEntryDisposable);
    uint64_t id = 50;
    JobHandle handle{&id, 1, 0};
    // A disposable entry is gone when the call returns, and the cleared handle means there is no
    // job to wait for.
    Call<void>("EntryRegistry_Release", &id, &handle);
    EXPECT_EQ(handle.job, nullptr);
    EXPECT_EQ(handle.id, 0u);
    EXPECT_FALSE(Call<bool>("EntryRegistry_Contains", &id));

    // Every later release waits for the one before it, so the release steps
    // run in the order they were asked for, whatever worker picks them up.
    std::vector<uint64_t> order;
    for (uint64_t k = 1; k <= 12; ++k) {
        EntryRegistry_Add(registry, 100 + k, "chained", "", kRegistryEntryLoaded);
        order.push_back(100 + k);
    }
    JobHandle last{};
    for (uint64_t entry : order) {
        JobHandle released{};
        Call<void>("EntryRegistry_Release", &entry, &released);
        EXPECT_NE(released.job, nullptr);
        EXPECT_FALSE(Call<bool>("EntryRegistry_Contains", &entry)) << "out of the map before the job runs";
        last = released;
    }
    // The registry keeps the tail of the chain, which is what the next release would wait for.
    EXPECT_EQ(registry->lastRelease.job, last.job);
    // Waiting for the last handle is enough: the twelfth release cannot run before the eleventh,
    // and so on back to the first.
    JobFence_Wait(JobSystem_Global(), last, 1);
    // Taken only after the wait. Held earlier, it would block the recorder inside the jobs and the
    // wait would never end.
    std::lock_guard<std::mutex> lock(g_releasedLock);
    // Equality with 101 to 112 also shows that id 50, released at once, never went through the
    // release routine.
    EXPECT_EQ(g_released, order);
    EXPECT_EQ(registry->entries.count, 0u);
}

TEST_F(IdRegistryCallsTest, OnlyAnEntryWhoseObjectIsLoadedIsUsed) {
    EngineObject* object = reinterpret_cast<EngineObject*>(&registry);  // handed on, never read
    struct Case {
        uint64_t id;
        int32_t state;
        bool used;
    };
    // State 7 is used as well as the loaded state, so the check is not a plain comparison with
    // kRegistryEntryLoaded.
    const Case cases[] = {{1, kRegistryEntryUnloaded, false},
                          {2, kRegistryEntryDisposable, false},
                          {3, kRegistryEntryLoaded, true},
                          {4, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The result is dereferenced directly, which holds because the ids 1 to 4 are distinct and
        // non-zero; a refused add returns null.
        EntryRegistry_Add(registry, c.id, "entry", "entry-two", c.state)->object = object;
        g_used.clear();
        LogCapture log;
        uint64_t id = c.id;
        Call<void>("EntryRegistry_UseObject", &id);
        EXPECT_EQ(g_used.size(), c.used ? 1u : 0u);
        if (c.used) {
            EXPECT_EQ(g_used[0], object);
            EXPECT_EQ(log.Count(), 0u);
        } else {
            // Stops here on a wrong count, since the next lines index the first report.
            ASSERT_EQ(log.Count(), 1u);
            EXPECT_EQ(log.Entries()[0].line, 198);
            EXPECT_TRUE(log.Contains("entry-two"));
        }
    }
    g_used.clear();
    LogCapture log;
    uint64_t unknown = 99;
    Call<void>("EntryRegistry_UseObject", &unknown);
    EXPECT_TRUE(g_used.empty());
    ASSERT_EQ(log.Count(), 1u);
    // An unknown id gives the same report line as an entry in an unusable state.
    EXPECT_EQ(log.Entries()[0].line, 198);
}

TEST_F(IdRegistryCallsTest, NamedRecordsComeBackAsManagedPairsInIdOrder) {
    // The 16 and 8 agree with the local Pair below: a name reference at offset 0, then a 64-bit
    // id.
    ScriptClass* pair = runtime->DefineValueType("Orrery", "Orrery", kRegistryNamedValueClass, 16, 8);
    runtime->AddFieldAt(pair, "name", runtime->stringClass(), 0);
    EntryRegistry_Add(registry, 500, "parent", "", kRegistryEntryLoaded);
    EntryRegistry_Add(registry, 600, "other", "", kRegistryEntryLoaded);
    ShortString first, second;
    ShortString_InitWithLabel(first, kMemoryLabelTemp);
    ShortString_InitWithLabel(second, kMemoryLabelTemp);
    // 41 is the exact length of the text, which is passed along with it.
    ShortString_Assign(first, "a much longer child name than fits inline", 41);
    uint64_t parent = 500, added[3] = {};
    // The same name is added three times under one parent, and each child still gets its own id.
    for (uint64_t& child : added) EntryRegistry_AddWithNames(registry, &child, &parent, first, second);
    ShortString_Assign(first, "short", 5);
    uint64_t other = 600, elsewhere = 0;
    EntryRegistry_AddWithNames(registry, &elsewhere, &other, first, second);
    // Starts at 1 so that the zero expected afterwards must have been written by the call.
    uint64_t missing = 12345, none = 1;
    EntryRegistry_AddWithNames(registry, &none, &missing, first, second);
    EXPECT_EQ(none, 0u) << "nothing is added under an unknown id";
    // Destroyed before the list is read, so the names checked below must come from the registry's
    // own copies.
    ShortString_Destroy(first);
    ShortString_Destroy(second);
    // New ids continue after the highest one registered: with 600 present, the children become
    // 601, 602 and 603.
    EXPECT_EQ(added[0], 601u);
    EXPECT_EQ(added[2], 603u);

    ScriptObject* records = runtime->Keep(Call<ScriptObject*>("EntryRegistry_ListNamed", &parent));
    ASSERT_NE(records, nullptr);
    // Three and not four: the child added under 600 stays out of the list for 500.
    ASSERT_EQ(StandInRuntime::ArrayCapacity(records), 3u);
    struct Pair {
        ScriptObject* name;
        uint64_t value;
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const Pair& record = StandInRuntime::Element<Pair>(records, i);
        EXPECT_EQ(record.value, added[i]);
        EXPECT_EQ(StandInRuntime::StringUtf8(record.name), "a much longer child name than fits inline");
    }
    // 601 is registered but has no children and 777 is not registered; both give an empty array,
    // not null.
    for (uint64_t empty : {uint64_t{601}, uint64_t{777}}) {
        ScriptObject* list = Call<ScriptObject*>("EntryRegistry_ListNamed", &empty);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(StandInRuntime::ArrayCapacity(list), 0u);
    }
}

TEST_F(IdRegistryCallsTest, NamesAreRegisteredOnceReadBackAndRemoved) {
    const std::u16string north = u"north \u00e9", south = u"south";
    const ScriptStringView northView = View(north), southView = View(south);
    uint64_t first = 0, second = 0, again = 0;
    Call<void>("NameRegistry_Register", &northView, &first);
    Call<void>("NameRegistry_Register", &southView, &second);
    Call<void>("NameRegistry_Register", &northView, &again);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(again, first) << "a name keeps its id";
    // Which name gets the smaller id is left open, so the expected pair is ordered here to match
    // the sorted list.
    EXPECT_EQ(ListIds("NameRegistry_ListIds"), (std::vector<uint64_t>{std::min(first, second), std::max(first, second)}));
    EXPECT_TRUE(Call<bool>("NameRegistry_Contains", &first));
    EXPECT_EQ(Text("NameRegistry_GetName", first), "north \xc3\xa9");

    Call<void>("NameRegistry_Remove", &first);
    EXPECT_FALSE(Call<bool>("NameRegistry_Contains", &first));
    EXPECT_EQ(Text("NameRegistry_GetName", first), "");
    Call<void>("NameRegistry_Remove", &first);  // removing again does nothing
    EXPECT_EQ(ListIds("NameRegistry_ListIds"), (std::vector<uint64_t>{second}));
    // Only the upper half is set, so the whole 64-bit value has to take part in the lookup.
    uint64_t unknown = 0xFFFFFFFF00000000;
    EXPECT_FALSE(Call<bool>("NameRegistry_Contains", &unknown));
}

TEST_F(IdRegistryCallsTest, AnEmptyListWritesBackWithTheEmptyStatus) {
    uint64_t buffer[2] = {5, 5};
    ScriptOutArray out{buffer, 2, 0};
    // Called directly because the ListIds helper drops the status, which is what this test is
    // about.
    Call<void>("EntryRegistry_ListIds", &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
}

}  // namespace
}  // namespace orrery
