// The colour of a black body at a temperature in kelvin, as linear RGB with
// the largest channel at most 1 and alpha 1. Temperatures are clamped to
// 1000..40000 K.
#pragma once

namespace orrery {

void ColourFromTemperature(float out[4], float kelvin);

}  // namespace orrery
