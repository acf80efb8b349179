/*
 * Drives the surface modes with a fake surface that logs its updates, resizes, applied values and
 * refreshes as text, so the tests can compare both the calls and their order. The display side is
 * replaced by lambdas over shared globals, and a recording device stands in for the graphics
 * device.
 */
#include "render/textures/surface_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "services/log_report.h"

namespace orrery {
namespace {

// Writes down what the modes ask of it.
class FakeSurface final : public ModedSurface {
public:
    int32_t Width() const override { return 640; }
    int32_t Height() const override { return 480; }
    int32_t Depth() const override { return 1; }
    bool IsReady() const override { return true; }
    void Resize(int32_t width, int32_t height, int32_t, uint64_t) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool SwapEnabled(bool on) override { return on; }
    void Update() override { calls.push_back("update"); }
    void ApplyValue(int32_t value) override { calls.push_back("apply " + std::to_string(value)); }
    void Refresh(bool value) override {
        calls.push_back(std::string("refresh ") + (value ? "1" : "0"));
        flagByte = 0x55;  // a refresh may touch the flag byte
    }
    bool Query() override { return answers; }
    int32_t Kind() const override { return kind; }
    std::vector<std::string> calls;
    bool answers = true;
    int32_t kind = 0;
};

// These are globals because the services struct takes plain function pointers, and only a lambda
// without captures converts to one.
FakeSurface mainSurface;
std::vector<DisplaySurface*> notified;
bool targetResolves = true;

TEST(SurfaceModes, QualityModeNeedsTheDisplaySideAndAValueBelowNine) {
    FakeSurface surface;
    LogCapture log;
    // Relies on no services being installed yet, so the first check refuses the call.
    EXPECT_FALSE(Surface_SetQualityMode(&surface, 2)) << "no display service";
    const SurfaceModeServices display{[]() -> DisplaySurface* { return &mainSurface; },
                                      [] { return targetResolves; },
                                      [](DisplaySurface* s) { notified.push_back(s); }};
    SurfaceModeServices_Install(&display);
    EXPECT_FALSE(Surface_SetQualityMode(&surface, 9));
    EXPECT_FALSE(Surface_SetQualityMode(&surface, -1));
    targetResolves = false;
    EXPECT_FALSE(Surface_SetQualityMode(&surface, 2));
    targetResolves = true;
    // One report for each refusal: no services, 9, -1 and an unresolved target.
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(surface.qualityMode, 0);
    EXPECT_TRUE(mainSurface.calls.empty());

    // 8 is the highest accepted value. The main surface has no pending size, so it is resized to
    // its own 640x480, while the notification names the surface that changed.
    EXPECT_TRUE(Surface_SetQualityMode(&surface, 8));
    EXPECT_EQ(surface.qualityMode, 8);
    EXPECT_EQ(mainSurface.calls, std::vector<std::string>{"resize 640x480"});
    EXPECT_EQ(notified, std::vector<DisplaySurface*>{&surface});
    // display is a local, so the pointer to it must not stay installed after the test.
    SurfaceModeServices_Install(nullptr);
}

TEST(SurfaceModes, ChangeGateAppliesOnlyChangedValuesAndOverridesForceZero) {
    FakeSurface surface;
    surface.modeByte = 1;
    surface.requestedValue = 3;
    SurfaceChangeGate_Run(&surface);
    SurfaceChangeGate_Run(&surface);
    surface.overrideSet = 1;
    SurfaceChangeGate_Run(&surface);
    // The first run applies 3 over the stored 0. The second finds 3 already stored and only
    // updates. The override then makes the effective value 0, which differs from 3 and is applied.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"update", "apply 3", "refresh 1", "update", "update",
                                                       "apply 0", "refresh 1"}));
    EXPECT_EQ(surface.storedValue, 0);
}

TEST(SurfaceModes, ModeByteRefreshesByAnswerAndKindAndKeepsTheFlagByte) {
    struct Case {
        bool answers;
        int32_t kind;
        const char* refresh;
    };
    for (const Case& c :
         {Case{true, 0, "refresh 1"}, Case{false, 0, "refresh 0"}, Case{true, 1, "refresh 0"}}) {
        // A new surface for each case keeps the recorded calls apart.
        FakeSurface surface;
        surface.answers = c.answers;
        surface.kind = c.kind;
        surface.flagByte = 7;
        Surface_SetModeByte(&surface, 2);
        EXPECT_EQ(surface.modeByte, 2);
        // The fake's refresh wrote 0x55, so 7 shows that the saved byte was put back.
        EXPECT_EQ(surface.flagByte, 7);
        EXPECT_EQ(surface.calls, std::vector<std::string>{c.refresh});
    }
    FakeSurface surface;
    Surface_SetFlagBits(&surface, 0x12, true);
    Surface_SetFlagBits(&surface, 0x02, false);
    EXPECT_EQ(surface.flagWord, 0x10u);
}

TEST(SurfaceModes, DeviceSurfaceObjectGivesItsIdBack) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    DeviceSurfaceObject* none = DeviceSurfaceObject_Create();
    DeviceSurfaceObject_Destroy(none);
    DeviceSurfaceObject* held = DeviceSurfaceObject_Create();
    held->deviceId = 77;
    DeviceSurfaceObject_Destroy(held);
    const auto calls = device.Calls<device_call::ReleaseHandle>();
    // The first object kept id 0, so only the second one reaches the device.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handle, 77u);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(TargetRectFromSize, IsTheSurfaceSizeAtTheOrigin) {
    FakeSurface surface;
    // Starts at 9 so that a member left unwritten would fail the checks.
    RectF rect{9, 9, 9, 9};
    EXPECT_EQ(TargetRect_FromSize(&surface, &rect), &rect);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 640.0f);
    EXPECT_EQ(rect.height, 480.0f);
}

}  // namespace
}  // namespace orrery
