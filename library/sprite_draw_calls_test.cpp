// The sprite draw component's entry points as scripts call them on a started
// library: setters that compare, store, notify and apply as their shapes
// say, the sprite reference, and the mesh handed out with a reference.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <limits>
#include <optional>
#include <vector>

#include "components/sprite_draw_component.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/properties/property_sheet.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

class SpriteDrawCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        marks.emplace();
        renderer = AddComponent<SpriteDrawComponent>(NewEntity(u"tile"), "SpriteDrawComponent");
        ASSERT_NE(renderer, nullptr);
        marks->Reset();
    }
    void TearDown() override {
        marks.reset();
        ScriptCallTest::TearDown();
    }
    Sprite* NewSprite() {
        const float rect[4] = {0, 0, 8, 8}, pivot[2] = {0.5f, 0.5f};
        return dynamic_cast<Sprite*>(ManagedToNativeObject(
            Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, 8.0f, static_cast<EngineObject*>(nullptr))));
    }

    std::optional<ScopedMarkCounter> marks;
    SpriteDrawComponent* renderer = nullptr;
};

// Each setter called twice with the same value: the comparing ones notify
// once, the others every time; booleans are stored as 0 or 1.
TEST_F(SpriteDrawCallsTest, SettersNotifyAsTheirShapesSay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> set;
        bool (*stored)(const SpriteDrawComponent*);
        int notifiedTwice;
    };
    const Case cases[] = {
        {"integer A", [this] { Call<void>("SpriteDraw_SetIntegerA", renderer, 7); },
         [](const SpriteDrawComponent* r) { return r->settings[0] == 7; }, 1},
        {"flag A", [this] { Call<void>("SpriteDraw_SetFlagA", renderer, uint8_t{0x40}); },
         [](const SpriteDrawComponent* r) { return r->flagA == 1; }, 1},
        {"flag B", [this] { Call<void>("SpriteDraw_SetFlagB", renderer, uint8_t{2}); },
         [](const SpriteDrawComponent* r) { return r->flagB == 1; }, 1},
        {"integer B", [this] { Call<void>("SpriteDraw_SetIntegerB", renderer, -3); },
         [](const SpriteDrawComponent* r) { return r->integerB == -3; }, 2},
        {"integer C", [this] { Call<void>("SpriteDraw_SetIntegerC", renderer, 9); },
         [](const SpriteDrawComponent* r) { return r->integerC == 9; }, 1},
        {"threshold", [this] { Call<void>("SpriteDraw_SetThreshold", renderer, 0.75f); },
         [](const SpriteDrawComponent* r) { return r->threshold == 0.75f; }, 1},
        {"colour", [this] {
             const float rgba[4] = {0.5f, 0.25f, 1.0f, 0.5f};
             Call<void>("SpriteDraw_SetColor", renderer, rgba);
         },
         [](const SpriteDrawComponent* r) { return r->colour[1] == 0.25f && r->colour[3] == 0.5f; }, 2},
        {"size", [this] {
             const float size[2] = {3.0f, 4.0f};
             Call<void>("SpriteDraw_SetSize", renderer, size);
         },
         [](const SpriteDrawComponent* r) { return r->size[0] == 3.0f && r->size[1] == 4.0f; }, 2},
        {"switch (no notification)",
         [this] { Call<void>("SpriteDraw_SetSwitch", renderer, uint8_t{1}); },
         [](const SpriteDrawComponent* r) { return r->flagsWord == kSpriteDrawSwitchBit; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marks->Reset();
        c.set();
        c.set();
        EXPECT_TRUE(c.stored(renderer));
        EXPECT_EQ(marks->Count(), c.notifiedTwice);
    }
    // A threshold within the epsilon is no change; a NaN always is.
    marks->Reset();
    Call<void>("SpriteDraw_SetThreshold", renderer, 0.75f + 1e-7f);
    EXPECT_EQ(marks->Count(), 0);
    Call<void>("SpriteDraw_SetThreshold", renderer, nan);
    Call<void>("SpriteDraw_SetThreshold", renderer, nan);
    EXPECT_TRUE(std::isnan(renderer->threshold));
    EXPECT_EQ(marks->Count(), 2);
    // The getters read back what was stored.
    float size[2] = {};
    Call<void>("SpriteDraw_GetSize", renderer, size);
    EXPECT_EQ(size[1], 4.0f);
    EXPECT_TRUE(Call<bool>("SpriteDraw_GetSwitch", renderer));
    Call<void>("SpriteDraw_SetSwitch", renderer, uint8_t{0});
    EXPECT_FALSE(Call<bool>("SpriteDraw_GetSwitch", renderer));
    EXPECT_EQ(Call<int32_t>("SpriteDraw_GetMode", renderer), 0);
}

// The sprite goes in by wrapper and comes back as the same wrapper; an
// object that is no sprite, a null one or a sprite since destroyed reads as
// none. The mesh is handed out with a reference the caller gives back.
TEST_F(SpriteDrawCallsTest, TheSpriteAndItsMesh) {
    EXPECT_EQ(Call<ScriptObject*>("SpriteDraw_GetSprite", renderer), nullptr);
    EXPECT_EQ(Call<SharedVertexData*>("SpriteDraw_AcquireMeshData", renderer), nullptr);
    EXPECT_TRUE(Call<bool>("SpriteDraw_UsesAuthoredGeometry", renderer));

    Sprite* sprite = NewSprite();
    ASSERT_NE(sprite, nullptr);
    ScriptObject* wrapper = InstanceId_ToManagedWrapper(sprite->instanceId);
    marks->Reset();
    Call<void>("SpriteDraw_SetSprite", renderer, wrapper);
    EXPECT_EQ(marks->Count(), 1);
    EXPECT_EQ(renderer->spriteId, sprite->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("SpriteDraw_GetSprite", renderer), InstanceId_ToManagedWrapper(sprite->instanceId));
    // A quick sprite's geometry is its own, made at run time.
    EXPECT_FALSE(Call<bool>("SpriteDraw_UsesAuthoredGeometry", renderer));

    SharedVertexData* mesh = Call<SharedVertexData*>("SpriteDraw_AcquireMeshData", renderer);
    ASSERT_EQ(mesh, sprite->renderData.meshBlock);
    const int32_t held = mesh->refCount.load();
    SharedVertexData_Release(mesh);
    EXPECT_EQ(sprite->renderData.meshBlock->refCount.load(), held - 1);

    Call<void>("SpriteDraw_SetSprite", renderer, InstanceId_ToManagedWrapper(renderer->owner->instanceId));
    EXPECT_EQ(renderer->spriteId, 0) << "an entity is no sprite";
    Call<void>("SpriteDraw_SetSprite", renderer, InstanceId_ToManagedWrapper(sprite->instanceId));
    Object_DestroyImmediate(sprite);
    EXPECT_EQ(Call<SharedVertexData*>("SpriteDraw_AcquireMeshData", renderer), nullptr);
    EXPECT_TRUE(Call<bool>("SpriteDraw_UsesAuthoredGeometry", renderer));
}

// A job still writing the mesh is waited for before the mesh is handed
// out, and the handle is cleared; without a sprite nothing is handed out
// and the wait still happens.
TEST_F(SpriteDrawCallsTest, TheMeshIsHandedOutOnlyAfterThePendingJob) {
    static std::atomic<bool> done{false};
    // A job that takes a while to be done, pending on the renderer.
    auto schedulePendingJob = [this] {
        done = false;
        renderer->pendingJob = JobQueue_Schedule(
            JobSystem_Global(),
            {[](void*) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                done = true;
            }},
            nullptr, nullptr);
    };
    for (bool withSprite : {false, true}) {
        SCOPED_TRACE(withSprite ? "with a sprite" : "without a sprite");
        Sprite* sprite = withSprite ? NewSprite() : nullptr;
        const int32_t id = sprite != nullptr ? sprite->instanceId : 0;
        ::orrery::SpriteDraw_AssignSprite(renderer, &id);
        schedulePendingJob();
        ASSERT_NE(renderer->pendingJob.job, nullptr);
        SharedVertexData* mesh = Call<SharedVertexData*>("SpriteDraw_AcquireMeshData", renderer);
        EXPECT_TRUE(done.load());
        EXPECT_EQ(renderer->pendingJob.job, nullptr);
        EXPECT_EQ(renderer->pendingJob.id, 0u);
        EXPECT_EQ(mesh != nullptr, withSprite);
        if (mesh != nullptr) SharedVertexData_Release(mesh);
    }

    // The forwarded operation finishes the pending job alone.
    schedulePendingJob();
    Call<void>("SpriteDraw_Forward", renderer);
    EXPECT_TRUE(done.load());
    EXPECT_EQ(renderer->pendingJob.job, nullptr);
    Call<void>("SpriteDraw_Forward", renderer);
}

// The script's sheet receives a copy of the component's sheet, or is emptied
// when the component has none; a null out address is left alone.
TEST_F(SpriteDrawCallsTest, FillFromAttachedCopiesOrEmptiesTheScriptsSheet) {
    constexpr int32_t kTint = 41, kScale = 42;
    PropertySheet attached(1), out(1);
    PropertySheet_HandToScripts(&out);  // the script's sheet, as made for it
    PropertySheet_SetFloat(&attached, kScale, 2.5f, 0);
    PropertySheet_SetFloat(&out, kTint, 9.0f, 0);

    Call<void>("SpriteDraw_FillFromAttached", renderer, &out);
    EXPECT_EQ(PropertySheet_CountFloats(&out, kTint), 0u) << "no sheet attached: the script's sheet is emptied";

    renderer->attached = &attached;
    PropertySheet_SetFloat(&out, kTint, 9.0f, 0);
    Call<void>("SpriteDraw_FillFromAttached", renderer, &out);
    EXPECT_EQ(PropertySheet_CountFloats(&out, kTint), 0u);
    ASSERT_EQ(PropertySheet_CountFloats(&out, kScale), 1u);
    float scale = 0;
    PropertySheet_CopyFloats(&scale, &out, kScale);
    EXPECT_EQ(scale, 2.5f);
    EXPECT_EQ(out.refHeader.count.load(), 1) << "the script's sheet keeps its own references";

    Call<void>("SpriteDraw_FillFromAttached", renderer, static_cast<PropertySheet*>(nullptr));
    renderer->attached = nullptr;
}

// The query answers the box of the drawn sprite's mesh in its own frame;
// without a sprite every byte of the record is zero.
TEST_F(SpriteDrawCallsTest, QueryAnswersTheMeshBox) {
    CenterExtentBox record;
    std::memset(&record, 0xAB, sizeof record);
    Call<void>("SpriteDraw_Query", renderer, 0, &record);
    const CenterExtentBox zero{};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);

    Sprite* sprite = NewSprite();  // 8 x 8 pixels at 8 per unit, pivot in the middle
    ASSERT_NE(sprite, nullptr);
    SpritePoint corners[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
    uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
    ScriptArraySpan vertices{corners, 4}, indices{triangles, 6};
    ASSERT_TRUE(Call<bool>("Sprite_ReplaceGeometry", sprite, &vertices, &indices));
    ::orrery::SpriteDraw_AssignSprite(renderer, &sprite->instanceId);
    Call<void>("SpriteDraw_Query", renderer, 3, &record);
    for (int a = 0; a < 2; ++a) {
        EXPECT_NEAR(record.center[a], 0.0f, 1e-6f);
        EXPECT_NEAR(record.extent[a], 0.5f, 1e-6f);
    }
    EXPECT_EQ(record.extent[2], 0.0f);
}

}  // namespace
}  // namespace orrery
