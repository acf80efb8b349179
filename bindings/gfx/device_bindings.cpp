/*
 * Gives scripts flat functions over the graphics device and over property sheets, and lists them
 * in one table that can be read or registered. Each call fetches the device afresh, so no device
 * pointer is kept here. Buffers travel as packed 64-bit words that are unpacked on the way back
 * in, while sheets travel as plain pointers. A sheet is created, filled by the setters, which also
 * submit it, and finally released by the script side. Flags go back as 0 or 1 bytes.
 */
#include "bindings/gfx/device_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "scripting/text_script_support.h"
#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/render_settings.h"
#include "render/device/device_matrix.h"
#include "scripting/entry_point_shapes.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace script {
namespace {

constexpr uint16_t kScriptPropertySheetLabel = 2;
// The device kinds whose answer depends on the capability record.
constexpr int32_t kGatedKindA = 11;
constexpr int32_t kGatedKindB = 17;

// A buffer handle crosses to scripts as one opaque word.
uint64_t Pack(BufferHandle handle) { return handle.index | (static_cast<uint64_t>(handle.generation) << 32); }
// The low 32 bits are the index and the high 32 bits the generation: index 5 of generation 2
// travels as 0x0000000200000005. This must stay the exact inverse of Pack, or a word held by a
// script would name another buffer.
BufferHandle Unpack(uint64_t word) {
    BufferHandle handle;
    handle.index = static_cast<uint32_t>(word);
    handle.generation = static_cast<uint32_t>(word >> 32);
    return handle;
}

// One element of the script's descriptor array, read in place through the view. Order and width of
// the fields are therefore a contract with the script side: four 32-bit integers, 16 bytes, which
// the assertion below holds fixed.
struct VertexChannelDescriptor {
    int32_t channel;
    int32_t format;
    int32_t dimension;
    int32_t stream;
};
static_assert(sizeof(VertexChannelDescriptor) == 16);

void PropertySheet_SetArrayProperty(PropertySheet* sheet, int32_t nameId, int kind, const void* data, uint32_t count) {
    PropertySheet_SetArray(sheet, nameId, kind, data, count);
}
// An object value of a sheet is the texture handle it names.
void PropertySheet_SetObjectProperty(PropertySheet* sheet, int32_t nameId, uint64_t value) {
    // The script's word is 64 bits wide, but the low 32 bits alone are passed on as the texture
    // handle.
    PropertySheet_SetTextureHandle(sheet, nameId, static_cast<uint32_t>(value));
}

// A negative count or stride, or a size past 2^31 - 1, makes no buffer.
uint64_t GraphicsBuffer_Create(int32_t count, int32_t stride, uint8_t flag) {
    // Multiplied in 64 bits so that the limit can be tested: 65536 elements of 65536 bytes give
    // 4294967296, which is refused, where a 32-bit product would have overflowed. A count or
    // stride of 0 passes the test and still reaches the device.
    const int64_t size = static_cast<int64_t>(count) * stride;
    if (count < 0 || stride < 0 || size > INT32_MAX) return 0;
    GraphicsDevice* device = GetGraphicsDevice();
    const DeviceBufferDescriptor descriptor{size, stride, flag != 0 ? 1 : 2, 4, 0, 0};
    const BufferHandle buffer = GraphicsDevice_CreateBuffer(device, &descriptor);
    // No script data is at hand yet, hence the null source and zero length.
    // GraphicsBuffer_UpdateRegions is the entry point that brings contents later.
    GraphicsDevice_SetBufferData(device, buffer, nullptr, 0);
    return Pack(buffer);
}
uint8_t GraphicsBuffer_Release(uint64_t buffer) {
    return GraphicsDevice_ReleaseBuffer(GetGraphicsDevice(), Unpack(buffer)) ? 1 : 0;
}
uint8_t GraphicsBuffer_UpdateRegions(uint64_t buffer, const DeviceBufferRegion* regions, int32_t n, int32_t a,
                                     int32_t b) {
    return GraphicsDevice_UpdateBufferRegions(GetGraphicsDevice(), Unpack(buffer), regions, n, int64_t{a},
                                              int64_t{b}, 1)
               ? 1
               : 0;
}

// The count passed on is at most the view's length (a negative one: 0).
void PropertySheet_SetVectorArrayAndSubmit(PropertySheet* sheet, int32_t nameId, const ScriptArraySpan* view,
                                           int32_t count) {
    // Tested before the view is wrapped, so a call without a sheet neither reads the array nor
    // submits anything.
    if (sheet == nullptr) return;
    const LabeledArray<PropertyVectorElement> values = TextScript_WrapView<PropertyVectorElement>(view);
    // The sign is tested before the cast, since -1 as an unsigned 64-bit number would be huge and
    // would select the whole view. With a view of 4 elements, a count of 10 gives 4, a count of 3
    // gives 3 and a count of -1 gives 0.
    const uint64_t n = count < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(count), values.count);
    PropertySheet_SetArrayProperty(sheet, nameId, kPropertyKindVector, values.data, static_cast<uint32_t>(n));
    GraphicsDevice_SubmitPropertySheet(GetGraphicsDevice(), sheet);
}

// One running offset over every descriptor; a channel outside the table
// writes no entry, though its size still counts.
uint32_t VertexLayout_FromDescriptors(const ScriptArraySpan* view) {
    // Starts zeroed, so channels that no descriptor names reach the device as zero entries. When
    // two descriptors name the same channel, the later one overwrites the entry.
    VertexChannelTable table{};
    uint8_t offset = 0;
    for (const VertexChannelDescriptor& d : TextScript_WrapView<VertexChannelDescriptor>(view)) {
        const uint8_t format = static_cast<uint8_t>(d.format & 0xFF);
        const uint8_t dimension = static_cast<uint8_t>(d.dimension & 0xFF);
        if (d.channel >= 0 && d.channel < kVertexChannelCount)
            table.channels[d.channel] = {static_cast<uint8_t>(d.stream & 0xFF), offset, format,
                                         static_cast<uint8_t>(dimension & 0xF)};
        // Moves on by the size of the whole channel. With a format of 4 bytes per component,
        // dimensions 3 and then 2 are placed at offsets 0 and 12, and the next channel would start
        // at 20. The order of the descriptors thus decides the offsets.
        offset = static_cast<uint8_t>(offset + VertexFormat_ComponentSize(format) * dimension);
    }
    return GraphicsDevice_GetVertexLayout(GetGraphicsDevice(), &table);
}

// Allocates raw memory under the script label, builds the sheet in it with the same label, and
// hands it to scripts before returning it. A failed allocation gives null and skips both later
// steps. PropertySheet_Release is the matching call that gives the reference back.
PropertySheet* PropertySheet_Create() {
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(PropertySheet), 8, kScriptPropertySheetLabel, 0,
                               __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    PropertySheet* sheet = LabeledArrays4_Init(block, kScriptPropertySheetLabel);
    PropertySheet_HandToScripts(sheet);
    return sheet;
}
uint8_t PropertySheet_SetObjectsAndSubmit(PropertySheet* sheet, const int32_t* ids, const uint64_t* values,
                                          int32_t n) {
    if (sheet == nullptr) return 0;
    // The arrays run in parallel, ids[i] naming the property that takes values[i]. If either is
    // null, or n is 0 or less, nothing is set, yet the sheet is still submitted with what it
    // already holds.
    if (ids != nullptr && values != nullptr)
        for (int32_t i = 0; i < n; ++i) PropertySheet_SetObjectProperty(sheet, ids[i], values[i]);
    return GraphicsDevice_SubmitPropertySheet(GetGraphicsDevice(), sheet) ? 1 : 0;
}
uint8_t PropertySheet_Submit(PropertySheet* sheet) {
    return GraphicsDevice_SubmitPropertySheet(GetGraphicsDevice(), sheet) ? 1 : 0;
}
void PropertySheet_Release(PropertySheet* sheet) {
    // Gives up one reference through the sheet's header instead of freeing the block here, as the
    // sheet is reference counted.
    if (sheet != nullptr) RefCounted_Release(&sheet->refHeader);
}

void Device_SetScissorRect(const DeviceViewport* rect) {
    // A null rectangle leaves the scissor as it was; turning it off is the job of
    // Device_DisableScissor.
    if (rect != nullptr) GraphicsDevice_SetScissorRect(GetGraphicsDevice(), rect);
}
void Device_DisableScissor() { GraphicsDevice_DisableScissor(GetGraphicsDevice()); }
uint8_t Device_IsScissorEnabled() { return GraphicsDevice_IsScissorEnabled(GetGraphicsDevice()) ? 1 : 0; }
uint64_t Device_ObjectOperation(const void* object) { return GraphicsDevice_ObjectOperation(GetGraphicsDevice(), object); }
int32_t Device_SetObjectState(const void* object, int32_t state) {
    return GraphicsDevice_SetObjectState(GetGraphicsDevice(), object, state);
}
// For the two gated kinds the capability record gives the answer; any other kind answers 1 without
// consulting it.
uint8_t Device_KindGatedFlag() {
    const int32_t kind = GetGraphicsDevice()->GetBackendKind();
    if (kind == kGatedKindA || kind == kGatedKindB) return g_capabilityRecord.supportsDynamicResolution;
    return 1;
}
int32_t Device_GetIntSetting() { return GraphicsDevice_GetIntSetting(GetGraphicsDevice()); }
void Device_SetSecondIntSetting(int32_t value) { GraphicsDevice_SetSecondIntSetting(GetGraphicsDevice(), value); }
int32_t Device_SetIntSetting(int32_t value) { return GraphicsDevice_SetIntSetting(GetGraphicsDevice(), value); }
int32_t Device_RefreshAndReapply() {
    GraphicsDevice* device = GetGraphicsDevice();
    // The refresh comes first, so the setting written back is the one the device reports after it,
    // not a value read earlier.
    GraphicsDevice_Refresh(device);
    return GraphicsDevice_SetIntSetting(device, GraphicsDevice_GetIntSetting(device));
}
void Device_GetViewport(DeviceViewport* out) { GraphicsDevice_GetViewport(GetGraphicsDevice(), out); }
// The qualified name is essential: unqualified, the call would find this function itself and
// recurse without end.
void Device_GetProjectionMatrix(float* out) { orrery::Device_GetProjectionMatrix(out); }
void Device_GetDeviceProjectionMatrix(float* out) { orrery::Device_GetDeviceProjectionMatrix(GetGraphicsDevice(), out); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The numbers in the property sheet entry are parameter positions counted from 0: 1 and 2 are ids
// and values, and 3 is n, the count that both arrays share. They must be changed together with the
// function's parameter list.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(GraphicsBuffer_Create),
    ORRERY_SCRIPT_ENTRY(GraphicsBuffer_Release),
    ORRERY_SCRIPT_ENTRY(GraphicsBuffer_UpdateRegions),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetVectorArrayAndSubmit),
    ORRERY_SCRIPT_ENTRY(VertexLayout_FromDescriptors),
    ORRERY_SCRIPT_ENTRY(PropertySheet_Create),
    ORRERY_SCRIPT_ENTRY_WITH(PropertySheet_SetObjectsAndSubmit, NullAddress<1, 2>{}, ArrayCount<1, 3>{},
                             ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY(PropertySheet_Submit),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(PropertySheet_Release),
    ORRERY_SCRIPT_ENTRY(Device_SetScissorRect),
    ORRERY_SCRIPT_ENTRY(Device_DisableScissor),
    ORRERY_SCRIPT_ENTRY(Device_IsScissorEnabled),
    ORRERY_SCRIPT_ENTRY(Device_ObjectOperation),
    ORRERY_SCRIPT_ENTRY(Device_SetObjectState),
    ORRERY_SCRIPT_ENTRY(Device_KindGatedFlag),
    ORRERY_SCRIPT_ENTRY(Device_GetIntSetting),
    ORRERY_SCRIPT_ENTRY(Device_SetSecondIntSetting),
    ORRERY_SCRIPT_ENTRY(Device_SetIntSetting),
    ORRERY_SCRIPT_ENTRY(Device_RefreshAndReapply),
    ORRERY_SCRIPT_ENTRY(Device_GetViewport),
    ORRERY_SCRIPT_ENTRY(Device_GetProjectionMatrix),
    ORRERY_SCRIPT_ENTRY(Device_GetDeviceProjectionMatrix),
};

}  // namespace

BindingTable DeviceBindings_Table() { return kBindings; }

// Registers the same array that DeviceBindings_Table returns, so a new entry point needs adding in
// one place.
void DeviceBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
