/*
 * Keeps the state of compute programs on the CPU side and passes their dispatches to the current
 * graphics device. A ComputeProgram holds its kernels in one array and their texture and buffer
 * bindings in a second, matched by index, so kernels are added first and then bound or dispatched
 * by that index. A DispatchProgram has no kernel list here and is run by entry name. Parameters
 * are stored as byte copies by name id. A dispatch gives the device the program's instance id and
 * the kernel or entry number, not the stored parameters or bindings.
 */
#include "gfx/compute_program.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "objects/types/class_declaration.h"
#include "services/names/property_names.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ComputeProgram, ::orrery::RootClassDescriptor_Get(), 3161, kClassStored)
ORRERY_ENGINE_CLASS(DispatchProgram, ::orrery::RootClassDescriptor_Get(), 3163, kClassStored)

ComputeProgram::ComputeProgram(uint16_t label) : EngineObject(label) { LabeledArray_Init(kernels, label); }
ComputeProgram::~ComputeProgram() { LabeledArray_FreeAndReset(kernels); }

// The pass name is set up with the keyword name label, not with the label given to the object.
DispatchProgram::DispatchProgram(uint16_t label) : EngineObject(label) {
    ShortString_InitWithLabel(passName, kKeywordNameLabel);
}
DispatchProgram::~DispatchProgram() { ShortString_Destroy(passName); }

// The enabled set is passed along with the keyword space, so one call can change both together.
uint16_t ComputeProgram_AddKeyword(ComputeProgram* program, SwitchName name) {
    return KeywordSpace_AddKeepingSet(&program->keywords, &program->enabledKeywords, name);
}
uint16_t DispatchProgram_AddKeyword(DispatchProgram* program, SwitchName name) {
    return KeywordSpace_AddKeepingSet(&program->keywords, &program->enabledKeywords, name);
}

namespace {

// Copies the bytes, so the caller's memory may go away after the call. With null data or a byte
// count of 0 or less the bytes stay empty, but the kind and element count are still recorded.
ProgramParam MakeParam(int32_t kind, const void* data, int32_t byteCount, int32_t elementCount) {
    ProgramParam param;
    param.kind = kind;
    param.elementCount = elementCount;
    if (data != nullptr && byteCount > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        param.bytes.assign(bytes, bytes + byteCount);
    }
    return param;
}

// Tests both arrays, because callers index either one with the kernel number. A negative number,
// such as the -1 of a failed name search, is refused.
bool KernelInRange(const ComputeProgram* program, int32_t kernel) {
    return kernel >= 0 && uint64_t(kernel) < program->kernels.count && size_t(kernel) < program->kernelStates.size();
}

}  // namespace

void ConstantBufferTable_Set(ConstantBufferTable* table, int32_t nameId, BufferHandle buffer, int32_t offset,
                             int32_t size) {
    (*table)[nameId] = ConstantBufferBinding{buffer, offset, size};
}

// Returns the new kernel's index, 0 for the first. Names are not checked for duplicates, and
// `groupSizes` must point at three values.
int32_t ComputeProgram_AddKernel(ComputeProgram* program, int32_t nameId, const uint32_t groupSizes[3],
                                 bool supported) {
    ComputeKernel kernel{};
    kernel.nameId = nameId;
    std::copy(groupSizes, groupSizes + 3, kernel.groupSizes);
    kernel.supported = supported ? 1 : 0;
    kernel.variantFound = 1;
    LabeledArray_PushBack(program->kernels, kernel);
    // Each kernel needs its state entry at the same index; with three kernels and two states,
    // KernelInRange would refuse index 2.
    program->kernelStates.emplace_back();
    return int32_t(program->kernels.count - 1);
}

void ComputeProgram_SetParam(ComputeProgram* program, int32_t nameId, int32_t kind, int32_t byteCount,
                             const void* data) {
    // Kinds outside 0 to 3 count single bytes. The division drops a remainder: 40 bytes of a
    // 16-byte element give a count of 2, though all 40 bytes are kept.
    const int32_t element = kind >= 0 && kind <= 3 ? kProgramParamBytes[kind] : 1;
    program->params[nameId] = MakeParam(kind, data, byteCount, byteCount / element);
}

// Takes the element count as the caller gives it. The data pointer comes before the byte count
// here, the reverse of ComputeProgram_SetParam.
void DispatchProgram_SetParam(DispatchProgram* program, int32_t nameId, int32_t kind, const void* data,
                              int32_t byteCount, int32_t elementCount) {
    program->params[nameId] = MakeParam(kind, data, byteCount, elementCount);
}

// With duplicate names the lowest index wins.
int32_t ComputeProgram_FindKernelIndex(const ComputeProgram* program, int32_t nameId) {
    for (uint64_t i = 0; i < program->kernels.count; ++i)
        if (program->kernels.data[i].nameId == nameId) return int32_t(i);
    return -1;
}

// Binding the same name again replaces the earlier texture of that kernel and leaves other kernels
// alone. False means nothing was stored.
bool ComputeProgram_BindTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, int32_t textureId,
                                int32_t dimension, int32_t mip, bool flag) {
    if (!KernelInRange(program, kernel)) return false;
    program->kernelStates[size_t(kernel)].textures[nameId] =
        ComputeTextureBinding{textureId, dimension, mip, uint8_t(flag ? 1 : 0)};
    return true;
}

bool ComputeProgram_BindBuffer(ComputeProgram* program, int32_t kernel, int32_t nameId, BufferHandle buffer) {
    if (!KernelInRange(program, kernel)) return false;
    program->kernelStates[size_t(kernel)].buffers[nameId] = buffer;
    return true;
}

// Fills the caller's `out` and returns it, or returns null and leaves `out` untouched. An
// unsupported kernel is still returned, with its supported field 0.
const ComputeKernelVariant* ComputeProgram_FindVariant(const ComputeProgram* program, int32_t kernel,
                                                       ComputeKernelVariant* out) {
    if (!KernelInRange(program, kernel)) return nullptr;
    const ComputeKernel& k = program->kernels.data[kernel];
    *out = ComputeKernelVariant{k.supported, k.variantFound, {k.groupSizes[0], k.groupSizes[1], k.groupSizes[2]}};
    return out;
}

void ComputeProgram_DispatchGroups(ComputeProgram* program, int32_t kernel, uint32_t x, uint32_t y, uint32_t z) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !KernelInRange(program, kernel)) return;
    device->DispatchCompute(uint32_t(program->instanceId), kernel, x, y, z);
}

void ComputeProgram_DispatchFromBuffer(ComputeProgram* program, int32_t kernel, BufferHandle arguments,
                                       uint32_t offset) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || !KernelInRange(program, kernel)) return;
    device->DispatchComputeIndirect(uint32_t(program->instanceId), kernel, arguments, offset);
}

// The entry name becomes a property id, which goes where ComputeProgram dispatches pass a kernel
// index.
void DispatchProgram_Run(DispatchProgram* program, const char* entryName, uint32_t width, uint32_t height,
                         uint32_t depth, BufferHandle arguments, uint32_t offset, EngineObject* /*camera*/) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const int32_t entry = PropertyId_FromName(entryName);
    // An argument buffer takes precedence: width, height and depth are then ignored.
    if (!arguments.IsNull())
        device->DispatchComputeIndirect(uint32_t(program->instanceId), entry, arguments, offset);
    else
        device->DispatchCompute(uint32_t(program->instanceId), entry, width, height, depth);
}

}  // namespace orrery
