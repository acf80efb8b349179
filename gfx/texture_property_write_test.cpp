/*
 * Checks what TextureProperties_WriteToSheet leaves in a sheet, reading the values back by name.
 * The fixture registers one texture of known size and handle, so the writer can resolve it by
 * instance id. The cases cover a normal write and a rewrite, ids that lead to no texture, and the
 * sRGB decoding of the vector under different project settings.
 */
#include "gfx/texture_property_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "core/graphics_settings.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 42;

// Reports a fixed size without holding pixels. Width and height differ, so swapping them in the
// vector would fail a test.
class SizedTexture : public TextureBase {
public:
    explicit SizedTexture(uint16_t label) : TextureBase(label) {}
    int32_t DataWidth() const override { return 256; }
    int32_t DataHeight() const override { return 64; }
};

int32_t Id(const char* text) {
    int32_t id;
    InitGlobalFromLiteral(&id, text);
    return id;
}

class TexturePropertyWriteTest : public ::testing::Test {
protected:
    // The identity tables must exist before the texture is registered, since registration gives it
    // the instance id that the tests pass to the writer.
    void SetUp() override {
        IdentityTables_Init();
        PropertySheet_MakeUnique(&sheet_, kLabel);
        texture_ = new (MemoryLabel_Allocate(sizeof(SizedTexture), 8, kLabel, __FILE__, __LINE__))
            SizedTexture(kLabel);
        Object_RegisterNewInstance(texture_);
        texture_->textureHandle = 0x1234;
        texture_->texelSize[0] = 0.25f;
        texture_->texelSize[1] = 0.5f;
    }
    // Undoes the set-up with the tables last, because the texture is destroyed while they still
    // exist.
    void TearDown() override {
        GlobalSettings_Install(nullptr);
        Object_Destroy(texture_);
        RefCounted_Release(&sheet_->refHeader);
        IdentityTables_Shutdown();
    }
    const float* Vector() {
        PropertyValuesView v;
        PropertySheet_FindValues(sheet_, &v, Id(kTexturePropertyTexelSizeName), kPropertyKindVector);
        EXPECT_EQ(v.count, 1u);
        return static_cast<const float*>(v.data);
    }
    const PropertyTextureValue* Texture() {
        PropertyValuesView v;
        PropertySheet_FindValues(sheet_, &v, Id(kTexturePropertyName), kPropertyKindTexture);
        return static_cast<const PropertyTextureValue*>(v.data);
    }
    float AlphaSplit() {
        // Starts at a value the writer never produces, so a flag that was not copied out cannot
        // pass for 0 or 1.
        float f = -1.0f;
        PropertySheet_CopyFloats(&f, sheet_, Id(kTexturePropertyAlphaSplitName));
        return f;
    }

    PropertySheet* sheet_ = nullptr;
    SizedTexture* texture_ = nullptr;
};

TEST_F(TexturePropertyWriteTest, WritesHandleTexelSizeAndAlphaFlag) {
    // The flag is 7 rather than 1 to show that any non-zero value is written as the on value.
    const TexturePropertySource source{texture_->instanceId, 7};
    TextureProperties_WriteToSheet(&source, sheet_);
    ASSERT_NE(Texture(), nullptr);
    EXPECT_EQ(Texture()->handle, 0x1234u);
    EXPECT_EQ(Texture()->vectorIndex, -1);
    const float* v = Vector();
    EXPECT_FLOAT_EQ(v[0], 0.25f);
    EXPECT_FLOAT_EQ(v[1], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 256.0f);
    EXPECT_FLOAT_EQ(v[3], 64.0f);
    EXPECT_FLOAT_EQ(AlphaSplit(), kTexturePropertyAlphaSplitOn);

    // A second write updates the same entries in place.
    texture_->textureHandle = 0x99;
    const TexturePropertySource off{texture_->instanceId, 0};
    // The name count is taken between the two writes; if it stays equal, the second write reused
    // the entries instead of adding more.
    const uint64_t names = sheet_->names.count;
    TextureProperties_WriteToSheet(&off, sheet_);
    EXPECT_EQ(sheet_->names.count, names);
    EXPECT_EQ(Texture()->handle, 0x99u);
    EXPECT_FLOAT_EQ(AlphaSplit(), 0.0f);
}

TEST_F(TexturePropertyWriteTest, WithoutATextureWritesHandleZeroAndTheConstantVector) {
    // 0 stands for no texture, and the negative number is an id under which the test registers
    // nothing. Both must give the same result.
    for (int32_t missing : {0, -424242}) {
        const TexturePropertySource source{missing, 0};
        TextureProperties_WriteToSheet(&source, sheet_);
        EXPECT_EQ(Texture()->handle, 0u);
        // Compares all 16 bytes, four floats, for an exact match.
        EXPECT_EQ(std::memcmp(Vector(), kTexturePropertyNoTextureVector, 16), 0);
    }
}

// The first three components are decoded only for an sRGB-marked entry in a
// linear project; the fourth never is.
TEST_F(TexturePropertyWriteTest, SrgbMarkedVectorIsDecodedOnlyInLinearProjects) {
    struct Case {
        bool marked;
        int32_t colorSpace;  // -1: no settings object
        bool decoded;
    };
    // Only the first case has both the mark and a linear project; each of the others lacks one of
    // them, and the third runs without a settings object.
    const Case cases[] = {{true, kColorSpaceLinear, true},
                          {true, 0, false},
                          {true, -1, false},
                          {false, kColorSpaceLinear, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marked << " " << c.colorSpace);
        // Each case gets a fresh sheet, so an sRGB mark set for one does not carry over to the
        // next.
        RefCounted_Release(&sheet_->refHeader);
        sheet_ = nullptr;
        PropertySheet_MakeUnique(&sheet_, kLabel);
        // The entry is made ahead of the write so that it can be marked; the writer then finds it
        // and keeps its descriptor instead of adding its own.
        const int64_t index =
            PropertySheet_AddEntry(sheet_, Id(kTexturePropertyTexelSizeName), kPropertyKindVector, 1);
        if (c.marked) sheet_->entries[index] |= kPropertyDescriptorSrgb;
        GraphicsSettingsObject settings;
        settings.colorSpace = c.colorSpace;
        GlobalSettings_Install(c.colorSpace < 0 ? nullptr : &settings);

        const TexturePropertySource source{texture_->instanceId, 0};
        TextureProperties_WriteToSheet(&source, sheet_);
        const float* v = Vector();
        EXPECT_FLOAT_EQ(v[0], c.decoded ? Srgb_ToLinear(0.25f) : 0.25f);
        EXPECT_FLOAT_EQ(v[1], c.decoded ? Srgb_ToLinear(0.5f) : 0.5f);
        // The width is converted along with the texel sizes, although 256 lies far outside the 0
        // to 1 range of a colour component.
        EXPECT_FLOAT_EQ(v[2], c.decoded ? Srgb_ToLinear(256.0f) : 256.0f);
        EXPECT_FLOAT_EQ(v[3], 64.0f);
        // The settings object lives on the stack of this pass, so it is uninstalled before it goes
        // out of scope.
        GlobalSettings_Install(nullptr);
    }
}

}  // namespace
}  // namespace orrery
