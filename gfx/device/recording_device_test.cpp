/*
 * Tests the recording device through its public calls and then through what it kept: typed
 * records, log messages, counters and text dumps. The shared conformance suite runs against it
 * first, and two deliberately broken subclasses show that the suite can fail. The longer tests
 * drive many frames and compare the kept records with a simple model or with values recomputed
 * from frame and call number. Records belong to the frame current when they were made, so the
 * order of BeginFrame, EndFrame and ClearRecords decides what each test expects.
 */
#include "gfx/device/recording_device.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "gfx/device/device_conformance.h"
#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"

namespace orrery {

// The interface keeps no state of its own: only the table pointer.
static_assert(std::is_abstract_v<GraphicsDevice>);
static_assert(sizeof(GraphicsDevice) == sizeof(void*));

// Runs every check of the typed suite on a plain recording device; the broken subclasses below
// call single checks directly instead.
INSTANTIATE_TYPED_TEST_SUITE_P(Recording, DeviceConformance, ::testing::Types<RecordingGraphicsDevice>);

namespace {

using namespace device_call;

// A faulty device: a destroyed texture's slot is free again at once.
class SlotReusingDevice : public RecordingGraphicsDevice {
public:
    bool DestroyTexture(TextureHandle texture) override {
        const bool destroyed = RecordingGraphicsDevice::DestroyTexture(texture);
        // Ends the frame for the texture pool alone, while the device's own frame goes on. That
        // releases the slot straight away and leaves all other behaviour as inherited.
        textures_.EndFrame();
        return destroyed;
    }
};

TEST(DeviceConformanceSuite, CatchesADeviceThatReusesASlotAtOnce) {
    SlotReusingDevice broken;
    LogCapture log;
    // The check returns a verdict instead of failing the test itself, which is what lets a test
    // demand that it fails.
    EXPECT_FALSE(conformance::CheckFrameEndRecycling(broken));
    // The rest of its behaviour is sound, so the suite singles out the fault.
    SlotReusingDevice other;
    EXPECT_TRUE(conformance::CheckClippedCopies(other));
}

// A faulty device: it never checks the order of calls.
class OrderBlindDevice : public RecordingGraphicsDevice {
public:
    // Switches off the order checks through the inherited flag; the calls themselves still work
    // and are recorded.
    OrderBlindDevice() { checksOrder_ = false; }
};

TEST(DeviceConformanceSuite, CatchesADeviceThatSkipsTheOrderChecks) {
    OrderBlindDevice broken;
    LogCapture log;
    EXPECT_FALSE(conformance::CheckCallOrder(broken));
}

TEST(RecordingDevice, CallOutOfOrderIsCountedAsInvalidAndNamesTheState) {
    RecordingGraphicsDevice device;
    LogCapture log;
    // The first quad comes before any frame, the second inside one but with the vertex lock still
    // open. BeginFrame and the lock are in order, so exactly two calls count as invalid.
    device.DrawDynamicQuad(3);
    device.BeginFrame();
    device.LockDynamicVertices(12, 3);
    device.DrawDynamicQuad(3);
    EXPECT_EQ(device.InvalidCallCount(), 2u);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "DrawDynamicQuad: called outside a frame");
    EXPECT_EQ(log.Entries()[1].message, "DrawDynamicQuad: called while a dynamic-vertex lock is open");
    // Still carried out: the records read as the calls were made.
    EXPECT_EQ(device.Calls<device_call::DrawDynamicQuad>().size(), 2u);
}

TEST(RecordingDevice, NullPointerACallNeedsIsRefusedNamingTheArgument) {
    RecordingGraphicsDevice device;
    LogCapture log;
    // Refusal and recording go together here: the null world matrix leaves no record, whereas the
    // stereo call, for which null is allowed, leaves one. The last GetEyeMatrix has a real target
    // and adds no error.
    device.SetWorldMatrix(nullptr, 0);
    float out[16];
    device.GetEyeMatrix(0, 0, nullptr);
    device.SetStereoMatrix(0, 0, nullptr);  // takes null: a zero matrix
    device.GetEyeMatrix(0, 0, out);
    EXPECT_EQ(device.InvalidCallCount(), 2u);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "SetWorldMatrix: null matrix16");
    EXPECT_EQ(log.Entries()[1].message, "GetEyeMatrix: null out16");
    ExpectCallCount<device_call::SetWorldMatrix>(device, 0);
    ExpectCallCount<device_call::SetStereoMatrix>(device, 1);
}

TEST(RecordingDevice, ShippedSettingKeepsTheLastTwoFramesOfAHundred) {
    RecordingDeviceConfig configuration;
    configuration.keptFrames = kRecordingDeviceShippedKeptFrames;
    RecordingGraphicsDevice device(configuration);
    const BufferHandle b = device.CreateBuffer(36, 0);
    for (int frame = 0; frame < 100; ++frame) {
        device.BeginFrame();
        device.Draw({b, {}, 0, 0, 3, 1});
        device.EndFrame();
    }
    // Each frame makes three records, so two kept frames hold six. i / 3 is 0 for the first three
    // and 1 for the rest, giving frames 98 and 99. The buffer's creation record was dropped with
    // frame 0.
    ASSERT_EQ(device.Records().size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(device.Records()[i].frame, 98u + i / 3) << i;
    EXPECT_EQ(CallNames(device, 99), (std::vector<std::string>{"BeginFrame", "Draw", "EndFrame"}));
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A vertex format is the device's answer to one request: asked again, in
// this frame or a later one (whatever the device still keeps), it is the
// same; another request gets the next one.
TEST(RecordingDevice, TheSameVertexFormatRequestAnswersTheSameFormat) {
    RecordingDeviceConfig configuration;
    configuration.keptFrames = kRecordingDeviceShippedKeptFrames;
    RecordingGraphicsDevice device(configuration);
    std::vector<uint32_t> formats;
    for (int frame = 0; frame < 4; ++frame) {
        device.BeginFrame();
        // The loop runs longer than the records are kept, so by the last frame the record of the
        // first request is gone. The answer therefore cannot depend on finding that record.
        formats.push_back(device.GetVertexFormat(0x100, 0x11, 0, 2));
        formats.push_back(device.GetVertexFormat(0x100, 0x11, 0, 2));
        formats.push_back(device.GetVertexFormat(0x152, 0x3, 0xC, 2));
        device.EndFrame();
    }
    EXPECT_EQ(formats, (std::vector<uint32_t>{1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// Dropping finished frames keeps exactly the records a plain model keeps:
// every record of the last kept frames and of the current one, in order,
// also when the records were cleared part-way through a frame and when a
// frame holds more records than fit in one block of the device's storage.
TEST(RecordingDevice, DroppedFramesLeaveTheRecordsOfTheKeptOnes) {
    struct Case {
        uint32_t kept;      // 0: every frame
        int clearInFrame;   // -1: never
        uint32_t perFrame;  // draws of a frame: (frame % 3 + 1) times this
    };
    // The cases combine how many frames are kept, whether and when the records are cleared, and
    // how many draws a frame has. With 300 per step, frame 4 makes (4 % 3 + 1) * 300 = 600 draws;
    // with 700, the largest frame makes 2100.
    for (const Case c : {Case{1, -1, 1}, Case{2, -1, 1}, Case{2, 4, 1}, Case{3, 5, 1}, Case{2, 0, 1},
                         Case{2, 4, 300}, Case{1, -1, 700}, Case{0, 7, 300}}) {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept << " cleared in " << c.clearInFrame << " draws x"
                                        << c.perFrame);
        RecordingDeviceConfig configuration;
        configuration.keptFrames = c.kept;
        RecordingGraphicsDevice device(configuration);
        const BufferHandle b = device.CreateBuffer(36, 0);
        // The frame of each record the device should keep, and for a draw
        // its number (in its instance count), 0 for another call.
        using Kept = std::pair<uint64_t, uint32_t>;
        std::vector<Kept> model;
        // Reads the device's records afresh on each call and reduces each to a pair that can be
        // compared with the model directly.
        const auto keptRecords = [&] {
            std::vector<Kept> kept;
            for (const DeviceRecordEntry& e : device.Records()) {
                const auto* draw = std::get_if<device_call::Draw>(&e.call);
                kept.emplace_back(e.frame, draw != nullptr ? draw->draw.instances : 0u);
            }
            return kept;
        };
        uint32_t drawn = 0;
        // Drops the record of the buffer's creation, which the model does not contain.
        device.ClearRecords();
        for (uint64_t frame = 0; frame < 12; ++frame) {
            device.BeginFrame();
            model.emplace_back(frame, 0u);
            const uint64_t draws = (frame % 3 + 1) * c.perFrame;
            for (uint64_t i = 0; i < draws; ++i) {
                // The running number doubles as the instance count, so every draw can be told
                // apart. It starts at 1, which leaves 0 free to mark other calls.
                device.Draw({b, {}, 0, 0, 3, ++drawn});
                model.emplace_back(frame, drawn);
                // Read between records too: what was read before must not
                // hide what was recorded since.
                if (i < 2 || i + 1 == draws) {
                    ASSERT_EQ(keptRecords(), model) << "in frame " << frame << " after draw " << i;
                }
            }
            // The clear falls between the frame's last draw and its EndFrame, so EndFrame is the
            // one record of that frame that survives.
            if (int(frame) == c.clearInFrame) {
                device.ClearRecords();
                model.clear();
            }
            device.EndFrame();
            model.emplace_back(frame, 0u);
            // With two frames kept, the end of frame 5 drops frame 3 and older, since 3 + 2 <= 5,
            // and leaves 4 and 5. Adding on the left avoids an unsigned subtraction that would
            // wrap in the first frames.
            if (c.kept != 0) std::erase_if(model, [&](const Kept& k) { return k.first + c.kept <= frame; });
            ASSERT_EQ(keptRecords(), model) << "after frame " << frame;
        }
        EXPECT_EQ(device.InvalidCallCount(), 0u);
    }
}

// Records of every size, their arrays (some larger than the device's blocks
// of record storage) and records that own what they keep (a name) read back
// as recorded, frame after frame, while the storage of dropped frames is
// reused: nothing one frame left behind shows in, or overwrites, the next.
TEST(RecordingDevice, RecordsOfEverySizeReadBackAsRecordedWhileStorageIsReused) {
    for (const uint32_t kept : {0u, 1u, kRecordingDeviceShippedKeptFrames}) {
        SCOPED_TRACE(kept);
        RecordingDeviceConfig configuration;
        configuration.keptFrames = kept;
        RecordingGraphicsDevice device(configuration);
        const BufferHandle b = device.CreateBuffer(36, 0);
        // Builds the expected bytes from frame and call number alone, so nothing has to be stored
        // for the comparison. Most calls get 1 to 13 bytes; call 39 gets 70039. Frame 1, call 2,
        // byte 3 is 31 + 14 + 3 = 48.
        const auto bytesOf = [](uint64_t frame, size_t i) {
            // Sizes that are no multiple of the storage's alignment, and
            // every 40th one past its blocks.
            std::vector<uint8_t> bytes(i % 40 == 39 ? 70000 + i : i % 13 + 1);
            for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(frame * 31 + i * 7 + k);
            return bytes;
        };
        // The tail of 0, 9, 18, 27 or 36 letters makes both short and long names, so names a
        // string keeps inside itself and names it must allocate are both likely to occur.
        const auto nameOf = [](uint64_t frame, size_t i) {
            return "buffer " + std::to_string(frame) + "/" + std::to_string(i) + std::string(i % 5 * 9, 'x');
        };
        constexpr size_t kCalls = 600;
        for (uint64_t frame = 0; frame < 6; ++frame) {
            device.BeginFrame();
            for (size_t i = 0; i < kCalls; ++i) {
                const std::vector<uint8_t> bytes = bytesOf(frame, i);
                // The bytes, the matrices and the name are all gone or overwritten by the next
                // call. Reading them back correctly later shows that the records hold copies of
                // their own.
                device.UpdateConstantBlock(frame * kCalls + i, bytes.data(), uint32_t(bytes.size()));
                float matrices[48];
                for (int k = 0; k < 48; ++k) matrices[k] = float(frame * 1000 + i + k);
                device.SetCustomObjectMatrices(matrices);
                device.SetBufferName(b, nameOf(frame, i).c_str());
                device.Draw({b, {}, 0, 0, 3, uint32_t(i + 1)});
            }
            device.EndFrame();
            // After each frame all earlier ones are read again, not just the newest, so storage
            // reused too early would show up as damage in an older kept frame.
            for (uint64_t back = 0; back <= frame; ++back) {
                const uint64_t read = frame - back;
                // With two frames kept, `back` 0 and 1 are the frame just ended and the one
                // before. Anything older must give empty lists, not leftovers.
                const bool keptFrame = kept == 0 || back < kept;
                SCOPED_TRACE(testing::Message() << "frame " << read << " after frame " << frame);
                const auto blocks = device.Calls<UpdateConstantBlock>(int64_t(read));
                const auto matrices = device.Calls<SetCustomObjectMatrices>(int64_t(read));
                const auto names = device.Calls<SetBufferName>(int64_t(read));
                const auto draws = device.Calls<Draw>(int64_t(read));
                ASSERT_EQ(blocks.size(), keptFrame ? kCalls : 0u);
                // The four lists must be equally long, because the loop below uses one index for
                // all of them.
                ASSERT_EQ(matrices.size(), blocks.size());
                ASSERT_EQ(names.size(), blocks.size());
                ASSERT_EQ(draws.size(), blocks.size());
                for (size_t i = 0; i < blocks.size(); ++i) {
                    EXPECT_EQ(blocks[i].id, read * kCalls + i);
                    EXPECT_EQ(blocks[i].bytes, bytesOf(read, i)) << i;
                    EXPECT_EQ(matrices[i].matrices[0], float(read * 1000 + i)) << i;
                    // The last of the 48 floats is checked along with the first, so a copy cut
                    // short would be noticed.
                    EXPECT_EQ(matrices[i].matrices[47], float(read * 1000 + i + 47)) << i;
                    EXPECT_EQ(names[i].name, nameOf(read, i)) << i;
                    EXPECT_EQ(draws[i].draw.instances, i + 1) << i;
                }
            }
        }
        // The span and the typed lists agree on every kept record.
        size_t fromSpan = 0;
        for (const DeviceRecordEntry& e : device.Records())
            if (const auto* name = std::get_if<SetBufferName>(&e.call)) {
                // Every kept frame holds exactly 600 names in call order, so the running count
                // modulo 600 is the call's number within its frame.
                EXPECT_EQ(name->name, nameOf(e.frame, fromSpan % kCalls));
                ++fromSpan;
            }
        // Keeping everything gives 6 * 600 = 3600 names; keeping two frames gives 1200.
        EXPECT_EQ(fromSpan, (kept == 0 ? 6 : kept) * kCalls);
        EXPECT_EQ(device.InvalidCallCount(), 0u);
    }
}

// The draw count kept as calls are recorded answers what a walk over the
// kept records would: for the frame being recorded, the one just finished,
// older ones (dropped or kept) and after the records are forgotten.
TEST(RecordingDevice, DrawCallCountAgreesWithTheKeptRecords) {
    for (const uint32_t kept : {0u, kRecordingDeviceShippedKeptFrames}) {
        SCOPED_TRACE(kept);
        RecordingDeviceConfig configuration;
        configuration.keptFrames = kept;
        RecordingGraphicsDevice device(configuration);
        const BufferHandle b = device.CreateBuffer(36, 0);
        // Counts the slow way, taking each record whose name begins with "Draw" as a draw.
        // DrawCallCount has to match this without walking the list.
        const auto walked = [&](uint64_t frame) {
            uint64_t draws = 0;
            for (const DeviceRecordEntry& e : device.Records())
                if (e.frame == frame && std::string_view(DeviceRecord_Name(e.call)).starts_with("Draw")) ++draws;
            return draws;
        };
        for (int frame = 0; frame < 5; ++frame) {
            device.BeginFrame();
            // Frame f makes f + 1 draws, so a count taken from the wrong frame gives a different
            // number.
            for (int i = 0; i <= frame; ++i) device.Draw({b, {}, 0, 0, 3, 1});
            // Frame 4 is left open on purpose, so the checks below cover a frame still being
            // recorded.
            if (frame < 4) device.EndFrame();
        }
        for (uint64_t frame = 0; frame <= 5; ++frame) {
            // With two frames kept, finished frames 2 and 3 and the open frame 4 remain, with 3, 4
            // and 5 draws. Frames 0 and 1 were dropped and frame 5 has not started, so those give
            // 0.
            const uint64_t expected = kept == 0 || frame >= 2 ? (frame < 5 ? frame + 1 : 0) : 0;
            EXPECT_EQ(walked(frame), expected) << frame;
            EXPECT_EQ(device.DrawCallCount(frame), expected) << frame;
        }
        // Forgetting the records must reset the counts as well, for the open frame too. Frame 4 is
        // still current afterwards, so the next draw makes its count 1, not 6.
        device.ClearRecords();
        for (uint64_t frame : {3u, 4u}) EXPECT_EQ(device.DrawCallCount(frame), 0u) << frame;
        device.Draw({b, {}, 0, 0, 3, 1});
        EXPECT_EQ(device.DrawCallCount(4), 1u);
        device.EndFrame();
        EXPECT_EQ(device.DrawCallCount(4), 1u);
        EXPECT_EQ(device.DrawCallCount(5), 0u);
        EXPECT_EQ(device.InvalidCallCount(), 0u);
    }
}

TEST(RecordingDevice, KeepsEveryFrameUnlessToldOtherwise) {
    RecordingGraphicsDevice device;
    for (int frame = 0; frame < 5; ++frame) {
        device.BeginFrame();
        device.EndFrame();
    }
    // With the default configuration even the first frame's record is still there after five
    // frames.
    EXPECT_EQ(device.Calls<device_call::BeginFrame>().size(), 5u);
}

// Follows one texture slot through its whole life: destroyed, held back for the rest of the frame,
// then issued again under a new generation while the old handle stays invalid.
TEST(RecordingDevice, DestroyedTextureIsInvalidUntilAndAfterFrameEnd) {
    RecordingGraphicsDevice device;
    device.BeginFrame();
    const TextureHandle texture = device.CreateTexture(conformance::TextureDesc(4, 4, 1, 4));
    ASSERT_TRUE(device.DestroyTexture(texture));
    {
        // Captured in a scope of its own, so the count of 1 covers this call alone and the second
        // capture further down starts from nothing.
        LogCapture log;
        EXPECT_FALSE(device.SetTextureSamplerState(texture, DeviceSamplerDesc{}));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "SetTextureSamplerState: invalid texture handle {index " +
                                                std::to_string(texture.index) + ", generation " +
                                                std::to_string(texture.generation) + "}");
    }
    // The freed slot must not be taken again before the frame ends, so this texture has to get
    // another index.
    const TextureHandle sameFrame = device.CreateTexture(conformance::TextureDesc(4, 4, 1, 4));
    EXPECT_NE(sameFrame.index, texture.index);

    device.EndFrame();
    const TextureHandle next = device.CreateTexture(conformance::TextureDesc(4, 4, 1, 4));
    // EndFrame releases the slot and the next creation takes it. Only the generation now separates
    // the two handles, and that is what keeps the old one from destroying the new texture.
    EXPECT_EQ(next.index, texture.index);
    EXPECT_NE(next.generation, texture.generation);
    LogCapture log;
    EXPECT_FALSE(device.DestroyTexture(texture));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("DestroyTexture"));
    EXPECT_NE(device.TextureBytes(next), nullptr);  // the new texture is untouched
    // One invalid call from each half of the test; the device's counter runs across both log
    // captures.
    EXPECT_EQ(device.InvalidCallCount(), 2u);
}

TEST(RecordingDevice, RecordsTypedCallsInOrderAndIsReachedThroughTheAccessor) {
    RecordingGraphicsDevice device;
    // The setter returns the device it replaces. The test keeps that and puts it back at the end,
    // because the local device is destroyed on return and the global accessor would be left
    // pointing at it.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    EXPECT_EQ(GetGraphicsDevice(), &device);
    GetGraphicsDevice()->RegisterConstantBlock(7, 1088);
    GetGraphicsDevice()->SetStereoTarget(3);
    const TextureHandle texture = device.CreateTexture(conformance::TextureDesc(2, 2, 1, 4));
    DeviceSamplerDesc sampler;
    sampler.filter = 2;
    sampler.wrapU = 1;
    sampler.mipBias = -0.5f;
    device.SetTextureSamplerState(texture, sampler);
    EXPECT_EQ(CallNames(device), (std::vector<std::string>{"RegisterConstantBlock", "SetStereoTarget",
                                                           "CreateTexture", "SetTextureSamplerState"}));
    const auto block = ExpectCall<RegisterConstantBlock>(device);
    EXPECT_EQ(block.id, 7u);
    EXPECT_EQ(block.size, 1088u);
    const auto set = ExpectCall<SetTextureSamplerState>(device);
    EXPECT_EQ(set.texture, texture);
    EXPECT_EQ(set.desc.filter, 2);
    EXPECT_EQ(set.desc.wrapU, 1);
    // Exact comparison is fine here: -0.5 has an exact float value and is only copied.
    EXPECT_EQ(set.desc.mipBias, -0.5f);
    EXPECT_EQ(SetGraphicsDevice(previous), &device);
}

TEST(RecordingDevice, RecordsBelongToTheFrameTheyWereMadeIn) {
    RecordingGraphicsDevice device;
    device.BeginFrame();
    device.RenderCapturePass(1);
    device.EndFrame();
    device.BeginFrame();
    // The second frame is still open, so this also shows that records can be read by frame number
    // before EndFrame.
    device.RenderCapturePass(2);
    EXPECT_EQ(device.CurrentFrame(), 1u);
    EXPECT_EQ(CallNames(device, 0),
              (std::vector<std::string>{"BeginFrame", "RenderCapturePass", "EndFrame"}));
    ASSERT_EQ(device.Calls<RenderCapturePass>(1).size(), 1u);
    EXPECT_EQ(device.Calls<RenderCapturePass>(1)[0].passCode, 2);
}

TEST(RecordingDevice, FrameDumpPrintsOneNamedLinePerCall) {
    RecordingGraphicsDevice device;
    device.BeginFrame();
    const TextureHandle texture = device.CreateTexture(conformance::TextureDesc(2, 1, 1, 4));
    const uint8_t texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two texels of four bytes each make up the eight bytes, which the readback below has to
    // return unchanged.
    device.UpdateTexture(texture, 0, {0, 0, 0, 2, 1, 1}, texels, sizeof(texels));
    device.BindTexture(0, texture, {});
    const BufferHandle vertices = device.CreateBuffer(36, 1);
    device.Draw({vertices, {}, 4, 0, 3, 1});
    uint8_t out[8] = {};
    const ReadbackDeviceHandle readback = device.CreateReadback(sizeof(out));
    device.ReadbackTexture(readback, texture, {0, 0, 0, 2, 1, 1, 0, 0}, out);
    // Waiting completes the readback within this call, so `out` is filled and the dump shows
    // status 1 even though readbacks were not set as finished.
    device.PollReadback(readback, true);
    device.EndFrame();
    EXPECT_EQ(std::memcmp(out, texels, sizeof(out)), 0);
    // The text is compared as a whole, so a new, renamed or reordered field in any of these
    // records changes this test. Handles print as index and generation, and the first of each kind
    // is {0,1}.
    EXPECT_EQ(device.DumpFrame(0),
              "BeginFrame\n"
              "CreateTexture width=2 height=1 depth=1 slices=1 format=8 dimension=2 mipCount=1 samples=1 "
              "result=texture{0,1}\n"
              "UpdateTexture texture=texture{0,1} mip=0 box={0,0,0 2x1x1} size=8\n"
              "BindTexture unit=0 texture=texture{0,1} sampler=null\n"
              "CreateBuffer size=36 usage=1 result=buffer{0,1}\n"
              "Draw vertices=buffer{0,1} indices=null topology=4 first=0 count=3 instances=1\n"
              "CreateReadback size=8 result=readback{0,1}\n"
              "ReadbackTexture request=readback{0,1} texture=texture{0,1} region={0,0,0 2x1x1} mip 0 face 0\n"
              "PollReadback request=readback{0,1} wait=true status=1\n"
              "EndFrame\n");
    // EndFrame has moved on to frame 1, where nothing has been recorded yet; an empty frame dumps
    // as an empty string.
    EXPECT_EQ(device.DumpFrame(1), "");
}

// A record's dump line may show a field through its parts, element by
// element, as a count, or not at all; each reads as the lines tools compare.
TEST(RecordingDevice, DumpLineShowsEachFieldAsItsRecordSays) {
    // The handles are made by hand and no device is involved: a line is built from the record's
    // own fields, without looking anything up.
    const TextureHandle texture{0, 1};
    const BufferHandle buffer{2, 1};
    DeviceTextureDesc desc = conformance::TextureDesc(4, 2, 1, 4);
    desc.deviceFlags = 2;
    EXPECT_EQ(DeviceRecord_Describe(ValidateTextureDesc{desc, false}),
              "ValidateTextureDesc width=4 height=2 depth=1 slices=1 format=8 dimension=2 mipCount=1 samples=1 "
              "deviceFlags=2 accepted=false");
    // An array of plain numbers repeats its field name for each element.
    EXPECT_EQ(DeviceRecord_Describe(DepthSurfaceRectOp{texture, 1, {5, 6, 7, -8}}),
              "DepthSurfaceRectOp texture=texture{0,1} part=1 value=5 value=6 value=7 value=-8");
    // Attachments and subpasses appear only as counts, 2 and 1, while their contents stay out of
    // the line.
    EXPECT_EQ(DeviceRecord_Describe(BeginRenderPass{16, 8, std::vector<DeviceAttachmentRecord>(2),
                                                    std::vector<DeviceSubpassRecord>(1), true}),
              "BeginRenderPass width=16 height=8 attachments=2 subpasses=1 began=true");
    DeviceStreamSet streams;
    streams.header = 9;
    streams.count = 2;
    EXPECT_EQ(DeviceRecord_Describe(DrawStreams{streams, std::vector<DrawRange>(3), 5, true}),
              "DrawStreams header=9 count=2 ranges=3 layout=5 drawn=true");
    // The data pointer would differ from run to run.
    const uint8_t byte = 0;
    // The pointer is passed in but has no part in the expected line.
    EXPECT_EQ(DeviceRecord_Describe(UploadBufferRange{buffer, 4, 8, &byte, 1, 2, 64, 3}),
              "UploadBufferRange buffer=buffer{2,1} offset=4 size=8 mode=1 flags=2 bufferBytes=64 options=3");
}

TEST(RecordingDevice, AnswersComeFromItsConfiguration) {
    RecordingGraphicsDevice device;
    device.SetAnsweredEyeRect(0, {1, 2, 3, 4});
    device.SetAnsweredEyeRect(1, {5, 6, 7, 8});
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = kDeviceKindMultiView; });
    EXPECT_EQ(device.GetEyeRect(2).x, 1.0f);  // mono reads eye 0
    EXPECT_EQ(device.GetEyeRect(1).x, 5.0f);
    EXPECT_EQ(device.GetCapabilities().deviceKind, kDeviceKindMultiView);
    // The granted format reaches the caller through the out parameter, while the record keeps the
    // 4 that was asked for. A test can thus tell a request from the answer to it.
    device.SetGrantedRenderTextureFormat(9);
    RenderTextureDesc desc;
    desc.colorFormat = 4;
    uint32_t granted = 0;
    device.CreateRenderSurface(desc, &granted);
    EXPECT_EQ(granted, 9u);
    EXPECT_EQ(ExpectCall<CreateRenderSurface>(device).desc.colorFormat, 4u);
}

TEST(RecordingDevice, ReadbackStaysInFlightUntilFinishedOrWaited) {
    RecordingGraphicsDevice device;
    const BufferHandle buffer = device.CreateBuffer(4, 0);
    const uint8_t bytes[4] = {9, 8, 7, 6};
    device.UpdateBuffer(buffer, 0, bytes, 4);
    uint8_t out[4] = {};
    const ReadbackDeviceHandle r = device.CreateReadback(4);
    device.ReadbackBuffer(r, buffer, 0, 4, out);
    // Polling without waiting does not complete an unfinished request, so the status stays in
    // flight and the target is still all zeros.
    device.PollReadback(r, false);
    EXPECT_EQ(device.GetReadbackStatus(r), kReadbackInFlight);
    EXPECT_EQ(out[0], 0);
    // The setting alone delivers nothing; it is the next poll that copies the bytes and moves the
    // status to done.
    device.SetReadbacksFinished(true);
    device.PollReadback(r, false);
    EXPECT_EQ(device.GetReadbackStatus(r), kReadbackDone);
    EXPECT_EQ(out[3], 6);
}

TEST(RecordingDevice, BadDescriptionsCreateNothing) {
    RecordingGraphicsDevice device;
    LogCapture log;
    // Each row breaks one rule: zero or negative extents, a zero depth, two refused formats, one
    // side too long, and a total too large. The last row asks for 2^14 * 2^14 * 2048 = 2^39
    // texels, more than 32 bits can count.
    const struct {
        int32_t width, height, depth, slices;
        uint32_t format;
    } cases[] = {{0, 4, 1, 1, 8},
                 {4, -1, 1, 1, 8},
                 {4, 4, 0, 1, 8},
                 {4, 4, 1, 1, 0},
                 {4, 4, 1, 1, 100000},
                 {1 << 20, 4, 1, 1, 8},
                 {1 << 14, 1 << 14, 1, 2048, 8}};
    for (const auto& c : cases) {
        DeviceTextureDesc desc;
        desc.width = c.width;
        desc.height = c.height;
        desc.depth = c.depth;
        desc.slices = c.slices;
        desc.format = c.format;
        EXPECT_TRUE(device.CreateTexture(desc).IsNull())
            << c.width << "x" << c.height << " format " << c.format;
    }
    EXPECT_TRUE(device.CreateBuffer(0, 0).IsNull());
    // The largest 64-bit size must be refused outright; rounding it up or adding to it would wrap
    // to a small number.
    EXPECT_TRUE(device.CreateBuffer(UINT64_MAX, 0).IsNull());
    // Seven textures and two buffers, with one message for each refusal.
    EXPECT_EQ(log.Count(), 9u);
    EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kTexture), 0u);
}

}  // namespace
}  // namespace orrery
