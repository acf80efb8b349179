// A texture load from untrusted data: the load record a stored texture
// fills (its size, format, data kind, levels, images and slices) and the
// bytes its file holds, through the read queue, the CRN decode, the cube-face
// compaction, creation on the recording device, the upload and the claim.
// Bytes 0-11 fill the record; the rest is the file (a read past its end is
// refused or reads zeros, by bit 3 of byte 8).
// A load the data does not fit is published empty and logged, never read
// or written past its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/gfx_module.h"
#include "gfx/textures/texture_load.h"
#include "gfx/textures/texture_load_test_support.h"
#include "objects/identity/engine_object.h"

namespace {

using namespace orrery;

const uint8_t* g_fileBytes = nullptr;
size_t g_fileSize = 0;

bool g_shortReadFails = false;

// A file shorter than the read is either refused, as a truncated file is, or
// read as if zeros followed, so the stages after the read see every size.
int32_t ReadFromInput(const char*, uint64_t offset, uint64_t size, void* destination) {
    const uint64_t available = offset < g_fileSize ? g_fileSize - offset : 0;
    if (size > available && g_shortReadFails) return 4;
    const uint64_t copied = size < available ? size : available;
    if (copied != 0) std::memcpy(destination, g_fileBytes + offset, copied);
    std::memset(static_cast<uint8_t*>(destination) + copied, 0, size - copied);
    return 0;
}

RecordingGraphicsDevice& Device() {
    static RecordingGraphicsDevice* device = [] {
        IdentityTables_Init();
        Gfx_Install();
        auto* d = new RecordingGraphicsDevice();
        SetGraphicsDevice(d);
        TextureLoad_SetJobSystem(nullptr);
        TextureLoad_ReadQueue()->SetReader(ReadFromInput);
        return d;
    }();
    return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    RecordingGraphicsDevice& device = Device();
    static uint32_t nextId = 0x7000;

    FakeLoadTexture texture;
    texture.deviceTextureId = nextId++;
    texture.width = 1 + (data[0] & 127);
    texture.height = 1 + (data[1] & 127);
    texture.format = data[2];                  // past the table's codes too
    texture.dimension = 2 + (data[3] & 3);     // 2D, 3D, cube, 2D array
    texture.dataKind = (data[3] >> 2) & 1;     // 1: a CRN container
    texture.mipCount = data[4] & 15;
    texture.imageCount = data[5] & 15;
    texture.depthOrSlices = data[6] & 15;
    texture.cubeArraySlices = data[7] & 7;
    texture.extraFlagsB = (data[8] & 1) != 0 ? kLoadMipsPresent : 0;
    if ((data[8] & 2) != 0) texture.extraFlagsB |= kLoadCreateOnWorker;
    if ((data[8] & 4) != 0) texture.extraFlagsB |= kLoadStagedUpload;
    uint32_t stated = 0;
    std::memcpy(&stated, data + 9, 3);
    // The stated size: the file's own, or a size that does not match it.
    texture.dataSize = (data[8] & 8) != 0 ? stated : size - 12;
    texture.pendingLoad = 1;

    g_shortReadFails = (data[8] & 8) != 0;
    g_fileBytes = data + 12;
    g_fileSize = size - 12;
    TextureLoad_Start(&texture, data[8] >> 4, false);
    TextureLoad_Update(&device);
    DeviceTextureHolder* holder = nullptr;
    if (PendingTextureMap_Contains(texture.deviceTextureId, &holder)) TextureLoad_Claim(&texture, false);
    if (texture.holder != nullptr) {
        TextureRelease_Start(texture.holder, texture.deviceTextureId, TextureLoadHandle{});
        texture.holder = nullptr;
        device.WaitIdle();
        TextureLoad_Update(&device);
        device.WaitIdle();
        TextureLoad_Update(&device);
    }
    device.ClearRecords();
    return 0;
}
