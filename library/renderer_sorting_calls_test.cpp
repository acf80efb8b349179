// The sorting fields of draw-order groups as scripts call them on a started
// library: order layers by name and id, order and flag setters, the packed
// slot word and the sort key, and groups found by their registry slot.
#include <gtest/gtest.h>

#include <string>

#include "bindings/objects/renderer_sorting_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/tag_layer_registry.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Every test works on one registered draw-order group, made with the library and destroyed before
// the base teardown runs.
class RendererSortingCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        group = static_cast<DrawOrderGroup*>(DrawOrderGroup_Create(58, 0));
        Object_RegisterNewInstance(group);
    }
    void TearDown() override {
        Object_Destroy(group);
        ScriptCallTest::TearDown();
    }
    std::string LayerName() {
        ScriptStringView out{};
        Call<void>("Renderer_GetSortLayerName", group, &out);
        return TakeText(&out);
    }

    DrawOrderGroup* group = nullptr;
};

TEST_F(RendererSortingCallsTest, TheSortKeyPacksLayerValueAndOrderFromTheirLowest) {
    const struct {
        int16_t layer, order;
        // Both halves are shifted up by 32768 so that comparing keys as unsigned orders them like
        // the signed values, layer first. For layer -1 and order 1 that gives 0x7FFF in the high
        // half and 0x8001 in the low one: 0x7FFF8001.
        uint32_t key;
    } kCases[] = {{0, 0, 0x80008000u}, {-32768, -32768, 0}, {32767, 32767, 0xFFFFFFFFu}, {-1, 1, 0x7FFF8001u}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.layer) + " / " + std::to_string(c.order));
        group->orderLayerValue = c.layer;
        group->orderInLayer = c.order;
        EXPECT_EQ(Call<uint32_t>("Renderer_GetSortKey", group), c.key);
        EXPECT_EQ(Call<int32_t>("Renderer_GetSortOrder", group), c.order);  // sign-extended
    }
    // The word holds the slot in its low 20 bits and another value in the high 12. 0xABC12345
    // therefore has to come apart as 0x12345 and 0xABC, with no bits leaking across.
    group->orderWord = (0xABCu << 20) | 0x12345u;
    EXPECT_EQ(Call<uint32_t>("Renderer_GetPackedSlot", group), 0x12345u);
    EXPECT_EQ(Call<uint32_t>("Renderer_GetPackedHigh", group), 0xABCu);
    group->storedFlag = 3;
    EXPECT_EQ(Call<uint8_t>("Renderer_GetSortMode", group), 3);
    // A typed variable, so that the call receives a group pointer. Any raised class will do here;
    // only the absence of one fails.
    DrawOrderGroup* none = nullptr;
    EXPECT_NE(Raised("Renderer_GetSortKey", none), "");
}

TEST_F(RendererSortingCallsTest, SettersStoreOnlyChangesAndQueueTheGroupAgain) {
    group->orderWord = 7;  // a parent slot the refresh forgets
    Call<void>("Renderer_SetSortOrder", group, int16_t{-5});
    EXPECT_EQ(group->orderInLayer, -5);
    EXPECT_EQ(group->ParentSlot(), kDrawOrderNoSlot);
    // Planted again because the first set has reset it. If the equal set queued the group too, the
    // 7 would be replaced by kDrawOrderNoSlot.
    group->orderWord = 7;
    Call<void>("Renderer_SetSortOrder", group, int16_t{-5});  // equal: nothing
    EXPECT_EQ(group->ParentSlot(), 7u);
    Call<void>("Renderer_SetSortFlag", group, true);
    EXPECT_EQ(group->sortAsRoot, 1);
    EXPECT_EQ(group->ParentSlot(), kDrawOrderNoSlot);
}

TEST_F(RendererSortingCallsTest, OrderLayersAreSetByNameOrIdAndReadAsTheirIdAndName) {
    TagLayerRegistry* registry = TagLayerRegistry_Get();
    ASSERT_NE(registry, nullptr);
    // The layer is appended straight to the library's registry, so the test has to take it off
    // again at its end.
    OrderLayer* front = LabeledArray_EmplaceBack(registry->orderLayers);
    ShortString_InitWithLabel(front->name, kMemoryLabelString);
    ShortString_AssignCString(front->name, "Front");
    front->id = 7;
    front->flag = false;
    // A group stores a layer as its distance from the default layer, not as its index or id. With
    // the default at index 0 and Front at index 1 the value would be 1; a layer listed before the
    // default gets a negative one.
    const int32_t frontValue = int32_t(registry->orderLayers.count - 1) - registry->defaultOrderLayerIndex;

    const std::u16string name = u"Front", unknown = u"Nowhere";
    const ScriptStringView nameView = View(name), unknownView = View(unknown);
    Call<void>("Renderer_SetSortLayerByName", group, &nameView);
    EXPECT_EQ(group->orderLayerValue, frontValue);
    // Despite its name this call answers the layer's id, 7, and not the stored distance.
    EXPECT_EQ(Call<uint32_t>("Renderer_GetSortLayerValue", group), 7u);
    EXPECT_EQ(LayerName(), "Front");

    LogCapture log;
    Call<void>("Renderer_SetSortLayerId", group, int32_t{99});  // reported, nothing changed
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(group->orderLayerValue, frontValue);
    Call<void>("Renderer_SetSortLayerId", group, int32_t{0});
    EXPECT_EQ(group->orderLayerValue, 0);
    EXPECT_EQ(LayerName(), "Default");
    Call<void>("Renderer_SetSortLayerByName", group, &unknownView);  // the default layer
    EXPECT_EQ(Call<uint32_t>("Renderer_GetSortLayerValue", group), 0u);

    // No layer lies that far from the default, so the id falls back to 0 while the name tells the
    // case apart from the real default layer.
    group->orderLayerValue = 1000;  // outside the layers
    EXPECT_EQ(Call<uint32_t>("Renderer_GetSortLayerValue", group), 0u);
    EXPECT_EQ(LayerName(), kTagLayerUnknownName);
    // The decrement happens first and yields the index of Front, the last entry, which is then
    // destroyed in place. The registry is left with the layers it had before.
    LabeledArrayElement_Destroy(registry->orderLayers.data[--registry->orderLayers.count]);
}

TEST_F(RendererSortingCallsTest, GroupsAreFoundByTheirSlotInTheRegistry) {
    ASSERT_NE(g_drawOrderGroupRegistry, nullptr);
    LabeledArray<DrawOrderGroup*>& groups = g_drawOrderGroupRegistry->groups;
    // The count before the push is the index the group is about to get, and slot + 1 is then the
    // first index past the end.
    const uint32_t slot = static_cast<uint32_t>(groups.count);
    LabeledArray_PushBack(groups, group);
    ScriptObject* wrapper = Call<ScriptObject*>("RenderSlot_GetObject", slot);
    EXPECT_EQ(ManagedToNativeObject(wrapper), group);
    EXPECT_EQ(Call<ScriptObject*>("RenderSlot_GetObject", slot + 1), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("RenderSlot_GetObject", kDrawOrderNoSlot), nullptr);
    Call<void>("RenderSlot_Refresh");
    // The group leaves the registry before teardown destroys it; otherwise the list would keep a
    // pointer to a dead object.
    --groups.count;
}

}  // namespace
}  // namespace orrery
