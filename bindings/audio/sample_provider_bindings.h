// Sample providers as scripts reach them by id: creation, format and frame
// counts, the managed handler (held by a runtime handle of its own),
// thresholds and callbacks, the value and the sample push.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

// The methods of a provider's managed handler its events call, each with
// (uint id, int frames).
inline constexpr char kSampleThresholdMethod[] = "OnSampleThreshold";
inline constexpr char kSampleOverflowMethod[] = "OnSampleOverflow";

BindingTable SampleProviderBindings_Table();
// The provider's events reach the managed handlers from here on.
void SampleProviderBindings_Install();
void SampleProviderBindings_Uninstall();
void SampleProviderBindings_Register();

}  // namespace orrery
