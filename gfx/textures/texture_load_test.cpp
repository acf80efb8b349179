// Texture loads end to end over the recording device, with the read queue's
// file reads answered from memory and the stages run inline.
#include "gfx/textures/texture_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/gfx_module.h"
#include "gfx/textures/texture_load_test_support.h"
#include "image/crn/crn_test_writer.h"
#include "services/logging/log_report.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

struct FakeFile {
    int32_t status = 0;
    std::vector<uint8_t> bytes;
    int reads = 0;
};
FakeFile* g_file = nullptr;

int32_t ReadFake(const char*, uint64_t offset, uint64_t size, void* destination) {
    ++g_file->reads;
    if (g_file->status != 0) return g_file->status;
    if (offset + size > g_file->bytes.size()) return 4;
    std::memcpy(destination, g_file->bytes.data() + offset, size);
    return 0;
}

class TextureLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        Gfx_Install();
        previous_ = SetGraphicsDevice(&device);
        TextureLoad_SetJobSystem(nullptr);
        TextureLoad_ReadQueue()->SetReader(ReadFake);
        g_file = &file;
        file.bytes.assign(4096, 0x5A);
        texture.deviceTextureId = nextId_++;
    }
    void TearDown() override {
        DeviceTextureHolder* holder = nullptr;
        if (PendingTextureMap_Contains(texture.deviceTextureId, &holder)) TextureLoad_Claim(&texture, false);
        TextureLoad_ReadQueue()->SetReader(TextureReadQueue_ReadFile);
        g_file = nullptr;
        SetGraphicsDevice(previous_);
        Gfx_Uninstall();
    }
    // Starts the load and runs the queue once.
    TextureLoadHandle Load() {
        const TextureLoadHandle h = TextureLoad_Start(&texture, reduction, false);
        TextureLoad_Update(&device);
        return h;
    }

    RecordingGraphicsDevice device;
    FakeFile file;
    FakeLoadTexture texture;
    uint32_t reduction = 0;

private:
    GraphicsDevice* previous_ = nullptr;
    static inline uint32_t nextId_ = 0x7000;
};

TEST_F(TextureLoadTest, FailedReadPublishesAnEmptyEntryAndReturnsTheRecord) {
    struct Case {
        int32_t status;
        size_t errors;
    } cases[] = {{3, 1}, {2, 1}, {5, 0}};  // a cancelled read is not logged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        texture.deviceTextureId += 1;
        file.status = c.status;
        const uint32_t freeBefore = TextureLoadPool_FreeCount();
        LogCapture log;
        const TextureLoadHandle h = TextureLoad_Start(&texture, 0, false);
        EXPECT_FALSE(TextureLoad_IsDone(h));
        TextureLoad_Update(&device);
        EXPECT_TRUE(TextureLoad_IsDone(h));
        DeviceTextureHolder* holder = nullptr;
        ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
        EXPECT_EQ(holder, nullptr);
        ASSERT_EQ(log.Count(), c.errors);
        if (c.errors != 0) {
            const std::string m = log.Entries()[0].message;
            EXPECT_NE(m.find("data/bricks.res"), std::string::npos) << m;
            EXPECT_NE(m.find("Bricks"), std::string::npos) << m;
            EXPECT_NE(m.find("status " + std::to_string(c.status)), std::string::npos) << m;
        }
        EXPECT_EQ(TextureLoadPool_FreeCount(), freeBefore);
        ExpectCallCount<device_call::CreateTexture>(device, 0);
        // The claim of a failed load only clears the pending byte.
        texture.pendingLoad = 1;
        TextureLoad_Claim(&texture, false);
        EXPECT_EQ(texture.pendingLoad, 0);
        EXPECT_EQ(texture.holder, nullptr);
        EXPECT_FALSE(PendingTextureMap_Contains(texture.deviceTextureId, nullptr));
    }
}

TEST_F(TextureLoadTest, WorkerCreatedLoadIsUploadedAtIntegrationAndHandedOverAtClaim) {
    texture.extraFlagsB = kLoadCreateOnWorker;
    texture.sampler.filterMode = 2;  // trilinear, but the data has no mip maps
    texture.pendingLoad = 1;
    Load();
    DeviceTextureHolder* holder = nullptr;
    ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state, kHolderUploaded);
    EXPECT_EQ(ShortString_CStr(holder->debugName), std::string("Bricks"));
    const auto created = ExpectCall<device_call::CreateTexture>(device);
    EXPECT_EQ(created.desc.width, 4);
    EXPECT_EQ(created.desc.format, 8u);
    EXPECT_EQ(ExpectLastCall<device_call::SetTextureSamplerState>(device).desc.filter, 1);
    // The native texture now sits in the registry under the texture's id.
    EXPECT_TRUE(holder->nativeTexture.IsNull());
    EXPECT_EQ(GfxTextureService_Find(texture.deviceTextureId).index, created.result.index);

    TextureLoad_Claim(&texture, false);
    EXPECT_EQ(texture.holder, holder);
    EXPECT_EQ(holder->state, kHolderClaimed);
    EXPECT_EQ(texture.pendingLoad, 0);
    EXPECT_EQ(ExpectLastCall<device_call::EnqueueCallback>(device).payload.size(), 16u);
    EXPECT_FALSE(PendingTextureMap_Contains(texture.deviceTextureId, nullptr));

    // Releasing it waits for the fence current at the release.
    DeviceTextureHolder_Retain(holder);
    TextureRelease_Start(holder, texture.deviceTextureId, TextureLoadHandle{});
    TextureLoad_Update(&device);
    ExpectCallCount<device_call::DestroyTexture>(device, 0);
    device.WaitIdle();
    TextureLoad_Update(&device);
    EXPECT_EQ(ExpectLastCall<device_call::DestroyTexture>(device).texture.index, created.result.index);
    EXPECT_TRUE(GfxTextureService_Find(texture.deviceTextureId).IsNull());
    EXPECT_EQ(TextureLoad_ReadQueue()->PendingCount(), 0u);
}

TEST_F(TextureLoadTest, LoadCreatedAtIntegrationIsClaimedWithoutHandOver) {
    Load();
    DeviceTextureHolder* holder = nullptr;
    ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state, kHolderUploadPending);
    EXPECT_FALSE(holder->nativeTexture.IsNull());
    EXPECT_EQ(ExpectCall<device_call::UpdateTexture>(device).size, 64u);
    TextureLoad_Claim(&texture, false);
    EXPECT_EQ(holder->state, kHolderClaimed);
    ExpectCallCount<device_call::EnqueueCallback>(device, 0);
}

// A stored record may give an image's size and no images: the read then
// holds no bytes, and nothing uploads from the empty buffer.
TEST_F(TextureLoadTest, RecordWithoutImagesUploadsNothing) {
    for (const int32_t dimension : {2, 4}) {
        SCOPED_TRACE(dimension);
        texture.deviceTextureId += 1;
        texture.dimension = dimension;
        texture.dataSize = dimension == 4 ? 6 * 64 : 64;
        texture.imageCount = 0;
        Load();
        DeviceTextureHolder* holder = nullptr;
        ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
        ExpectCallCount<device_call::UpdateTexture>(device, 0);
        TextureLoad_Claim(&texture, false);
    }
}

// A CRN container loaded into an array or a cube uploads its decoded texels:
// the same bytes whatever the layered kind, never the container's own.
TEST_F(TextureLoadTest, LayeredCrnLoadsUploadTheDecodedTexels) {
    const std::vector<uint8_t> crn = crn_test::Write(crn_test::Patterned(0, 8, 8, 1, 6));
    std::copy(crn.begin(), crn.end(), file.bytes.begin());
    std::vector<uint8_t> faceZero[2];
    const int32_t dimensions[] = {4, 5};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(dimensions[i]);
        texture.deviceTextureId += 1;
        texture.dimension = dimensions[i];
        texture.dataSize = crn.size();
        texture.width = texture.height = 8;
        texture.dataKind = 1;
        texture.format = 96;
        Load();
        DeviceTextureHolder* holder = nullptr;
        ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
        ASSERT_NE(holder, nullptr);
        const std::vector<uint8_t>* bytes = device.TextureBytes(holder->nativeTexture);
        ASSERT_NE(bytes, nullptr);
        ASSERT_GE(bytes->size(), 32u);  // 2 x 2 blocks a face or slice
        faceZero[i].assign(bytes->begin(), bytes->begin() + 32);
        TextureLoad_Claim(&texture, false);
    }
    EXPECT_EQ(faceZero[0], faceZero[1]);
    EXPECT_NE(faceZero[1], std::vector<uint8_t>(crn.begin(), crn.begin() + 32));
}

TEST_F(TextureLoadTest, ClaimBeforePublicationChangesNothing) {
    file.status = 0;
    const TextureLoadHandle h = TextureLoad_Start(&texture, 0, false);
    texture.pendingLoad = 1;
    TextureLoad_Claim(&texture, false);
    EXPECT_EQ(texture.pendingLoad, 1);
    EXPECT_EQ(texture.holder, nullptr);
    TextureLoad_Update(&device);
    EXPECT_TRUE(TextureLoad_IsDone(h));
}

TEST_F(TextureLoadTest, ReadBufferIsPaddedToFourAndOversizedReadsFail) {
    struct Case {
        uint64_t dataSize;
        int32_t dimension;
        uint32_t reduction;
        uint64_t buffer;
        int32_t width, height, format;
    } cases[] = {
        {10, 2, 0, 12, 10, 1, 5},  // one row of R8
        {12, 2, 0, 12, 12, 1, 5},
        {6 * 84, 4, 1, 6 * 84 + 6 * 20, 4, 4, 8},  // cube of 4x4 RGBA8 with 3 levels, top level dropped
        {6 * 84, 4, 0, 6 * 84, 4, 4, 8},
    };
    for (const Case& c : cases) {
        texture.dataSize = c.dataSize;
        texture.dimension = c.dimension;
        texture.width = c.width;
        texture.height = c.height;
        texture.format = c.format;
        texture.mipCount = 3;
        const TextureLoadHandle h = TextureLoad_Start(&texture, c.reduction, false);
        ASSERT_NE(h.request, nullptr);
        EXPECT_EQ(h.request->bufferSize, c.buffer) << c.dataSize;
        EXPECT_EQ(h.request->byteCount, c.dataSize);
        TextureLoad_Update(&device);
        TextureLoad_Claim(&texture, false);
    }
    // 2 x 2^31 bytes: more than a read buffer may hold; the read fails
    // without touching the file.
    texture.dataSize = 0x80000000ull;
    texture.dimension = 2;
    texture.extraFlagsB = 0;
    texture.deviceTextureId += 1;
    file.reads = 0;
    LogCapture log;
    texture.imageCount = 2;
    TextureLoad_Start(&texture, 0, false);
    TextureLoad_Update(&device);
    EXPECT_EQ(file.reads, 0);
    DeviceTextureHolder* holder = nullptr;
    ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(TextureLoadTest, CubeCompactionKeepsTheReducedTailOfEachFace) {
    // Six faces of a 4x4 RGBA8 chain of 3 levels (84 bytes each), face f
    // filled with bytes f * 100 + offset.
    texture.dimension = 4;
    texture.mipCount = 3;
    texture.dataSize = 6 * 84;
    for (size_t f = 0; f < 6; ++f)
        for (size_t i = 0; i < 84; ++i) file.bytes[f * 84 + i] = static_cast<uint8_t>(f * 100 + i);
    reduction = 1;
    Load();
    const auto created = ExpectCall<device_call::CreateTexture>(device);
    EXPECT_EQ(created.desc.width, 2);
    EXPECT_EQ(created.desc.mipCount, 2);
    EXPECT_EQ(created.desc.dimension, 4);
    // Each face's two levels (2 x 2, 1 x 1) from its reduced chain of 20 bytes.
    const auto reduced = device.Calls<device_call::UpdateTexture>();
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(6, 2));
    ASSERT_EQ(reduced.size(), 12u);
    EXPECT_EQ(reduced[0].size, 16u);
    EXPECT_EQ(reduced[1].size, 4u);

    // Without a reduction each face's three levels of the chain as read.
    TextureLoad_Claim(&texture, false);
    texture.deviceTextureId += 1;
    reduction = 0;
    device.ClearRecords();
    Load();
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(6, 3));
    EXPECT_EQ(ExpectLastCall<device_call::UpdateTexture>(device).size, 4u);
    EXPECT_EQ(ExpectLastCall<device_call::UpdateTexture>(device).box.z, 5);
    EXPECT_EQ(ExpectLastCall<device_call::CreateTexture>(device).desc.width, 4);

    // The stage itself, on a record over a buffer of the same layout.
    std::vector<uint8_t> buffer(6 * 84 + 6 * 20);
    std::copy(file.bytes.begin(), file.bytes.begin() + 6 * 84, buffer.begin());
    TextureLoadRecord r;
    r.flagsA = 3u | (4u << kLoadDimensionShift);
    r.width = r.height = 4;
    r.format = 8;
    r.reductionArgument = 1;
    r.dataSize = 6 * 84;
    r.bufferSize = buffer.size();
    r.dataPointer = buffer.data();
    TextureLoad_CompactCubeFaces(&r);
    EXPECT_EQ(r.dataPointer, buffer.data() + 6 * 84);
    EXPECT_EQ(r.dataSize, 120u);
    EXPECT_EQ(r.faceSize, 20u);
    EXPECT_EQ(TextureLoadRecord_MipCount(r), 2u);
    EXPECT_EQ(r.width, 2u);
    for (size_t f = 0; f < 6; ++f)
        for (size_t i = 0; i < 20; ++i)
            ASSERT_EQ(r.dataPointer[f * 20 + i], static_cast<uint8_t>(f * 100 + 64 + i)) << f << " " << i;
}

// Every layer of a layered load reaches the device: the slices of a volume
// and of an array, the six faces of each cube of a cube array. Layer n of
// the read bytes is filled with n + 1, so a layer left out reads back 0.
TEST_F(TextureLoadTest, LayeredLoadsUploadEveryLayer) {
    struct Case {
        const char* name;
        int32_t dimension;
        uint32_t depthOrSlices, cubeArraySlices;
        int32_t layers;  // 4 x 4 RGBA8 images the device holds
    };
    const Case cases[] = {
        {"volume of 4 slices", 3, 4, 0, 4},
        {"array of 3 slices", 5, 3, 0, 3},
        {"cube array of 2 cubes", 6, 0, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texture.dimension = c.dimension;
        texture.depthOrSlices = c.depthOrSlices;
        texture.cubeArraySlices = c.cubeArraySlices;
        texture.dataSize = uint64_t(c.layers) * 64;
        for (int32_t layer = 0; layer < c.layers; ++layer)
            std::fill_n(file.bytes.begin() + layer * 64, 64, uint8_t(layer + 1));
        texture.deviceTextureId += 1;
        device.ClearRecords();
        Load();
        const auto upload = ExpectLastCall<device_call::UpdateTexture>(device);
        int32_t layersSent = 0;
        for (const auto& u : device.Calls<device_call::UpdateTexture>()) layersSent += u.box.depth;
        EXPECT_EQ(layersSent, c.layers);
        const std::vector<uint8_t>* bytes = device.TextureBytes(upload.texture);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(bytes->size(), size_t(c.layers) * 64);
        for (int32_t layer = 0; layer < c.layers; ++layer)
            EXPECT_EQ((*bytes)[size_t(layer) * 64 + 63], uint8_t(layer + 1)) << "layer " << layer;
        TextureLoad_Claim(&texture, false);
    }
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A plain texture's read bytes are its levels one after another: each goes
// to its own level of the device texture.
TEST_F(TextureLoadTest, PlainLoadsWithLevelsUploadEveryLevel) {
    texture.dimension = 2;
    texture.mipCount = 3;
    texture.dataSize = 64 + 16 + 4;  // 4 x 4 RGBA8 with three levels
    std::fill_n(file.bytes.begin(), 64, uint8_t(1));
    std::fill_n(file.bytes.begin() + 64, 16, uint8_t(2));
    std::fill_n(file.bytes.begin() + 80, 4, uint8_t(3));
    Load();
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(1, 3));
    const auto upload = ExpectLastCall<device_call::UpdateTexture>(device);
    for (int32_t mip = 0; mip < 3; ++mip) {
        const std::vector<uint8_t>* bytes = device.TextureLevelBytes(upload.texture, mip);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(*bytes, std::vector<uint8_t>(size_t(64) >> (2 * mip), uint8_t(mip + 1))) << "level " << mip;
    }
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A volume's levels follow one another, each halving its depth with its
// width and height.
TEST_F(TextureLoadTest, VolumeLoadsWithLevelsUploadEveryLevelAtItsDepth) {
    texture.dimension = 3;
    texture.depthOrSlices = 4;
    texture.mipCount = 3;
    texture.dataSize = 256 + 32 + 4;  // 4 x 4 x 4 RGBA8, then 2 x 2 x 2 and 1 x 1 x 1
    std::fill_n(file.bytes.begin(), 256, uint8_t(1));
    std::fill_n(file.bytes.begin() + 256, 32, uint8_t(2));
    std::fill_n(file.bytes.begin() + 288, 4, uint8_t(3));
    Load();
    const auto uploads = device.Calls<device_call::UpdateTexture>();
    ASSERT_EQ(uploads.size(), 3u);
    for (int32_t mip = 0; mip < 3; ++mip) {
        SCOPED_TRACE(mip);
        EXPECT_EQ(uploads[size_t(mip)].mip, mip);
        EXPECT_EQ(uploads[size_t(mip)].box.depth, 4 >> mip);
        const std::vector<uint8_t>* bytes = device.TextureLevelBytes(uploads[0].texture, mip);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(*bytes, std::vector<uint8_t>(size_t(256) >> (3 * mip), uint8_t(mip + 1)));
    }
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A cube's read bytes are six faces one after another, each with its mip
// chain: every level of each face lands in that level of its own face, not
// in the next face's bytes read on from the level of the one before.
TEST_F(TextureLoadTest, CubeLoadsWithLevelsUploadEveryLevelOfEachFaceFromItsOwnChain) {
    constexpr size_t kLevels[3] = {64, 16, 4};  // 4 x 4 RGBA8 with three levels
    constexpr size_t kFace = 64 + 16 + 4;
    texture.dimension = 4;
    texture.mipCount = 3;
    texture.dataSize = 6 * kFace;
    for (size_t f = 0; f < 6; ++f) std::fill_n(file.bytes.begin() + f * kFace, kFace, uint8_t(f + 1));
    Load();
    const auto uploads = device.Calls<device_call::UpdateTexture>();
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(6, 3));
    ASSERT_EQ(uploads.size(), 18u);
    for (size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(uploads[i].box.depth, 1);
        EXPECT_EQ(uploads[i].size, kLevels[i % 3]);
    }
    for (int32_t mip = 0; mip < 3; ++mip) {
        SCOPED_TRACE(mip);
        const size_t level = kLevels[mip];
        const std::vector<uint8_t>* bytes = device.TextureLevelBytes(uploads[0].texture, mip);
        ASSERT_NE(bytes, nullptr);
        ASSERT_EQ(bytes->size(), 6 * level);
        for (size_t f = 0; f < 6; ++f)
            EXPECT_EQ(std::count(bytes->begin() + f * level, bytes->begin() + (f + 1) * level, uint8_t(f + 1)),
                      ptrdiff_t(level))
                << "face " << f;
    }
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

TEST_F(TextureLoadTest, CrnDataIsDecodedAndUndecodableDataIsAFailedLoad) {
    const std::vector<uint8_t> crn = crn_test::Write(crn_test::Patterned(0, 8, 8, 1, 1));
    struct Case {
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {{crn, true}, {std::vector<uint8_t>(crn.size(), 0x11), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decodes);
        texture.deviceTextureId += 1;
        std::copy(c.bytes.begin(), c.bytes.end(), file.bytes.begin());
        texture.dataSize = c.bytes.size();
        texture.width = texture.height = 8;
        texture.dataKind = 1;
        texture.format = 96;
        const size_t createdBefore = device.Calls<device_call::CreateTexture>().size();
        LogCapture log;
        Load();
        DeviceTextureHolder* holder = nullptr;
        ASSERT_TRUE(PendingTextureMap_Contains(texture.deviceTextureId, &holder));
        if (c.decodes) {
            ASSERT_NE(holder, nullptr);
            const auto created = ExpectLastCall<device_call::CreateTexture>(device);
            EXPECT_EQ(created.desc.format, 96u);  // the linear variant the texture asked for
            EXPECT_EQ(ExpectLastCall<device_call::UpdateTexture>(device).size, 32u);  // 2 x 2 blocks
            EXPECT_FALSE(log.Contains("CRN"));
        } else {
            EXPECT_EQ(holder, nullptr);
            EXPECT_EQ(device.Calls<device_call::CreateTexture>().size(), createdBefore);
            EXPECT_GE(log.Count(), 1u);
        }
        TextureLoad_Claim(&texture, false);
    }
}

TEST_F(TextureLoadTest, ReleaseWaitsForTheLoadItFollows) {
    // A request that stays unfinished while `hold` is set stands for a load
    // still in flight.
    static bool hold;
    hold = true;
    TextureReadParams params;
    params.completion = [](GraphicsDevice*, TextureReadRequest*) -> uint32_t { return hold ? 2 : 0; };
    TextureLoadHandle load;
    load.request = TextureLoad_ReadQueue()->Submit(params, &load.requestGeneration);
    Load();
    TextureLoad_Claim(&texture, false);
    DeviceTextureHolder* holder = texture.holder;
    ASSERT_NE(holder, nullptr);
    texture.holder = nullptr;  // the release takes this reference
    TextureRelease_Start(holder, texture.deviceTextureId, load);
    device.WaitIdle();
    TextureLoad_Update(&device);
    ExpectCallCount<device_call::DestroyTexture>(device, 0);
    hold = false;
    TextureLoad_Update(&device);  // the load finishes before the release is asked again
    TextureLoad_Update(&device);
    ExpectCallCount<device_call::DestroyTexture>(device, 1);
    EXPECT_EQ(TextureLoad_ReadQueue()->PendingCount(), 0u);
}

TEST(TextureLoadSampler, SettingsClampedToTheDeviceAndFormat) {
    struct Case {
        uint32_t filter, anisotropy, wrapU;
        bool mips;
        uint32_t width;
        int32_t npotLevel;
        uint8_t wrapMode3;
        bool filterable;
        int32_t wantFilter, wantAnisotropy, wantWrapU, wantWrapV;
    } cases[] = {
        {2, 4, 0, false, 4, 2, 1, true, 1, 4, 0, 0},   // trilinear without mips
        {2, 4, 0, true, 4, 2, 1, true, 2, 4, 0, 0},    // kept with mips
        {1, 0, 0, true, 4, 2, 1, true, 1, 1, 0, 0},    // anisotropy 0 gives 1
        {0, 8, 0, true, 4, 2, 1, true, 0, 1, 0, 0},    // filter 0 gives anisotropy 1
        {1, 60, 0, true, 4, 2, 1, true, 1, 16, 0, 0},  // clamped to the global maximum
        {1, 1, 3, true, 4, 2, 0, true, 1, 1, 2, 0},    // mirror-once unsupported
        {1, 1, 2, true, 6, 1, 1, true, 1, 1, 1, 1},    // non-power-of-two, restricted device
        {1, 1, 0, true, 4, 2, 1, false, 0, 1, 0, 0},   // format not filterable
    };
    for (const Case& c : cases) {
        TextureLoadRecord r;
        r.flagsA = (c.anisotropy << kLoadAnisotropyShift) | (2u << kLoadDimensionShift) |
                   (c.filter << kLoadFilterShift) | (c.wrapU << kLoadWrapUShift);
        r.flagsB = c.mips ? kLoadMipsPresent : 0u;
        r.width = c.width;
        r.height = 4;
        r.format = 8;
        DeviceCapabilities caps;
        caps.npotLevel = c.npotLevel;
        caps.wrapMode3 = c.wrapMode3;
        if (!c.filterable) caps.formatCaps[8] &= ~kFormatCapFilterable;
        const DeviceSamplerDesc d = TextureLoad_SamplerSettings(r, caps);
        EXPECT_EQ(d.filter, c.wantFilter) << c.filter << " " << c.width;
        EXPECT_EQ(d.anisotropy, c.wantAnisotropy) << c.anisotropy;
        EXPECT_EQ(d.wrapU, c.wantWrapU) << c.wrapU << " " << c.width;
        EXPECT_EQ(d.wrapV, c.wantWrapV);
        EXPECT_EQ(d.extra, 2);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(TextureLoadRequestInit, PacksTheSamplerAndKeepsThePointerOnlyWhenAsked) {
    FakeLoadTexture texture;
    texture.deviceTextureId = 17;
    texture.dimension = 4;
    texture.sampler.filterMode = 2;
    texture.sampler.samplerLevel = 9;
    texture.sampler.addressModeU = 1;
    texture.sampler.addressModeV = 2;
    texture.sampler.addressModeW = 3;
    for (bool keep : {false, true}) {
        TextureLoadRecord r;
        r.flagsB = 0xFFFFFFFFu;  // left over from the record's last use
        r.flagsA = 0xFFFFFFFFu;
        r.dataPointer = reinterpret_cast<uint8_t*>(&r);
        r.imageCount = 6;
        TextureLoadRequest_Init(&r, &texture, 0, keep);
        EXPECT_EQ(r.deviceTextureId, 17u);
        EXPECT_STREQ(ShortString_CStr(r.name), "Bricks");
        EXPECT_EQ(r.textureWidth, 4u);
        EXPECT_EQ(r.imageCount, 1u);
        EXPECT_EQ(r.dataPointer, nullptr);
        EXPECT_EQ(r.flagsA, (9u << 16) | (4u << 22) | (2u << 26) | (1u << 29));
        const uint32_t expectedB = 2u | (3u << 2) | (1u << 10) | (keep ? 1u << 9 : 0u);
        EXPECT_EQ(r.flagsB, expectedB) << "bits 4-8 and 11 clear, keep " << keep;
        EXPECT_EQ(r.textureRef, keep ? &texture : nullptr);
    }
}

}  // namespace
}  // namespace orrery
