// Module block 04B of the multi-module component as scripts call it: the
// checked object-record list, its live count, its errors and that no list
// write runs the live check, also against a plain model under random
// operation sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bindings/components/multi_module/module_block02_bindings.h"
#include "bindings/components/multi_module/module_block04b_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds the full entry name for a block 04B operation. The returned string is a temporary that
// lasts until the end of the full expression, so take c_str() inside the call itself and do not
// keep the pointer.
std::string Op(const char* name) { return ModuleEntry("04B", name); }

using Rows = std::vector<std::string>;

// Records as "id a b c" lines, NaN included, for comparison and messages.
Rows RowsOf(const std::vector<ModuleObjectRecord>& records) {
    Rows rows;
    for (const ModuleObjectRecord& r : records) {
        char line[96];
        // Text makes two NaN values compare equal, which a float comparison would not. %g keeps
        // six significant digits, so floats that differ beyond that look the same here. Three
        // integers and one %g number fit well within the 96 characters.
        std::snprintf(line, sizeof line, "%d %d %d %g", r.objectId, r.a, r.b, static_cast<double>(r.c));
        rows.push_back(line);
    }
    return rows;
}

// Fixture for block 04B with three live entities to record. SetUp switches the module to not live,
// so a live check run by a list write would raise the restart flag, and TearDown fails the test if
// that flag is up.
class Module04BCallsTest : public MultiModuleCallTest {
protected:
    void SetUp() override {
        MultiModuleCallTest::SetUp();
        for (ScriptObject*& object : objects) object = runtime->Keep(NewEntity(u"recorded"));
        g_moduleLive = false;  // no list write may raise the restart flag
    }
    void TearDown() override {
        // Read before the base class tears down, since it goes through the native component.
        EXPECT_EQ(Native()->runtimeState->restart, 0);
        MultiModuleCallTest::TearDown();
    }
    // Returns a copy, so a result taken earlier does not change when a later operation edits the
    // native list.
    std::vector<ModuleObjectRecord> Stored() {
        const ModuleObjectRecordList& list = Native()->settings->block04B.records;
        return std::vector<ModuleObjectRecord>(list.begin(), list.end());
    }
    Rows Records() { return RowsOf(Stored()); }
    int32_t IdOf(int i) { return ManagedWrapper_ToInstanceId(objects[i]); }
    void Add(ScriptObject* object, int32_t a, int32_t b, float c) {
        Call<void>(Op("AddRecord").c_str(), &accessor, object, a, b, c);
    }
    // The message of the index error the call raised, or "".
    template <class R = void, class... Args>
    std::string IndexError(const char* name, Args... arguments) {
        // The call is made twice, once for the exception class and once for the message. That
        // works because a rejected index changes nothing, so the second attempt fails in the same
        // way. R has to be given for entries that return a value.
        EXPECT_EQ(RaisedClass<R>(Op(name).c_str(), &accessor, arguments...),
                  "System.IndexOutOfRangeException")
            << name;
        return Raised(Op(name).c_str(), &accessor, arguments...);
    }

    ScriptObject* objects[3] = {};
};

TEST_F(Module04BCallsTest, RecordsAreClampedAndCheckedWithoutTheLiveCheck) {
    ChangeTrackingEnabled = 1;
    // The integers 2 and 7 and the NaN are all expected back unchanged, so NaN passes the float's
    // limits. There is one round of notification and no live check.
    EXPECT_EQ(EventsOf(Op("AddRecord"), objects[0], int32_t{2}, int32_t{7}, kNaN),
              (Events{"sync0", "dirty", "dispatch"}));
    EXPECT_EQ(Records(), RowsOf({{IdOf(0), 2, 7, kNaN}}));
    EXPECT_EQ(EventsOf(Op("SetIntegerAAt"), int32_t{0}, int32_t{10}), (Events{"sync0", "dirty", "dispatch"}));
    EXPECT_EQ(Stored()[0].a, 4);
    // Emptied so that the comparison after the index error sees just what the failing calls
    // reported.
    events.clear();
    // With one record stored, index 1 is the first one outside. The message must name both the
    // index given and the highest valid one.
    const std::string message = IndexError("RemoveRecordAt", int32_t{1});
    EXPECT_NE(message.find("Index 1"), std::string::npos) << message;
    EXPECT_NE(message.find("highest valid index 0"), std::string::npos) << message;
    EXPECT_EQ(events, Events{}) << "an index error notifies nothing";

    Add(objects[1], 9, -5, -1.0f);
    // Adding clamps like the setters do: 9 becomes 4 and -1.0 becomes 0, while the second integer
    // has no range and keeps -5.
    EXPECT_EQ(Records()[1], RowsOf({{IdOf(1), 4, -5, 0.0f}})[0]);
    // The setters are tried at the opposite ends: -3 rises to 0, 1e9 falls to the upper limit, and
    // INT_MIN passes through the unlimited integer.
    Call<void>(Op("SetIntegerAAt").c_str(), &accessor, int32_t{1}, int32_t{-3});
    Call<void>(Op("SetFloatCAt").c_str(), &accessor, int32_t{1}, 1e9f);
    Call<void>(Op("SetIntegerBAt").c_str(), &accessor, int32_t{1}, INT_MIN);
    EXPECT_EQ(Records()[1], RowsOf({{IdOf(1), 0, INT_MIN, kModuleLimitH1}})[0]);
    EXPECT_EQ(Call<int32_t>(Op("GetIntegerBAt").c_str(), &accessor, int32_t{1}), INT_MIN);
    EXPECT_EQ(Call<float>(Op("GetFloatCAt").c_str(), &accessor, int32_t{1}), kModuleLimitH1);
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{1}), objects[1]);
    // Two records are stored, so 2 is one past the end. The extremes would expose an index check
    // done with a wrapping or signed-only comparison.
    for (const int32_t index : {-1, 2, INT_MAX, INT_MIN}) {
        EXPECT_NE(IndexError<float>("GetFloatCAt", index).find("highest valid index 1"), std::string::npos);
        IndexError("SetObjectAt", index, objects[2]);
    }
}

TEST_F(Module04BCallsTest, ObjectsMustResolveToBeAddedOrRemovedEvenWithoutAComponent) {
    ScriptObject* gone = DestroyedEntity();
    // A null reference and a wrapper whose native object is gone must be treated alike: the call
    // raises, names the object argument and notifies nothing.
    for (ScriptObject* object : {static_cast<ScriptObject*>(nullptr), gone}) {
        events.clear();
        EXPECT_EQ(RaisedClass(Op("AddRecord").c_str(), &accessor, object, 0, 0, 0.0f),
                  "System.NullReferenceException");
        EXPECT_NE(Raised(Op("RemoveRecordsOf").c_str(), &accessor, object).find("object"), std::string::npos);
        EXPECT_EQ(events, Events{});
        ModuleAccessor missing{};
        EXPECT_NE(Raised(Op("AddRecord").c_str(), &missing, object, 0, 0, 0.0f).find("object"),
                  std::string::npos)
            << "the object is tested before the component";
    }
    EXPECT_TRUE(Records().empty());
    ModuleAccessor missing{};
    // With an object that resolves, the same empty accessor now gets past the object test, and the
    // message names self instead.
    EXPECT_NE(Raised(Op("AddRecord").c_str(), &missing, objects[0], 0, 0, 0.0f).find("self"),
              std::string::npos);
}

TEST_F(Module04BCallsTest, ALoneRecordOfAVanishedObjectCountsAsNone) {
    ScriptObject* doomed = nullptr;
    // The slot keeps the wrapper reachable after its native object is destroyed, so it can still
    // be passed around. It is emptied at the end.
    ScriptSlot_Store(&doomed, NewEntity(u"doomed"));
    Add(doomed, 1, 1, 1.0f);
    Call<void>("Object_DestroyImmediate", doomed);
    // The record is still in storage, but a single record whose object no longer resolves is
    // reported as a count of 0. Index checks use the same count, so even index 0 is out of range
    // and the highest valid index is -1.
    EXPECT_EQ(Call<int32_t>(Op("GetRecordCount").c_str(), &accessor), 0);
    EXPECT_NE(IndexError<ScriptObject*>("GetObjectAt", int32_t{0}).find("highest valid index -1"),
              std::string::npos);
    Add(objects[0], 3, 3, 3.0f);
    EXPECT_EQ(Records(), RowsOf({{IdOf(0), 3, 3, 3.0f}})) << "the stale record is dropped";

    // Among two records a stale one stays visible and reads as no object.
    Add(objects[1], 0, 0, 0.0f);
    // Replacing an object accepts null, unlike adding one. Record 0 now names nothing, yet with
    // two records the count stays 2.
    Call<void>(Op("SetObjectAt").c_str(), &accessor, int32_t{0}, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<int32_t>(Op("GetRecordCount").c_str(), &accessor), 2);
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{0}), nullptr);
    // Taking away the good record leaves the null one alone, so one removal moves the reported
    // count from 2 to 0.
    Call<void>(Op("RemoveRecordAt").c_str(), &accessor, int32_t{1});
    EXPECT_EQ(Call<int32_t>(Op("GetRecordCount").c_str(), &accessor), 0) << "one record left, naming nothing";
    ScriptSlot_Store(&doomed, nullptr);
}

TEST_F(Module04BCallsTest, RemovalKeepsTheOrderOfTheOthers) {
    ChangeTrackingEnabled = 1;
    for (int i : {0, 1, 0}) Add(objects[i], i, i, 0.0f);
    // objects[2] is not in the list. Removing an object that resolves but matches nothing is no
    // error and still notifies.
    EXPECT_EQ(EventsOf(Op("RemoveRecordsOf"), objects[2]), (Events{"sync0", "dirty", "dispatch"}));
    EXPECT_EQ(Records().size(), 3u);
    // The list names objects 0, 1, 0, so one call has to take out both the first and the last
    // record and keep the middle one.
    Call<void>(Op("RemoveRecordsOf").c_str(), &accessor, objects[0]);
    EXPECT_EQ(Records(), RowsOf({{IdOf(1), 1, 1, 0.0f}}));
    // The list becomes 1, 0, 2. Removing index 0 must leave 0 before 2, which a removal that moves
    // the last record into the gap would get wrong.
    for (int i : {0, 2}) Add(objects[i], i, i, 0.0f);
    Call<void>(Op("RemoveRecordAt").c_str(), &accessor, int32_t{0});
    EXPECT_EQ(Records(), RowsOf({{IdOf(0), 0, 0, 0.0f}, {IdOf(2), 2, 2, 0.0f}}));
}

// Random operations with live, vanished and null objects and indices in and
// out of range, against a vector: records, counts, which calls raise, and
// that the live check never runs.
TEST_F(Module04BCallsTest, CheckedRecordListFollowsItsModel) {
    ScriptObject* doomed = nullptr;
    ScriptSlot_Store(&doomed, NewEntity(u"doomed"));
    // Taken while the object still exists, because the model has to name it after it is destroyed.
    const int32_t doomedId = ManagedWrapper_ToInstanceId(doomed);
    Add(doomed, 0, 0, 0.0f);
    Call<void>("Object_DestroyImmediate", doomed);
    // The run starts with a lone stale record on both sides, so the special case is in play from
    // the first step.
    std::vector<ModuleObjectRecord> model{{doomedId, 0, 0, 0.0f}};
    const std::set<int32_t> deadIds = {0, doomedId};
    // Mirrors the counting rule: a single record with a dead id counts as 0, while two or more
    // count in full even if some are dead. A null object has id 0, hence its place in deadIds.
    auto liveCount = [&] {
        return model.size() == 1 && deadIds.count(model[0].objectId) ? size_t{0} : model.size();
    };
    // The fixed seed makes a failing step number reproducible.
    std::mt19937 random(4);
    for (int step = 0; step < 2000; ++step) {
        const auto [which, object, resolves, listedId, index] =
            RandomListStep(random, 7, objects, doomed, model.size());
        const int32_t id = static_cast<int32_t>(listedId);
        // Gives -4 to 8, which goes beyond both ends of the first integer's range of 0 to 4.
        const int32_t value = static_cast<int32_t>(random() % 13) - 4;
        // Settled before the operation runs, as the operation changes the count. It uses
        // liveCount(), so index 0 of a lone stale record is outside. The sign is tested before the
        // cast, which would turn -1 into a huge number.
        const bool inside = index >= 0 && static_cast<size_t>(index) < liveCount();
        events.clear();
        switch (which) {
            case 0:
                if (model.size() > 4) continue;  // short lists reach a lone stale record often
                if (StepSucceeds(resolves, step, Op("AddRecord"), object, value, value, float(value))) {
                    // Adding drops a lone stale record first, so the new one takes its place. If
                    // the model is already empty, clearing it does nothing.
                    if (liveCount() == 0) model.clear();
                    // A value of 8 gives the record 4, 8, 8, and -4 gives 0, -4, 0. The model
                    // leaves out the float's upper limit, so the drawn values have to stay below
                    // kModuleLimitH1.
                    model.push_back({id, std::clamp(value, 0, 4), value, std::max(0.0f, float(value))});
                }
                break;
            case 1:
                if (StepSucceeds(inside, step, Op("RemoveRecordAt"), index))
                    model.erase(model.begin() + index);
                break;
            case 2:
                // Success depends on the object resolving and not on it being listed; with no
                // match the model simply stays the same. Records of the vanished object cannot be
                // removed this way, because it no longer resolves.
                if (StepSucceeds(resolves, step, Op("RemoveRecordsOf"), object))
                    std::erase_if(model, [id](const ModuleObjectRecord& r) { return r.objectId == id; });
                break;
            case 3:
                // Just the index decides here. Null and vanished objects are stored too, which is
                // how stale records keep coming back into the list.
                if (StepSucceeds(inside, step, Op("SetObjectAt"), index, object)) model[index].objectId = id;
                break;
            case 4:
                if (StepSucceeds(inside, step, Op("SetIntegerAAt"), index, value))
                    model[index].a = std::clamp(value, 0, 4);
                break;
            case 5: {
                // This entry may either raise or answer, so the raw result is taken. Its value is
                // compared only when no exception is expected.
                ScriptCallResult<int32_t> got =
                    runtime->CallInternal<int32_t>(Op("GetIntegerAAt").c_str(), &accessor, index);
                EXPECT_EQ(got.exception == nullptr, inside) << step;
                if (inside) {
                    EXPECT_EQ(got.value, model[index].a) << step;
                }
                break;
            }
            default:
                EXPECT_EQ(Call<int32_t>(Op("GetRecordCount").c_str(), &accessor),
                          static_cast<int32_t>(liveCount()));
                break;
        }
        // Stops at the first difference, since the later steps would all be judged against a model
        // that has already diverged.
        ASSERT_EQ(Records(), RowsOf(model)) << "step " << step << " operation " << which;
        EXPECT_EQ(std::count(events.begin(), events.end(), "live"), 0) << step;
    }
    ScriptSlot_Store(&doomed, nullptr);
}

TEST_F(Module04BCallsTest, MissingComponentCountsNoneAndRaisesEverywhereElse) {
    g_moduleLive = true;
    // The shorter entries stand for both integers, as "::SetInteger" begins the names of the A and
    // the B setter. GetRecordCount is left out because it answers 0 without a component.
    const char* const raising[] = {"::AddRecord",   "::RemoveRecordAt", "::RemoveRecordsOf",
                                   "::SetObjectAt", "::SetInteger",     "::SetFloatCAt",
                                   "::GetObjectAt", "::GetInteger",     "::GetFloatCAt"};
    ExpectNullComponentAnswers(Module04BBindings_Table(), {}, raising);
}

}  // namespace
}  // namespace orrery
