// Texture helpers: slice pointers without a CPU copy, format lookups past the
// table, colour packing with clamping and the colour space, the name marker
// and flag text.
#include "gfx/textures/texture_helpers.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "image/texture_format_table.h"
#include "objects/types/object_factory.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

TEST(ArrayTextureAccessors, SlicesFormatsAndName) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    auto* t = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
    // Created but not yet initialised, so there is no pixel block to point into.
    EXPECT_EQ(ArrayTexture_GetSlicePointer(t, 3), nullptr);
    ASSERT_TRUE(ArrayTexture_Init(t, 4, 4, 3, 8, 0, 0, 0, 0));
    // A slice is 4 x 4 texels of 4 bytes, 64 in all without a mip chain, so slice 2 starts at byte
    // 128 and three slices total 192.
    EXPECT_EQ(ArrayTexture_GetSlicePointer(t, 2), t->block + 2 * 64);
    EXPECT_EQ(ArrayTexture_GetDataSize(t), 192u);
    // Written straight to the field to reach a lookup past the table, which falls back to entry 0.
    t->format = 200;
    EXPECT_EQ(ArrayTexture_GetAlternateFormat(t), TextureFormatTable_Entry(0).alternateFormat);
    t->format = 8;
    t->colorSpace = 1;
    EXPECT_EQ(ArrayTexture_GetFormat(t), TextureFormatTable_Entry(8).relatedFormatA);
    ArrayTexture_SetName(t, "Terrain");
    ArrayTexture_SetName(t, t->GetName());  // self-assignment keeps it
    ShortString name;
    ShortString_InitWithLabel(name, 40);
    ArrayTexture_GetName(t, name);
    EXPECT_STREQ(ShortString_CStr(name), "Terrain");
    ShortString_Destroy(name);
    // Deleted while the recording device is still installed.
    Object_DeleteVirtual(t);
    SetGraphicsDevice(previous);
}

TEST(ColorToColor32, ClampsAndConvertsOnlyColourChannelsInLinearSpace) {
    // This half expects that linear colour space is not already active; 0.5 would otherwise pack
    // to about 55 instead of 128.
    Color8 c = Color_ToColor32(ColorF{2.0f, -1.0f, 0.5f, 0.5f});
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 128);
    EXPECT_EQ(c.a, 128);
    GraphicsSettingsObject settings;
    settings.colorSpace = kColorSpaceLinear;
    GraphicsSettingsObject* before = GlobalSettings_Get();
    GlobalSettings_Install(&settings);
    c = Color_ToColor32(ColorF{0.5f, 1.0f, 0.0f, 0.5f});
    // The settings object lives on the stack, so the earlier one is put back before it goes out of
    // scope, and before the checks.
    GlobalSettings_Install(before);
    EXPECT_LT(c.r, 60);  // sRGB 0.5 is about 0.21 linear
    // Full intensity maps to itself in the conversion, so green stays at 255.
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.a, 128);  // alpha as given
}

// Keeps only the pointer it is given, so the text must outlive the object; the test passes string
// literals.
struct Named : EngineObject {
    explicit Named(const char* n) : EngineObject(1), name(n) {}
    const char* GetName() const override { return name; }
    const char* name;
};

TEST(ObjectNameMarker, FoundAnywhereInTheName) {
    EXPECT_FALSE(ObjectName_ContainsMarker(nullptr));
    // One name holds the marker mid-string, one stops a letter short, and one has its parts in the
    // other order.
    const Named with("HUD 2DOverlay root"), without("2DOverla"), other("Overlay2D");
    EXPECT_TRUE(ObjectName_ContainsMarker(&with));
    EXPECT_FALSE(ObjectName_ContainsMarker(&without));
    EXPECT_FALSE(ObjectName_ContainsMarker(&other));
}

TEST(ObjectFlagsToText, NamesSetFlagsAndClearBitsZeroAndFour) {
    // Set flags come first in bit order, then the names for clear bits 0 and 4. 0x11 sets exactly
    // those two bits, which leaves nothing to list.
    EXPECT_EQ(Object_FlagsToText(0x2), "HideInHierarchy, Editable, Persistent");
    EXPECT_EQ(Object_FlagsToText(0x80), "HideAndDontSave, Editable, Persistent");
    EXPECT_EQ(Object_FlagsToText(0x11), "");
}

}  // namespace
}  // namespace orrery
