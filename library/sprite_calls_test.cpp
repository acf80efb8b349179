// The sprite accessor entry points as scripts call them on a started
// library: rectangles and their derived forms, flags, referenced textures
// and the mesh copied into managed arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/components/named_object_refs_script.h"
#include "components/sprite.h"
#include "components/sprite_draw_data.h"
#include "core/memory/memory_label.h"
#include "gfx/device/shared_vertex_data.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Sets native fields of a sprite directly, then reads them back through the named script calls and
// compares the results with values worked out by hand or read from the native side. The fixture
// makes one sprite per test, and the tests adjust its fields before each group of calls. Plain
// float results pass through Floats, managed arrays through ArrayOf, and referenced objects are
// stored as instance ids that the calls turn back into objects. Helper objects are collected in
// made, so the sprite and everything it refers to are destroyed before the base fixture shuts
// down.
constexpr uint16_t kLabel = 31;

class SpriteCallsTest : public ScriptCallTest {
protected:
    // The base fixture has to be set up before the sprite is created. The rect is x, y, width,
    // height and the pivot is a fraction of the size, which the expectations below rely on.
    void SetUp() override {
        ScriptCallTest::SetUp();
        sprite = Sprite_CreateForScripts(kLabel);
        const float rect[4] = {10, 20, 64, 32};
        std::memcpy(sprite->rect, rect, sizeof rect);
        sprite->pivot[0] = 0.25f;
        sprite->pivot[1] = 0.5f;
        sprite->pixelsToUnits = 100;
    }
    // Destroys the sprite first, then the objects its ids may refer to, and leaves the base
    // teardown for last.
    void TearDown() override {
        Object_Destroy(sprite);
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    EngineObject* NewObject() { return NewEngineObject(made, kLabel); }
    // Appends directly to the sprite's native list. The emplaced entry is filled in field by
    // field, and its string is initialised with the label before any text is assigned to it. An id
    // of 0 means the entry names no object.
    void AddSecondary(const char* name, int32_t id) {
        NamedObjectRef* entry = LabeledArray_EmplaceBack(sprite->renderData.namedReferences);
        ShortString_InitWithLabel(entry->name, kLabel);
        ShortString_AssignCString(entry->name, name);
        entry->reference = id;
        entry->padding = 0;
    }
    std::vector<float> Floats(const char* call, size_t n) {
        // The call writes through a bare pointer, so n must cover everything it stores. The -99
        // filler makes a component the call leaves unwritten fail the comparison instead of
        // passing as zero.
        std::vector<float> out(n, -99.0f);
        Call<void>(call, sprite, out.data());
        return out;
    }
    // The managed array result of a call, rooted for the rest of the test.
    template <class T>
    std::vector<T> ArrayOf(const char* call, const char* className) {
        ScriptObject* array = runtime->Keep(Call<ScriptObject*>(call, sprite));
        EXPECT_NE(array, nullptr) << call;
        // A null result has already failed the expectation above; returning an empty vector merely
        // avoids reading through it.
        if (array == nullptr) return {};
        // The class name ties the managed element type to T, since the bytes are copied below with
        // T's size and no conversion.
        EXPECT_EQ(StandInRuntime::ClassName(array->klass), className) << call;
        const int32_t n = ScriptArray_RawLength(array);
        std::vector<T> values(static_cast<size_t>(n));
        if (n != 0) std::memcpy(values.data(), ScriptArray_Data(array), values.size() * sizeof(T));
        return values;
    }

    Sprite* sprite = nullptr;
    std::vector<EngineObject*> made;
};

TEST_F(SpriteCallsTest, RectanglesAndTheirDerivedForms) {
    // Padding comes out as left, bottom, right, top: the offset, then what remains of the 64 by 32
    // rect. In the third case the right side is 64 - 4 - 50 = 10 and the top is 32 - 0 - 32 = 0.
    const struct {
        float offset[2];
        float packedSize[2];
        std::vector<float> padding;
    } kCases[] = {
        {{2, 1}, {60, 30}, {2, 1, 2, 1}},
        {{0, 0}, {64, 32}, {0, 0, 0, 0}},
        {{4, 0}, {50, 32}, {4, 0, 10, 0}},
    };
    for (const auto& c : kCases) {
        const float packed[4] = {100, 200, c.packedSize[0], c.packedSize[1]};
        std::memcpy(sprite->renderData.pixelRect, packed, sizeof packed);
        std::memcpy(sprite->renderData.rectOffset, c.offset, sizeof c.offset);
        EXPECT_EQ(Floats("Sprite_GetPadding", 4), c.padding);
        EXPECT_EQ(Floats("Sprite_GetPackedOffset", 2), (std::vector<float>{c.offset[0], c.offset[1]}));
        EXPECT_EQ(Floats("Sprite_GetPackedRect", 4),
                  (std::vector<float>{100, 200, c.packedSize[0], c.packedSize[1]}));
    }
    EXPECT_EQ(Floats("Sprite_GetRect", 4), (std::vector<float>{10, 20, 64, 32}));
    // The pivot fractions scaled by the rect size: 64 * 0.25 = 16 and 32 * 0.5 = 16. The rect's
    // own position of 10, 20 is not added.
    EXPECT_EQ(Floats("Sprite_GetPivotPixels", 2), (std::vector<float>{16, 16}));
    const float border[4] = {1, 2, 3, 4};
    std::memcpy(sprite->border, border, sizeof border);
    EXPECT_EQ(Floats("Sprite_GetBorder", 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(Call<float>("Sprite_GetPixelsPerUnit", sprite), 100.0f);
    // Without a texture both coordinate rectangles are zero.
    EXPECT_EQ(Floats("Sprite_GetOuterUV", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(Floats("Sprite_GetInnerUV", 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(SpriteCallsTest, FlagBitsAndThePackingValue) {
    // The packing value is the four bits above the two flag bits. 0x3D shifted right by 2 is 0xF;
    // 0x42 gives 0x10, whose set bit lies outside the four, so 0 is expected; 0x14 gives 5.
    const struct {
        uint32_t flags;
        int32_t bit0, bit1, packing;
    } kCases[] = {{0x3D, 1, 0, 0xF}, {0x42, 0, 1, 0}, {0x14, 0, 0, 5}};
    for (const auto& c : kCases) {
        sprite->renderData.renderFlags = c.flags;
        EXPECT_EQ(Call<int32_t>("Sprite_GetFlagBit0", sprite), c.bit0) << c.flags;
        EXPECT_EQ(Call<int32_t>("Sprite_GetFlagBit1", sprite), c.bit1) << c.flags;
        EXPECT_EQ(Call<int32_t>("Sprite_GetPackingValue", sprite), c.packing) << c.flags;
    }
    sprite->extrude = 3;
    EXPECT_EQ(Call<int32_t>("Sprite_GetIntegerValue", sprite), 3);
}

TEST_F(SpriteCallsTest, TexturesAreResolvedAndSecondaryOnesCopiedUpToTheArrayLength) {
    EngineObject* main = NewObject();
    EngineObject* extra = NewObject();
    sprite->renderData.mainTexture = main->instanceId;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Sprite_GetTexture", sprite)), main);
    EXPECT_EQ(Call<ScriptObject*>("Sprite_GetSecondTexture", sprite), nullptr);

    AddSecondary("_Mask", extra->instanceId);
    // An entry with neither name nor object still counts and is still copied, which the checks
    // below depend on.
    AddSecondary("", 0);
    EXPECT_EQ(Call<int32_t>("Sprite_GetSecondaryTextureCount", sprite), 2);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Sprite_GetSecondaryTexture", sprite, 0)), extra);
    // Index 1 is a real entry whose id is 0, while -1 and 2 lie outside the list; all three give
    // null without raising.
    for (int32_t index : {-1, 1, 2})
        EXPECT_EQ(Call<ScriptObject*>("Sprite_GetSecondaryTexture", sprite, index), nullptr) << index;

    // The managed layout must match ScriptNamedObjectPair, because the elements are read through
    // that struct: two references of 8 bytes, at offsets 0 and 8.
    ScriptClass* pair = runtime->DefineValueType("Orrery", "Orrery", "SecondaryTexture", 16, 8);
    runtime->AddFieldAt(pair, "name", runtime->stringClass(), 0);
    runtime->AddFieldAt(pair, "texture", runtime->engineObjectClass(), 8);
    // Length 1 is shorter than the two entries and cuts the copy to one; length 3 is longer, so
    // two are copied and the last element stays null.
    for (uint32_t length : {1u, 3u}) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(pair, length));
        EXPECT_EQ(Call<int32_t>("Sprite_CopySecondaryTextures", sprite, array), static_cast<int32_t>(length < 2 ? 1 : 2));
        const auto& first = StandInRuntime::Element<ScriptNamedObjectPair>(array, 0);
        EXPECT_EQ(StandInRuntime::StringUtf8(first.name), "_Mask");
        EXPECT_EQ(ManagedToNativeObject(first.object), extra);
        if (length == 3) {
            const auto& second = StandInRuntime::Element<ScriptNamedObjectPair>(array, 1);
            ASSERT_NE(second.name, nullptr);  // the runtime's empty string
            EXPECT_EQ(StandInRuntime::StringUtf8(second.name), "");
            EXPECT_EQ(second.object, nullptr);
            EXPECT_EQ(StandInRuntime::Element<ScriptNamedObjectPair>(array, 2).name, nullptr);
        }
    }
}

TEST_F(SpriteCallsTest, TheMeshIsCopiedTwoFloatsPerVertexAndSixteenBitIndices) {
    struct Vector2 {
        float x, y;
        bool operator==(const Vector2&) const = default;
    };
    static constexpr const char* kVectors = "Orrery.Vector2[]";
    static constexpr const char* kIndices = "System.UInt16[]";
    // The block a new sprite starts with holds no vertices.
    EXPECT_TRUE(ArrayOf<Vector2>("Sprite_GetVertexPositions", kVectors).empty());
    EXPECT_TRUE(ArrayOf<uint16_t>("Sprite_GetIndices", kIndices).empty());

    const float pivotOffset[2] = {0, 0};
    const float rect[4] = {0, 0, 200, 100};
    // A 200 by 100 rect at 100 pixels per unit is 2 by 1 units, centred by the zero pivot offset,
    // hence corners at 1 and 0.5 either side of the origin.
    SpriteDrawData_BuildQuad(&sprite->renderData, rect, pivotOffset, 100);
    const SharedVertexData* mesh = sprite->renderData.meshBlock;
    // Sampled before the reads so that a reference still held after them would show as a higher
    // count.
    const int32_t before = mesh->refCount.load();
    const std::vector<Vector2> positions = ArrayOf<Vector2>("Sprite_GetVertexPositions", kVectors);
    EXPECT_EQ(positions, (std::vector<Vector2>{{-1, 0.5f}, {1, 0.5f}, {-1, -0.5f}, {1, -0.5f}}));
    const std::vector<uint16_t> indices = ArrayOf<uint16_t>("Sprite_GetIndices", kIndices);
    // The index buffer is counted in bytes, two for each index.
    ASSERT_EQ(indices.size(), mesh->indexBuffer.bytes.count / 2);
    EXPECT_EQ(std::memcmp(indices.data(), mesh->indexBuffer.bytes.data, mesh->indexBuffer.bytes.count), 0);
    EXPECT_EQ(mesh->refCount.load(), before);  // the reference taken for the read is handed back

    // Texture coordinates as the mesh holds them, from channel 4's stream.
    SpriteDrawData_UpdateTexCoordsForSize(&sprite->renderData, sprite->pivot, sprite->rect, true, 400, 200);
    const VertexChannel& uv = mesh->channelTable.channels[kVertexChannelTexCoord0];
    const std::vector<Vector2> coordinates = ArrayOf<Vector2>("Sprite_GetTextureCoordinates", kVectors);
    ASSERT_EQ(coordinates.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        Vector2 stored;
        // A vertex's coordinates sit at the stream's start, plus the channel's offset within the
        // vertex, plus the stride times the vertex index.
        std::memcpy(&stored,
                    mesh->vertexBytes.data + mesh->channelTable.streamOffsets[uv.stream] + uv.offset +
                        i * mesh->channelTable.strides[uv.stream],
                    sizeof stored);
        EXPECT_EQ(coordinates[i], stored) << i;
    }
}

TEST_F(SpriteCallsTest, LocalBoundsAboutThePivot) {
    // This gives -16 pixels, the shift for a pivot a quarter of the way across. The centre then
    // lies 16 pixels right of the pivot, 0.16 units, and half the width is 32 pixels, 0.32 units.
    sprite->offset[0] = 64 * (0.25f - 0.5f);
    sprite->offset[1] = 0;
    SpriteBounds bounds{};
    Call<void>("Sprite_GetLocalBounds", sprite, &bounds);
    SpriteBounds expected{};
    // The comparison with the native function shows only that the two agree; the literal values
    // below pin down the numbers themselves.
    Sprite_ComputeLocalBounds(sprite, &expected, false, false, false);
    EXPECT_EQ(std::memcmp(&bounds, &expected, sizeof bounds), 0);
    EXPECT_FLOAT_EQ(bounds.extent[0], 0.32f);
    EXPECT_FLOAT_EQ(bounds.center[0], 0.16f);
}

}  // namespace
}  // namespace orrery
