/*
 * Turns a shader's keyword bits into text and back, and uses that text as the key for finding
 * programs. A set built for the shader's switch space goes through ShaderSystem_SwitchText, and
 * ShaderSystem_GetProgram compares the result with each entry's stored text. Global switches take
 * a separate path to the shared switch registry and do not enter the program lookup here. The
 * compile request counter is plain shared state without locking.
 */
#include "gfx/shader_system.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/memory/memory_label.h"
#include "gfx/switch_registry.h"

namespace orrery {

namespace {

uint64_t g_compileRequests = 0;

// Declared names win over the "#index" form. The digits must run to the end of the word and fit 16
// bits: "#12" gives 12, while "#12a" and "#70000" give -1.
int32_t FindSwitchIndex(const Shader& shader, std::string_view name) {
    for (const auto& [keyword, index] : shader.keywords)
        if (keyword == name) return index;
    if (name.size() > 1 && name[0] == '#') {
        uint32_t index = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
        if (error == std::errc{} && end == name.data() + name.size() && index <= 0xFFFF)
            return static_cast<int32_t>(index);
    }
    return -1;
}

template <class F>
void ForEachWord(std::string_view text, F&& f) {
    size_t at = 0;
    while (at < text.size()) {
        // The last word has no space after it, so npos is clamped to the text's size. Repeated
        // spaces give empty words, which are skipped.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) f(text.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace

SwitchBits::SwitchBits(uint32_t bitCount) : bitCount_(bitCount) {
    // Rounds up to whole words, so 130 bits take 3; make_unique zeroes them, so the set starts
    // empty.
    if (bitCount > 128) heap_ = std::make_unique<uint64_t[]>((bitCount + 63) / 64);
}

void SwitchBits::Set(uint32_t index) {
    // Index 70 lands in word 1, bit 6.
    if (index < bitCount_) Words()[index / 64] |= uint64_t{1} << (index % 64);
}

bool SwitchBits::Test(uint32_t index) const {
    return index < bitCount_ && (Words()[index / 64] >> (index % 64) & 1u) != 0;
}

uint32_t ShaderSystem_SwitchSpace(const Shader& shader) {
    return shader.keywordCount > 0 ? static_cast<uint32_t>(shader.keywordCount) : 0u;
}

std::string ShaderSystem_SwitchText(const Shader& shader, const SwitchBits& bits) {
    std::string text;
    for (uint32_t i = 0; i < bits.BitCount(); ++i) {
        if (!bits.Test(i)) continue;
        if (!text.empty()) text += ' ';
        const auto named = std::find_if(shader.keywords.begin(), shader.keywords.end(),
                                        [i](const auto& keyword) { return keyword.second == i; });
        // FindSwitchIndex reads the "#index" form back, so unnamed switches survive a round trip
        // through text.
        text += named != shader.keywords.end() ? named->first : "#" + std::to_string(i);
    }
    return text;
}

SwitchBits ShaderSystem_SwitchSetFromText(const Shader& shader, std::string_view text) {
    SwitchBits bits(ShaderSystem_SwitchSpace(shader));
    ForEachWord(text, [&](std::string_view word) {
        const int32_t index = FindSwitchIndex(shader, word);
        if (index >= 0) bits.Set(static_cast<uint32_t>(index));
    });
    return bits;
}

void ShaderSystem_SwitchNames(const Shader& shader, std::string_view text, LabeledArray<uint16_t>* out) {
    const SwitchBits bits = ShaderSystem_SwitchSetFromText(shader, text);
    // Whatever the caller's array held is dropped first.
    LabeledArray_Resize(*out, 0);
    for (uint32_t i = 0; i < bits.BitCount(); ++i)
        if (bits.Test(i)) LabeledArray_PushBack(*out, static_cast<uint16_t>(i));
}

void ShaderSystem_SetGlobalSwitch(const char* name, bool on) {
    if (name == nullptr) return;
    const SwitchName text{name, std::strlen(name)};
    if (on)
        GlobalSwitch_EnableNamed(SwitchRegistry_Global(), text);
    else
        GlobalSwitch_DisableNamed(SwitchRegistry_Global(), text);
}

bool ShaderSystem_IsGlobalSwitchOn(std::string_view name) {
    return GlobalSwitch_IsEnabledNamed(SwitchRegistry_Global(), {name.data(), name.size()});
}

void ShaderSystem_ClearGlobalSwitches() { GlobalSwitchSet_DisableAll(SwitchRegistry_Global()); }

int32_t ShaderSystem_SubpassCount(const Shader& shader, int32_t pass) {
    // The pass count bounds the answer even when subpassCounts lists more passes.
    if (pass < 0 || pass >= ShaderSystem_PassCount(shader)) return 0;
    if (static_cast<size_t>(pass) < shader.subpassCounts.size()) return shader.subpassCounts[pass];
    return 1;
}

int32_t ShaderSystem_GetProgram(Shader* shader, int32_t pass, int32_t subpass, const SwitchBits& bits,
                                ShaderProgramInfo* info) {
    if (shader == nullptr) return -1;
    const std::string text = ShaderSystem_SwitchText(*shader, bits);
    for (ShaderProgramEntry& entry : shader->programs) {
        // The text must match exactly, order included. With A at index 0 and B at 1, an entry
        // stored as "B A" is not found, because the set is written "A B".
        if (entry.pass != pass || entry.subpass != subpass || entry.switches != text) continue;
        if (entry.info.ready == 0) {
            // The request lives as long as the compile, which is done at once here.
            void* request =
                MemoryLabel_Allocate(kCompileRequestSize, 16, kCompileRequestLabel, __FILE__, __LINE__);
            ++g_compileRequests;
            // Set before info is copied out, so the caller sees the program as ready and later
            // lookups make no new request.
            entry.info.ready = 1;
            MemoryLabel_Release(request, kCompileRequestLabel, __FILE__, __LINE__);
        }
        if (info != nullptr) *info = entry.info;
        return entry.info.id;
    }
    return -1;
}

uint64_t ShaderSystem_CompileRequestCount() { return g_compileRequests; }

}  // namespace orrery
