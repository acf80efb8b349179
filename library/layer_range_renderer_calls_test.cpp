// The layer range renderer and its two small companions as scripts reach
// them on a started library: layers by id through the tag-layer registry,
// orders, threshold, source object, mode and the static range question.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "components/grid/layer_range_renderer.h"
#include "library/script_call_test_support.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/tag_layer_registry.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Each test starts with one entity that carries a layer range renderer, and calls the script entry
// points with the native renderer itself. States are often set by writing native fields, and
// effects are read from the counters the renderer keeps, which show whether a setter really did
// its work or returned early. The range question takes no renderer and looks across the existing
// ones, so its test adds a second one.
class LayerRangeRendererCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"range"));
        renderer = Add<LayerRangeRenderer>(owner, "LayerRangeRenderer");
    }
    template <class T>
    T* Add(ScriptObject* entity, const char* type) {
        // The wrapper is kept because the caller gets only the native pointer. The cast below is
        // unchecked: T must be the class that the type name stands for.
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(type)));
        return static_cast<T*>(ManagedToNativeObject(wrapper));
    }
    // Both bounds belong to the range, so lower and upper may be equal to ask about a single
    // layer.
    bool AnyIn(int16_t lower, int16_t upper) {
        const LayerRange range{lower, upper};
        return Call<bool>("LayerRangeRenderer_AnyInstanceInRange", &range);
    }

    ScriptObject* owner = nullptr;
    LayerRangeRenderer* renderer = nullptr;
};

TEST_F(LayerRangeRendererCallsTest, LayersAreFoundByIdThroughTheRegistryOffset) {
    TagLayerRegistry* registry = TagLayerRegistry_Get();
    ASSERT_NE(registry, nullptr);
    ASSERT_GE(registry->orderLayers.count, 1u);
    // A renderer stores its layers relative to the default one, and the registry entry is this
    // offset plus the stored index. With an offset of 2, index 0 is entry 2 and index -1 is entry
    // 1.
    const int32_t offset = registry->defaultOrderLayerIndex;
    const int32_t defaultId = registry->orderLayers.data[offset].id;
    EXPECT_EQ(Call<int32_t>("LayerRangeRenderer_GetFrontLayerId", renderer), defaultId) << "index 0: the default";
    // Offset plus count is past the last entry whatever the offset, so the id comes back as 0.
    renderer->backLayerIndex = static_cast<int16_t>(registry->orderLayers.count);
    EXPECT_EQ(Call<int32_t>("LayerRangeRenderer_GetBackLayerId", renderer), 0) << "no entry";
    // The way back subtracts the offset, so the default layer's id is stored as index 0.
    Call<void>("LayerRangeRenderer_SetBackLayerById", renderer, defaultId);
    EXPECT_EQ(renderer->backLayerIndex, 0);
    Call<void>("LayerRangeRenderer_SetFrontLayerById", renderer, int32_t{987654});
    EXPECT_EQ(renderer->frontLayerIndex, 0) << "an unknown id changes nothing";
}

TEST_F(LayerRangeRendererCallsTest, OrdersThresholdModeAndSource) {
    // Orders are kept in 16 bits: 70000 - 65536 = 4464.
    Call<void>("LayerRangeRenderer_SetFrontOrder", renderer, int32_t{70000});
    EXPECT_EQ(Call<int32_t>("LayerRangeRenderer_GetFrontOrder", renderer), 4464);
    EXPECT_EQ(renderer->orderChanges, 1u);
    // The comparison is with the stored value, so setting 4464 after 70000 counts as no change.
    Call<void>("LayerRangeRenderer_SetFrontOrder", renderer, int32_t{4464});
    EXPECT_EQ(renderer->orderChanges, 1u) << "the same value";
    Call<void>("LayerRangeRenderer_SetBackOrder", renderer, int32_t{-3});
    EXPECT_EQ(Call<int32_t>("LayerRangeRenderer_GetBackOrder", renderer), -3);

    // Thresholds are held between 0 and 1: -3 becomes 0, 7 becomes 1, and 0.25 stays as it is.
    const std::pair<float, float> thresholds[] = {{-3.0f, 0.0f}, {7.0f, 1.0f}, {0.25f, 0.25f}};
    for (const auto& [value, stored] : thresholds) {
        Call<void>("LayerRangeRenderer_SetThreshold", renderer, value);
        EXPECT_EQ(Call<float>("LayerRangeRenderer_GetThreshold", renderer), stored) << value;
    }
    // Taken after the loop, so the checks below count only the applies that follow.
    const uint32_t applies = renderer->applies;
    Call<void>("LayerRangeRenderer_SetThreshold", renderer, 0.25f + 5e-6f);
    EXPECT_EQ(renderer->applies, applies) << "within the epsilon";

    // Mode 0 applies before the mode-changed step; another mode does not.
    Call<void>("LayerRangeRenderer_SetMode", renderer, int32_t{2});
    EXPECT_EQ(renderer->applies, applies);
    EXPECT_EQ(renderer->modeChanges, 1u);
    ScriptObject* first = Call<ScriptObject*>("LayerRangeRenderer_GetDerivedObject", renderer);
    ASSERT_NE(first, nullptr);
    Call<void>("LayerRangeRenderer_SetMode", renderer, int32_t{0});
    EXPECT_EQ(renderer->applies, applies + 1);
    EXPECT_NE(Call<ScriptObject*>("LayerRangeRenderer_GetDerivedObject", renderer), first) << "rebuilt";
    // Mode 0 is already set, so the count stays at 2, from the changes to 2 and back to 0.
    Call<void>("LayerRangeRenderer_SetMode", renderer, int32_t{0});
    EXPECT_EQ(renderer->modeChanges, 2u);

    ScriptObject* source = runtime->Keep(NewEntity(u"source"));
    Call<void>("LayerRangeRenderer_SetSourceObject", renderer, source);
    EXPECT_EQ(Call<ScriptObject*>("LayerRangeRenderer_GetSourceObject", renderer), source);
    EXPECT_EQ(renderer->sourceRecord.refreshes, 1u);
    // Setting the same source again does not refresh its record.
    Call<void>("LayerRangeRenderer_SetSourceObject", renderer, source);
    EXPECT_EQ(renderer->sourceRecord.refreshes, 1u);
    // An entity is no sprite: its bounds are the fixed ones.
    SpriteBounds bounds{};
    // A value planted beforehand, so that the check fails if the call leaves the bounds unwritten.
    bounds.extent[0] = 9;
    Call<void>("LayerRangeRenderer_GetSourceBounds", renderer, &bounds);
    EXPECT_EQ(bounds.extent[0], kLayerRangeDefaultBounds[0]);
    // Stored as a plain flag: any nonzero byte, here 5, becomes 1.
    Call<void>("LayerRangeRenderer_SetCustomRange", renderer, uint8_t{5});
    EXPECT_EQ(renderer->customRange, 1);
}

TEST_F(LayerRangeRendererCallsTest, OnlyActiveEnabledRenderersCoverARange) {
    // Without a custom range the renderer counts by its own layer: 3 lies in 2 to 4 but not in 4
    // to 9.
    renderer->ownLayerIndex = 3;
    EXPECT_TRUE(AnyIn(2, 4));
    EXPECT_FALSE(AnyIn(4, 9));
    renderer->enabled = 0;
    EXPECT_FALSE(AnyIn(2, 4)) << "disabled";
    renderer->enabled = 1;
    renderer->customRange = 1;
    renderer->frontLayerIndex = -2;
    renderer->backLayerIndex = 8;
    // 2 to 4 also lies between the front layer -2 and the back layer 8, yet it does not match: the
    // two layers are tested one by one, not as a span.
    EXPECT_FALSE(AnyIn(2, 4)) << "the own layer no longer counts";
    EXPECT_TRUE(AnyIn(-5, -1));
    EXPECT_TRUE(AnyIn(8, 8));
    ScriptObject* detached = runtime->Keep(NewEntity(u"other"));
    auto* other = Add<LayerRangeRenderer>(detached, "LayerRangeRenderer");
    // Layer 20 is far from the first renderer's layers, so only this one can answer for it.
    other->ownLayerIndex = 20;
    EXPECT_TRUE(AnyIn(20, 20));
    GameEntity* entity = other->owner;
    other->owner = nullptr;
    EXPECT_FALSE(AnyIn(20, 20)) << "no owner";
    // The owner is put back so that the entity and its component are linked again when they are
    // torn down.
    other->owner = entity;
}

TEST_F(LayerRangeRendererCallsTest, RequestsWaitWhileTheOwnersRendererIsEnabled) {
    // Added to the same entity as the renderer, since it is the owner's renderer that holds
    // requests back.
    auto* pending = Add<PendingRequestComponent>(owner, "PendingRequestComponent");
    ScriptObject* target = runtime->Keep(NewEntity(u"target"));
    Call<void>("PendingRequestComponent_Request", pending, 0.5f, uint8_t{3}, target);
    EXPECT_EQ(pending->pending, 0) << "the renderer is enabled";
    renderer->enabled = 0;
    // The refused request was dropped, not queued, so it has to be made again once the renderer is
    // disabled.
    Call<void>("PendingRequestComponent_Request", pending, 0.5f, uint8_t{3}, target);
    EXPECT_EQ(pending->pending, 1);
    // The flag byte 3 is stored as 1, and the target is kept as an instance id, not as a pointer.
    EXPECT_EQ(pending->requestFlag, 1);
    EXPECT_EQ(pending->requestValue, 0.5f);
    EXPECT_EQ(pending->requestObject.instanceId, ManagedWrapper_ToInstanceId(target));
    Call<void>("PendingRequestComponent_ClearRequest", pending);
    EXPECT_EQ(pending->pending, 0);
    EXPECT_EQ(pending->requestValue, 0.0f);

    auto* tint = Add<TintComponent>(owner, "TintComponent");
    // Only the second component differs from 1, by 5e-6. The tint counts as equal and the stored
    // 1.0 is not overwritten.
    const float near[4] = {1, 1 + 5e-6f, 1, 1};
    Call<void>("TintComponent_SetTint", tint, near);
    EXPECT_EQ(tint->tint[1], 1.0f) << "within the epsilon";
    const float red[4] = {1, 0, 0, 1};
    Call<void>("TintComponent_SetTint", tint, red);
    EXPECT_EQ(tint->tint[1], 0.0f);
}

}  // namespace
}  // namespace orrery
