// The GPU buffer object's entry points as scripts call them on a started
// library: every device call lands on the recording device, bad ranges
// raise before any of them, and release gives back exactly what the object
// owns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/gpu_buffer_object.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Creates and drives buffers through their entry points and compares the outcome with what a
// recording graphics device saw: the calls it logged and the bytes it holds. Most checks clear the
// device's records just before the call under test, so that buffer creation and earlier calls are
// not counted. Capability 14 is switched by hand because the validity of some buffers depends on
// it.
class GpuBufferCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null device.
        ASSERT_NE(device, nullptr);
    }
    GpuBufferObject* Create(int32_t count, int32_t kind, int32_t stride, uint32_t flags) {
        return Call<GpuBufferObject*>("GpuBufferObject_Create", count, kind, stride, flags);
    }
    // Returns a copy of the device's bytes, or an empty vector when the device does not know the
    // handle. The buffer object must still be alive, since the handle is read from it.
    std::vector<uint8_t> DeviceBytes(const GpuBufferObject* buffer) {
        const std::vector<uint8_t>* bytes = device->BufferBytes(buffer->device->handle);
        return bytes != nullptr ? *bytes : std::vector<uint8_t>();
    }
    // A managed byte array kept alive for the test, as the managed caller's
    // local would keep it.
    ScriptObject* Bytes(const std::vector<uint8_t>& values) {
        ScriptObject* array = nullptr;
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                           ScriptBuiltinClasses->byteClass,
                                                           static_cast<uint32_t>(values.size())));
        // An empty vector may have a null data pointer, which memcpy must not be given even for a
        // size of 0.
        if (!values.empty()) std::memcpy(ScriptArray_Data(array), values.data(), values.size());
        return runtime->Keep(array);
    }
    // Changes bit 14 only and leaves the other capability bits as they are.
    void SetCapability14(bool on) {
        EditCapabilities(*device, [on](DeviceCapabilities& c) {
            c.capabilityBits = on ? (c.capabilityBits | (1u << 14)) : (c.capabilityBits & ~(1u << 14));
        });
    }

    RecordingGraphicsDevice* device = nullptr;
};

TEST_F(GpuBufferCallsTest, CreationSetsTheUsageModeAndValidity) {
    SetCapability14(false);
    GpuBufferObject* plain = Create(4, 0, 16, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Call<uint32_t>("GpuBufferObject_GetUsage", plain), 0u);
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsStructured", plain));
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", plain));
    GpuBufferObject* dynamic = Create(4, 1, 16, 0);
    EXPECT_EQ(Call<uint32_t>("GpuBufferObject_GetUsage", dynamic), 0x10u);  // kind 1 adds bit 4
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", dynamic));          // which needs capability 14
    // Four elements of 16 bytes. The buffer is created on the device although the object does not
    // count as valid.
    EXPECT_EQ(ExpectLastCall<device_call::CreateBuffer>(*device).size, 64u);
    uint32_t id = 0;
    Call<void>("GpuBufferObject_GetId", plain, &id);
    EXPECT_EQ(id, plain->id);
    EXPECT_NE(id, 0u);

    GpuBufferObject* counted = Create(4, 4, 4, 0x80);
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsStructured", counted));
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", counted));  // bit 0x80 needs capability 14
    SetCapability14(true);
    // Validity is worked out at the time of the call: the same object becomes valid as soon as the
    // device reports the capability.
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", counted));
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", static_cast<GpuBufferObject*>(nullptr)));

    // The last pair is the overflow case: 0x10000 x 0x10000 is 2 to the 32nd, which would wrap to
    // 0 bytes in 32 bits.
    for (auto [count, stride] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {0x10000, 0x10000}}) {
        SCOPED_TRACE(std::to_string(count) + " x " + std::to_string(stride));
        EXPECT_EQ(RaisedClass<GpuBufferObject*>("GpuBufferObject_Create", count, 0, stride, 0u),
                  "System.ArgumentException");
    }
    // The buffer of kind 1, invalid at the start, has become valid as well without being created
    // again.
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", dynamic));
    Call<void>("GpuBufferObject_Release", plain);
    Call<void>("GpuBufferObject_Release", dynamic);
    Call<void>("GpuBufferObject_Release", counted);
}

TEST_F(GpuBufferCallsTest, UploadsTakeTheModesDevicePathAndLandAtTheBufferStart) {
    // The bytes run from 1 to 32, so each is different and none is zero; a copy from or to the
    // wrong offset shows up.
    std::vector<uint8_t> source(32);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i + 1);

    GpuBufferObject* structured = Create(8, 4, 4, 0);
    device->ClearRecords();
    // The four numbers are data start, buffer start, count and element size. With 1, 2, 3 and 4
    // the call reads from source byte 4, writes at buffer byte 8 and moves 12 bytes; all are
    // different, so swapped arguments would be noticed.
    Call<void>("GpuBufferObject_SetData", structured, static_cast<const void*>(source.data()), int32_t{1},
               int32_t{2}, int32_t{3}, int32_t{4});
    const auto range = ExpectCall<device_call::UploadBufferRange>(*device);
    EXPECT_EQ(range.buffer, structured->device->handle);
    EXPECT_EQ(range.offset, 8u);  // buffer start x size
    EXPECT_EQ(range.size, 12u);   // count x size
    // The device gets a pointer into the caller's own memory, with no copy in between.
    EXPECT_EQ(range.data, source.data() + 4);
    EXPECT_EQ(range.mode, 1u);
    EXPECT_EQ(range.flags, 0u);
    EXPECT_EQ(range.bufferBytes, 32u);
    EXPECT_EQ(range.options, 0u);
    // A structured buffer goes through the range upload alone; the plain buffer below does the
    // opposite.
    ExpectCallCount<device_call::UpdateBuffer>(*device, 0);
    std::vector<uint8_t> bytes = DeviceBytes(structured);
    // Buffer bytes 8 to 19 hold source bytes 4 to 15.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 20),
              std::vector<uint8_t>(source.begin() + 4, source.begin() + 16));

    GpuBufferObject* plain = Create(8, 0, 4, 0);
    device->ClearRecords();
    Call<void>("GpuBufferObject_SetDataManaged", plain, Bytes(source), int32_t{1}, int32_t{2}, int32_t{3},
               int32_t{4});
    const auto update = ExpectCall<device_call::UpdateBuffer>(*device);
    EXPECT_EQ(update.buffer, plain->device->handle);
    EXPECT_EQ(update.offset, 8u);
    EXPECT_EQ(update.size, 12u);
    ExpectCallCount<device_call::UploadBufferRange>(*device, 0);
    bytes = DeviceBytes(plain);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 20),
              std::vector<uint8_t>(source.begin() + 4, source.begin() + 16));

    // Read back through the device into a managed array, at its data start.
    ScriptObject* target = Bytes(std::vector<uint8_t>(16, 0));
    // The same numbers the other way round: 12 bytes from buffer byte 8 go to array byte 4, which
    // just fills the 16 byte array and leaves its first element at zero.
    Call<void>("GpuBufferObject_GetData", plain, target, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4});
    const uint8_t* read = reinterpret_cast<const uint8_t*>(ScriptArray_Data(target));
    EXPECT_EQ(std::vector<uint8_t>(read + 4, read + 16), std::vector<uint8_t>(source.begin() + 4, source.begin() + 16));
    EXPECT_EQ(read[0], 0);
    Call<void>("GpuBufferObject_Release", structured);
    Call<void>("GpuBufferObject_Release", plain);
}

TEST_F(GpuBufferCallsTest, BadRangesRaiseTheValidatorsErrorAndReachNoDevice) {
    GpuBufferObject* buffer = Create(8, 4, 4, 0);
    ScriptObject* sixteen = Bytes(std::vector<uint8_t>(16, 7));
    const uint8_t raw[64] = {};
    struct Case {
        const char* name;
        int32_t dataStart, bufferStart, count, elementSize;
        bool managed;
    };
    // Each case breaks one limit. 6 + 3 elements pass the buffer's 8, and 0x7FFFFFFF x 4 does not
    // fit in 32 bits. For the 16 byte array, (3 + 2) x 4 is 20 bytes and 2 x 16 is 32; both would
    // fit in the 32 byte buffer, so it is the array's own length that refuses them.
    const Case cases[] = {
        {"negative data start", -1, 0, 1, 4, false},
        {"negative count", 0, 0, -1, 4, false},
        {"past the buffer", 0, 6, 3, 4, false},
        {"element size 0", 0, 0, 1, 0, false},
        {"byte count past 32 bits", 0, 0, 0x7FFFFFFF, 4, false},
        {"past the managed array", 3, 0, 2, 4, true},
        {"wider elements than the array holds", 0, 0, 2, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->ClearRecords();
        // Only the managed call can check the source's length, since a raw pointer carries none;
        // that is why the array cases use it.
        const std::string raised =
            c.managed ? RaisedClass("GpuBufferObject_SetDataManaged", buffer, sixteen, c.dataStart, c.bufferStart,
                                    c.count, c.elementSize)
                      : RaisedClass("GpuBufferObject_SetData", buffer, static_cast<const void*>(raw), c.dataStart,
                                    c.bufferStart, c.count, c.elementSize);
        EXPECT_EQ(raised, "System.ArgumentException");
        // Reading back has to refuse the same ranges, or it would write past the end of the
        // script's array.
        if (c.managed) {
            EXPECT_EQ(RaisedClass("GpuBufferObject_GetData", buffer, sixteen, c.dataStart, c.bufferStart, c.count,
                                  c.elementSize),
                      "System.ArgumentException");
        }
        // The range is checked before the device is touched, so a refused call leaves no partial
        // copy.
        ExpectCallCount<device_call::UploadBufferRange>(*device, 0);
        ExpectCallCount<device_call::UpdateBuffer>(*device, 0);
        ExpectCallCount<device_call::ReadbackBuffer>(*device, 0);
    }
    // A null object does nothing, whatever the range.
    Call<void>("GpuBufferObject_SetData", static_cast<GpuBufferObject*>(nullptr), static_cast<const void*>(raw),
               int32_t{-1}, int32_t{0}, int32_t{1}, int32_t{4});
    Call<void>("GpuBufferObject_Release", buffer);
}

TEST_F(GpuBufferCallsTest, CountersNamesAndNativePointersGoToTheDeviceBuffer) {
    SetCapability14(true);
    // Flag 0x40 gives this buffer a counter; the target is made without one.
    GpuBufferObject* counted = Create(4, 0, 4, 0x40);
    GpuBufferObject* target = Create(4, 0, 4, 0);
    device->ClearRecords();

    Call<void>("GpuBufferObject_SetCounterValue", counted, uint32_t{9});
    Call<void>("GpuBufferObject_SetCounterValue", target, uint32_t{9});  // no counter
    // Two calls but one record: setting the value on a buffer without a counter is dropped
    // quietly.
    ExpectCallCount<device_call::SetBufferCounterValue>(*device, 1);
    EXPECT_EQ(ExpectCall<device_call::SetBufferCounterValue>(*device).value, 9u);

    // One value is negative and the other needs more than 32 bits, so a narrowed or unsigned
    // argument would change them.
    Call<void>("GpuBufferObject_SetCounterRange", counted, int64_t{-1}, int64_t{1} << 40);
    const auto range = ExpectCall<device_call::SetBufferCounterRange>(*device);
    EXPECT_EQ(range.first, -1);
    EXPECT_EQ(range.second, int64_t{1} << 40);
    Call<void>("GpuBufferObject_SetCounterA", counted, int64_t{5});
    EXPECT_EQ(ExpectCall<device_call::SetBufferCounterStart>(*device).value, 5);

    struct Case {
        int32_t offset;
        bool logged;
    };
    // Offset 6 is logged and offset 8 is not, yet both reach the device unchanged: the log entry
    // does not stop the copy.
    for (const Case c : {Case{6, true}, Case{8, false}}) {
        SCOPED_TRACE(c.offset);
        device->ClearRecords();
        // Made anew for each case, so the count covers a single copy.
        LogCapture log;
        Call<void>("GpuBufferObject_CopyCount", counted, target, c.offset);
        const auto copy = ExpectCall<device_call::CopyBufferCounter>(*device);
        EXPECT_EQ(copy.source, counted->device->handle);
        EXPECT_EQ(copy.destination, target->device->handle);
        EXPECT_EQ(copy.offset, static_cast<uint32_t>(c.offset));
        // Fatal on a mismatch, because the checks below read the first entry and there might be
        // none.
        ASSERT_EQ(log.Count(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(log.Entries()[0].line, 238);
            EXPECT_EQ(log.Entries()[0].kind, 0x200);
        }
    }
    device->ClearRecords();
    Call<void>("GpuBufferObject_CopyCount", target, counted, int32_t{0});  // the source has no counter
    Call<void>("GpuBufferObject_CopyCount", counted, static_cast<GpuBufferObject*>(nullptr), int32_t{0});
    ExpectCallCount<device_call::CopyBufferCounter>(*device, 0);

    const std::u16string name = u"particles";
    const ScriptStringView view = View(name);
    Call<void>("GpuBufferObject_SetName", counted, &view);
    EXPECT_EQ(ExpectCall<device_call::SetBufferName>(*device).name, "particles");
    EXPECT_NE(Call<void*>("GpuBufferObject_GetNativePointer", counted), nullptr);
    EXPECT_EQ(Call<void*>("GpuBufferObject_GetNativePointer", static_cast<GpuBufferObject*>(nullptr)), nullptr);
    Call<void>("GpuBufferObject_Release", counted);
    Call<void>("GpuBufferObject_Release", target);
}

// Notes each buffer it is told about. The pointers serve for comparison only, as the object is on
// its way out when they are recorded.
class CountingListener : public GpuBufferObjectListener {
public:
    void OnBufferReleased(GpuBufferObject* buffer) override { seen.push_back(buffer); }
    std::vector<GpuBufferObject*> seen;
};

TEST_F(GpuBufferCallsTest, ReleaseTellsTheListenersAndGivesBackOnlyWhatTheObjectOwns) {
    // Baseline for the last check, which shows that every buffer object made here is gone again.
    const uint64_t before = GpuBufferObject_LiveCount();
    GpuBufferObject* own = Create(4, 0, 4, 0);
    CountingListener listener;
    // The caller owns the nodes, so they have to outlive the registration. Two nodes with the same
    // listener count as two registrations, and the listener is told twice.
    GpuBufferListenerNode nodes[2];
    GpuBufferObject_AddListener(own, &nodes[0], &listener);
    GpuBufferObject_AddListener(own, &nodes[1], &listener);
    // Taken before the release, since the object can no longer be read afterwards.
    const BufferHandle handle = own->device->handle;
    device->ClearRecords();
    Call<void>("GpuBufferObject_Release", own);
    EXPECT_EQ(listener.seen, (std::vector<GpuBufferObject*>{own, own}));
    // The release unlinks the nodes, so none of them still points into the old list.
    EXPECT_EQ(nodes[0].next, nullptr);
    EXPECT_EQ(ExpectCall<device_call::DestroyBuffer>(*device).buffer, handle);
    EXPECT_EQ(device->BufferBytes(handle), nullptr);

    // Around a mesh's buffer: the owner's reference is dropped, the device
    // buffer stays the owner's.
    GpuBufferObject* mesh = Create(4, 0, 4, 0);
    auto* owner = new (MemoryLabel_Allocate(sizeof(GpuBufferOwnerBlock), 8, kGpuBufferObjectLabel, __FILE__,
                                            __LINE__)) GpuBufferOwnerBlock(kGpuBufferObjectLabel);
    GpuBufferObject* wrapped =
        GpuBufferObject_CreateForOwner(owner, 0, mesh->device, mesh->elementCount, mesh->elementSize, 0);
    // The owner starts with one reference and the wrapping object adds its own.
    EXPECT_EQ(owner->refHeader.count.load(), 2u);
    EXPECT_TRUE(Call<bool>("GpuBufferObject_IsValid", wrapped));
    // The wrapping object asks its owner each time, so a change of the owner's state alone makes
    // it invalid.
    owner->state = kGpuBufferOwnerUnavailable;
    EXPECT_FALSE(Call<bool>("GpuBufferObject_IsValid", wrapped));
    device->ClearRecords();
    Call<void>("GpuBufferObject_Release", wrapped);
    ExpectCallCount<device_call::DestroyBuffer>(*device, 0);
    EXPECT_EQ(owner->refHeader.count.load(), 1u);
    // The device buffer outlives the wrapper and stays in use by the mesh object that made it.
    EXPECT_NE(device->BufferBytes(mesh->device->handle), nullptr);
    // Drops the owner's last reference. The device buffer is not affected and goes with the mesh
    // object's release below.
    FactoryObject_Release(owner);
    Call<void>("GpuBufferObject_Release", mesh);
    Call<void>("GpuBufferObject_Release", static_cast<GpuBufferObject*>(nullptr));
    EXPECT_EQ(GpuBufferObject_LiveCount(), before);
}

}  // namespace
}  // namespace orrery
