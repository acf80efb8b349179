#include "render/textures/surface_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/render_settings.h"

namespace orrery {
namespace {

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
    bool enabled = true;
    std::vector<Call> calls;
};

TEST(SurfaceSize, PendingValuesFallBackToTheSurfaceAndAreTakenOnce) {
    FakeSurface s;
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
        s.ready = false;
        EXPECT_FALSE(SurfaceSize_ApplyPending(&s)) << "waits for the surface";
        s.ready = true;
        EXPECT_TRUE(SurfaceSize_ApplyPending(&s));
        EXPECT_FALSE(SurfaceSize_ApplyPending(&s)) << "nothing pending any more";
        ASSERT_EQ(s.calls.size(), 1u);
        EXPECT_EQ(s.calls[0], c.expected) << c.w << " " << c.d;
    }
    s.calls.clear();
    SurfaceSize_Apply(&s);
    EXPECT_EQ(s.calls[0], (FakeSurface::Call{640, 480, 24, kSurfaceExtraDefault}));
}

TEST(SurfaceSize, DisplayTableOnlyForAnotherDisplayInsideIt) {
    displayTable.count = 2;
    displayTable.mainScreenDisplay = 0;
    displayTable.displays[1] = {1920, 1080};
    FakeSurface s;
    struct Case {
        int32_t display, width, height;
    };
    const Case cases[] = {{1, 1920, 1080}, {0, 640, 480}, {2, 640, 480}, {-1, 640, 480}, {1000, 640, 480}};
    for (const Case& c : cases) {
        SurfaceSizeRecord out{-5, 0, 0};
        SurfaceSize_Get(&s, &out, c.display);
        EXPECT_EQ(out.reserved, 0);
        EXPECT_EQ(out.width, c.width) << c.display;
        EXPECT_EQ(out.height, c.height) << c.display;
    }
    displayTable = DisplayTable{};
}

TEST(SurfaceSize, EnablingResizesOnlyOnAChange) {
    FakeSurface s;
    Surface_SetEnabled(&s, true, 2);
    EXPECT_TRUE(s.calls.empty());
    Surface_SetEnabled(&s, false, 2);
    Surface_SetEnabled(&s, true, 3);
    Surface_SetEnabled(&s, false, 2);
    Surface_SetEnabled(&s, true, 2);
    const std::vector<FakeSurface::Call> expected = {{640, 480, 3, kSurfaceExtraDefault},
                                                     {640, 480, 1, kSurfaceExtraDefault},
                                                     {640, 480, 3, kSurfaceExtraDefault},
                                                     {640, 480, 2, kSurfaceExtraDefault}};
    EXPECT_EQ(s.calls, expected);
}

}  // namespace
}  // namespace orrery
