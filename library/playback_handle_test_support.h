// The handles a playback entry point must refuse before it reads anything,
// with the exception a script sees for each: the null pair is a null
// reference, a stale handle or one of another kind an argument error.
// Test-only.
#pragma once

#include <array>

#include "animation/playback_graph.h"

namespace orrery {

struct RefusedHandleCase {
    const char* what;
    const NodeHandle* handle;
    const char* exception;
};

// `otherKind` names the handle of the wrong kind ("a node's", "a graph's").
inline std::array<RefusedHandleCase, 3> RefusedHandleCases(const NodeHandle& stale, const char* otherKind,
                                                           const NodeHandle& other) {
    static const NodeHandle null = kNullNodeHandle;
    return {{{"null", &null, "System.NullReferenceException"},
             {"stale", &stale, "System.ArgumentException"},
             {otherKind, &other, "System.ArgumentException"}}};
}

}  // namespace orrery
