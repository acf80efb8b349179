// The main of every test binary above the platform layer.
#include <gtest/gtest.h>

#include "services/logging/unexpected_log_listener.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Ahead of the result printer, so a failure the listener adds at a
    // test's end is printed with that test.
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new orrery::UnexpectedLogListener);
    if (printer != nullptr) listeners.Append(printer);
    return RUN_ALL_TESTS();
}
