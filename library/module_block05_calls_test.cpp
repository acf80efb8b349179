// Module block 05 of the multi-module component as scripts call it: its
// properties (synchronised with argument 1), the float seen as an integer and
// the checked object list, also against a plain model under random
// operation sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/multi_module/module_block05_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

std::string Op(const char* name) { return ModuleEntry("05", name); }

// Fixture for block 05 with three live entities. Tests drive the entry points through the accessor
// and compare the native id list, which Ids() copies out and Fill() overwrites.
class Module05CallsTest : public MultiModuleCallTest {
protected:
    void SetUp() override {
        MultiModuleCallTest::SetUp();
        for (ScriptObject*& object : objects) object = runtime->Keep(NewEntity(u"listed"));
    }
    ModuleObjectIdList& List() { return Native()->settings->block05.objects; }
    std::vector<uint32_t> Ids() { return std::vector<uint32_t>(List().begin(), List().end()); }
    // Writes ids straight into native storage, past the object checks and the notifications. That
    // allows ids such as 7 that stand for no particular object, and lists that AddObject would not
    // build.
    void Fill(std::initializer_list<uint32_t> ids) {
        List().count = 0;
        for (uint32_t id : ids) LabeledArray_PushBack(List(), id);
    }
    // The list holds unsigned ids while the wrapper gives a signed one, so the cast keeps the
    // comparisons in one type.
    uint32_t IdOf(int i) { return static_cast<uint32_t>(ManagedWrapper_ToInstanceId(objects[i])); }

    ScriptObject* objects[3] = {};
};

TEST_F(Module05CallsTest, PropertiesAreClampedAndSynchroniseWithArgumentOne) {
    struct Case {
        const char* property;
        int32_t given;
        int32_t stored;
    };
    // property05 is held between 1 and 511, so 0 becomes 1 and 600 becomes 511. property14 and
    // property15 have no range and keep the extreme integers.
    const Case cases[] = {{"property05", 0, 1},
                          {"property05", 600, 511},
                          {"property06", INT_MIN, 1},
                          {"property03", -4, 0},
                          {"property03", 9, 2},
                          {"property02", 2, 1},
                          {"property07", -1, 0},
                          {"property08", 5, 2},
                          {"property14", INT_MIN, INT_MIN},
                          {"property15", INT_MAX, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(SetThenGet("05", c.property, c.given), c.stored) << c.property << " " << c.given;
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(Set("05", "property02"), int32_t{0}), (Events{"sync1", "dirty", "dispatch", "live"}));

    // The integer view of a float: converted, clamped as a float, read back
    // truncated toward zero.
    const Case asFloat[] = {{"property13", 7, 7},
                            {"property13", INT_MAX, static_cast<int32_t>(kModule05FloatUpper)},
                            {"property13", INT_MIN, static_cast<int32_t>(kModule05FloatLower)}};
    for (const Case& c : asFloat) EXPECT_EQ(SetThenGet("05", c.property, c.given), c.stored) << c.given;
    // Planted natively, because the integer setter cannot produce a fraction. Rounding down would
    // give -3; truncation gives -2.
    Native()->settings->block05.property13 = -2.75f;
    EXPECT_EQ(Call<int32_t>(Get("05", "property13").c_str(), &accessor), -2);
    Call<void>(Set("05", "property04").c_str(), &accessor, -1e9f);
    EXPECT_EQ(Call<float>(Get("05", "property04").c_str(), &accessor), kModule05FloatLower);

    // The first number is raised to 0 and the second stays 2, so the negative one must not affect
    // its neighbour.
    const float pair[2] = {-1.0f, 2.0f};
    Call<void>(Set("05", "property17").c_str(), &accessor, pair);
    float back[2] = {};
    Call<void>(Get("05", "property17").c_str(), &accessor, back);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 2.0f);

    ModuleValue32& value = Native()->settings->block05.property09;
    // Planted directly so that first can hold -4, a value below the floor. The scalar setter then
    // has to repair it although it was asked to change just the other constant.
    value = {0, kModuleValueTwoConstants, 0, -4.0f, 1.0f, nullptr, nullptr};
    Call<void>(Set("05", "property10").c_str(), &accessor, -1.0f);
    EXPECT_EQ(value.second, 0.0f);
    EXPECT_EQ(value.first, 0.0f);
    // Both constants end at 0, yet bit 0 stays clear because it was derived while first was still
    // -4. Computing it after the final clamp would change the result.
    EXPECT_EQ(value.flags & 1, 0) << "the derived bit is taken between the scalar and constant A";
}

TEST_F(Module05CallsTest, ListOperationsCheckTheirIndexAndNeverCheckLiveness) {
    g_moduleLive = false;
    // An id of 0 is what a null object leaves behind. Alone in the list it counts as an empty
    // place, which the next add replaces.
    Fill({0});
    Call<void>(Op("AddObject").c_str(), &accessor, objects[0]);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{IdOf(0)})) << "a list of only the id 0 is emptied first";
    // With a second id beside it the 0 is kept, and the new id is appended as the third entry.
    Fill({0, 7});
    Call<void>(Op("AddObject").c_str(), &accessor, objects[0]);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 7, IdOf(0)}));
    EXPECT_EQ(Call<int32_t>(Get("05", "objectCount").c_str(), &accessor), 3);

    Fill({4, 5, 6});
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(Op("RemoveObjectAt"), int32_t{1}), (Events{"sync1", "dirty", "dispatch"}));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{4, 6}));
    Fill({4, 5, 6});
    events.clear();
    // Index 3 equals the count and is the first one outside. The failed call must neither notify
    // nor alter the three ids.
    const std::string message = Raised(Op("RemoveObjectAt").c_str(), &accessor, int32_t{3});
    EXPECT_NE(message.find("Index 3"), std::string::npos) << message;
    EXPECT_NE(message.find("highest valid index 2"), std::string::npos) << message;
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{4, 5, 6}));

    // Replacing accepts null and stores id 0, whereas adding null raises.
    Call<void>(Op("SetObjectAt").c_str(), &accessor, int32_t{2}, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Ids()[2], 0u);
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{2}), nullptr);
    Call<void>(Op("SetObjectAt").c_str(), &accessor, int32_t{0}, objects[1]);
    EXPECT_EQ(Call<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, int32_t{0}), objects[1]);
    // Both the getter and the setter are tried just outside each end and at the integer extremes,
    // with three ids stored.
    for (const int32_t index : {-1, 3, INT_MAX, INT_MIN}) {
        EXPECT_EQ(RaisedClass<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, index),
                  "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass(Op("SetObjectAt").c_str(), &accessor, index, objects[2]),
                  "System.IndexOutOfRangeException");
    }
    // The module was marked not live at the start, so a live check in one of these operations
    // would have raised this flag.
    EXPECT_EQ(Native()->runtimeState->restart, 0);
}

TEST_F(Module05CallsTest, AddingNeedsAnObjectThatResolvesBeforeTheComponentIsLookedAt) {
    ScriptObject* gone = DestroyedEntity();
    ModuleAccessor missing{};
    // The null and the destroyed object are refused with the same message whether or not there is
    // a component, which shows that the object is tested first.
    for (ScriptObject* object : {static_cast<ScriptObject*>(nullptr), gone}) {
        EXPECT_NE(Raised(Op("AddObject").c_str(), &accessor, object).find("object"), std::string::npos);
        EXPECT_NE(Raised(Op("AddObject").c_str(), &missing, object).find("object"), std::string::npos);
    }
    EXPECT_TRUE(Ids().empty());
    EXPECT_NE(Raised(Op("AddObject").c_str(), &missing, objects[0]).find("self"), std::string::npos);
}

// Random operations with live, destroyed and null objects and indices in
// and out of range, against a vector: ids, counts, which calls raise, and
// that the live check never runs after a list operation.
TEST_F(Module05CallsTest, CheckedObjectListFollowsItsModel) {
    // A destroyed object joins the draws, to show that it can be stored by index but not added.
    ScriptObject* gone = DestroyedEntity();
    std::vector<uint32_t> model;
    std::mt19937 random(5);
    for (int step = 0; step < 1500; ++step) {
        const auto [which, object, resolves, id, index] =
            RandomListStep(random, 5, objects, gone, model.size());
        // Decided before the call, because the call may change the size. The sign test comes
        // first, so a negative index is not cast to a large unsigned number.
        const bool inside = index >= 0 && static_cast<size_t>(index) < model.size();
        events.clear();
        switch (which) {
            case 0:
                // Holds the list to seven ids at most. The continue also skips the comparison
                // below, as nothing ran in this step.
                if (model.size() > 6) continue;
                if (StepSucceeds(resolves, step, Op("AddObject"), object)) {
                    // The model drops a lone entry only if it is exactly 0. A lone id of a
                    // destroyed object is kept, where block 04B would drop it.
                    if (model.size() == 1 && model[0] == 0) model.clear();
                    model.push_back(id);
                }
                break;
            case 1:
                if (StepSucceeds(inside, step, Op("RemoveObjectAt"), index))
                    model.erase(model.begin() + index);
                break;
            case 2:
                // The object need not resolve here, so this is the step that brings zero and dead
                // ids into the list.
                if (StepSucceeds(inside, step, Op("SetObjectAt"), index, object)) model[index] = id;
                break;
            case 3: {
                ScriptCallResult<ScriptObject*> got =
                    runtime->CallInternal<ScriptObject*>(Op("GetObjectAt").c_str(), &accessor, index);
                EXPECT_EQ(got.exception == nullptr, inside) << step;
                // Stays null unless the stored id belongs to one of the three live objects, so id
                // 0 and the destroyed object must read as null. Testing inside first keeps the
                // model from being indexed out of range.
                ScriptObject* wanted = nullptr;
                for (int i = 0; i < 3; ++i)
                    if (inside && model[index] == IdOf(i)) wanted = objects[i];
                if (inside) {
                    EXPECT_EQ(got.value, wanted) << step;
                }
                break;
            }
            default:
                // The count is the plain size: a list holding a single 0 counts as 1, although the
                // next add would empty it first.
                EXPECT_EQ(Call<int32_t>(Get("05", "objectCount").c_str(), &accessor),
                          static_cast<int32_t>(model.size()));
                break;
        }
        ASSERT_EQ(Ids(), model) << "step " << step << " operation " << which;
        EXPECT_EQ(std::count(events.begin(), events.end(), "live"), 0) << step;
    }
}

TEST_F(Module05CallsTest, MissingComponentGettersAnswerDefaultsSettersAndListOperationsRaise) {
    // property08 is the getter given an explicit default. The four list operations raise instead,
    // while objectCount is not among them.
    const NullDefault property08[] = {{"get_property08", kModule05Property08Default}};
    const char* const raising[] = {"::AddObject", "::RemoveObjectAt", "::SetObjectAt", "::GetObjectAt"};
    ExpectNullComponentAnswers(Module05Bindings_Table(), property08, raising);
}

}  // namespace
}  // namespace orrery
