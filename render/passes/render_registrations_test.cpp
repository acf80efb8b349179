/*
 * Checks the named callback table, lookup, normalise and id sorting helpers, the camera pass
 * forward and the render loop defaults, with hooks standing in for the services they call. The
 * callback tests share a fixture that installs an owner hook and records the announced names, then
 * unregisters the table before taking the hook away. Hook bodies are plain functions or lambdas
 * without captures, so what they record goes through static or global variables, or through the
 * registry pointer handed back to them. The id sorting test also needs the identity tables up
 * before it makes objects and destroys those objects before shutting the tables down.
 */
#include "render/passes/render_registrations.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "core/containers/callback_list.h"
#include "core/hashing/crc32.h"
#include "objects/identity/identity_test_support.h"
#include "objects/identity/object_id_queries.h"
#include "objects/identity/object_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class NamedCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        // The address of `announced` becomes the registry pointer, which comes back as the first
        // argument of Announce. That is how a static function reaches this fixture's vector.
        owner.emplace(g_namedCallbackOwner, NamedCallbackOwner{&announced, &Announce});
    }
    void TearDown() override {
        // Unregistering comes first, while the owner hook is still installed, so no table is left
        // over for the next test.
        NamedCallbackTable_Unregister();
        owner.reset();
    }
    // Optional because the hook is installed in SetUp and removed in TearDown, not at the
    // fixture's construction and destruction.
    std::optional<ScopedHooks<NamedCallbackOwner>> owner;
    static void Noop(void*) {}
    static void Announce(void* registry, const char* name, const char*) {
        static_cast<std::vector<std::string>*>(registry)->push_back(name);
    }
    std::vector<std::string> announced;
};

TEST_F(NamedCallbacks, KeysAreTheCrc32OfTheNameAsZlibComputesIt) {
    // "123456789" is the customary check input for CRC-32, and its well-known result is the
    // constant compared below. The other names are checked against zlib alone.
    const char* names[] = {"123456789", "OnBeginFrame", "a", ""};
    for (const char* name : names) NamedCallbackTable_Register({name, Noop, nullptr, nullptr});
    NamedCallbackTable* table = NamedCallbackTable_Get();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count, 4);
    EXPECT_EQ(table->keys[0], 0xCBF43926u);
    for (int i = 0; i < 4; ++i) {
        const uint32_t reference = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(names[i]), static_cast<uInt>(std::strlen(names[i]))));
        EXPECT_EQ(table->keys[i], reference) << names[i];
        // Slots fill in registration order, so finding the key of the i-th name gives i.
        EXPECT_EQ(NamedCallbackTable_Find(reference), i);
    }
    EXPECT_EQ(announced, std::vector<std::string>(names, names + 4));
}

TEST_F(NamedCallbacks, SeventeenthRegistrationIsReportedAndIgnored) {
    std::vector<std::string> names;
    // One name more than the table holds. The strings are all built before the first registration,
    // so growth of the vector can't move characters that a registered pointer refers to.
    for (int i = 0; i < kNamedCallbackCapacity + 1; ++i) names.push_back("callback" + std::to_string(i));
    LogCapture log;
    for (const std::string& name : names) NamedCallbackTable_Register({name.c_str(), Noop, Noop, nullptr});
    EXPECT_EQ(NamedCallbackTable_Get()->count, kNamedCallbackCapacity);
    EXPECT_EQ(log.Count(), 1u);
    // The last name is the one that did not fit, and -1 is the answer for a key that is not in the
    // table.
    EXPECT_EQ(NamedCallbackTable_Find(Crc32_Hash(names.back().data(), names.back().size())), -1);
    EXPECT_EQ(announced.size(), names.size()) << "the name is still announced";
}

TEST_F(NamedCallbacks, WithoutTheOwningServiceNothingIsStoredButTheNameIsAnnounced) {
    // With a null registry the table has no owner to live in, yet registerName is still called.
    owner->Edit().registry = nullptr;
    int announcedCount = 0;
    // A lambda without captures converts to the hook's function pointer but can't see the local
    // count, so it goes through this static pointer.
    static int* counter = nullptr;
    counter = &announcedCount;
    owner->Edit().registerName = [](void*, const char*, const char*) { ++*counter; };
    NamedCallbackTable_Register({"OnBeginFrame", Noop, nullptr, nullptr});
    EXPECT_EQ(NamedCallbackTable_Get(), nullptr);
    EXPECT_EQ(announcedCount, 1);
}

TEST_F(NamedCallbacks, FrameResetClearsTheFlagsFromTheGlobalListOnlyWhileRegistered) {
    NamedCallbackTable_Register({"a", Noop, nullptr, nullptr});
    NamedCallbackTable_Register({"b", Noop, nullptr, nullptr});
    CallbackList* list = &GlobalCallbacks_Get()->lists[kNamedCallbackResetListIndex];
    // Taken after both registrations, so it already includes the reset entry. Falling to `live -
    // 1` after unregistering shows that two registrations added one entry, not two.
    const uint32_t live = list->count;
    NamedCallbackTable* table = NamedCallbackTable_Get();
    table->flags[0] = table->flags[1] = 1;
    CallbackList_InvokeAll(list);
    EXPECT_EQ(table->flags[0], 0);
    EXPECT_EQ(table->flags[1], 0);
    NamedCallbackTable_Unregister();
    EXPECT_EQ(NamedCallbackTable_Get(), nullptr);
    EXPECT_EQ(list->count, live - 1) << "the reset is listed once and taken off again";
    CallbackList_InvokeAll(list);  // nothing left to reset, no table to touch
}

TEST(LookupTableWithFallback, ZeroFallsBackToTheFirstColumnAndOutsideIsRefused) {
    // Three rows of two columns: {5, 0}, {7, 9}, {0, 0}. Row 0, column 1 holds 0 and so gives
    // column 0's 5; row 1, column 1 holds 9 and gives it directly; row 2 has 0 in both and gives
    // 0, still as a success.
    const int32_t entries[] = {5, 0, 7, 9, 0, 0};
    const LookupTable table{entries};
    struct Case {
        int32_t row, column;
        bool ok;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 0, true, 5}, {0, 1, true, 5},   {1, 1, true, 9},    {1, 0, true, 7},   {2, 0, true, 0},
        {2, 1, true, 0}, {3, 0, false, -1}, {-1, 0, false, -1}, {0, 2, false, -1}, {0, -1, false, -1},
    };
    for (const Case& c : cases) {
        // No entry is -1, so finding it afterwards shows that a refused lookup leaves the output
        // alone.
        int32_t out = -1;
        EXPECT_EQ(LookupTable_WithFallback(table, c.row, c.column, &out), c.ok) << c.row << "," << c.column;
        EXPECT_EQ(out, c.expected) << c.row << "," << c.column;
    }
}

TEST(Vector3Normalize, UnitLengthInTheSameDirection) {
    // The length is sqrt(9 + 0 + 16) = 5, which gives 3/5, 0 and -4/5; the sign must survive.
    const Vector3f v{3.0f, 0.0f, -4.0f};
    Vector3f out{};
    Vector3_Normalize(&out, &v);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, -0.8f);
}

// Ids sort by their objects' ordering values once; the sorted byte keeps a
// later call from sorting again until whoever edits the ids clears it.
TEST(IdListSortByOrder, SortsOnceUntilTheListIsMarkedUnsorted) {
    IdentityTables_Init();
    // Static so that the hook's lambda can read it without a capture. It outlives the test body,
    // hence the clear at the end.
    static std::vector<std::pair<const EngineObject*, float>> values;
    ScopedHooks<ObjectIdQueryHooks> hooks(g_objectIdQueryHooks,
                                          {[](const EngineObject* o) {
                                               for (const auto& [object, value] : values)
                                                   if (object == o) return value;
                                               return 0.0f;
                                           },
                                           nullptr});
    std::vector<testing::TestObject*> objects;
    SortedIdList list;
    LabeledArray_Init(list.ids, 1);
    for (float value : {3.0f, -1.0f, 2.0f}) {
        testing::TestObject* o = testing::MakeObject();
        Object_RegisterNewInstance(o);
        objects.push_back(o);
        values.push_back({o, value});
        LabeledArray_PushBack(list.ids, o->instanceId);
    }
    // The values were given as 3, -1, 2, so ascending order is the second object, the third, then
    // the first.
    const int32_t byValue[3] = {objects[1]->instanceId, objects[2]->instanceId, objects[0]->instanceId};

    LabeledArray<int32_t>* sorted = IdList_SortByOrder(&list);
    EXPECT_EQ(sorted, &list.ids);
    EXPECT_EQ(std::vector<int32_t>(sorted->begin(), sorted->end()),
              std::vector<int32_t>(byValue, byValue + 3));
    EXPECT_EQ(list.sorted, 1);

    std::swap(list.ids[0], list.ids[2]);  // an edit that forgot to clear the byte
    IdList_SortByOrder(&list);
    EXPECT_EQ(list.ids[0], byValue[2]) << "an unchanged list is not sorted again";
    // Clearing the byte is the signal for the next call to sort; the swapped ids then return to
    // ascending order.
    list.sorted = 0;
    IdList_SortByOrder(&list);
    EXPECT_EQ(list.ids[0], byValue[0]);

    LabeledArray_FreeAndReset(list.ids);
    // The static list holds raw object pointers, so it is emptied before the objects are
    // destroyed.
    values.clear();
    for (testing::TestObject* o : objects) Object_Destroy(o);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery

#include <vector>

#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

struct ForwardCall {
    void* pipeline;
    int32_t mode;
    void* target;
    void* second;
};
// Global because the hook's lambda captures nothing; the test clears it first so that earlier
// calls don't count.
std::vector<ForwardCall> g_forwarded;

TEST(CameraPassForward, RunsTheRoutineOnlyWithObjectAndTarget) {
    g_forwarded.clear();
    ScopedHooks<CameraPassHooks> routine(
        g_cameraPassHooks, {[](void* pipeline, int32_t mode, void* target, void* second) {
            g_forwarded.push_back({pipeline, mode, target, second});
        }});
    // These integers serve as distinct addresses; their values are not read. Different addresses
    // let the checks below notice swapped arguments.
    int pipeline = 0, second = 0, target = 0;
    const CameraPassOwner owner{&pipeline, &second};
    CameraPass_ForwardToPipeline(&owner, 2, nullptr);
    CameraPass_ForwardToPipeline(nullptr, 2, &target);
    EXPECT_TRUE(g_forwarded.empty());
    CameraPass_ForwardToPipeline(&owner, 3, &target);
    ASSERT_EQ(g_forwarded.size(), 1u);
    EXPECT_EQ(g_forwarded[0].pipeline, &pipeline);
    EXPECT_EQ(g_forwarded[0].mode, 3);
    EXPECT_EQ(g_forwarded[0].target, &target);
    EXPECT_EQ(g_forwarded[0].second, &second);
    // With no routine installed the forward must do nothing, so the count stays at the one call
    // recorded before.
    routine.Edit().run = nullptr;
    CameraPass_ForwardToPipeline(&owner, 3, &target);
    EXPECT_EQ(g_forwarded.size(), 1u);
}

TEST(RenderLoopStateConstruct, WritesTheStatedDefaults) {
    RenderLoopState state;
    // Filling the storage with a non-zero pattern makes a field that the construct call skips show
    // up, where fresh memory might happen to hold the expected zeros.
    std::memset(static_cast<void*>(&state), 0xAB, sizeof state);
    RenderLoopState_Construct(&state);
    EXPECT_EQ(state.leading.pointer, nullptr);
    EXPECT_EQ(state.leading.count, 1u);
    EXPECT_EQ(state.leading.words[0], 1u);
    EXPECT_EQ(state.leading.words[1], 0u);
    for (uint32_t w : state.leading.zero) EXPECT_EQ(w, 0u);
    EXPECT_EQ(state.leading.flag, 0);
    EXPECT_EQ(state.scratch.count, 0u);
    EXPECT_EQ(state.scratch.label, 1);
    for (const RenderLoopHandleGroup& g : state.groups) {
        EXPECT_EQ(g.pointer, nullptr);
        EXPECT_EQ(g.count, 1u);
        EXPECT_EQ(g.word, 0u);
        EXPECT_EQ(g.handle, -1);
    }
}

}  // namespace
}  // namespace orrery
