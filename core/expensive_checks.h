// Invariant checks too costly to run always: probe chains of the dense hash
// tables, array indices and capacity words, stream positions. Built in when
// ORRERY_EXPENSIVE_CHECKS is 1 (the asan preset sets it); elsewhere the
// condition is compiled but never evaluated.
//
//   ORRERY_EXPENSIVE_CHECK(index < array.count, "the element was likely erased");
//
// A failed check prints the condition and what probably happened, then
// aborts: the state is already wrong, and going on would only move the crash
// away from its cause.
#pragma once

namespace orrery {

#if defined(ORRERY_EXPENSIVE_CHECKS) && ORRERY_EXPENSIVE_CHECKS
inline constexpr bool kExpensiveChecks = true;
#else
inline constexpr bool kExpensiveChecks = false;
#endif

[[noreturn]] void ExpensiveCheck_Fail(const char* condition, const char* likelyCause, const char* file,
                                      int line);

}  // namespace orrery

#if defined(ORRERY_EXPENSIVE_CHECKS) && ORRERY_EXPENSIVE_CHECKS
#define ORRERY_EXPENSIVE_CHECK(condition, likelyCause)                                                \
    do {                                                                                              \
        if (!(condition)) ::orrery::ExpensiveCheck_Fail(#condition, likelyCause, __FILE__, __LINE__); \
    } while (0)
#else
#define ORRERY_EXPENSIVE_CHECK(condition, likelyCause) \
    do {                                               \
        (void)sizeof(!(condition));                    \
        (void)sizeof(likelyCause);                     \
    } while (0)
#endif
