/*
 * Forwards script calls to the single time service, which is fetched again through Service() in
 * each call, so no pointer is cached here. Clocks and intervals are stored as rational times and
 * converted to seconds on the way out, while the two derived values are computed by the service
 * when asked. The fixed step and the factor are written through service functions; the maximum
 * steps and interval E are assigned to fields directly. Nothing tests the service pointer, so the
 * service must exist before a script calls in.
 */
#include "bindings/core/time_service_bindings.h"

namespace orrery {
namespace {

TimeService* Service() { return TimeService_Get(); }
// Narrows the same seconds value that the double getters return. Float steps widen as a clock
// grows: near 100000 seconds neighbouring floats lie 0.0078125 apart, so long runs should read the
// double or rational form.
float Float(const RationalTime& time) { return static_cast<float>(RationalTime_Seconds(time)); }

}  // namespace

float Time_GetClockMainFloat() { return Float(Service()->clock3); }
double Time_GetClockMainDouble() { return RationalTime_Seconds(Service()->clock3); }
void Time_GetClockMainRational(RationalTime* out) { *out = Service()->clock3; }
float Time_GetDerivedAFloat() { return static_cast<float>(TimeService_ComputeA(Service())); }
double Time_GetDerivedADouble() { return TimeService_ComputeA(Service()); }
float Time_GetIntervalBFloat() { return Float(Service()->intervalB); }
float Time_GetClockAFloat() { return Float(Service()->clock1); }
double Time_GetClockADouble() { return RationalTime_Seconds(Service()->clock1); }
float Time_GetClockCFloat() { return Float(Service()->clockC); }
double Time_GetClockCDouble() { return RationalTime_Seconds(Service()->clockC); }
float Time_GetClockBFloat() { return Float(Service()->clock2); }
double Time_GetClockBDouble() { return RationalTime_Seconds(Service()->clock2); }
float Time_GetIntervalCFloat() { return Float(Service()->intervalC); }
float Time_GetIntervalAFloat() { return Float(Service()->intervalA); }
float Time_GetFixedStepFloat() { return Float(Service()->fixedStep); }
void Time_SetFixedStep(float seconds) { TimeService_SetFixedStep(Service(), seconds); }
float Time_GetMaxStepA() { return Service()->maxStepA; }
// What is stored is the helper's result, not the argument, so a script can read back another
// number than it set. The helper works on the service as it is now, so set the fixed step first
// when changing both.
void Time_SetMaxStepA(float value) { Service()->maxStepA = TimeService_AtLeastFixedStep(Service(), value); }
float Time_GetIntervalDFloat() { return Float(Service()->intervalD); }
float Time_GetMaxStepB() { return Service()->maxStepB; }
void Time_SetMaxStepB(float value) { Service()->maxStepB = TimeService_AtLeastFixedStep(Service(), value); }
float Time_GetFactor() { return Service()->factor; }
void Time_SetFactor(float value) { TimeService_SetFactor(Service(), value); }
// Keeps the low 32 bits and reads them as signed, so 2147483648 frames come out as -2147483648.
int32_t Time_GetFrameCount() { return static_cast<int32_t>(static_cast<uint32_t>(Service()->frameCounter)); }
uint32_t Time_GetCounterB() { return Service()->counterB; }
float Time_GetDerivedBFloat() { return static_cast<float>(TimeService_ComputeB(Service())); }
double Time_GetDerivedBDouble() { return TimeService_ComputeB(Service()); }
float Time_GetIntervalEFloat() { return Float(Service()->intervalE); }
// Writes interval E, the same field as the rational setter, so the later of the two calls wins.
void Time_SetRationalFromSeconds(float seconds) { Service()->intervalE = TimeService_FromSeconds(seconds); }
void Time_GetIntervalERational(RationalTime* out) { *out = Service()->intervalE; }
void Time_SetIntervalERational(const RationalTime* value) { Service()->intervalE = *value; }
bool Time_GetFlag() { return Service()->flag != 0; }

BindingTable TimeServiceBindings() {
    // Static storage keeps the entries alive after the return, so the table handed out may refer
    // to them.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(Time_GetClockMainFloat),    ORRERY_ENTRY_POINT(Time_GetClockMainDouble),
        ORRERY_ENTRY_POINT(Time_GetClockMainRational), ORRERY_ENTRY_POINT(Time_GetDerivedAFloat),
        ORRERY_ENTRY_POINT(Time_GetDerivedADouble),    ORRERY_ENTRY_POINT(Time_GetIntervalBFloat),
        ORRERY_ENTRY_POINT(Time_GetClockAFloat),       ORRERY_ENTRY_POINT(Time_GetClockADouble),
        ORRERY_ENTRY_POINT(Time_GetClockCFloat),       ORRERY_ENTRY_POINT(Time_GetClockCDouble),
        ORRERY_ENTRY_POINT(Time_GetClockBFloat),       ORRERY_ENTRY_POINT(Time_GetClockBDouble),
        ORRERY_ENTRY_POINT(Time_GetIntervalCFloat),    ORRERY_ENTRY_POINT(Time_GetIntervalAFloat),
        ORRERY_ENTRY_POINT(Time_GetFixedStepFloat),    ORRERY_ENTRY_POINT(Time_SetFixedStep),
        ORRERY_ENTRY_POINT(Time_GetMaxStepA),          ORRERY_ENTRY_POINT(Time_SetMaxStepA),
        ORRERY_ENTRY_POINT(Time_GetIntervalDFloat),    ORRERY_ENTRY_POINT(Time_GetMaxStepB),
        ORRERY_ENTRY_POINT(Time_SetMaxStepB),          ORRERY_ENTRY_POINT(Time_GetFactor),
        ORRERY_ENTRY_POINT(Time_SetFactor),            ORRERY_ENTRY_POINT(Time_GetFrameCount),
        ORRERY_ENTRY_POINT(Time_GetCounterB),          ORRERY_ENTRY_POINT(Time_GetDerivedBFloat),
        ORRERY_ENTRY_POINT(Time_GetDerivedBDouble),    ORRERY_ENTRY_POINT(Time_GetIntervalEFloat),
        ORRERY_ENTRY_POINT(Time_SetRationalFromSeconds), ORRERY_ENTRY_POINT(Time_GetIntervalERational),
        ORRERY_ENTRY_POINT(Time_SetIntervalERational), ORRERY_ENTRY_POINT(Time_GetFlag),
    };
    return kTable;
}

}  // namespace orrery
