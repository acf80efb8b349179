// Small engine services the camera render path asks: whether the engine
// renders in its reduced mode and the id of a replacement tag. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// Set by the player when it renders without the full scene pipeline.
extern uint8_t g_engineReducedRender;
bool Engine_IsReducedRender();

// The id of a replacement tag: FNV-1a of its characters, 0 for none.
uint32_t ReplacementTag_ToId(uint32_t* out, const char* characters, size_t length);

}  // namespace orrery
