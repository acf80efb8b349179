// Script entry points on single playback nodes (animation/playback_node.h),
// reached by node handles. Each one checks its handle with
// PlaybackNode_Check first (bindings/animation/playback_graph_bindings.h): a
// null, stale or foreign handle raises, and the entry point answers its
// default without reading the node.
//
// Three names of this table are also entry points of the audio module's
// playback nodes (bindings/audio), and one name reaches one function:
// PlaybackNode_GetAsset, PlaybackNode_GetTime and PlaybackNode_GetTimeB are
// registered here under the managed class "Orrery.Animation", e.g.
// "Orrery.Animation::PlaybackNode_GetTime". Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable PlaybackNodeAnimationBindings();

}  // namespace orrery
