// The entry points that reach the graphics device directly, as scripts call
// them on a started library over the recording device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/gfx/device_bindings.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "render/device/device_matrix.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

// Calls the graphics entry points as scripts do and checks what arrived at a device that keeps a
// typed record of its calls. Records add up within a test, so the checks use totals, the latest
// record or a count taken beforehand, and set-up clears whatever the library's start left. Buffers
// and layouts are judged by the arguments the device received, property sheets by their contents
// and number of submissions. Rectangles and matrices are compared with what the native getters
// return.
class DeviceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = Library_RecordingDevice();
        // A fatal failure in set-up makes the test framework skip the body, so the tests can use
        // the pointer without checking it.
        ASSERT_NE(device, nullptr);
        device->ClearRecords();
    }
    RecordingGraphicsDevice* device = nullptr;
};

TEST_F(DeviceCallsTest, EveryEntryPointIsFoundByName) {
    // A name entered twice with different functions fails here too, since the lookup can return
    // only one of them.
    for (const BindingEntry& entry : DeviceBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(DeviceCallsTest, BuffersAreDescribedThenFilledAndBadSizesMakeNone) {
    // Three elements of 12 bytes make the 36 bytes checked below. The last argument selects the
    // buffer kind: 0 gives kind 2 here, and 1 gives kind 1 further down.
    const uint64_t buffer = Call<uint64_t>("GraphicsBuffer_Create", 3, 12, uint8_t{0});
    ASSERT_NE(buffer, 0u);
    const auto made = device->Calls<device_call::CreateDescribedBuffer>();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].size, 36u);
    EXPECT_EQ(made[0].stride, 12u);
    EXPECT_EQ(made[0].kind, 2u);
    EXPECT_EQ(made[0].alignment, 4u);
    EXPECT_EQ(made[0].reservedA, 0u);
    EXPECT_EQ(made[0].reservedB, 0u);
    // Creation also sends a data call that carries no bytes, only the request to zero the
    // contents.
    const auto filled = device->Calls<device_call::SetBufferData>();
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].buffer, made[0].result);
    EXPECT_EQ(filled[0].size, 0u);
    EXPECT_EQ(filled[0].zeroed, 1);
    EXPECT_EQ(device->Records().size(), 2u);  // the descriptor, then the data

    Call<uint64_t>("GraphicsBuffer_Create", 10, 16, uint8_t{1});
    EXPECT_EQ(device->Calls<device_call::CreateDescribedBuffer>().back().kind, 1u);
    EXPECT_EQ(device->Calls<device_call::CreateDescribedBuffer>().back().size, 160u);

    // Regions a and b are widened with their sign; the last argument is 1.
    const uint8_t bytes[4] = {9, 8, 7, 6};
    const DeviceBufferRegion region{bytes, 0, 4};
    // The base of 8 moves the write, so the first source byte, 9, ends up at byte 8 of the buffer.
    // The -1 has to arrive as -1 and not as a large positive number.
    EXPECT_EQ(Call<uint8_t>("GraphicsBuffer_UpdateRegions", buffer, &region, 1, 8, -1), 1);
    const auto updates = device->Calls<device_call::UpdateBufferRegions>();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].base, 8);
    EXPECT_EQ(updates[0].reserved, -1);
    EXPECT_EQ(updates[0].mode, 1);
    // The device knows the buffer by the handle in its own create record, so that one is used to
    // read the bytes, not the value returned to the script.
    const BufferHandle handle = made[0].result;
    EXPECT_EQ((*device->BufferBytes(handle))[8], 9);
    EXPECT_EQ(Call<uint8_t>("GraphicsBuffer_Release", buffer), 1);

    const size_t before = device->Records().size();
    // Two cases have a negative factor. In the third, 65536 times 65536 is 2 to the power of 32,
    // which would wrap to 0 in 32 bits and look like an empty buffer, so the product has to be
    // checked in a wider type.
    for (auto [count, stride] : {std::pair{-1, 4}, std::pair{4, -1}, std::pair{65536, 65536}})
        EXPECT_EQ(Call<uint64_t>("GraphicsBuffer_Create", count, stride, uint8_t{0}), 0u);
    EXPECT_EQ(device->Records().size(), before);  // the device was not called
}

TEST_F(DeviceCallsTest, VertexLayoutsTakeOneRunningOffsetOverEveryDescriptor) {
    const int32_t f = 1;  // a two-byte component
    // Each row gives the channel, the component format, the dimension and the stream, in that
    // order.
    const int32_t descriptors[][4] = {{1, f, 0x12, 3}, {2, f, 1, 0}, {20, f, 4, 0}, {3, f, 1, 0}};
    // The length counts descriptors, 4, not the 16 integers behind them.
    ScriptArraySpan view{const_cast<int32_t*>(&descriptors[0][0]), 4};
    const uint32_t layout = Call<uint32_t>("VertexLayout_FromDescriptors", &view);
    const auto calls = device->Calls<device_call::GetVertexLayout>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].layout, layout);
    const VertexChannelTable& table = calls[0].table;
    const uint32_t size = VertexFormat_ComponentSize(f);
    EXPECT_EQ(table.channels[1].stream, 3);
    EXPECT_EQ(table.channels[1].offset, 0);
    EXPECT_EQ(table.channels[1].dimension, 2);  // low four bits of 0x12
    // The stored dimension is cut to 2, but the offset advances by the full 0x12, which is 18.
    // With two-byte components channel 2 starts at 36 and channel 3 at (18 + 1 + 4) * 2 = 46. The
    // offset does not restart for another stream, and it is kept modulo 256.
    EXPECT_EQ(table.channels[2].offset, (18 * size) % 256);
    // Channel 20 is outside the table: no entry, but its size still counts.
    EXPECT_EQ(table.channels[3].offset, (18 * size + size + 4 * size) % 256);
    // An empty span still asks the device for a layout, with every channel left at zero.
    ScriptArraySpan empty{nullptr, 0};
    Call<uint32_t>("VertexLayout_FromDescriptors", &empty);
    const auto emptyCalls = device->Calls<device_call::GetVertexLayout>();
    ASSERT_EQ(emptyCalls.size(), 2u);
    for (const VertexChannel& channel : emptyCalls.back().table.channels) EXPECT_EQ(channel.dimension | channel.offset | channel.stream, 0);
}

TEST_F(DeviceCallsTest, PropertySheetsAreSetSubmittedAndReleased) {
    PropertySheet* sheet = Call<PropertySheet*>("PropertySheet_Create");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->refHeader.label, 2);
    // The creator holds the one reference, which the release call at the end gives up.
    EXPECT_EQ(sheet->refHeader.count.load(), 1u);
    EXPECT_EQ(sheet->enabled, 1);
    std::vector<PropertyVectorElement> values = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    ScriptArraySpan view{values.data(), 2};
    Call<void>("PropertySheet_SetVectorArrayAndSubmit", sheet, 77, &view, 5);  // at most the view's length
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, 77, kPropertyKindVector), 2u);
    // A negative count stores nothing, yet the sheet is submitted all the same, hence two
    // submissions after these two calls.
    Call<void>("PropertySheet_SetVectorArrayAndSubmit", sheet, 78, &view, -3);
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, 78, kPropertyKindVector), 0u);
    EXPECT_EQ(device->Calls<device_call::SubmitPropertySheet>().size(), 2u);

    EXPECT_EQ(Call<uint8_t>("PropertySheet_SetObjectsAndSubmit", sheet, static_cast<const int32_t*>(nullptr),
                            static_cast<const uint64_t*>(nullptr), 0),
              1);  // nothing set, still submitted
    const int32_t ids[2] = {90, 91};
    const uint64_t objects[2] = {11, 12};
    // Ids and objects are paired by index, so 90 gets 11 and 91 gets 12.
    Call<uint8_t>("PropertySheet_SetObjectsAndSubmit", sheet, ids, objects, 2);
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, 91, kPropertyKindTexture), 1u);
    // Two vector calls and two object calls, the empty one included, make four.
    EXPECT_EQ(device->Calls<device_call::SubmitPropertySheet>().size(), 4u);
    EXPECT_EQ(Call<uint8_t>("PropertySheet_Submit", sheet), 1);
    Call<void>("PropertySheet_Release", sheet);
    // A null sheet must be accepted; reaching the end of the test is the check.
    Call<void>("PropertySheet_Release", static_cast<PropertySheet*>(nullptr));
}

TEST_F(DeviceCallsTest, ScissorViewportProjectionAndSettingsGoThroughTheDevice) {
    const DeviceViewport rect{1, 2, 30, 40};
    // Setting the rectangle also turns the scissor test on, with no separate call to enable it.
    Call<void>("Device_SetScissorRect", &rect);
    EXPECT_EQ(Call<uint8_t>("Device_IsScissorEnabled"), 1);
    EXPECT_EQ(device->GetScissorRect(), rect);
    Call<void>("Device_DisableScissor");
    EXPECT_EQ(Call<uint8_t>("Device_IsScissorEnabled"), 0);
    DeviceViewport viewport{9, 9, 9, 9};
    Call<void>("Device_GetViewport", &viewport);
    EXPECT_EQ(viewport, device->GetViewport());
    float projection[16], expected[16];
    // Filled with a value that stands out, so a call that writes nothing cannot pass the
    // comparison.
    for (float& v : projection) v = -7.0f;
    Call<void>("Device_GetProjectionMatrix", projection);
    Device_GetProjectionMatrix(expected);
    EXPECT_EQ(std::memcmp(projection, expected, 64), 0);
    Call<void>("Device_GetDeviceProjectionMatrix", projection);
    Device_GetDeviceProjectionMatrix(device, expected);
    EXPECT_EQ(std::memcmp(projection, expected, 64), 0);

    EXPECT_EQ(Call<int32_t>("Device_SetIntSetting", 7), 0);
    EXPECT_EQ(Call<int32_t>("Device_GetIntSetting"), 7);
    EXPECT_EQ(Call<int32_t>("Device_RefreshAndReapply"), 7);
    EXPECT_EQ(device->Calls<device_call::Refresh>().size(), 1u);
    Call<void>("Device_SetSecondIntSetting", 3);
    EXPECT_EQ(device->Calls<device_call::SetSecondIntSetting>().back().value, 3);
    int object = 0;
    EXPECT_EQ(Call<uint64_t>("Device_ObjectOperation", static_cast<const void*>(&object)),
              reinterpret_cast<uintptr_t>(&object));
    // The answer is the state being replaced: 0 the first time, then the 4 set here when 5
    // follows.
    EXPECT_EQ(Call<int32_t>("Device_SetObjectState", static_cast<const void*>(&object), 4), 0);
    EXPECT_EQ(Call<int32_t>("Device_SetObjectState", static_cast<const void*>(&object), 5), 4);

    // Kinds 11 and 17 answer the capability flag; every other kind true.
    const uint8_t saved = g_capabilityRecord.supportsDynamicResolution;
    g_capabilityRecord.supportsDynamicResolution = 0;
    for (auto [kind, expected] : {std::pair{11, 0}, std::pair{17, 0}, std::pair{12, 1}, std::pair{0, 1}}) {
        device->SetBackendKind(kind);
        EXPECT_EQ(Call<uint8_t>("Device_KindGatedFlag"), expected) << kind;
    }
    g_capabilityRecord.supportsDynamicResolution = 1;
    // The same kind answered 0 above, so the 1 here comes from the flag and not from the kind.
    device->SetBackendKind(17);
    EXPECT_EQ(Call<uint8_t>("Device_KindGatedFlag"), 1);
    device->SetBackendKind(0);
    g_capabilityRecord.supportsDynamicResolution = saved;
}

}  // namespace
}  // namespace orrery
