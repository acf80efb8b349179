// The stored forms of the marker, sphere-entry and capture-source components
// and of the render-path settings. The marker's: the base component, the
// packed colour as a struct of one 32-bit field (version 2), the size. The
// others are the project's own: the base component, then the fields the
// setters write, in declaration order, version 1. List entries and table
// slots are taken again when the copy is enabled.
#pragma once

#include "render/capture/capture_context.h"
#include "render/loop/sphere_entry_export.h"
#include "render/overlay/marker_component.h"

namespace orrery {

inline constexpr int16_t kRenderComponentFormVersion = 1;

template <class T>
void MarkerComponent_Transfer(MarkerComponent& c, T& t);
template <class T>
void SphereEntryComponent_Transfer(SphereEntryComponent& c, T& t);
template <class T>
void CaptureSourceComponent_Transfer(CaptureSourceComponent& c, T& t);
template <class T>
void RenderPathSettings_Transfer(RenderPathSettings& s, T& t);

}  // namespace orrery
