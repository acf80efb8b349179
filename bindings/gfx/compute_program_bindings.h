// Script entry points of compute and dispatch programs: parameters by name
// id (floats, integers, vectors and matrices, alone or as arrays viewed in
// place), kernels found by name, textures, buffers, kernel resources and
// constant buffers bound, thread-group sizes read, and dispatch with thread
// groups or from an argument buffer. Programs arrive as their native
// objects. Script thread.
//
// A texture is bound with its dimension and, as its flag, whether it reads
// as linear (not sRGB). Built-in textures are named by their built-in ids.
// Kernel resources need the device's capability bit 35 (bit 3 of its
// feature word, above the 32 capability bits).
#pragma once

#include <cstdint>

#include "gfx/compute_program.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/resource_object.h"
#include "gfx/texture_base.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr int32_t kKernelResourceCapabilityBit = 35;
// The smallest argument buffer an indirect dispatch reads: three counts.
inline constexpr uint64_t kDispatchArgumentBytes = 12;

void ComputeProgram_SetFloat(ComputeProgram* program, int32_t nameId, float value);
void ComputeProgram_SetInt(ComputeProgram* program, int32_t nameId, int32_t value);
void ComputeProgram_SetVector(ComputeProgram* program, int32_t nameId, const float* vector);
void ComputeProgram_SetMatrix(ComputeProgram* program, int32_t nameId, const float* matrix);
void ComputeProgram_SetFloats(ComputeProgram* program, int32_t nameId, const ScriptArraySpan* values);
void ComputeProgram_SetInts(ComputeProgram* program, int32_t nameId, const ScriptArraySpan* values);
void ComputeProgram_SetVectorArray(ComputeProgram* program, int32_t nameId, const ScriptArraySpan* values);
void ComputeProgram_SetMatrixArray(ComputeProgram* program, int32_t nameId, const ScriptArraySpan* values);
void DispatchProgram_SetFloat(DispatchProgram* program, int32_t nameId, float value);
void DispatchProgram_SetInt(DispatchProgram* program, int32_t nameId, int32_t value);
void DispatchProgram_SetVector(DispatchProgram* program, int32_t nameId, const float* vector);
void DispatchProgram_SetMatrix(DispatchProgram* program, int32_t nameId, const float* matrix);
void DispatchProgram_SetFloats(DispatchProgram* program, int32_t nameId, const ScriptArraySpan* values);
void DispatchProgram_SetInts(DispatchProgram* program, int32_t nameId, const ScriptArraySpan* values);
void DispatchProgram_SetVectorArray(DispatchProgram* program, int32_t nameId, const ScriptArraySpan* values);
void DispatchProgram_SetMatrixArray(DispatchProgram* program, int32_t nameId, const ScriptArraySpan* values);

// Raises an argument error quoting the name when no kernel has it.
int32_t ComputeProgram_FindKernel(ComputeProgram* program, const ScriptStringView* name);
bool ComputeProgram_HasKernel(ComputeProgram* program, const ScriptStringView* name);
// A mip outside the texture's binds mip 0 and then raises.
void ComputeProgram_SetTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, TextureBase* texture,
                               int32_t mip);
void ComputeProgram_SetTextureElement(ComputeProgram* program, int32_t kernel, int32_t nameId,
                                      TextureBase* texture, int32_t mip, int32_t element);
void ComputeProgram_SetBuiltinTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, uint32_t builtinId);
void ComputeProgram_SetBuffer(ComputeProgram* program, int32_t kernel, int32_t nameId, GpuBufferObject* buffer);
// Only logs what it refuses.
void ComputeProgram_SetKernelResource(ComputeProgram* program, int32_t kernel, int32_t nameId,
                                      ResourceObject* resource);
void ComputeProgram_SetConstantBuffer(ComputeProgram* program, int32_t nameId, GpuBufferObject* buffer,
                                      int32_t offset, int32_t size);
// The outputs are 0 before a bad kernel raises.
void ComputeProgram_GetThreadGroupSizes(ComputeProgram* program, int32_t kernel, uint32_t* x, uint32_t* y,
                                        uint32_t* z);
bool ComputeProgram_IsKernelSupported(ComputeProgram* program, int32_t kernel);
// The program's kernel count as a float (the count read as unsigned).
float ComputeProgram_KernelCountAsFloat(ComputeProgram* program);
void ComputeProgram_Dispatch(ComputeProgram* program, int32_t kernel, int32_t x, int32_t y, int32_t z);
void ComputeProgram_DispatchIndirect(ComputeProgram* program, int32_t kernel, GpuBufferObject* arguments,
                                     uint32_t offset);

void DispatchProgram_SetTexture(DispatchProgram* program, int32_t nameId, TextureBase* texture);
// An unknown built-in id does nothing.
void DispatchProgram_SetBuiltinTexture(DispatchProgram* program, int32_t nameId, uint32_t builtinId);
void DispatchProgram_SetBuffer(DispatchProgram* program, int32_t nameId, GpuBufferObject* buffer);
void DispatchProgram_SetBufferHandle(DispatchProgram* program, int32_t nameId, const uint32_t* handle);
void DispatchProgram_SetConstantBuffer(DispatchProgram* program, int32_t nameId, GpuBufferObject* buffer,
                                       int32_t offset, int32_t size);
// Null does nothing.
void DispatchProgram_SetObject(DispatchProgram* program, int32_t nameId, EngineObject* object);
void DispatchProgram_SetPassName(DispatchProgram* program, const ScriptStringView* name);
// A zero width, height or depth raises naming the program; nothing runs.
void DispatchProgram_Dispatch(DispatchProgram* program, const ScriptStringView* entry, int32_t width,
                              int32_t height, int32_t depth, EngineObject* camera);
// A buffer without a device buffer, or of fewer than 12 bytes, raises.
void DispatchProgram_DispatchIndirect(DispatchProgram* program, const ScriptStringView* entry,
                                      GpuBufferObject* arguments, uint32_t offset, EngineObject* camera);

BindingTable ComputeProgramBindings();

}  // namespace orrery
