/*
 * Lets scripts create GPU buffers, move data in and out of them and adjust their counters and
 * names. Transfers check the range first and copy second, with separate entries for raw pointers
 * and managed arrays. Managed arrays are kept in a slot of the calling function while their data
 * pointer is in use. Counter and name calls go to the graphics device and are skipped when the
 * buffer has no device-side part.
 */
#include "bindings/gfx/gpu_buffer_object_bindings.h"

#include <cstdint>
#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/gpu_buffer_object.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The entry points receive the native buffer object; a null or released one
// (the wrapper's pointer is cleared on release) does nothing.

constexpr uint64_t kMaxBufferBytes = 0x7FFFFFFF;

// Count and stride must be positive before the casts, as a negative number would turn into a huge
// unsigned one. The product is taken in 64 bits, where two 32-bit values can't overflow. For
// example, 65536 elements of 32768 bytes make 2147483648, one over the limit, and are refused;
// with 32767 bytes they make 2147418112 and pass.
GpuBufferObject* GpuBufferObject_Create(int32_t count, int32_t kind, int32_t stride, uint32_t flags) {
    if (count <= 0 || stride <= 0 ||
        static_cast<uint64_t>(count) * static_cast<uint64_t>(stride) > kMaxBufferBytes)
        Script_RaiseArgumentError("A GPU buffer of %d elements of %d bytes cannot be made", count, stride);
    return GpuBufferObject_New(static_cast<uint64_t>(count), static_cast<uint32_t>(kind),
                               static_cast<uint64_t>(stride), flags);
}

uint32_t GpuBufferObject_GetUsage(GpuBufferObject* buffer) { return buffer != nullptr ? buffer->usage : 0; }
// Decided by the buffer's mode; the usage bits that GpuBufferObject_GetUsage returns are not
// consulted.
bool GpuBufferObject_IsStructured(GpuBufferObject* buffer) {
    return buffer != nullptr && buffer->mode == kGpuBufferModeStructured;
}
void GpuBufferObject_GetId(GpuBufferObject* buffer, uint32_t* out) { *out = buffer != nullptr ? buffer->id : 0; }

// The range checked first; a bad one raises the validator's message and
// reaches no device call.
void RequireRange(const GpuBufferObject* buffer, int64_t sourceLength, int32_t dataStart, int32_t bufferStart,
                  int32_t count, int32_t elementSize) {
    // Filled by the validator when it refuses the range, and used only on that path.
    std::string message;
    if (GpuBufferObject_ValidateRange(buffer, sourceLength, dataStart, bufferStart, count, elementSize, &message))
        return;
    ScriptError error{};
    // The message goes in as an argument to "%s", so a percent sign inside it is not taken for a
    // format.
    Script_MakeArgumentErrorFromTemplate(&error, "%s", message.c_str());
    // The callers carry on to the copy straight after this function, so they depend on this call
    // not returning.
    FatalError(&error);
}

// A managed array's length in elements of elementSize bytes.
int64_t LengthInElements(ScriptObject* array, int32_t elementSize) {
    // Converts the array's own elements to units of elementSize, rounding down. Ten 4-byte
    // elements are 40 bytes, which gives 2 units of 16 bytes; the last 8 bytes do not count.
    const uint64_t length = ManagedArray_CheckedLength(array, 0);
    // Also keeps a zero elementSize away from the division below; such a size gives a length of 0.
    if (length == 0 || elementSize <= 0) return 0;
    const uint64_t bytes = length * g_scriptRuntime.ScriptRuntime_ArrayElementSize(array);
    return static_cast<int64_t>(bytes / static_cast<uint64_t>(elementSize));
}

void GpuBufferObject_SetData(GpuBufferObject* buffer, const void* data, int32_t dataStart, int32_t bufferStart,
                             int32_t count, int32_t elementSize) {
    if (buffer == nullptr) return;
    // A null pointer is accepted when count is 0, since there is nothing to read; with any other
    // count it raises the error for "data".
    if (data == nullptr && count != 0) Script_RequireObject(data, "data");
    // A raw pointer carries no length, so -1 is passed where the managed variants pass the array's
    // real length.
    RequireRange(buffer, -1, dataStart, bufferStart, count, elementSize);
    GpuBufferObject_Upload(buffer, data, dataStart, bufferStart, count, elementSize);
}

// The managed array held for the call, its range checked in elements of
// elementSize bytes; the array's data.
void* ManagedRange(ScriptObject** held, ScriptObject* array, const GpuBufferObject* buffer, int32_t dataStart,
                   int32_t bufferStart, int32_t count, int32_t elementSize) {
    // The slot belongs to the caller, so the array stays referenced after this function returns
    // and while the caller uses the data pointer. The null check has to come before the length is
    // read, and the pointer is taken only once the range has passed.
    ScriptSlot_Store(held, array);
    Script_RequireObject(*held, "data");
    RequireRange(buffer, LengthInElements(*held, elementSize), dataStart, bufferStart, count, elementSize);
    return ScriptArray_Data(*held);
}

void GpuBufferObject_SetDataManaged(GpuBufferObject* buffer, ScriptObject* array, int32_t dataStart,
                                    int32_t bufferStart, int32_t count, int32_t elementSize) {
    if (buffer == nullptr) return;
    // Must stay in this frame until the upload is done, because data points into the array it
    // holds.
    ScriptObject* held = nullptr;
    const void* data = ManagedRange(&held, array, buffer, dataStart, bufferStart, count, elementSize);
    GpuBufferObject_Upload(buffer, data, dataStart, bufferStart, count, elementSize);
}

void GpuBufferObject_GetData(GpuBufferObject* buffer, ScriptObject* array, int32_t dataStart, int32_t bufferStart,
                             int32_t count, int32_t elementSize) {
    if (buffer == nullptr) return;
    ScriptObject* held = nullptr;
    // Same checks as for an upload, but the pointer is writable: the read puts the buffer's
    // contents into the script's array.
    void* data = ManagedRange(&held, array, buffer, dataStart, bufferStart, count, elementSize);
    GpuBufferObject_ReadRange(buffer, data, dataStart, bufferStart, count, elementSize);
}

// The device calls on the buffer's own device buffer; nothing without one.
GraphicsDevice* DeviceFor(const GpuBufferObject* buffer) {
    // Two things are needed: the buffer's device-side part and the graphics device itself. The
    // second may still be null, which is why callers test the result. A non-null result guarantees
    // that buffer->device can be used.
    if (buffer == nullptr || buffer->device == nullptr) return nullptr;
    return GetGraphicsDevice();
}

void* GpuBufferObject_GetNativePointer(GpuBufferObject* buffer) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    // Unlike the calls built on DeviceFor, a null or unbacked buffer still reaches the device,
    // with a default handle, and the device decides the answer.
    return device->GetBufferNativePointer(buffer != nullptr && buffer->device != nullptr ? buffer->device->handle
                                                                                         : BufferHandle{});
}

void GpuBufferObject_SetCounterRange(GpuBufferObject* buffer, int64_t first, int64_t second) {
    if (GraphicsDevice* device = DeviceFor(buffer)) device->SetBufferCounterRange(buffer->device->handle, first, second);
}
void GpuBufferObject_SetCounterA(GpuBufferObject* buffer, int64_t value) {
    if (GraphicsDevice* device = DeviceFor(buffer)) device->SetBufferCounterStart(buffer->device->handle, value);
}

void GpuBufferObject_SetName(GpuBufferObject* buffer, const ScriptStringView* name) {
    // The name is converted before the device is looked up, and the text must outlive the call
    // that receives its c_str pointer.
    ScriptTextArg text(name);
    if (GraphicsDevice* device = DeviceFor(buffer)) device->SetBufferName(buffer->device->handle, text.c_str());
}

void GpuBufferObject_SetCounterValue(GpuBufferObject* buffer, uint32_t value) {
    GraphicsDevice* device = DeviceFor(buffer);
    // Stricter than the other counter calls: the handle must not be null and the buffer must have
    // been given the counter usage bit. Otherwise the value is dropped without an error. The usage
    // test is safe from null because DeviceFor has already checked the buffer.
    if (device == nullptr || buffer->device->handle.IsNull() || (buffer->usage & kGpuBufferUsageCounters) == 0)
        return;
    device->SetBufferCounterValue(buffer->device->handle, value);
}

}  // namespace

namespace script {
// A misaligned offset is reported, and the copy still goes to the device.
void GpuBufferObject_CopyCount(GpuBufferObject* source, GpuBufferObject* destination, int32_t offset) {
    ::orrery::GpuBufferObject_CopyCount(source, destination, static_cast<uint32_t>(offset));
}
}  // namespace script

namespace {

// CopyCount is listed with a different macro because its wrapper sits in the script namespace,
// where it can share its name with the engine function it calls. Release and IsValid have no
// wrapper above and are listed directly.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(GpuBufferObject_Create),
    ORRERY_ENTRY_POINT_NULL_TARGET(GpuBufferObject_Release),
    ORRERY_ENTRY_POINT_NULL_TARGET(GpuBufferObject_IsValid),
    ORRERY_ENTRY_POINT(GpuBufferObject_GetUsage),
    ORRERY_ENTRY_POINT(GpuBufferObject_IsStructured),
    ORRERY_ENTRY_POINT(GpuBufferObject_GetId),
    ORRERY_ENTRY_POINT_NULL_TARGET(GpuBufferObject_SetData),
    ORRERY_ENTRY_POINT(GpuBufferObject_SetDataManaged),
    ORRERY_ENTRY_POINT(GpuBufferObject_GetData),
    ORRERY_ENTRY_POINT_NULL_TARGET(GpuBufferObject_GetNativePointer),
    ORRERY_ENTRY_POINT(GpuBufferObject_SetCounterRange),
    ORRERY_ENTRY_POINT(GpuBufferObject_SetCounterA),
    ORRERY_ENTRY_POINT(GpuBufferObject_SetName),
    ORRERY_ENTRY_POINT(GpuBufferObject_SetCounterValue),
    ORRERY_SCRIPT_ENTRY(GpuBufferObject_CopyCount),
};

}  // namespace

// Exposes the same array that is registered below, so both views stay in step.
BindingTable GpuBufferObject_Bindings() { return kBindings; }
void GpuBufferObject_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
