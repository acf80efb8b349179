/*
 * Checks the defaults that construction and reset write, often by bit pattern, and compares a
 * reset view with a reset camera. Records start out filled with a byte pattern, so a default that
 * is not written shows up. Some tests point the global render settings at a local record, and the
 * fixture resets the global state around each test. The last test covers the factories of the
 * small objects.
 */
#include "render/state/view_settings_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>

#include "render/camera/camera.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// Comparing bits demands the exact float and, unlike ==, tells 0.0 from -0.0.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Expected patterns computed outside the engine with Python's
// struct.pack('<f', ...): 0.3, 0.005, 0.022, 49/255, 77/255, 121/255, 1000, 60.
constexpr uint32_t kNear = 0x3e99999a;
constexpr uint32_t kExposure = 0x3ba3d70a;
constexpr uint32_t kLensScale = 0x3cb43958;
constexpr uint32_t kClear[4] = {0x3e44c4c5, 0x3e9a9a9b, 0x3ef2f2f3, 0};
// 1000 is 512 * 1.953125, an exact float, so this pattern involves no rounding; the same holds for
// 60 = 32 * 1.875 below.
constexpr uint32_t kFar = 0x447a0000;
constexpr uint32_t kAngle = 0x42700000;

class ViewSettings : public ::testing::Test {
protected:
    void SetUp() override { RenderSettings_ResetAll(); }
    // By now the local settings record of a test is gone, so nothing may go on reading through a
    // global pointer to it.
    void TearDown() override { RenderSettings_ResetAll(); }
    // A record full of a byte pattern, so every default must be written.
    std::unique_ptr<ViewSettingsRecord> Scribbled() {
        auto record = std::make_unique<ViewSettingsRecord>();
        // The fill covers the name as well, so the name may be destroyed only after
        // ViewSettings_Construct has initialised it.
        std::memset(static_cast<void*>(record.get()), 0x5A, sizeof(ViewSettingsRecord));
        return record;
    }
};

TEST_F(ViewSettings, ResetWritesTheCameraDefaultsBitForBit) {
    auto r = Scribbled();
    RenderSettingsRecord settings;
    g_globalRenderSettings = &settings;
    // The project values differ from the zeros the constructor uses, so they can only come from
    // the settings record.
    settings.defaultGateFit = 1;
    settings.projectDefaultMode = 7;
    settings.projectDefaultVector[0] = 0.5f;
    EXPECT_EQ(ViewSettings_Reset(r.get()), 1);

    EXPECT_EQ(Bits(r->nearClip), kNear);
    EXPECT_EQ(Bits(r->farClip), kFar);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(r->clearColor[i]), kClear[i]) << i;
    // Sensitivity, exposure time and blade count lie in the lens base, so they show that the reset
    // reaches that part of the record too.
    EXPECT_EQ(r->sensitivity, 200);
    EXPECT_EQ(Bits(r->exposureTime), kExposure);
    EXPECT_EQ(Bits(r->angle), kAngle);
    EXPECT_EQ(r->targetId, -1);
    EXPECT_EQ(r->secondTargetId, -1);
    EXPECT_EQ(r->size, 5.0f);
    EXPECT_EQ(r->bladeCount, 5);
    EXPECT_EQ(r->modePair[1], 3);
    EXPECT_EQ(r->gateFit, 1);
    EXPECT_EQ(r->projectDefaultMode, 7);
    EXPECT_EQ(r->projectDefaultVector[0], 0.5f);
    EXPECT_EQ(r->scalePair[0], 1.0f);
    const uint8_t options[5] = {0, 0, 0, 1, 1};
    EXPECT_EQ(std::memcmp(r->moreOptionBytes, options, 5), 0);
    EXPECT_EQ(r->trailing, nullptr);
}

// A view and a camera agree until either is changed: a reset view has a
// reset camera's lens block, gate fit included, clip planes, angle, size and
// clear colour.
TEST_F(ViewSettings, ResetAgreesWithAResetCamera) {
    RenderSettingsRecord settings;
    g_globalRenderSettings = &settings;
    // A gate fit other than 0 shows that both resets take it from the project.
    settings.defaultGateFit = 3;
    auto view = Scribbled();
    ViewSettings_Reset(view.get());
    auto camera = std::make_unique<CameraState>();
    // The camera is initialised first because its reset, like the view's, is not what sets up the
    // whole state.
    CameraState_Init(camera.get());
    camera->sensorSize[0] = camera->focalLength = -1.0f;  // so the reset must write them
    CameraState_Reset(camera.get());

    // The whole lens block is compared as bytes, so a lens field added later is covered without
    // another line here.
    EXPECT_EQ(std::memcmp(static_cast<const CameraLens*>(view.get()),
                          static_cast<const CameraLens*>(camera.get()), sizeof(CameraLens)),
              0);
    EXPECT_EQ(view->gateFit, 3);
    EXPECT_EQ(Bits(view->nearClip), Bits(camera->nearClip));
    EXPECT_EQ(Bits(view->farClip), Bits(camera->farClip));
    EXPECT_EQ(Bits(view->angle), Bits(camera->fieldOfView));
    EXPECT_EQ(Bits(view->size), Bits(camera->orthographicSize));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(view->clearColor[i]), Bits(camera->backgroundColor[i])) << i;
    // The tag is released by hand before the unique_ptr frees the camera.
    ShortString_Destroy(camera->replacementShaderTag);
}

TEST_F(ViewSettings, OnlyTheConstructorWritesTheMatrices) {
    auto r = Scribbled();
    ViewSettings_Construct(r.get());
    for (const auto& m : r->viewMatrices) EXPECT_EQ(std::memcmp(m, kViewSettingsMatrix, sizeof(m)), 0);
    for (const auto& m : r->furtherMatrices) EXPECT_EQ(std::memcmp(m, kViewSettingsMatrix, sizeof(m)), 0);
    EXPECT_EQ(Bits(r->lensScale[0]), kLensScale);
    EXPECT_EQ(r->lensScale[1], 10.0f);
    EXPECT_EQ(Bits(r->nearClip), kNear);
    EXPECT_EQ(r->targetId, -1);
    EXPECT_EQ(r->name.label, 75);

    // One element in each group of matrices and one clip plane are changed. The reset has to keep
    // the first two and put back the third.
    r->viewMatrices[2][5] = 9.0f;
    r->furtherMatrices[0][0] = -3.0f;
    r->nearClip = 2.0f;
    ViewSettings_Reset(r.get());
    EXPECT_EQ(r->viewMatrices[2][5], 9.0f);
    EXPECT_EQ(r->furtherMatrices[0][0], -3.0f);
    EXPECT_EQ(Bits(r->nearClip), kNear);
    // The constructor initialised this name, so the test has to destroy it.
    ShortString_Destroy(r->name);
}

TEST_F(ViewSettings, ViewObjectEmbedsConstructedSettingsAndResetsThem) {
    ViewObject object(42);
    // The label sits in the low bits of the header word, and the top eleven bits are all set.
    EXPECT_EQ(object.headerWord, 42u | 0xFFE00000u);
    EXPECT_EQ(object.items.label, 42);
    // The reserve asks for 25 items, and a larger capacity is accepted as well.
    EXPECT_GE(object.items.Capacity(), 25u);
    EXPECT_EQ(object.enabled, 1);
    // Any value other than 1000 will do; it shows that the object's reset reaches the embedded
    // settings.
    object.settings.farClip = 3.0f;
    ViewObject_Reset(&object);
    EXPECT_EQ(Bits(object.settings.farClip), kFar);
}

TEST(SmallObjects, FactoriesWriteTheHeaderAndTheirDefaults) {
    SmallObjectA* a = SmallObjectA_Create(42);
    SmallObjectB* b = SmallObjectB_Create(42);
    // Going through the base pointer checks the common header of both types with the same lines.
    for (EngineObject* o : {static_cast<EngineObject*>(a), static_cast<EngineObject*>(b)}) {
        EXPECT_EQ(o->headerWord, 42u | 0xFFE00000u);
        EXPECT_EQ(o->instanceId, 0);
        EXPECT_EQ(o->weakRefs, nullptr);
    }
    EXPECT_EQ(a->referenceCount, 1);
    EXPECT_EQ(b->referenceCount, 1);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(b->factor, 3.0f);
    EXPECT_EQ(b->targetId, -1);
    // Undoes the factory in reverse: first the destructor, then the memory, under the label 42 it
    // was allocated with.
    a->~SmallObjectA();
    MemoryLabel_Release(a, 42, __FILE__, __LINE__);
    b->~SmallObjectB();
    MemoryLabel_Release(b, 42, __FILE__, __LINE__);
}

}  // namespace
}  // namespace orrery
