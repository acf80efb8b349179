/*
 * Checks the transform walks, the dense key numbering, the rule copies and the kind events against
 * small hand-built inputs. The math cases use a two-node tree whose results can be worked out by
 * hand. The kind-event cases share a fixture that installs a recording device and registers one
 * callback on the list of kind 5; that callback stores what it receives, and the tests compare it
 * with the camera or surfaces they set up. Global state touched by the fixture is put back in its
 * teardown.
 */
#include "render/loop/render_queue_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include <vector>

#include "core/containers/callback_list.h"
#include "gfx/device/recording_device_testing.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "render/camera/ordered_camera_list.h"
#include "render/loop/draw_item.h"

namespace orrery {
namespace {

// A root and a child: root at (10, 0, 0) turned a quarter about z and
// scaled 2; the child at (1, 0, 0) scaled (1, -3, 2).
struct TwoNodeTree {
    TwoNodeTree() {
        local[0] = {{10, 0, 0, 0}, {0, 0, 0.70710678f, 0.70710678f}, {2, 2, 2, 0}};
        local[1] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {1, -3, 2, 0}};
        // The tree points into this object's own arrays, so a copied or moved TwoNodeTree would
        // still refer to the original's arrays.
        tree.localTransforms = local;
        tree.parentIndices = parents;
    }
    LocalTransform local[2];
    int32_t parents[2] = {-1, 0};
    TransformTree tree{};
};

TEST(TransformTreeMath, PointsAndScalesWalkTheChainToTheRoot) {
    TwoNodeTree t;
    Float4 p{};
    // A root transforms by its own record only: (1, 0, 0) * 2, turned onto y, + 10.
    TransformTree_TransformPoint(&p, {&t.tree, 0}, {1, 0, 0, 1});
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    // The child's origin: its position through the root.
    TransformTree_TransformPoint(&p, {&t.tree, 1}, {0, 0, 0, 1});
    // The child's scale has no effect on a zero point, leaving its position (1, 0, 0). The root
    // doubles that to (2, 0, 0), turns it to (0, 2, 0) and adds its position, giving (10, 2, 0).
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);

    Float4 s{};
    TransformTree_WorldScale(&s, {&t.tree, 0});
    EXPECT_NEAR(s.x, 2.0f, 1e-5f);
    EXPECT_NEAR(s.y, 2.0f, 1e-5f);
    EXPECT_NEAR(s.z, 2.0f, 1e-5f);
    TransformTree_WorldScale(&s, {&t.tree, 1});
    // Each axis is the child's scale times the root's 2: 1 gives 2, -3 gives -6 and 2 gives 4. The
    // root's quarter turn must not swap x and y, and the minus sign must survive.
    EXPECT_NEAR(s.x, 2.0f, 1e-5f);
    EXPECT_NEAR(s.y, -6.0f, 1e-5f);
    EXPECT_NEAR(s.z, 4.0f, 1e-5f);

    RotationScaleRows rows{};
    TransformTree_WorldRotationScale(&rows, {&t.tree, 0});
    EXPECT_NEAR(rows.rows[1].x, 2.0f, 1e-5f);  // x turns onto y, scaled 2
    // A quarter turn back about z cancels the root's rotation, leaving only the scale of 2 on the
    // diagonal.
    TransformTree_RotationScaleTimesRotation(&rows, {&t.tree, 0}, {0, 0, -0.70710678f, 0.70710678f});
    EXPECT_NEAR(rows.rows[0].x, 2.0f, 1e-5f);  // the turn taken back out
}

// The key sits behind another field, so the job's byte offset matters: other differs in every
// object, and reading it would give 500 unique keys instead of 37.
struct Keyed {
    uint32_t other;
    uint32_t key;
};

TEST(DenseKeyIndex, FirstSeenOrderAndOneIndexPerKey) {
    std::vector<Keyed> objects;
    // 7919 leaves remainder 1 when divided by 37, so the keys run 0 to 36 and repeat. The 37
    // distinct keys pass the table's first limit of 32, so the run also covers one growth, with
    // lookups before and after it.
    for (uint32_t i = 0; i < 500; ++i) objects.push_back({i, (i * 7919u) % 37u});
    std::vector<const void*> pointers;
    for (const Keyed& k : objects) pointers.push_back(&k);
    std::vector<uint32_t> indices(objects.size(), 0xFFFFFFFFu);
    LabeledArray<uint32_t> keys{};
    LabeledArray_Init(keys, 1);
    DenseKeyIndexJob job{pointers.data(), static_cast<uint32_t>(pointers.size()), offsetof(Keyed, key),
                         indices.data(), &keys};
    DenseKeyIndex_Build(&job);
    ASSERT_EQ(keys.count, 37u);
    std::vector<uint32_t> firstSeen;
    for (const Keyed& k : objects)
        if (std::find(firstSeen.begin(), firstSeen.end(), k.key) == firstSeen.end())
            firstSeen.push_back(k.key);
    EXPECT_EQ(std::vector<uint32_t>(keys.data, keys.data + keys.count), firstSeen);
    // Each index must lead back to its object's own key, which also catches indices damaged by the
    // growth.
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(keys.data[indices[i]], objects[i].key) << i;
    LabeledArray_FreeAndReset(keys);
}

TEST(NamedRecordList, AppendCopiesTheNames) {
    MaterialRule source[2];
    for (int i = 0; i < 2; ++i) {
        // Each field gets its own value, so a swapped field would show: the second record has
        // operation 10 and bits 15.
        source[i] = {
            i * 10, i * 10 + 1, i * 10 + 2, i * 10 + 3, i * 10 + 4, static_cast<uint32_t>(i * 10 + 5), {}};
        ShortString_InitWithLabel(source[i].keyword, 1);
    }
    ShortString_Assign(source[0].keyword, "first", 5);
    const std::string long_name(60, 'x');
    ShortString_Assign(source[1].keyword, long_name.c_str(), long_name.size());
    LabeledArray<MaterialRule> list{};
    LabeledArray_Init(list, 1);
    NamedRecordList_Append(&list, {source, 2});
    // A null record pointer wins over the count of 3, so the list stays at two entries.
    NamedRecordList_Append(&list, {nullptr, 3});
    ASSERT_EQ(list.count, 2u);
    // Changing the source after the append shows that the list holds its own text.
    ShortString_Assign(source[0].keyword, "changed", 7);
    EXPECT_STREQ(ShortString_CStr(list.data[0].keyword), "first");
    EXPECT_EQ(ShortString_CStr(list.data[1].keyword), long_name);
    EXPECT_EQ(list.data[1].operation, 10);
    EXPECT_EQ(list.data[1].bits, 15u);
    // The strings are released by hand in both the list and the source, and the list's before its
    // array is freed, since that array holds the string objects.
    for (MaterialRule& r : list) ShortString_Destroy(r.keyword);
    for (MaterialRule& r : source) ShortString_Destroy(r.keyword);
    LabeledArray_FreeAndReset(list);
}

class KindSource : public RenderNodeSource {
public:
    uint32_t RenderNodeSource_GetItemValue() const override { return 0; }
    int32_t RenderNodeSource_GetPartCount() const override { return 0; }
};

// Holds the context by value, because the one passed to the callback is a local variable of the
// raising function and is gone once it returns.
struct KindEventSeen {
    int calls = 0;
    void* source = nullptr;
    KindEventContext context{};
};
void OnKindEvent(void* userData, void* source, KindEventContext* context) {
    auto* seen = static_cast<KindEventSeen*>(userData);
    ++seen->calls;
    seen->source = source;
    seen->context = *context;
}

// Kind-event callbacks take the source and the context after the user data.
CallbackWithDataFn KindHandler() {
    // The cast only changes the stored type. The raising function casts back to this
    // three-argument signature before calling, so OnKindEvent's parameters must stay in step with
    // that cast.
    return reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<void (*)()>(&OnKindEvent));
}

class KindEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        previous = SetGraphicsDevice(&device);
        // The value is 0xA05, and its low six bits give 5; the higher bits must not affect the
        // choice of list.
        source.nodeData.nodeFlags = 0xA00 | 5;  // kind 5 with other flags set
        CallbackList_Add(KindList(5), nullptr, KindHandler(), &seen);
    }
    void TearDown() override {
        // The global list outlives the fixture, so the entry must go before seen is destroyed.
        // Removal passes the same function and user data as the registration.
        CallbackList_Remove(KindList(5), KindHandler(), &seen);
        // The camera id is global too; clearing it keeps one test's camera from being looked up in
        // the next.
        g_renderLoopRecord.currentCameraId = 0;
        SetGraphicsDevice(previous);
        IdentityTables_Shutdown();
    }
    static CallbackList* KindList(uint32_t kind) { return &GlobalCallbacks_Get()->Group()[kind]; }
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    KindSource source;
    KindEventSeen seen;
};

TEST_F(KindEventTest, WithoutACameraTheDeviceSurfacesFillInForMissingOnes) {
    DeviceSurfaceRecord colour{};
    RenderNodeSource_RaiseKindEvent(&source, &colour, nullptr, true);  // skipped
    EXPECT_EQ(seen.calls, 0);
    RenderNodeSource_RaiseKindEvent(&source, &colour, nullptr, false);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.source, &source);
    EXPECT_EQ(seen.context.camera, nullptr);
    EXPECT_EQ(seen.context.colour, &colour);
    EXPECT_EQ(seen.context.depth, device.GetCurrentDepthSurface());
    // The second call passes no colour surface, so the device's current one must now appear.
    RenderNodeSource_RaiseKindEvent(&source, nullptr, nullptr, false);
    EXPECT_EQ(seen.context.colour, device.GetCurrentColorSurface());
}

TEST_F(KindEventTest, TheCurrentCameraGetsItsProjectionRebuilt) {
    Camera camera(testing::kCameraTestLabel);
    Object_RegisterNewInstance(&camera);
    g_renderLoopRecord.currentCameraId = camera.instanceId;
    camera.projectionDirty = 1;
    RenderNodeSource_RaiseKindEvent(&source, nullptr, nullptr, false);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.context.camera, &camera);
    EXPECT_EQ(camera.projectionDirty, 0);
    // The camera lives on the stack, so it must leave the id map before the test returns.
    Object_UnregisterInstance(&camera);
}

TEST_F(KindEventTest, KindsWithoutAListOfTheirOwnRaiseNothing) {
    // Kind 40 would land past the whole block of global lists.
    for (uint32_t kind : {uint32_t{kGlobalCallbackGroupSize}, 40u, 63u}) {
        // The first value is the lowest kind without a list, and 63 is the highest that six bits
        // can hold.
        source.nodeData.nodeFlags = kind;
        RenderNodeSource_RaiseKindEvent(&source, nullptr, nullptr, false);
    }
    EXPECT_EQ(seen.calls, 0);
}

}  // namespace
}  // namespace orrery
