#include "gfx/commands/command_stream_execute.h"

#include <cstring>
#include <string>

#include "gfx/commands/command_stream.h"
#include "gfx/compute_program.h"
#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

template <class T>
T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}
uint32_t Word(const CommandRecordView& record, uint32_t offset) { return Read<uint32_t>(record.payload + offset); }

// The device handle of a live buffer object the record names; null for none.
BufferHandle Buffer(uint32_t handle32) {
    const GpuBufferObject* object = GpuBufferObject_FindByDeviceHandle32(handle32);
    return object != nullptr ? object->device->handle : BufferHandle{};
}

// The material's instance id a draw names through the list's material
// table; 0 for an index outside it.
uint32_t MaterialContext(const CommandStream* list, uint32_t index) {
    return index < list->materialRefList.count ? list->materialRefList[index] : 0;
}

class Runner {
public:
    Runner(const CommandStream* list, GraphicsDevice* device) : list_(list), device_(device) {}

    // True when the record reached the device.
    bool Run(const CommandRecordView& r) {
        switch (r.code) {
            case 3: return DrawCounts(r, 0, BufferHandle{});
            case 4: return DrawCounts(r, 4, Buffer(Word(r, 0)));
            case 5: return DrawIndirect(r, 0, BufferHandle{});
            case 6: return DrawIndirect(r, 4, Buffer(Word(r, 0)));
            case 16: return BufferData(r);
            case 17: {
                const BufferHandle buffer = Buffer(Word(r, 0));
                if (buffer.IsNull()) return false;
                device_->SetBufferCounterValue(buffer, Word(r, 4));
                return true;
            }
            case 18: return Dispatch(r);
            case 27: return NamedDispatch(r);
            case 31: {
                const BufferHandle source = Buffer(Word(r, 0));
                const BufferHandle destination = Buffer(Word(r, 4));
                if (source.IsNull() || destination.IsNull()) return false;
                device_->CopyBufferCounter(source, destination, Word(r, 8));
                return true;
            }
            case 37:
                device_->SetViewport(Rect(r));
                return true;
            case 38:
                device_->SetScissorRect(Rect(r));
                return true;
            case 39:
                device_->DisableScissor();
                return true;
            default:
                return false;
        }
    }

private:
    static DeviceViewport Rect(const CommandRecordView& r) {
        return DeviceViewport{static_cast<int32_t>(Word(r, 0)), static_cast<int32_t>(Word(r, 4)),
                              static_cast<int32_t>(Word(r, 8)), static_cast<int32_t>(Word(r, 12))};
    }

    void SetWorld(const CommandRecordView& r, uint32_t matrixAt) {
        float matrix[16];
        std::memcpy(matrix, r.payload + matrixAt, sizeof matrix);
        device_->SetWorldMatrix(matrix, 0);
    }

    // {matrix, material, topology, count, instances, base vertex}; with an
    // index buffer first, the count is of indices.
    bool DrawCounts(const CommandRecordView& r, uint32_t matrixAt, BufferHandle indices) {
        if (matrixAt != 0 && indices.IsNull()) return false;
        const uint32_t at = matrixAt + 64;
        const uint32_t context = MaterialContext(list_, Word(r, at));
        const auto topology = static_cast<int32_t>(Word(r, at + 4));
        const auto count = static_cast<int32_t>(Word(r, at + 8));
        const auto instances = static_cast<int32_t>(Word(r, at + 12));
        SetWorld(r, matrixAt);
        if (indices.IsNull())
            device_->DrawProcedural(context, topology, count, instances);
        else
            device_->DrawProceduralIndexed(context, topology, indices, count, instances,
                                           static_cast<int32_t>(Word(r, at + 16)));
        return true;
    }

    // {matrix, material, topology, unused, argument buffer, offset}.
    bool DrawIndirect(const CommandRecordView& r, uint32_t matrixAt, BufferHandle indices) {
        if (matrixAt != 0 && indices.IsNull()) return false;
        const uint32_t at = matrixAt + 64;
        const BufferHandle arguments = Buffer(Word(r, at + 12));
        if (arguments.IsNull()) return false;
        const auto topology = static_cast<int32_t>(Word(r, at + 4));
        SetWorld(r, matrixAt);
        if (indices.IsNull())
            device_->DrawProceduralIndirect(topology, arguments, Word(r, at + 16));
        else
            device_->DrawProceduralIndirectOnContext(MaterialContext(list_, Word(r, at)), topology, indices,
                                                     arguments, Word(r, at + 16));
        return true;
    }

    // {buffer, pad, byte count, destination offset} and the bytes; the
    // walk has checked that the bytes are all in the list.
    bool BufferData(const CommandRecordView& r) {
        const BufferHandle buffer = Buffer(Word(r, 0));
        if (buffer.IsNull() || r.tail == nullptr) return false;
        return device_->UpdateBuffer(buffer, Read<uint64_t>(r.payload + 16), r.tail, r.tailSize);
    }

    // {program, kernel, x, y, z, argument buffer, offset}: an argument
    // buffer makes it the indirect form.
    bool Dispatch(const CommandRecordView& r) {
        int32_t id = static_cast<int32_t>(Word(r, 0));
        auto* program = dynamic_cast<ComputeProgram*>(ResolveInstanceId(&id));
        if (program == nullptr) return false;
        const auto kernel = static_cast<int32_t>(Word(r, 4));
        if (Word(r, 20) != 0) {
            const BufferHandle arguments = Buffer(Word(r, 20));
            if (arguments.IsNull()) return false;
            ComputeProgram_DispatchFromBuffer(program, kernel, arguments, Word(r, 24));
        } else {
            ComputeProgram_DispatchGroups(program, kernel, Word(r, 8), Word(r, 12), Word(r, 16));
        }
        return true;
    }

    // {program, entry name id, x, y, z, second object, argument buffer, offset}.
    bool NamedDispatch(const CommandRecordView& r) {
        int32_t id = static_cast<int32_t>(Word(r, 0));
        const EngineObject* program = ResolveInstanceId(&id);
        if (program == nullptr) return false;
        const auto entry = static_cast<int32_t>(Word(r, 4));
        if (Word(r, 24) != 0) {
            const BufferHandle arguments = Buffer(Word(r, 24));
            if (arguments.IsNull()) return false;
            device_->DispatchComputeIndirect(static_cast<uint32_t>(id), entry, arguments, Word(r, 28));
        } else {
            device_->DispatchCompute(static_cast<uint32_t>(id), entry, Word(r, 8), Word(r, 12), Word(r, 16));
        }
        return true;
    }

    const CommandStream* list_;
    GraphicsDevice* device_;
};

const char* StatusText(ReplayStatus status) {
    switch (status) {
        case ReplayStatus::kTruncated: return "ends inside a record";
        case ReplayStatus::kUnknownCode: return "holds an unknown command code";
        case ReplayStatus::kBadLength: return "gives a length past its end";
        default: return "is complete";
    }
}

}  // namespace

CommandStreamExecution CommandStream_Execute(const CommandStream* list, GraphicsDevice* device) {
    CommandStreamExecution run{{ReplayStatus::kComplete, 0, 0, 0}, 0};
    if (list == nullptr || device == nullptr) return run;
    run.walk = CommandStream_Replay(list, nullptr);
    if (run.walk.status != ReplayStatus::kComplete) {
        Gfx_Report(kLogKindError, 0,
                   std::string("The command list '") + ShortString_CStr(list->name) + "' " +
                       StatusText(run.walk.status) + " at byte " + std::to_string(run.walk.stoppedAt) +
                       "; none of its commands ran");
        return run;
    }
    Runner runner(list, device);
    CommandStream_Replay(list, [&](const CommandRecordView& record) {
        if (runner.Run(record)) ++run.executed;
    });
    return run;
}

}  // namespace orrery
