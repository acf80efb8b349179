// Untrusted stored collections, read and then used: every usage of every
// variant is read back into a pass description and built into a pipeline
// request, so counts the data carries past the fixed records (attachments,
// sub-passes, index lists) must never become loop bounds. Byte 0: bits 0-2
// the block size (times 4; 0: one block). The rest is the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/device/recording_device.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "render/catalog/pipeline_state_catalog_transfer.h"
#include "render/state/pass_state_queries.h"
#include "render/state/pass_state_warm_up.h"
#include "serialize/streams/stream_block_source.h"
#include "services/logging/log_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 1) return 0;
    LogCapture quiet;
    MemoryBlockSource source(std::span<const uint8_t>(data + 1, size - 1), (data[0] & 7) * 4);
    PipelineStateCatalog* collection = PipelineStateCatalog_Create(300);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    PipelineStateCatalog_BinaryRead(collection, &reader);
    RecordingGraphicsDevice device;
    ShaderProgramInfo program{};
    program.inputWord = 0xFFFFFFF0u;  // every channel read
    for (auto& variant : collection->passes) {
        for (auto& usage : variant.value.stateKeys) {
            PassStateDesc desc;
            PassStateDesc_Init(&desc);
            PassStateCollection_DescribeUsage(collection, usage.key, &desc);
            PassDescription_Destroy(&desc);
            JobFence fence{};
            if (PipelineRequest_Build(collection, &fence, &device, usage.key, program, JobFence{}))
                JobFence_Complete(JobScheduler_Global(), fence, 1);
        }
    }
    PipelineStateCatalog_Destroy(collection);
    return 0;
}
