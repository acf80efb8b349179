// Module block 17 of the multi-module component as scripts call it: its
// non-negative value and the object filter by layer mask and id list, also
// against a plain model under random operation sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/multi_module/module_block17_bindings.h"
#include "components/light_component.h"
#include "library/multi_module_call_test_support.h"
#include "objects/entities/game_entity.h"

namespace orrery {
namespace {

std::string Op(const char* name) { return ModuleEntry("17", name); }

// Fixture for block 17. The filtered objects are light components, each on an entity of its own,
// because the filter depends on the entity's layer and active state as well as on the component.
// entities[i] owns objects[i].
class Module17CallsTest : public MultiModuleCallTest {
protected:
    void SetUp() override {
        MultiModuleCallTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The slots keep the wrappers referenced, so a test can still pass one after
            // destroying its native object. TearDown empties them before the base class finishes.
            ScriptSlot_Store(&entities[i], NewEntity(u"filtered"));
            ScriptSlot_Store(&objects[i], Call<ScriptObject*>("GameEntity_AddComponent", entities[i],
                                                              Type("LightComponent")));
        }
    }
    void TearDown() override {
        for (ScriptObject*& object : objects) ScriptSlot_Store(&object, nullptr);
        for (ScriptObject*& entity : entities) ScriptSlot_Store(&entity, nullptr);
        MultiModuleCallTest::TearDown();
    }
    ModuleBlock17& Block() { return Settings().block17; }
    std::vector<uint32_t> Ids() {
        return std::vector<uint32_t>(Block().filterIds.begin(), Block().filterIds.end());
    }
    uint32_t IdOf(int i) { return static_cast<uint32_t>(ManagedWrapper_ToInstanceId(objects[i])); }
    // Through the entry point scripts use: layers 0..31.
    void Layer(int i, int32_t layer) {
        // This entry takes the native entity and not the script wrapper, so the wrapper is
        // converted first.
        Call<void>("GameEntity_SetLayer", static_cast<GameEntity*>(ManagedToNativeObject(entities[i])), layer);
    }
    bool Accepts(ScriptObject* object) {
        return Call<uint8_t>(Op("Accepts").c_str(), &accessor, object) != 0;
    }
    // Mode 0 tests the layer mask, 1 the id list and 2 either of them. The mask setter takes a
    // signed integer, and the cast carries the bits over, the top one included.
    void Filter(int32_t mode, uint32_t mask) {
        Call<void>(Op("set_filterMode").c_str(), &accessor, mode);
        Call<void>(Op("set_layerMask").c_str(), &accessor, static_cast<int32_t>(mask));
    }

    ScriptObject* entities[3] = {};
    ScriptObject* objects[3] = {};
};

TEST_F(Module17CallsTest, FilterTestsTheMaskTheListOrEither) {
    // Layer 3 corresponds to bit 1 << 3, which is 0x8. The entity keeps this layer for the rest of
    // the test.
    Layer(0, 3);
    Filter(2, 0x8);
    EXPECT_TRUE(Accepts(objects[0]));
    Filter(0, 0x8);
    EXPECT_TRUE(Accepts(objects[0])) << "the mask alone, with an empty list";
    // The mask still matches, so a refusal shows that mode 1 does not look at it.
    Filter(1, 0x8);
    EXPECT_FALSE(Accepts(objects[0])) << "the list alone";
    Call<void>(Op("AddObject").c_str(), &accessor, objects[0]);
    EXPECT_TRUE(Accepts(objects[0]));
    Filter(2, 0);
    EXPECT_TRUE(Accepts(objects[0])) << "listed, its layer bit clear";
    EXPECT_FALSE(Accepts(objects[1])) << "neither masked nor listed";
    // objects[0] is still listed, so a refusal shows that mode 0 ignores the list.
    Filter(0, 0);
    EXPECT_FALSE(Accepts(objects[0]));
    // Layer 31 uses the top bit, 0x80000000, which makes the mask negative as a signed integer.
    Layer(1, 31);
    Filter(0, 0x80000000u);
    EXPECT_TRUE(Accepts(objects[1]));

    // An inactive entity or a switched-off object is never accepted, listed or not.
    Filter(2, 0xFFFFFFFFu);
    // objects[0] is both listed and covered by the full mask, so its inactive entity is the one
    // thing left to refuse it.
    Call<void>("GameEntity_SetActive", entities[0], false);
    EXPECT_FALSE(Accepts(objects[0]));
    // Cleared on the native component directly, leaving its entity active, so that the component's
    // own switch is tested by itself.
    static_cast<LightComponent*>(ManagedToNativeObject(objects[1]))->enabled = 0;
    EXPECT_FALSE(Accepts(objects[1]));
    // Neither a null or vanished object, nor an entity itself, nor any call
    // without a component.
    EXPECT_FALSE(Accepts(nullptr));
    EXPECT_FALSE(Accepts(entities[2]));
    ModuleAccessor missing{};
    EXPECT_EQ(Call<uint8_t>(Op("Accepts").c_str(), &missing, objects[2]), 0);
    // A control for the lines around it: the object is acceptable here, so the refusal before came
    // from the missing component and the next one comes from the destruction.
    EXPECT_TRUE(Accepts(objects[2]));
    Call<void>("Object_DestroyImmediate", objects[2]);
    EXPECT_FALSE(Accepts(objects[2]));
}

TEST_F(Module17CallsTest, ListOperationsCheckComponentThenObjectThenIndex) {
    // With the module not live, a live check would leave the restart flag raised, which the last
    // line of the test looks for.
    g_moduleLive = false;
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(Op("AddObject"), objects[0]), (Events{"sync0", "dirty", "dispatch"}));
    // Adding the same object again is allowed and stores its id twice. A single RemoveObject then
    // takes out both copies.
    Call<void>(Op("AddObject").c_str(), &accessor, objects[0]);
    Call<void>(Op("AddObject").c_str(), &accessor, objects[1]);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{IdOf(0), IdOf(0), IdOf(1)}));
    Call<void>(Op("RemoveObject").c_str(), &accessor, objects[0]);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{IdOf(1)}));

    ScriptObject* gone = DestroyedEntity();
    events.clear();
    // Index 7 is out of range as well, so the message tells which check came first.
    EXPECT_NE(Raised(Op("SetObjectAt").c_str(), &accessor, int32_t{7}, gone).find("object"),
              std::string::npos)
        << "the object is tested before the index";
    EXPECT_EQ(events, Events{});
    ModuleAccessor missing{};
    // Now the component, the object and the index are all wrong, and the error about the component
    // wins.
    EXPECT_NE(Raised(Op("SetObjectAt").c_str(), &missing, int32_t{7}, gone).find("self"), std::string::npos)
        << "the component before the object";
    for (const char* name : {"AddObject", "RemoveObject"}) {
        EXPECT_EQ(RaisedClass(Op(name).c_str(), &accessor, gone), "System.NullReferenceException") << name;
        EXPECT_EQ(RaisedClass(Op(name).c_str(), &accessor, static_cast<ScriptObject*>(nullptr)),
                  "System.NullReferenceException")
            << name;
    }
    // One id is left in the list, so index 1 is the first one outside. The object resolves, which
    // lets the call reach the index check.
    const std::string message = Raised(Op("SetObjectAt").c_str(), &accessor, int32_t{1}, objects[2]);
    EXPECT_NE(message.find("highest valid index 0"), std::string::npos) << message;
    Call<void>(Op("SetObjectAt").c_str(), &accessor, int32_t{0}, objects[2]);
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{0}), objects[2]);

    Call<void>(Op("ClearObjects").c_str(), &accessor);
    // An empty list has no valid index, and the message expresses that as -1.
    EXPECT_NE(Raised(Op("RemoveObjectAt").c_str(), &accessor, int32_t{0}).find("highest valid index -1"),
              std::string::npos);
    EXPECT_EQ(Native()->runtimeState->restart, 0) << "no list operation runs the live check";
}

TEST_F(Module17CallsTest, ClearKeepsTheStorageAndGetAtOpensTheBlock) {
    for (int i = 0; i < 3; ++i) Call<void>(Op("AddObject").c_str(), &accessor, objects[i]);
    const uint64_t capacity = Block().filterIds.Capacity();
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(Op("ClearObjects")), (Events{"sync0", "dirty", "dispatch"}));
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(Block().filterIds.Capacity(), capacity);
    // As many ids as before go back in, so they must fit the kept storage without growing it.
    for (int i = 0; i < 3; ++i) Call<void>(Op("AddObject").c_str(), &accessor, objects[i]);
    EXPECT_EQ(Block().filterIds.Capacity(), capacity);
    // Reading an entry notifies just like a write does, but without a live check.
    EXPECT_EQ(EventsOf<ScriptObject*>(Op("GetObjectAt"), int32_t{1}), (Events{"sync0", "dirty", "dispatch"}));
    Call<void>("Object_DestroyImmediate", objects[1]);
    // Destroying the object does not take its id out of the list. The entry reads as null and
    // still counts, so the count stays 3.
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{1}), nullptr);
    EXPECT_EQ(Call<int32_t>(Op("GetObjectCount").c_str(), &accessor), 3);
}

TEST_F(Module17CallsTest, ValueStaysNonNegativeAndModeIsClamped) {
    // Both constants are below zero, and both have to be raised to 0, not just one of them.
    const ManagedModuleValue negative{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, -2.0f, -3.0f};
    Call<void>(Op("set_value").c_str(), &accessor, &negative);
    EXPECT_EQ(Block().property03.first, 0.0f);
    EXPECT_EQ(Block().property03.second, 0.0f);
    Call<void>(Op("set_valueScalar").c_str(), &accessor, -1.0f);
    EXPECT_EQ(Call<float>(Op("get_valueScalar").c_str(), &accessor), 0.0f);
    // Values below 0 become 0 and values above 2 become 2, so 3 is already stored as 2.
    for (const int32_t mode : {INT_MIN, -1, 3, INT_MAX}) {
        Call<void>(Op("set_filterMode").c_str(), &accessor, mode);
        EXPECT_EQ(Call<int32_t>(Op("get_filterMode").c_str(), &accessor), mode < 0 ? 0 : 2);
    }
    // -1 has all 32 bits set and is a full mask, so it must come back as it is and not be clamped
    // like the mode.
    Call<void>(Op("set_layerMask").c_str(), &accessor, int32_t{-1});
    EXPECT_EQ(Call<int32_t>(Op("get_layerMask").c_str(), &accessor), -1);
}

// Random operations with live, destroyed and null objects and indices in
// and out of range, against a vector: ids, counts, which calls raise, what
// the filter (on the list alone) answers, and that no live check runs.
TEST_F(Module17CallsTest, FilterListFollowsItsModel) {
    ScriptObject* gone = DestroyedEntity();
    // With the list mode and an empty mask, acceptance depends on the list alone and can be
    // predicted from the model.
    Filter(1, 0);
    std::vector<uint32_t> model;
    std::mt19937 random(17);
    for (int step = 0; step < 1500; ++step) {
        const auto [which, object, resolves, id, index] =
            RandomListStep(random, 8, objects, gone, model.size());
        // Taken before the operation and against the plain size, as this list has no special rule
        // for a lone entry.
        const bool inside = index >= 0 && static_cast<size_t>(index) < model.size();
        events.clear();
        switch (which) {
            case 0:
                if (model.size() > 6) continue;
                // The id is appended without looking at what is there, so duplicates pile up and
                // nothing is dropped first.
                if (StepSucceeds(resolves, step, Op("AddObject"), object)) model.push_back(id);
                break;
            case 1:
                if (StepSucceeds(inside, step, Op("RemoveObjectAt"), index))
                    model.erase(model.begin() + index);
                break;
            case 2:
                // Erases all copies of the id, and succeeds without a change if the object
                // resolves but is not listed.
                if (StepSucceeds(resolves, step, Op("RemoveObject"), object)) std::erase(model, id);
                break;
            case 3:
                // Clears on about a quarter of these draws, so lists have time to grow between
                // clears. A skipped draw leaves both sides alone and needs no comparison.
                if (random() % 4 != 0) continue;
                Call<void>(Op("ClearObjects").c_str(), &accessor);
                model.clear();
                break;
            case 4:
                // Unlike in blocks 04B and 05, both conditions must hold, so a null or destroyed
                // object cannot get into this list by index.
                if (StepSucceeds(resolves && inside, step, Op("SetObjectAt"), index, object))
                    model[index] = id;
                break;
            case 5: {
                ScriptCallResult<ScriptObject*> got =
                    runtime->CallInternal<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, index);
                EXPECT_EQ(got.exception == nullptr, inside) << step;
                if (inside) {
                    // Nothing but resolving objects can enter the list and none of them is
                    // destroyed here, so the id of the object returned must equal the stored one.
                    EXPECT_EQ(ManagedWrapper_ToInstanceId(got.value), static_cast<int32_t>(model[index]))
                        << step;
                }
                break;
            }
            case 6:
                // The entities stay active and the components switched on throughout, so resolving
                // and being listed are enough to predict the answer. Duplicates make the count
                // exceed 1, hence the comparison with zero.
                EXPECT_EQ(Accepts(object), resolves && std::count(model.begin(), model.end(), id) > 0)
                    << step;
                break;
            default:
                EXPECT_EQ(Call<int32_t>(Op("GetObjectCount").c_str(), &accessor),
                          static_cast<int32_t>(model.size()));
                break;
        }
        ASSERT_EQ(Ids(), model) << "step " << step << " operation " << which;
        EXPECT_EQ(std::count(events.begin(), events.end(), "live"), 0) << step;
    }
}

TEST_F(Module17CallsTest, MissingComponentRaisesInEveryListOperationButTheFilter) {
    // Here even the count raises without a component, unlike the counts of the other two lists.
    // Accepts is left out because it answers false.
    const char* const raising[] = {"::GetObjectCount", "::AddObject",   "::RemoveObjectAt", "::RemoveObject",
                                   "::ClearObjects",   "::SetObjectAt", "::GetObjectAt"};
    ExpectNullComponentAnswers(Module17Bindings_Table(), {}, raising);
}

}  // namespace
}  // namespace orrery
