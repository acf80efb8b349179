/*
 * Runs the texture worker twenty times over the same 3000 items and checks after each run that the
 * draws came out in non-decreasing order of their random values. The draw callback looks up its
 * item through one global and appends the value to another, so the recorded vector is the draw
 * order itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gfx/device/recording_device.h"
#include "objects/identity/engine_object.h"
#include "render/passes/item_texture_worker.h"

namespace orrery {
namespace {

std::vector<uint32_t> g_drawnPrimary;
const std::vector<DrawItemPassFields>* g_currentFields = nullptr;
void RecordDraw(DrawItemList*, uint32_t item, int32_t, uint32_t) {
    // The append takes no lock, so it counts on draw callbacks not overlapping.
    g_drawnPrimary.push_back((*g_currentFields)[item].carried[0]);
}

// The sort runs on a worker of the shared job system while the render
// thread cuts the jobs; the device's jobs start only after it, so every run
// draws in sorted order.
TEST(ItemTextureWorkerThreads, JobsDrawWhatTheSortJobOrdered) {
    IdentityTables_Init();
    RecordingGraphicsDevice device;
    device.SetMaxRenderJobs(8);
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    Shader shader(1);
    Material material(1);
    Object_RegisterNewInstance(&shader);
    Object_RegisterNewInstance(&material);
    material.shaderId = shader.instanceId;
    const MaterialSlotEntry slot{&material, 0, 0};

    constexpr uint32_t kItems = 3000;
    DrawItemList list;
    LabeledArray_Init(list.items, 1);
    std::vector<DrawItemPassFields> fields(kItems);
    std::mt19937 rng(5);
    for (uint32_t i = 0; i < kItems; ++i) {
        DrawItem item{};
        item.drawCallback = RecordDraw;
        LabeledArray_PushBack(list.items, item);
        fields[i].materialSlots = &slot;
        fields[i].materialSlotCount = 1;
        // Three thousand items share a thousand possible values, so equal keys are certain; the
        // check below accepts equal neighbours in either order.
        fields[i].carried[0] = static_cast<uint32_t>(rng() % 1000u);
    }
    g_currentFields = &fields;
    PassItemList items;
    items.list = &list;
    items.fields = fields.data();
    PassDrawState state;
    for (int run = 0; run < 20; ++run) {
        g_drawnPrimary.clear();
        ItemTextureWorker_Tagged(&items, nullptr, nullptr, &state);
        // The count comes first because an empty or shortened vector could also pass as sorted.
        ASSERT_EQ(g_drawnPrimary.size(), kItems);
        ASSERT_TRUE(std::is_sorted(g_drawnPrimary.begin(), g_drawnPrimary.end())) << "run " << run;
    }
    EXPECT_EQ(items.references.load(), 1);

    LabeledArray_FreeAndReset(list.items);
    // Teardown undoes the setup in reverse, with the identity tables last.
    Object_UnregisterInstance(&material);
    Object_UnregisterInstance(&shader);
    SetGraphicsDevice(previous);
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
