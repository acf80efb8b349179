// The context scope: the phase the engine's main loop is in (a 32-bit value,
// negative outside every update phase) and a flag that a phase sets when it
// lets scripts render cameras. Entering a nested scope saves the phase and
// the attached object; leaving gives them back. Main thread only.
//
//   ContextScope* scope = ContextScope_Current();
//   ContextScope_Push(scope, 0);
//   ... hooks run in phase 0 ...
//   ContextScope_Pop(scope, 0);
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int kContextScopeDepth = 16;

struct ContextScope {
    int32_t phase = -1;
    uint8_t renderAllowed = 0;  // the flag a phase sets to allow script renders
    void* attached = nullptr;
    int32_t depth = 0;
    int32_t savedPhases[kContextScopeDepth] = {};
    uint8_t savedFlags[kContextScopeDepth] = {};
    void* savedAttached[kContextScopeDepth] = {};
};

ContextScope* ContextScope_Current();
// Enters a nested scope in the phase; deeper than kContextScopeDepth keeps
// the phase but saves nothing more.
void ContextScope_Push(ContextScope* scope, int32_t phase);
void ContextScope_Attach(ContextScope* scope, int32_t slot, void* object);
void ContextScope_Detach(ContextScope* scope, int32_t slot, void* object);
// Leaves the innermost scope; `value` is the caller's own and unused.
void ContextScope_Pop(ContextScope* scope, int32_t value);
// Script renders are allowed outside every phase while the flag is clear,
// and in phase 0 while it is set.
bool ContextScope_AllowsRender(const ContextScope* scope);
void ContextScope_Reset(ContextScope* scope);

}  // namespace orrery
