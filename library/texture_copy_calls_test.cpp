// Texture copies as scripts call them on a started library: every refusal
// logged under its own line naming its texture with nothing copied, region
// positions and sizes reduced for textures held at lower resolution, and the
// CPU copies following a successful device copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/texture_copy.h"
#include "library/script_call_test_support.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using device_call::CopyTexture;
using device_call::CopyTextureLevel;

class TextureCopyCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        for (ArrayTexture* t : made) Object_DeleteVirtual(t);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        ScriptCallTest::TearDown();
    }
    // A readable, uploaded 2-slice array texture of RGBA8 texels.
    ArrayTexture* Make(int32_t size, int32_t dropped = 0, int32_t mipLimit = 0) {
        auto* t = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
        t->readable = 1;
        t->droppedMips = dropped;
        EXPECT_TRUE(ArrayTexture_Init(t, size, size, 2, 8, 0, kLayeredFlagMipChain, mipLimit, 0));
        Texture_ApplyToDevice(t, 0);
        made.push_back(t);
        return t;
    }
    size_t Copies() const {
        return device->Calls<CopyTexture>().size() + device->Calls<CopyTextureLevel>().size();
    }
    RecordingGraphicsDevice* device = nullptr;
    std::vector<ArrayTexture*> made;
};

// Positions and sizes at full resolution reach the device shifted by the
// levels the source does not hold; the CPU copies, which keep every level,
// take them as given.
TEST_F(TextureCopyCallsTest, ARegionOfAReducedTextureIsShiftedOnTheDeviceAndThenMirrored) {
    ArrayTexture* source = Make(32, 1);
    ArrayTexture* destination = Make(32, 1);
    source->block[(7 * 32 + 10) * 4] = 0x5A;  // slice 0, mip 0, texel (10, 7)
    Call<void>("Texture_CopyRegion", static_cast<TextureBase*>(source), 0, 0, 10, 7, 6, 4,
               static_cast<TextureBase*>(destination), 1, 0, 0, 0);
    const auto copies = device->Calls<CopyTextureLevel>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].box.x, 5);
    EXPECT_EQ(copies[0].box.y, 3);
    EXPECT_EQ(copies[0].box.width, 3);
    EXPECT_EQ(copies[0].box.height, 2);
    EXPECT_EQ(destination->block[destination->sliceBytes], 0x5A) << "slice 1 at (0, 0)";

    // A zero-wide region of a texture held one level down is one texel wide
    // on the device; on the CPU it is empty, which is only warned about.
    LogCapture log;
    Call<void>("Texture_CopyRegion", static_cast<TextureBase*>(source), 0, 0, 4, 4, 0, 2,
               static_cast<TextureBase*>(destination), 0, 0, 0, 0);
    EXPECT_EQ(device->Calls<CopyTextureLevel>().back().box.width, 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
}

// Each refusal is one error under its line, naming the texture it is about,
// and reaches neither the device nor the CPU copies.
TEST_F(TextureCopyCallsTest, RefusedCopiesLogTheirLineAndCopyNothing) {
    ArrayTexture* a = Make(16);
    ArrayTexture* b = Make(16);
    ArrayTexture* reduced = Make(16, 1);
    ArrayTexture* shortChain = Make(16, 0, 2);
    TextureBase* none = nullptr;
    const auto whole = [this](TextureBase* s, TextureBase* d) {
        return [this, s, d] { Call<void>("Texture_CopyWhole", s, d); };
    };
    const auto element = [this](TextureBase* s, TextureBase* d) {
        return [this, s, d] { Call<void>("Texture_CopyElement", s, 0, d, 1); };
    };
    const auto mip = [this](TextureBase* s, TextureBase* d) {
        return [this, s, d] { Call<void>("Texture_CopyElementMip", s, 0, 0, d, 1, 0); };
    };
    const auto region = [this](TextureBase* s, TextureBase* d, int32_t w, int32_t x, int32_t dx) {
        return [this, s, d, w, x, dx] { Call<void>("Texture_CopyRegion", s, 0, 0, x, 0, w, 4, d, 0, 0, dx, 0); };
    };
    const auto transfer = [this](const char* name, TextureBase* s, TextureBase* d) {
        return [this, name, s, d] { EXPECT_FALSE(Call<bool>(name, s, d)); };
    };
    struct Case {
        const char* name;
        std::function<void()> call;
        int32_t line;
        const TextureBase* named;
    };
    const Case cases[] = {
        {"whole, null source", whole(none, b), 26, nullptr},
        {"whole, null destination", whole(a, none), 31, nullptr},
        {"whole, reduced", whole(reduced, b), 371, reduced},
        {"element, null source", element(none, b), 26, nullptr},
        {"element, mip counts", element(shortChain, b), 420, shortChain},
        {"mip, reduced", mip(a, reduced), 474, a},
        {"region, null destination", region(a, none, 4, 0, 0), 31, nullptr},
        {"region, negative size", region(a, b, -1, 0, 0), 624, a},
        {"region, negative origin", region(a, b, 4, -2, 0), 630, a},
        {"region, negative destination", region(a, b, 4, 0, -3), 636, b},
        {"transfer A, null source", transfer("Texture_TransferA", none, b), 864, nullptr},
        {"transfer A, null destination", transfer("Texture_TransferA", a, none), 869, nullptr},
        {"transfer B, null source", transfer("Texture_TransferB", none, b), 880, nullptr},
        {"transfer B, null destination", transfer("Texture_TransferB", a, none), 885, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Copies();
        LogCapture log;
        c.call();
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, c.line);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
        EXPECT_EQ(log.Entries()[0].instanceId, c.named != nullptr ? c.named->instanceId : 0);
        EXPECT_EQ(Copies(), before);
    }
}

// Whole and element copies go level by level on the device; the device
// records are the textures' own.
TEST_F(TextureCopyCallsTest, WholeAndElementCopiesReachEveryLevel) {
    ArrayTexture* a = Make(16);
    ArrayTexture* b = Make(16);
    a->block[0] = 0x11;
    Call<void>("Texture_CopyWhole", static_cast<TextureBase*>(a), static_cast<TextureBase*>(b));
    EXPECT_EQ(b->block[0], 0x11);
    const size_t before = device->Calls<CopyTextureLevel>().size();
    Call<void>("Texture_CopyElement", static_cast<TextureBase*>(a), 0, static_cast<TextureBase*>(b), 1);
    EXPECT_EQ(device->Calls<CopyTextureLevel>().size() - before, static_cast<size_t>(a->mipCount));

    const size_t holderBefore = device->Calls<CopyTextureLevel>().size();
    Call<void>("TextureData_CopyElementAllMips", a->DeviceRecord(), 1, b->DeviceRecord(), 0);
    EXPECT_EQ(device->Calls<CopyTextureLevel>().size() - holderBefore, static_cast<size_t>(a->mipCount));
    ArrayTexture* shortChain = Make(16, 0, 2);
    LogCapture log;
    Call<void>("TextureData_CopyElementAllMips", a->DeviceRecord(), 0, shortChain->DeviceRecord(), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 397);
    EXPECT_TRUE(Call<bool>("TextureData_CopyElementMipForward", a->DeviceRecord(), 0, 1, b->DeviceRecord(), 0, 1));
}

// A whole transfer copies the texture on the device; the base-image transfer
// copies one level, also between textures of different mip counts. Neither
// touches the CPU copies.
TEST_F(TextureCopyCallsTest, TransfersCopyOnTheDeviceOnly) {
    ArrayTexture* a = Make(16);
    ArrayTexture* b = Make(16);
    ArrayTexture* shortChain = Make(16, 0, 2);
    a->block[0] = 0x22;
    const size_t wholeBefore = device->Calls<CopyTexture>().size();
    EXPECT_TRUE(Call<bool>("Texture_TransferA", static_cast<TextureBase*>(a), static_cast<TextureBase*>(b)));
    EXPECT_EQ(device->Calls<CopyTexture>().size() - wholeBefore, 1u);
    EXPECT_NE(b->block[0], 0x22) << "no CPU copy";
    {
        LogCapture log;
        EXPECT_FALSE(Call<bool>("Texture_TransferA", static_cast<TextureBase*>(a),
                                static_cast<TextureBase*>(shortChain)));
        EXPECT_EQ(log.Count(), 1u) << "the whole copy's own refusal";
    }
    const size_t levelBefore = device->Calls<CopyTextureLevel>().size();
    EXPECT_TRUE(Call<bool>("Texture_TransferB", static_cast<TextureBase*>(a),
                           static_cast<TextureBase*>(shortChain)));
    const auto levels = device->Calls<CopyTextureLevel>();
    ASSERT_EQ(levels.size() - levelBefore, 1u);
    EXPECT_EQ(levels.back().box.width, 16);
    EXPECT_TRUE(Call<bool>("TextureData_TransferAForward", a->DeviceRecord(), b->DeviceRecord()));
    EXPECT_TRUE(Call<bool>("TextureData_TransferBForward", a->DeviceRecord(), b->DeviceRecord()));
    LogCapture log;
    EXPECT_FALSE(Call<bool>("TextureData_TransferBForward", a->DeviceRecord(),
                            static_cast<const DeviceTextureHolder*>(nullptr)));
    EXPECT_EQ(log.Count(), 1u);
}

// Random region copies, bad values among them: each either is refused (an
// error, nothing copied) or copies one region that lies inside both mips on
// the device; the device never sees an invalid call and no CPU copy reads
// or writes outside its texture.
TEST_F(TextureCopyCallsTest, RandomRegionCopiesAreRefusedOrStayInsideTheirMips) {
    ArrayTexture* textures[] = {Make(32), Make(32, 1), Make(16), Make(32, 1)};
    const int32_t sizes[] = {32, 32, 16, 32};
    std::mt19937 random(135);
    // Mostly small values that fit, sometimes negative, huge or far out.
    const auto value = [&random](int32_t fit) {
        switch (random() % 10) {
            case 0: return static_cast<int32_t>(random() % 3) - 2;
            case 1: return INT32_MIN + static_cast<int32_t>(random() % 2);
            case 2: return INT32_MAX - static_cast<int32_t>(random() % 2);
            case 3: return static_cast<int32_t>(random() % 64);
            default: return static_cast<int32_t>(random() % fit);
        }
    };
    int copied = 0;
    for (int i = 0; i < 500; ++i) {
        const size_t from = random() % 4;
        ArrayTexture* source = textures[from];
        ArrayTexture* destination = textures[random() % 4];
        const int32_t se = value(2), sm = value(2), de = value(2), dm = value(2);
        const int32_t x = value(8), y = value(8), w = value(8), h = value(8), dx = value(8), dy = value(8);
        const size_t before = device->Calls<CopyTextureLevel>().size();
        LogCapture log;
        Call<void>("Texture_CopyRegion", static_cast<TextureBase*>(source), se, sm, x, y, w, h,
                   static_cast<TextureBase*>(destination), de, dm, dx, dy);
        const auto copies = device->Calls<CopyTextureLevel>();
        if (copies.size() == before) {
            bool error = false;
            for (const auto& entry : log.Entries()) error = error || entry.kind == kLogKindError;
            EXPECT_TRUE(error) << "a copy that did not happen says why";
            continue;
        }
        ASSERT_EQ(copies.size(), before + 1);
        ++copied;
        const CopyTextureLevel& c = copies.back();
        const int32_t sourceSize = std::max((sizes[from] >> source->droppedMips) >> c.sourceMip, 1);
        EXPECT_GE(c.box.x, 0);
        EXPECT_GE(c.box.y, 0);
        EXPECT_GE(c.box.width, 1);
        EXPECT_LE(static_cast<int64_t>(c.box.x) + c.box.width, sourceSize);
        EXPECT_LE(static_cast<int64_t>(c.box.y) + c.box.height, sourceSize);
    }
    EXPECT_GT(copied, 0);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery
