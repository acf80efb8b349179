// The 2D physics entry-table entry points as scripts call them on a started
// library: entries made, changed and read under the table and entry locks,
// and the fixed answers for handles that name no entry.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#include "bindings/physics2d/physics_entry_table_bindings.h"
#include "library/physics_call_test_support.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the physics entry-table entry points by name on a started library and compares their
// answers with the records and locks behind them. Create makes an entry and returns a 64-bit
// handle whose low 32 bits are a slot number counted from 1; Value16 reads an entry back through
// its entry point, while Entry reaches the record directly. Some tests set manager->settings to
// null to see the answers without a table, and must store the saved pointer back before they use
// an entry again. A lock whose state reads 0 is held by nobody, which is how the tests see that a
// call released what it took.
class PhysicsEntryTableCallsTest : public PhysicsCallTest {
protected:
    void SetUp() override {
        PhysicsCallTest::SetUp();
        // Entry and the lock checks follow this pointer without testing it. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_NE(settings->entryTable, nullptr);
    }
    // The handle comes back through the out parameter, not as a return value. 0 names no entry,
    // and it is also what a caller gets while there is no settings object.
    uint64_t Create(uint64_t payload) {
        uint64_t handle = 0;
        Call<void>("PhysicsEntryHandle_Create", payload, &handle);
        return handle;
    }
    // Goes past the entry points and takes no lock, so use it only while no other thread changes
    // the table. The cast drops the upper half of the handle, so a stale handle reaches whatever
    // now sits in the slot. Low half 1 gives entries[0]; handle 0 would wrap round to index
    // 0xFFFFFFFF and must not be passed.
    PhysicsEntry2D& Entry(uint64_t handle) const {
        return settings->entryTable->entries[static_cast<uint32_t>(handle) - 1];
    }
    PhysicsEntryValue16 Value16(uint64_t handle) {
        PhysicsEntryValue16 out{};
        Call<void>("PhysicsEntryHandle_GetValue16", &handle, &out);
        return out;
    }
};

TEST_F(PhysicsEntryTableCallsTest, EntriesStartWithTheirDefaultsAndKeepWhatIsSet) {
    const uint64_t handle = Create(42);
    EXPECT_EQ(handle & 0xFFFFFFFFu, 1u) << "1 names the first record";
    EXPECT_TRUE(Call<bool>("PhysicsEntryHandle_IsValid", &handle));
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &handle), 1);
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueB", &handle), 0);
    EXPECT_TRUE(Call<bool>("PhysicsEntryHandle_GetFlagC", &handle));
    // The 16-byte value shows the same record in another layout: count is value A and word is
    // value B. That is why a new entry gives count 1 and word 0 here.
    PhysicsEntryValue16 value = Value16(handle);
    EXPECT_EQ(value.payload, 42u);
    EXPECT_EQ(value.word, 0u);
    EXPECT_EQ(value.count, 1u);

    Call<void>("PhysicsEntryHandle_SetValueA", &handle, int32_t{5});
    Call<void>("PhysicsEntryHandle_SetValueB", &handle, int32_t{-3});
    Call<void>("PhysicsEntryHandle_SetPayload", &handle, uint64_t{77});
    Call<void>("PhysicsEntryHandle_SetFlagC", &handle, uint8_t{0});
    EXPECT_FALSE(Call<bool>("PhysicsEntryHandle_GetFlagC", &handle));
    // 0x80 is nonzero but has its lowest bit clear, so a flag kept by masking that bit would read
    // 0. The check on the record itself shows that any nonzero byte is turned into 1.
    Call<void>("PhysicsEntryHandle_SetFlagC", &handle, uint8_t{0x80});
    EXPECT_EQ(Entry(handle).c, 1) << "stored as 1";
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &handle), 5);
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueB", &handle), -3);
    value = Value16(handle);
    EXPECT_EQ(value.payload, 77u);
    // word carries the bits of B unsigned, so -3 comes back as 0xFFFFFFFD.
    EXPECT_EQ(value.word, static_cast<uint32_t>(-3));
    EXPECT_EQ(value.count, 5u);
    // Both locks are back to 0 after a run of setters and getters, so none of those calls left the
    // table or the entry locked.
    EXPECT_EQ(settings->entryTable->lock.state.load(), 0u);
    EXPECT_EQ(Entry(handle).lock->state.load(), 0u);
}

TEST_F(PhysicsEntryTableCallsTest, StaleHandlesAreReportedAndAnsweredWithFixedValues) {
    const uint64_t handle = Create(9);
    Call<void>("PhysicsEntryHandle_Destroy", &handle);
    // The new entry must land in the slot just freed, or the old handle would only name an empty
    // place. With the slot taken, the two handles differ in the upper half alone, and that half
    // has to tell them apart.
    const uint64_t reused = Create(10);
    ASSERT_EQ(reused & 0xFFFFFFFFu, handle & 0xFFFFFFFFu) << "the slot is taken again";
    // 0 names no slot, and 7 names one that this test was not given, since both entries it made
    // used the same slot.
    const uint64_t zero = 0, pastTheEnd = 7;
    for (const uint64_t stale : {handle, zero, pastTheEnd}) {
        SCOPED_TRACE(stale);
        EXPECT_FALSE(Call<bool>("PhysicsEntryHandle_IsValid", &stale));
        // The destroyed entry's setters change nothing of the new one.
        Call<void>("PhysicsEntryHandle_SetValueA", &stale, int32_t{9});
        // Started after the validity test and the setter, so the count below covers the four
        // getters and nothing else.
        LogCapture log;
        EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &stale), 1);
        EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueB", &stale), 0);
        EXPECT_TRUE(Call<bool>("PhysicsEntryHandle_GetFlagC", &stale));
        const PhysicsEntryValue16 value = Value16(stale);
        EXPECT_EQ(value.payload, 0u);
        EXPECT_EQ(value.word, 0u);
        EXPECT_EQ(value.count, 1u);
        ASSERT_EQ(log.Count(), 4u);
        // One report for each getter, in the order of the calls above: A, B, the flag, then the
        // 16-byte value.
        const int32_t lines[] = {0x728, 0x7B3, 0x70D, 0x737};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(log.Entries()[i].line, lines[i]);
            EXPECT_EQ(log.Entries()[i].kind, 0x200);
        }
        EXPECT_EQ(settings->entryTable->lock.state.load(), 0u) << "released on the stale path";
    }
    // Three stale setters tried to write 9; the entry now in the slot still has its default 1.
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &reused), 1);
}

TEST_F(PhysicsEntryTableCallsTest, WithoutASettingsObjectNothingIsValidAndGettersAnswerTheirFixedValues) {
    const uint64_t handle = Create(1);
    // Read once while the settings are in place, so that value holds 0xABCD and the 0 expected
    // later must have been written by the call.
    settings->settingsValue = 0xABCD;
    uint32_t value = 0;
    Call<void>("PhysicsEntryTable_GetSettingsValue", &value);
    EXPECT_EQ(value, 0xABCDu);
    manager->settings = nullptr;
    EXPECT_FALSE(Call<bool>("PhysicsEntryHandle_IsValid", &handle));
    LogCapture log;
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &handle), 1);
    EXPECT_TRUE(Call<bool>("PhysicsEntryHandle_GetFlagC", &handle));
    EXPECT_EQ(Value16(handle).count, 1u);
    // The three getters report one line each. IsValid ran before the capture began, and the setter
    // runs after this count, so neither is part of it.
    EXPECT_EQ(log.Count(), 3u);
    Call<void>("PhysicsEntryHandle_SetValueA", &handle, int32_t{4});
    EXPECT_EQ(Create(5), 0u);
    Call<void>("PhysicsEntryTable_GetSettingsValue", &value);
    EXPECT_EQ(value, 0u);
    manager->settings = settings;
    EXPECT_EQ(Call<int32_t>("PhysicsEntryHandle_GetValueA", &handle), 1) << "the setter did nothing";
}

TEST_F(PhysicsEntryTableCallsTest, WrappersReadAndChangeEntriesWholeAndAnswerStaleHandlesWithDefaults) {
    const uint64_t first = Create(10), second = Create(20);
    const uint64_t gone = Create(30);
    Call<void>("PhysicsEntryHandle_Destroy", &gone);
    EXPECT_EQ(Call<int32_t>("PhysicsEntryTable_CountLive"), 2);
    PhysicsEntryValue16 value{};
    // The index counts live entries from 0, so 1 is the second live one. Two are live, which makes
    // index 2 the first with no entry, and it answers with payload 0 and count 1.
    Call<void>("PhysicsEntryTable_GetValueAt", int32_t{1}, &value);
    EXPECT_EQ(value.payload, 20u);
    Call<void>("PhysicsEntryTable_GetValueAt", int32_t{2}, &value);
    EXPECT_EQ(value.payload, 0u) << "past the live entries";
    EXPECT_EQ(value.count, 1u);

    const PhysicsEntryValues12 set{7, -3, 5};
    EXPECT_TRUE(Call<bool>("PhysicsEntryHandle_SetValues", &second, &set));
    EXPECT_FALSE(Call<bool>("PhysicsEntryHandle_SetValues", &gone, &set));
    struct Case {
        const uint64_t* handle;
        uint64_t payload;
        PhysicsEntryValues12 expected;
    };
    // The values are given only when the payload passed in equals the one the entry holds. A live
    // handle with another payload gets the same defaults {1, 0, 1} as a stale handle.
    const Case cases[] = {{&second, 20, {7, -3, 1}},  // C kept as 0 or 1
                          {&second, 21, {1, 0, 1}},   // not the payload it watches
                          {&first, 10, {1, 0, 1}},
                          {&gone, 30, {1, 0, 1}}};
    for (const Case& c : cases) {
        PhysicsEntryValues12 values{};
        Call<void>("PhysicsEntryHandle_GetValuesFor", c.handle, c.payload, &values);
        EXPECT_EQ(std::memcmp(&values, &c.expected, sizeof values), 0) << c.payload;
    }

    // B is -3 from SetValues, so adding INT32_MIN would leave the 32-bit range; the sum stops at
    // INT32_MIN.
    Call<void>("PhysicsEntryHandle_AddToValueB", &second, int32_t{INT32_MIN}, &value);
    EXPECT_EQ(static_cast<int32_t>(value.word), INT32_MIN) << "held within the 32-bit range";
    Call<void>("PhysicsEntryHandle_AddToValueB", &gone, int32_t{4}, &value);
    EXPECT_EQ(value.count, 1u);

    // Watch replaces the payload and value A together and returns the entry as it then stands.
    // ExchangeWatch does the same but also returns the state before, so before must show the 99
    // written here.
    Call<void>("PhysicsEntryHandle_Watch", &first, uint64_t{99}, int32_t{6}, &value);
    EXPECT_EQ(value.payload, 99u);
    EXPECT_EQ(value.count, 6u);
    PhysicsEntryExchange2D exchange{};
    Call<void>("PhysicsEntryHandle_ExchangeWatch", &first, uint64_t{100}, int32_t{8}, &exchange);
    EXPECT_EQ(exchange.before.payload, 99u);
    EXPECT_EQ(exchange.after.payload, 100u);
    EXPECT_EQ(Value16(first).count, 8u);
    Call<void>("PhysicsEntryHandle_ExchangeWatch", &gone, uint64_t{1}, int32_t{2}, &exchange);
    EXPECT_EQ(exchange.after.count, 1u);
    EXPECT_EQ(exchange.after.payload, 0u);

    struct WeightCase {
        float weight;
        int32_t b;
    };
    // Rounded to the nearest (ties to even), held in range; NaN keeps B.
    const WeightCase weights[] = {{2.6f, 3}, {-2.5f, -2}, {1e20f, INT32_MAX}, {std::nanf(""), INT32_MAX}};
    for (const WeightCase& c : weights) {
        Call<void>("PhysicsEntryHandle_WatchWeighted", &second, uint64_t{77}, c.weight, int32_t{9}, &value);
        EXPECT_EQ(static_cast<int32_t>(value.word), c.b) << c.weight;
        EXPECT_EQ(value.payload, 77u);
        EXPECT_EQ(value.count, 9u);
    }
    Call<void>("PhysicsEntryHandle_WatchWeighted", &gone, uint64_t{77}, 1.0f, int32_t{9}, &value);
    EXPECT_EQ(value.count, 1u);

    // The 0xCC fill shows that each place is written even when its handle is stale. With onlyLive
    // 0 the stale place gets the defaults, count 1; with 1 it is all zero.
    for (int32_t onlyLive : {0, 1}) {
        PhysicsEntryValues48 three;
        std::memset(&three, 0xCC, sizeof three);
        Call<void>("PhysicsEntryTable_ReadThree", first, gone, second, onlyLive, &three);
        EXPECT_EQ(three.values[0].payload, 100u);
        EXPECT_EQ(three.values[1].count, onlyLive != 0 ? 0u : 1u) << "a stale handle's place";
        EXPECT_EQ(three.values[1].payload, 0u);
        EXPECT_EQ(three.values[2].payload, 77u);
    }

    manager->settings = nullptr;
    EXPECT_EQ(Call<int32_t>("PhysicsEntryTable_CountLive"), 0);
    EXPECT_FALSE(Call<bool>("PhysicsEntryHandle_SetValues", &first, &set));
    Call<void>("PhysicsEntryHandle_Watch", &first, uint64_t{5}, int32_t{5}, &value);
    EXPECT_EQ(value.payload, 0u);
    manager->settings = settings;
    // Still the 100 from ExchangeWatch: the Watch call made without settings did not reach the
    // entry.
    EXPECT_EQ(Value16(first).payload, 100u);
}

TEST_F(PhysicsEntryTableCallsTest, FindMatchingAnswersUpToFourLiveEntriesInTableOrderAfterTheSkip) {
    // After the change to the third entry and the loss of the fourth, the entries with default
    // values and payload 10 or 20 are at indexes 0, 1, 5, 6 and 7. That is five matches, one more
    // than a result holds; a skip of 2 leaves the last three.
    const uint64_t payloads[] = {10, 20, 10, 10, 30, 20, 10, 20};
    uint64_t handles[8];
    for (int i = 0; i < 8; ++i) handles[i] = Create(payloads[i]);
    const PhysicsEntryValues12 changed{7, -3, 1};
    ASSERT_TRUE(Call<bool>("PhysicsEntryHandle_SetValues", &handles[2], &changed));
    Call<void>("PhysicsEntryHandle_Destroy", &handles[3]);

    struct Place {
        uint64_t payload;
        uint32_t a;
    };
    struct Case {
        uint64_t first, second;  // equal: the one-payload entry point
        PhysicsEntryValues12 values;
        int32_t skip;
        Place expected[4];
    };
    const PhysicsEntryValues12 defaults{1, 0, 1};
    const Case cases[] = {
        {10, 20, defaults, 0, {{10, 1}, {20, 1}, {20, 1}, {10, 1}}},  // the fifth match left out
        {10, 20, defaults, 2, {{20, 1}, {10, 1}, {20, 1}, {0, 0}}},
        {10, 20, defaults, -5, {{10, 1}, {20, 1}, {20, 1}, {10, 1}}},
        {10, 10, defaults, 0, {{10, 1}, {10, 1}, {0, 0}, {0, 0}}},   // neither the changed nor the destroyed
        {10, 10, {7, -3, 9}, 0, {{10, 7}, {0, 0}, {0, 0}, {0, 0}}},  // C compared as 0 or 1
        {10, 10, {7, -3, 0}, 0, {}},
        {30, 30, defaults, 1, {}},
    };
    for (const Case& c : cases) {
        PhysicsEntryValues64 out;
        std::memset(&out, 0xCC, sizeof out);
        if (c.first == c.second) {
            Call<void>("PhysicsEntryTable_FindMatching", c.first, &c.values, c.skip, &out);
        } else {
            Call<void>("PhysicsEntryTable_FindMatchingEither", c.first, c.second, &c.values, c.skip, &out);
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out.values[i].payload, c.expected[i].payload) << c.first << "/" << c.second << " skip " << c.skip
                                                                    << " place " << i;
            // count is value A, so the one changed entry shows 7 here and the default ones 1. An
            // unused place must be 0 in both fields, not the 0xCC put there before the call.
            EXPECT_EQ(out.values[i].count, c.expected[i].a) << c.first << " place " << i;
        }
    }

    manager->settings = nullptr;
    PhysicsEntryValues64 out;
    std::memset(&out, 0xCC, sizeof out);
    Call<void>("PhysicsEntryTable_FindMatching", uint64_t{10}, &defaults, int32_t{0}, &out);
    manager->settings = settings;
    const PhysicsEntryValues64 zero{};
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0) << "no table: nothing found";
}

// The getters of A, B and C wait for the entry's own lock inside the table's
// read lock; the 16-byte getter does not take the entry's lock at all.
TEST_F(PhysicsEntryTableCallsTest, GettersTakeTheEntryLockInsideTheTableLockAndTheValueGetterNone) {
    const uint64_t handle = Create(3);
    Call<void>("PhysicsEntryHandle_SetValueA", &handle, int32_t{5});
    // Both lock addresses are taken before a second thread starts, because Entry reads the table
    // without locking it.
    RwLock64* entryLock = Entry(handle).lock;
    RwLock64* tableLock = &settings->entryTable->lock;
    RwLock64_WriteLock(entryLock);
    std::future<PhysicsEntryValue16> value16 = std::async(std::launch::async, [&] {
        PhysicsEntryValue16 out{};
        PhysicsEntryHandle_GetValue16(&handle, &out);
        return out;
    });
    ASSERT_EQ(value16.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the 16-byte getter waited for the entry's lock";
    EXPECT_EQ(value16.get().payload, 3u);

    std::future<int32_t> a = std::async(std::launch::async, [&] { return PhysicsEntryHandle_GetValueA(&handle); });
    // The reader is inside the table's lock, waiting for the entry's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The masked bits of the state read 1 with a single reader inside. Waiting for that first
    // proves the getter has passed the table's lock, so the timeout below can only come from the
    // entry's lock, not from a thread slow to start.
    while ((tableLock->state.load() & 0x1FFFFF) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(tableLock->state.load() & 0x1FFFFF, 1u);
    EXPECT_EQ(a.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    RwLock64_WriteUnlock(entryLock);
    // 5 is the value set above; the fixed answer for a bad handle would be 1. get returns only
    // after the getter has, so the lock states may be read after it and not before.
    EXPECT_EQ(a.get(), 5);
    EXPECT_EQ(tableLock->state.load(), 0u);
    EXPECT_EQ(entryLock->state.load(), 0u);
}

}  // namespace
}  // namespace orrery
