#include "services/frame/time_service.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// The fixed step is worked out in double and only then narrowed, so 1/60 s
// lands on the float nearest to it; a zero rate gives 0 instead of a division.
TEST(TimeServiceFixedStep, SecondsInDoubleThenNarrowedToFloat) {
    struct Case {
        RationalTime step;
        float seconds;
    } cases[] = {
        {{60, 3600, 1}, static_cast<float>(1.0 / 60.0)},
        {{1, 50, 1}, 0.02f},
        {{3, 100, 2}, 0.06f},
        {{60, 0, 1}, 0.0f},
        {{0, 3600, 1}, 0.0f},
    };
    TimeService service{};
    for (const Case& c : cases) {
        service.fixedStep = c.step;
        EXPECT_EQ(TimeService_FixedStepSeconds(&service), c.seconds) << c.step.ticks << "/" << c.step.rate;
    }
    EXPECT_EQ(TimeService_Get()->fixedStep.rate, 0u) << "no step until one is set";
}

}  // namespace
}  // namespace orrery
