// The cell grid's companions as scripts call them on a started library: the
// layout's vectors, mode and block, the settings component's stamped
// settings, the shape component's rebuilds, and the grid's own bounds,
// colour and frame rate.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "components/grid/cell_grid.h"
#include "components/grid/cell_layout.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/frame/time_service.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// Drives four components of one entity through named script calls, then checks their stored fields
// and what is announced after each change. Two observers write into one list: the message handler
// adds "message N" and the change hook adds "notify". Neither lambda captures anything, so both
// reach the running test's list through g_heard, which SetUp sets and TearDown clears. Heard()
// empties that list as it reads it, so each expectation covers just the calls made since the last
// one.
std::vector<std::string>* g_heard = nullptr;
// The flags hook hands out this address for every object, so all of them read as tracked.
uint32_t g_tracked = kChangeFlagTracked;

class CellLayoutCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"layout"));
        layout = Add<CellLayout>("CellLayout");
        settings = Add<CellGridSettingsComponent>("CellGridSettingsComponent");
        shape = Add<CellShapeComponent>("CellShapeComponent");
        grid = Add<CellGridComponent>("CellGridComponent");
        g_heard = &heard;
        // The one handler is registered under the layout's class index. The grid's colour message
        // arrives through it too, and stops once the grid has no owner.
        GameMessage_RegisterHandler(CellLayoutChangedMessage, Object_ClassIndex(layout),
                                    [](Component*, const GameMessage&, const void* payload) {
                                        const auto* r = static_cast<const CellLayoutMessageRecord*>(payload);
                                        EXPECT_EQ(r->zero, 0u);
                                        g_heard->push_back("message " + std::to_string(r->value));
                                    });
        // Filled in after the base SetUp, because start-up installs the engine's own hooks.
        // Tracking is switched on last, so adding the components leaves nothing in the list.
        tracking.Edit() = {[](void*) { return &g_tracked; },
                           [](void*, uint32_t) { g_heard->push_back("notify"); }, nullptr, nullptr, nullptr};
        ChangeTrackingEnabled = 1;
    }
    // Tracking and handlers go before g_heard is cleared: both lambdas use the pointer unchecked,
    // and a change during the base TearDown would otherwise reach a null list.
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        GameMessage_ClearHandlers();
        g_heard = nullptr;
        ScriptCallTest::TearDown();
    }
    // The cast is unchecked, so T must be the native class of the named type. Keep holds the
    // wrapper for the runtime while the test uses the bare native pointer.
    template <class T>
    T* Add(const char* type) {
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type(type)));
        return static_cast<T*>(ManagedToNativeObject(wrapper));
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }

    ScriptObject* owner = nullptr;
    CellLayout* layout = nullptr;
    CellGridSettingsComponent* settings = nullptr;
    CellShapeComponent* shape = nullptr;
    CellGridComponent* grid = nullptr;
    std::vector<std::string> heard;
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
};

TEST_F(CellLayoutCallsTest, TheGapAndModeSettersCompareNotifyAndAnnounce) {
    const float gap[3] = {0.5f, 0, 0.25f};
    Call<void>("CellLayout_SetCellGap", layout, gap);
    // The order matters: the change is notified before the message is sent. std::to_string writes
    // decimal, so the entry heard is "message 9109510".
    EXPECT_EQ(Heard(), (std::vector<std::string>{"notify", "message " + std::to_string(0x8B0006)}));
    // Closer than the epsilon in every component: nothing.
    const float near[3] = {0.5f + 2e-6f, 2e-6f, 0.25f - 2e-6f};
    Call<void>("CellLayout_SetCellGap", layout, near);
    EXPECT_TRUE(Heard().empty());
    float out[3];
    Call<void>("CellLayout_GetCellGap", layout, out);
    // Still exactly 0.5, so the near value was dropped and not quietly stored.
    EXPECT_EQ(out[0], 0.5f);

    Call<void>("CellLayout_SetLayoutMode", layout, int32_t{3});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"notify", "message 6"}));
    Call<void>("CellLayout_SetLayoutMode", layout, int32_t{3});
    EXPECT_TRUE(Heard().empty());
    // In mode 3 the block read is the table's entry 3, compared byte for byte.
    CellLayoutBlock block{};
    Call<void>("CellLayout_GetLayoutBlock", layout, &block);
    EXPECT_EQ(std::memcmp(&block, &CellLayoutTable[3], sizeof block), 0);

    // The vectors: size set and scaled, the stride is size plus gap.
    const float size[3] = {2, 3, 4};
    // The result tells whether the size changed: true for the first call, false when the same size
    // is given again.
    EXPECT_TRUE(Call<bool>("CellLayout_VectorOperationA", layout, size));
    EXPECT_FALSE(Call<bool>("CellLayout_VectorOperationA", layout, size));
    const float twice[3] = {2, 2, 2};
    EXPECT_TRUE(Call<bool>("CellLayout_VectorOperationB", layout, twice));
    Call<void>("CellLayout_VectorQuery", layout, out);
    // The size is now {4, 6, 8} and the gap still {0.5, 0, 0.25}, which gives 4 + 0.5 and 8 +
    // 0.25.
    EXPECT_EQ(out[0], 4.5f);
    EXPECT_EQ(out[2], 8.25f);
    Call<void>("CellLayout_GetCellSize", layout, out);
    EXPECT_EQ(out[1], 6.0f);
}

TEST_F(CellLayoutCallsTest, ANewBlockIsAppliedAgainOnlyInTheOwnBlockMode) {
    CellLayoutBlock block = CellLayoutTable[0];
    block.m[12] = 7;
    for (const int32_t mode : {0, 6}) {
        SCOPED_TRACE(mode);
        // Written straight to the field, since the mode setter would add its own entries to the
        // list and might apply the mode.
        layout->layoutMode = mode;
        // 1 on the first pass and 7 on the second, so the second pass also brings a block that
        // differs from the stored one.
        block.m[13] = static_cast<float>(mode + 1);
        const uint32_t applied = layout->modeApplications;
        Call<void>("CellLayout_SetLayoutBlock", layout, &block);
        // The derived vector follows m[12] and m[13] in both modes; only the count of applications
        // depends on the mode.
        EXPECT_EQ(layout->derived.v[0], 7.0f);
        EXPECT_EQ(layout->derived.v[1], static_cast<float>(mode + 1));
        EXPECT_EQ(layout->modeApplications, applied + (mode == 6 ? 1u : 0u));
        EXPECT_EQ(Heard(), std::vector<std::string>{"notify"});
        // The same block again (within the epsilon): nothing recomputed or applied.
        CellLayoutBlock same = block;
        same.m[0] += 5e-7f;
        // Cleared by hand so that a recomputation would show: v[0] would go back to 7 instead of
        // staying 0.
        layout->derived = {};
        Call<void>("CellLayout_SetLayoutBlock", layout, &same);
        EXPECT_EQ(layout->derived.v[0], 0.0f);
        EXPECT_EQ(layout->modeApplications, applied + (mode == 6 ? 1u : 0u));
        EXPECT_TRUE(Heard().empty());
    }
    CellLayoutBlock read{};
    // 9 and -1 are answered like 6, with the own block, so -1 is never used as a table index.
    for (const int32_t mode : {6, 9, -1}) {
        layout->layoutMode = mode;
        Call<void>("CellLayout_GetLayoutBlock", layout, &read);
        EXPECT_EQ(read.m[12], 7.0f) << mode << ": the own block";
    }
}

TEST_F(CellLayoutCallsTest, SettingsAreStampedWithTheFrameOfTheirChange) {
    TimeService_Get()->frameCounter = 41;
    const float finite[3] = {2, 3, 4};
    Call<void>("CellGridSettings_SetScale", settings, finite);
    EXPECT_EQ(settings->changed, 1);
    EXPECT_EQ(settings->settingsChanges, 1u);
    EXPECT_EQ(settings->frameStamp, 41u);
    EXPECT_EQ(Heard(), std::vector<std::string>{"notify"});
    // The frame moves on before the refused values are sent, so a wrong stamp would read 42
    // instead of 41.
    TimeService_Get()->frameCounter = 42;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN or infinite component refuses the whole vector, and the last entry repeats the
    // stored value. None of the three stamps, counts or notifies.
    for (const auto& v : {std::array<float, 3>{1, nan, 0}, {inf, 0, 0}, {2, 3, 4}}) {
        Call<void>("CellGridSettings_SetScale", settings, v.data());
    }
    float out[3];
    Call<void>("CellGridSettings_GetScale", settings, out);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(settings->frameStamp, 41u);
    EXPECT_EQ(settings->settingsChanges, 1u);
    EXPECT_TRUE(Heard().empty());

    // The third setting alone compares and stamps; the others always notify.
    Call<void>("CellGridSettings_SetThirdSetting", settings, int32_t{0});
    EXPECT_TRUE(Heard().empty());
    Call<void>("CellGridSettings_SetThirdSetting", settings, int32_t{5});
    EXPECT_EQ(settings->frameStamp, 42u);
    for (const char* setter : {"CellGridSettings_SetFirstSetting", "CellGridSettings_SetSecondSetting",
                               "CellGridSettings_SetFourthSetting", "CellGridSettings_SetFifthSetting"})
        Call<void>(setter, settings, int32_t{0});
    // One notification from the third setting's change to 5, and one from each of the four setters
    // given 0.
    EXPECT_EQ(Heard().size(), 5u);
    Call<void>("CellGridSettings_SetSecondSetting", settings, int32_t{-8});
    EXPECT_EQ(Call<int32_t>("CellGridSettings_GetSecondSetting", settings), -8);
    EXPECT_EQ(settings->frameStamp, 42u);
}

TEST_F(CellLayoutCallsTest, ShapeSettersInvalidateAndRebuild) {
    // Roundness feeds both records, so each is rebuilt once.
    Call<void>("CellShape_SetRoundness", shape, 0.5f);
    EXPECT_EQ(shape->outline.builds, 1u);
    EXPECT_EQ(shape->fill.builds, 1u);
    Call<void>("CellShape_SetRoundness", shape, 0.5f);
    EXPECT_EQ(shape->outline.builds, 1u) << "the same value";
    EXPECT_EQ(Call<float>("CellShape_GetRoundness", shape), 0.5f);
    // Any nonzero flag is stored as 1. Setting 1 afterwards is therefore no change, and the fill
    // stays at two builds.
    Call<void>("CellShape_SetFlag", shape, uint8_t{2});
    EXPECT_EQ(shape->flag, 1);
    EXPECT_EQ(shape->outline.builds, 1u) << "only the second record";
    EXPECT_EQ(shape->fill.builds, 2u);
    Call<void>("CellShape_SetFlag", shape, uint8_t{1});
    EXPECT_EQ(shape->fill.builds, 2u);
    // Two builds of the fill do not count as content; a nonzero extraContent or elementCount does,
    // each without the other.
    EXPECT_FALSE(Call<bool>("CellShape_HasContent", shape));
    shape->extraContent = 1;
    EXPECT_TRUE(Call<bool>("CellShape_HasContent", shape));
    shape->extraContent = 0;
    shape->elementCount = 3;
    EXPECT_TRUE(Call<bool>("CellShape_HasContent", shape));
}

TEST_F(CellLayoutCallsTest, GridColourBoundsFrameRateAndLinkedObject) {
    const float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    Call<void>("CellGrid_SetColour", grid, colour);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"notify", "message 2"}));
    Call<void>("CellGrid_SetColour", grid, colour);
    EXPECT_TRUE(Heard().empty());
    const float odd[4] = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1};
    Call<void>("CellGrid_SetColour", grid, odd);
    Call<void>("CellGrid_SetColour", grid, odd);
    // Two calls, each with a notification and a message. Unlike the settings' scale, the colour
    // accepts a NaN and stores it.
    EXPECT_EQ(Heard().size(), 4u) << "a NaN never equals what is stored";
    float out[4];
    Call<void>("CellGrid_GetColour", grid, out);
    EXPECT_TRUE(std::isnan(out[0]));

    Call<void>("CellGrid_SetFrameRate", grid, 12.0f);
    EXPECT_EQ(grid->frameRate, 12.0f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"notify"}) << "no message";

    grid->boundsOrigin = {-3, 2, -1};
    grid->boundsSize = {4, 5, 6};
    float bounds[6];
    Call<void>("CellGrid_GetLocalBounds", grid, bounds);
    // The lowest corner, then the highest, which is origin plus size: -3 + 4 = 1, 2 + 5 = 7, -1 +
    // 6 = 5.
    const float expected[6] = {-3, 2, -1, 1, 7, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bounds[i], expected[i]) << i;
    CellPosition origin{};
    Call<void>("CellGrid_GetBoundsOrigin", grid, &origin);
    EXPECT_EQ(origin.x, -3);

    EXPECT_EQ(Call<ScriptObject*>("CellGrid_GetLinkedObject", grid), nullptr);
    grid->linkedObject = layout;
    // The call returns a script wrapper, so it is turned back into its native object before
    // comparing.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("CellGrid_GetLinkedObject", grid)), layout);

    // Without an owner the colour is stored and notified, nothing is sent.
    GameEntity* entity = grid->owner;
    grid->owner = nullptr;
    const float white[4] = {1, 1, 1, 1};
    Call<void>("CellGrid_SetColour", grid, white);
    EXPECT_EQ(Heard(), std::vector<std::string>{"notify"});
    // Put back so that TearDown meets the grid attached to its entity again.
    grid->owner = entity;
}

}  // namespace
}  // namespace orrery
