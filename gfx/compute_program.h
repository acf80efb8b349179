// The two GPU program objects scripts run on request: a compute program,
// dispatched per kernel, and a dispatch program, dispatched by the name of
// an entry function. Each carries its own keyword space and, right behind
// it, the set of its keywords that are on (gfx/shader_keywords.h); their
// parameters, resources and dispatch are added with the script calls that
// use them. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/device/device_handles.h"
#include "gfx/shader_keywords.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// Kinds of the parameters programs receive, and their element bytes.
inline constexpr int32_t kProgramParamFloat = 0;
inline constexpr int32_t kProgramParamInt = 1;
inline constexpr int32_t kProgramParamVector = 2;
inline constexpr int32_t kProgramParamMatrix = 3;
inline constexpr int32_t kProgramParamBytes[4] = {4, 4, 16, 64};

// A parameter as the program keeps it until dispatch.
struct ProgramParam {
    int32_t kind = 0;
    int32_t elementCount = 0;
    std::vector<uint8_t> bytes;
};
// A constant buffer bound under a name id: the buffer, the byte offset and
// size of the part bound.
struct ConstantBufferBinding {
    BufferHandle buffer{};
    int32_t offset = 0;
    int32_t size = 0;
};
using ConstantBufferTable = std::map<int32_t, ConstantBufferBinding>;
void ConstantBufferTable_Set(ConstantBufferTable* table, int32_t nameId, BufferHandle buffer, int32_t offset,
                             int32_t size);

// One kernel of a compute program: its name id, the thread-group sizes of
// its variant, and whether the variant was found and runs on this device.
struct ComputeKernel {
    int32_t nameId;
    uint32_t groupSizes[3];
    uint32_t supported;      // the variant's first word: it runs here
    uint32_t variantFound;   // the variant's second word
    uint8_t reserved[168];
};
static_assert(sizeof(ComputeKernel) == 192);
// What a kernel's variant answers.
struct ComputeKernelVariant {
    uint32_t firstWord;
    uint32_t secondWord;
    uint32_t groupSizes[3];
};
// A texture bound to a kernel: the texture's instance id (or a built-in's
// value), its dimension, the mip and whether it is read as a plain texture.
struct ComputeTextureBinding {
    int32_t textureId = 0;
    int32_t dimension = 0;
    int32_t mip = 0;
    uint8_t flag = 0;
};
// The resources bound to one kernel.
struct ComputeKernelState {
    std::map<int32_t, uint32_t> resources;  // kernel resources by name id
    std::map<int32_t, ComputeTextureBinding> textures;
    std::map<int32_t, BufferHandle> buffers;
};

class ComputeProgram : public EngineObject {
public:
    explicit ComputeProgram(uint16_t label);
    ~ComputeProgram() override;
    const ClassRecord* ClassDescriptor() const override;

    LabeledArray<ComputeKernel> kernels;
    std::vector<ComputeKernelState> kernelStates;  // one per kernel
    std::map<int32_t, ProgramParam> params;
    ConstantBufferTable constantBuffers;
    KeywordSpace keywords;
    KeywordStateSet enabledKeywords;
};
ClassRecord* ComputeProgram_Class();

// A texture record of a dispatch program: its name id, the texture's
// instance id or a built-in's value, the dimension code and a flag.
struct DispatchTextureRecord {
    int32_t nameId;
    uint32_t texture;
    uint32_t dimension;
    uint8_t flag;
};
static_assert(sizeof(DispatchTextureRecord) == 16);

class DispatchProgram : public EngineObject {
public:
    explicit DispatchProgram(uint16_t label);
    ~DispatchProgram() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return ShortString_CStr(passName); }

    ShortString passName;
    KeywordSpace keywords;
    KeywordStateSet enabledKeywords;
    ConstantBufferTable constantBuffers;
    std::map<int32_t, ProgramParam> params;
    std::map<int32_t, EngineObject*> objects;
    std::map<int32_t, uint32_t> buffers;
    std::map<int32_t, DispatchTextureRecord> textures;
};
ClassRecord* DispatchProgram_Class();

// Adds a kernel (its variant's group sizes, and whether it runs here).
int32_t ComputeProgram_AddKernel(ComputeProgram* program, int32_t nameId, const uint32_t groupSizes[3],
                                 bool supported);
// The parameter under the name id becomes byteCount bytes of the kind.
void ComputeProgram_SetParam(ComputeProgram* program, int32_t nameId, int32_t kind, int32_t byteCount,
                             const void* data);
void DispatchProgram_SetParam(DispatchProgram* program, int32_t nameId, int32_t kind, const void* data,
                              int32_t byteCount, int32_t elementCount);
// The kernel's index, -1 for a name id no kernel has.
int32_t ComputeProgram_FindKernelIndex(const ComputeProgram* program, int32_t nameId);
// False (nothing bound) for a kernel outside the table.
bool ComputeProgram_BindTexture(ComputeProgram* program, int32_t kernel, int32_t nameId, int32_t textureId,
                                int32_t dimension, int32_t mip, bool flag);
bool ComputeProgram_BindBuffer(ComputeProgram* program, int32_t kernel, int32_t nameId, BufferHandle buffer);
// The kernel's variant, null for a kernel outside the table.
const ComputeKernelVariant* ComputeProgram_FindVariant(const ComputeProgram* program, int32_t kernel,
                                                       ComputeKernelVariant* out);
// Dispatches on the graphics device; a kernel outside the table does
// nothing.
void ComputeProgram_DispatchGroups(ComputeProgram* program, int32_t kernel, uint32_t x, uint32_t y, uint32_t z);
void ComputeProgram_DispatchFromBuffer(ComputeProgram* program, int32_t kernel, BufferHandle arguments,
                                       uint32_t offset);
// Runs the entry (by its name's id) over width × height × depth, or from
// the argument buffer when one is given. The camera is the one the program
// renders for (null: none).
void DispatchProgram_Run(DispatchProgram* program, const char* entryName, uint32_t width, uint32_t height,
                         uint32_t depth, BufferHandle arguments, uint32_t offset, EngineObject* camera);

// Adds a keyword to a program's space and grows its state set to match
// (the keywords already on stay on).
uint16_t ComputeProgram_AddKeyword(ComputeProgram* program, SwitchName name);
uint16_t DispatchProgram_AddKeyword(DispatchProgram* program, SwitchName name);

}  // namespace orrery
