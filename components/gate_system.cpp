/*
 * Keeps the last reported flag for each handle in a map and counts the reports, including those
 * that repeat the same flag.
 */
#include "components/gate_system.h"

#include <map>

namespace orrery {

struct GateSystem {
    std::map<int32_t, bool> open;
    uint64_t reports = 0;
};

GlobalSceneRecord g_globalSceneRecord = {0, 0};

GateSystem* GateSystem_Get() {
    // Never deleted, so the pointer stays valid through program exit.
    static GateSystem* system = new GateSystem();
    return system;
}

void GateSystem_SetOpen(GateSystem* system, uint64_t, uint64_t, int32_t handle, bool open) {
    system->open[handle] = open;
    ++system->reports;
}

int32_t GateSystem_IsOpen(const GateSystem* system, int32_t handle) {
    const auto found = system->open.find(handle);
    return found == system->open.end() ? -1 : (found->second ? 1 : 0);
}

uint64_t GateSystem_ReportCount(const GateSystem* system) { return system->reports; }

}  // namespace orrery
