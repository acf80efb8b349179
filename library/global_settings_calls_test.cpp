// The global settings object as scripts call it on a started library: the
// compare, notify and apply rules of its setters, the bit table, the entry
// table, its object references and list, the obsolete-setting warnings, and
// the answers without a settings object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bindings/gfx/global_settings_bindings.h"
#include "core/graphics_settings.h"
#include "gfx/render_settings_asset.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/scene_renderer.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the settings entry points by name against a settings object that belongs to the test, then
// looks at three things: the object's fields, the number of change marks, and the values handed to
// the apply pass, which are collected here. The fixture puts its object into g_renderSettings for
// the length of a test and restores the earlier one afterwards. Tests that create further objects
// reset the mark counter first, because creation is counted as well.
std::vector<int> g_applied;

// Owns the settings object and the objects in made. The library reaches the settings through
// g_renderSettings, so tests can change a field directly and read it through a call, or the other
// way round.
class GlobalSettingsCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        settings = RenderSettingsAsset_Create(58);
        Object_RegisterNewInstance(settings);
        previous = g_renderSettings;
        g_renderSettings = settings;
        // The counter starts after the settings object has been created and registered, so those
        // steps don't show up in a test's count.
        marks.emplace();
        g_applied.clear();
        // The lambda captures nothing and therefore records into the file-level vector, which is
        // cleared just before so that no values from an earlier test remain.
        ClassInstances_SetApplyPass([](uint8_t value) { g_applied.push_back(value); });
    }
    // Order matters: the pass and the counter go first, so the destruction below isn't recorded,
    // and g_renderSettings is pointed back before settings is destroyed, so it never refers to a
    // dead object. The base TearDown comes last, while the calls above still have the library
    // running.
    void TearDown() override {
        ClassInstances_SetApplyPass(nullptr);
        marks.reset();
        g_renderSettings = previous;
        Object_Destroy(settings);
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // NewWrappedObject appends the new object to made, which is why back() is the one to return.
    // TearDown destroys it, so tests must not.
    EngineObject* NewObject() {
        NewWrappedObject(made, 58);
        return made.back();
    }

    RenderSettingsAsset* settings = nullptr;
    RenderSettingsAsset* previous = nullptr;
    std::vector<EngineObject*> made;
    std::optional<ScopedMarkCounter> marks;
};

// What a setter does about change marks. Setting the same new value twice gives 1 mark for
// WhenDifferent, 2 for Always and 0 for Plain; the tests tell the rules apart by that count.
enum class Rule { WhenDifferent, Always, Plain };

TEST_F(GlobalSettingsCallsTest, EachSwitchAndValueFollowsItsCompareAndNotifyRule) {
    const struct {
        const char* name;
        Rule rule;
    } kSwitches[] = {{"SwitchA", Rule::WhenDifferent}, {"SwitchB", Rule::WhenDifferent},
                     {"SwitchC", Rule::WhenDifferent}, {"SwitchD", Rule::Always},
                     {"SwitchE", Rule::Plain},         {"SwitchF", Rule::Always},
                     {"SwitchG", Rule::Always},        {"SwitchH", Rule::Plain}};
    for (const auto& c : kSwitches) {
        SCOPED_TRACE(c.name);
        const std::string get = std::string("Settings_Get") + c.name, set = std::string("Settings_Set") + c.name;
        // The counter is shared by the whole loop, so it is reset per name. The getter must then
        // report false, which makes the first set a real change and the second an equal one.
        marks->Reset();
        EXPECT_FALSE(Call<bool>(get.c_str()));
        Call<void>(set.c_str(), true);
        Call<void>(set.c_str(), true);
        EXPECT_TRUE(Call<bool>(get.c_str()));
        EXPECT_EQ(marks->Count(), c.rule == Rule::Always ? 2 : c.rule == Rule::WhenDifferent ? 1 : 0);
    }
    const struct {
        const char* name;
        Rule rule;
    } kValues[] = {{"ModeA", Rule::WhenDifferent}, {"ValueA", Rule::Plain}, {"ValueB", Rule::Always}};
    for (const auto& c : kValues) {
        SCOPED_TRACE(c.name);
        const std::string get = std::string("Settings_Get") + c.name, set = std::string("Settings_Set") + c.name;
        marks->Reset();
        // The top bit is set, so a value narrowed or passed through a smaller type on the way
        // would not compare equal.
        Call<void>(set.c_str(), 0xDEADBEEFu);
        Call<void>(set.c_str(), 0xDEADBEEFu);
        EXPECT_EQ(Call<uint32_t>(get.c_str()), 0xDEADBEEFu);
        EXPECT_EQ(marks->Count(), c.rule == Rule::Always ? 2 : c.rule == Rule::WhenDifferent ? 1 : 0);
    }
    // Written straight to the field, as this value is checked through its getter alone.
    settings->defaultMode = 5;
    EXPECT_EQ(Call<uint32_t>("Settings_GetCount58"), 5u);
}

TEST_F(GlobalSettingsCallsTest, TheApplySwitchesHandEveryInstanceTheFirstSwitchsValue) {
    // The first call changes the switch from off to on and runs the pass with 1.
    Call<void>("Settings_SetSwitchA", true);
    Call<void>("Settings_SetSwitchA", true);  // equal: no second pass
    EXPECT_EQ(g_applied, std::vector<int>{1});
    Call<void>("Settings_SetSwitchA", false);
    EXPECT_EQ(g_applied, (std::vector<int>{1, 0}));
    g_applied.clear();
    Call<void>("Settings_SetSwitchB", true);  // re-applies switch A (off), not its own value
    Call<void>("Settings_SetSwitchB", true);
    // One entry for two calls: the first changes switch B and runs the pass, the second is equal
    // and doesn't. The entry is 0 because switch A was turned off above, although B itself is now
    // on.
    EXPECT_EQ(g_applied, std::vector<int>{0});
    EXPECT_EQ(settings->flagApply2, 1);
}

TEST_F(GlobalSettingsCallsTest, TheVectorNotifiesOnlyWhenAComponentDiffersAndANaNAlwaysDiffers) {
    const float value[3] = {1.0f, -2.0f, 0.5f};
    Call<void>("Settings_SetVectorA", value);
    Call<void>("Settings_SetVectorA", value);
    EXPECT_EQ(marks->Count(), 1);
    float out[3] = {};
    Call<void>("Settings_GetVectorA", out);
    EXPECT_EQ(out[1], -2.0f);
    const float nan[3] = {1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    Call<void>("Settings_SetVectorA", nan);
    Call<void>("Settings_SetVectorA", nan);
    // The count isn't reset: 1 from the first vector, 1 for replacing -2 with NaN, and 1 more for
    // setting the same NaN again, since NaN compares unequal to itself.
    EXPECT_EQ(marks->Count(), 3);
    EXPECT_TRUE(std::isnan(settings->vectorValue[1]));
}

TEST_F(GlobalSettingsCallsTest, TheBitTableIsReadByRowAndColumnAndNothingOutsideIt) {
    // A row takes two 32-bit words: the word is row * 2 + column / 32 and the bit is column % 32.
    // Row 1, column 63 gives word 2 + 1 = 3, bit 31.
    settings->bitTable[0] = 1u << 3;   // row 0, column 3
    settings->bitTable[3] = 1u << 31;  // row 1, column 63
    settings->bitTable[6] = 1u;        // row 3, column 0
    const struct {
        int32_t row, column;
        bool set;
    } kCases[] = {{0, 3, true}, {0, 35, false}, {1, 63, true}, {1, 31, false}, {3, 0, true},
                  {4, 0, false}, {-1, 63, false}, {0, 64, false}, {0, -1, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column));
        EXPECT_EQ(Call<bool>("Settings_GetBit", c.row, c.column), c.set);
    }
}

TEST_F(GlobalSettingsCallsTest, EntriesHoldAnObjectAndAValueAndIndicesOutsideRaise) {
    EngineObject* object = NewObject();
    marks->Reset();  // making the object is noticed too
    Call<void>("Settings_SetEntryObject", int32_t{6}, object);
    Call<void>("Settings_SetEntryValue", int32_t{6}, 42u);
    EXPECT_EQ(marks->Count(), 2);
    // The entry keeps the object's instance id, not a pointer; the getter turns the id back into
    // the object's wrapper.
    EXPECT_EQ(settings->modeRefs[6].target, object->instanceId);
    EXPECT_EQ(Call<uint32_t>("Settings_GetEntryValue", int32_t{6}), 42u);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetEntryObject", int32_t{6})), object);
    // A typed null, so that Call sees an EngineObject* argument; a bare nullptr would have a type
    // of its own.
    EngineObject* none = nullptr;
    Call<void>("Settings_SetEntryObject", int32_t{6}, none);
    EXPECT_EQ(settings->modeRefs[6].target, 0);
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetEntryObject", int32_t{6}), nullptr);
    // The nearest index on either side of the valid range 0 to kRenderSettingsEntryCount - 1. A
    // non-empty text from Raised means the call raised an exception.
    for (int32_t index : {-1, kRenderSettingsEntryCount}) {
        SCOPED_TRACE(index);
        EXPECT_NE(Raised("Settings_GetEntryValue", index), "");
        EXPECT_NE(Raised("Settings_SetEntryObject", index, object), "");
    }
}

TEST_F(GlobalSettingsCallsTest, ReferencesStoreIdsAlwaysNotifyAndResolveToWrappers) {
    EngineObject* a = NewObject();
    EngineObject* b = NewObject();
    marks->Reset();  // making the objects is noticed too
    Call<void>("Settings_SetReferenceA", a);
    Call<void>("Settings_SetReferenceA", a);
    Call<void>("Settings_SetReferenceB", b);
    // Two marks for reference A, although the second call set the same object, and one for
    // reference B.
    EXPECT_EQ(marks->Count(), 3);
    EXPECT_EQ(settings->refA, a->instanceId);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetReferenceA")), a);
    // Reference B has two getters, one without arguments and one that takes a name and a number;
    // both must resolve to the same object.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetReferenceB2")), b);
    const std::u16string name = u"b";
    const ScriptStringView view = View(name);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetReferenceB", &view, int32_t{0})), b);
    EngineObject* none = nullptr;
    Call<void>("Settings_SetReferenceB", none);
    EXPECT_EQ(settings->refB, 0);
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetReferenceB2"), nullptr);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetSelf")), settings);

    // Ids are put into the list directly. The 0 in the middle must come back as a null element and
    // not be dropped, so that b keeps index 2.
    LabeledArray_PushBack(settings->objectList, a->instanceId);
    LabeledArray_PushBack(settings->objectList, 0);
    LabeledArray_PushBack(settings->objectList, b->instanceId);
    ScriptObject* list = runtime->Keep(Call<ScriptObject*>("Settings_GetList"));
    ASSERT_EQ(ScriptArray_RawLength(list), 3);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(list, 0)), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(list, 1), nullptr);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(list, 2)), b);
}

TEST_F(GlobalSettingsCallsTest, TheProfileObjectIsTheOneTheGraphicsSettingsNameWhileItResolves) {
    GraphicsSettingsObject graphics;
    // graphics lives on this test's stack, so the earlier object has to be installed again before
    // the function ends.
    GraphicsSettingsObject* before = GlobalSettings_Install(&graphics);
    EngineObject* object = NewObject();
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetProfileObject"), nullptr);  // none named
    graphics.defaultObjectId = object->instanceId;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Settings_GetProfileObject")), object);
    graphics.defaultObjectId = object->instanceId + 1000;  // names nothing alive
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetProfileObject"), nullptr);
    GlobalSettings_Install(before);
}

TEST_F(GlobalSettingsCallsTest, ObsoleteSettingsWarnAndStoreNothing) {
    const std::u16string name = u"old";
    const ScriptStringView view = View(name);
    LogCapture log;
    Call<void>("Settings_WarnObsoleteA", &view, int32_t{1});
    Call<void>("Settings_WarnObsoleteB", &view, int32_t{1});
    const std::vector<LogCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The two warnings are told apart, and their order is checked, by the source line that each
    // one reports.
    EXPECT_EQ(entries[0].line, 935);
    EXPECT_EQ(entries[1].line, 944);
    for (const LogCapture::Entry& e : entries) EXPECT_EQ(e.kind, 0x200);
    EXPECT_EQ(marks->Count(), 0);
}

TEST_F(GlobalSettingsCallsTest, WithoutASettingsObjectGettersAnswerNothingAndSettersChangeNothing) {
    // Just the global is cleared. The fixture still holds the object, so the last line can check
    // that it was left alone, and TearDown can destroy it.
    g_renderSettings = nullptr;
    Call<void>("Settings_SetSwitchD", true);
    Call<void>("Settings_SetValueB", 3u);
    // Goes through Call and not Raised: without a settings object no exception is expected,
    // whatever the index.
    Call<void>("Settings_SetEntryValue", int32_t{99}, 3u);
    EXPECT_EQ(marks->Count(), 0);
    EXPECT_FALSE(Call<bool>("Settings_GetSwitchD"));
    EXPECT_EQ(Call<uint32_t>("Settings_GetValueB"), 0u);
    EXPECT_FALSE(Call<bool>("Settings_GetBit", int32_t{0}, int32_t{0}));
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetSelf"), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetList"), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Settings_GetProfileObject"), nullptr);
    EXPECT_EQ(settings->flagH, 0);
}

}  // namespace
}  // namespace orrery
