// Entry points of the animation controller component: the layer queries and
// weights of its controllers, its speed and speed modes, the target rotation
// and pending target, the playback flag, and its named parameters.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct ClipInfoRecord;

// The managed clip record {clip object, weight}, found by name in the
// runtime; the native list becomes a managed array of them, each clip's
// wrapper found by its instance id (null when it names nothing live).
inline constexpr char kAnimationClassImage[] = "Orrery";
inline constexpr char kAnimationClassNamespace[] = "Orrery.Animation";
inline constexpr char kClipInfoClassName[] = "ClipInfo";
inline constexpr uint32_t kManagedClipInfoBytes = 16;
// The class is found (or the missing class raised) before any list is made.
ScriptClass* ClipInfo_Class();
ScriptObject* ClipInfos_ToManaged(ScriptClass* klass, const LabeledArray<ClipInfoRecord>& clips);

// The managed parameter record {name, hash, type, float, int, bool}.
inline constexpr char kControllerParameterClassName[] = "ControllerParameter";
inline constexpr uint32_t kManagedControllerParameterBytes = 32;

BindingTable ControllerBindings_Table();
void ControllerBindings_Register();

}  // namespace orrery
