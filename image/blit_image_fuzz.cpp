// libFuzzer target: random format pairs, sizes, pitches and modes fed to
// BlitImage and BlitImageRect; any write outside either image aborts.
#include <cstdlib>

#include "image/blit_fuzz_case.h"
#include "services/logging/log_report.h"

namespace {
// Pairs without a converter chain report an error; those reports are expected.
void IgnoreReport(const orrery::LogRecord&, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (orrery::LogReport_SetHandler(&IgnoreReport, nullptr), true);
    (void)quiet;
    if (!orrery::blit_fuzz::RunBlitCase(data, size)) std::abort();
    return 0;
}
