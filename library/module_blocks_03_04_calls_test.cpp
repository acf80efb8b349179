// Module blocks 03 and 04 of the multi-module component as scripts call
// them: their properties and their lenient object-id lists, checked against
// a plain model under random operation sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/multi_module/module_block02_bindings.h"
#include "bindings/components/multi_module/module_blocks_03_04_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

// Runs scripts' calls against the id lists of blocks 03 and 04. Calls go in by entry name and a
// block number; results are mostly checked by reading the native list back through Ids, so a
// getter and a setter with the same error cannot hide each other.
class Modules03To04CallsTest : public MultiModuleCallTest {
protected:
    // The base SetUp must come first, because the loop already uses the inherited runtime to keep
    // each new entity.
    void SetUp() override {
        MultiModuleCallTest::SetUp();
        for (ScriptObject*& object : objects) object = runtime->Keep(NewEntity(u"listed"));
    }
    // Any name other than "03" selects block 04, so callers take their names from kBlocks. The
    // reference is to the stored list itself, and a push through it goes round the bindings and
    // their notifications.
    ModuleObjectIdList& List(const char* block) {
        return std::string(block) == "03" ? Settings().block03.values : Settings().block04.values;
    }
    // Copies the ids out, which lets a whole list be compared with a vector and keeps the result
    // valid when the list later grows.
    std::vector<uint32_t> Ids(const char* block) {
        const ModuleObjectIdList& list = List(block);
        return std::vector<uint32_t>(list.begin(), list.end());
    }
    // Asks the wrapper at the time of the call. Once the object is destroyed the answer is no
    // longer the id that the lists still hold, so a test needing the old id must read it
    // beforehand.
    uint32_t IdOf(int i) { return static_cast<uint32_t>(ManagedWrapper_ToInstanceId(objects[i])); }

    ScriptObject* objects[4] = {};
};

const char* const kBlocks[] = {"03", "04"};

// The same steps run for both blocks. After three adds, removing objects[1] closes the gap to
// [id0, id2]; a write at index 5 then grows the list to six entries, with id 0 at 2, 3 and 4.
TEST_F(Modules03To04CallsTest, RemovingAnObjectAndSettingPastTheEndKeepOrderAndPad) {
    // Switched on before exact event sequences are compared; tests that merely count "live" leave
    // it alone.
    ChangeTrackingEnabled = 1;
    for (const char* block : kBlocks) {
        for (int i = 0; i < 3; ++i)
            Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[i]);
        EXPECT_EQ(EventsOf(ModuleEntry(block, "RemoveObject"), objects[1]),
                  (Events{"sync0", "dirty", "dispatch", "live"}));
        EXPECT_EQ(Ids(block), (std::vector<uint32_t>{IdOf(0), IdOf(2)})) << block;
        // Only two ids are left here, so index 5 lies well past the end. The write still opens the
        // block once and runs the live check once, whatever the number of padding entries.
        EXPECT_EQ(EventsOf(ModuleEntry(block, "SetObjectAt"), int32_t{5}, objects[3]),
                  (Events{"sync0", "dirty", "dispatch", "live"}));
        EXPECT_EQ(Ids(block), (std::vector<uint32_t>{IdOf(0), IdOf(2), 0, 0, 0, IdOf(3)})) << block;
        EXPECT_EQ(Call<int32_t>(ModuleEntry(block, "GetObjectCount").c_str(), &accessor), 6);
        // Index 6 is the first one past the six entries. A read there gives null without raising,
        // and it records no event, since reading does not open the block.
        EXPECT_EQ(EventsOf<ScriptObject*>(ModuleEntry(block, "GetObjectAt"), int32_t{6}), Events{});
        EXPECT_EQ(Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, int32_t{6}),
                  nullptr);
        // Index 2 is one of the padding entries: inside the list, yet its id 0 names no object.
        EXPECT_EQ(Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, int32_t{2}),
                  nullptr);
        EXPECT_EQ(Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, int32_t{5}),
                  objects[3]);
        // A negative index reads as null, although SetObjectAt takes a negative index as 0.
        EXPECT_EQ(Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, int32_t{-1}),
                  nullptr);
    }
}

// A removal opens the block and notifies before it looks at the index. Only when an entry really
// goes does the live check follow, so the event list is one shorter for a bad index.
TEST_F(Modules03To04CallsTest, OutOfRangeRemovalNotifiesButWritesNothingAndChecksNothing) {
    ChangeTrackingEnabled = 1;
    // With the module reported as not live, a live check that runs leaves restart at 1. That gives
    // a second sign, beside the "live" event, of whether the check took place.
    g_moduleLive = false;
    for (const char* block : kBlocks) {
        // The list is still empty, so even index 0 is out of range.
        EXPECT_EQ(EventsOf(ModuleEntry(block, "RemoveObjectAt"), int32_t{0}),
                  (Events{"sync0", "dirty", "dispatch"}));
        for (int i = 0; i < 3; ++i)
            Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[i]);
        // Cleared after the adds, and after the previous block's last removal, which leaves it at
        // 1. Otherwise an old value would be taken for the effect of the calls below.
        Native()->runtimeState->restart = 0;
        // 3 equals the count and is the nearest index outside. The negative ones must not be moved
        // to 0 as SetObjectAt does, or the first entry would be lost.
        for (const int32_t index : {3, -1, INT_MIN, INT_MAX})
            EXPECT_EQ(EventsOf(ModuleEntry(block, "RemoveObjectAt"), index),
                      (Events{"sync0", "dirty", "dispatch"}));
        EXPECT_EQ(Native()->runtimeState->restart, 0);
        EXPECT_EQ(EventsOf(ModuleEntry(block, "RemoveObjectAt"), int32_t{1}),
                  (Events{"sync0", "dirty", "dispatch", "live"}));
        EXPECT_EQ(Ids(block), (std::vector<uint32_t>{IdOf(0), IdOf(2)})) << block;
        EXPECT_EQ(Native()->runtimeState->restart, 1);
    }
}

// Traced for one block: adding null and then objects[0] twice gives [0, id0, id0], so duplicates
// stay. Setting at -2 writes to index 0 and gives [id1, id0, id0].
TEST_F(Modules03To04CallsTest, NullAndDestroyedObjectsAreKeptAsTheirIds) {
    for (const char* block : kBlocks) {
        Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, static_cast<ScriptObject*>(nullptr));
        Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[0]);
        Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[0]);
        Call<void>(ModuleEntry(block, "SetObjectAt").c_str(), &accessor, int32_t{-2}, objects[1]);
        EXPECT_EQ(Ids(block), (std::vector<uint32_t>{IdOf(1), IdOf(0), IdOf(0)})) << block;
    }
    // Read before the destruction, because afterwards the wrapper no longer yields this id.
    const uint32_t gone = IdOf(0);
    Call<void>("Object_DestroyImmediate", objects[0]);
    for (const char* block : kBlocks) {
        EXPECT_EQ(Ids(block)[1], gone) << "ids stay after their object";
        EXPECT_EQ(Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, int32_t{1}),
                  nullptr);
        // The destroyed object's wrapper names no object any more: id 0.
        Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[0]);
        EXPECT_EQ(Ids(block).back(), 0u);
    }
}

// A write too far past the end must fail before anything changes: the error names the index, while
// contents and capacity stay as they were.
TEST_F(Modules03To04CallsTest, GrowthTheListCannotMakeRaisesAndLeavesItAsItWas) {
    for (const char* block : kBlocks) {
        Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, objects[0]);
        // Taken after the add, so the list's own growth for its first entry is not counted against
        // the failing calls.
        const uint64_t capacity = List(block).Capacity();
        // An index equal to kModuleListMaxCount needs one entry more than that count, which makes
        // it the close case beside the extreme INT_MAX.
        for (const int32_t index : {INT_MAX, static_cast<int32_t>(kModuleListMaxCount)}) {
            // Drops the events of earlier calls; the add above ends with a live check that would
            // otherwise be counted.
            events.clear();
            const std::string message =
                Raised(ModuleEntry(block, "SetObjectAt").c_str(), &accessor, index, objects[1]);
            EXPECT_NE(message.find("Index " + std::to_string(index)), std::string::npos) << message;
            EXPECT_EQ(Ids(block), (std::vector<uint32_t>{IdOf(0)})) << block;
            EXPECT_EQ(List(block).Capacity(), capacity);
            EXPECT_EQ(std::count(events.begin(), events.end(), "live"), 0);
        }
    }
}

// Random operations with live, destroyed and null objects and indices in
// and out of the list, against a vector: contents, counts, answers and
// whether the live check ran.
TEST_F(Modules03To04CallsTest, LenientListFollowsItsModel) {
    ScriptObject* dead = nullptr;
    // The slot holds the wrapper through the whole test, even after its object is destroyed, and
    // is emptied by the last line.
    ScriptSlot_Store(&dead, NewEntity(u"dead"));
    // Must be read while the object exists, as both lists and both models start from this id.
    const uint32_t deadId = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(dead));
    for (const char* block : kBlocks) {
        ModuleObjectIdList& list = List(block);
        // Pushed straight into the native list, so each block starts with an entry that will
        // resolve to nothing.
        LabeledArray_PushBack(list, deadId);  // an id whose object goes
    }
    Call<void>("Object_DestroyImmediate", dead);
    // The fixed seed lets a failure reported by its step number be repeated. The generator is not
    // seeded again between blocks, so block 04 carries on where block 03 stopped.
    std::mt19937 random(63);
    for (const char* block : kBlocks) {
        std::vector<uint32_t> model{deadId};
        for (int step = 0; step < 400; ++step) {
            const auto [which, object, resolves, id, index] =
                RandomListStep(random, 6, objects, dead, model.size(), 3, 3);
            // Decides three things below: whether a removal changes the model, what a read should
            // answer and whether a removal runs the live check.
            const bool inside = index >= 0 && static_cast<size_t>(index) < model.size();
            // Writes are expected to end with one live check; the cases that should not have one
            // clear this themselves.
            bool live = true;
            events.clear();
            switch (which) {
                case 0:
                    // Limits growth by adding. The step is skipped altogether, comparisons
                    // included, because nothing was called.
                    if (model.size() > 40) continue;
                    Call<void>(ModuleEntry(block, "AddObject").c_str(), &accessor, object);
                    model.push_back(id);
                    break;
                case 1:
                    Call<void>(ModuleEntry(block, "RemoveObjectAt").c_str(), &accessor, index);
                    if (inside) model.erase(model.begin() + index);
                    live = inside;
                    break;
                case 2:
                    Call<void>(ModuleEntry(block, "RemoveObject").c_str(), &accessor, object);
                    // Takes out every entry with this id, not just the first, so an id of 0 also
                    // removes the padding. The live check is expected even when nothing matched.
                    std::erase(model, id);
                    break;
                case 3: {
                    Call<void>(ModuleEntry(block, "SetObjectAt").c_str(), &accessor, index, object);
                    // The model's form of the lenient write: below zero means 0, and past the end
                    // pads with zeros. With two entries and index 4, the size becomes 5, entries 2
                    // and 3 are 0, and entry 4 gets the id.
                    const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
                    if (at >= model.size()) model.resize(at + 1, 0);
                    model[at] = id;
                    break;
                }
                case 4: {
                    ScriptObject* got =
                        Call<ScriptObject*>(ModuleEntry(block, "GetObjectAt").c_str(), &accessor, index);
                    const uint32_t expected = inside ? model[index] : 0;
                    ScriptObject* wanted = nullptr;
                    // Only the four live objects are candidates, so the destroyed object's id, a
                    // padding entry and an index outside the list all leave null as the wanted
                    // answer.
                    for (int i = 0; i < 4; ++i)
                        if (expected != 0 && expected == IdOf(i)) wanted = objects[i];
                    EXPECT_EQ(got, wanted) << block << " step " << step;
                    live = false;
                    break;
                }
                default:
                    EXPECT_EQ(Call<int32_t>(ModuleEntry(block, "GetObjectCount").c_str(), &accessor),
                              static_cast<int32_t>(model.size()));
                    live = false;
                    break;
            }
            // Stops at the first difference, since each later step builds on the same list and
            // would only repeat the error.
            ASSERT_EQ(Ids(block), model) << block << " step " << step << " operation " << which;
            EXPECT_EQ(std::count(events.begin(), events.end(), "live"), live ? 1 : 0)
                << block << " step " << step << " operation " << which;
        }
    }
    ScriptSlot_Store(&dead, nullptr);
}

// Each row gives the block, the property, the value written and the value expected back.
// Property14 of block 03 shows a lower limit alone: -7 becomes 0, while INT_MAX is kept.
TEST_F(Modules03To04CallsTest, PropertiesAreHeldToTheirLimits) {
    const StoredCase<int32_t> ints[] = {
        {"03", "property02", 5, 1},
        {"03", "property02", -1, 0},
        {"03", "property03", INT_MAX, 1},
        {"03", "property14", -7, 0},
        {"03", "property14", INT_MAX, INT_MAX},
        {"03", "property15", 3, 2},
        {"04", "property02", 3, 2},
        {"04", "property03", -1, 0},
        {"04", "property04", INT_MAX, 2},
        {"04", "property05", INT_MIN, 0},
        {"04", "property06", 1, 1},
    };
    ExpectStored(ints);
    const float kInf = std::numeric_limits<float>::infinity();
    // Infinities meet the same limits as large finite numbers: minus infinity is raised to 0 and
    // plus infinity lowered to kModuleLimitH4.
    const StoredCase<float> floats[] = {
        {"03", "property10", -1.0f, 0.0f},           {"03", "property19", -kInf, 0.0f},
        {"03", "property16", -1e9f, kModuleLimitL1}, {"03", "property17", 1e9f, kModuleLimitH4},
        {"04", "property07", -1e9f, kModuleLimitL1}, {"04", "property07", kInf, kModuleLimitH4},
    };
    ExpectStored(floats);
    // NaN compares false with either limit, so it is neither raised nor lowered and is stored as
    // it came.
    Call<void>(Set("04", "property07").c_str(), &accessor, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Settings().block04.property07));

    // Any 32-bit pattern through the 4-byte value struct.
    for (const int32_t pattern : {INT_MIN, -1, 0x7F00FF01}) {
        Call<void>(Set("03", "property12").c_str(), &accessor, ModuleInt32Value{pattern});
        ModuleInt32Value back{0};
        Call<void>(Get("03", "property12").c_str(), &accessor, &back);
        EXPECT_EQ(back.value, pattern);
    }
}

TEST_F(Modules03To04CallsTest, ValuesAreClampedAfterTheirSecondOpening) {
    ChangeTrackingEnabled = 1;
    ModuleBlock03& block = Settings().block03;
    // Written directly and therefore unclamped: constant A starts at 1e6, above its limit, which
    // lets the next call show that a scalar write corrects it as well.
    block.property04 = {0, kModuleValueTwoConstants, 0, 1e6f, 5.0f, nullptr, nullptr};
    // One scalar write opens the block twice, to store and then to clamp, with a single live check
    // at the end. Here -2 ends up as 0.
    EXPECT_EQ(EventsOf(Set("03", "property05"), -2.0f),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(block.property04.second, 0.0f);
    EXPECT_EQ(block.property04.first, kModuleLimitH1) << "a scalar write brings constant A back too";
    const ManagedModuleValue above{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, 1e9f, 1e9f};
    Call<void>(Set("03", "property06").c_str(), &accessor, &above);
    EXPECT_EQ(block.property06.second, kModuleValueLimitD);
    EXPECT_EQ(block.property06.first, kModuleValueLimitD);
    // The same input as for property06 ends at a different limit, so the two properties cannot
    // share one upper bound.
    Call<void>(Set("03", "property08").c_str(), &accessor, &above);
    EXPECT_EQ(block.property08.second, kModuleLimitH1);
    EXPECT_EQ(Call<float>(Get("03", "property09").c_str(), &accessor), kModuleLimitH1);
}

// The names are listed because the reading calls GetObjectAt and GetObjectCount must raise here
// too, rather than answer a default.
TEST_F(Modules03To04CallsTest, MissingComponentRaisesInEveryListOperation) {
    const char* const raising[] = {"::AddObject",   "::RemoveObjectAt", "::RemoveObject",
                                   "::SetObjectAt", "::GetObjectAt",    "::GetObjectCount"};
    ExpectNullComponentAnswers(Module03Bindings_Table(), {}, raising);
    ExpectNullComponentAnswers(Module04Bindings_Table(), {}, raising);
}

}  // namespace
}  // namespace orrery
