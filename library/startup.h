// The start-up sequence: each module that registers anything at start-up
// gets one step here, in dependency order; shutdown runs them in reverse.
#pragma once

#include <span>

struct OrreryConfiguration;

namespace orrery {

class RecordingGraphicsDevice;

struct StartupStep {
    const char* name;
    bool (*start)();  // false stops start-up; the steps already run are undone
    void (*stop)();
};

std::span<const StartupStep> Library_StartupSteps();

// The host's configuration for the start-up that follows (null: the
// defaults), copied; the steps read it until the next call.
void Library_SetConfiguration(const OrreryConfiguration* configuration);
// True when that configuration brings a managed runtime of the host's own.
bool Library_HostScriptRuntimeConfigured();
// The in-memory recording device start-up made, or null (before start-up,
// after shutdown, or when the host gave a device of its own).
RecordingGraphicsDevice* Library_RecordingDevice();

}  // namespace orrery
