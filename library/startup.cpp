#include "library/startup.h"

#include "services/entry_points.h"

namespace orrery {
namespace {

bool StartEntryPoints() { return true; }
void StopEntryPoints() { EntryPoints_Clear(); }

constexpr StartupStep kSteps[] = {
    {"entry points", &StartEntryPoints, &StopEntryPoints},
};

}  // namespace

std::span<const StartupStep> Library_StartupSteps() { return kSteps; }

}  // namespace orrery
