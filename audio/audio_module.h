// Install and uninstall of the audio module: its classes, the AudioContext
// in its manager-table slot, the handle entries of playback nodes and the
// sample-provider registry. The back end is attached separately
// (AudioContext_AttachBackend), by start-up. Uninstall is harmless twice.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

std::span<const EngineClass> Audio_Classes();

bool Audio_Install();
void Audio_Uninstall();

}  // namespace orrery
