// The colour-source component's accessors as scripts call them on a started
// library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "bindings/components/colour_source_bindings.h"
#include "components/colour_source_component.h"
#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

// The 52-byte managed record.
struct alignas(8) ManagedSource {
    ScriptObject* object;
    int32_t a, b;
    float c[4], d[4];
    float e;
};

class ColourSourceCallsTest : public ScriptCallTest {
protected:
    ColourSourceComponent component{58};
};

TEST_F(ColourSourceCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : ColourSourceBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    EXPECT_NE(ColourSourceComponent_Class()->classIndex, 0u);
}

TEST_F(ColourSourceCallsTest, ClampedValuesAndTheLowerLimit) {
    struct Case {
        float in, clamped, o;
    };
    for (const Case& c : {Case{-0.5f, 0.0f, kColourSourceLimit}, Case{2.0f, 1.0f, 2.0f}, Case{0.25f, 0.25f, 1.0f}}) {
        Call<void>("ColourSource_SetClampedValue", &component, c.in);
        EXPECT_EQ(component.clampedValue, c.clamped) << c.in;
        Call<void>("ColourSource_SetValueO", &component, c.in);
        EXPECT_EQ(Call<float>("ColourSource_GetValueO", &component), c.o) << c.in;
    }
    Call<void>("ColourSource_SetClampedValue", &component, std::nanf(""));
    EXPECT_TRUE(std::isnan(component.clampedValue));
    Call<void>("ColourSource_SetValueO", &component, std::nanf(""));
    EXPECT_EQ(component.valueO, kColourSourceLimit);
}

TEST_F(ColourSourceCallsTest, EachSourceSwitchesItsCompetitorsOff) {
    // A gradient as scripts hold one: made by the engine.
    ColorGradient& gradient = *Call<ColorGradient*>("ColorGradient_New");
    gradient.colorKeyCount = 2;
    gradient.colors[1].r = 0.5f;
    Call<void>("ColourSource_SetGradient", &component, &gradient);
    EXPECT_EQ(component.gradientInUse, 1);
    Call<void>("ColourSource_SetGradient", &component, static_cast<ColorGradient*>(nullptr));
    EXPECT_EQ(component.gradientInUse, 0);
    ColorGradient* copy = Call<ColorGradient*>("ColourSource_GetGradient", &component);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
    EXPECT_EQ(copy->colors[1].r, 0.5f);  // the values stay
    // The copy is the script's gradient like any other: it works until deleted.
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetColorKeyCount", copy), 2);
    Call<void>("ColorGradient_Delete", copy);
    EXPECT_EQ(RaisedClass<int32_t>("ColorGradient_GetColorKeyCount", copy), "System.NullReferenceException");

    ScriptObject* entity = NewEntity(u"source");
    ManagedSource source{entity, 1, 2, {1, 2, 3, 4}, {5, 6, 7, 8}, 9.0f};
    component.secondByte = 1;
    Call<void>("ColourSource_SetObjectSource1", &component, &source);
    EXPECT_EQ(Call<uint8_t>("ColourSource_GetSource1InUse", &component), 1);
    EXPECT_EQ(component.secondByte, 0);
    EXPECT_EQ(component.source1.object, *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(entity) + 16));
    EXPECT_EQ(component.source1.d[3], 8.0f);
    Call<void>("ColourSource_SetGradient", &component, &gradient);
    EXPECT_EQ(component.source1InUse, 0);
    const ColorRGBAf red{1, 0, 0, 1};
    Call<void>("ColourSource_SetColour1", &component, &red);
    EXPECT_EQ(component.gradientInUse, 0);
    EXPECT_EQ(component.source1InUse, 0);
    ColorRGBAf out{};
    Call<void>("ColourSource_GetColour1", &component, &out);
    EXPECT_EQ(out.g, 0.0f);

    // The matrix override gives way to object source 2.
    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = float(i);
    Call<void>("ColourSource_SetMatrix", &component, matrix);
    float read[16];
    Call<void>("ColourSource_GetMatrix", &component, read);
    EXPECT_EQ(read[5], 5.0f);
    source.object = nullptr;
    source.e = -1.0f;
    Call<void>("ColourSource_SetObjectSource2", &component, &source);
    EXPECT_EQ(component.matrixOverride, 0);
    EXPECT_EQ(component.source2.object, nullptr);
    Call<void>("ColourSource_GetMatrix", &component, read);
    EXPECT_EQ(std::memcmp(read, kColourSourceDefaultMatrix, 64), 0);
    ManagedSource written{};
    written.object = entity;  // not written by the getter
    Call<void>("ColourSource_GetObjectSource2", &component, &written);
    EXPECT_EQ(written.object, entity);
    EXPECT_EQ(written.e, -1.0f);
    EXPECT_EQ(written.c[2], 3.0f);
    EXPECT_EQ(Call<uint8_t>("ColourSource_GetSource2InUse", &component), 1);
    Call<void>("ColourSource_SetSource2Option", &component, uint8_t{7});
    EXPECT_EQ(component.source2InUse, 0);
    EXPECT_EQ(Call<uint8_t>("ColourSource_GetSource2Option", &component), 1);
    Call<void>("ColourSource_SetColour2", &component, &red);
    EXPECT_EQ(component.source2Option, 0);
    Call<void>("ColorGradient_Delete", &gradient);
}

TEST_F(ColourSourceCallsTest, FloatListsAreCopiesAndAPairOwnsItsStorage) {
    float values[3] = {1, 2, 3};
    ScriptArraySpan view{values, 3};
    Call<void>("ColourSource_SetFloatList", &component, &view);
    values[0] = 9;
    ASSERT_EQ(component.floats.count, 3u);
    EXPECT_EQ(component.floats.data[0], 1.0f);
    LabeledArray_FreeAndReset(component.floats);
    LabeledArray_AssignView(component.floats, values, values + 3);  // borrowed storage
    Call<void>("ColourSource_SetFloatPair", &component, 4.0f, 5.0f);
    ASSERT_EQ(component.floats.count, 2u);
    EXPECT_FALSE(component.floats.IsBorrowed());
    EXPECT_NE(component.floats.data, values);
    EXPECT_EQ(component.floats.data[1], 5.0f);
    EXPECT_EQ(values[0], 9.0f);
    Call<void>("ColourSource_SetLastFloat", &component, 6.5f);
    EXPECT_EQ(Call<float>("ColourSource_GetLastFloat", &component), 6.5f);
    Call<void>("ColourSource_SetValueM", &component, 3);
    EXPECT_EQ(component.valueM, 3);
}

}  // namespace
}  // namespace orrery
