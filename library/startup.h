// The start-up sequence: each module that registers anything at start-up
// gets one step here, in dependency order; shutdown runs them in reverse.
#pragma once

#include <span>

namespace orrery {

struct StartupStep {
    const char* name;
    bool (*start)();  // false stops start-up; the steps already run are undone
    void (*stop)();
};

std::span<const StartupStep> Library_StartupSteps();

}  // namespace orrery
