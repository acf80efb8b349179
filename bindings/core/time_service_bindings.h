// Script entry points on the engine's time service: the clocks and
// intervals as float and double seconds or raw rational times, the frame
// count, and the setters of the fixed step, the maximum steps, the time
// factor and interval E. They take no object: each reads the one service.
// Main thread.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "services/frame/time_service.h"

namespace orrery {

float Time_GetClockMainFloat();
double Time_GetClockMainDouble();
void Time_GetClockMainRational(RationalTime* out);
float Time_GetDerivedAFloat();
double Time_GetDerivedADouble();
float Time_GetIntervalBFloat();
float Time_GetClockAFloat();
double Time_GetClockADouble();
float Time_GetClockCFloat();
double Time_GetClockCDouble();
float Time_GetClockBFloat();
double Time_GetClockBDouble();
float Time_GetIntervalCFloat();
float Time_GetIntervalAFloat();
float Time_GetFixedStepFloat();
void Time_SetFixedStep(float seconds);
float Time_GetMaxStepA();
void Time_SetMaxStepA(float value);
float Time_GetIntervalDFloat();
float Time_GetMaxStepB();
void Time_SetMaxStepB(float value);
float Time_GetFactor();
void Time_SetFactor(float value);
int32_t Time_GetFrameCount();
uint32_t Time_GetCounterB();
float Time_GetDerivedBFloat();
double Time_GetDerivedBDouble();
float Time_GetIntervalEFloat();
void Time_SetRationalFromSeconds(float seconds);
void Time_GetIntervalERational(RationalTime* out);
void Time_SetIntervalERational(const RationalTime* value);
bool Time_GetFlag();

BindingTable TimeServiceBindings();

}  // namespace orrery
