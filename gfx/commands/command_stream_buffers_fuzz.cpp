// Buffer uploads, counters, indexed and indirect draws and dispatches of a
// command list, recorded as scripts record them and replayed on a recording
// device that holds the buffers and the program they name. The byte-stream
// target feeds the replay records whose buffers and programs do not exist,
// so the replay refuses them all before the device; here they exist, and
// the values (ranges, offsets, counts, kernels, element sizes) come from the
// input. Whatever they are, recording refuses or records, and a replay
// reaches the device only with what lies inside the buffers.
//
// Input: commands of 12 bytes: the operation, the buffer (three buffers of
// different sizes and a null one), the second buffer, then nine argument
// bytes; an upload's source bytes are the input's next bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_execute.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/compute_program.h"
#include "gfx/device/recording_device.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

using namespace orrery;

namespace {

struct World {
    RecordingGraphicsDevice device;
    GpuBufferObject* buffers[3] = {};
    ComputeProgram* program = nullptr;
    World() {
        SetGraphicsDevice(&device);
        LogReport_SetHandler([](const LogRecord&, void*) {}, nullptr);
        IdentityTables_Init();
        const uint32_t usage = kGpuBufferUsageCounters | 0x1 | 0x2 | 0x4 | 0x8 | 0x100;
        buffers[0] = GpuBufferObject_New(4, 0, 4, usage);
        buffers[1] = GpuBufferObject_New(64, 0, 16, usage);
        buffers[2] = GpuBufferObject_New(3, 1, 20, usage);
        program = new ComputeProgram(kGpuBufferObjectLabel);
        Object_RegisterNewInstance(program);
    }
    const GpuBuffer* Buffer(uint8_t pick) const {
        const uint32_t i = pick % 4;
        return i < 3 && buffers[i] != nullptr ? buffers[i]->device : nullptr;
    }
};

int32_t Signed(uint8_t b) { return static_cast<int8_t>(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    CommandStream* list = CommandStream_Create();
    if (list == nullptr) return 0;
    size_t at = 0;
    RecordMatrix matrix{};
    for (int i = 0; i < 16; i += 5) matrix.m[i] = 1.0f;
    for (int op = 0; op < 16 && at + 12 <= size; ++op) {
        const uint8_t* a = data + at;
        at += 12;
        const GpuBuffer* first = world->Buffer(a[1]);
        const GpuBuffer* second = world->Buffer(a[2]);
        const int32_t p1 = Signed(a[3]), p2 = Signed(a[4]), p3 = Signed(a[5]);
        const uint32_t u1 = a[6], u2 = a[7], u3 = a[8];
        switch (a[0] % 8) {
            case 0: {
                // An upload: the source is exactly the bytes given.
                const int32_t elementSize = std::max(1, int32_t{a[9]} % 33);
                const size_t sourceBytes = std::min<size_t>(size_t{a[10]} * 4, size - at);
                std::vector<uint8_t> source(data + at, data + at + sourceBytes);
                at += sourceBytes;
                RecordBufferData(list, first, source.empty() ? nullptr : source.data(),
                                 static_cast<int32_t>(source.size()) / elementSize, p1, p2, p3, elementSize);
                break;
            }
            case 1: RecordBufferWord(list, first, u1 | u2 << 8); break;
            case 2: RecordBufferPairOffset(list, first, second, u1 * 4 + (a[9] & 3)); break;
            case 3: RecordDrawCountsBuffer(list, first, matrix, nullptr, u1, u2, u3, a[9], nullptr); break;
            case 4: RecordDrawIndirect(list, matrix, nullptr, u1, u2, second, u3 * 4, nullptr); break;
            case 5: RecordDrawIndirectBuffer(list, first, matrix, nullptr, u1, u2, second, u3 * 4, nullptr); break;
            case 6: RecordDispatch(list, world->program, p1 % 4, u1, u2, u3); break;
            default: RecordDispatchIndirect(list, world->program, p1 % 4, second, u3 * 4); break;
        }
    }
    world->device.BeginFrame();
    const CommandStreamExecution run = CommandStream_Execute(list, &world->device);
    if (run.walk.status != ReplayStatus::kComplete && run.executed != 0) std::abort();
    world->device.EndFrame();
    world->device.ClearRecords();
    CommandStream_Release(list);
    return 0;
}
