/*
 * Keeps a stack of saved state in one process-wide ContextScope: Push stores the current phase,
 * flag and attached object before replacing them, and Pop puts them back. Attach and Detach change
 * just the current level, and AllowsRender judges that level alone.
 */
#include "services/frame/context_scope.h"

namespace orrery {

ContextScope* ContextScope_Current() {
    static ContextScope scope;
    return &scope;
}

void ContextScope_Push(ContextScope* scope, int32_t phase) {
    if (scope->depth < kContextScopeDepth) {
        scope->savedPhases[scope->depth] = scope->phase;
        scope->savedFlags[scope->depth] = scope->renderAllowed;
        scope->savedAttached[scope->depth] = scope->attached;
    }
    // The depth counts past the 16 saved levels too, so that a Pop still pairs with its Push; a
    // 17th nested Push stores nothing.
    ++scope->depth;
    scope->phase = phase;
    scope->renderAllowed = 0;
    scope->attached = nullptr;
}

void ContextScope_Attach(ContextScope* scope, int32_t, void* object) { scope->attached = object; }

void ContextScope_Detach(ContextScope* scope, int32_t, void* object) {
    // A late detach of some other object leaves the current one in place.
    if (scope->attached == object) scope->attached = nullptr;
}

void ContextScope_Pop(ContextScope* scope, int32_t) {
    if (scope->depth == 0) return;
    --scope->depth;
    if (scope->depth < kContextScopeDepth) {
        scope->phase = scope->savedPhases[scope->depth];
        scope->renderAllowed = scope->savedFlags[scope->depth];
        scope->attached = scope->savedAttached[scope->depth];
    }
}

bool ContextScope_AllowsRender(const ContextScope* scope) {
    return (scope->phase < 0 && scope->renderAllowed == 0) ||
           (scope->phase == 0 && scope->renderAllowed != 0);
}

void ContextScope_Reset(ContextScope* scope) { *scope = ContextScope{}; }

}  // namespace orrery
