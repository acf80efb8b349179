// The shader system as the pass-state code sees it: a shader's switch space
// (its keyword indices), switch sets and their text, the global switch
// state, and the programs of (pass, sub-pass, switch set).
//
//   SwitchBits bits(ShaderSystem_SwitchSpace(shader));
//   bits.Set(fogIndex);
//   std::string text = ShaderSystem_SwitchText(shader, bits);  // "FOG"
//
// Switch text names the set switches in index order, separated by single
// spaces (an index the shader has no name for is written "#index"), so equal
// sets give equal text. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/containers/labeled_array.h"
#include "gfx/shader_resource.h"

namespace orrery {

inline constexpr uint16_t kCompileRequestLabel = 26;
inline constexpr size_t kCompileRequestSize = 192;

// A set of switch indices sized to a switch space: 128 bits inline, a heap
// block (freed with the set) beyond.
class SwitchBits {
public:
    explicit SwitchBits(uint32_t bitCount);
    uint32_t BitCount() const { return bitCount_; }
    bool IsInline() const { return heap_ == nullptr; }
    // Indices at or beyond the bit count are ignored.
    void Set(uint32_t index);
    bool Test(uint32_t index) const;

private:
    uint64_t* Words() { return heap_ != nullptr ? heap_.get() : inline_; }
    const uint64_t* Words() const { return heap_ != nullptr ? heap_.get() : inline_; }
    uint32_t bitCount_;
    uint64_t inline_[2] = {};
    std::unique_ptr<uint64_t[]> heap_;
};

// The switch set under the name the material operations use.
using SwitchBitSet = SwitchBits;

uint32_t ShaderSystem_SwitchSpace(const Shader& shader);
std::string ShaderSystem_SwitchText(const Shader& shader, const SwitchBits& bits);
// The set a switch text names; names the shader does not know are dropped.
SwitchBits ShaderSystem_SwitchSetFromText(const Shader& shader, std::string_view text);
// The indices of the switches in the text that the shader knows, ascending.
void ShaderSystem_SwitchNames(const Shader& shader, std::string_view text, LabeledArray<uint16_t>* out);

// Global switches by name; materials' variants include the ones switched on.
void ShaderSystem_SetGlobalSwitch(const char* name, bool on);
bool ShaderSystem_IsGlobalSwitchOn(std::string_view name);
void ShaderSystem_ClearGlobalSwitches();

// Passes of the shader (its pass data's count) and sub-passes of one pass.
inline int32_t ShaderSystem_PassCount(const Shader& shader) { return shader.passes.count; }
int32_t ShaderSystem_SubpassCount(const Shader& shader, int32_t pass);
// The program of (pass, sub-pass, set) and its info; -1 when the shader has
// none. A program not yet compiled gets a compile request, which compiles it.
int32_t ShaderSystem_GetProgram(Shader* shader, int32_t pass, int32_t subpass, const SwitchBits& bits,
                                ShaderProgramInfo* info);
// Compile requests made so far (the warm-up's tests watch them).
uint64_t ShaderSystem_CompileRequestCount();

}  // namespace orrery
