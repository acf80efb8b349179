#include "gfx/commands/command_stream_execute.h"

#include <cstring>
#include <string>

#include "gfx/commands/command_stream.h"
#include "gfx/compute_program.h"
#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/material.h"
#include "gfx/mesh_like.h"
#include "gfx/render_target_texture.h"
#include "gfx/shader_system.h"
#include "gfx/switch_registry.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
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

// A target a record names, resolved: the render texture (null for the
// display) and the surface the record asks of it.
struct ResolvedTarget {
    RenderTargetTexture* texture = nullptr;
    DeviceSurfaceRecord* surface = nullptr;  // null: the device's default
};
constexpr int32_t kTargetKindDisplay = 2;
constexpr int32_t kTargetKindDisplayOther = 3;

// False for what the replay cannot bind: an index outside the list's
// table, a kind it does not know, an id that names no render texture or one
// whose surfaces cannot be made.
bool ResolveTarget(const CommandStream* list, uint32_t index, int32_t kind, bool depth, ResolvedTarget* out) {
    *out = ResolvedTarget{};
    if (kind == kTargetKindDisplay || kind == kTargetKindDisplayOther) return true;
    if (kind != kTargetKindTexture || index >= list->targetRefTable.count) return false;
    int32_t id = static_cast<int32_t>(list->targetRefTable[index]);
    if (id == 0) return true;  // a null texture: the display
    auto* texture = dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&id));
    if (texture == nullptr || !RenderTargetTexture_CreateSurfaces(texture)) return false;
    out->texture = texture;
    out->surface = RenderSurface_DeviceRecord(depth ? texture->depthSurface.get() : texture->colorSurface.get());
    return true;
}

// The actions in the order the recorders take them: colour load, colour
// store, depth load, depth store.
struct TargetActions {
    uint8_t colorLoad, colorStore, depthLoad, depthStore;
};

// Binds one colour and one depth target (each null for the device's
// default) as a set-up made with the recorded actions, the viewport from the
// colour target's texture (the depth one's when there is no colour texture).
void BindSetup(const ResolvedTarget& color, const ResolvedTarget& depth, int32_t mip, int32_t face,
               int32_t slice, const TargetActions& actions) {
    RenderTargetSetup setup;
    DeviceSurfaceRecord* colorSurface = color.surface;
    const bool depthOnly = color.texture != nullptr && color.texture->IsDepthOnly();
    BindRenderTargetsFull(&setup, depthOnly ? 0 : 1, &colorSurface, depth.surface, mip, face, slice, 0);
    setup.colorLoadActions[0] = actions.colorLoad;
    setup.colorStoreActions[0] = actions.colorStore;
    setup.depthLoadAction = actions.depthLoad;
    setup.depthStoreAction = actions.depthStore;
    RenderTargetSetup_CheckTransientActions(&setup);
    RenderTargetTexture* owner = color.texture != nullptr ? color.texture : depth.texture;
    BindRenderTargets(setup, RenderTargetTexture_GetTargetPart(owner), 0);
}

class Runner {
public:
    Runner(const CommandStream* list, GraphicsDevice* device, const CommandReplayGlobals* globals)
        : list_(list), device_(device), globals_(globals != nullptr ? *globals : CommandReplayGlobals{}) {}

    // True when the record reached the device.
    bool Run(const CommandRecordView& r) {
        switch (r.code) {
            case 1: return DrawMesh(r);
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
            case 11: return ComputeParameter(r);
            case 25: return DispatchParameter(r);
            case 32: return TargetBinding(r);
            case 33: return TargetSetup(r);
            case 34: return SlotTarget(r);
            case 37:
                device_->SetViewport(Rect(r));
                return true;
            case 38:
                device_->SetScissorRect(Rect(r));
                return true;
            case 39:
                device_->DisableScissor();
                return true;
            case 48: {
                if (globals_.setFloat == nullptr) return false;
                globals_.setFloat(static_cast<int32_t>(Word(r, 0)), Read<float>(r.payload + 4));
                return true;
            }
            case 49: {
                if (globals_.setVector == nullptr) return false;
                float value[4];
                std::memcpy(value, r.payload + 4, sizeof value);
                globals_.setVector(static_cast<int32_t>(Word(r, 0)), value);
                return true;
            }
            case 50: {
                if (globals_.setMatrix == nullptr) return false;
                float value[16];
                std::memcpy(value, r.payload + 4, sizeof value);
                globals_.setMatrix(static_cast<int32_t>(Word(r, 0)), value);
                return true;
            }
            case 60: return GlobalKeyword(r);
            case 62:
            case 63: return ObjectKeyword(r);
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

    // {matrix, material, sub-mesh, pass, property block, draw record}: the
    // material's pass set up, its values, then the mesh's sub-mesh from its
    // own device buffers under the matrix. A pass the material's shader does
    // not draw draws nothing.
    bool DrawMesh(const CommandRecordView& r) {
        const uint32_t record = Word(r, 76);
        if (record >= list_->drawTargetRecords.count) return false;
        int32_t meshId = static_cast<int32_t>(list_->drawTargetRecords[record].objectId);
        auto* mesh = dynamic_cast<MeshLike*>(ResolveInstanceId(&meshId));
        int32_t materialId = static_cast<int32_t>(MaterialContext(list_, Word(r, 64)));
        auto* material = dynamic_cast<Material*>(ResolveInstanceId(&materialId));
        if (mesh == nullptr || material == nullptr) return false;
        const uint16_t subMesh = Read<uint16_t>(r.payload + 68);
        const uint16_t pass = Read<uint16_t>(r.payload + 70);
        const uint32_t passState = Material_SetPass(material, nullptr, pass);
        if (passState == kPassStateNotApplicable) return false;
        device_->ApplyPassState(passState, pass);
        if (material->properties.sheet != nullptr) device_->SetMaterialPropertySheet(*material->properties.sheet);
        SetWorld(r, 0);
        MeshLike_DrawSubmesh(mesh, subMesh, 0);
        return true;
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

    // {colour index, kind, name id} at `at` through the target table.
    bool Target(const CommandRecordView& r, uint32_t at, bool depth, ResolvedTarget* out) const {
        return ResolveTarget(list_, Word(r, at), static_cast<int32_t>(Word(r, at + 4)), depth, out);
    }

    // {count 1, colour index[8], kind[8], name id[8], depth index, kind,
    // name id, mip, face, slice, colour load[8], colour store[8], depth
    // load, depth store, pad, flags}.
    bool TargetSetup(const CommandRecordView& r) {
        ResolvedTarget color, depth;
        if (!ResolveTarget(list_, Word(r, 4), static_cast<int32_t>(Word(r, 36)), false, &color)) return false;
        if (!Target(r, 100, true, &depth)) return false;
        const TargetActions actions{r.payload[124], r.payload[132], r.payload[140], r.payload[141]};
        BindSetup(color, depth, static_cast<int32_t>(Word(r, 112)), static_cast<int32_t>(Word(r, 116)),
                  static_cast<int32_t>(Word(r, 120)), actions);
        return true;
    }

    // {target ref, mip, face, slice, four actions, 0}: the target's colour
    // and depth surfaces.
    bool TargetBinding(const CommandRecordView& r) {
        ResolvedTarget color, depth;
        if (!Target(r, 0, false, &color) || !Target(r, 0, true, &depth)) return false;
        const TargetActions actions{r.payload[24], r.payload[25], r.payload[26], r.payload[27]};
        BindSetup(color, depth, static_cast<int32_t>(Word(r, 12)), static_cast<int32_t>(Word(r, 16)),
                  static_cast<int32_t>(Word(r, 20)), actions);
        return true;
    }

    // {slot, target ref}: the texture's colour surface for unordered
    // writes; the display has none to bind.
    bool SlotTarget(const CommandRecordView& r) {
        ResolvedTarget target;
        if (!Target(r, 4, false, &target) || target.texture == nullptr) return false;
        if ((target.texture->desc.flags & kRtFlagRandomWrite) == 0 || target.surface == nullptr) return false;
        device_->SetRandomWriteTexture(static_cast<int32_t>(Word(r, 0)), target.surface->nativeHandle);
        return true;
    }

    // {keyword id, enabled}.
    static bool GlobalKeyword(const CommandRecordView& r) {
        const auto id = static_cast<int32_t>(Word(r, 0));
        if (id < 0) return false;
        SwitchRegistry* registry = SwitchRegistry_Global();
        if (static_cast<uint64_t>(id) >= SwitchRegistry_Count(registry)) return false;
        GlobalSwitchSet_SetEnabled(registry, static_cast<uint32_t>(id), r.payload[4] != 0);
        return true;
    }

    // {object, keyword index (16 bits), enabled}: a switch of the object's
    // own space.
    static bool ObjectKeyword(const CommandRecordView& r) {
        int32_t id = static_cast<int32_t>(Word(r, 0));
        EngineObject* object = ResolveInstanceId(&id);
        const uint16_t index = Read<uint16_t>(r.payload + 4);
        const bool enabled = r.payload[6] != 0;
        if (auto* material = dynamic_cast<Material*>(object)) {
            const Shader* shader = Material_Shader(material);
            if (shader == nullptr || index >= ShaderSystem_SwitchSpace(*shader)) return false;
            Material_SetLocalSwitch(material, index, enabled);
            return true;
        }
        KeywordStateSet* set = nullptr;
        if (auto* compute = dynamic_cast<ComputeProgram*>(object)) set = &compute->enabledKeywords;
        if (auto* dispatch = dynamic_cast<DispatchProgram*>(object)) set = &dispatch->enabledKeywords;
        if (set == nullptr || index >= set->bitCount) return false;
        KeywordStateSet_Assign(set, index, enabled);
        return true;
    }

    // {object, id, kind, byte size} and the bytes.
    static bool ComputeParameter(const CommandRecordView& r) {
        int32_t id = static_cast<int32_t>(Word(r, 0));
        auto* program = dynamic_cast<ComputeProgram*>(ResolveInstanceId(&id));
        if (program == nullptr || r.tailSize > uint32_t(INT32_MAX)) return false;
        ComputeProgram_SetParam(program, static_cast<int32_t>(Word(r, 4)), static_cast<int32_t>(Word(r, 8)),
                                static_cast<int32_t>(r.tailSize), r.tail);
        return true;
    }

    // {object, id, kind, element size, count} and the bytes.
    static bool DispatchParameter(const CommandRecordView& r) {
        int32_t id = static_cast<int32_t>(Word(r, 0));
        auto* program = dynamic_cast<DispatchProgram*>(ResolveInstanceId(&id));
        if (program == nullptr || r.tailSize > uint32_t(INT32_MAX) || Word(r, 16) > uint32_t(INT32_MAX))
            return false;
        DispatchProgram_SetParam(program, static_cast<int32_t>(Word(r, 4)), static_cast<int32_t>(Word(r, 8)),
                                 r.tail, static_cast<int32_t>(r.tailSize), static_cast<int32_t>(Word(r, 16)));
        return true;
    }

    const CommandStream* list_;
    GraphicsDevice* device_;
    CommandReplayGlobals globals_;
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

CommandStreamExecution CommandStream_Execute(const CommandStream* list, GraphicsDevice* device,
                                             const CommandReplayGlobals* globals) {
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
    Runner runner(list, device, globals);
    CommandStream_Replay(list, [&](const CommandRecordView& record) {
        if (runner.Run(record)) ++run.executed;
    });
    return run;
}

}  // namespace orrery
