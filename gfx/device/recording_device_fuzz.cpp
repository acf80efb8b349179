// Random call sequences over random handles against the recording device.
// The input is a stream of operations: one byte picks the call, the bytes
// after it its arguments. A handle argument is one byte: below 0x80 it picks
// one of the handles issued so far (live or destroyed), otherwise the next
// eight bytes are forged {index, generation} bits. Besides memory errors the
// run traps when a destroyed handle is answered as valid or a slot is taken
// again in the frame that freed it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "services/logging/log_report.h"

namespace {

using namespace orrery;

// Reads the fuzz input front to back. Past the end every read gives 0 instead of failing, so an
// operation cut short still gets all its arguments and the same input replays the same way. The
// caller has to test More() to stop.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Builds the value high byte first: 01 02 03 04 gives 0x01020304. If the input ends after 01,
    // the missing bytes count as 0 and the result is 0x01000000.
    uint32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        return v;
    }
    // Small signed values most of the time, any 32-bit value now and then.
    int32_t Coordinate() {
        const uint8_t b = Byte();
        if (b == 0xFF) return static_cast<int32_t>(Word());
        // Gives -4 to 19, so boxes start before, inside and past small textures. For example, byte
        // 30 gives 30 % 24 = 6, then 2.
        return static_cast<int32_t>(b % 24) - 4;
    }
    // One byte gives 0 to 254; 0xFF is the escape that spends eight more bytes on a full 64-bit
    // value.
    uint64_t Offset() {
        const uint8_t b = Byte();
        if (b == 0xFF) return (uint64_t(Word()) << 32) | Word();
        return b;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Tracks the handles of one resource kind. `all` does not shrink on destruction, so stale handles
// keep being picked; `freedThisFrame` must be emptied when the device's frame ends.
template <class Handle>
struct Issued {
    std::vector<Handle> all;
    std::vector<Handle> freedThisFrame;

    Handle Pick(Input& in) {
        const uint8_t b = in.Byte();
        // With three handles issued, byte 7 picks number 7 % 3 = 1. With none issued yet the pick
        // is a null handle, which the device has to cope with as well.
        if (b < 0x80 && !all.empty()) return all[b % all.size()];
        if (b < 0x80) return Handle{};
        return Handle{in.Word(), in.Word()};
    }
    // Call this with the result of every creation. A null handle means the device refused, so
    // there is nothing to track.
    void Created(Handle h) {
        if (h.IsNull()) return;
        // Only the index is compared: a slot handed out again would carry another generation, so
        // comparing whole handles would miss the reuse.
        for (const Handle& f : freedThisFrame)
            if (f.index == h.index) __builtin_trap();  // slot reused before the frame ended
        all.push_back(h);
    }
};

DeviceBox Box(Input& in) {
    DeviceBox b;
    b.x = in.Coordinate();
    b.y = in.Coordinate();
    // The remainder keeps the sign, so z runs from -2 to 2 and can lie outside the depth on either
    // side. Width and height may be zero or negative too; only the depth is kept at 1 or 2.
    b.z = in.Coordinate() % 3;
    b.width = in.Coordinate();
    b.height = in.Coordinate();
    b.depth = 1 + in.Byte() % 2;
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so the silent log handler is installed on the
    // first input and stays for the later ones.
    static const bool quiet = [] {
        LogReport_SetHandler([](const LogRecord&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    Input in(data, size);
    RecordingGraphicsDevice device;
    // The parity of the input's length decides whether readbacks count as finished, which covers
    // both settings without spending an input byte.
    device.SetReadbacksFinished((size & 1) != 0);
    Issued<TextureHandle> textures;
    Issued<BufferHandle> buffers;
    Issued<SamplerHandle> samplers;
    Issued<RenderSurfaceHandle> surfaces;
    Issued<FenceHandle> fences;
    // Scratch large enough for every upload the arguments below can ask for.
    static std::vector<uint8_t> scratch(1 << 16, 0x5A);
    // Shared by all readbacks of a run; its contents are not checked.
    uint8_t destination[512];

    // More() is tested only between operations, so the last one may run on zeros. The cap of 4000
    // bounds the time a long input can take.
    for (int ops = 0; in.More() && ops < 4000; ++ops) {
        switch (in.Byte() % 16) {
            case 0: {
                // Extents up to 251 keep memory small; the checks of large ones have unit tests.
                DeviceTextureDesc desc;
                // Bytes 0 to 3 give a negative extent and byte 4 gives zero, so the refusal of bad
                // sizes is reached often.
                desc.width = int32_t(in.Byte()) - 4;
                desc.height = int32_t(in.Byte()) - 4;
                desc.depth = 1 + in.Byte() % 3;
                desc.slices = 1 + in.Byte() % 2;
                desc.format = in.Byte();  // any code, most of them refused
                desc.mipCount = in.Byte() % 6;
                textures.Created(device.CreateTexture(desc));
                break;
            }
            case 1: {
                const TextureHandle t = textures.Pick(in);
                const DeviceBox box = Box(in);
                const int32_t mip = int32_t(in.Byte() % 5) - 1;  // -1 and levels past the chain too
                // The size is taken modulo 65536, so it is at most 65535 and the device cannot be
                // told to read past the scratch buffer. It need not match the box.
                device.UpdateTexture(t, mip, box, scratch.data(), in.Offset() % scratch.size());
                break;
            }
            case 2: {
                const TextureHandle t = textures.Pick(in);
                // Only a successful destroy counts as freeing the slot; a stale or forged handle
                // must leave the list alone. The handle is then used once more at once, and a
                // device that accepts it traps.
                if (device.DestroyTexture(t)) {
                    textures.freedThisFrame.push_back(t);
                    if (device.SetTextureSamplerState(t, DeviceSamplerDesc{})) __builtin_trap();
                }
                break;
            }
            case 3: {
                uint64_t bytes = in.Offset();
                // Sizes from 4096 up to 2^32 are folded below 4096, so 5000 becomes 904. Larger
                // ones go through unchanged to reach the refusal.
                if (bytes > 4096 && bytes < (1ull << 32)) bytes %= 4096;  // huge sizes are refused
                buffers.Created(device.CreateBuffer(bytes, in.Byte()));
                break;
            }
            case 4: {
                const BufferHandle b = buffers.Pick(in);
                const uint64_t offset = in.Offset();
                device.UpdateBuffer(b, offset, scratch.data(), in.Offset() % scratch.size());
                break;
            }
            case 5: {
                const BufferHandle b = buffers.Pick(in);
                if (device.DestroyBuffer(b)) {
                    buffers.freedThisFrame.push_back(b);
                    // Offset 0 and one byte would suit a live buffer of any size, so success here
                    // can only mean the destroyed handle was accepted.
                    if (device.UpdateBuffer(b, 0, scratch.data(), 1)) __builtin_trap();
                }
                break;
            }
            case 6: {
                const TextureHandle s = textures.Pick(in);
                const DeviceBox box = Box(in);
                const TextureHandle d = textures.Pick(in);
                device.CopyTexture(s, box, d, in.Coordinate(), in.Coordinate(), in.Coordinate() % 3);
                break;
            }
            case 7: {
                const BufferHandle s = buffers.Pick(in);
                const BufferHandle d = buffers.Pick(in);
                device.CopyBuffer(s, in.Offset(), d, in.Offset(), in.Offset());
                break;
            }
            case 8: {
                const TextureHandle s = textures.Pick(in);
                const DeviceBox box = Box(in);
                device.CopyTextureToBuffer(s, box, buffers.Pick(in), in.Offset());
                break;
            }
            case 9: {
                // The largest request is 255 * 2 = 510 bytes, under the 512 of the array.
                const ReadbackDeviceHandle r = device.CreateReadback(in.Byte() * 2);  // fits `destination`
                if (in.Byte() & 1) {
                    const BufferHandle b = buffers.Pick(in);
                    device.ReadbackBuffer(r, b, in.Offset(), in.Offset(), destination);
                } else {
                    const TextureHandle t = textures.Pick(in);
                    const DeviceBox b = Box(in);
                    device.ReadbackTexture(r, t, {b.x, b.y, b.z, b.width, b.height, b.depth, 0, 0},
                                           destination);
                }
                device.PollReadback(r, (in.Byte() & 1) != 0);
                device.GetReadbackStatus(r);
                // Half of the byte values leave the readback unreleased, so the device is also
                // destroyed with requests still held.
                if (in.Byte() & 1) device.ReleaseReadback(r);
                // A forged readback handle.
                device.PollReadback({in.Word(), in.Word()}, true);
                break;
            }
            case 10: {
                switch (in.Byte() % 4) {
                    case 0:
                        fences.Created(device.InsertFence());
                        break;
                    case 1:
                        device.IsFencePassed(fences.Pick(in));
                        break;
                    case 2:
                        device.WaitForFence(fences.Pick(in));
                        break;
                    default: {
                        const FenceHandle f = fences.Pick(in);
                        if (device.DestroyFence(f)) fences.freedThisFrame.push_back(f);
                    }
                }
                break;
            }
            case 11:
                device.EndFrame();
                // Slots freed in the finished frame may now be handed out again. All five lists
                // have to be emptied here, or the next legitimate reuse would trap in Created().
                // The `all` lists stay, so handles from earlier frames are still tried.
                textures.freedThisFrame.clear();
                buffers.freedThisFrame.clear();
                samplers.freedThisFrame.clear();
                surfaces.freedThisFrame.clear();
                fences.freedThisFrame.clear();
                // Bounded memory: records of finished frames are not needed here.
                device.ClearRecords();
                break;
            case 12: {
                switch (in.Byte() % 3) {
                    case 0:
                        samplers.Created(device.CreateSampler(DeviceSamplerDesc{}));
                        break;
                    case 1: {
                        const SamplerHandle s = samplers.Pick(in);
                        if (device.DestroySampler(s)) samplers.freedThisFrame.push_back(s);
                        break;
                    }
                    default:
                        device.BindTexture(in.Byte(), textures.Pick(in), samplers.Pick(in));
                }
                break;
            }
            case 13: {
                switch (in.Byte() % 4) {
                    case 0: {
                        RenderTextureDesc desc;
                        desc.width = desc.height = in.Coordinate();
                        uint32_t granted = 0;
                        surfaces.Created(device.CreateRenderSurface(desc, &granted));
                        break;
                    }
                    case 1: {
                        DeviceSurfaceRecord surface;
                        // The record and the setup live on the stack for this one call. The
                        // surface may be null, destroyed or forged, and mip and face may be
                        // negative.
                        surface.surfaceHandle = surfaces.Pick(in);
                        RenderTargetSetup setup;
                        setup.colorCount = 1;
                        setup.colorSurfaces[0] = &surface;
                        setup.depthSurface = device.GetDefaultDepthSurface();
                        setup.mipLevel = in.Coordinate();
                        setup.cubeFace = in.Coordinate();
                        device.SetRenderTargets(setup);
                        break;
                    }
                    case 2: {
                        DeviceSurfaceRecord faces{};
                        faces.surfaceHandle = surfaces.Pick(in);
                        // A null surface falls back to a texture handle, so both ways of naming
                        // the source are tried.
                        if (faces.surfaceHandle.IsNull()) faces.nativeHandle = textures.Pick(in);
                        device.CopyCubeFaces(faces, 0, in.Coordinate(), in.Byte());
                        break;
                    }
                    default: {
                        const RenderSurfaceHandle s = surfaces.Pick(in);
                        if (device.DestroyRenderSurface(s)) surfaces.freedThisFrame.push_back(s);
                    }
                }
                break;
            }
            case 14:
                // Braced initialisers are evaluated left to right, so the input bytes go to the
                // members in this order with any compiler. Counts and instances may be zero.
                device.Draw({buffers.Pick(in), buffers.Pick(in), in.Byte(), in.Word(), in.Word(), in.Byte()});
                break;
            default: {
                // A readable dump of whatever was recorded must never fail.
                const std::string dump = device.DumpFrame(device.CurrentFrame());
                (void)dump;
                break;
            }
        }
    }
    return 0;
}
