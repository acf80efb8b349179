// The stored forms of the media, module-companion, colour-source, item-source,
// embedded-interface, rectangle-layout and weighted-renderer classes, the
// project's own: the base component, the owner or the renderer's fields
// first for a component, then the fields the
// setters write, in declaration order, version 1; objects as references.
// Player back ends, device buffers, pending seeks, applied values and dirty
// marks are not
// stored: they are made again when the copy wakes.
#pragma once

#include "components/colour_source_component.h"
#include "components/embedded_interface.h"
#include "components/item_source_component.h"
#include "components/media/media_clip.h"
#include "components/media/media_playback_component.h"
#include "components/module_companion_component.h"
#include "components/rect_layout.h"
#include "components/weighted_renderer.h"

namespace orrery {

inline constexpr int16_t kComponentSettingsFormVersion = 1;

#define ORRERY_SETTINGS_TRANSFER(Type) \
    template <class T>                 \
    void Type##_Transfer(Type& c, T& t)
ORRERY_SETTINGS_TRANSFER(MediaClip);
ORRERY_SETTINGS_TRANSFER(MediaPlaybackComponent);
ORRERY_SETTINGS_TRANSFER(ModuleCompanionComponent);
ORRERY_SETTINGS_TRANSFER(ColourSourceComponent);
ORRERY_SETTINGS_TRANSFER(ItemSourceComponent);
ORRERY_SETTINGS_TRANSFER(EmbeddedInterfaceComponent);
ORRERY_SETTINGS_TRANSFER(EmbeddedInterfaceHost);
ORRERY_SETTINGS_TRANSFER(RectLayoutComponent);
ORRERY_SETTINGS_TRANSFER(WeightedRenderer);
#undef ORRERY_SETTINGS_TRANSFER

}  // namespace orrery
