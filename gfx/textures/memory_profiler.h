// What the memory profiler has heard of textures: per instance id the bytes
// of the texture's CPU copy at its last report. Textures report when they
// have an instance id and profiling is switched on; a destroyed texture is
// forgotten. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace orrery {

class TextureBase;

void MemoryProfiler_SetEnabled(bool enabled);
bool MemoryProfiler_IsEnabled();
// Records (or replaces) the texture's entry.
void MemoryProfiler_ReportTexture(const TextureBase* texture);
void MemoryProfiler_ForgetTexture(int32_t instanceId);
// The bytes last reported for the id; none when it never reported.
std::optional<uint64_t> MemoryProfiler_TextureBytes(int32_t instanceId);
// Switches profiling off and forgets every entry.
void MemoryProfiler_Reset();

}  // namespace orrery
