// Running work in steps within a time budget: the command lists and the view
// rebuilds share one time origin and one unit.
#pragma once

namespace orrery {

// The clock's seconds become the budget's unit, milliseconds.
inline constexpr double ExecuteTimeScale = 1000.0;

// The module's time origin in clock seconds, created on first use.
double TimedLoop_Origin();
// The engine clock relative to the origin.
double TimedLoop_Now();

// Runs step() until it answers false (result false) or, after a step that
// left work, the elapsed time in budget units reaches the budget (result
// true). At least one step always runs.
template <class Step>
bool TimedLoop_Run(double budget, Step&& step) {
    const double start = TimedLoop_Now();
    while (step()) {
        const double elapsed = (TimedLoop_Now() - start) * ExecuteTimeScale;
        if (elapsed >= budget) return true;
    }
    return false;
}

}  // namespace orrery
