// The chained display component and generated data sets as scripts call
// them on a started library: components added to entities through entry
// points, every call found by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bindings/components/cell_layout_vector_bindings.h"
#include "bindings/display/chained_component_bindings.h"
#include "bindings/display/draw_element_bindings.h"
#include "bindings/display/element_geometry_bindings.h"
#include "bindings/display/input_bindings.h"
#include "bindings/objects/linked_value_bindings.h"
#include "components/grid/cell_layout.h"
#include "display/chain_root_list.h"
#include "display/chained_component.h"
#include "display/draw_element.h"
#include "display/element_geometry.h"
#include "math/culling.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "display/generated_data_set.h"
#include "display/input_state.h"
#include "bindings/gfx/profile_override_script.h"
#include "gfx/material.h"
#include "gfx/mesh_like.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/registry/profile_overrides.h"
#include "gfx/render_target_texture.h"
#include "gfx/shader_resource.h"
#include "gfx/textures/builtin_resources.h"
#include "services/logging/log_report.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/name_hash.h"
#include "objects/identity/object_lifetime.h"
#include "objects/linked_values.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "library/bounded_heap_test_support.h"
#include "library/physics_call_test_support.h"
#include "library/script_call_test_support.h"
#include "platform/system_metrics.h"
#include "scripting/native_object_wrapper.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {
namespace {

// Each component made by Add sits on an entity of its own, so a chain exists only where a test
// links two of them with ChainedComponent_SetParentLink.
class DisplayCallsTest : public ScriptCallTest {
protected:
    ChainedComponent* Add(const char16_t* name) {
        auto* component = AddComponent<ChainedComponent>(NewEntity(name), "ChainedComponent");
        // ASSERT cannot be used in a function that returns a value, so a failure is noted here and
        // null goes back to the caller.
        EXPECT_NE(component, nullptr);
        return component;
    }
};

TEST_F(DisplayCallsTest, EveryEntryPointIsFoundByName) {
    // Comparing the addresses catches a name that was not registered as well as one that leads to
    // another entry's function.
    for (const BindingEntry& entry : ChainedComponentBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(DisplayCallsTest, ColourIsClampedScaledAndRoundedToBytes) {
    ChainedComponent* c = Add(u"coloured");
    // The channels cover the three steps: 1.2 is clamped to 1 and gives 255, 0.5 scales to 127.5
    // and rounds up to 128, and -0.1 is clamped to 0.
    const ScriptColor in{1.2f, 0.5f, -0.1f, 1.0f};
    Call<void>("ChainedComponent_SetColor", c, &in);
    EXPECT_EQ(c->color[0], 255);
    EXPECT_EQ(c->color[1], 128);
    EXPECT_EQ(c->color[2], 0);
    EXPECT_EQ(c->color[3], 255);
    ScriptColor out{};
    Call<void>("ChainedComponent_GetColor", c, &out);
    EXPECT_EQ(out.r, 1.0f);
    // The getter works from the stored bytes, so 0.5 comes back as 128 / 255, about 0.502.
    EXPECT_EQ(out.g, 128.0f / 255.0f);
    EXPECT_EQ(out.b, 0.0f);
    EXPECT_EQ(out.a, 1.0f);
    // The same bytes again: no engine update.
    const int32_t updates = c->engineUpdates;
    // These floats differ from the first ones but give the same bytes: 0.501 scales to 127.8 and
    // rounds to 128, and 2.0 is clamped to 255. The comparison that saves the update is therefore
    // made on bytes, not on floats.
    const ScriptColor same{1.0f, 0.501f, 0.0f, 2.0f};
    Call<void>("ChainedComponent_SetColor", c, &same);
    EXPECT_EQ(c->engineUpdates, updates);
    EXPECT_EQ(RaisedClass("ChainedComponent_SetColor", static_cast<ChainedComponent*>(nullptr), &in),
              "System.NullReferenceException");
}

TEST_F(DisplayCallsTest, SettersUpdateOnlyOnAChange) {
    ChainedComponent* c = Add(u"plain");
    Call<void>("ChainedComponent_SetShortA", c, int16_t{4});
    EXPECT_EQ(Call<int16_t>("ChainedComponent_GetShortA", c), 4);
    EXPECT_EQ(c->engineUpdates, 1);
    Call<void>("ChainedComponent_SetShortA", c, int16_t{4});
    EXPECT_EQ(c->engineUpdates, 1);
    // NaN is not equal to itself, so the second set counts as a change too and the counter goes
    // from 1 to 3.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Call<void>("ChainedComponent_SetFloatA", c, nan);
    Call<void>("ChainedComponent_SetFloatA", c, nan);
    EXPECT_EQ(c->engineUpdates, 3);
    const std::u16string text = u"label";
    ScriptStringView view = View(text);
    Call<void>("ChainedComponent_SetText", c, &view);
    // Text is compared by its contents, so the repeated set adds nothing and the pair of calls
    // adds one update.
    Call<void>("ChainedComponent_SetText", c, &view);
    EXPECT_EQ(c->engineUpdates, 4);
    EXPECT_TRUE(ShortString_EqualsCStr(c->text, "label"));
    const ScriptStringView back = Call<ScriptStringView>("ChainedComponent_GetText", c);
    EXPECT_EQ(std::u16string(back.data, back.data + back.length), text);
    // The text returned is a temporary allocation that the caller has to release. It was copied
    // into a string above, so nothing reads it after this.
    MemoryLabel_Release(const_cast<char16_t*>(back.data), kMemoryLabelTemp, __FILE__, __LINE__);
    // Each getter reads its own field back.
    Call<void>("ChainedComponent_SetFloatB", c, 1.5f);
    Call<void>("ChainedComponent_SetFloatC", c, 2.5f);
    Call<void>("ChainedComponent_SetFloatD", c, 3.5f);
    Call<void>("ChainedComponent_SetIntA", c, int32_t{7});
    Call<void>("ChainedComponent_SetIntB", c, int32_t{-8});
    EXPECT_EQ(Call<float>("ChainedComponent_GetFloatB", c), 1.5f);
    EXPECT_EQ(Call<float>("ChainedComponent_GetFloatC", c), 2.5f);
    EXPECT_EQ(Call<float>("ChainedComponent_GetFloatD", c), 3.5f);
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetIntA", c), 7);
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetIntB", c), -8);
    EXPECT_TRUE(std::isnan(Call<float>("ChainedComponent_GetFloatA", c)));
}

// The walk stops at the first instance that overrides: the parent's 7, not
// the grandparent's 9.
TEST_F(DisplayCallsTest, SnapPointMovesOntoThePixelGridOfTheSnappingRoot) {
    // Snapping needs both parts, the transform for the position and the component for the chain,
    // so the two are kept together.
    struct Placed {
        ChainedComponent* component;
        TransformComponent* transform;
    };
    // The entity is placed through the same entry points a script uses. No transform is made the
    // child of another, so each x is a world position even after the components are linked.
    auto place = [&](const char16_t* name, float x) {
        ScriptObject* entity = NewEntity(name);
        auto* wrapper = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("ChainedComponent"));
        ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", entity);
        const Vector3f position{x, 0.0f, 0.0f};
        Call<void>("Transform_SetLocalPosition", transform, &position);
        return Placed{dynamic_cast<ChainedComponent*>(ManagedToNativeObject(wrapper)),
                      dynamic_cast<TransformComponent*>(ManagedToNativeObject(transform))};
    };
    const Placed outer = place(u"outer", 0.0f);
    const Placed middle = place(u"middle", 0.0f);
    const Placed inner = place(u"inner", 0.1f);
    ASSERT_NE(inner.transform, nullptr);
    ChainedComponent_SetParentLink(middle.component, outer.component);
    ChainedComponent_SetParentLink(inner.component, middle.component);
    // A scale of 2 gives a grid of half units. For the point below, 10.3 doubles to 20.6, rounds
    // to 21 and halves to 10.5, while 4.1 doubles to 8.2, rounds to 8 and halves to 4.
    Call<void>("ChainedComponent_SetScale", outer.component, 2.0f);
    outer.component->snapPixels = 1;

    struct Point {
        float x, y;
    };
    auto snap = [&](TransformComponent* transform, ChainedComponent* component) {
        // The output starts at a value no case expects, so a call that wrote nothing would be
        // noticed, also where the point should come back unchanged.
        Point out{-1.0f, -1.0f};
        Call<void>("ElementGeometry_SnapPoint", Point{10.3f, 4.1f}, transform, component, &out);
        return out;
    };
    // The whole chain snaps: the outermost is the root.
    Point out = snap(outer.transform, outer.component);
    EXPECT_FLOAT_EQ(out.x, 10.5f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    // The element sits 0.1 to the right of the root: the grid is the root's.
    out = snap(inner.transform, inner.component);
    // In the root's space the point is at 10.3 + 0.1 = 10.4, which snaps to 10.5; taking the 0.1
    // off again gives 10.4. Snapping in the element's own space would give 10.5.
    EXPECT_FLOAT_EQ(out.x, 10.4f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    // The outermost stops snapping while the two inner instances keep it for
    // themselves: the middle one is the root, with its own pixel origin.
    outer.component->snapPixels = 0;
    outer.component->pixelOrigin[0] = 0.7f;
    // The first flag makes an instance use its own setting instead of the one above it, and the
    // second turns snapping on. Both are needed to cut these two off from the outermost.
    for (ChainedComponent* c : {middle.component, inner.component}) c->snapOverrides = c->snapPixels = 1;
    middle.component->pixelOrigin[0] = 0.2f;
    out = snap(outer.transform, inner.component);
    // On a grid that passes through the middle's origin, 0.2, the point nearest to 10.3 is 10.2.
    EXPECT_FLOAT_EQ(out.x, 10.2f);

    struct Unchanged {
        const char* what;
        TransformComponent* transform;
        ChainedComponent* component;
    };
    inner.component->snapOverrides = 0;  // takes the outermost's: off
    // Each of these must give the point back as it came in, so a null transform or component is an
    // accepted input and not an error.
    const Unchanged cases[] = {
        {"snapping off", inner.transform, inner.component},
        {"no transform", nullptr, middle.component},
        {"no component", inner.transform, nullptr},
    };
    for (const Unchanged& c : cases) {
        out = snap(c.transform, c.component);
        EXPECT_FLOAT_EQ(out.x, 10.3f) << c.what;
        EXPECT_FLOAT_EQ(out.y, 4.1f) << c.what;
    }
    outer.component->snapPixels = 1;
    // The field is written directly because the SetScale entry point raises 0 to the smallest
    // scale. A scale of 0 has no grid, and the point has to pass through unchanged.
    outer.component->rootFloatA = 0.0f;
    EXPECT_FLOAT_EQ(snap(outer.transform, outer.component).x, 10.3f) << "scale 0";
    // The scale is made valid again first, so that mode 2 alone is what stops the snapping.
    outer.component->rootFloatA = 2.0f;
    outer.component->presentMode = 2;
    EXPECT_FLOAT_EQ(snap(outer.transform, outer.component).x, 10.3f) << "mode 2";
}

TEST_F(DisplayCallsTest, ChainWalksStopWhereTheirRulesSay) {
    ChainedComponent* grandparent = Add(u"grandparent");
    ChainedComponent* parent = Add(u"parent");
    ChainedComponent* child = Add(u"child");
    // Links run from child to parent. The three queries below end their walks in different places:
    // the override value at the first instance that overrides, the chain value and the root float
    // at the outermost, whatever the parent in between has set.
    ChainedComponent_SetParentLink(parent, grandparent);
    ChainedComponent_SetParentLink(child, parent);
    grandparent->overrideValue = 9;
    grandparent->chainValue = 77;
    grandparent->rootFloatB = 2.5f;
    parent->overrides = 1;
    parent->overrideValue = 7;
    EXPECT_EQ(ChainedComponent_GetOverrideValue(child), 7);
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetOverrideValue", child), 7);
    // This value comes back through an output parameter, unlike the others, and starts at 0 so
    // that a call which wrote nothing would show.
    uint32_t chain = 0;
    Call<void>("ChainedComponent_GetChainValue", child, &chain);
    EXPECT_EQ(chain, 77u);
    EXPECT_EQ(Call<float>("ChainedComponent_GetRootFloatB", child), 2.5f);
    EXPECT_FALSE(Call<bool>("ChainedComponent_IsOutermost", child));
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ChainedComponent_GetOutermostObject", child)),
              grandparent);
    // Only outermost instances of mode 0 are listed.
    EXPECT_EQ(Call<int32_t>("ChainedComponent_IndexInRootList", grandparent), 0);
    // The child has a parent and is not in the list. The index it gets is 1, the number of listed
    // instances, and not a negative number.
    EXPECT_EQ(Call<int32_t>("ChainedComponent_IndexInRootList", child), 1);
}

TEST_F(DisplayCallsTest, DisplaySettingsFollowTheOutermostInstance) {
    ChainedComponent* outer = Add(u"outer");
    ChainedComponent* inner = Add(u"inner");
    ChainedComponent_SetParentLink(inner, outer);

    // The scale belongs to the outermost instance, so setting it on an inner one must leave the
    // outer value alone.
    Call<void>("ChainedComponent_SetScale", inner, 4.0f);
    EXPECT_EQ(outer->rootFloatA, 1.0f);
    Call<void>("ChainedComponent_SetScale", outer, 0.0f);
    EXPECT_EQ(outer->rootFloatA, MinScale);
    // A NaN must not get into the scale either: the value stays at the minimum that the call
    // before set.
    Call<void>("ChainedComponent_SetScale", outer, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(outer->rootFloatA, MinScale);

    // The getters are asked on the inner instance throughout, so each result also shows that the
    // read goes to the outermost.
    EXPECT_EQ(Call<float>("ChainedComponent_GetFloatF", inner), FloatFDefault);
    Call<void>("ChainedComponent_SetFloatFInt", outer, int32_t{3});
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetFloatFInt", inner), 3);

    // Mode 1 with a camera that resolves to nothing counts as mode 0.
    ChainedComponent_SetPresentMode(outer, 1);
    // In this mode the chain value is taken as the camera's id, and this number names no object.
    outer->chainValue = 123456;
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetPresentMode", inner), 0);
    Call<void>("ChainedComponent_SetDisplayIndex", outer, int8_t{2});
    EXPECT_EQ(Call<int32_t>("ChainedComponent_GetDisplayIndex", inner), 2);
    Call<void>("ChainedComponent_SetDisplayIndex", inner, int8_t{5});
    EXPECT_EQ(outer->displayIndex, 2);

    // The outermost instance has nothing above it to override, so the flag is not stored.
    Call<void>("ChainedComponent_SetOverrides", outer, true);
    EXPECT_EQ(outer->overrides, 0);
    Call<void>("ChainedComponent_SetFlagB", inner, true);
    // The flags must be exactly the layout bits, so the rejected scale set on the inner instance
    // earlier may not have left any mark on it.
    EXPECT_EQ(inner->dirtyFlags, kDirtyFlagsLayout);
    // A null component raises, while a component without a camera answers null.
    EXPECT_EQ(RaisedClass<ScriptObject*>("ChainedComponent_GetCamera", static_cast<ChainedComponent*>(nullptr)),
              "System.NullReferenceException");
    EXPECT_EQ(Call<ScriptObject*>("ChainedComponent_GetCamera", inner), nullptr);
}

TEST_F(DisplayCallsTest, OrderingValuesKeepTheRootListSorted) {
    ChainedComponent* a = Add(u"a");
    ChainedComponent* b = Add(u"b");
    // Raising a to 5 moves it behind b, which was added later but still has the lower ordering
    // value.
    Call<void>("ChainedComponent_SetOverrideValue", a, int16_t{5});
    EXPECT_EQ(Call<int32_t>("ChainedComponent_IndexInRootList", b), 0);
    EXPECT_EQ(Call<int32_t>("ChainedComponent_IndexInRootList", a), 1);
    // Mode 2 takes b off the list. Only a is left, so b gets index 1, the length of the list,
    // although a now stands at 0.
    ChainedComponent_SetPresentMode(b, 2);
    EXPECT_EQ(Call<int32_t>("ChainedComponent_IndexInRootList", b), 1);
}

TEST_F(DisplayCallsTest, DataSetsCountOnlyWhenValidAndCopyByTheEndWriteRule) {
    auto* set = Call<GeneratedDataSet*>("GeneratedDataSet_Create");
    ASSERT_NE(set, nullptr);
    // A set that has not been filled yet counts as empty.
    EXPECT_EQ(Call<int32_t>("GeneratedDataSet_CountB", set), 0);
    // The text gives the sizes of the three lists first, 2, 3 and 0, and then the numbers for the
    // extra vector, 1.5 and -2.
    const std::u16string description = u"2 3 0 1.5 -2";
    ScriptStringView view = View(description);
    Call<void>("GeneratedDataSet_FillFromText", set, &view);
    EXPECT_EQ(Call<int32_t>("GeneratedDataSet_CountA", set), 2);
    EXPECT_EQ(Call<int32_t>("GeneratedDataSet_CountB", set), 3);
    ScriptVector4 extra{};
    Call<void>("GeneratedDataSet_GetExtra", set, &extra);
    EXPECT_EQ(extra.z, 1.5f);
    EXPECT_EQ(extra.w, -2.0f);

    // The layout of the output a script passes. The length goes in as the room in the buffer and
    // comes back as the number of records, and the status says how the data was handed over.
    struct Out {
        void* data;
        int32_t length;
        int32_t status;
    };
    GeneratedRecordB buffer[4];
    // There is room for 4 and there are 3 records, so they are copied into the caller's buffer,
    // and status 1 says so.
    Out fits{buffer, 4, 0};
    Call<void>("GeneratedDataSet_CopyB", set, &fits);
    EXPECT_EQ(fits.data, buffer);
    EXPECT_EQ(fits.length, 3);
    EXPECT_EQ(fits.status, 1);
    // Room for 1 is too little for 3 records. Nothing is cut short: the pointer is turned to the
    // set's own storage and the status is 2. Such a pointer must not be used once the set is
    // destroyed or refilled.
    Out small{buffer, 1, 0};
    Call<void>("GeneratedDataSet_CopyB", set, &small);
    EXPECT_EQ(small.data, set->recordsB.data);
    EXPECT_EQ(small.status, 2);
    // List C was declared with no records, which has a status of its own, 4.
    Out empty{buffer, 4, 0};
    Call<void>("GeneratedDataSet_CopyC", set, &empty);
    EXPECT_EQ(empty.status, 4);
    // The records are still in memory, but a set that is not valid reports none.
    set->valid = 0;
    EXPECT_EQ(Call<int32_t>("GeneratedDataSet_CountA", set), 0);
    // A set made by Create belongs to the caller, who has to destroy it.
    Call<void>("GeneratedDataSet_Destroy", set);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

class InputCallsTest : public ScriptCallTest {
protected:
    // The state is looked up on each use, so no pointer to it is kept between calls.
    InputState* state() { return InputState_Get(); }
};

TEST_F(InputCallsTest, CodesReadTheirBitSetsAndAreValidated) {
    for (const BindingEntry& entry : InputBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    ASSERT_NE(state(), nullptr);
    // Code 300 is bit 12 of word 9.
    state()->codeBitsC[9] = 1u << 12;
    EXPECT_TRUE(Call<bool>("Input_CodeWentUp", int32_t{300}));
    EXPECT_FALSE(Call<bool>("Input_IsCodeDown", int32_t{300}));
    // A bit in set B means pressed in this frame, and it makes the code count as down without the
    // bit of set A for held codes.
    state()->codeBitsB[9] = 1u << 12;
    EXPECT_TRUE(Call<bool>("Input_IsCodeDown", int32_t{300}));
    EXPECT_TRUE(Call<bool>("Input_CodeWentDown", int32_t{300}));
    // The codes 0 and 678 are the two ends of the accepted range and simply read as not down; 679
    // and -1 lie just outside and raise.
    EXPECT_FALSE(Call<bool>("Input_IsCodeDown", int32_t{0}));
    EXPECT_FALSE(Call<bool>("Input_IsCodeDown", int32_t{678}));
    EXPECT_EQ(RaisedClass<bool>("Input_IsCodeDown", int32_t{679}), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<bool>("Input_IsCodeDown", int32_t{-1}), "System.ArgumentException");
    // Mouse buttons are codes as well: button 6, the last one accepted, reads code 329. Button 7
    // is refused even though 330 would be a valid code.
    InputCode_Set(state()->codeBitsA, 329, true);
    EXPECT_TRUE(Call<bool>("Input_IsButtonDown", int32_t{6}));
    EXPECT_EQ(Raised("Input_IsButtonDown", int32_t{7}), "Invalid mouse button 7");
}

TEST_F(InputCallsTest, NamesFindTheirCodesAndUnknownNamesRaiseWithTheName) {
    // The name "space" stands for code 32, so setting that bit makes the query by name true.
    InputCode_Set(state()->codeBitsA, 32, true);
    const std::u16string space = u"space", bogus = u"no such key";
    ScriptStringView spaceView = View(space), bogusView = View(bogus);
    EXPECT_TRUE(Call<bool>("Input_IsNamedCodeDown", &spaceView));
    EXPECT_EQ(Raised("Input_NamedCodeWentUp", &bogusView), "Input name 'no such key' is not known");
    ScriptObject* names = nullptr;
    ScriptSlot_Store(&names, Call<ScriptObject*>("Input_GetNameList"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(names), Input_NameCount());
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, 4)), "space");
}

// Each case sets the bits of one frame and reads every query of one name.
TEST_F(InputCallsTest, NamedInputsReadBothCodesAndUnknownNamesRaiseWithTheName) {
    struct Case {
        const char16_t* name;
        // A negative number leaves that set untouched, as the guards in the loop skip it.
        int32_t downA, downB, up;  // codes set in codeBitsA, codeBitsB, codeBitsC (−1: none)
        float raw;
        bool down, wentDown, wentUp;
    };
    // "move x" reads two codes, 275 for plus one and 276 for minus one. With both down the raw
    // value is 1 - 1 = 0, yet the input is still down, so the raw value alone does not tell
    // whether a key is held. In the "move y" case, 275 does not belong to that name and has no
    // effect, while 274 does and counts as released.
    const Case cases[] = {
        {u"move x", 275, -1, -1, 1.0f, true, false, false},
        {u"move x", -1, 276, -1, -1.0f, true, true, false},
        {u"move x", 275, 276, -1, 0.0f, true, true, false},
        {u"move y", 275, -1, 274, 0.0f, false, false, true},
        {u"back", -1, -1, 27, 0.0f, false, false, true},
        {u"primary", 323, -1, -1, 1.0f, true, false, false},
    };
    for (const Case& c : cases) {
        *state() = InputState{};
        state()->touchCapability = -1;
        // Held, pressed and released codes go into different sets, and this is what separates
        // down, went down and went up in the results.
        if (c.downA >= 0) InputCode_Set(state()->codeBitsA, c.downA, true);
        if (c.downB >= 0) InputCode_Set(state()->codeBitsB, c.downB, true);
        if (c.up >= 0) InputCode_Set(state()->codeBitsC, c.up, true);
        const std::u16string name = c.name;
        ScriptStringView view = View(name);
        // The narrow copy serves the failure messages; it works because the names are plain ASCII.
        const std::string label(name.begin(), name.end());
        EXPECT_EQ(Call<float>("Input_GetNamedValueRaw", &view), c.raw) << label;
        EXPECT_EQ(Call<bool>("Input_IsNamedInputDown", &view), c.down) << label;
        EXPECT_EQ(Call<bool>("Input_NamedInputWentDown", &view), c.wentDown) << label;
        EXPECT_EQ(Call<bool>("Input_NamedInputWentUp", &view), c.wentUp) << label;
    }
    // The smoothed value is the engine's, not the raw one.
    state()->namedValues[Input_NamedInputIndex("move y")] = 0.25f;
    const std::u16string moveY = u"move y", bogus = u"jump";
    ScriptStringView moveYView = View(moveY), bogusView = View(bogus);
    EXPECT_EQ(Call<float>("Input_GetNamedValue", &moveYView), 0.25f);
    for (const char* entry : {"Input_GetNamedValue", "Input_GetNamedValueRaw", "Input_IsNamedInputDown",
                              "Input_NamedInputWentDown", "Input_NamedInputWentUp"})
        EXPECT_EQ(Raised(entry, &bogusView), "Named input 'jump' is not set up") << entry;
    // The mode is checked even for a name that is set up. The configuration is shared, so the mode
    // goes back to 0 afterwards.
    InputConfig_Get()->inputMode = 1;
    EXPECT_EQ(Raised("Input_GetNamedValue", &moveYView), InputUnavailableMessage);
    InputConfig_Get()->inputMode = 0;
}

TEST_F(InputCallsTest, SensorReadingsAreTheRestConstants) {
    // The attitude at rest is the quaternion without rotation, with w at 1 and the rest at 0.
    const ScriptVector4 attitude = Call<ScriptVector4>("Input_GetAttitude");
    EXPECT_EQ(attitude.w, 1.0f);
    EXPECT_EQ(attitude.x + attitude.y + attitude.z, 0.0f);
    for (const char* entry : {"Input_GetAcceleration", "Input_GetRotationRate"}) {
        const ScriptFloat3 v = Call<ScriptFloat3>(entry);
        EXPECT_EQ(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f, true) << entry;
    }
}

TEST_F(InputCallsTest, ARestrictedModeRefusesEveryQuery) {
    InputConfig_Get()->inputMode = 1;
    // This query has to answer in the restricted mode too, since it is how a script can find out.
    EXPECT_TRUE(Call<bool>("Input_IsModeRestricted"));
    EXPECT_EQ(Raised("Input_IsCodeDown", int32_t{5}), InputUnavailableMessage);
    EXPECT_EQ(Raised("Input_GetBackendCount"), InputUnavailableMessage);
    // Mode 2 is not restricted, so the test for it is not simply whether the mode is nonzero.
    InputConfig_Get()->inputMode = 2;
    EXPECT_FALSE(Call<bool>("Input_IsModeRestricted"));
}

TEST_F(InputCallsTest, SnapshotAndRecordsComeFromTheBackEnds) {
    // The state is filled before any back end exists. The first snapshot must come back empty all
    // the same, and the same values appear once a back end is set.
    state()->gridX = 3;
    state()->counter = 9;
    const PointerSnapshot none = Call<PointerSnapshot>("Input_GetPointerSnapshot");
    EXPECT_EQ(none.gridX, 0.0f);
    EXPECT_EQ(none.counter, 0);
    EXPECT_EQ(Call<int32_t>("Input_QueryBackendA"), 0);
    int queried = 0;
    // The back end starts unlocked, enabled and without a query function. It lives on the stack
    // and is registered by address, so it has to be taken off again before the test ends.
    InputBackendA backend{&queried, 0, 1, {}, nullptr};
    LabeledArray_Init(backend.entries, 1);
    LabeledArray_PushBack(backend.entries, PointerEntry{7, 8, 0.5f, 0, 0, 0, 0, 2, {0, 0}});
    Input_SetBackendA(&backend);
    // A back end without a query function answers 0, just as no back end does.
    EXPECT_EQ(Call<int32_t>("Input_QueryBackendA"), 0);
    // The function raises the counter to 1 and adds 40, so the answer 41 shows that it ran once
    // and was given the back end's own object.
    backend.query = [](void* object) { return ++*static_cast<int*>(object) + 40; };
    EXPECT_EQ(Call<int32_t>("Input_QueryBackendA"), 41);
    EXPECT_EQ(queried, 1);
    const PointerSnapshot some = Call<PointerSnapshot>("Input_GetPointerSnapshot");
    EXPECT_EQ(some.gridX, 3.0f);
    EXPECT_EQ(some.counter, 9);
    PointerSnapshot record{};
    // Whole numbers in the entry come out as floats in the record: grid y 8 as 8.0.
    Call<void>("Input_GetPointerRecord", int32_t{0}, &record);
    EXPECT_EQ(record.gridY, 8.0f);
    EXPECT_EQ(record.realA, 0.5f);
    // One entry exists, so index 1 is the first one out of range.
    EXPECT_EQ(Raised("Input_GetPointerRecord", int32_t{1}, &record), "Invalid pointer record index 1");
    EXPECT_TRUE(Call<bool>("Input_IsBackendAEnabled"));
    // While the back end is locked, a script cannot change the enabled flag, which stays 1, and
    // the back end nevertheless reports itself as not enabled.
    backend.lockedFlag = 1;
    Call<void>("Input_SetBackendAEnabled", false);
    EXPECT_EQ(backend.enabledFlag, 1);
    EXPECT_FALSE(Call<bool>("Input_IsBackendAEnabled"));
    Call<void>("Input_ResetCounter");
    EXPECT_EQ(state()->counter, 0);
    // Taking the back end off comes before its entries are freed, so the input code never holds a
    // back end with freed entries.
    Input_SetBackendA(nullptr);
    LabeledArray_FreeAndReset(backend.entries);
}

// The digitizer metric is asked for once; bit 6 says multi-input.
TEST_F(InputCallsTest, TouchCapabilityIsAskedOnceAndCached) {
    // 0x40 is bit 6 alone, without any other bit of the metric.
    Platform_SetSystemMetric(kSystemMetricDigitizer, 0x40);
    // The counter of metric queries may already have run on in earlier tests, so the check is on
    // the difference.
    const uint64_t before = Platform_SystemMetricQueries();
    EXPECT_TRUE(Call<bool>("Input_IsTouchCapable"));
    // The metric now says no, and the answer must still be yes, because it comes from the cached
    // result.
    Platform_SetSystemMetric(kSystemMetricDigitizer, 0);
    EXPECT_TRUE(Call<bool>("Input_IsTouchCapable"));
    EXPECT_EQ(Platform_SystemMetricQueries(), before + 1);
    EXPECT_EQ(RaisedClass("Input_Unsupported"), "System.ArgumentException");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

class CellLayoutConversionCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The layout is added once for each test, which then begins with default sizes, gaps and
        // modes.
        layout = AddComponent<CellLayout>(NewEntity(u"grid"), "CellLayout");
        ASSERT_NE(layout, nullptr);
    }
    CellLayout* layout = nullptr;
};

TEST_F(CellLayoutConversionCallsTest, VectorCIsStoredOnlyWhenFiniteWithNegativesAsZero) {
    for (const BindingEntry& entry : CellLayoutBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    const ScriptFloat3 value{1.0f, -2.0f, 3.0f};
    Call<void>("CellLayout_SetVectorC", layout, &value);
    // The negative component is stored as 0 and the others as given, so it does not cause the
    // vector to be refused.
    EXPECT_EQ(layout->vectorC[1], 0.0f);
    EXPECT_EQ(layout->vectorC[2], 3.0f);
    // An accepted vector applies the layout mode once.
    EXPECT_EQ(layout->modeApplications, 1u);
    for (const float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // One bad component rejects the whole vector. Neither of the fives may be stored, and the
        // mode must not be applied again, so x stays 1 and the counter stays at 1.
        const ScriptFloat3 rejected{bad, 5.0f, 5.0f};
        Call<void>("CellLayout_SetVectorC", layout, &rejected);
    }
    EXPECT_EQ(layout->vectorC[0], 1.0f);
    EXPECT_EQ(layout->modeApplications, 1u);
}

TEST_F(CellLayoutConversionCallsTest, InverseStrideIsRefinedAndZeroWhereTheStrideIs) {
    // The stride is size plus gap. For x that is 4, with inverse 0.25; for z it is 0.5, with
    // inverse 2. For y both are 0, and the answer has to be 0 where a plain division would give
    // infinity.
    const float size[3] = {2.0f, 0.0f, 0.5f}, gap[3] = {2.0f, 0.0f, 0.0f};
    std::copy(size, size + 3, layout->cellSize);
    std::copy(gap, gap + 3, layout->cellGap);
    ScriptFloat3 out{};
    Call<void>("CellLayout_GetInverseStride", layout, &out);
    // The inverse is allowed a tiny error, where an exact comparison would tie the test to one way
    // of computing it.
    EXPECT_NEAR(out.x, 0.25f, 1e-7f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_NEAR(out.z, 2.0f, 1e-6f);
}

// The grid's own setters and the conversions act on one layout: the gap is
// vector B, and a stored second mode applies the layout mode, not itself.
TEST_F(CellLayoutConversionCallsTest, TheGridSettersFeedTheConversionsOfTheSameLayout) {
    const float gap[3] = {1.0f, 3.0f, 0.0f};
    Call<void>("CellLayout_SetCellGap", layout, gap);
    ScriptFloat3 b{};
    Call<void>("CellLayout_GetVectorB", layout, &b);
    EXPECT_EQ(b.y, 3.0f);
    ScriptFloat3 inverse{};
    Call<void>("CellLayout_GetInverseStride", layout, &inverse);
    // The cell size is still 1 on each axis, so the strides are 1 + 1 = 2 and 1 + 3 = 4.
    EXPECT_NEAR(inverse.x, 0.5f, 1e-7f);
    EXPECT_NEAR(inverse.y, 0.25f, 1e-7f);
    // A copy of the first table block is marked with a 7 in element 12. That number serves as a
    // trace that the layout's own block was used.
    CellLayoutBlock own = CellLayoutTable[0];
    own.m[12] = 7.0f;
    Call<void>("CellLayout_SetLayoutBlock", layout, &own);
    Call<void>("CellLayout_SetLayoutMode", layout, int32_t{6});
    // The derived values are emptied first, so the 7 found below must come from the SetMode call
    // and not from the setters before it.
    layout->derived = {};
    Call<void>("CellLayout_SetMode", layout, int32_t{2});
    // The two modes are separate fields: setting the second one to 2 leaves the layout mode at 6.
    EXPECT_EQ(layout->mode, 2);
    EXPECT_EQ(layout->layoutMode, 6);
    EXPECT_EQ(layout->derived.v[0], 7.0f);
}

TEST_F(CellLayoutConversionCallsTest, CellsAndPositionsRoundTrip) {
    const float size[3] = {2.0f, 1.0f, 1.0f};
    std::copy(size, size + 3, layout->cellSize);
    const ScriptInt3 cell{3, -2, 0};
    ScriptFloat3 position{};
    Call<void>("CellLayout_CellToWorld", layout, &cell, &position);
    // With cells 2 wide and no gap, cell 3 begins at 3 * 2 = 6. The negative cell on y shows that
    // the way back does not round towards zero from the wrong side.
    EXPECT_EQ(position.x, 6.0f);
    EXPECT_EQ(position.y, -2.0f);
    ScriptInt3 back{};
    Call<void>("CellLayout_WorldToCell", layout, &position, &back);
    EXPECT_EQ(back.x, 3);
    EXPECT_EQ(back.y, -2);
    ScriptBounds6 bounds{};
    Call<void>("CellLayout_GetCellBounds", layout, &cell, &bounds);
    // The bounds hold the centre first and then the half sizes. The cell begins at 6 and is 2
    // wide, so its centre is at 7 and its half width is 1.
    EXPECT_EQ(bounds.values[0], 7.0f);
    EXPECT_EQ(bounds.values[3], 1.0f);
    const ScriptFloat3 in{1.0f, 2.0f, 3.0f};
    ScriptFloat3 swizzled{}, restored{};
    Call<void>("CellLayout_Swizzle", int32_t{4}, &in, &swizzled);
    // Order 4 moves z into x. Unswizzling with the same order must undo this exactly.
    EXPECT_EQ(swizzled.x, 3.0f);
    Call<void>("CellLayout_Unswizzle", int32_t{4}, &swizzled, &restored);
    EXPECT_EQ(restored.z, 3.0f);
    EXPECT_EQ(restored.x, 1.0f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

class DrawElementCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ScriptObject* entity = NewEntity(u"element");
        owner = AddComponent<ChainedComponent>(entity, "ChainedComponent");
        element = AddComponent<DrawElement>(entity, "DrawElement");
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(element, nullptr);
        // The owner is written into the element directly, so these tests do not depend on how the
        // engine would find it.
        element->elementOwner = owner;
    }
    ChainedComponent* owner = nullptr;
    DrawElement* element = nullptr;
};

struct Vec4 {
    float x, y, z, w;
};

TEST_F(DrawElementCallsTest, VectorAAlwaysMarksAndQueuesWhileTheOwnerIsActive) {
    for (const BindingEntry& entry : DrawElementBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    const Vec4 zero{0, 0, 0, 0};
    // A zero vector on a new element still marks and queues it, because this setter does not
    // compare with the old value.
    Call<void>("DrawElement_SetVectorA", element, &zero);
    EXPECT_EQ(element->changeBits, kDrawElementVectorBits);
    EXPECT_EQ(element->queued, 1);
    // The pending test looks at the engine's own bits only.
    EXPECT_FALSE(Call<bool>("DrawElement_HasChangeBits", element));
    DrawElement_Mark(element, 0x4);
    EXPECT_TRUE(Call<bool>("DrawElement_HasChangeBits", element));
    // The bits pile up until something clears them, so the test sets them to 0 between steps and
    // can then compare for equality.
    element->changeBits = 0;
    // The first call marks although the value is zero, because it also switches clipping on. The
    // second call finds both the switch and the value as they were and marks nothing.
    Call<void>("DrawElement_SetClipValue", element, &zero);
    EXPECT_EQ(element->clipEnabled, 1);
    EXPECT_EQ(element->changeBits, kDrawElementClipBits);
    element->changeBits = 0;
    Call<void>("DrawElement_SetClipValue", element, &zero);
    EXPECT_EQ(element->changeBits, 0);
    Call<void>("DrawElement_DisableClip", element);
    EXPECT_EQ(element->changeBits, kDrawElementLayoutBit);
    Call<void>("DrawElement_SetFlagZ", element, true);
    // The flag concerns the owner as well: the change also shows in the component the element
    // belongs to.
    EXPECT_EQ(owner->dirtyFlags & kDirtyFlagsElement, kDirtyFlagsElement);
    EXPECT_EQ(Call<int32_t>("DrawElement_GetIdA", element), -1);
}

// A count the heap refuses is the out-of-memory error with the lists and
// entries as they were and nothing marked.
TEST_F(DrawElementCallsTest, CountsTheHeapRefusesLeaveTheListsAsTheyWere) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    // The checks run in a child process, where failed expectations would not be reported to this
    // one. They therefore answer with an exit code: 1 for a wrong exception, 2 for changed counts
    // and 3 for a mark that was left.
    const auto checks = [&] {
        // List A and the named entries get known counts before the refusals, while list B stays
        // empty, so both a filled and an empty list are tried.
        Call<void>("DrawElement_SetListACount", element, int32_t{2});
        Call<void>("DrawElement_SetNamedEntryCount", element, int32_t{1});
        element->changeBits = 0;
        for (const char* name :
             {"DrawElement_SetListACount", "DrawElement_SetListBCount", "DrawElement_SetNamedEntryCount"}) {
            if (RaisedClass(name, element, int32_t{INT32_MAX}) != "System.OutOfMemoryException") return 1;
        }
        if (element->objectListA.count != 2 || element->objectListB.count != 0 ||
            element->namedEntries.count != 1)
            return 2;
        return element->changeBits == 0 ? 0 : 3;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

TEST_F(DrawElementCallsTest, ListsAndNamedEntriesGrowAndShrink) {
    Call<void>("DrawElement_SetListACount", element, int32_t{2});
    EXPECT_EQ(element->changeBits, kDrawElementListBit);
    // The list holds instance ids, not pointers. The getter looks the id up and answers with the
    // object's wrapper.
    element->objectListA.data[1] = owner->instanceId;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("DrawElement_GetListAObject", element, int32_t{1})), owner);
    // Index 2 equals the count, and reading there gives null, not an error. Entry 0 lies inside
    // the list but names no object, and it gives null as well.
    EXPECT_EQ(Call<ScriptObject*>("DrawElement_GetListAObject", element, int32_t{2}), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("DrawElement_GetListAObject", element, int32_t{0}), nullptr);

    Call<void>("DrawElement_SetNamedEntryCount", element, int32_t{3});
    const std::u16string name = u"a name long enough to live on the heap";
    ScriptStringView view = View(name);
    Call<void>("DrawElement_SetEntry", element, int32_t{2}, &view, static_cast<EngineObject*>(owner));
    // Entry 0 was never written to. Its name must still carry the string label, which shows that
    // growing the list sets its new entries up properly.
    EXPECT_EQ(element->namedEntries.data[0].name.label, kMemoryLabelString);
    ScriptStringView out{};
    Call<void>("DrawElement_GetEntryName", element, int32_t{2}, &out);
    EXPECT_EQ(std::u16string(out.data, out.data + out.length), name);
    // The name returned is a temporary copy that the caller releases.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), kMemoryLabelTemp, __FILE__, __LINE__);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("DrawElement_GetEntryObject", element, int32_t{2})), owner);
    // Shrinking from 3 to 1 drops the entry that owned a name on the heap.
    Call<void>("DrawElement_SetNamedEntryCount", element, int32_t{1});
    EXPECT_EQ(Call<int32_t>("DrawElement_GetNamedEntryCount", element), 1);
    // The view still holds the pointer released above, so the call has to overwrite it; an index
    // outside the entries gives an empty text.
    Call<void>("DrawElement_GetEntryName", element, int32_t{5}, &out);
    EXPECT_EQ(out.length, 0);
}

TEST_F(DrawElementCallsTest, SourceTakesItsSizeAndFlagAndMarksOnlyForANewIdOrFlag) {
    // The sizes and the format are written straight into the description, so no texture has to be
    // made on the device. The target is registered because the element remembers a source by its
    // instance id.
    auto newTarget = [](int32_t format) {
        auto* target = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        target->desc.width = 64;
        target->desc.height = 32;
        target->desc.colorFormat = format;
        target->texelSize[0] = 1.0f / 64;
        target->texelSize[1] = 1.0f / 32;
        Object_RegisterNewInstance(target);
        return target;
    };
    RenderTargetTexture* flagged = newTarget(kDrawElementSourceFormat);
    RenderTargetTexture* plain = newTarget(8);
    struct Case {
        const char* what;
        EngineObject* source;
        float info[4];
        uint8_t flag;
        bool marks;
    };
    // The order of the cases matters, since each one starts from the source the case before it
    // left. The repeated source and the repeated null are the two that must not mark.
    const Case cases[] = {
        {"flagged render texture", flagged, {64, 32, 1.0f / 64, 1.0f / 32}, 1, true},
        {"same source again", flagged, {64, 32, 1.0f / 64, 1.0f / 32}, 1, false},
        {"other format: the flag changes", plain, {64, 32, 1.0f / 64, 1.0f / 32}, 0, true},
        {"not a texture", owner, {0, 0, 0, 0}, 0, true},
        {"none", nullptr, {0, 0, 0, 0}, 0, true},
        {"none again", nullptr, {0, 0, 0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        element->changeBits = 0;
        Call<void>("DrawElement_SetSource", element, c.source);
        EXPECT_EQ(element->sourceId, c.source != nullptr ? c.source->instanceId : 0) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(element->sourceInfo[i], c.info[i]) << c.what << " lane " << i;
        EXPECT_EQ(element->sourceFlag, c.flag) << c.what;
        // Besides the id and the flag, nothing decides whether the element is marked.
        EXPECT_EQ(element->changeBits, c.marks ? kDrawElementListBit : 0) << c.what;
    }
    // Only the size changing is no new source.
    Call<void>("DrawElement_SetSource", element, static_cast<EngineObject*>(plain));
    element->changeBits = 0;
    // The id and the flag stay the same here, so the new width is taken over without a mark.
    plain->desc.width = 128;
    Call<void>("DrawElement_SetSource", element, static_cast<EngineObject*>(plain));
    EXPECT_EQ(element->sourceInfo[0], 128.0f);
    EXPECT_EQ(element->changeBits, 0);
    Object_DestroyNow(flagged);
    Object_DestroyNow(plain);
}

TEST_F(DrawElementCallsTest, MeshIsMadeOnceFromTheSharedVertexDataAndAgainWhenDestroyed) {
    // Without vertex data there is nothing to make a mesh from, so the answer is null and no id is
    // kept.
    EXPECT_EQ(Call<ScriptObject*>("DrawElement_GetMesh", element), nullptr);
    EXPECT_EQ(element->meshId, 0);

    // The new block starts with one reference, which the element takes over through its field. The
    // mesh adds a second, and that is the 2 checked below.
    SharedVertexData* block = SharedVertexData_New(kDrawElementMeshLabel);
    element->vertexData = block;
    auto* mesh = dynamic_cast<MeshLike*>(ManagedToNativeObject(Call<ScriptObject*>("DrawElement_GetMesh", element)));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Object_Label(mesh), kDrawElementMeshLabel);
    EXPECT_EQ(element->meshId, mesh->instanceId);
    EXPECT_EQ(mesh->data, block);
    EXPECT_EQ(block->refCount.load(), 2);
    EXPECT_EQ(mesh->pendingVertexUpload, 1);
    // The second call returns the same mesh and takes no further reference.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("DrawElement_GetMesh", element)), mesh);
    EXPECT_EQ(block->refCount.load(), 2);

    // A destroyed mesh gives its reference back and is made anew.
    const int32_t firstId = mesh->instanceId;
    Object_DestroyNow(mesh);
    // The element's own reference is left, so the vertex data outlives the mesh and can serve the
    // next one.
    EXPECT_EQ(block->refCount.load(), 1);
    auto* again = dynamic_cast<MeshLike*>(ManagedToNativeObject(Call<ScriptObject*>("DrawElement_GetMesh", element)));
    ASSERT_NE(again, nullptr);
    // The element remembers the mesh by id, and the old id no longer names an object, so a new
    // mesh with a new id is made.
    EXPECT_NE(again->instanceId, firstId);
    EXPECT_EQ(again->data, block);
    EXPECT_EQ(block->refCount.load(), 2);
    Object_DestroyNow(again);
}

TEST_F(DrawElementCallsTest, FlagComponentAppliesOnlyOnAChange) {
    auto* flags = AddComponent<FlagComponent>(NewEntity(u"flags"), "FlagComponent");
    ASSERT_NE(flags, nullptr);
    Call<void>("FlagComponent_SetFlag2", flags, true);
    // Setting the value it already has must not apply it again, so two calls leave one
    // application.
    Call<void>("FlagComponent_SetFlag2", flags, true);
    EXPECT_EQ(flags->flag2, 1);
    EXPECT_EQ(flags->applies, 1);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

class ElementGeometryCallsTest : public ScriptCallTest {
protected:
    // A managed list of count elements of the class, its items filled from data.
    void MakeList(ScriptObject** slot, ScriptClass* element, const void* data, uint32_t size, uint32_t count) {
        ScriptSlot_Store(slot, runtime->NewObject(runtime->listClass()));
        ScriptObject* items = nullptr;
        ScriptSlot_Store(&items, runtime->NewArray(element, count));
        // An empty list may come with a null data pointer, and copying from null is not allowed
        // even for zero bytes.
        if (count > 0) std::memcpy(ScriptArray_Data(items), data, size * count);
        char* base = reinterpret_cast<char*>(*slot);
        ScriptSlot_Store(base + kManagedListItemsOffset, items);
        *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset) = static_cast<int32_t>(count);
    }
    ScriptClass* ValueType(const char* name, uint32_t size) {
        // A class is defined only when the runtime does not know it yet, so several tests can ask
        // for the same name.
        ScriptClass* klass = runtime->FindClass("Test", "Test", name);
        return klass != nullptr ? klass : runtime->DefineValueType("Test", "Test", name, size, 4);
    }
};

TEST_F(ElementGeometryCallsTest, FillIndexListCountsTheArray) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, runtime->NewArray(runtime->int32Class(), 5));
    ScriptObject* list = nullptr;
    // The list starts empty, without room for any item, so the call has to give it an array that
    // is large enough.
    MakeList(&list, runtime->int32Class(), nullptr, 4, 0);
    Call<void>("ElementGeometry_FillIndexList", array, list);
    char* base = reinterpret_cast<char*>(list);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 5);
    // The items reference is read after the call, since the call may have replaced the array. The
    // last of five items holds its own position, 4.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    EXPECT_EQ(reinterpret_cast<int32_t*>(ScriptArray_Data(items))[4], 4);
}

// One vertex per position; a list shorter than the positions is refused
// before anything reaches the engine.
TEST_F(ElementGeometryCallsTest, StreamsAsTheyStandGiveOneVertexPerPosition) {
    const float positions[3][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    const uint8_t colors[3][4] = {};
    const float four[3][4] = {};
    ScriptClass* float3 = ValueType("Float3", 12);
    ScriptClass* float4 = ValueType("Float4", 16);
    ScriptClass* color = ValueType("Color4", 4);
    struct Case {
        uint32_t positions, colors, tangents;
        int64_t submitted;  // −1: refused
    };
    // The positions set how many vertices there are. Longer lists are accepted and their surplus
    // is ignored, as in the second and third case; a list that is one short or empty is refused.
    for (const Case& c : {Case{3, 3, 3, 3}, Case{2, 3, 3, 2}, Case{0, 0, 0, 0}, Case{3, 2, 3, -1}, Case{3, 3, 0, -1}}) {
        ScriptObject* lists[8] = {};
        MakeList(&lists[0], float3, positions, 12, c.positions);
        MakeList(&lists[1], color, colors, 4, c.colors);
        for (int i = 2; i < 6; ++i) MakeList(&lists[i], float4, four, 16, 3);
        MakeList(&lists[6], float3, positions, 12, 3);
        MakeList(&lists[7], float4, four, 16, c.tangents);
        ScriptObject* target = lists[0];
        // A count no case submits, to see that a refusal submits nothing.
        LabeledArray<ElementVertex> seven;
        LabeledArray_Init(seven, kMemoryLabelTemp);
        LabeledArray_Reserve(seven, 7, true);
        seven.count = 7;
        ElementGeometry_SubmitRecords(nullptr, seven);
        LabeledArray_FreeAndReset(seven);
        if (c.submitted < 0) {
            EXPECT_EQ(Raised("ElementGeometry_SetStreams", target, lists[0], lists[1], lists[2], lists[3], lists[4],
                             lists[5], lists[6], lists[7]),
                      "Every vertex list must hold the " + std::to_string(c.positions) + " positions");
            // The 7 submitted beforehand is still the last count, so the refusal came before any
            // vertices were handed over.
            EXPECT_EQ(ElementGeometry_LastSubmittedCount(), 7u);
            continue;
        }
        Call<void>("ElementGeometry_SetStreams", target, lists[0], lists[1], lists[2], lists[3], lists[4], lists[5],
                   lists[6], lists[7]);
        EXPECT_EQ(ElementGeometry_LastSubmittedCount(), static_cast<uint64_t>(c.submitted)) << c.positions;
    }
}

TEST_F(ElementGeometryCallsTest, ExpandedRecordsAndAnIndexOutsideTheLists) {
    const float positions[2][3] = {{0, 0, 0}, {1, 1, 1}};
    const uint8_t colors[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const float four[2][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}};
    ScriptObject* lists[9] = {};
    ScriptClass* float3 = ValueType("Float3", 12);
    ScriptClass* float4 = ValueType("Float4", 16);
    ScriptClass* color = ValueType("Color4", 4);
    MakeList(&lists[0], float3, positions, 12, 2);
    MakeList(&lists[1], color, colors, 4, 2);
    for (int i = 2; i < 6; ++i) MakeList(&lists[i], float4, four, 16, 2);
    MakeList(&lists[6], float3, positions, 12, 2);
    MakeList(&lists[7], float4, four, 16, 2);
    // Three indices into two vertices, one of them used twice, make three records. The number
    // submitted follows the indices and not the lists.
    const int32_t good[3] = {1, 1, 0};
    MakeList(&lists[8], runtime->int32Class(), good, 4, 3);
    const int target = 0;
    Call<void>("ElementGeometry_SetExpanded", static_cast<const void*>(&target), lists[0], lists[1], lists[2],
               lists[3], lists[4], lists[5], lists[6], lists[7], lists[8]);
    EXPECT_EQ(ElementGeometry_LastSubmittedCount(), 3u);
    // The lists hold two vertices, so index 2 is the first one outside them. The valid 0 before it
    // shows that every index is checked and not just the first.
    const int32_t bad[2] = {0, 2};
    ScriptObject* badIndices = nullptr;
    MakeList(&badIndices, runtime->int32Class(), bad, 4, 2);
    EXPECT_EQ(Raised("ElementGeometry_SetExpanded", static_cast<const void*>(&target), lists[0], lists[1], lists[2],
                     lists[3], lists[4], lists[5], lists[6], lists[7], badIndices),
              "Vertex index 2 is outside the vertex lists");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The hook below is a plain function pointer, so the object it hands out is kept in a global that
// the tests set.
EngineObject* g_standIn = nullptr;
// Answering for slot 8 alone shows that the module object is looked up under that slot.
EngineObject* StandInForSlot8(int32_t slot) { return slot == 8 ? g_standIn : nullptr; }

TEST_F(ElementGeometryCallsTest, ModuleObjectIsTheProfileOverrideElseAMaterialMadeOnce) {
    // Start-up hands the profile lookup the script call; without graphics
    // settings or a method it finds nothing.
    EXPECT_EQ(g_profileOverrideHooks->findObject, &ScriptCall_WithProfileOverrideObject);
    {
        LogCapture log;
        // The resource it needs is not registered yet, so the call gives null and the log names
        // what was missing.
        EXPECT_EQ(Call<ScriptObject*>("ModuleObject_Get"), nullptr);
        EXPECT_TRUE(log.Contains("Display/Default"));
    }
    auto* shader = new (MemoryLabel_Allocate(sizeof(Shader), 8, 58, __FILE__, __LINE__)) Shader(58);
    Object_RegisterNewInstance(shader);
    // From here on the resource can be found by name, and the next call can build a material on
    // it.
    BuiltinResources_Register(kModuleObjectResourceName, static_cast<EngineObject*>(shader));
    ScriptObject* first = Call<ScriptObject*>("ModuleObject_Get");
    auto* made = dynamic_cast<Material*>(ManagedToNativeObject(first));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Material_Shader(made), shader);
    EXPECT_STREQ(made->GetName(), kModuleObjectName);
    // The material is kept between calls: the second call must return the same one.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ModuleObject_Get")), made);

    // An override object of slot 8 stands in while it is there.
    g_standIn = shader;
    {
        // The override lasts for this scope only, and after it the lookup answers as before.
        ScopedHooks<ProfileOverrideHooks> hooks(g_profileOverrideHooks, {&StandInForSlot8});
        EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ModuleObject_Get")), shader);
    }

    // Destroyed by a script: the next call makes another.
    Object_DestroyNow(made);
    auto* again = dynamic_cast<Material*>(ManagedToNativeObject(Call<ScriptObject*>("ModuleObject_Get")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Material_Shader(again), shader);
    // The material goes first because it uses the shader. The name is taken out of the registry
    // before the shader is destroyed, so that the registry never names a dead object.
    Object_DestroyNow(again);
    BuiltinResources_Unregister(kModuleObjectResourceName);
    Object_DestroyNow(shader);
}

// A referenced object that is gone reads as the module's own object, not as
// a profile's stand-in.
TEST_F(ElementGeometryCallsTest, AMissingReferencedObjectReadsAsTheModulesOwnObject) {
    auto* component = AddComponent<ChainedComponent>(NewEntity(u"holder"), "ChainedComponent");
    ASSERT_NE(component, nullptr);
    {
        LogCapture log;
        // Neither a referenced object nor the resource exists yet, so there is nothing to fall
        // back on and the answer is null.
        EXPECT_EQ(Call<ScriptObject*>("ChainedComponent_GetReferencedObject", component), nullptr);
    }
    auto* shader = new (MemoryLabel_Allocate(sizeof(Shader), 8, 58, __FILE__, __LINE__)) Shader(58);
    Object_RegisterNewInstance(shader);
    BuiltinResources_Register(kModuleObjectResourceName, static_cast<EngineObject*>(shader));
    g_standIn = shader;
    // The hooks are held by a pointer so that they can be ended in the middle of the test, before
    // the shader they hand out is destroyed.
    auto overrideHooks = std::make_unique<ScopedHooks<ProfileOverrideHooks>>(
        g_profileOverrideHooks, ProfileOverrideHooks{&StandInForSlot8});

    Call<void>("ChainedComponent_SetReferencedObject", component, static_cast<EngineObject*>(shader));
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ChainedComponent_GetReferencedObject", component)), shader);
    component->referencedObjectId = -999999;  // names nothing
    // The override is active at this moment and would give the shader. Getting a material with the
    // module's own name proves that this getter passes the override by.
    auto* standing = dynamic_cast<Material*>(
        ManagedToNativeObject(Call<ScriptObject*>("ChainedComponent_GetReferencedObject", component)));
    ASSERT_NE(standing, nullptr);
    EXPECT_STREQ(standing->GetName(), kModuleObjectName);
    // The direct call, by contrast, still follows the override.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ModuleObject_Get")), shader);

    overrideHooks.reset();
    Object_DestroyNow(standing);
    BuiltinResources_Unregister(kModuleObjectResourceName);
    Object_DestroyNow(shader);
}

// A camera at the origin and a panel five units along z. A rectangle is set through vectorA as x,
// y, width and height in the panel's plane.
class ScreenPointCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
        ScriptObject* entity = NewEntity(u"panel");
        element = AddComponent<DrawElement>(entity, "DrawElement");
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(element, nullptr);
        const Vector3f position{0.0f, 0.0f, 5.0f};
        Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
    }
    struct Point {
        float x, y;
    };
    struct Pad {
        float l, b, r, t;
    };
    Camera* camera = nullptr;
    DrawElement* element = nullptr;
};

// The rectangle is put where the ray through the pixel meets the panel.
TEST_F(ScreenPointCallsTest, TheCameraRayMeetsTheRectangleOrMissesIt) {
    // The same ray the engine uses for this pixel is asked for here, and its meeting point with
    // the plane z = 5 is worked out by hand.
    Ray ray{};
    Camera_ScreenPointToRay(camera, &ray, 120.0f, 80.0f, 2);
    // The next line divides by this component; a ray parallel to the panel would never meet it.
    ASSERT_NE(ray.direction.z, 0.0f);
    const float along = (5.0f - ray.origin.z) / ray.direction.z;
    const float hx = ray.origin.x + ray.direction.x * along, hy = ray.origin.y + ray.direction.y * along;
    // The hit lies off the diagonal the two triangles share, where rounding
    // may put it outside both.
    element->vectorA[0] = hx - 0.25f;
    element->vectorA[1] = hy - 0.5f;
    element->vectorA[2] = 1.0f;
    element->vectorA[3] = 1.0f;
    const Pad none{0, 0, 0, 0};
    EXPECT_TRUE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{120.0f, 80.0f}, element, camera, none));

    // Padding that eats the rectangle's left half leaves the point outside.
    const Pad left{0.6f, 0, 0, 0};
    EXPECT_FALSE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{120.0f, 80.0f}, element, camera, left));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate and a null element both answer false and do not raise.
    EXPECT_FALSE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{nan, 80.0f}, element, camera, none));
    EXPECT_FALSE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{1.0f, 1.0f},
                            static_cast<DrawElement*>(nullptr), camera, none));
    // The depth counter must be back at 0 after all four calls, including those that ended early.
    EXPECT_EQ(ElementGeometry_LayoutDepth(), 0);
}

TEST_F(ScreenPointCallsTest, WithoutACameraThePlanarTestDecides) {
    // With no camera the point is compared with the rectangle directly: x 1 lies between 0 and 4,
    // while x 5 lies beyond the right edge.
    element->vectorA[0] = 0.0f;
    element->vectorA[1] = 0.0f;
    element->vectorA[2] = 4.0f;
    element->vectorA[3] = 2.0f;
    const Pad none{0, 0, 0, 0};
    EXPECT_TRUE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{1.0f, 1.0f}, element,
                           static_cast<Camera*>(nullptr), none));
    EXPECT_FALSE(Call<bool>("ElementGeometry_ContainsScreenPoint", Point{5.0f, 1.0f}, element,
                            static_cast<Camera*>(nullptr), none));
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(ScreenPointCallsTest, TheRectangleComesBackWithItsCornersOnThePixelGrid) {
    // The component and the element share one entity, so the rectangle and the pixel grid have the
    // same origin.
    ScriptObject* entity = NewEntity(u"canvas");
    auto* canvas = AddComponent<ChainedComponent>(entity, "ChainedComponent");
    ASSERT_NE(canvas, nullptr);
    auto* placed = AddComponent<DrawElement>(entity, "DrawElement");
    ASSERT_NE(placed, nullptr);
    Call<void>("ChainedComponent_SetScale", canvas, 2.0f);
    canvas->snapPixels = 1;
    const float rect[4] = {10.3f, 4.1f, 3.3f, 2.2f};
    std::copy(rect, rect + 4, placed->vectorA);
    ElementRect out{};
    Call<void>("ElementGeometry_GetRectA", placed, canvas, &out);
    // (10.3, 4.1) → (10.5, 4.0) and (13.6, 6.3) → (13.5, 6.5) at half-pixel steps.
    EXPECT_FLOAT_EQ(out.x, 10.5f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    // The corners are snapped and the size follows from them: 13.5 - 10.5 = 3 and 6.5 - 4 = 2.5.
    // Snapping the size by itself would give 3.5 and 2.
    EXPECT_FLOAT_EQ(out.width, 3.0f);
    EXPECT_FLOAT_EQ(out.height, 2.5f);
    // Without a component there is no grid, and the rectangle comes back as it was set.
    Call<void>("ElementGeometry_GetRectA", placed, static_cast<ChainedComponent*>(nullptr), &out);
    EXPECT_FLOAT_EQ(out.x, 10.3f);
    EXPECT_FLOAT_EQ(out.width, 3.3f);
    // A null element raises here, unlike in the point test, which answers false.
    EXPECT_EQ(RaisedClass("ElementGeometry_GetRectA", static_cast<DrawElement*>(nullptr), canvas, &out),
              "System.NullReferenceException");
}

// Event rays against a 2D world the engine steps and the external
// simulation's default scene.
class EventRayCallsTest : public World2DCallTest {
protected:
    void SetUp() override {
        World2DCallTest::SetUp();
        camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
        ASSERT_NE(camera, nullptr);
        // The planar ray looks in the world that the manager steps. The test's world takes that
        // place for the time of the test, and the old handle is put back before the base tears
        // down.
        steppedBefore = manager->managedHandle;
        manager->managedHandle = world->handle;
        // Both masks start with all layers on, so a case has to take a layer away to see it
        // culled.
        camera->cullingMask = camera->secondaryMask = 0xFFFFFFFFu;
    }
    void TearDown() override {
        manager->managedHandle = steppedBefore;
        World2DCallTest::TearDown();
    }
    // Each object under an id of its own.
    void Register(EngineObject* object) {
        // The id depends on how many objects are registered already: the first gets -4000, the
        // next -4002 and so on. Two objects therefore cannot share an id.
        World2DCallTest::Register(object, -4000 - 2 * static_cast<int32_t>(registered.size()));
    }
    // A static unit box at the position on an entity of the layer.
    GameEntity* Box(b2Vec2 position, int32_t layer) {
        // The lists hold pointers to separately allocated objects, so the raw pointers used here
        // and returned to the tests stay valid when a list grows.
        entities.push_back(std::make_unique<GameEntity>(1));
        GameEntity* entity = entities.back().get();
        entity->layer = layer;
        Register(entity);
        // The entity is tied to the world before it gets a body and a collider. The collider then
        // names the entity as its owner, which is how a hit on the box leads back to it.
        PhysicsWorld2D_AttachEntity(manager, entity, world->handle);
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* body = bodies.back().get();
        // A body definition left at its defaults describes a static body, so only the position is
        // set.
        b2BodyDef def;
        def.position = position;
        BodyComponent2D_AttachBody(body, world, def);
        colliders.push_back(std::make_unique<ShapeComponent2D>(1));
        ShapeComponent2D* collider = colliders.back().get();
        collider->owner = entity;
        Register(collider);
        AddUnitBox(collider, body->body);
        return entity;
    }
    // Six floats, the origin followed by the direction, in the form the entry points read. Inside
    // this fixture the name hides the engine's own ray type.
    struct Ray {
        float origin[3];
        float direction[3];
    };
    EngineObject* Cast(const char* entry, const Ray& ray, float distance) {
        return ManagedToNativeObject(Call<ScriptObject*>(entry, camera, &ray, distance));
    }

    Camera* camera = nullptr;
    uint32_t steppedBefore = 0;
};

TEST_F(EventRayCallsTest, The2DRayFindsTheFirstEntityOnTheCamerasLayers) {
    GameEntity* right = Box({5, 0}, 3);
    Box({-5, 0}, 2);  // layer 2 is never hit
    GameEntity* below = Box({0, 5}, 4);
    struct Case {
        const char* what;
        Ray ray;
        float distance;
        uint32_t cullingMask;
        EngineObject* hit;
    };
    // The first direction has length 2, so directions need not be normalised. The slanted ray
    // spends 0.6 of each unit in the plane: over a distance of 10 it travels 6, enough for the box
    // at 5. The ray straight into the plane starts 10 away from it, so a distance of 20 reaches it
    // and 5 does not.
    const Case cases[] = {
        {"towards the right box", {{0, 0, 0}, {2, 0, 0}}, 10, ~0u, right},
        {"too short", {{0, 0, 0}, {1, 0, 0}}, 3, ~0u, nullptr},
        {"its layer culled", {{0, 0, 0}, {1, 0, 0}}, 10, ~(1u << 3), nullptr},
        {"towards layer 2", {{0, 0, 0}, {-1, 0, 0}}, 10, ~0u, nullptr},
        {"slanted: the planar part travels", {{0, 0, -1}, {0, 0.6f, 0.8f}}, 10, ~0u, below},
        {"into the plane over the box", {{5, 0, -10}, {0, 0, 1}}, 20, ~0u, right},
        {"into the plane, short of it", {{5, 0, -10}, {0, 0, 1}}, 5, ~0u, nullptr},
        {"no direction", {{0, 0, 0}, {0, 0, 0}}, 10, ~0u, nullptr},
        {"no distance", {{0, 0, 0}, {1, 0, 0}}, 0, ~0u, nullptr},
    };
    for (const Case& c : cases) {
        camera->cullingMask = c.cullingMask;
        EXPECT_EQ(Cast("EventRay_CastA", c.ray, c.distance), c.hit) << c.what;
    }
    // The second mask counts as well.
    camera->cullingMask = ~0u;
    // A layer must be on in both masks to be hit; this time the first has every layer and the
    // second lacks layer 3.
    camera->secondaryMask = ~(1u << 3);
    EXPECT_EQ(Cast("EventRay_CastA", Ray{{0, 0, 0}, {1, 0, 0}}, 10), nullptr);
    // The camera is the cast's target: a null one is refused before the cast.
    EXPECT_EQ(RaisedClass<ScriptObject*>("EventRay_CastA", static_cast<Camera*>(nullptr), &cases[0].ray, 10.0f),
              "System.NullReferenceException");
}

EngineObject* g_hitObject = nullptr;

TEST_F(EventRayCallsTest, TheSceneRayAnswersTheNearestHitsObject) {
    ExternalSimStandIn sim;
    const Ray ray{{0, 0, 0}, {0, 0, 4}};
    EXPECT_EQ(Cast("EventRay_CastB", ray, 10), nullptr) << "no scene";
    // Without a scene the simulation is not asked at all.
    EXPECT_TRUE(sim.CallsOf(kSimQueryRayArray).empty());
    SimScene_Add(0, 0x51);
    sim.SetHandler(kSimQueryRayArray, [](uint64_t, const SimAddress*, void* payload) {
        auto* p = static_cast<RayArrayPayload*>(payload);
        auto* sink = reinterpret_cast<HitSink*>(p->sink);
        auto callback = reinterpret_cast<HitSinkCallback>(p->callback);
        // The hits come in no order, with the nearest in the middle, so taking the first or the
        // last one would fail. The face index repeats the distance, which tells later which hit
        // was chosen.
        for (const float distance : {6.0f, 2.0f, 4.0f}) {
            SimHit hit{};
            hit.distance = distance;
            hit.faceIndex = static_cast<uint32_t>(distance);
            callback(sink, &hit);
        }
    });
    static uint32_t s_face = 0;
    // An optional holds the host's hooks so that they can be dropped before the last check.
    std::optional<ScopedHooks<EventRayHitHooks>> host;
    host.emplace(g_eventRayHitHooks, EventRayHitHooks{[](const SimHit* hit) -> EngineObject* {
                     // The hook notes the face of the hit it is asked about. It must be 2, the
                     // nearest, once the cast is done.
                     s_face = hit->faceIndex;
                     return g_hitObject;
                 }});
    g_hitObject = Box({100, 100}, 0);
    camera->cullingMask = 0x0F;
    camera->secondaryMask = 0x3C;
    EXPECT_EQ(Cast("EventRay_CastB", ray, 10), g_hitObject);
    EXPECT_EQ(s_face, 2u);
    const std::vector<ExternalSimCall> rays = sim.CallsOf(kSimQueryRayArray);
    ASSERT_EQ(rays.size(), 1u);
    const RayArrayPayload& sent = rays.back().PayloadAs<RayArrayPayload>();
    // The masks share 0x0F & 0x3C = 0x0C, the bits 2 and 3. Bit 2 is always taken out, which
    // leaves 0x08.
    EXPECT_EQ(sent.layerMask, 0x08u) << "both masks, bit 2 cleared";
    // The direction went in with length 4 and is sent with length 1, while the distance stays 10
    // and is not scaled along with it.
    EXPECT_FLOAT_EQ(sent.direction.z, 1.0f) << "normalised";
    EXPECT_FLOAT_EQ(sent.maxDistance, 10.0f);
    // A direction this short cannot be normalised and counts as none.
    EXPECT_EQ(Cast("EventRay_CastB", Ray{{0, 0, 0}, {0, 0, 1e-9f}}, 10), nullptr);
    host.reset();
    EXPECT_EQ(Cast("EventRay_CastB", ray, 10), nullptr) << "without a host's answer hits are of no object";
    // The scene list is shared, so it is emptied for the tests that follow.
    SimScene_Clear();
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// This override answers a fixed number that is easy to recognise and keeps the key and flags it
// was asked with, so a test can see both that it was used and how.
class NameHashOfKey final : public NameHashOverride {
public:
    uint32_t HashFor(NameKey key, int32_t flags) override {
        lastKey = key;
        lastFlags = flags;
        return 0x77u;
    }
    NameKey lastKey{};
    int32_t lastFlags = -1;
};
NameHashOfKey g_nameOverride;

class NameHashCallsTest : public ScriptCallTest {
protected:
    // The expected hash is computed with the same function and seed, so the tests are about which
    // text gets hashed and not about the hash itself.
    static uint32_t HashOf(const char* text) { return SeededBytesHash(text, std::strlen(text), 0x8F37154Bu); }
};

TEST_F(NameHashCallsTest, KeysHashTheirNameUnlessCachedOrStoodInFor) {
    for (const BindingEntry& entry : ShapeBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    EngineObject* named = ManagedToNativeObject(NewEntity(u"panel"));
    ASSERT_STREQ(named->GetName(), "panel");
    // Without a host's services every key names the object's own name.
    EXPECT_EQ(Call<uint32_t>("Name_Hash32", named, NameKey{3, 4}), HashOf("panel"));

    NameHashServices services;
    // The services are lambdas without captures. They tell their cases apart by the key: table 9
    // fails in the override lookup, table 8 in the name lookup, table 5 has an override, and entry
    // 0 has an empty name.
    services.cachedKey = [](const EngineObject*, NameKey* out) {
        *out = NameKey{1, 2};
        return true;
    };
    services.overrideFor = [](const EngineObject*, NameKey key, const char** error) -> NameHashOverride* {
        if (key.table == 9) *error = "The name table 9 cannot be read";
        return key.table == 5 ? &g_nameOverride : nullptr;
    };
    services.nameOf = [](const EngineObject*, NameKey key, const char** error) -> std::string_view {
        // The error is reported beside a normal looking name, so the caller has to test the error
        // first and ignore the text.
        if (key.table == 8) *error = "Entry 8 has no name";
        return key.entry == 0 ? std::string_view() : std::string_view("title");
    };
    ScopedHooks<NameHashServices> host(g_nameHashServices, services);
    struct Case {
        const char* what;
        NameKey key;
        uint32_t hash;
    };
    // Key {1, 2} equals the cached key and gives 0. Key {1, 3} shares its table but not its entry,
    // so it goes on to the name and hashes "title". An empty name gives 0 as well.
    const Case cases[] = {
        {"the cached key", {1, 2}, 0},
        {"another entry of its table", {1, 3}, HashOf("title")},
        {"an empty name", {1, 0}, 0},
        {"a stood-in key", {5, 6}, 0x77u},
    };
    for (const Case& c : cases) EXPECT_EQ(Call<uint32_t>("Name_Hash32", named, c.key), c.hash) << c.what;
    EXPECT_EQ(g_nameOverride.lastKey, (NameKey{5, 6}));
    EXPECT_EQ(g_nameOverride.lastFlags, 0);
    // The text of the service's error becomes the message of the exception, from either of the two
    // lookups.
    EXPECT_EQ(Raised("Name_Hash32", named, NameKey{9, 1}), "The name table 9 cannot be read");
    EXPECT_EQ(Raised("Name_Hash32", named, NameKey{8, 1}), "Entry 8 has no name");
    EXPECT_EQ(RaisedClass("Name_Hash32", static_cast<EngineObject*>(nullptr), NameKey{1, 3}),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// One class plays both ends of a link, the owner and the applier. It keeps everything it receives,
// so a test can see what was passed on and what was not.
class Applier final : public LinkedValueReceiver {
public:
    void ReceiveValue(double value) override { values.push_back(value); }
    void ReceiveCount(int32_t value) override { counts.push_back(value); }
    std::vector<double> values;
    std::vector<int32_t> counts;
};

using LinkedValueCallsTest = ScriptCallTest;

TEST_F(LinkedValueCallsTest, ValuesGoThroughValidLinksOnly) {
    auto* source = Call<LinkedValueSource*>("LinkedValue_Create");
    ASSERT_NE(source, nullptr);
    Applier owner, applier;
    // A link is good while the version stored in it agrees with the version of its object. Both
    // versions are even, which leaves bit 0 free for the mark tried below.
    owner.version = 6;
    applier.version = 10;
    struct Case {
        const char* what;
        LinkedValueTarget first, second;
        bool forwarded;
    };
    // Bit 0 is left out of the comparison, so 7 matches 6 and 11 matches 10. Any other difference,
    // or a null object at either end, stops the value.
    const Case cases[] = {
        {"both current", {&owner, 6}, {&applier, 10}, true},
        {"the linker's mark in bit 0", {&owner, 7}, {&applier, 11}, true},
        {"the applier moved on", {&owner, 6}, {&applier, 8}, false},
        {"the owner moved on", {&owner, 4}, {&applier, 10}, false},
        {"no owner", {nullptr, 6}, {&applier, 10}, false},
        {"no applier", {&owner, 6}, {nullptr, 10}, false},
    };
    for (const Case& c : cases) {
        // The applier is shared by the cases, so what it got in the last one is thrown away first.
        applier.values.clear();
        source->first = c.first;
        source->second = c.second;
        Call<void>("LinkedValue_SetValue", source, 2.5);
        // The value is stored in the source in every case; the links decide only whether it is
        // passed on as well.
        EXPECT_EQ(Call<double>("LinkedValue_GetValue", source), 2.5) << c.what;
        EXPECT_EQ(applier.values, c.forwarded ? std::vector<double>{2.5} : std::vector<double>{}) << c.what;
    }
    // The count has one link of its own, and here it leads to the owner. The count 4 arrives.
    // After the owner's version moves on to 8, the link is stale, so 5 is stored but not passed
    // on.
    source->countLink = {&owner, 6};
    Call<void>("LinkedValue_SetCount", source, int32_t{4});
    owner.version = 8;
    Call<void>("LinkedValue_SetCount", source, int32_t{5});
    EXPECT_EQ(Call<int32_t>("LinkedValue_GetCount", source), 5);
    EXPECT_EQ(owner.counts, std::vector<int32_t>{4});

    // One number is written into both halves of the pair.
    Call<void>("LinkedValue_SetPair", source, 0.75);
    double pair[2] = {};
    Call<void>("LinkedValue_GetPair", source, pair);
    EXPECT_EQ(pair[0], 0.75);
    EXPECT_EQ(pair[1], 0.75);
    uint8_t block[16], back[16] = {};
    // The bytes 0, 3, 6 up to 45 are all different, so a shifted or shortened copy would be
    // noticed.
    for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(i * 3);
    Call<void>("LinkedValue_SetBlock", source, static_cast<const uint8_t*>(block));
    Call<void>("LinkedValue_GetBlock", source, back);
    EXPECT_EQ(std::memcmp(block, back, 16), 0);
    Call<void>("LinkedValue_SetFlag", source, true);
    EXPECT_EQ(source->flag, 1);
    EXPECT_TRUE(Call<bool>("LinkedValue_GetFlag", source));
    source->flag = 2;  // only 1 reads as set
    EXPECT_FALSE(Call<bool>("LinkedValue_GetFlag", source));
    EXPECT_EQ(RaisedClass("LinkedValue_GetValue", static_cast<LinkedValueSource*>(nullptr)),
              "System.NullReferenceException");
    Call<void>("LinkedValue_Destroy", source);
}

TEST_F(LinkedValueCallsTest, TheGlobalSwitchAndRecord) {
    // The switch is global, and the test leaves it off.
    Call<void>("LinkedValue_SetSwitch", true);
    EXPECT_TRUE(Call<bool>("LinkedValue_GetSwitch"));
    Call<void>("LinkedValue_SetSwitch", false);
    EXPECT_FALSE(LinkedValueSwitch_Get());
    LinkedValueRecord* record = LinkedValueRecord_Global();
    // Every word is filled with ones and the flag is cleared, so that each change the reset makes
    // can be seen. The reset clears the words but sets the flag to 1.
    for (uint32_t& word : record->words) word = 0xFFFFFFFFu;
    record->flag = 0;
    Call<void>("LinkedValue_ResetRecord");
    for (const uint32_t word : record->words) EXPECT_EQ(word, 0u);
    EXPECT_EQ(record->flag, 1u);
}

}  // namespace
}  // namespace orrery
