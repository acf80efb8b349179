// The strip renderers' entry points as scripts call them on a started
// library: the shared style copied before a write, widths through the width
// scale, colours on the 8-bit step, and the points of both strips with
// their logged out-of-range indices and the point strip's simplification.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "components/point_strip.h"
#include "components/ring_strip.h"
#include "core/memory/memory_label.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_like.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class StripRendererCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ring = Add<RingStrip>(u"ring", "RingStrip");
        points = Add<PointStrip>(u"points", "PointStrip");
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(points, nullptr);
    }
    void TearDown() override {
        counter.reset();
        ScriptCallTest::TearDown();
    }
    // Notifications of the strip's class from here on.
    ScopedChangeCounter& CountChanges(const EngineObject* strip) {
        counter.reset();
        counter.emplace(Object_ClassIndex(strip));
        return *counter;
    }
    template <class T>
    T* Add(const char16_t* name, const char* type) {
        return dynamic_cast<T*>(
            ManagedToNativeObject(Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(name), Type(type))));
    }

    std::optional<ScopedChangeCounter> counter;
    RingStrip* ring = nullptr;
    PointStrip* points = nullptr;
};

// A style shared by two strips is copied on the first write through either;
// the start width goes through the scale into the first key and resets the
// curve's caches.
TEST_F(StripRendererCallsTest, StartWidthCopiesASharedStyleAndResetsTheCurveCache) {
    RingStrip* other = Add<RingStrip>(u"other", "RingStrip");
    ASSERT_NE(other, nullptr);
    FloatCurve_AddKey(&ring->style->curve, FloatCurveKey{0.0f, 1.0f, 0, 0, 0, 0, 0});
    FloatCurve_AddKey(&ring->style->curve, FloatCurveKey{1.0f, 1.0f, 0, 0, 0, 0, 0});
    ring->style->curveScale = 2.0f;
    ring->style->curve.cache[0] = CurveCacheRecord{7, 0.25f, {}};
    SharedBlock320_Release(other->style);
    other->style = ring->style;
    other->style->header.count.fetch_add(1);
    StripStyle* shared = ring->style;

    ScopedChangeCounter& changes = CountChanges(ring);
    Call<void>("RingStrip_SetStartWidth", ring, 3.0f);
    ASSERT_NE(ring->style, shared) << "a shared style is copied before the write";
    EXPECT_EQ(other->style, shared);
    EXPECT_EQ(shared->header.count.load(), 1u);
    EXPECT_EQ(ring->style->curve.keys.data[0].value, 1.5f);
    EXPECT_EQ(shared->curve.keys.data[0].value, 1.0f) << "the other strip keeps the old width";
    EXPECT_EQ(ring->style->curve.cache[0].first, 0u);
    EXPECT_EQ(ring->style->curve.cache[0].second, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Call<float>("RingStrip_GetStartWidth", ring), 3.0f);
    EXPECT_EQ(changes.Take(), 1);

    // Within the epsilon: no change, no copy, no notification.
    StripStyle* own = ring->style;
    Call<void>("RingStrip_SetStartWidth", ring, 3.0f + 1e-7f);
    EXPECT_EQ(ring->style, own);
    EXPECT_EQ(changes.Take(), 0);

    // A zero scale divides by 0 as stored data; the infinite width is a change.
    ring->style->curveScale = 0.0f;
    Call<void>("RingStrip_SetStartWidth", ring, 1.0f);
    EXPECT_TRUE(std::isinf(ring->style->curve.keys.data[0].value));
    EXPECT_EQ(changes.Take(), 1);
}

// The end width of a one-key curve adds a key at time 1; with two keys the
// last one changes. A curve without keys reads 0 and gains its first key.
TEST_F(StripRendererCallsTest, WidthsAtBothEndsOfShortCurves) {
    StripStyle* style = points->style;
    ScopedChangeCounter& changes = CountChanges(points);
    EXPECT_EQ(Call<float>("PointStrip_GetStartWidth", points), 0.0f);
    Call<void>("PointStrip_SetStartWidth", points, 2.0f);
    ASSERT_EQ(style->curve.keys.count, 1u);
    Call<void>("PointStrip_SetEndWidth", points, 4.0f);
    ASSERT_EQ(style->curve.keys.count, 2u);
    EXPECT_EQ(style->curve.keys.data[1].time, 1.0f);
    EXPECT_EQ(style->curve.keys.data[0].value, 2.0f);
    Call<void>("PointStrip_SetEndWidth", points, 5.0f);
    EXPECT_EQ(style->curve.keys.count, 2u);
    EXPECT_EQ(Call<float>("PointStrip_GetEndWidth", points), 5.0f);
    EXPECT_EQ(changes.Take(), 3);
}

// Colours are compared and stored on the 8-bit step; the end colour raises
// one-key gradients to two keys at the strip's end before it is stored.
TEST_F(StripRendererCallsTest, ColoursOnTheByteStep) {
    ScopedChangeCounter& changes = CountChanges(ring);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    Call<void>("RingStrip_SetStartColor", ring, red);
    EXPECT_EQ(changes.Take(), 1);
    const float nearlyRed[4] = {0.999f, 0.001f, 0.0f, 1.0f};
    Call<void>("RingStrip_SetStartColor", ring, nearlyRed);
    EXPECT_EQ(changes.Take(), 0) << "below the step: no change";
    const float half[4] = {0.5f, 2.0f, -1.0f, 0.25f};
    Call<void>("RingStrip_SetStartColor", ring, half);
    float back[4];
    Call<void>("RingStrip_GetStartColor", ring, back);
    const float expected[4] = {128 / 255.0f, 1.0f, 0.0f, 64 / 255.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], expected[i]) << i;

    ColorGradient& gradient = ring->style->gradient;
    gradient.colorKeyCount = 1;
    gradient.alphaKeyCount = 1;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    Call<void>("RingStrip_SetEndColor", ring, blue);
    ASSERT_EQ(ring->style->gradient.colorKeyCount, 2);
    EXPECT_EQ(ring->style->gradient.alphaKeyCount, 2);
    EXPECT_EQ(ring->style->gradient.colorTimes[1], 0xFFFF);
    EXPECT_EQ(ring->style->gradient.alphaTimes[1], 0xFFFF);
    Call<void>("RingStrip_GetEndColor", ring, back);
    const float end[4] = {0.0f, 0.0f, 1.0f, 128 / 255.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], end[i]) << i;

    // The whole gradient and curve come out as copies the script owns.
    ColorGradient* copy = Call<ColorGradient*>("RingStrip_GetColorGradient", ring);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(ColorGradient_Equals(copy, &ring->style->gradient));
    copy->colorKeyCount = 3;
    Call<void>("PointStrip_SetColorGradient", points, copy);
    EXPECT_EQ(points->style->gradient.colorKeyCount, 3);
    Call<void>("ColorGradient_Delete", copy);
}

// The gradient a strip copies from is the script's own, made by the engine:
// a null one, one already deleted, or a record the engine never made is the
// null-reference error, and the strip's style and notifications stay as
// they were; a live one is copied in.
TEST_F(StripRendererCallsTest, TheGradientCopiedInMustBeALiveOne) {
    ColorGradient* gone = Call<ColorGradient*>("ColorGradient_New");
    Call<void>("ColorGradient_SetMode", gone, uint8_t{1});
    Call<void>("ColorGradient_Delete", gone);
    ColorGradient unmade{};
    unmade.mode = 1;
    ColorGradient before;
    ColorGradient_CopyAssign(&before, ring->style->gradient);
    ScopedChangeCounter& changes = CountChanges(ring);
    for (const ColorGradient* refused : {gone, static_cast<ColorGradient*>(nullptr), &unmade}) {
        EXPECT_EQ(RaisedClass("RingStrip_SetColorGradient", ring, refused), "System.NullReferenceException");
        EXPECT_TRUE(ColorGradient_Equals(&ring->style->gradient, &before));
    }
    EXPECT_EQ(changes.Take(), 0);

    ColorGradient* live = Call<ColorGradient*>("ColorGradient_New");
    Call<void>("ColorGradient_SetMode", live, uint8_t{1});
    EXPECT_EQ(RaisedClass("RingStrip_SetColorGradient", ring, static_cast<const ColorGradient*>(live)), "");
    EXPECT_EQ(ring->style->gradient.mode, 1);
    EXPECT_EQ(changes.Take(), 1);
    Call<void>("ColorGradient_Delete", live);
}

// Ring indices count from the ring's start; indices outside [0, count) log
// their line and read the zero vector or store nothing.
TEST_F(StripRendererCallsTest, RingPointsFromTheRingStart) {
    Vector3f added[8];
    for (int i = 0; i < 8; ++i) added[i] = Vector3f{float(i), 0.0f, 0.0f};
    ScriptArraySpan view{added, 8};
    Call<void>("RingStrip_AddPoints", ring, &view);
    ASSERT_EQ(Call<int32_t>("RingStrip_GetPointCount", ring), 8);
    ASSERT_EQ(ring->ring->items.count, 8u);
    EXPECT_EQ(ring->boundsMax[0], 7.0f);
    ring->ringStart = 5;  // as after points dropped off the front

    Vector3f p{};
    Call<void>("RingStrip_GetPoint", ring, 0, &p);
    EXPECT_EQ(p.x, 5.0f);
    const Vector3f moved{9.0f, 9.0f, 9.0f};
    Call<void>("RingStrip_SetPoint", ring, 4, &moved);
    EXPECT_EQ(ring->ring->items.data[1].x, 9.0f) << "(5 + 4) mod 8";

    struct Case {
        const char* entry;
        int32_t index;
        int32_t line;
    };
    for (const Case& c : {Case{"RingStrip_GetPoint", 8, 548}, Case{"RingStrip_GetPoint", -1, 548},
                          Case{"RingStrip_SetPoint", 8, 494}}) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        p = Vector3f{1.0f, 1.0f, 1.0f};
        if (c.line == 548)
            Call<void>(c.entry, ring, c.index, &p);
        else
            Call<void>(c.entry, ring, c.index, &moved);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, c.line);
        EXPECT_EQ(log.Entries()[0].instanceId, ring->instanceId);
        if (c.line == 548) {
            EXPECT_EQ(p.x, 0.0f);
        }
    }

    Call<void>("RingStrip_ClearPoints", ring);
    EXPECT_EQ(Call<int32_t>("RingStrip_GetPointCount", ring), 0);
    EXPECT_EQ(ring->ringStart, 0);
    EXPECT_EQ(ring->boundsMin[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(ring->boundsMax[0], -std::numeric_limits<float>::infinity());
    Call<void>("RingStrip_AddPoint", ring, &moved);
    Vector3f raw[2] = {};
    EXPECT_EQ(Call<int32_t>("RingStrip_GetPointsRaw", ring, raw, 2), 1);
    EXPECT_EQ(raw[0].y, 9.0f);
}

// Simplification keeps the points that hold the shape, in order, and the
// count follows; the list comes back through the script's out record.
TEST_F(StripRendererCallsTest, PointStripSimplifiesAndHandsPointsBack) {
    // Two straight runs meeting at point 2: only the ends and the corner stay.
    const Vector3f line[6] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 4.0f / 3.0f, 0}, {4, 2.0f / 3.0f, 0}, {5, 0, 0}};
    Call<void>("PointStrip_SetPointsRaw", points, line, 6);
    ASSERT_EQ(Call<int32_t>("PointStrip_GetPointCount", points), 6);
    ScopedChangeCounter& changes = CountChanges(points);
    Call<void>("PointStrip_Simplify", points, 0.01f);
    ASSERT_EQ(Call<int32_t>("PointStrip_GetPointCount", points), 3);
    EXPECT_EQ(changes.Take(), 1);
    Vector3f back[4] = {};
    ScriptOutArray out{back, 4, 0};
    EXPECT_EQ(Call<int32_t>("PointStrip_GetPoints", points, &out), 3);
    EXPECT_EQ(out.length, 3);
    const int kept[3] = {0, 2, 5};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(back[j].x, line[kept[j]].x) << j;
        EXPECT_EQ(back[j].y, line[kept[j]].y) << j;
    }
}

// Point counts and indices the list does not have: logged on their lines,
// nothing stored, the zero vector read; a growing count fills with zeros.
TEST_F(StripRendererCallsTest, PointStripCountsAndIndices) {
    {
        LogCapture log;
        Call<void>("PointStrip_SetPointCount", points, -3);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 90);
    }
    EXPECT_EQ(Call<int32_t>("PointStrip_GetPointCount", points), 0);
    Call<void>("PointStrip_SetPointCount", points, 2);
    EXPECT_EQ(Call<int32_t>("PointStrip_GetPointCount", points), 2);
    const Vector3f p{1, 2, 3};
    Call<void>("PointStrip_SetPoint", points, 1, &p);
    Vector3f got{};
    Call<void>("PointStrip_GetPoint", points, 1, &got);
    EXPECT_EQ(got.z, 3.0f);
    Call<void>("PointStrip_GetPoint", points, 0, &got);
    EXPECT_EQ(got.z, 0.0f);
    for (int32_t index : {2, -1}) {
        LogCapture log;
        Call<void>("PointStrip_SetPoint", points, index, &p);
        got = p;
        Call<void>("PointStrip_GetPoint", points, index, &got);
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Entries()[0].line, 139);
        EXPECT_EQ(log.Entries()[1].line, 170);
        EXPECT_EQ(got.x, 0.0f);
    }
    EXPECT_EQ(Call<int32_t>("PointStrip_GetPointCount", points), 2);

    // The flags compare before they store and notify.
    ScopedChangeCounter& changes = CountChanges(points);
    Call<void>("PointStrip_SetPointFlagA", points, uint8_t{4});
    Call<void>("PointStrip_SetPointFlagA", points, uint8_t{1});
    EXPECT_TRUE(Call<bool>("PointStrip_GetPointFlagA", points));
    EXPECT_EQ(points->pointFlagA, 1);
    EXPECT_EQ(changes.Take(), 1);
}

// The second reading of the ring's points is the same positions, oldest
// first, through the out record and the raw form alike.
TEST_F(StripRendererCallsTest, RingPointsReadAgainThroughTheSecondCopy) {
    const Vector3f added[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Call<void>("RingStrip_AddPointsRaw", ring, added, 3);
    ring->ringStart = 0;
    Vector3f back[4] = {};
    ScriptOutArray out{back, 4, 0};
    EXPECT_EQ(Call<int32_t>("RingStrip_GetPointsB", ring, &out), 3);
    Vector3f raw[2] = {};
    EXPECT_EQ(Call<int32_t>("RingStrip_GetPointsBRaw", ring, raw, 2), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i].x, added[i].x) << i;
    EXPECT_EQ(raw[1].x, 2.0f);
}

// Baking writes the strip as a mesh two vertices wide along its points,
// with one submesh of its triangles; the strip's frame is used when asked.
// No mesh to bake into is logged and changes nothing.
TEST_F(StripRendererCallsTest, BakingWritesTheStripIntoTheMesh) {
    auto* mesh = new (MemoryLabel_Allocate(sizeof(MeshLike), alignof(MeshLike), 58, __FILE__, __LINE__)) MeshLike(58);
    Object_RegisterNewInstance(mesh);
    const Vector3f line[3] = {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}};
    Call<void>("PointStrip_SetPointsRaw", points, line, 3);
    Call<void>("RingStrip_AddPointsRaw", ring, line, 2);
    points->style->curveScale = 2.0f;  // no keys: width 1 times the scale
    auto positions = [&] {
        uint32_t stride = 0;
        const uint8_t* base = SharedVertexData_ChannelBase(mesh->data, kVertexChannelPosition, &stride);
        std::vector<Vector3f> out(mesh->data->vertexCount);
        for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], base + i * stride, sizeof(Vector3f));
        return out;
    };

    Call<void>("PointStrip_BakeMesh", points, static_cast<EngineObject*>(mesh), static_cast<EngineObject*>(nullptr),
               uint8_t{0});
    ASSERT_EQ(mesh->data->vertexCount, 6u);
    EXPECT_EQ(mesh->data->subMeshes.count, 1u);
    EXPECT_EQ(mesh->data->indexBuffer.bytes.count / 2, 12u) << "two triangles per segment";
    std::vector<Vector3f> v = positions();
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(std::fabs(v[0].y), 1.0f);
    EXPECT_FLOAT_EQ(v[0].y, -v[1].y);
    EXPECT_FLOAT_EQ(v[5].x, 8.0f);

    // In the owner's frame: the owner sits at x = 10.
    const Vector3f at{10, 0, 0};
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, points);
    runtime->Keep(wrapper);
    ScriptObject* transform = runtime->Keep(Call<ScriptObject*>("Component_GetTransform", wrapper));
    Call<void>("Transform_SetLocalPosition", transform, &at);
    Call<void>("PointStrip_BakeMesh", points, static_cast<EngineObject*>(mesh), static_cast<EngineObject*>(nullptr),
               uint8_t{2});
    v = positions();
    EXPECT_FLOAT_EQ(v[0].x, -10.0f);
    EXPECT_FLOAT_EQ(v[5].x, -2.0f);

    Call<void>("RingStrip_BakeMesh", ring, static_cast<EngineObject*>(mesh), static_cast<EngineObject*>(nullptr),
               uint8_t{0});
    EXPECT_EQ(mesh->data->vertexCount, 4u) << "the ring's two points";

    LogCapture log;
    Call<void>("RingStrip_BakeMesh", ring, static_cast<EngineObject*>(nullptr), static_cast<EngineObject*>(nullptr),
               uint8_t{0});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, ring->instanceId);
    EXPECT_EQ(mesh->data->vertexCount, 4u);

    // More vertices than 16-bit indices reach: refused before building.
    Call<void>("PointStrip_SetPointCount", points, int32_t{40000});
    Call<void>("PointStrip_BakeMesh", points, static_cast<EngineObject*>(mesh), static_cast<EngineObject*>(nullptr),
               uint8_t{0});
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[1].instanceId, points->instanceId);
    EXPECT_EQ(mesh->data->vertexCount, 4u);
    Object_Destroy(mesh);
}

// The plain float-field getter reads what the ring strip's setter stored.
TEST_F(StripRendererCallsTest, TheFloatFieldGetterReadsTheFirstRingFloat) {
    Call<void>("RingStrip_SetRingFloatA", ring, 2.5f);
    EXPECT_EQ(Call<float>("Component_GetFloatField", ring), 2.5f);
    ring->ringFloatB = 9.0f;
    EXPECT_EQ(Call<float>("Component_GetFloatField", ring), 2.5f);
}

}  // namespace
}  // namespace orrery
