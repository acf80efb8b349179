// Claims that wait on the pending-texture map while loads run: decoding on
// job-system workers, integration on this thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/gfx_module.h"
#include "gfx/textures/texture_load.h"
#include "image/crn/crn_test_writer.h"
#include "services/jobs/job_system.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// The reader set on the queue is a plain function, so it finds its bytes through this pointer. It
// is valid from SetUp to TearDown, and the fixture's crn_ owns the bytes.
std::vector<uint8_t>* g_crn = nullptr;

// Ignores its first two arguments, so all textures of a test load the same bytes. A size beyond
// the buffer is refused before the copy, which would otherwise read past its end.
int32_t ReadCrn(const char*, uint64_t, uint64_t size, void* destination) {
    if (size > g_crn->size()) return 4;
    std::memcpy(destination, g_crn->data(), size);
    return 0;
}

// Texture creation and uploads from several workers at once, beside the
// sampler settings of integration.
class LockedDevice : public RecordingGraphicsDevice {
public:
    // The guard is held until the base class has made its handle, so this call and the other two
    // overrides run one at a time.
    TextureHandle CreateTexture(const DeviceTextureDesc& desc) override {
        std::lock_guard<std::mutex> guard(mutex_);
        return RecordingGraphicsDevice::CreateTexture(desc);
    }
    bool UpdateTexture(TextureHandle texture, int32_t mip, const DeviceBox& box, const void* data,
                       uint64_t size) override {
        std::lock_guard<std::mutex> guard(mutex_);
        return RecordingGraphicsDevice::UpdateTexture(texture, mip, box, data, size);
    }
    bool SetTextureSamplerState(TextureHandle texture, const DeviceSamplerDesc& desc) override {
        std::lock_guard<std::mutex> guard(mutex_);
        return RecordingGraphicsDevice::SetTextureSamplerState(texture, desc);
    }

private:
    // Not recursive: a base call made under it must not come back into one of these overrides on
    // the same thread.
    std::mutex mutex_;
};

class CrnTexture : public LoadableTexture {
public:
    const char* LoadName() const override { return "Crn"; }
    int32_t LoadWidth() const override { return 8; }
    int32_t LoadHeight() const override { return 8; }
    uint8_t LoadObjectByte() const override { return 0; }
    uint8_t LoadFlagByte() const override { return 0; }
    int32_t LoadDimension() const override { return 2; }
    // Reads g_crn, so a load may start only while the fixture is set up. The 8 by 8 size here has
    // to match the image SetUp writes.
    void FillLoadRecord(TextureLoadRecord* r, uint32_t) override {
        ShortString_Assign(r->path, "crn", 3);
        r->dataSize = g_crn->size();
        r->width = r->height = 8;
        r->format = 96;
        r->dataKind = 1;
        r->textureId = deviceTextureId;
        TextureLoadRecord_SetMipCount(r, 1);
        r->flagsB |= extraFlagsB;
    }
    uint32_t extraFlagsB = 0;
    // The textures are locals of the test bodies, so their holders are released before TearDown
    // takes the job system and device away.
    ~CrnTexture() override { DeviceTextureHolder_Release(holder); }
};

// The loads' set-up: CRN data from memory, decoding on workers, the device
// global (one that takes calls from several threads at once).
class TextureLoadThreads : public ::testing::Test {
protected:
    void SetUp() override {
        crn_ = crn_test::Write(crn_test::Patterned(0, 8, 8, 1, 1));
        g_crn = &crn_;
        IdentityTables_Init();
        Gfx_Install();
        // The device that was global before is kept, so that TearDown can put it back.
        previous_ = SetGraphicsDevice(&device);
        jobs_ = JobSystem_Create(4);
        TextureLoad_SetJobSystem(jobs_);
        TextureLoad_ReadQueue()->SetReader(ReadCrn);
    }
    // Order matters: the queue lets go of the job system before it is destroyed, and ReadCrn is
    // replaced before g_crn, which it dereferences, becomes null.
    void TearDown() override {
        TextureLoad_SetJobSystem(nullptr);
        JobSystem_Destroy(jobs_);
        TextureLoad_ReadQueue()->SetReader(TextureReadQueue_ReadFile);
        SetGraphicsDevice(previous_);
        g_crn = nullptr;
        Gfx_Uninstall();
    }
    // Updates the queue until every load is integrated.
    void RunLoads() {
        while (TextureLoad_ReadQueue()->PendingCount() != 0) {
            TextureLoad_Update(&device);
            std::this_thread::yield();
        }
        // No load is pending here, but a worker may still be finishing a job. Waiting lets the
        // tests read the results with none running.
        JobSystem_WaitIdle(jobs_);
    }

    LockedDevice device;

private:
    std::vector<uint8_t> crn_;
    GraphicsDevice* previous_ = nullptr;
    JobSystem* jobs_ = nullptr;
};

TEST_F(TextureLoadThreads, WaitingClaimsWakeForEveryPublishedLoad) {
    constexpr int kTextures = 40;
    // Sized once and never grown: the loads and the claiming threads hold pointers to the
    // elements.
    std::vector<CrnTexture> textures(kTextures);
    for (int i = 0; i < kTextures; ++i) textures[i].deviceTextureId = 0x9000 + static_cast<uint32_t>(i);
    std::atomic<int> claimed{0};
    std::vector<std::thread> claimers;
    for (int t = 0; t < 4; ++t)
        claimers.emplace_back([&, t] {
            // Thread 1 takes textures 1, 5, 9 up to 37. The four shares of ten cover all 40 and no
            // texture is claimed twice.
            for (int i = t; i < kTextures; i += 4) {
                TextureLoad_Claim(&textures[i], true);
                if (textures[i].holder != nullptr) claimed.fetch_add(1);
            }
        });
    for (CrnTexture& texture : textures) TextureLoad_Start(&texture, 0, false);
    RunLoads();  // integration publishes each load once its decode job is done
    // Joining has to follow RunLoads: the claims wait for integration, which runs on this thread.
    for (std::thread& t : claimers) t.join();
    EXPECT_EQ(claimed.load(), kTextures);
    for (const CrnTexture& texture : textures) {
        ASSERT_NE(texture.holder, nullptr);
        EXPECT_EQ(texture.holder->state, kHolderClaimed);
        EXPECT_EQ(texture.holder->format, 96u);
    }
}

TEST_F(TextureLoadThreads, CreationsOnWorkersKeepSubmissionOrder) {
    constexpr int kTextures = 60;
    std::vector<CrnTexture> textures(kTextures);
    for (int i = 0; i < kTextures; ++i) {
        textures[i].deviceTextureId = 0xA000 + static_cast<uint32_t>(i);
        textures[i].extraFlagsB = kLoadCreateOnWorker;
    }
    for (CrnTexture& texture : textures) TextureLoad_Start(&texture, 0, false);
    RunLoads();
    const auto created = device.Calls<device_call::CreateTexture>();
    // Stops the test on a wrong count, since the loop below indexes created by texture.
    ASSERT_EQ(created.size(), size_t{kTextures});
    for (int i = 0; i < kTextures; ++i) {
        TextureLoad_Claim(&textures[i], false);
        ASSERT_NE(textures[i].holder, nullptr);
        // The handle from creation i must be the one registered under the id of texture i, which
        // holds only if creations ran in the order of the starts.
        EXPECT_EQ(GfxTextureService_Find(textures[i].deviceTextureId), created[i].result) << i;
    }
}

}  // namespace
}  // namespace orrery
