// The library's engine side of the multi-module component: what the
// component's own operations hand on through MultiModuleEngine, installed by
// the components module at start-up.
//
// Playback: a component is stopped, playing or paused (the runtime state's
// state word). While it plays, its clock is the engine's main clock and its
// position runs with it; every synchronisation folds the time since the
// last one into the position, by the wrap rule (wrapping: the wrap count
// goes up; not wrapping: the position stops at the wrap length and the
// component stops). A raised restart flag restarts a playing component at
// its next synchronisation. The hierarchy operations simulate, play, pause,
// stop, clear and ask whether anything is alive, on the component or on
// every multi-module component under its transform.
//
// Elements: the store holds the live elements. The emit commands append
// elements (within the main settings' element count when that is not 0,
// and never past kMultiModuleElementLimit);
// modules 11 to 14 scale an element's colour and size by their values (a
// curve counts by its multiplier: the library keeps no curve evaluator);
// preparing or opening the store takes over which size and rotation modules
// keep three axes. The simulation state keeps four lists of element entries
// (one per trigger kind) that the record operations read and write, a list
// of object pairs the pair calls and queries reach, a seed, and the
// collision records of the last step (none: the library runs no collision
// step, so the record reads answer none).
//
// The running values the main module hands on (the main value's constant,
// the float operation's value) are kept in the runtime state block, whose
// snapshot scripts read. Main thread, as the component.
#pragma once

#include <cstdint>

#include "components/multi_module_component.h"

namespace orrery {

inline constexpr int32_t kMultiModuleStopped = 0;
inline constexpr int32_t kMultiModulePlaying = 1;
inline constexpr int32_t kMultiModulePaused = 2;

// The hierarchy operations, as the entry points number them.
inline constexpr int32_t kMultiModuleSimulate = 0;
inline constexpr int32_t kMultiModulePlay = 1;
inline constexpr int32_t kMultiModulePause = 2;
inline constexpr int32_t kMultiModuleStop = 3;
inline constexpr int32_t kMultiModuleClear = 4;
inline constexpr int32_t kMultiModuleIsAlive = 5;
// Simulate's mode word: 4, plus 2 to restart first, plus 1 for fixed steps
// (the library advances in one step either way). Stop's: 0 clears the
// elements, 1 keeps them.
inline constexpr int32_t kMultiModuleSimulateRestart = 2;
inline constexpr int32_t kMultiModuleStopKeepElements = 1;

// The emit commands: 41 emits value default elements; 36 to 40 emit value
// elements that take the parameters as their three floats and, from a
// fourth parameter, their integer.
inline constexpr int32_t kMultiModuleEmitFirst = 36;
inline constexpr int32_t kMultiModuleEmitLast = 41;
// The most elements the emit commands fill the store to, whatever the
// element count allows.
inline constexpr uint64_t kMultiModuleElementLimit = 1u << 16;
// A default element: unit sizes, white.
inline constexpr float kMultiModuleDefaultSize = 1.0f;
inline constexpr int32_t kMultiModuleDefaultColour = -1;

// The engine's table, as the components module installs it.
MultiModuleEngine MultiModuleEngine_Library();

// The engine's clock: the main clock in seconds.
double MultiModuleEngine_Now();

}  // namespace orrery
