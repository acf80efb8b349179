// Sprite creation and geometry override as scripts call them on a started
// library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/named_object_refs_script.h"
#include "bindings/components/sprite_script.h"
#include "components/sprite.h"
#include "components/sprite_draw_data.h"
#include "core/memory/memory_label.h"
#include "gfx/device/shared_vertex_data.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Makes sprites through the quick and the full creation call, checks the native fields they end up
// with, and then replaces a sprite's geometry with good and bad meshes. The two kinds of call
// report refusal differently: creation raises a managed exception, while the override returns
// false and logs one entry. Created sprites come back as managed wrappers, are resolved to native
// objects and are collected in made for teardown. The last test compares the override's answers
// with Acceptable, a separate statement of the same rules.
constexpr uint16_t kLabel = 31;
// Every ordered comparison with NaN is false, so it tests whether a check is written to accept
// good values or merely to reject bad ones.
const float kNan = std::numeric_limits<float>::quiet_NaN();

class SpriteCreationCallsTest : public ScriptCallTest {
protected:
    // Destroys the collected objects while the base fixture is still up, so its teardown has to
    // come last.
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // Unwraps the managed result; the dynamic_cast gives null for anything that is not a Sprite. A
    // null is reported here but still returned, so callers assert on the result before using it. A
    // sprite that is returned already belongs to made and must not be destroyed by the test.
    Sprite* Quick(const float rect[4], const float pivot[2], float pixelsPerUnit, EngineObject* texture) {
        ScriptObject* wrapper = Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, pixelsPerUnit, texture);
        auto* sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(wrapper));
        EXPECT_NE(sprite, nullptr);
        if (sprite != nullptr) made.push_back(sprite);
        return sprite;
    }
    EngineObject* NewObject() { return NewEngineObject(made, kLabel); }
    std::vector<EngineObject*> made;
};

TEST_F(SpriteCreationCallsTest, QuickCreationFillsTheSpriteAndKeepsTheDefaultForBadPixelsPerUnit) {
    const float rect[4] = {0, 0, 64, 32};
    // The offset is the size times the pivot's distance from the middle: pivot 1, 0.25 gives 64 *
    // 0.5 = 32 and 32 * -0.25 = -8. Zero, negative and NaN pixels per unit each leave the default
    // in place.
    const struct {
        float pivot[2];
        float pixelsPerUnit;
        float offset[2];
        float storedPixelsPerUnit;
    } kCases[] = {
        {{0.5f, 0.5f}, 100, {0, 0}, 100},
        {{0, 0}, 0, {-32, -16}, kSpriteDefaultPixelsToUnits},
        {{1, 0.25f}, -5, {32, -8}, kSpriteDefaultPixelsToUnits},
        {{0.5f, 0.5f}, kNan, {0, 0}, kSpriteDefaultPixelsToUnits},
        {{0.5f, 0.5f}, 16, {0, 0}, 16},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        Sprite* sprite = Quick(rect, c.pivot, c.pixelsPerUnit, nullptr);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->instanceId, 0);
        EXPECT_EQ(sprite->offset[0], c.offset[0]);
        EXPECT_EQ(sprite->offset[1], c.offset[1]);
        EXPECT_EQ(sprite->pixelsToUnits, c.storedPixelsPerUnit);
        EXPECT_EQ(sprite->rect[2], 64.0f);
        EXPECT_EQ(sprite->renderData.mainTexture, 0);
        // Masking with both flags ignores the other bits, and comparing with the same pair
        // requires both to be set, not just one.
        EXPECT_EQ(sprite->renderData.renderFlags & (kSpriteFlagOutlineMesh | kSpriteFlagBuildWithoutTexture),
                  kSpriteFlagOutlineMesh | kSpriteFlagBuildWithoutTexture);
        const SharedVertexData* mesh = sprite->renderData.meshBlock;
        ASSERT_EQ(mesh->subMeshes.count, 1u);
        // The single submesh is expected to be all zero apart from the default bounds, copied in
        // from boundsCenter onwards. The comparison covers the whole record, so a stray value in
        // another field fails too.
        SubMeshRecord expected{};
        std::memcpy(expected.boundsCenter, kSubMeshDefaultBounds, sizeof kSubMeshDefaultBounds);
        EXPECT_EQ(std::memcmp(&mesh->subMeshes[0], &expected, sizeof expected), 0);
    }
    EngineObject* texture = NewObject();
    const float pivot[2] = {0.5f, 0.5f};
    Sprite* textured = Quick(rect, pivot, 100, texture);
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->renderData.mainTexture, texture->instanceId);
    // Giving a texture clears this flag, which the textureless cases above had set.
    EXPECT_EQ(textured->renderData.renderFlags & kSpriteFlagBuildWithoutTexture, 0u);
}

TEST_F(SpriteCreationCallsTest, FullCreationMakesNothingWhenASecondaryTextureHasNoName) {
    // Offsets 0 and 8 match the two references in ScriptNamedObjectPair, through which the
    // elements are filled below.
    ScriptClass* pairClass = runtime->DefineValueType("Orrery", "Orrery", "SecondarySpriteTexture", 16, 8);
    runtime->AddFieldAt(pairClass, "name", runtime->stringClass(), 0);
    runtime->AddFieldAt(pairClass, "texture", runtime->engineObjectClass(), 8);
    EngineObject* texture = NewObject();
    // Builds a rooted array with one element per name, all sharing the same texture. A null
    // pointer leaves the name reference null, while "" makes a real empty string, so both forms of
    // a missing name can be passed.
    auto pairs = [&](std::initializer_list<const char*> names) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(pairClass, static_cast<uint32_t>(names.size())));
        size_t i = 0;
        for (const char* name : names) {
            auto& pair = StandInRuntime::Element<ScriptNamedObjectPair>(array, i++);
            pair.name = name != nullptr ? runtime->Keep(runtime->NewStringFromUtf8(name)) : nullptr;
            NativeToManagedObject(&pair.object, texture);
        }
        return array;
    };
    const float rect[4] = {0, 0, 16, 16}, pivot[2] = {0.5f, 0.5f}, border[4] = {1, 2, 3, 4};
    // CallInternal hands back the exception next to the value, so this test can examine either
    // outcome.
    ScriptCallResult<ScriptObject*> made = runtime->CallInternal<ScriptObject*>(
        "Sprite_CreateFull", texture, rect, pivot, 32.0f, 1, 0, border, uint8_t{7}, pairs({"_Mask"}));
    ASSERT_EQ(made.exception, nullptr);
    auto* sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(made.value));
    ASSERT_NE(sprite, nullptr);
    // The local result hides the fixture's list of the same name, so the member has to be reached
    // through this.
    this->made.push_back(sprite);
    EXPECT_EQ(sprite->renderData.mainTexture, texture->instanceId);
    EXPECT_EQ(sprite->pixelsToUnits, 32.0f);
    EXPECT_EQ(sprite->border[3], 4.0f);
    ASSERT_EQ(sprite->renderData.namedReferences.count, 1u);

    // The first list puts the empty name after a valid one, so checking only the first entry would
    // not be enough; the second holds a single null name.
    for (auto names : {std::initializer_list<const char*>{"_Mask", ""}, {nullptr}}) {
        ScriptCallResult<ScriptObject*> refused = runtime->CallInternal<ScriptObject*>(
            "Sprite_CreateFull", texture, rect, pivot, 32.0f, 1, 0, border, uint8_t{0}, pairs(names));
        ASSERT_NE(refused.exception, nullptr);
        EXPECT_EQ(StandInRuntime::ClassName(refused.exception->klass), "System.ArgumentException");
        EXPECT_EQ(StandInRuntime::ExceptionMessage(refused.exception), kSpriteEmptyReferenceNameMessage);
    }
}

// A rect or pivot that is not finite would end in the sprite's bounds:
// both creation paths refuse it naming the argument and make no sprite. A
// negative size is made as given; the full path keeps the default for a
// pixels-per-unit value that is not above 0, as the quick path does, with or
// without a texture.
TEST_F(SpriteCreationCallsTest, CreationRefusesAFrameThatIsNotFiniteAndKeepsTheDefaultScale) {
    const float inf = std::numeric_limits<float>::infinity();
    const float border[4] = {0, 0, 0, 0};
    // Each row spoils one component and keeps the rest valid, so the message must come from that
    // component. Infinity is quoted with its sign, whereas NaN has a message of its own without a
    // value.
    const struct {
        float rect[4];
        float pivot[2];
        const char* message;
    } kRefused[] = {
        {{kNan, 0, 16, 16}, {0.5f, 0.5f}, "The value passed as 'rect' is not a number"},
        {{0, 0, inf, 16}, {0.5f, 0.5f}, "The value inf passed as 'rect' is not a finite number"},
        {{0, 0, 16, -inf}, {0.5f, 0.5f}, "The value -inf passed as 'rect' is not a finite number"},
        {{0, 0, 16, 16}, {kNan, 0.5f}, "The value passed as 'pivot' is not a number"},
        {{0, 0, 16, 16}, {0.5f, inf}, "The value inf passed as 'pivot' is not a finite number"},
    };
    EngineObject* texture = NewObject();
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Raised("Sprite_CreateQuick", c.rect, c.pivot, 100.0f, static_cast<EngineObject*>(nullptr)),
                  c.message);
        // The full path must raise the same text as the quick one, here with a texture supplied so
        // that both variants are covered.
        ScriptCallResult<ScriptObject*> full = runtime->CallInternal<ScriptObject*>(
            "Sprite_CreateFull", texture, c.rect, c.pivot, 100.0f, 1, 0, border,
            uint8_t{0}, static_cast<ScriptObject*>(nullptr));
        ASSERT_NE(full.exception, nullptr);
        EXPECT_EQ(StandInRuntime::ClassName(full.exception->klass), "System.ArgumentException");
        EXPECT_EQ(StandInRuntime::ExceptionMessage(full.exception), c.message);
    }
    // Run-time ids step by -2: the next object takes the one after the texture's.
    EXPECT_EQ(NewObject()->instanceId, texture->instanceId - 2) << "a refused call made an object";

    const float mirrored[4] = {0, 0, -64, -32}, pivot[2] = {0.5f, 0.5f};
    Sprite* quick = Quick(mirrored, pivot, 100, nullptr);
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->rect[2], -64.0f);
    // Unlike in the rect or pivot, NaN and infinity are not refused here: NaN and -inf both fall
    // back to the default. Only 32 is above 0 and is kept.
    for (const float given : {0.0f, -5.0f, kNan, -inf, 32.0f}) {
        SCOPED_TRACE(given);
        const float rect[4] = {0, 0, 16, 16};
        // Null for both the texture and the secondary array is accepted and still yields a sprite.
        auto* sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(
            Call<ScriptObject*>("Sprite_CreateFull", static_cast<EngineObject*>(nullptr), rect, pivot, given, 1, 0,
                                border, uint8_t{0}, static_cast<ScriptObject*>(nullptr))));
        ASSERT_NE(sprite, nullptr);
        made.push_back(sprite);
        EXPECT_EQ(sprite->pixelsToUnits, given > 0 ? given : kSpriteDefaultPixelsToUnits);
    }
}

// The checks the override makes, restated: what a script's geometry must
// satisfy to be taken.
bool Acceptable(const std::vector<SpritePoint>& vertices, const std::vector<uint16_t>& indices, float w, float h) {
    // At most 65535 vertices pass, and indices must form whole triangles. No indices at all is
    // fine, since 0 is a multiple of 3, so an entirely empty mesh is acceptable.
    if (vertices.size() >= 65536 || indices.size() % 3 != 0) return false;
    // With no vertices every index fails here, so only an empty index list can go with an empty
    // vertex list.
    for (uint16_t i : indices)
        if (i >= vertices.size()) return false;
    // The range test is negated as a whole so that a NaN coordinate, for which each comparison is
    // false, is rejected. Both edges count as inside: 0 and 10 pass for a width of 10.
    for (const SpritePoint& v : vertices)
        if (!(v.x >= 0 && v.x <= w && v.y >= 0 && v.y <= h)) return false;
    return true;
}

TEST_F(SpriteCreationCallsTest, GeometryOverrideRefusesBadMeshesAndLeavesTheMeshAlone) {
    // Vertices are measured from the rect's corner, so 0 to 10 is valid on both axes even though
    // the pivot is in the middle.
    const float rect[4] = {0, 0, 10, 10}, pivot[2] = {0.5f, 0.5f};
    Sprite* sprite = Quick(rect, pivot, 100, nullptr);
    ASSERT_NE(sprite, nullptr);
    std::vector<SpritePoint> quad = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    const std::vector<uint16_t> two = {0, 1, 2, 1, 3, 2};
    // The lengths are passed apart from the vectors so that a case can claim a negative count over
    // real storage. The const_cast is there because the span holds a pointer to mutable data.
    auto replace = [&](const std::vector<SpritePoint>& v, int32_t n, const std::vector<uint16_t>& i, int32_t m) {
        ScriptArraySpan vertices{const_cast<SpritePoint*>(v.data()), n};
        ScriptArraySpan indices{const_cast<uint16_t*>(i.data()), m};
        return Call<bool>("Sprite_ReplaceGeometry", sprite, &vertices, &indices);
    };
    // One vertex more than the limit, all at 1, 1 inside the rect, so that only the count can
    // cause the refusal.
    const std::vector<SpritePoint> big(65536, SpritePoint{1, 1});
    const std::vector<SpritePoint> nan = {{0, 0}, {kNan, 0}, {0, 10}};
    const std::vector<SpritePoint> outside = {{0, 0}, {10.5f, 0}, {0, 10}};
    // Each row breaks one rule and keeps the others: the four indices, for example, are all below
    // the vertex count of 4 but do not divide by 3.
    const struct {
        const char* what;
        const std::vector<SpritePoint>* vertices;
        int32_t n;
        std::vector<uint16_t> indices;
        int32_t m;
    } kRefused[] = {
        {"65536 vertices", &big, 65536, {0, 1, 2}, 3},
        {"4 indices", &quad, 4, {0, 1, 2, 3}, 4},
        {"index equal to the vertex count", &quad, 4, {0, 1, 4}, 3},
        {"NaN vertex", &nan, 3, {0, 1, 2}, 3},
        {"vertex past the width", &outside, 3, {0, 1, 2}, 3},
        {"negative vertex count", &quad, -4, {0, 1, 2}, 3},
        {"negative index count", &quad, 4, {0, 1, 2}, -3},
    };
    // The block's address and the flags are recorded up front; a refused call must neither swap
    // the block nor fill it, and the sprite starts with no vertices.
    const SharedVertexData* before = sprite->renderData.meshBlock;
    const uint32_t flagsBefore = sprite->renderData.renderFlags;
    for (const auto& c : kRefused) {
        // A fresh capture per case ties the single expected entry to that one call.
        LogCapture log;
        EXPECT_FALSE(replace(*c.vertices, c.n, c.indices, c.m)) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
        EXPECT_EQ(sprite->renderData.meshBlock, before) << c.what;
        EXPECT_EQ(before->vertexCount, 0u) << c.what;
    }
    EXPECT_EQ(sprite->renderData.renderFlags, flagsBefore);
    // The same sprite still takes a valid quad after all the refusals. Its six indices occupy 12
    // bytes.
    EXPECT_TRUE(replace(quad, 4, two, 6));
    EXPECT_EQ(sprite->renderData.meshBlock->vertexCount, 4u);
    EXPECT_EQ(sprite->renderData.meshBlock->indexBuffer.bytes.count, 12u);

    // Random meshes: taken exactly when they pass the checks; a taken mesh
    // holds what was given.
    std::mt19937 random(52);
    // The fixed seed gives the same 300 meshes on every run, so a failing round number can be
    // reproduced. The sprite is shared between rounds, so each taken mesh replaces whatever an
    // earlier round left.
    for (int round = 0; round < 300; ++round) {
        std::vector<SpritePoint> vertices(random() % 9);
        for (SpritePoint& v : vertices) {
            // Coordinates run from -2 to 11, which puts some on either side of the 0 to 10 range.
            // The cast to int comes before the subtraction, as the unsigned result would otherwise
            // wrap instead of going negative.
            v.x = static_cast<float>(static_cast<int>(random() % 14) - 2);
            v.y = static_cast<float>(static_cast<int>(random() % 14) - 2);
            if (random() % 40 == 0) v.x = kNan;
        }
        std::vector<uint16_t> indices(random() % 10);
        // Adding 2 keeps the divisor above zero for an empty vertex list and lets indices go past
        // the end: with 4 vertices they run from 0 to 5, and 4 and 5 are invalid.
        for (uint16_t& i : indices) i = static_cast<uint16_t>(random() % (vertices.size() + 2));
        const bool expected = Acceptable(vertices, indices, 10, 10);
        LogCapture log;
        ASSERT_EQ(replace(vertices, static_cast<int32_t>(vertices.size()), indices,
                          static_cast<int32_t>(indices.size())),
                  expected)
            << round;
        EXPECT_EQ(log.Count(), expected ? 0u : 1u) << round;
        if (expected) {
            // The block is read from the sprite again after the call instead of being carried over
            // from an earlier round.
            const SharedVertexData* mesh = sprite->renderData.meshBlock;
            ASSERT_EQ(mesh->vertexCount, vertices.size());
            ASSERT_EQ(mesh->indexBuffer.bytes.count, indices.size() * 2);
            // An empty vector may return a null data pointer, which memcmp must not be given even
            // for zero bytes.
            if (!indices.empty()) {
                EXPECT_EQ(std::memcmp(mesh->indexBuffer.bytes.data, indices.data(), indices.size() * 2), 0);
            }
        }
    }
}

}  // namespace
}  // namespace orrery
