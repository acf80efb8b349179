/*
 * Carries script calls over to compute programs and dispatch programs: it checks the arguments,
 * turns managed strings, arrays and buffers into native values, and passes them on. Compute
 * programs bind textures, buffers and resources per kernel index, while dispatch programs file
 * them under a name id and choose an entry by name when they run. Parameters for both kinds go
 * through the Set overloads, with SetArray on top for arrays. A null program raises through
 * Required. Other bad input is treated case by case: some calls raise, some log, and some return
 * without effect. ComputeProgramBindings lists the functions under which scripts reach them.
 */
#include "bindings/gfx/compute_program_bindings.h"

#include <cstring>

#include "gfx/gfx_report.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/textures/builtin_textures.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Element type for vector arrays. Its size, 16 bytes, is what SetArray multiplies by the element
// count, so it must hold exactly four floats.
struct Vector4 {
    float v[4];
};
// Element type for matrix arrays, 64 bytes per matrix; the same size rule applies.
struct Matrix4 {
    float m[16];
};

// Raises for a null program and otherwise returns it, so the check can sit inside an expression.
// Callers dereference the result at once and depend on the raise not coming back.
template <class Program>
Program* Required(Program* program) {
    Script_RequireObject(program, "program");
    return program;
}

// Gives a default handle both for a null buffer and for one without a device buffer. Setters built
// on it therefore accept null and store that default handle instead of raising.
BufferHandle HandleOf(const GpuBufferObject* buffer) {
    return buffer != nullptr && buffer->device != nullptr ? buffer->device->handle : BufferHandle{};
}

// The byte count is the total for the data, not the size of one element; an array of three vectors
// arrives here as 48.
void Set(ComputeProgram* program, int32_t nameId, int32_t kind, int32_t bytes, const void* data) {
    ComputeProgram_SetParam(Required(program), nameId, kind, bytes, data);
}
// Takes the element count as well, and DispatchProgram_SetParam expects the data before the byte
// count, the reverse of the compute call. Single values pass a count of 1.
void Set(DispatchProgram* program, int32_t nameId, int32_t kind, int32_t bytes, const void* data, int32_t count) {
    DispatchProgram_SetParam(Required(program), nameId, kind, data, bytes, count);
}

// An array argument seen in place for the call.
template <class T, class Program>
void SetArray(Program* program, int32_t nameId, int32_t kind, const ScriptArraySpan* values) {
    // A null managed array is treated as an empty one, so it reaches Set with a count and byte
    // size of 0 and does not raise here.
    const ScriptArraySpan none{nullptr, 0};
    LabeledArray<T> view;
    LabeledArray_InitView(values != nullptr ? values : &none, &view);
    // Three Vector4 elements give a count of 3 and 3 * 16 = 48 bytes; five floats give 5 and 20.
    const int32_t count = int32_t(view.count);
    const int32_t bytes = count * int32_t(sizeof(T));
    // The choice has to be made at compile time, because the two Set overloads take different
    // numbers of arguments and the branch not taken would fail to compile.
    if constexpr (std::is_same_v<Program, ComputeProgram>)
        Set(program, nameId, kind, bytes, view.data);
    else
        Set(program, nameId, kind, bytes, view.data, count);
    // The view is given up only after Set has read from it; view.data must not be used past this
    // point.
    LabeledArray_Free(view);
}

// Copies the text into a std::string, so it stays valid after the temporary ScriptTextArg is gone.
std::string Marshal(const ScriptStringView* text) {
    ScriptTextArg arg(text);
    return std::string(arg.c_str(), arg.size());
}

// Binds the texture (its surfaces made first when it is a render texture
// without any); a bad mip binds mip 0 and raises after the bind.
void BindTextureChecked(ComputeProgram* program, int32_t kernel, int32_t nameId, TextureBase* texture, int32_t mip,
                        int32_t textureId) {
    // The cast gives null for textures that are not render targets, and those skip this step.
    if (auto* target = dynamic_cast<RenderTargetTexture*>(texture); target != nullptr && !target->HasSurfaces())
        RenderTargetTexture_CreateSurfaces(target);
    const int32_t mipCount = texture->mipCount;
    // With 4 mips, 0 to 3 are valid, and both -1 and 4 count as bad.
    const bool badMip = mip < 0 || mip >= mipCount;
    // The last argument is true when sRGB reading is off. The bind reports failure for a kernel
    // that is out of range.
    const bool bound = ComputeProgram_BindTexture(program, kernel, nameId, textureId, texture->TextureDimension(),
                                                  badMip ? 0 : mip, texture->srgbActive == 0);
    // Tested before the mip, so when both are bad the script sees the kernel error.
    if (!bound)
        Script_RaiseArgumentError("Kernel index %d is out of range (the program has %llu kernels)", kernel,
                                  static_cast<unsigned long long>(program->kernels.count));
    // By now mip 0 is bound, so a script that catches this error still has a usable texture. The
    // message names the texture's instance id, even when a surface handle was bound.
    if (badMip)
        Script_RaiseArgumentError("Mip level %d of texture %d is out of range (it has %d mips)", mip,
                                  texture->instanceId, mipCount);
}

}  // namespace

// Single values are passed by the address of the parameter, which exists only for the length of
// this call.
void ComputeProgram_SetFloat(ComputeProgram* p, int32_t id, float v) { Set(p, id, kProgramParamFloat, 4, &v); }
void ComputeProgram_SetInt(ComputeProgram* p, int32_t id, int32_t v) { Set(p, id, kProgramParamInt, 4, &v); }
// Reads 16 bytes, so the pointer must lead to four floats.
void ComputeProgram_SetVector(ComputeProgram* p, int32_t id, const float* v) { Set(p, id, kProgramParamVector, 16, v); }
// Reads 64 bytes, that is sixteen floats.
void ComputeProgram_SetMatrix(ComputeProgram* p, int32_t id, const float* m) { Set(p, id, kProgramParamMatrix, 64, m); }
// An array uses the same kind as a single value of its element type; for compute programs just the
// byte size tells the two apart.
void ComputeProgram_SetFloats(ComputeProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<float>(p, id, kProgramParamFloat, a);
}
void ComputeProgram_SetInts(ComputeProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<int32_t>(p, id, kProgramParamInt, a);
}
void ComputeProgram_SetVectorArray(ComputeProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<Vector4>(p, id, kProgramParamVector, a);
}
void ComputeProgram_SetMatrixArray(ComputeProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<Matrix4>(p, id, kProgramParamMatrix, a);
}
// The dispatch setters mirror the compute ones, with an explicit count of 1 for a single value.
void DispatchProgram_SetFloat(DispatchProgram* p, int32_t id, float v) { Set(p, id, kProgramParamFloat, 4, &v, 1); }
void DispatchProgram_SetInt(DispatchProgram* p, int32_t id, int32_t v) { Set(p, id, kProgramParamInt, 4, &v, 1); }
void DispatchProgram_SetVector(DispatchProgram* p, int32_t id, const float* v) {
    Set(p, id, kProgramParamVector, 16, v, 1);
}
void DispatchProgram_SetMatrix(DispatchProgram* p, int32_t id, const float* m) {
    Set(p, id, kProgramParamMatrix, 64, m, 1);
}
// Here the element count travels along with the byte size, both worked out in SetArray.
void DispatchProgram_SetFloats(DispatchProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<float>(p, id, kProgramParamFloat, a);
}
void DispatchProgram_SetInts(DispatchProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<int32_t>(p, id, kProgramParamInt, a);
}
void DispatchProgram_SetVectorArray(DispatchProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<Vector4>(p, id, kProgramParamVector, a);
}
void DispatchProgram_SetMatrixArray(DispatchProgram* p, int32_t id, const ScriptArraySpan* a) {
    SetArray<Matrix4>(p, id, kProgramParamMatrix, a);
}

// Turns the name into a property id and looks that up among the program's kernels. A negative
// index raises, so the value returned is 0 or above; ComputeProgram_HasKernel does the same lookup
// for scripts that want to ask without an error.
int32_t ComputeProgram_FindKernel(ComputeProgram* program, const ScriptStringView* name) {
    Required(program);
    const std::string text = Marshal(name);
    const int32_t kernel = ComputeProgram_FindKernelIndex(program, PropertyId_FromName(text.c_str()));
    if (kernel < 0) Script_RaiseArgumentError("Kernel '%s' not found", text.c_str());
    return kernel;
}

bool ComputeProgram_HasKernel(ComputeProgram* program, const ScriptStringView* name) {
    Required(program);
    const std::string text = Marshal(name);
    return ComputeProgram_FindKernelIndex(program, PropertyId_FromName(text.c_str())) >= 0;
}

// Binds the whole texture by its instance id. A null texture raises, whereas
// ComputeProgram_SetBuffer accepts a null buffer.
void ComputeProgram_SetTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, TextureBase* texture,
                               int32_t mip) {
    Required(program);
    Script_RequireObject(texture, "texture");
    BindTextureChecked(program, kernel, nameId, texture, mip, texture->instanceId);
}

// Binds one surface of a render texture, chosen by element, by passing the surface handle in place
// of the instance id.
void ComputeProgram_SetTextureElement(ComputeProgram* program, int32_t kernel, int32_t nameId,
                                      TextureBase* texture, int32_t mip, int32_t element) {
    Required(program);
    Script_RequireObject(texture, "texture");
    auto* target = dynamic_cast<RenderTargetTexture*>(texture);
    // The surfaces must exist before a handle can be asked for. BindTextureChecked makes the same
    // test again, which then finds them present.
    if (target != nullptr && !target->HasSurfaces()) RenderTargetTexture_CreateSurfaces(target);
    uint32_t handle = 0;
    if (target != nullptr) RenderTexture_GetSurfaceHandle(target, &handle, element);
    // A texture that is not a render target, or an element without a surface, leaves the handle at
    // 0. The call then ends quietly, before the kernel and mip are looked at.
    if (handle == 0) return;
    BindTextureChecked(program, kernel, nameId, texture, mip, int32_t(handle));
}

// Looks up the built-in id first, so an unknown id is reported ahead of a bad kernel.
// DispatchProgram_SetBuiltinTexture ignores an unknown id, but here it raises.
void ComputeProgram_SetBuiltinTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, uint32_t builtinId) {
    Required(program);
    BuiltinResourceRecord record{};
    if (!BuiltinResource_Find(builtinId, &record))
        Script_RaiseArgumentError("Built-in texture id 0x%08X is not a built-in texture", builtinId);
    // Built-in textures are bound at mip 0 with the linear flag off.
    if (!ComputeProgram_BindTexture(program, kernel, nameId, int32_t(record.value), int32_t(record.dimension), 0,
                                    false))
        Script_RaiseArgumentError("Kernel index %d is out of range (the program has %llu kernels)", kernel,
                                  static_cast<unsigned long long>(program->kernels.count));
}

void ComputeProgram_SetBuffer(ComputeProgram* program, int32_t kernel, int32_t nameId, GpuBufferObject* buffer) {
    ComputeProgram_BindBuffer(Required(program), kernel, nameId, HandleOf(buffer));
}

// Three checks in a fixed order: device capability, then resource, then kernel index. A device
// without the capability ends the call silently, even if the other arguments are bad; the later
// two log an error against the program and return without raising.
void ComputeProgram_SetKernelResource(ComputeProgram* program, int32_t kernel, int32_t nameId,
                                      ResourceObject* resource) {
    Required(program);
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    // The feature bits are widened before the shift, since shifting a 32-bit value by 32 is
    // undefined. Feature bits of 8 alone give 0x800000000, and shifting that right by 35 leaves 1,
    // so the capability is present.
    const uint64_t word = uint64_t(caps.featureBits) << 32 | caps.capabilityBits;
    if (((word >> kKernelResourceCapabilityBit) & 1u) == 0) return;
    if (resource == nullptr || resource->deviceHandle.IsNull()) {
        Gfx_Report(kLogKindError, program->instanceId,
                   "The resource given to compute program " + Gfx_ObjectName(program) + " has no device resource");
        return;
    }
    // The sign is tested before the cast, because a negative index would turn into a huge size_t.
    if (kernel < 0 || size_t(kernel) >= program->kernelStates.size()) {
        Gfx_Report(kLogKindError, program->instanceId,
                   "Kernel index " + std::to_string(kernel) + " is out of range for compute program " +
                       std::to_string(program->instanceId));
        return;
    }
    // Keeps the handle's index under the name id, so a second call with the same kernel and name
    // replaces the first.
    program->kernelStates[size_t(kernel)].resources[nameId] = resource->deviceHandle.index;
}

// Constant buffers belong to the program as a whole, so there is no kernel argument. A null buffer
// is passed on as a default handle.
void ComputeProgram_SetConstantBuffer(ComputeProgram* program, int32_t nameId, GpuBufferObject* buffer,
                                      int32_t offset, int32_t size) {
    ConstantBufferTable_Set(&Required(program)->constantBuffers, nameId, HandleOf(buffer), offset, size);
}

void ComputeProgram_GetThreadGroupSizes(ComputeProgram* program, int32_t kernel, uint32_t* x, uint32_t* y,
                                        uint32_t* z) {
    *x = *y = *z = 0;
    // The outputs are already zeroed here, so they read 0 when a null program raises too. The
    // sizes are filled in only once a variant has been found.
    Required(program);
    ComputeKernelVariant variant{};
    if (ComputeProgram_FindVariant(program, kernel, &variant) == nullptr)
        Script_RaiseArgumentError("Kernel index %d is out of range (the program has %llu kernels)", kernel,
                                  static_cast<unsigned long long>(program->kernels.count));
    *x = variant.groupSizes[0];
    *y = variant.groupSizes[1];
    *z = variant.groupSizes[2];
}

// Answers false for a kernel that has no variant, where ComputeProgram_GetThreadGroupSizes raises.
// When there is one, both of its words must be nonzero for the answer to be true.
bool ComputeProgram_IsKernelSupported(ComputeProgram* program, int32_t kernel) {
    ComputeKernelVariant variant{};
    if (ComputeProgram_FindVariant(Required(program), kernel, &variant) == nullptr || variant.secondWord == 0)
        return false;
    return variant.firstWord != 0;
}

// A float holds whole numbers exactly up to 16777216; a count of 16777217 would come back as
// 16777216.
float ComputeProgram_KernelCountAsFloat(ComputeProgram* program) {
    // Read as unsigned: a count past 2^31 stays positive.
    return static_cast<float>(static_cast<uint32_t>(Required(program)->kernels.count));
}

// The group counts are converted to unsigned and handed on. The check for zero sizes exists for
// dispatch programs, not here.
void ComputeProgram_Dispatch(ComputeProgram* program, int32_t kernel, int32_t x, int32_t y, int32_t z) {
    ComputeProgram_DispatchGroups(Required(program), kernel, uint32_t(x), uint32_t(y), uint32_t(z));
}

// The group counts come from the buffer, starting at the given offset, instead of from the script.
void ComputeProgram_DispatchIndirect(ComputeProgram* program, int32_t kernel, GpuBufferObject* arguments,
                                     uint32_t offset) {
    ComputeProgram_DispatchFromBuffer(Required(program), kernel, HandleOf(arguments), offset);
}

// Files a record under the name id, replacing an earlier one. It holds the texture's instance id,
// its dimension and a flag that is 1 when sRGB reading is off; no surfaces are created here,
// unlike in the compute version.
void DispatchProgram_SetTexture(DispatchProgram* program, int32_t nameId, TextureBase* texture) {
    Required(program);
    Script_RequireObject(texture, "texture");
    program->textures[nameId] = DispatchTextureRecord{nameId, uint32_t(texture->instanceId),
                                                      uint32_t(texture->TextureDimension()),
                                                      uint8_t(texture->srgbActive == 0 ? 1 : 0)};
}

void DispatchProgram_SetBuiltinTexture(DispatchProgram* program, int32_t nameId, uint32_t builtinId) {
    Required(program);
    BuiltinResourceRecord record{};
    if (!BuiltinResource_Find(builtinId, &record)) return;
    program->textures[nameId] = DispatchTextureRecord{nameId, record.value, 2, 0};
}

// A null buffer overwrites the entry with the index of a default handle; it does not remove the
// entry.
void DispatchProgram_SetBuffer(DispatchProgram* program, int32_t nameId, GpuBufferObject* buffer) {
    Required(program)->buffers[nameId] = HandleOf(buffer).index;
}

// Takes the handle's value directly, for callers without a buffer object. The handle pointer is
// checked first, so if both are null the error is about the handle.
void DispatchProgram_SetBufferHandle(DispatchProgram* program, int32_t nameId, const uint32_t* handle) {
    Script_RequireObject(handle, "handle");
    Required(program)->buffers[nameId] = *handle;
}

void DispatchProgram_SetConstantBuffer(DispatchProgram* program, int32_t nameId, GpuBufferObject* buffer,
                                       int32_t offset, int32_t size) {
    ConstantBufferTable_Set(&Required(program)->constantBuffers, nameId, HandleOf(buffer), offset, size);
}

// Passing null keeps an object set earlier under the same id, so this call cannot be used to clear
// one.
void DispatchProgram_SetObject(DispatchProgram* program, int32_t nameId, EngineObject* object) {
    Required(program);
    if (object != nullptr) program->objects[nameId] = object;
}

void DispatchProgram_SetPassName(DispatchProgram* program, const ScriptStringView* name) {
    Required(program);
    const std::string text = Marshal(name);
    ShortString_Assign(program->passName, text.data(), text.size());
}

// Runs the named entry with sizes given by the script. The empty buffer handle and offset 0 go in
// the places that DispatchProgram_DispatchIndirect fills, while that one passes zeros for the
// sizes.
void DispatchProgram_Dispatch(DispatchProgram* program, const ScriptStringView* entry, int32_t width,
                              int32_t height, int32_t depth, EngineObject* camera) {
    Required(program);
    // One zero is enough to refuse the call: 8 by 8 by 0 raises before the entry name is even
    // converted.
    if (width == 0 || height == 0 || depth == 0)
        Script_RaiseArgumentError("Dispatch of program '%s' needs a width, height and depth above 0",
                                  program->GetName());
    // Held in a local because the run call receives a bare pointer into it.
    const std::string name = Marshal(entry);
    DispatchProgram_Run(program, name.c_str(), uint32_t(width), uint32_t(height), uint32_t(depth), BufferHandle{}, 0,
                        camera);
}

void DispatchProgram_DispatchIndirect(DispatchProgram* program, const ScriptStringView* entry,
                                      GpuBufferObject* arguments, uint32_t offset, EngineObject* camera) {
    Required(program);
    // This must come before the size check: a null buffer object also gives a null handle, so the
    // raise keeps the next test from dereferencing it.
    if (HandleOf(arguments).IsNull())
        Script_RaiseArgumentError("The argument buffer of program '%s' has no device buffer", program->GetName());
    // Compares the buffer's whole size: 2 elements of 4 bytes make 8 and raise, while 3 of 4 make
    // exactly 12 and pass.
    if (arguments->elementCount * arguments->elementSize < kDispatchArgumentBytes)
        Script_RaiseArgumentError("The argument buffer of program '%s' holds fewer than 12 bytes",
                                  program->GetName());
    const std::string name = Marshal(entry);
    DispatchProgram_Run(program, name.c_str(), 0, 0, 0, HandleOf(arguments), offset, camera);
}

// A new entry point has to be added to this list to be part of the table handed out. The array
// setters also name the position and element type of their array argument: position 2, counting
// the program as 0 and the name id as 1.
BindingTable ComputeProgramBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ComputeProgram_SetFloat),
        ORRERY_ENTRY_POINT(ComputeProgram_SetInt),
        ORRERY_ENTRY_POINT(ComputeProgram_SetVector),
        ORRERY_ENTRY_POINT(ComputeProgram_SetMatrix),
        ORRERY_ENTRY_POINT_WITH(ComputeProgram_SetFloats, ArrayArgument<2, float>{}),
        ORRERY_ENTRY_POINT_WITH(ComputeProgram_SetInts, ArrayArgument<2, int32_t>{}),
        ORRERY_ENTRY_POINT_WITH(ComputeProgram_SetVectorArray, ArrayArgument<2, Vector4>{}),
        ORRERY_ENTRY_POINT_WITH(ComputeProgram_SetMatrixArray, ArrayArgument<2, Matrix4>{}),
        ORRERY_ENTRY_POINT(DispatchProgram_SetFloat),
        ORRERY_ENTRY_POINT(DispatchProgram_SetInt),
        ORRERY_ENTRY_POINT(DispatchProgram_SetVector),
        ORRERY_ENTRY_POINT(DispatchProgram_SetMatrix),
        ORRERY_ENTRY_POINT_WITH(DispatchProgram_SetFloats, ArrayArgument<2, float>{}),
        ORRERY_ENTRY_POINT_WITH(DispatchProgram_SetInts, ArrayArgument<2, int32_t>{}),
        ORRERY_ENTRY_POINT_WITH(DispatchProgram_SetVectorArray, ArrayArgument<2, Vector4>{}),
        ORRERY_ENTRY_POINT_WITH(DispatchProgram_SetMatrixArray, ArrayArgument<2, Matrix4>{}),
        ORRERY_ENTRY_POINT(ComputeProgram_FindKernel),
        ORRERY_ENTRY_POINT(ComputeProgram_HasKernel),
        ORRERY_ENTRY_POINT(ComputeProgram_SetTexture),
        ORRERY_ENTRY_POINT(ComputeProgram_SetTextureElement),
        ORRERY_ENTRY_POINT(ComputeProgram_SetBuiltinTexture),
        ORRERY_ENTRY_POINT(ComputeProgram_SetBuffer),
        ORRERY_ENTRY_POINT(ComputeProgram_SetKernelResource),
        ORRERY_ENTRY_POINT(ComputeProgram_SetConstantBuffer),
        ORRERY_ENTRY_POINT(ComputeProgram_GetThreadGroupSizes),
        ORRERY_ENTRY_POINT(ComputeProgram_IsKernelSupported),
        ORRERY_ENTRY_POINT(ComputeProgram_KernelCountAsFloat),
        ORRERY_ENTRY_POINT(ComputeProgram_Dispatch),
        ORRERY_ENTRY_POINT(ComputeProgram_DispatchIndirect),
        ORRERY_ENTRY_POINT(DispatchProgram_SetTexture),
        ORRERY_ENTRY_POINT(DispatchProgram_SetBuiltinTexture),
        ORRERY_ENTRY_POINT(DispatchProgram_SetBuffer),
        ORRERY_ENTRY_POINT(DispatchProgram_SetBufferHandle),
        ORRERY_ENTRY_POINT(DispatchProgram_SetConstantBuffer),
        ORRERY_ENTRY_POINT(DispatchProgram_SetObject),
        ORRERY_ENTRY_POINT(DispatchProgram_SetPassName),
        ORRERY_ENTRY_POINT_NULL_TARGET(DispatchProgram_Dispatch),
        ORRERY_ENTRY_POINT_NULL_TARGET(DispatchProgram_DispatchIndirect),
    };
    // The table is static, so it is built on the first call and remains valid after the function
    // returns.
    return kTable;
}

}  // namespace orrery
