// Untrusted camera streams, in the transfer fuzz targets' input form. Owner
// references are skipped, so no loader is involved.
#include <cstddef>
#include <cstdint>

#include "render/camera/camera.h"
#include "render/camera/camera_transfer.h"
#include "serialize/transfer/transfer_fuzz.h"

namespace {

using namespace orrery;

constexpr uint16_t kLabel = 40;

const TransferFuzzOps<Camera> kOps{[] { return Camera_Create(kLabel); },
                                   &Camera_Destroy,
                                   &Camera_TransferSchema,
                                   &Camera_TransferCheckedRead,
                                   &Camera_TransferBinaryRead,
                                   kStreamFlagSkipOwner};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TransferFuzz_Run(data, size, kOps);
}
