// libFuzzer target: random format pairs, sizes, pitches and modes fed to
// BlitImage and BlitImageRect; any write outside either image aborts.
#include <cstdlib>

#include "image/blit_fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!orrery::blit_fuzz::RunBlitCase(data, size)) std::abort();
  return 0;
}
