#include "bindings/animation/playback_bindings.h"

#include "animation/playback_state.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// The name arrives as a managed string; an empty or null one finds no state.
void Playback_RewindByName(PlaybackComponent* component, const ScriptStringView* name) {
    ScriptTextArg text(name);
    orrery::Playback_RewindByName(component, text.c_str());
}

}  // namespace
}  // namespace script

namespace {

// The accessors work inline on the native state the runtime hands over, so
// each entry point is its engine call.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Playback_GetTime),
    ORRERY_ENTRY_POINT(Playback_SetTime),
    ORRERY_ENTRY_POINT(Playback_GetNormalizedTime),
    ORRERY_ENTRY_POINT(Playback_SetNormalizedTime),
    ORRERY_ENTRY_POINT(Playback_SetSpeed),
    ORRERY_ENTRY_POINT(Playback_GetSpeed),
    ORRERY_ENTRY_POINT(Playback_GetNormalizedSpeed),
    ORRERY_ENTRY_POINT(Playback_SetNormalizedSpeed),
    ORRERY_ENTRY_POINT(Playback_GetWeight),
    ORRERY_ENTRY_POINT(Playback_SetWeight),
    ORRERY_ENTRY_POINT(Playback_SetExtraTag),
    ORRERY_ENTRY_POINT(Playback_IsEnabled),
    ORRERY_ENTRY_POINT(Playback_AnyEnabled),
    ORRERY_ENTRY_POINT(Playback_RewindAll),
    ORRERY_SCRIPT_ENTRY(Playback_RewindByName),
    ORRERY_ENTRY_POINT(Playback_CollectDirty),
    ORRERY_ENTRY_POINT(Playback_SortedCount),
    ORRERY_ENTRY_POINT(Playback_SortedInsert),
};

}  // namespace

BindingTable PlaybackBindings_Table() { return kBindings; }

void PlaybackBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
