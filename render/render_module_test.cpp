/*
 * Exercises three things that depend on the render module being installed: flushing pending draw
 * records, renderers watching their transform, and built-in render textures. Each test installs
 * the module, sets up state, uninstalls, and then checks what stopped or was released. The module,
 * the transform service and the current graphics device are process-wide, so a test has to leave
 * them as the next one expects.
 */
#include "render/render_module.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "math/transform_change_service.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/renderer_component.h"
#include "render/loop/builtin_render_texture.h"
#include "render/loop/draw_item_list.h"
#include "render/probes/watched_transform_set.h"

namespace orrery {
namespace {

TEST(RenderModule, PendingRecordsOfADrawItemListRunAsDeferredCallbacksOnlyWhileInstalled) {
    static int ran = 0;
    // The callback has no captures and so needs a static; resetting it keeps a repeated run in one
    // process from starting at the old total.
    ran = 0;
    void (*callback)(void*) = [](void* argument) { ran += *static_cast<int*>(argument); };
    int weight = 3;
    // The two words are the function's address and its argument's address, so weight has to stay
    // alive until the flush.
    const PendingDrawRecord record{
        {reinterpret_cast<uint64_t>(callback), reinterpret_cast<uint64_t>(&weight)}};
    ASSERT_TRUE(Render_Install());
    DrawItemList list;
    DrawItemList_AddPending(&list, record);
    DrawItemList_AddPending(&list, record);
    DrawItemList_FlushPending(&list);
    // Two records each add the weight of 3, giving 6, and the flush also empties the pending
    // count.
    EXPECT_EQ(ran, 6);
    EXPECT_EQ(list.pending.count, 0u);
    Render_Uninstall();
    DrawItemList_AddPending(&list, record);
    DrawItemList_FlushPending(&list);
    EXPECT_EQ(ran, 6) << "without the render module nothing consumes them";
    DrawItemList_Clear(&list, false);
}

TEST(RenderModule, RegisteredRenderersWatchTheirTransformInTheSetWhileInstalled) {
    IdentityTables_Init();
    TransformChangeService_Reset(TransformChangeService_Get());
    ASSERT_TRUE(Render_Install());
    WatchedTransformSet* set = WatchedTransformSet_Create();
    RendererComponent renderer(30);
    RendererComponent_Register(&renderer);
    // Ids that name no loaded transform stay pending in the set.
    RendererComponent_SetTransformIndex(&renderer, 4001);
    ASSERT_NE(set->entries.Find(4001), set->entries.End());
    EXPECT_EQ(set->entries.Find(4001)->value.referenceCount, 1u);
    // The renderer held the only reference to 4001, so moving to 4002 removes that entry instead
    // of leaving it at zero.
    RendererComponent_SetTransformIndex(&renderer, 4002);
    EXPECT_EQ(set->entries.Find(4001), set->entries.End());
    EXPECT_NE(set->entries.Find(4002), set->entries.End());

    Render_Uninstall();
    // With the module gone the change no longer reaches the set: 4002 stays although the renderer
    // now names 4003.
    RendererComponent_SetTransformIndex(&renderer, 4003);
    EXPECT_NE(set->entries.Find(4002), set->entries.End());
    EXPECT_EQ(set->entries.Find(4003), set->entries.End());
    RendererComponent_Unregister(&renderer);
    WatchedTransformSet_Destroy();
    TransformChangeService_Reset(TransformChangeService_Get());
}

TEST(RenderModule, UninstallReleasesTheBuiltinRenderTextures) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    ASSERT_TRUE(Render_Install());
    RenderTexture* texture =
        BuiltinRenderTexture_Get(BuiltinRenderTextureRegistry_Global(), 15, -1, -1, 1, 46, 0);
    ASSERT_NE(texture, nullptr);
    // Copied first because the texture is not to be read once the uninstall has emptied its
    // registry slot.
    const RenderSurfaceHandle surface = texture->surface;
    Render_Uninstall();
    EXPECT_EQ(ExpectCall<device_call::DestroyRenderSurface>(device).surface, surface);
    EXPECT_EQ(BuiltinRenderTextureRegistry_Global()->textures[15], nullptr);
    // The recording device lives on this stack frame, so the earlier one must be back before it
    // goes out of scope.
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
