// Script entry points of the render pipeline's one global settings object
// (g_renderSettings), all static: with no settings object getters answer 0,
// false or null and setters change nothing. Notifying setters run the change
// notification when change tracking is on; "when different" setters change
// nothing for an equal value (a NaN vector component always differs). The
// two apply switches hand a value to every live instance afterwards: the
// first its new value, the second the first switch's value. Entry indices
// outside the table raise the index-range error. The profile object is the
// one the project's graphics settings name (the current profile's override,
// else their default). Main thread.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GlobalSettingsBindings();

}  // namespace orrery
