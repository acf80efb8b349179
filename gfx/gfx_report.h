#pragma once
// One report of the graphics code: kLogKindError, or kLogKindWarning for one
// after which the code continues (carried as the warning mode too), with the
// instance id of the object concerned (0: none).
#include <cstdint>
#include <string>

namespace orrery {

void Gfx_Report(int32_t kind, int32_t instanceId, const std::string& message);

class EngineObject;
// The object's name in quotes for a report, "(unnamed)" without one.
std::string Gfx_ObjectName(const EngineObject* object);

}  // namespace orrery
