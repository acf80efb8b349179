/*
 * Runs the surface size and mode functions against fake surfaces that record resizes, applied
 * values and refreshes, then compares the recordings with expected lists. FakeSurface covers the
 * size side with a constant size; GateSurface adds the value, refresh, query, kind and state
 * overrides. The QualityMode fixture also installs a display service, whose callbacks reach the
 * running test through static members. The display table and the service slot are global, so the
 * tests that change them put them back before they finish.
 */
#include "render/textures/surface_size.h"

#include <gtest/gtest.h>

#include <optional>

#include <vector>

#include "services/logging/log_report.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// The size stays 640 x 480 x 24 even after a Resize, so a -1 resolves to the same number however
// many calls came before.
class FakeSurface : public DisplaySurface {
public:
    struct Call {
        int32_t width, height, depth;
        uint64_t extra;
        bool operator==(const Call&) const = default;
    };
    int32_t Width() const override { return 640; }
    int32_t Height() const override { return 480; }
    int32_t Depth() const override { return 24; }
    bool IsReady() const override { return ready; }
    void Resize(int32_t w, int32_t h, int32_t d, uint64_t extra) override {
        calls.push_back({w, h, d, extra});
    }
    bool SwapEnabled(bool on) override {
        const bool was = enabled;
        enabled = on;
        return was;
    }
    bool ready = true;
    // Starts on, so a first Surface_SetEnabled(&s, true, ...) is no change and must not resize.
    bool enabled = true;
    std::vector<Call> calls;
};

TEST(SurfaceSize, PendingValuesFallBackToTheSurfaceAndAreTakenOnce) {
    FakeSurface s;
    // SurfacePendingSize holds the extra word by pointer, so this variable has to outlive both the
    // set and the apply.
    const uint64_t extra = 7;
    struct Case {
        int32_t w, h, d;
        const uint64_t* extra;
        FakeSurface::Call expected;
    };
    const Case cases[] = {
        {1280, -1, -1, nullptr, {1280, 480, 24, kSurfaceExtraDefault}},
        {-1, -1, 16, &extra, {640, 480, 16, 7}},
        {-1, -1, -1, &extra, {640, 480, 24, 7}},  // only the extra word is pending
    };
    for (const Case& c : cases) {
        s.calls.clear();
        SurfaceSize_SetPending(&s, c.w, c.h, c.d, c.extra);
        // The refused attempt comes first on purpose: the pending values must survive it, because
        // the next apply still expects them.
        s.ready = false;
        EXPECT_FALSE(SurfaceSize_ApplyPending(&s)) << "waits for the surface";
        s.ready = true;
        EXPECT_TRUE(SurfaceSize_ApplyPending(&s));
        EXPECT_FALSE(SurfaceSize_ApplyPending(&s)) << "nothing pending any more";
        // Three apply attempts, one resize: neither the early nor the late one may reach the
        // surface.
        ASSERT_EQ(s.calls.size(), 1u);
        EXPECT_EQ(s.calls[0], c.expected) << c.w << " " << c.d;
    }
    s.calls.clear();
    // A direct apply resizes even with nothing pending; width, height, depth and extra word all
    // take their fallbacks.
    SurfaceSize_Apply(&s);
    EXPECT_EQ(s.calls[0], (FakeSurface::Call{640, 480, 24, kSurfaceExtraDefault}));
}

TEST(SurfaceSize, DisplayTableOnlyForAnotherDisplayInsideIt) {
    // With two displays and display 0 as the main screen, index 1 is the only one that may read
    // the table.
    g_displayTable.count = 2;
    g_displayTable.mainScreenDisplay = 0;
    g_displayTable.displays[1].renderingWidth = 1920;
    g_displayTable.displays[1].renderingHeight = 1080;
    FakeSurface s;
    struct Case {
        int32_t display, width, height;
    };
    // 0 is the main screen, 2 equals the count and so is the first index past the end, and -1 and
    // 1000 lie outside too: all four fall back to 640 x 480.
    const Case cases[] = {{1, 1920, 1080}, {0, 640, 480}, {2, 640, 480}, {-1, 640, 480}, {1000, 640, 480}};
    for (const Case& c : cases) {
        // The -5 makes the later check for 0 prove that the call writes the reserved word.
        SurfaceSizeRecord out{-5, 0, 0};
        SurfaceSize_Get(&s, &out, c.display);
        EXPECT_EQ(out.reserved, 0);
        EXPECT_EQ(out.width, c.width) << c.display;
        EXPECT_EQ(out.height, c.height) << c.display;
    }
    // The table is global; leaving two displays in it would change what later tests see.
    g_displayTable = DisplayTable{};
}

TEST(SurfaceSize, EnablingResizesOnlyOnAChange) {
    FakeSurface s;
    Surface_SetEnabled(&s, true, 2);
    EXPECT_TRUE(s.calls.empty());
    Surface_SetEnabled(&s, false, 2);
    Surface_SetEnabled(&s, true, 3);
    Surface_SetEnabled(&s, false, 2);
    Surface_SetEnabled(&s, true, 2);
    // The third number is the mode, passed in Resize's depth argument. Off gives 3 whatever the
    // settings say, on with settings mode 3 gives 1, and on with 2 gives 2. The initial enable
    // adds no entry.
    const std::vector<FakeSurface::Call> expected = {{640, 480, 3, kSurfaceExtraDefault},
                                                     {640, 480, 1, kSurfaceExtraDefault},
                                                     {640, 480, 3, kSurfaceExtraDefault},
                                                     {640, 480, 2, kSurfaceExtraDefault}};
    EXPECT_EQ(s.calls, expected);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

class GateSurface : public FakeSurface {
public:
    void ApplyValue(int32_t v) override { applied.push_back(v); }
    void Refresh(int32_t v) override { refreshed.push_back(v); }
    bool Query() override {
        // Differs from the 7 the mode test stores beforehand, so a flag byte that is not put back
        // shows up.
        flagByte = 0x55;  // the query may touch the flag byte
        return queryAnswer;
    }
    int32_t Kind() const override { return kind; }
    int32_t State() const override { return state; }
    std::vector<int32_t> applied, refreshed;
    bool queryAnswer = true;
    int32_t kind = 0;
    int32_t state = 0;
};

TEST(SurfaceModes, ChangeGateAppliesOnlyChangedEffectiveValues) {
    GateSurface s;
    s.modeByte = 4;
    s.requestedValue = 2;
    Surface_RunChangeGate(&s);
    // The first run stored 2, which still equals the requested value, so nothing is applied or
    // refreshed.
    Surface_RunChangeGate(&s);  // nothing changed
    s.overrideSet = 1;          // the override forces 0
    // The effective value is now 0 against a stored 2, so the gate runs again although
    // requestedValue is still 2. Both refreshes receive the mode byte 4, not the applied value.
    Surface_RunChangeGate(&s);
    EXPECT_EQ(s.applied, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(s.refreshed, (std::vector<int32_t>{4, 4}));
    EXPECT_EQ(s.storedValue, 0);
}

TEST(SurfaceModes, ModeByteRefreshesByQueryAndKindAndKeepsTheFlagByte) {
    struct Case {
        bool answer;
        int32_t kind;
        // Expected Refresh argument: 1 needs both a successful query and a kind other than 1.
        int32_t refresh;
    } cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 0}};
    for (const Case& c : cases) {
        GateSurface s;
        s.flagByte = 7;
        s.queryAnswer = c.answer;
        s.kind = c.kind;
        Surface_SetModeByte(&s, 3);
        EXPECT_EQ(Surface_ModeByte(&s), 3);
        EXPECT_EQ(s.flagByte, 7);
        EXPECT_EQ(s.refreshed, std::vector<int32_t>{c.refresh}) << c.answer << " " << c.kind;
    }
}

TEST(SurfaceModes, FlagsAndSmallAccessors) {
    GateSurface s;
    Surface_SetFlagBits(&s, 0x11, true);
    // Clearing 0x01 from 0x11 must leave 0x10, so the call touches just the bits it is given.
    Surface_SetFlagBits(&s, 0x01, false);
    EXPECT_EQ(s.flagWord, 0x10u);
    Surface_SetSecondByteFlag(&s, true);
    EXPECT_TRUE(s.refreshed.empty());
    Surface_SetSecondByteFlag(&s, false);
    EXPECT_EQ(s.refreshed, std::vector<int32_t>{1});
    // -2 and 2 are the nearest values on either side of the settled range.
    for (int32_t state : {-2, -1, 0, 1, 2}) {
        s.state = state;
        EXPECT_EQ(Surface_StateIsSettled(&s), state >= -1 && state <= 1) << state;
    }
}

class QualityMode : public ::testing::Test {
protected:
    // The service holds plain function pointers, which cannot carry the fixture, hence static
    // callbacks and static state.
    static DisplaySurface* Main() { return main_; }
    static const void* Target() { return target_; }
    static void Changed() { ++changes_; }
    void SetUp() override {
        main_ = &mainSurface;
        target_ = &mainSurface;
        // Statics outlive a test, so the count has to restart here.
        changes_ = 0;
        service.emplace(g_surfaceDisplayService, SurfaceDisplayService{&Main, &Target, &Changed});
    }
    // Ends the hook scope while mainSurface still exists; left to member destruction, the surface
    // would go first, being declared after the scope.
    void TearDown() override { service.reset(); }
    std::optional<ScopedHooks<SurfaceDisplayService>> service;
    GateSurface mainSurface;
    static inline DisplaySurface* main_ = nullptr;
    static inline const void* target_ = nullptr;
    static inline int changes_ = 0;
};

TEST_F(QualityMode, BelowNineIsStoredAndReappliesTheMainSurface) {
    GateSurface s;
    // 8 is the highest mode accepted. It is stored in s, while the resize goes to the separate
    // main surface.
    EXPECT_TRUE(Surface_SetQualityMode(&s, 8));
    EXPECT_EQ(s.qualityMode, 8);
    EXPECT_EQ(mainSurface.calls.size(), 1u);
    EXPECT_EQ(changes_, 1);
}

TEST_F(QualityMode, RefusalsAreReportedAndChangeNothing) {
    struct Case {
        const char* what;
        int32_t value;
        bool service, target;
        const char* part;
    } cases[] = {{"nine", 9, true, true, "not below 9"},
                 {"negative", -1, true, true, "not below 9"},
                 {"no service", 1, false, true, "display service"},
                 {"no target", 1, true, false, "current target"}};
    for (const Case& c : cases) {
        // An empty service has neither of its first two callbacks, which counts as no display
        // service. Each case sets the service anew, so the empty one does not carry over into the
        // next.
        service->Edit() = c.service ? SurfaceDisplayService{&Main, &Target, &Changed} : SurfaceDisplayService{};
        target_ = c.target ? &mainSurface : nullptr;
        GateSurface s;
        s.qualityMode = 2;
        LogCapture log;
        EXPECT_FALSE(Surface_SetQualityMode(&s, c.value)) << c.what;
        EXPECT_TRUE(log.Contains(c.part)) << c.what;
        EXPECT_EQ(s.qualityMode, 2);
    }
    // Checked after the loop: neither recording is cleared between cases, so one stray resize or
    // notification from any case fails here.
    EXPECT_TRUE(mainSurface.calls.empty());
    EXPECT_EQ(changes_, 0);
}

}  // namespace
}  // namespace orrery
