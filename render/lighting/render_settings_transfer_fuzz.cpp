// Untrusted render-settings streams, in the transfer fuzz targets' input
// form. References are read as stored, so no loader is involved.
#include <cstddef>
#include <cstdint>

#include "objects/identity/instance_id_map.h"
#include "render/lighting/global_render_settings.h"
#include "serialize/transfer/transfer_fuzz.h"

namespace {

using namespace orrery;

const TransferFuzzOps<GlobalRenderSettings> kOps{
    [] {
        static const bool tablesReady = (IdentityTables_Init(), true);
        (void)tablesReady;
        return GlobalRenderSettings_Create(kGlobalRenderSettingsLabel);
    },
    [](GlobalRenderSettings* s) { Object_Destroy(s); },
    &RenderSettings_TransferSchema,
    [](GlobalRenderSettings* s, CheckedFieldReader* r) { RenderSettings_TransferChecked(s, r); },
    [](GlobalRenderSettings* s, BinaryStreamReader* r) { RenderSettings_TransferRead(s, r); },
    0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TransferFuzz_Run(data, size, kOps);
}
