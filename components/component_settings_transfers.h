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
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kComponentSettingsFormVersion = 1;

ORRERY_DECLARE_TRANSFER(MediaClip);
ORRERY_DECLARE_TRANSFER(MediaPlaybackComponent);
ORRERY_DECLARE_TRANSFER(ModuleCompanionComponent);
ORRERY_DECLARE_TRANSFER(ColourSourceComponent);
ORRERY_DECLARE_TRANSFER(ItemSourceComponent);
ORRERY_DECLARE_TRANSFER(EmbeddedInterfaceComponent);
ORRERY_DECLARE_TRANSFER(EmbeddedInterfaceHost);
ORRERY_DECLARE_TRANSFER(RectLayoutComponent);
ORRERY_DECLARE_TRANSFER(WeightedRenderer);

}  // namespace orrery
