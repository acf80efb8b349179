/*
 * Records commands into a stream, replays them with CommandStream_Execute against a device that
 * keeps a record of its calls, and compares those calls with what was recorded. The result
 * separates records walked (walk.replayed) from records that took effect (executed), and the gap
 * between the two numbers is how the tests see a skipped record. Buffer, target and draw records
 * are checked through the device's call list; keyword, parameter and global records through the
 * state they leave behind. The recording device must be installed as the graphics device before
 * any buffer is created, because the handles compared later come from it.
 */
#include "gfx/commands/command_stream_execute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/compute_program.h"
#include "gfx/device/recording_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/render_target_texture.h"
#include "gfx/switch_registry.h"
#include "objects/identity/engine_object.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Gives each test a fresh list, two live buffers of the same shape and an open frame. The buffers
// differ only in identity, so a record that reached the wrong one shows up as a wrong handle
// rather than a wrong size.
class CommandStreamExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // The buffers below are created through the installed device, so this has to come before
        // them; the device that was there is kept for TearDown.
        previous_ = SetGraphicsDevice(&device);
        list = CommandStream_Create();
        counters = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
        plain = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
        ASSERT_NE(counters, nullptr);
        ASSERT_NE(plain, nullptr);
        device.BeginFrame();
        // Drops whatever SetUp itself made the device record, so that the tests can compare the
        // whole call list with the replay's own calls.
        device.ClearRecords();
    }
    void TearDown() override {
        device.EndFrame();
        CommandStream_Release(list);
        GpuBufferObject_Release(counters);
        GpuBufferObject_Release(plain);
        // The earlier device returns only after the buffers are gone, so they are released under
        // the device that made them.
        SetGraphicsDevice(previous_);
        IdentityTables_Shutdown();
    }
    // The handle the device knows the buffer by; reading it needs a live object, so a test must
    // not ask for a buffer it has released.
    BufferHandle Handle(const GpuBufferObject* b) const { return b->device->handle; }

    RecordingGraphicsDevice device;
    CommandStream* list = nullptr;
    GpuBufferObject* counters = nullptr;
    GpuBufferObject* plain = nullptr;

private:
    GraphicsDevice* previous_ = nullptr;
};

// Each record the replay knows becomes its device call, in recorded order,
// with the values the script gave.
TEST_F(CommandStreamExecuteTest, RecordsReachTheDeviceInOrderWithTheirValues) {
    RecordPixelRectA(list, RectF{2, 3, 40, 30});
    RecordPixelRectB(list, RectF{1, 1, 8, 9});
    RecordMarkerB(list);
    // Buffer records are made from the inner device buffer, not from the script-side object that
    // wraps it.
    RecordBufferWord(list, counters->device, 77);
    RecordBufferPairOffset(list, counters->device, plain->device, 8);
    const uint32_t data[2] = {0xAABBCCDD, 5};
    // Two elements are taken from source element 0 to destination element 1, at 4 bytes each: the
    // device should see offset 1 x 4 = 4 and size 2 x 4 = 8.
    ASSERT_FALSE(RecordBufferData(list, plain->device, data, 2, 0, 1, 2, 4).IsPending());
    RecordMatrix matrix{};
    // Sixteen different values, so a transposed or shifted matrix fails the memcmp below.
    for (int i = 0; i < 16; ++i) matrix.m[i] = float(i);
    RecordDrawCounts(list, matrix, nullptr, 3, 36, 2, 0, nullptr);
    RecordMarkerA(list);  // a marker the device has no call for

    const CommandStreamExecution run = CommandStream_Execute(list, &device);
    EXPECT_EQ(run.walk.status, ReplayStatus::kComplete);
    // All eight records are walked, but the last marker makes no device call and is not counted as
    // executed, which leaves seven.
    EXPECT_EQ(run.walk.replayed, 8u);
    EXPECT_EQ(run.executed, 7u);
    std::vector<std::string> order;
    // Each entry holds one of several call types; the generic lambda reduces whichever it is to
    // its name, so the order can be compared across types.
    for (const DeviceRecordEntry& entry : device.Records())
        order.push_back(std::visit([](const auto& r) { return std::string(r.kName); }, entry.call));
    // Seven executed records give eight calls, because the draw record makes two: its world matrix
    // is set first, then the draw is issued.
    EXPECT_EQ(order, (std::vector<std::string>{"SetViewport", "SetScissorRect", "DisableScissor",
                                               "SetBufferCounterValue", "CopyBufferCounter", "UpdateBuffer",
                                               "SetWorldMatrix", "DrawProcedural"}));

    ASSERT_EQ(device.Calls<device_call::SetViewport>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetViewport>()[0].viewport, (DeviceViewport{2, 3, 40, 30}));
    ASSERT_EQ(device.Calls<device_call::SetScissorRect>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetScissorRect>()[0].rect, (DeviceViewport{1, 1, 8, 9}));
    EXPECT_EQ(device.Calls<device_call::DisableScissor>().size(), 1u);
    ASSERT_EQ(device.Calls<device_call::SetBufferCounterValue>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].buffer, Handle(counters));
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].value, 77u);
    ASSERT_EQ(device.Calls<device_call::CopyBufferCounter>().size(), 1u);
    const auto copy = device.Calls<device_call::CopyBufferCounter>()[0];
    EXPECT_EQ(copy.source, Handle(counters));
    EXPECT_EQ(copy.destination, Handle(plain));
    EXPECT_EQ(copy.offset, 8u);
    ASSERT_EQ(device.Calls<device_call::UpdateBuffer>().size(), 1u);
    const auto update = device.Calls<device_call::UpdateBuffer>()[0];
    EXPECT_EQ(update.buffer, Handle(plain));
    EXPECT_EQ(update.offset, 4u) << "destination element 1 of 4 bytes";
    EXPECT_EQ(update.size, 8u);
    ASSERT_EQ(device.Calls<device_call::SetWorldMatrix>().size(), 1u);
    EXPECT_EQ(std::memcmp(device.Calls<device_call::SetWorldMatrix>()[0].matrix, matrix.m, sizeof matrix.m), 0);
    ASSERT_EQ(device.Calls<device_call::DrawProcedural>().size(), 1u);
    const auto draw = device.Calls<device_call::DrawProcedural>()[0];
    EXPECT_EQ(draw.topology, 3);
    EXPECT_EQ(draw.vertexCount, 36);
    EXPECT_EQ(draw.instanceCount, 2);

    // The same list runs again, the same way: running does not consume it.
    device.ClearRecords();
    // Seven again, as in the first run; the invalid-call count then covers both runs, since
    // clearing the records comes before the second one only.
    EXPECT_EQ(CommandStream_Execute(list, &device).executed, 7u);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A list that outlived a buffer it names skips that record: the device may
// already have given the slot to another buffer.
TEST_F(CommandStreamExecuteTest, ARecordNamingAReleasedBufferIsSkipped) {
    RecordBufferWord(list, counters->device, 1);
    RecordBufferWord(list, plain->device, 2);
    GpuBufferObject_Release(counters);
    // Keeps TearDown from releasing the same buffer a second time.
    counters = nullptr;
    // Made with the same arguments right after the release, so it is a likely taker of the freed
    // slot; a replay that trusted the slot alone would set its counter to 1.
    GpuBufferObject* reused = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
    const CommandStreamExecution run = CommandStream_Execute(list, &device);
    EXPECT_EQ(run.executed, 1u);
    // The single call carries 2, so the skipped record neither reached the new buffer nor stopped
    // the record after it.
    ASSERT_EQ(device.Calls<device_call::SetBufferCounterValue>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].value, 2u);
    GpuBufferObject_Release(reused);
}

// A corrupted list runs none of its commands, not even those before the
// fault, and says so; a null list or device runs nothing quietly.
TEST_F(CommandStreamExecuteTest, AMalformedListRunsNothingAndIsReported) {
    // One way to damage a list that starts out valid, with the status the walk must give for it.
    struct Case {
        const char* what;
        void (*spoil)(CommandStream*);
        ReplayStatus status;
    };
    // The first case appends a 4-byte code, 250, after two whole records. The second takes 4 bytes
    // off the end, so the last rectangle's payload is cut short while the first one stays whole.
    const Case cases[] = {
        {"unknown code", [](CommandStream* l) { *static_cast<uint32_t*>(CommandStream_Append(l, 4, 4)) = 250; },
         ReplayStatus::kUnknownCode},
        {"cut payload", [](CommandStream* l) { l->bytes.size -= 4; }, ReplayStatus::kTruncated},
    };
    for (const Case& c : cases) {
        CommandStream* spoiled = CommandStream_Create();
        // Both cases leave at least this record intact ahead of the fault, so zero executed proves
        // that the list is checked through before the first device call.
        RecordPixelRectA(spoiled, RectF{0, 0, 4, 4});
        RecordPixelRectB(spoiled, RectF{0, 0, 4, 4});
        c.spoil(spoiled);
        device.ClearRecords();
        // Created inside the loop so that each case counts its own reports; exactly one is
        // expected per malformed list.
        LogCapture log;
        const CommandStreamExecution run = CommandStream_Execute(spoiled, &device);
        EXPECT_EQ(run.walk.status, c.status) << c.what;
        EXPECT_EQ(run.executed, 0u) << c.what;
        EXPECT_TRUE(device.Records().empty()) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
        CommandStream_Release(spoiled);
    }
    // The list holds a valid command here, so a zero count with a null device comes from the
    // missing device and not from an empty list.
    RecordPixelRectA(list, RectF{0, 0, 4, 4});
    EXPECT_EQ(CommandStream_Execute(list, nullptr).executed, 0u);
    EXPECT_EQ(CommandStream_Execute(nullptr, &device).executed, 0u);
    EXPECT_TRUE(device.Records().empty());
}

// A render texture registered under a run-time id, as a script's is.
RenderTargetTexture* NewTarget(uint32_t flags = 0) {
    auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    texture->desc.flags |= flags;
    Object_RegisterNewInstance(texture);
    return texture;
}

// Set-ups and bindings bind the targets they name, with the recorded mip,
// face, slice and actions, the render texture's surfaces made on first use;
// the display is named by kind 2 or a null texture; a slot gets the
// texture's colour surface for unordered writes. What the replay cannot
// resolve (another kind, a destroyed texture, a texture not made for
// unordered writes) is skipped.
TEST_F(CommandStreamExecuteTest, TargetRecordsBindWhatTheyName) {
    RenderTargetTexture* texture = NewTarget();
    RenderTargetTexture* writable = NewTarget(kRtFlagRandomWrite);
    const TargetIdentifier target = TargetIdentifier_FromTexture(texture);
    // The display written out directly as kind 2; the second set-up below uses it for depth and
    // reaches the display for colour through a null texture instead.
    const TargetIdentifier display{2, -1, 0};
    // After the two targets come colour load 1, colour store 2, depth load 0, depth store 1, then
    // mip 0, face 3 and slice 1. Neighbouring values differ where they can, so swapped fields show
    // in the first bind.
    RecordRenderTargetSetup(list, target, target, 1, 2, 0, 1, 0, 3, 1);
    RecordRenderTargetSetup(list, TargetIdentifier_FromTexture(nullptr), display, 2, 1, 2, 0, 0, 0, 0);
    const TargetBindingRecord binding{target, {0, 2, 0}};
    // One byte per action, in the same order as the set-up's: entry 1 comes back as the colour
    // store action and entry 2 as the depth load action.
    const uint8_t actions[4] = {0, 1, 2, 0};
    RecordTargetBinding(list, binding, actions);
    ASSERT_FALSE(RecordSlotTarget(list, 3, TargetIdentifier_FromTexture(writable)).IsPending());
    // Recording succeeds even though the texture lacks the random-write flag; the refusal comes at
    // replay, when the texture is looked up.
    ASSERT_FALSE(RecordSlotTarget(list, 4, target).IsPending());                 // not for unordered writes
    RecordRenderTargetSetup(list, TargetIdentifier{7, 5, 0}, display, 0, 0, 0, 0, 0, 0, 0);  // unknown kind

    const CommandStreamExecution run = CommandStream_Execute(list, &device);
    EXPECT_EQ(run.walk.replayed, 6u);
    // Two set-ups, one binding and slot 3 take effect. Slot 4 and the set-up with kind 7 are
    // walked but skipped, which is the difference between 6 and 4.
    EXPECT_EQ(run.executed, 4u);
    ASSERT_NE(texture->colorSurface.get(), nullptr) << "the first bind makes the texture's surfaces";
    const auto binds = device.Calls<device_call::SetRenderTargets>();
    // Set-ups and bindings end in the same device call, so the two set-ups and the binding appear
    // here together in recorded order; slot targets go through a call of their own.
    ASSERT_EQ(binds.size(), 3u);
    EXPECT_EQ(binds[0].colorCount, 1);
    EXPECT_EQ(binds[0].colors[0].texture, texture->colorSurface->nativeHandle);
    EXPECT_EQ(binds[0].depth.texture, texture->depthSurface->nativeHandle);
    EXPECT_EQ(binds[0].colors[0].loadAction, 1);
    EXPECT_EQ(binds[0].colors[0].storeAction, 2);
    EXPECT_EQ(binds[0].depth.loadAction, 0);
    EXPECT_EQ(binds[0].depth.storeAction, 1);
    EXPECT_EQ(binds[0].face, 3);
    EXPECT_EQ(binds[0].slice, 1);
    // The colour target came from a null texture, so this is the check that null means the
    // display.
    EXPECT_EQ(binds[1].colors[0].isDisplay, 1);
    EXPECT_EQ(binds[1].colors[0].loadAction, 2);
    EXPECT_EQ(binds[1].depth.loadAction, 2);
    EXPECT_EQ(binds[2].colors[0].texture, texture->colorSurface->nativeHandle);
    EXPECT_EQ(binds[2].face, 2);
    EXPECT_EQ(binds[2].colors[0].storeAction, 1);
    EXPECT_EQ(binds[2].depth.loadAction, 2);
    const auto slots = device.Calls<device_call::SetRandomWriteTexture>();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].index, 3);
    EXPECT_EQ(slots[0].texture, writable->colorSurface->nativeHandle);

    // A list that outlived its texture binds nothing in its place.
    Object_Destroy(texture);
    device.ClearRecords();
    CommandStream* stale = CommandStream_Create();
    // The identifier was taken while the texture lived and still names it after the destruction;
    // replay has to find that nothing answers to it any more.
    RecordRenderTargetSetup(stale, target, target, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(CommandStream_Execute(stale, &device).executed, 0u);
    EXPECT_TRUE(device.Calls<device_call::SetRenderTargets>().empty());
    CommandStream_Release(stale);
    Object_Destroy(writable);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// The setters handed to the replay capture nothing, so they leave what they receive in these
// vectors: the id with the float, with the vector's first component, or with the matrix's last
// element.
std::vector<std::pair<int32_t, float>> g_floats;
std::vector<std::pair<int32_t, float>> g_vectorX;
std::vector<std::pair<int32_t, float>> g_matrixLast;

// Keywords, parameters and global values change the state later work reads:
// the engine's switch, the object's own switch or parameter, and the global
// values through the setters the caller hands in (skipped without them).
// Ids and indices outside what their owner knows change nothing.
TEST_F(CommandStreamExecuteTest, StateRecordsChangeTheStateTheyName) {
    // A registry of the test's own, so the names it registers and the switches it turns on stay
    // out of the global one.
    SwitchRegistry registry;
    SwitchRegistry* previousRegistry = SwitchRegistry_SetGlobal(&registry);
    auto* program = static_cast<ComputeProgram*>(ObjectFactory_CreateByClass<ComputeProgram>(27));
    Object_RegisterNewInstance(program);
    // The index is only meaningful within this program's keywords; the object keyword records
    // carry it together with the name.
    const uint16_t keyword = ComputeProgram_AddKeyword(program, {"BLUR", 4});
    auto* dispatch = static_cast<DispatchProgram*>(ObjectFactory_CreateByClass<DispatchProgram>(27));
    Object_RegisterNewInstance(dispatch);

    RecordGlobalKeyword(list, "FOG", KeywordAction::kEnable);
    // Disabling a name that was never registered does not register it, so the record carries -1
    // and replay has nothing to change.
    RecordGlobalKeyword(list, "NEVER_MADE", KeywordAction::kDisable);  // id -1
    RecordGlobalKeyword(list, GlobalKeywordValue{40}, true);            // no such switch
    RecordObjectKeywordA(list, program, LocalKeywordValue{0, "BLUR", keyword}, true);
    RecordObjectKeywordB(list, program, LocalKeywordValue{0, "NONE", 9}, true);  // outside its space
    const float weights[3] = {0.25f, 0.5f, 0.25f};
    ASSERT_FALSE(RecordObjectParameter(list, program, 77, RecordArrayView<float>{weights, 3}).IsPending());
    ASSERT_FALSE(RecordObjectParameterB(list, dispatch, 78, int32_t{5}).IsPending());
    ASSERT_FALSE(RecordObjectParameter(list, dispatch, 79, 1.0f).IsPending());  // 11 is a compute program's
    RecordIdFloat(list, 90, 2.5f);
    RecordIdVector(list, 91, RecordVector{{7, 8, 9, 10}});
    RecordMatrix matrix{};
    matrix.m[15] = 4;
    RecordIdMatrix(list, 92, matrix);

    // Counted after recording, because recording the enable of FOG is what registers it; taken any
    // earlier, the comparison below would also measure the recorder.
    const uint64_t registered = SwitchRegistry_Count(&registry);
    // Of eleven records, four take effect: FOG, BLUR and parameters 77 and 78. Three name
    // something their owner does not know or accept, one more has an index outside its space, and
    // the three global values have no setter.
    EXPECT_EQ(CommandStream_Execute(list, &device).executed, 4u) << "no global setters: 48 to 50 skipped";
    const uint32_t fog = GlobalSwitch_FindIndex(&registry, {"FOG", 3});
    EXPECT_TRUE(GlobalSwitchSet_IsEnabled(&registry, fog));
    EXPECT_EQ(SwitchRegistry_Count(&registry), registered) << "replay never registers a name";
    EXPECT_TRUE(KeywordStateSet_Test(&program->enabledKeywords, keyword));
    ASSERT_EQ(program->params.count(77), 1u);
    // The whole array arrives as one value of three floats, 12 bytes.
    EXPECT_EQ(program->params.at(77).bytes.size(), sizeof weights);
    ASSERT_EQ(dispatch->params.count(78), 1u);
    EXPECT_EQ(dispatch->params.count(79), 0u);

    // Emptied first so that the comparisons also hold when the test runs more than once in one
    // process.
    g_floats.clear();
    g_vectorX.clear();
    g_matrixLast.clear();
    const CommandReplayGlobals globals{
        [](int32_t id, float v) { g_floats.emplace_back(id, v); },
        [](int32_t id, const float* v) { g_vectorX.emplace_back(id, v[0]); },
        [](int32_t id, const float* m) { g_matrixLast.emplace_back(id, m[15]); },
    };
    // The same four state records run again without harm, and the three global values now find
    // their setters: 4 + 3 = 7.
    EXPECT_EQ(CommandStream_Execute(list, &device, &globals).executed, 7u);
    EXPECT_EQ(g_floats, (std::vector<std::pair<int32_t, float>>{{90, 2.5f}}));
    EXPECT_EQ(g_vectorX, (std::vector<std::pair<int32_t, float>>{{91, 7.0f}}));
    EXPECT_EQ(g_matrixLast, (std::vector<std::pair<int32_t, float>>{{92, 4.0f}}));

    // Disabling in a later list turns them off again.
    CommandStream* off = CommandStream_Create();
    // Unlike NEVER_MADE above, FOG is registered by now, so this disable resolves to a real switch
    // and counts as executed.
    RecordGlobalKeyword(off, "FOG", KeywordAction::kDisable);
    RecordObjectKeywordA(off, program, LocalKeywordValue{0, "BLUR", keyword}, false);
    EXPECT_EQ(CommandStream_Execute(off, &device).executed, 2u);
    EXPECT_FALSE(GlobalSwitchSet_IsEnabled(&registry, fog));
    EXPECT_FALSE(KeywordStateSet_Test(&program->enabledKeywords, keyword));
    CommandStream_Release(off);
    EXPECT_TRUE(device.Records().empty()) << "state records make no device call";

    Object_Destroy(program);
    Object_Destroy(dispatch);
    // The registry is a local, so the global pointer has to be put back before it goes out of
    // scope.
    SwitchRegistry_SetGlobal(previousRegistry);
}

}  // namespace
}  // namespace orrery
