// The behaviour every graphics-device implementation must show, written once
// as checks on the GraphicsDevice interface and run as a typed GoogleTest
// suite. An implementation's test instantiates it:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Recording, DeviceConformance,
//                                  ::testing::Types<RecordingGraphicsDevice>);
//
// Each check returns an AssertionResult so a test can also show that a
// faulty device fails it. Tests only (uses gtest).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "image/texture_format_table.h"
#include "gfx/device/render_texture.h"
#include "gfx/device/shared_vertex_data.h"
#include "serialize/properties/property_sheet.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery::conformance {

// A 2D texture description whose format has texels of 1, 2 or 4 bytes
// (R8, RG8, RGBA8 of the texture format table).
// One colour surface over the device's default depth surface.
inline RenderTargetSetup OneColorSetup(GraphicsDevice& d, DeviceSurfaceRecord* color) {
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.colorSurfaces[0] = color;
    setup.depthSurface = d.GetDefaultDepthSurface();
    return setup;
}

inline DeviceTextureDesc TextureDesc(int32_t width, int32_t height, int32_t depth, int32_t bytesPerPixel) {
    DeviceTextureDesc d;
    d.width = width;
    d.height = height;
    d.depth = depth;
    d.dimension = depth > 1 ? 3 : 2;
    d.format = bytesPerPixel == 1 ? 5u : bytesPerPixel == 2 ? 6u : 8u;
    return d;
}

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// Reads a buffer's bytes back through a waiting readback.
inline std::vector<uint8_t> ReadBuffer(GraphicsDevice& d, BufferHandle b, uint64_t offset, uint64_t count) {
    std::vector<uint8_t> out(count, 0xEE);
    const ReadbackDeviceHandle r = d.CreateReadback(count);
    d.ReadbackBuffer(r, b, offset, count, out.data());
    d.PollReadback(r, true);
    d.ReleaseReadback(r);
    return out;
}

inline std::vector<uint8_t> ReadTexture(GraphicsDevice& d, TextureHandle t, const ReadbackRegion& region,
                                        int32_t bytesPerPixel) {
    const size_t n =
        size_t(region.width) * size_t(region.height) * size_t(region.depth) * size_t(bytesPerPixel);
    std::vector<uint8_t> out(n, 0xEE);
    const ReadbackDeviceHandle r = d.CreateReadback(n);
    d.ReadbackTexture(r, t, region, out.data());
    d.PollReadback(r, true);
    d.ReleaseReadback(r);
    return out;
}

#define ORRERY_CHECK(cond) \
    if (!(cond)) return ::testing::AssertionFailure() << "failed: " #cond << " (line " << __LINE__ << ")"

// Create, update and destroy of every kind; a second destroy is refused.
inline ::testing::AssertionResult CheckCreateUpdateDestroy(GraphicsDevice& d) {
    const TextureHandle t = d.CreateTexture(TextureDesc(4, 2, 1, 4));
    ORRERY_CHECK(!t.IsNull());
    const std::vector<uint8_t> texels = Pattern(32, 1);
    ORRERY_CHECK(d.UpdateTexture(t, 0, {0, 0, 0, 4, 2, 1}, texels.data(), texels.size()));
    ORRERY_CHECK(d.SetTextureSamplerState(t, DeviceSamplerDesc{}));
    const SamplerHandle s = d.CreateSampler(DeviceSamplerDesc{});
    ORRERY_CHECK(!s.IsNull());
    ORRERY_CHECK(d.BindTexture(0, t, s));
    const BufferHandle b = d.CreateBuffer(64, 0);
    ORRERY_CHECK(!b.IsNull());
    ORRERY_CHECK(d.UpdateBuffer(b, 8, texels.data(), 16));
    {
        LogCapture log;
        ORRERY_CHECK(!d.UpdateBuffer(b, 60, texels.data(), 16));  // would leave the buffer
        ORRERY_CHECK(log.Count() == 1);
    }
    d.BeginFrame();
    ORRERY_CHECK(d.Draw({b, {}, 0, 0, 3, 1}));
    d.EndFrame();
    RenderTextureDesc desc;
    desc.width = desc.height = 8;
    uint32_t granted = 0;
    const RenderSurfaceHandle rs = d.CreateRenderSurface(desc, &granted);
    ORRERY_CHECK(!rs.IsNull());
    {
        DeviceSurfaceRecord surface;
        surface.surfaceHandle = rs;
        RenderTargetSetup setup = OneColorSetup(d, &surface);
        ORRERY_CHECK(setup.depthSurface != nullptr);
        ORRERY_CHECK(d.SetRenderTargets(setup));
        ORRERY_CHECK(d.GetColorTargetCount() == 1 && d.GetColorTarget(0) == &surface);
        ORRERY_CHECK(d.GetColorTarget(1) == nullptr && d.GetColorTarget(-1) == nullptr);
        ORRERY_CHECK(d.GetDepthTarget() == setup.depthSurface);
        setup.colorSurfaces[0] = d.GetDefaultColorSurface();  // the display
        ORRERY_CHECK(setup.colorSurfaces[0] != nullptr && setup.colorSurfaces[0]->isDisplaySurface != 0);
        ORRERY_CHECK(d.SetRenderTargets(setup));
        d.SetViewport({0, 0, 8, 8});
        d.SetEyeViewport(1, {0, 0, 4, 8});
        d.SetStereoAuxValue(false);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        d.SetStereoMatrix(0, 4, identity);
        d.SetSinglePassStereo(2, 0);
        d.SetSinglePassStereo(0, 0);
        d.SetLinearOutput(true);
        d.SetBuiltinCameraConstants(BuiltinCameraConstants{});
    }
    const ReadbackDeviceHandle r = d.CreateReadback(16);
    ORRERY_CHECK(!r.IsNull());
    ORRERY_CHECK(d.GetReadbackStatus(r) != kReadbackInvalid);
    const FenceHandle f = d.InsertFence();
    ORRERY_CHECK(!f.IsNull());

    ORRERY_CHECK(d.DestroyTexture(t));
    ORRERY_CHECK(d.DestroySampler(s));
    ORRERY_CHECK(d.DestroyBuffer(b));
    ORRERY_CHECK(d.DestroyRenderSurface(rs));
    ORRERY_CHECK(d.ReleaseReadback(r));
    ORRERY_CHECK(d.DestroyFence(f));
    LogCapture log;
    ORRERY_CHECK(!d.DestroyTexture(t));
    ORRERY_CHECK(!d.DestroySampler(s));
    ORRERY_CHECK(!d.DestroyBuffer(b));
    ORRERY_CHECK(!d.DestroyRenderSurface(rs));
    ORRERY_CHECK(!d.ReleaseReadback(r));
    ORRERY_CHECK(!d.DestroyFence(f));
    ORRERY_CHECK(log.Count() == 6);
    return ::testing::AssertionSuccess();
}

// Stale, never-issued and forged handles of every kind get the invalid
// answer, one logged error each, and touch no live resource.
inline ::testing::AssertionResult CheckStaleHandles(GraphicsDevice& d, uint64_t seed) {
    d.BeginFrame();  // the draws among the calls belong in a frame
    const TextureHandle liveT = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    const BufferHandle liveB = d.CreateBuffer(16, 0);
    const std::vector<uint8_t> texels = Pattern(16, 3);
    d.UpdateTexture(liveT, 0, {0, 0, 0, 2, 2, 1}, texels.data(), texels.size());
    d.UpdateBuffer(liveB, 0, texels.data(), texels.size());
    const TextureHandle deadT = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    const BufferHandle deadB = d.CreateBuffer(16, 0);
    d.DestroyTexture(deadT);
    d.DestroyBuffer(deadB);

    uint64_t x = seed | 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return static_cast<uint32_t>(x);
    };
    std::vector<TextureHandle> textures = {deadT, {liveT.index, liveT.generation + 1}, {100000, 1}};
    std::vector<BufferHandle> buffers = {deadB, {liveB.index, liveB.generation + 7}, {77777, 3}};
    for (int i = 0; i < 8; ++i) {
        TextureHandle t{next(), next()};
        BufferHandle b{next(), next()};
        if (!(t == liveT) && t.generation != 0) textures.push_back(t);
        if (!(b == liveB) && b.generation != 0) buffers.push_back(b);
    }
    std::vector<uint8_t> junk(64, 0xAB);
    for (const TextureHandle t : textures) {
        LogCapture log;
        ORRERY_CHECK(!d.UpdateTexture(t, 0, {0, 0, 0, 2, 2, 1}, junk.data(), junk.size()));
        ORRERY_CHECK(!d.SetTextureSamplerState(t, DeviceSamplerDesc{}));
        ORRERY_CHECK(!d.BindTexture(0, t, {}));
        ORRERY_CHECK(!d.CopyTexture(t, {0, 0, 0, 2, 2, 1}, liveT, 0, 0, 0));
        ORRERY_CHECK(!d.CopyTexture(liveT, {0, 0, 0, 2, 2, 1}, t, 0, 0, 0));
        ORRERY_CHECK(!d.CopyTextureToBuffer(t, {0, 0, 0, 2, 2, 1}, liveB, 0));
        ORRERY_CHECK(!d.CopyTextureLevel(t, 0, 1, {0, 0, 0, 2, 2, 1}, liveT, 0, 1, 0, 0, 0));
        ORRERY_CHECK(!d.DestroyTexture(t));
        ORRERY_CHECK(log.Count() == 8);
        ORRERY_CHECK(log.Entries()[0].message.find("UpdateTexture") != std::string::npos);
    }
    for (const BufferHandle b : buffers) {
        LogCapture log;
        ORRERY_CHECK(!d.UpdateBuffer(b, 0, junk.data(), 4));
        ORRERY_CHECK(!d.CopyBuffer(b, 0, liveB, 0, 4));
        ORRERY_CHECK(!d.CopyBuffer(liveB, 0, b, 0, 4));
        ORRERY_CHECK(!d.Draw({b, {}, 0, 0, 3, 1}));
        ORRERY_CHECK(!d.DestroyBuffer(b));
        ORRERY_CHECK(log.Count() == 5);
    }
    {
        LogCapture log;
        const ReadbackDeviceHandle r{next(), next() | 1u};
        ORRERY_CHECK(d.GetReadbackStatus(r) == kReadbackInvalid);
        ORRERY_CHECK(!d.ReadbackBuffer(r, liveB, 0, 4, junk.data()));
        ORRERY_CHECK(!d.ReleaseReadback(r));
        const FenceHandle f{next(), next() | 1u};
        ORRERY_CHECK(!d.IsFencePassed(f));
        ORRERY_CHECK(!d.WaitForFence(f));
        const RenderSurfaceHandle rs{next(), next() | 1u};
        DeviceSurfaceRecord stale;
        stale.surfaceHandle = rs;
        ORRERY_CHECK(!d.SetRenderTargets(OneColorSetup(d, &stale)));
        ORRERY_CHECK(!d.CopyCubeFaces(stale, 0, 8, 0));
        ORRERY_CHECK(!d.GenerateMips(TextureHandle{next(), next() | 1u}));
        const SamplerHandle s{next(), next() | 1u};
        ORRERY_CHECK(!d.DestroySampler(s));
        ORRERY_CHECK(log.Count() == 9);
    }
    // The live resources hold what they held.
    ORRERY_CHECK(ReadTexture(d, liveT, {0, 0, 0, 2, 2, 1, 0, 0}, 4) == texels);
    ORRERY_CHECK(ReadBuffer(d, liveB, 0, 16) == texels);
    d.DestroyTexture(liveT);
    d.DestroyBuffer(liveB);
    d.EndFrame();
    return ::testing::AssertionSuccess();
}

// What was uploaded reads back, whole and in parts.
// One texture of each block family of the format table (block width,
// height and bytes): a width and height that end inside a block take the
// block whole, a whole upload reads back as it was, and a one-block upload
// at block (1, 1) lands there.
inline ::testing::AssertionResult CheckBlockCodedUploads(GraphicsDevice& d) {
    std::vector<uint32_t> families;  // (width << 16 | height << 8 | bytes)
    for (uint32_t code = 1; code < kTextureFormatCount; ++code) {
        const TextureFormatDescriptor& f = TextureFormatTable_Entry(code);
        if (f.blockBytes == 0 || (f.blockWidth <= 1 && f.blockHeight <= 1)) continue;
        const uint32_t family = uint32_t(f.blockWidth) << 16 | uint32_t(f.blockHeight) << 8 | f.blockBytes;
        if (std::find(families.begin(), families.end(), family) != families.end()) continue;
        families.push_back(family);
        DeviceTextureDesc desc;
        desc.width = 2 * f.blockWidth - 1;
        desc.height = 2 * f.blockHeight;
        desc.format = code;
        const TextureHandle t = d.CreateTexture(desc);
        if (t.IsNull()) return ::testing::AssertionFailure() << "format " << code << " refused";
        const std::vector<uint8_t> blocks = Pattern(4 * size_t(f.blockBytes), uint8_t(code));
        ORRERY_CHECK(d.UpdateTexture(t, 0, {0, 0, 0, desc.width, desc.height, 1}, blocks.data(), blocks.size()));
        // The region counts pixels, the read bytes whole blocks: read four blocks' worth.
        const auto readBlocks = [&] {
            std::vector<uint8_t> out(blocks.size(), 0xEE);
            const ReadbackDeviceHandle r = d.CreateReadback(out.size());
            d.ReadbackTexture(r, t, {0, 0, 0, desc.width, desc.height, 1, 0, 0}, out.data());
            d.PollReadback(r, true);
            d.ReleaseReadback(r);
            return out;
        };
        ORRERY_CHECK(readBlocks() == blocks);
        const std::vector<uint8_t> one = Pattern(f.blockBytes, 0xA0);
        ORRERY_CHECK(d.UpdateTexture(t, 0, {f.blockWidth, f.blockHeight, 0, f.blockWidth, f.blockHeight, 1},
                                     one.data(), one.size()));
        const std::vector<uint8_t> back = readBlocks();
        ORRERY_CHECK(std::equal(one.begin(), one.end(), back.begin() + 3 * f.blockBytes));
        ORRERY_CHECK(std::equal(blocks.begin(), blocks.begin() + 3 * f.blockBytes, back.begin()));
        d.DestroyTexture(t);
    }
    ORRERY_CHECK(families.size() >= 4);
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult CheckReadbackOfUploads(GraphicsDevice& d) {
    const std::vector<uint8_t> bytes = Pattern(48, 9);
    const BufferHandle b = d.CreateBuffer(48, 0);
    d.UpdateBuffer(b, 0, bytes.data(), bytes.size());
    ORRERY_CHECK(ReadBuffer(d, b, 0, 48) == bytes);
    ORRERY_CHECK(ReadBuffer(d, b, 40, 8) == std::vector<uint8_t>(bytes.begin() + 40, bytes.end()));

    const TextureHandle t = d.CreateTexture(TextureDesc(4, 3, 2, 2));
    d.UpdateTexture(t, 0, {0, 0, 0, 4, 3, 2}, bytes.data(), bytes.size());
    ORRERY_CHECK(ReadTexture(d, t, {0, 0, 0, 4, 3, 2, 0, 0}, 2) == bytes);
    // Texels (1..2, 1, slice 1): row 1 of slice 1 starts at (12 + 4) * 2.
    const std::vector<uint8_t> part(bytes.begin() + 34, bytes.begin() + 38);
    ORRERY_CHECK(ReadTexture(d, t, {1, 1, 1, 2, 1, 1, 0, 0}, 2) == part);
    // A readback with too small a request never writes past it.
    std::vector<uint8_t> small(8, 0xEE);
    const ReadbackDeviceHandle r = d.CreateReadback(4);
    d.ReadbackBuffer(r, b, 0, 48, small.data());
    d.PollReadback(r, true);
    ORRERY_CHECK(d.GetReadbackStatus(r) == kReadbackDone);
    d.ReleaseReadback(r);
    ORRERY_CHECK(std::memcmp(small.data(), bytes.data(), 4) == 0 && small[4] == 0xEE);
    d.DestroyBuffer(b);
    d.DestroyTexture(t);
    return ::testing::AssertionSuccess();
}

// Each mip level takes uploads of its own extent, without touching the
// others; a box past the level is clipped to it, fewer bytes than the box
// holds are refused, and a level past the chain (which ends at 1 x 1 however
// long it was asked) is refused with a message naming it.
inline ::testing::AssertionResult CheckMipLevelUploads(GraphicsDevice& d) {
    DeviceTextureDesc desc = TextureDesc(4, 4, 1, 4);
    desc.mipCount = 8;
    const TextureHandle t = d.CreateTexture(desc);
    ORRERY_CHECK(!t.IsNull());
    const std::vector<uint8_t> base = Pattern(64, 3), level1 = Pattern(16, 40), level2 = Pattern(4, 90);
    ORRERY_CHECK(d.UpdateTexture(t, 0, {0, 0, 0, 4, 4, 1}, base.data(), base.size()));
    ORRERY_CHECK(d.UpdateTexture(t, 1, {0, 0, 0, 2, 2, 1}, level1.data(), level1.size()));
    ORRERY_CHECK(d.UpdateTexture(t, 2, {0, 0, 0, 1, 1, 1}, level2.data(), level2.size()));
    ORRERY_CHECK(ReadTexture(d, t, {0, 0, 0, 4, 4, 1, 0, 0}, 4) == base);
    // The box holds 2 x 2 texels; the level's 1 x 1 of them is written.
    ORRERY_CHECK(d.UpdateTexture(t, 2, {0, 0, 0, 2, 2, 1}, level1.data(), level1.size()));
    {
        LogCapture log;
        ORRERY_CHECK(!d.UpdateTexture(t, 1, {0, 0, 0, 2, 2, 1}, level1.data(), 15));
        for (const int32_t mip : {3, -1}) {
            ORRERY_CHECK(!d.UpdateTexture(t, mip, {0, 0, 0, 1, 1, 1}, level2.data(), level2.size()));
            ORRERY_CHECK(log.Entries().back().message.find("mip level " + std::to_string(mip)) != std::string::npos);
        }
        ORRERY_CHECK(log.Count() == 3);
    }
    ORRERY_CHECK(ReadTexture(d, t, {0, 0, 0, 4, 4, 1, 0, 0}, 4) == base);
    // Each level reads back what was written to it, not the first level.
    ORRERY_CHECK(ReadTexture(d, t, {0, 0, 0, 2, 2, 1, 1, 0}, 4) == level1);
    d.DestroyTexture(t);
    return ::testing::AssertionSuccess();
}

// Generated mips fill every level below the first from it (a uniform first
// level makes every level uniform, whatever the filter); a level copy moves
// the texels of the level it names into the level it names, leaving the
// other levels as they were; a level past either chain is refused.
inline ::testing::AssertionResult CheckMipGenerationAndLevelCopies(GraphicsDevice& d) {
    DeviceTextureDesc desc = TextureDesc(8, 8, 1, 4);
    desc.mipCount = 4;
    const TextureHandle t = d.CreateTexture(desc), other = d.CreateTexture(desc);
    ORRERY_CHECK(!t.IsNull() && !other.IsNull());
    const std::vector<uint8_t> texel = {10, 20, 30, 40};
    std::vector<uint8_t> base;
    for (int i = 0; i < 64; ++i) base.insert(base.end(), texel.begin(), texel.end());
    ORRERY_CHECK(d.UpdateTexture(t, 0, {0, 0, 0, 8, 8, 1}, base.data(), base.size()));
    ORRERY_CHECK(d.GenerateMips(t));
    for (int32_t mip = 1; mip < 4; ++mip) {
        const int32_t side = 8 >> mip;
        const std::vector<uint8_t> level(base.begin(), base.begin() + side * side * 4);
        ORRERY_CHECK(ReadTexture(d, t, {0, 0, 0, side, side, 1, mip, 0}, 4) == level);
    }
    const std::vector<uint8_t> two = Pattern(16, 7), zeros(16, 0);
    ORRERY_CHECK(d.UpdateTexture(t, 2, {0, 0, 0, 2, 2, 1}, two.data(), two.size()));
    ORRERY_CHECK(d.CopyTextureLevel(t, 0, 2, {0, 0, 0, 2, 2, 1}, other, 0, 2, 0, 0, 0));
    ORRERY_CHECK(ReadTexture(d, other, {0, 0, 0, 2, 2, 1, 2, 0}, 4) == two);
    ORRERY_CHECK(ReadTexture(d, other, {0, 0, 0, 2, 2, 1, 1, 0}, 4) == zeros);
    ORRERY_CHECK(ReadTexture(d, other, {0, 0, 0, 2, 2, 1, 0, 0}, 4) == zeros);
    {
        LogCapture log;
        ORRERY_CHECK(!d.CopyTextureLevel(t, 0, 4, {0, 0, 0, 1, 1, 1}, other, 0, 0, 0, 0, 0));
        ORRERY_CHECK(!d.CopyTextureLevel(t, 0, 0, {0, 0, 0, 1, 1, 1}, other, 0, 9, 0, 0, 0));
        ORRERY_CHECK(log.Count() == 2);
        ORRERY_CHECK(log.Entries()[0].message.find("mip level 4") != std::string::npos);
    }
    d.DestroyTexture(t);
    d.DestroyTexture(other);
    return ::testing::AssertionSuccess();
}

// Copies between textures and buffers are clipped to both extents; a region
// wholly outside copies nothing; nothing past a resource is read or written.
inline ::testing::AssertionResult CheckClippedCopies(GraphicsDevice& d) {
    const TextureHandle src = d.CreateTexture(TextureDesc(4, 4, 1, 1));
    const TextureHandle dst = d.CreateTexture(TextureDesc(3, 3, 1, 1));
    const std::vector<uint8_t> texels = Pattern(16, 1);
    d.UpdateTexture(src, 0, {0, 0, 0, 4, 4, 1}, texels.data(), texels.size());
    // A 4x4 box from (2, 2): only 2x2 lies in the source; moved to (2, 2) of
    // the destination only 1x1 of that lies inside.
    ORRERY_CHECK(d.CopyTexture(src, {2, 2, 0, 4, 4, 1}, dst, 2, 2, 0));
    std::vector<uint8_t> expected(9, 0);
    expected[8] = texels[2 * 4 + 2];
    ORRERY_CHECK(ReadTexture(d, dst, {0, 0, 0, 3, 3, 1, 0, 0}, 1) == expected);
    ORRERY_CHECK(!d.CopyTexture(src, {4, 0, 0, 2, 2, 1}, dst, 0, 0, 0));   // outside the source
    ORRERY_CHECK(!d.CopyTexture(src, {0, 0, 0, 2, 2, 1}, dst, -5, 0, 0));  // outside the destination
    ORRERY_CHECK(!d.CopyTexture(src, {-2000000000, -2000000000, 0, 2147483647, 2147483647, 1}, dst,
                                2147483647, 2147483647, 0));
    // A negative origin keeps the part inside.
    ORRERY_CHECK(d.CopyTexture(src, {-1, -1, 0, 2, 2, 1}, dst, 0, 0, 0));
    expected[4] = texels[0];
    ORRERY_CHECK(ReadTexture(d, dst, {0, 0, 0, 3, 3, 1, 0, 0}, 1) == expected);
    // Level copies clip the same way and refuse stale handles.
    ORRERY_CHECK(d.CopyTextureLevel(src, 0, 0, {3, 3, 0, 1, 1, 1}, dst, 0, 0, 0, 0, 0));
    expected[0] = texels[15];
    ORRERY_CHECK(ReadTexture(d, dst, {0, 0, 0, 3, 3, 1, 0, 0}, 1) == expected);
    ORRERY_CHECK(!d.CopyTextureLevel(src, 0, 0, {4, 0, 0, 2, 2, 1}, dst, 0, 0, 0, 0, 0));

    const BufferHandle a = d.CreateBuffer(8, 0);
    const BufferHandle b = d.CreateBuffer(6, 0);
    d.UpdateBuffer(a, 0, texels.data(), 8);
    ORRERY_CHECK(d.CopyBuffer(a, 4, b, 4, 100));  // clipped to 2 bytes
    ORRERY_CHECK(ReadBuffer(d, b, 0, 6) == (std::vector<uint8_t>{0, 0, 0, 0, texels[4], texels[5]}));
    ORRERY_CHECK(!d.CopyBuffer(a, 8, b, 0, 1));
    ORRERY_CHECK(!d.CopyBuffer(a, 0, b, UINT64_MAX, 4));
    // Texture rows into a buffer stop at its end.
    ORRERY_CHECK(d.CopyTextureToBuffer(src, {0, 0, 0, 4, 4, 1}, b, 0));
    ORRERY_CHECK(ReadBuffer(d, b, 0, 6) == std::vector<uint8_t>(texels.begin(), texels.begin() + 6));
    // A readback region partly outside delivers the inside and zeros.
    const std::vector<uint8_t> edge = ReadTexture(d, src, {3, 3, 0, 2, 1, 1, 0, 0}, 1);
    ORRERY_CHECK(edge == (std::vector<uint8_t>{texels[15], 0}));
    d.DestroyTexture(src);
    d.DestroyTexture(dst);
    d.DestroyBuffer(a);
    d.DestroyBuffer(b);
    return ::testing::AssertionSuccess();
}

// Fences pass in the order they were inserted; a waited fence has passed,
// and after WaitIdle every fence has.
inline ::testing::AssertionResult CheckFenceOrdering(GraphicsDevice& d) {
    std::vector<FenceHandle> fences;
    for (int frame = 0; frame < 4; ++frame) {
        d.BeginFrame();
        fences.push_back(d.InsertFence());
        fences.push_back(d.InsertFence());
        d.EndFrame();
        bool later = false;
        for (size_t i = fences.size(); i-- > 0;) {
            const bool passed = d.IsFencePassed(fences[i]);
            ORRERY_CHECK(!(later && !passed));  // a later fence passed before an earlier one
            later = later || passed;
        }
    }
    // A flush submits without waiting and keeps the order; so do telling the
    // device of an undrawn frame and completing and presenting one drawn
    // outside the render loop.
    d.FlushCommands();
    d.HandleNotReady();
    d.CompleteDraw(0);
    d.PresentFrame();
    for (size_t i = 1; i < fences.size(); ++i)
        ORRERY_CHECK(!d.IsFencePassed(fences[i]) || d.IsFencePassed(fences[i - 1]));
    const FenceHandle last = d.InsertFence();
    ORRERY_CHECK(d.WaitForFence(fences[5]));
    for (size_t i = 0; i <= 5; ++i) ORRERY_CHECK(d.IsFencePassed(fences[i]));
    d.WaitIdle();
    ORRERY_CHECK(d.IsFencePassed(last));
    for (const FenceHandle f : fences) ORRERY_CHECK(d.DestroyFence(f));
    ORRERY_CHECK(d.DestroyFence(last));
    return ::testing::AssertionSuccess();
}

// A destroyed slot is not taken again before EndFrame; after it a new
// resource may take the slot with a new generation, and the old handle
// stays invalid.
inline ::testing::AssertionResult CheckFrameEndRecycling(GraphicsDevice& d) {
    d.BeginFrame();
    const TextureHandle old = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    const BufferHandle oldB = d.CreateBuffer(8, 0);
    ORRERY_CHECK(d.DestroyTexture(old));
    ORRERY_CHECK(d.DestroyBuffer(oldB));
    const TextureHandle same = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    const BufferHandle sameB = d.CreateBuffer(8, 0);
    ORRERY_CHECK(same.index != old.index);
    ORRERY_CHECK(sameB.index != oldB.index);
    LogCapture log;  // the old handle's uses are refused, and reported
    ORRERY_CHECK(!d.SetTextureSamplerState(old, DeviceSamplerDesc{}));
    d.EndFrame();
    std::vector<TextureHandle> later;
    bool reused = false;
    for (int i = 0; i < 4 && !reused; ++i) {
        later.push_back(d.CreateTexture(TextureDesc(2, 2, 1, 4)));
        if (later.back().index == old.index) {
            reused = true;
            ORRERY_CHECK(later.back().generation != old.generation);
        }
    }
    ORRERY_CHECK(!d.SetTextureSamplerState(old, DeviceSamplerDesc{}));
    ORRERY_CHECK(!d.DestroyTexture(old));
    ORRERY_CHECK(log.Count() == 3);
    for (const TextureHandle t : later) ORRERY_CHECK(d.DestroyTexture(t));
    ORRERY_CHECK(d.DestroyTexture(same));
    ORRERY_CHECK(d.DestroyBuffer(sameB));
    return ::testing::AssertionSuccess();
}

// Texture descriptions are judged against the device's own maximum size;
// a refusal says why, an acceptance leaves the message alone.
inline ::testing::AssertionResult CheckTextureDescValidation(GraphicsDevice& d) {
    const int32_t limit = d.GetCapabilities().maxTextureSize;
    char message[64] = "untouched";
    ORRERY_CHECK(d.ValidateTextureDesc(TextureDesc(4, 4, 1, 4), message, sizeof message));
    ORRERY_CHECK(std::strcmp(message, "untouched") == 0);
    const DeviceTextureDesc refused[] = {TextureDesc(limit + 1, 4, 1, 4), TextureDesc(4, limit + 1, 1, 4),
                                         TextureDesc(0, 4, 1, 4), TextureDesc(4, -1, 1, 4)};
    for (const DeviceTextureDesc& desc : refused) {
        message[0] = '\0';
        ORRERY_CHECK(!d.ValidateTextureDesc(desc, message, sizeof message));
        ORRERY_CHECK(message[0] != '\0');
        ORRERY_CHECK(std::strlen(message) < sizeof message);
    }
    DeviceTextureDesc unknown = TextureDesc(4, 4, 1, 4);
    unknown.format = 152;
    ORRERY_CHECK(!d.ValidateTextureDesc(unknown, nullptr, 0));
    return ::testing::AssertionSuccess();
}

// Stencil views need a live depth texture and a format that has them;
// resolves and six-face copies take live surfaces only; a live surface has a non-zero,
// distinct query value, a stale one 0; only live textures take a name or
// the per-surface options and operations.
inline ::testing::AssertionResult CheckSurfaceServices(GraphicsDevice& d) {
    DeviceSurfaceRecord a, b, stale;
    a.nativeHandle = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    b.nativeHandle = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    stale.nativeHandle = d.CreateTexture(TextureDesc(2, 2, 1, 4));
    d.DestroyTexture(stale.nativeHandle);
    const std::vector<uint8_t> texels = Pattern(16, 5);
    d.UpdateTexture(a.nativeHandle, 0, {0, 0, 0, 2, 2, 1}, texels.data(), texels.size());

    const DeviceCapabilities caps = d.GetCapabilities();
    int32_t viewable = 0, plain = 0;
    for (int32_t f = 1; f < 152 && (viewable == 0 || plain == 0); ++f)
        ((caps.formatCaps[size_t(f)] & kFormatCapStencilView) != 0 ? viewable : plain) = f;
    if (viewable != 0) ORRERY_CHECK(d.CreateStencilView(EngineTextureId{7}, a, viewable));
    if (plain != 0) ORRERY_CHECK(!d.CreateStencilView(EngineTextureId{8}, a, plain));
    ORRERY_CHECK(!d.CreateStencilView(EngineTextureId{9}, a, 0));
    {
        LogCapture log;
        ORRERY_CHECK(!d.CreateStencilView(EngineTextureId{10}, stale, viewable != 0 ? viewable : 1));
        ORRERY_CHECK(!d.ResolveColor(stale, b));
        ORRERY_CHECK(!d.ResolveColor(a, stale));
        ORRERY_CHECK(!d.ResolveDepth(nullptr, stale));
        ORRERY_CHECK(d.QuerySurface(stale) == 0);
        ORRERY_CHECK(!d.SetTextureName(stale.nativeHandle, "stale"));
        const int32_t values[4] = {1, 2, 3, 4};
        ORRERY_CHECK(!d.SetColorSurfaceOption(stale, true));
        ORRERY_CHECK(!d.SetDepthSurfaceOption(stale, true));
        ORRERY_CHECK(!d.ColorSurfaceRectOp(stale, values));
        ORRERY_CHECK(!d.DepthSurfaceRectOp(stale, 1, values));
        ORRERY_CHECK(d.SurfaceRequest(stale) == 0);
        ORRERY_CHECK(!d.CopyCubeFaces(stale, 0, 2, 0));
        ORRERY_CHECK(log.Count() == 12);
    }
    d.ReleaseStencilView(EngineTextureId{7}, a);

    ORRERY_CHECK(d.ResolveColor(a, b));
    ORRERY_CHECK(ReadTexture(d, b.nativeHandle, {0, 0, 0, 2, 2, 1, 0, 0}, 4) == texels);
    ORRERY_CHECK(d.ResolveDepth(nullptr, b));
    ORRERY_CHECK(d.QuerySurface(a) != 0 && d.QuerySurface(b) != 0);
    ORRERY_CHECK(d.QuerySurface(a) != d.QuerySurface(b));
    ORRERY_CHECK(d.QuerySurface(DeviceSurfaceRecord{}) == 0);
    ORRERY_CHECK(d.SetTextureName(a.nativeHandle, "Shadow map"));
    ORRERY_CHECK(d.SetTextureName(a.nativeHandle, nullptr));
    const int32_t values[4] = {1, 2, 3, 4};
    ORRERY_CHECK(d.SetColorSurfaceOption(a, true) && d.SetDepthSurfaceOption(b, false));
    ORRERY_CHECK(d.ColorSurfaceRectOp(a, values) && d.DepthSurfaceRectOp(b, 0, values));
    ORRERY_CHECK(d.SurfaceRequest(a) != 0);
    // A surface that lives in its device texture (no render-surface handle)
    // is a six-face copy source as a render surface is.
    ORRERY_CHECK(d.CopyCubeFaces(a, 0, 2, 0));
    d.DestroyTexture(a.nativeHandle);
    d.DestroyTexture(b.nativeHandle);
    return ::testing::AssertionSuccess();
}

// What passes and clears save must read back as set: the state toggle,
// matrices per eye and kind, and the scissor
// state; a dynamic vertex lock hands out the bytes asked for.
inline ::testing::AssertionResult CheckPassStateRoundTrips(GraphicsDevice& d) {
    for (bool v : {true, false}) {
        d.SetStateToggle(v);
        ORRERY_CHECK(d.GetStateToggle() == v);
    }
    float m[16], out[16];
    for (int32_t eye : {0, 1})
        for (int32_t kind : {0, 1, 4}) {
            for (int i = 0; i < 16; ++i) m[i] = float(eye * 100 + kind * 10 + i);
            d.SetEyeMatrix(eye, kind, m);
        }
    for (int32_t eye : {0, 1})
        for (int32_t kind : {0, 1, 4}) {
            d.GetEyeMatrix(eye, kind, out);
            ORRERY_CHECK(out[3] == float(eye * 100 + kind * 10 + 3));
        }
    // The combined matrix of an eye: its projection times its view.
    const float scaleX[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float moveX[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    d.SetEyeMatrix(1, 0, scaleX);
    d.SetEyeMatrix(1, 1, moveX);
    d.GetEyeMatrix(1, 3, out);
    ORRERY_CHECK(out[0] == 2.0f && out[12] == 10.0f && out[15] == 1.0f);
    d.SetProjectionMatrix(m);
    d.GetProjectionMatrix(out);
    ORRERY_CHECK(std::memcmp(m, out, sizeof m) == 0);
    const DeviceViewport rect{3, 4, 50, 60};
    d.SetScissorRect(rect);
    ORRERY_CHECK(d.IsScissorEnabled() && d.GetScissorRect() == rect);
    d.DisableScissor();
    ORRERY_CHECK(!d.IsScissorEnabled());
    void* vertices = d.LockDynamicVertices(20, 4);
    ORRERY_CHECK(vertices != nullptr);
    std::memset(vertices, 0xAB, 80);
    d.UnlockDynamicVertices(4);
    ORRERY_CHECK(d.LockDynamicVertices(0, 4) == nullptr);
    d.ImmBegin(2, 0);
    d.ImmVertex3(0, 0, 0);
    ORRERY_CHECK(d.ImmEnd());
    d.SetWorldMatrix(m, 0);
    d.GetWorldMatrix(out);
    ORRERY_CHECK(std::memcmp(m, out, sizeof m) == 0);
    d.SetViewMatrix(m);
    d.GetViewMatrix(out);
    ORRERY_CHECK(std::memcmp(m, out, sizeof m) == 0);
    d.SetViewport({1, 2, 30, 40});
    ORRERY_CHECK(d.GetViewport() == (DeviceViewport{1, 2, 30, 40}));
    // Calls without an answer are taken in any order.
    const float color[4] = {0.1f, 0.2f, 0.3f, 1};
    d.BeginStereoPass();
    d.ClearAll(7, color, 1.0f, 0, -1);
    d.ClearSlice(1, color, 1, 0, 1.0f, 0);
    d.EndStereoPass();
    d.BeforePassSetup();
    {
        LogCapture log;  // no sheet: refused, and reported
        d.SetShaderProperties(nullptr, 0);
        ORRERY_CHECK(log.Count() == 1);
    }
    d.BeginFrame();
    d.DrawDynamicQuad(0);
    d.EndFrame();
    d.SetBuiltinTexture(23, EngineTextureId{5}, 2);
    d.ResolveSurface(*d.GetDefaultColorSurface(), 4);
    d.ImmBegin(2, 1);
    d.ImmColor4(1, 1, 1, 1);
    d.ImmTexCoord3(0, 0, 0, 0);
    d.ImmVertex3(1, 1, 0);
    ORRERY_CHECK(d.ImmEnd());
    {
        LogCapture log;  // out of order: reported too
        ORRERY_CHECK(!d.ImmEnd());  // nothing begun
        ORRERY_CHECK(log.Count() == 1);
    }
    // One render pass at a time, never one without attachments.
    DeviceAttachmentRecord attachment;
    attachment.surface = d.GetDefaultColorSurface();
    DeviceRenderPassDesc pass;
    pass.width = 4;
    pass.height = 4;
    ORRERY_CHECK(!d.BeginRenderPass(pass));
    pass.attachments = &attachment;
    pass.attachmentCount = 1;
    ORRERY_CHECK(d.BeginRenderPass(pass) && d.IsRenderPassActive());
    {
        LogCapture log;  // out of order: reported too
        ORRERY_CHECK(!d.BeginRenderPass(pass));
        ORRERY_CHECK(log.Count() == 1);
    }
    d.EndRenderPass();
    ORRERY_CHECK(!d.IsRenderPassActive());
    return ::testing::AssertionSuccess();
}

// Buffer draws need live buffers, at least one range and 2- or 4-byte
// indices; an unindexed draw passes a null index buffer. Event marks, state
// objects and per-draw data (null too) come before draws without refusing
// them.
inline ::testing::AssertionResult CheckBufferDraws(GraphicsDevice& d) {
    d.BeginFrame();  // the draws among the calls belong in a frame
    const BufferHandle vb = d.CreateBuffer(96, 0);
    const BufferHandle ib = d.CreateBuffer(12, 0);
    DrawRange ranges[2];
    ranges[0].indexCount = 6;
    ranges[1].firstIndex = 3;
    ranges[1].indexCount = 3;
    const DeviceBufferBinding vertices{vb, 0}, indices{ib, 0}, none{};
    const uint32_t perDraw[4] = {1, 2, 3, 4};
    d.AnnotateEvent(7);
    // Stencil states: one object per set of bytes, never a null one.
    const uint8_t stencilA[12] = {1, 0xFF, 0xCF, 0, 8, 2, 0, 0, 8, 2, 0, 0};
    const uint8_t stencilB[12] = {1, 0xFF, 0xCF, 0, 8, 2, 0, 0, 8, 2, 0, 1};
    const StateObjectHandle stencil = d.CreateStencilState(stencilA);
    ORRERY_CHECK(!stencil.IsNull());
    ORRERY_CHECK(d.CreateStencilState(stencilA) == stencil);
    ORRERY_CHECK(d.CreateStencilState(stencilB) != stencil);
    d.ApplyStateObject(stencil, 1);
    d.ApplyPassState(0x100u, 1);
    {
        LogCapture log;  // no data: refused, and reported
        d.SetDrawRecordData(nullptr);
        ORRERY_CHECK(log.Count() == 1);
    }
    d.SetDrawRecordData(perDraw);
    ORRERY_CHECK(d.DrawBuffers(vertices, 24, indices, nullptr, 2, ranges, 2, 1));
    ORRERY_CHECK(d.DrawBuffers(vertices, 24, none, nullptr, 2, ranges, 1, 1));
    ORRERY_CHECK(!d.DrawBuffers(vertices, 24, indices, nullptr, 2, ranges, 0, 1));
    ORRERY_CHECK(d.CapabilityBits() == d.GetCapabilities().capabilityBits);
    // Stream draws need ranges and between one and eight streams.
    DeviceStreamSet streams;
    streams.count = 1;
    streams.streams[0] = d.GetDefaultStream();
    ORRERY_CHECK(streams.streams[0] != 0);
    ORRERY_CHECK(d.DrawStreams(streams, ranges, 1, 1));
    ORRERY_CHECK(!d.DrawStreams(streams, ranges, 0, 1));
    streams.count = 9;
    ORRERY_CHECK(!d.DrawStreams(streams, ranges, 1, 1));
    ORRERY_CHECK(!d.DrawStreamsIndirect(streams, vb, 0, false, 1));
    // Argument blocks lie inside the buffer: 20 bytes indexed, 16 otherwise.
    streams.count = 1;
    const BufferHandle args = d.CreateBuffer(32, 0);
    ORRERY_CHECK(d.DrawStreamsIndirect(streams, args, 12, true, 1));
    ORRERY_CHECK(!d.DrawStreamsIndirect(streams, args, 16, true, 1));
    ORRERY_CHECK(d.DrawStreamsIndirect(streams, args, 16, false, 1));
    ORRERY_CHECK(!d.DrawStreamsIndirect(streams, args, ~uint64_t(0) - 4, false, 1));
    ORRERY_CHECK(d.DestroyBuffer(args));
    LogCapture log;  // from here on each refusal is also reported
    ORRERY_CHECK(!d.DrawStreamsIndirect(streams, args, 0, false, 1));
    // Vertex stream buffers need a size.
    streams.count = 1;
    const VertexStreamDesc streamDesc{};
    const BufferHandle streamBuffer =
        d.CreateVertexStreams(streams, streamDesc, perDraw, sizeof perDraw, 0, 0);
    ORRERY_CHECK(!streamBuffer.IsNull());
    ORRERY_CHECK(d.CreateVertexStreams(streams, streamDesc, nullptr, 0, 0, 0).IsNull());
    ORRERY_CHECK(d.DestroyBuffer(streamBuffer));
    ORRERY_CHECK(!d.DrawBuffers(vertices, 24, indices, nullptr, 3, ranges, 1, 1));
    ORRERY_CHECK(d.DestroyBuffer(ib));
    ORRERY_CHECK(!d.DrawBuffers(vertices, 24, indices, nullptr, 2, ranges, 1, 1));
    ORRERY_CHECK(d.DestroyBuffer(vb));
    ORRERY_CHECK(!d.DrawBuffers(vertices, 24, none, nullptr, 2, ranges, 1, 1));
    ORRERY_CHECK(log.Count() == 4);
    d.EndFrame();
    return ::testing::AssertionSuccess();
}

// Enqueued callbacks run in order with their own copy of the payload (the
// caller's buffer may change at once), all before WaitIdle returns; a null
// callback or an oversized payload is refused.
inline ::testing::AssertionResult CheckEnqueuedCallbacks(GraphicsDevice& d) {
    struct Seen {
        std::vector<uint32_t> values;
    };
    static Seen* seen = nullptr;
    Seen local;
    seen = &local;
    const DeviceDeferredCallback record = [](GraphicsDevice*, const void* payload, uint32_t size) {
        uint32_t v = 0;
        if (size == sizeof v) std::memcpy(&v, payload, sizeof v);
        seen->values.push_back(size == sizeof v ? v : 0xFFFFFFFFu);
    };
    uint32_t value = 1;
    ORRERY_CHECK(d.EnqueueCallback(record, &value, sizeof value));
    value = 2;
    ORRERY_CHECK(d.EnqueueCallback(record, &value, sizeof value));
    value = 99;
    ORRERY_CHECK(!d.EnqueueCallback(nullptr, &value, sizeof value));
    std::vector<uint8_t> big(kDeviceCallbackPayloadMax + 1);
    ORRERY_CHECK(!d.EnqueueCallback(record, big.data(), static_cast<uint32_t>(big.size())));
    d.WaitIdle();
    seen = nullptr;
    ORRERY_CHECK((local.values == std::vector<uint32_t>{1, 2}));
    return ::testing::AssertionSuccess();
}

// Render callbacks get the event id with either the caller's address (size
// 0) or the device's copy of the data (the caller's record may change at
// once); a negative or oversized size, or null data with a size, queues
// nothing.
inline ::testing::AssertionResult CheckQueuedRenderCallbacks(GraphicsDevice& d) {
    struct Seen {
        std::vector<std::pair<int32_t, uint32_t>> events;  // event id, first word of the data
        std::vector<void*> addresses;
    };
    static Seen* seen = nullptr;
    Seen local;
    seen = &local;
    const RenderEventCallback record = [](int32_t eventId, void* data) {
        uint32_t v = 0xFFFFFFFFu;
        if (data != nullptr) std::memcpy(&v, data, sizeof v);
        seen->events.emplace_back(eventId, v);
        seen->addresses.push_back(data);
    };
    uint32_t value = 1;
    d.QueueRenderCallback(record, 7, &value, sizeof value);
    value = 2;
    d.QueueRenderCallback(record, -3, &value, 0);
    value = 99;
    d.QueueRenderCallback(record, 8, &value, -1);
    d.QueueRenderCallback(record, 8, nullptr, sizeof value);
    std::vector<uint8_t> big(kDeviceCallbackPayloadMax + 1);
    d.QueueRenderCallback(record, 8, big.data(), static_cast<int32_t>(big.size()));
    value = 5;
    d.WaitIdle();
    seen = nullptr;
    ORRERY_CHECK(local.addresses.size() == 2);
    ORRERY_CHECK(local.addresses[0] != static_cast<void*>(&value));
    ORRERY_CHECK(local.addresses[1] == static_cast<void*>(&value));
    // The copied data keeps the 1 it was queued with.
    ORRERY_CHECK(local.events[0] == (std::pair<int32_t, uint32_t>{7, 1}));
    ORRERY_CHECK(local.events[1].first == -3);
    return ::testing::AssertionSuccess();
}

// Every device owns one block of built-in values for its whole life; what
// is written stays until the next write, and the texture slots of the
// reflection pair and the probe volume demand their dimensions.
inline ::testing::AssertionResult CheckGlobalConstantBlock(GraphicsDevice& d) {
    GlobalConstantBlock* block = d.GetGlobalConstantBlock();
    ORRERY_CHECK(block != nullptr);
    ORRERY_CHECK(d.GetGlobalConstantBlock() == block);
    float* last = GlobalConstantBlock_Matrix(block, kGlobalMatrixSlotCount - 1) + 15;
    *last = 7.0f;
    GlobalConstantBlock_Vector(block, 64)[3] = 3.0f;
    block->dirty = 1;
    d.BeginFrame();
    d.EndFrame();
    ORRERY_CHECK(d.GetGlobalConstantBlock()->words[kGlobalVectorAddressCount - 1][3] == 7.0f);
    ORRERY_CHECK(block->words[64][3] == 3.0f);
    ORRERY_CHECK(block->textures[0].requiredDimension == kTextureDimensionAny);
    ORRERY_CHECK(block->textures[23].requiredDimension == kTextureDimensionCube);
    ORRERY_CHECK(block->textures[24].requiredDimension == kTextureDimensionCube);
    ORRERY_CHECK(block->textures[25].requiredDimension == kTextureDimensionVolume);
    return ::testing::AssertionSuccess();
}

// The current surfaces are the bound ones, the display's before any bind.
inline ::testing::AssertionResult CheckCurrentSurfaces(GraphicsDevice& d) {
    ORRERY_CHECK(d.GetCurrentColorSurface() == d.GetDefaultColorSurface());
    ORRERY_CHECK(d.GetCurrentDepthSurface() == d.GetDefaultDepthSurface());
    DeviceSurfaceRecord color{};
    ORRERY_CHECK(d.SetRenderTargets(OneColorSetup(d, &color)));
    ORRERY_CHECK(d.GetCurrentColorSurface() == &color);
    ORRERY_CHECK(d.GetCurrentDepthSurface() == d.GetDefaultDepthSurface());
    const float bounds[6] = {0, 0, 0, 1, 1, 1};
    d.BoundsCanCast(bounds);  // any answer, but an answer
    return ::testing::AssertionSuccess();
}

// The bytes of a bound colour target come back as uploaded, first their
// size alone, then into storage, never more than the storage holds; the
// display and indices past the bind have none to give.
inline ::testing::AssertionResult CheckTargetBytes(GraphicsDevice& d) {
    DeviceTargetBytes none;
    ORRERY_CHECK(!d.ReadTargetBytes(0, &none));
    const TextureHandle t = d.CreateTexture(TextureDesc(3, 2, 1, 4));
    const std::vector<uint8_t> texels = Pattern(24, 5);
    ORRERY_CHECK(d.UpdateTexture(t, 0, {0, 0, 0, 3, 2, 1}, texels.data(), texels.size()));
    DeviceSurfaceRecord color{};
    color.nativeHandle = t;
    ORRERY_CHECK(d.SetRenderTargets(OneColorSetup(d, &color)));
    DeviceTargetBytes size;
    ORRERY_CHECK(d.ReadTargetBytes(0, &size));
    ORRERY_CHECK(size.width == 3 && size.height == 2 && size.format == 8u && size.rowPitch == 12);
    std::vector<uint8_t> out(30, 0xEE);
    DeviceTargetBytes read;
    read.bytes = out.data();
    read.capacity = 24;
    ORRERY_CHECK(d.ReadTargetBytes(0, &read));
    ORRERY_CHECK(std::equal(texels.begin(), texels.end(), out.begin()));
    ORRERY_CHECK(out[24] == 0xEE);
    std::fill(out.begin(), out.end(), 0xEE);
    read.capacity = 5;
    ORRERY_CHECK(d.ReadTargetBytes(0, &read));
    ORRERY_CHECK(out[4] == texels[4] && out[5] == 0xEE);
    for (int32_t index : {1, -1, 8}) ORRERY_CHECK(!d.ReadTargetBytes(index, &none));
    DeviceSurfaceRecord* display = d.GetDefaultColorSurface();
    ORRERY_CHECK(d.SetRenderTargets(OneColorSetup(d, display)));
    ORRERY_CHECK(!d.ReadTargetBytes(0, &none));
    d.DestroyTexture(t);
    return ::testing::AssertionSuccess();
}

// Dynamic geometry: a begin grants writable room for what it was asked,
// ranges of it draw while they stay inside it, and a request past what the
// device can take is refused without an open geometry left behind.
inline ::testing::AssertionResult CheckDynamicGeometry(GraphicsDevice& d) {
    d.BeginFrame();  // the draws among the calls belong in a frame
    const uint32_t format = d.GetVertexFormat(0x142, 0x3, 0x4, 2);
    ORRERY_CHECK(format != 0);
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    ORRERY_CHECK(d.BeginDynamicGeometry(format, 4, 24, 2, 6, &vertices, &indices));
    ORRERY_CHECK(vertices != nullptr && indices != nullptr);
    std::memset(vertices, 0x5A, 4 * 24);
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<uint16_t>(i % 4);
    d.EndDynamicGeometry(4, 6);
    d.DrawDynamicGeometry(format);
    // Ranges of the ended geometry: within it they draw, past it or none not.
    DrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    ORRERY_CHECK(d.DrawDynamicRanges(format, &range, 1));
    range.firstIndex = 2;
    ORRERY_CHECK(!d.DrawDynamicRanges(format, &range, 1));
    ORRERY_CHECK(!d.DrawDynamicRanges(format, nullptr, 0));
    ORRERY_CHECK(!d.BeginDynamicGeometry(format, 0xFFFFFFFFu, 0xFFFFu, 2, 6, &vertices, &indices));
    ORRERY_CHECK(d.BeginDynamicGeometry(format, 1, 12, 2, 0, &vertices, &indices));
    d.EndDynamicGeometry(1, 0);
    d.EndFrame();
    return ::testing::AssertionSuccess();
}

// Per-draw state and instanced submissions: keyword slots outside the 64-bit
// keyword word are refused, and a submission is drawn only when its items
// and row counts are in range and add up to the record's count.
inline ::testing::AssertionResult CheckInstancedSubmissions(GraphicsDevice& d) {
    d.BeginFrame();  // the draws among the calls belong in a frame
    PropertySheet sheet(1);
    d.SetMaterialPropertySheet(sheet);
    ORRERY_CHECK(d.EnableGlobalKeyword(0) && d.EnableGlobalKeyword(63));
    ORRERY_CHECK(!d.EnableGlobalKeyword(64) && !d.EnableGlobalKeyword(-1));

    SharedVertexData* mesh = SharedVertexData_New(1);
    mesh->vertexCount = 3;
    std::vector<InstancedItemRows> items(kInstancedMaxItems + 1);
    std::vector<const SharedVertexData*> meshes(kInstancedMaxItems + 1, mesh);
    for (InstancedItemRows& item : items) item.rowCount = 1;
    items[0].rowCount = 2;
    InstancedSubmissionRecord record{};
    record.itemCount = 2;
    record.rowCount = 3;
    record.budget = 4000;
    const bool accepted = d.SubmitInstanced(record, items.data(), meshes.data());
    record.rowCount = 4;
    const bool rowsDoNotAddUp = d.SubmitInstanced(record, items.data(), meshes.data());
    record.itemCount = 0;
    record.rowCount = 0;
    const bool noItems = d.SubmitInstanced(record, items.data(), meshes.data());
    record.itemCount = kInstancedMaxItems + 1;
    record.rowCount = kInstancedMaxItems + 2;
    const bool tooManyItems = d.SubmitInstanced(record, items.data(), meshes.data());
    record.itemCount = 1;
    items[0].rowCount = kInstancedMaxRowsPerItem + 1;
    record.rowCount = items[0].rowCount;
    const bool tooManyRows = d.SubmitInstanced(record, items.data(), meshes.data());
    items[0].rowCount = 1;
    record.rowCount = 1;
    meshes[0] = nullptr;
    const bool noMesh = d.SubmitInstanced(record, items.data(), meshes.data());
    SharedVertexData_Release(mesh);
    ORRERY_CHECK(accepted);
    ORRERY_CHECK(!rowsDoNotAddUp && !noItems && !tooManyItems && !tooManyRows && !noMesh);
    d.EndFrame();
    return ::testing::AssertionSuccess();
}

// Frame callbacks: each pair runs once as every frame ends (phase 0), in the
// order added, until it is removed; duplicates, null callbacks and a full
// list are refused.
inline ::testing::AssertionResult CheckFrameCallbacks(GraphicsDevice& d) {
    struct Seen {
        std::vector<std::pair<int, int32_t>> calls;
    };
    static Seen* seen = nullptr;
    Seen local;
    seen = &local;
    int a = 1, b = 2;
    const DeviceFrameCallback callback = [](void* context, int32_t phase) {
        seen->calls.push_back({*static_cast<int*>(context), phase});
    };
    ORRERY_CHECK(d.AddFrameCallback(callback, &a));
    ORRERY_CHECK(d.AddFrameCallback(callback, &b));
    ORRERY_CHECK(!d.AddFrameCallback(callback, &a));
    ORRERY_CHECK(!d.AddFrameCallback(nullptr, &a));
    d.BeginFrame();
    ORRERY_CHECK(local.calls.empty());
    d.EndFrame();
    ORRERY_CHECK((local.calls == std::vector<std::pair<int, int32_t>>{{1, 0}, {2, 0}}));
    ORRERY_CHECK(d.RemoveFrameCallback(callback, &a));
    ORRERY_CHECK(!d.RemoveFrameCallback(callback, &a));
    d.BeginFrame();
    d.EndFrame();
    ORRERY_CHECK(local.calls.size() == 3 && local.calls[2].first == 2);
    std::vector<int> fill(kDeviceFrameCallbackMax);
    uint32_t added = 0;
    for (int& context : fill) added += d.AddFrameCallback(callback, &context) ? 1u : 0u;
    ORRERY_CHECK(added == kDeviceFrameCallbackMax - 1);
    for (int& context : fill) d.RemoveFrameCallback(callback, &context);
    ORRERY_CHECK(d.RemoveFrameCallback(callback, &b));
    seen = nullptr;
    return ::testing::AssertionSuccess();
}

// Draw state reads back as set; the job count is at least 1 and never more
// than the items; every job record runs once, in order, with its device
// context filled, after the dependency has completed.
inline ::testing::AssertionResult CheckRenderJobs(GraphicsDevice& d) {
    d.SetViewMode(2);
    ORRERY_CHECK(d.GetViewMode() == 2);
    d.SetViewMode(0);
    for (uint8_t v : {uint8_t{1}, uint8_t{0}}) {
        d.SetCubeFlag(v);
        ORRERY_CHECK(d.GetCubeFlag() == v);
        d.SetDrawFlag(v);
        ORRERY_CHECK(d.GetDrawFlag() == v);
    }
    d.SetDepthBias(1.0f, 1.0f);
    d.SetCullOverride(0);
    d.SetDepthBias(0.0f, 0.0f);
    d.SetCullOverride(-1);
    d.AnnounceDraws(3);
    for (uint32_t items : {0u, 1u, 1000000u}) {
        const int32_t jobs = d.GetJobCount(items, 0);
        ORRERY_CHECK(jobs >= 1 && (items == 0 || uint32_t(jobs) <= items));
    }
    ORRERY_CHECK(d.GetJobMinimumItems() >= 1);

    struct Job : RenderJobRecord {
        int32_t order = -1;
    };
    struct Run {
        int32_t next = 0;
        GraphicsDevice* device = nullptr;
        std::atomic<bool> dependencyDone{false};
        bool contextsFilled = true;
        bool ranAfterDependency = true;
    };
    Job jobs[3];
    RenderJobRecord* records[3] = {&jobs[0], &jobs[1], &jobs[2]};
    Run run;
    run.device = &d;
    const JobFence dependency = JobFence_CreatePending();
    std::thread signaller([&] {
        run.dependencyDone = true;
        JobFence_Signal(dependency);
    });
    d.RunRenderJobs(
        3,
        [](RenderJobRecord* job, void* user) {
            auto* r = static_cast<Run*>(user);
            r->contextsFilled = r->contextsFilled && job->deviceContext == r->device;
            r->ranAfterDependency = r->ranAfterDependency && r->dependencyDone;
            static_cast<Job*>(job)->order = r->next++;
        },
        records, &run, &dependency);
    signaller.join();
    ORRERY_CHECK(run.next == 3 && run.contextsFilled && run.ranAfterDependency);
    ORRERY_CHECK(jobs[0].order == 0 && jobs[1].order == 1 && jobs[2].order == 2);
    return ::testing::AssertionSuccess();
}

// Pipeline warm-up: objects get distinct non-zero ids (none for a null
// part); a pipeline request answers a fence that a wait gets past; transient
// vertices are writable for the size asked and refused for none.
inline ::testing::AssertionResult CheckPipelineWarmUp(GraphicsDevice& d) {
    const uint32_t channels[kPipelineChannelCount] = {0x03000000u, 0x0300000Cu};
    const VertexInputHandle input = d.CreateVertexInput(channels, 0x30);
    ORRERY_CHECK(!input.IsNull());
    const uint8_t block[16] = {1, 2};
    const StateObjectHandle blend = d.CreateStateObject(DeviceStateKind::kBlend, block, sizeof block);
    const StateObjectHandle depth = d.CreateStateObject(DeviceStateKind::kDepth, block, 2);
    ORRERY_CHECK(!blend.IsNull() && !depth.IsNull() && blend != depth);
    ORRERY_CHECK(d.CreateStateObject(DeviceStateKind::kRaster, nullptr, 0).IsNull());
    DevicePipelineRequest request{};
    request.vertexInput = input;
    request.blend = blend;
    request.flags = 0x10;
    const JobFence first = d.CreatePipelineState(request, JobFence{});
    const JobFence second = d.CreatePipelineState(request, first);
    ORRERY_CHECK(first.job != nullptr && second.job != nullptr);
    JobFence_Complete(JobScheduler_Global(), second, 1);
    // A request naming an object the device did not make is refused, and
    // the error names the field; null state objects (parts left out) pass.
    struct Forged {
        const char* field;
        void (*forge)(DevicePipelineRequest&);
    };
    const Forged forged[] = {
        {"vertexInput", [](DevicePipelineRequest& r) { r.vertexInput = {0x7FF1u, 0x7FF3u}; }},
        {"blend", [](DevicePipelineRequest& r) { r.blend = {0x7FF1u, 0x7FF3u}; }},
        {"depth", [](DevicePipelineRequest& r) { r.depth = {r.blend.index, r.blend.generation + 1}; }},
        {"stencil", [](DevicePipelineRequest& r) { r.stencil = {0, 0x7FF3u}; }},
        {"raster", [](DevicePipelineRequest& r) { r.raster = {0x7FF1u, 1}; }},
    };
    for (const Forged& f : forged) {
        DevicePipelineRequest bad = request;
        f.forge(bad);
        LogCapture log;
        const JobFence refused = d.CreatePipelineState(bad, JobFence{});
        ORRERY_CHECK(refused.job == nullptr);
        ORRERY_CHECK(log.Contains("CreatePipelineState") && log.Contains(std::string(" in ") + f.field));
    }
    auto* vertices = static_cast<uint8_t*>(d.BeginTransientVertices(12, 3));
    ORRERY_CHECK(vertices != nullptr);
    std::memset(vertices, 0, 36);
    d.CommitTransientVertices();
    ORRERY_CHECK(d.BeginTransientVertices(0, 3) == nullptr);
    return ::testing::AssertionSuccess();
}

// Calls made out of order are each reported, naming the call and the state
// at fault (a frame, a render pass, a dynamic-vertex lock, immediate mode);
// the same calls in order report nothing.
inline ::testing::AssertionResult CheckCallOrder(GraphicsDevice& d) {
    const BufferHandle b = d.CreateBuffer(36, 0);
    DeviceSurfaceRecord color;
    color.nativeHandle = d.CreateTexture(TextureDesc(4, 4, 1, 4));
    const DeviceAttachmentRecord attachment{&color, kLoadActionLoad, kStoreActionStore, 0, {}};
    const DeviceRenderPassDesc pass{4, 4, &attachment, 1, nullptr, 0};
    {
        LogCapture log;
        d.BeginFrame();
        ORRERY_CHECK(d.BeginRenderPass(pass));
        ORRERY_CHECK(d.Draw({b, {}, 0, 0, 3, 1}));
        d.EndRenderPass();
        ORRERY_CHECK(d.LockDynamicVertices(12, 3) != nullptr);
        d.UnlockDynamicVertices(3);
        d.DrawDynamicQuad(1);
        d.ImmBegin(2, 1);
        d.ImmVertex3(0, 0, 0);
        d.ImmEnd();
        d.EndFrame();
        if (log.Count() != 0)
            return ::testing::AssertionFailure() << "calls in order reported: " << log.Entries()[0].message;
    }
    struct Case {
        const char* call;
        const char* state;
        void (*misuse)(GraphicsDevice& d, BufferHandle b, const DeviceRenderPassDesc& pass);
        void (*after)(GraphicsDevice& d);  // closes what the misuse left open
    };
    const Case cases[] = {
        {"Draw", "frame", [](GraphicsDevice& d, BufferHandle b, const DeviceRenderPassDesc&) { d.Draw({b, {}, 0, 0, 3, 1}); },
         [](GraphicsDevice&) {}},
        {"EndFrame", "frame", [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) { d.EndFrame(); },
         [](GraphicsDevice&) {}},
        {"BeginFrame", "frame",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) {
             d.BeginFrame();
             d.BeginFrame();
         },
         [](GraphicsDevice& d) { d.EndFrame(); }},
        {"EndRenderPass", "render pass",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) { d.EndRenderPass(); },
         [](GraphicsDevice&) {}},
        {"EndFrame", "render pass",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc& pass) {
             d.BeginFrame();
             d.BeginRenderPass(pass);
             d.EndFrame();
         },
         [](GraphicsDevice& d) { d.EndRenderPass(); }},
        {"UnlockDynamicVertices", "lock",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) { d.UnlockDynamicVertices(0); },
         [](GraphicsDevice&) {}},
        {"DrawDynamicQuad", "lock",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) {
             d.BeginFrame();
             d.LockDynamicVertices(12, 3);
             d.DrawDynamicQuad(1);
         },
         [](GraphicsDevice& d) {
             d.UnlockDynamicVertices(3);
             d.EndFrame();
         }},
        {"ImmVertex3", "immediate",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) { d.ImmVertex3(0, 0, 0); },
         [](GraphicsDevice&) {}},
        {"ImmBegin", "immediate",
         [](GraphicsDevice& d, BufferHandle, const DeviceRenderPassDesc&) {
             d.ImmBegin(2, 1);
             d.ImmBegin(2, 1);
         },
         [](GraphicsDevice& d) { d.ImmEnd(); }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.misuse(d, b, pass);
        bool named = false;
        for (const LogCapture::Entry& e : log.Entries())
            named = named || (e.message.find(c.call) != std::string::npos &&
                              e.message.find(c.state) != std::string::npos);
        if (!named)
            return ::testing::AssertionFailure() << c.call << " out of order (" << c.state << ") was not reported";
        c.after(d);
    }
    d.DestroyBuffer(b);
    d.DestroyTexture(color.nativeHandle);
    return ::testing::AssertionSuccess();
}

// Forges the handles among a call's arguments; other arguments stay
// value-initialised.
template <class T>
void ForgeHandle(T&) {}
template <DeviceResourceKind Kind>
void ForgeHandle(DeviceHandle<Kind>& handle) {
    handle = {0x7FF1u, 0x7FF3u};
}
template <class T>
inline constexpr bool kIsDeviceHandle = false;
template <DeviceResourceKind Kind>
inline constexpr bool kIsDeviceHandle<DeviceHandle<Kind>> = true;

// A call that takes a handle, given forged ones, is refused with a logged
// error naming the call before it reads any other argument.
template <class R, class... A>
::testing::AssertionResult CheckForgedHandleCall(GraphicsDevice& d, const char* name,
                                                 R (GraphicsDevice::*call)(A...)) {
    if constexpr ((kIsDeviceHandle<std::remove_cvref_t<A>> || ...)) {
        std::tuple<std::remove_cvref_t<A>...> args{};
        std::apply([](auto&... a) { (ForgeHandle(a), ...); }, args);
        LogCapture log;
        std::apply([&](auto&... a) { (d.*call)(a...); }, args);
        if (!log.Contains(name))
            return ::testing::AssertionFailure() << name << " took forged handles without a logged error";
    }
    return ::testing::AssertionSuccess();
}

// Every call of the list that takes a handle.
inline ::testing::AssertionResult CheckForgedHandlesOfEachCall(GraphicsDevice& d) {
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...) \
    if (auto r = CheckForgedHandleCall(d, #name, &GraphicsDevice::name); !r) return r;
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
    return ::testing::AssertionSuccess();
}

// Opens on a fresh device the states a call needs (a frame, a render pass,
// a dynamic-vertex lock, immediate mode), so that what the call is checked
// for is its arguments and not its order.
inline void OpenStatesFor(GraphicsDevice& d, DeviceCallOrder order, DeviceSurfaceRecord& color) {
    if (order.needs & kDeviceOrderFrame) d.BeginFrame();
    if (order.needs & kDeviceOrderPass) {
        color.nativeHandle = d.CreateTexture(TextureDesc(4, 4, 1, 4));
        const DeviceAttachmentRecord attachment{&color, kLoadActionLoad, kStoreActionStore, 0, {}};
        d.BeginRenderPass({4, 4, &attachment, 1, nullptr, 0});
    }
    if (order.needs & kDeviceOrderLock) d.LockDynamicVertices(12, 3);
    if (order.needs & kDeviceOrderImmediate) d.ImmBegin(2, 1);
}

// A call given value-initialised arguments (null pointers, zero counts,
// null handles) in the states it needs reads nothing through them; when it
// refuses them, its error names the call, and none is an order error.
template <class Device, class R, class... A>
::testing::AssertionResult CheckZeroArgumentCall(const char* name, DeviceCallOrder order,
                                                 R (GraphicsDevice::*call)(A...)) {
    // Arguments that only their owner builds (a property sheet) are left
    // to the checks written for their call.
    if constexpr ((std::is_default_constructible_v<std::remove_cvref_t<A>> && ...)) {
        Device d;
        DeviceSurfaceRecord color;
        OpenStatesFor(d, order, color);
        std::tuple<std::remove_cvref_t<A>...> args{};
        LogCapture log;
        std::apply([&](auto&... a) { (d.*call)(a...); }, args);
        for (const LogCapture::Entry& e : log.Entries()) {
            if (e.message.find(name) == std::string::npos)
                return ::testing::AssertionFailure() << name << " with zero arguments logged \"" << e.message << "\"";
            if (e.message.find(": called ") != std::string::npos)
                return ::testing::AssertionFailure() << name << " in the states it needs was refused: " << e.message;
        }
    }
    return ::testing::AssertionSuccess();
}

// Every call of the list, each on a fresh device.
template <class Device>
::testing::AssertionResult CheckZeroArgumentsOfEachCall() {
#define ORRERY_DEVICE_CALL(result, name, kind, order, ...)                                                 \
    if (auto r = CheckZeroArgumentCall<Device>(#name, device_order::order, &GraphicsDevice::name); !r) \
        return r;
#include "gfx/device/device_calls.inl"
#undef ORRERY_DEVICE_CALL
    return ::testing::AssertionSuccess();
}

// Buffers made from a descriptor take their data whole or in checked
// regions; equal vertex channel tables share a layout; the int setting
// answers what it replaced.
inline ::testing::AssertionResult CheckDirectScriptCalls(GraphicsDevice& d) {
    const BufferHandle b = d.CreateDescribedBuffer(36, 12, 2, 4, 0, 0);
    ORRERY_CHECK(!b.IsNull());
    const std::vector<uint8_t> pattern = Pattern(36, 3);
    ORRERY_CHECK(d.SetBufferData(b, pattern.data(), 36));
    ORRERY_CHECK(ReadBuffer(d, b, 0, 36) == pattern);
    ORRERY_CHECK(d.SetBufferData(b, nullptr, 0));
    ORRERY_CHECK(ReadBuffer(d, b, 0, 36) == std::vector<uint8_t>(36, 0));
    const uint8_t two[2] = {7, 8}, four[4] = {1, 2, 3, 4};
    const DeviceBufferRegion regions[2] = {{two, 0, 2}, {four, 6, 4}};
    ORRERY_CHECK(d.UpdateBufferRegions(b, regions, 2, 10, 0, 1));
    const std::vector<uint8_t> written = ReadBuffer(d, b, 10, 10);
    ORRERY_CHECK(written[0] == 7 && written[1] == 8 && written[6] == 1 && written[9] == 4);
    {
        LogCapture log;
        const DeviceBufferRegion past[2] = {{two, 0, 2}, {four, 30, 4}};  // the second leaves the buffer
        ORRERY_CHECK(!d.UpdateBufferRegions(b, past, 2, 4, 0, 1));
        ORRERY_CHECK(ReadBuffer(d, b, 4, 2) == std::vector<uint8_t>(2, 0));  // nothing written
        ORRERY_CHECK(log.Contains("UpdateBufferRegions"));
    }
    ORRERY_CHECK(d.DestroyBuffer(b));

    VertexChannelTable table{};
    table.channels[1] = {3, 0, 0, 2};
    const uint32_t layout = d.GetVertexLayout(table);
    ORRERY_CHECK(layout != 0 && d.GetVertexLayout(table) == layout);
    table.channels[2] = {0, 8, 0, 1};
    ORRERY_CHECK(d.GetVertexLayout(table) != layout);

    const int32_t before = d.GetIntSetting();
    ORRERY_CHECK(d.SetIntSetting(before + 5) == before && d.GetIntSetting() == before + 5);
    ORRERY_CHECK(d.SetObjectState(0x1000, 3) == 0 && d.SetObjectState(0x1000, 4) == 3);
    ORRERY_CHECK(!d.SubmitPropertySheet(nullptr));
    return ::testing::AssertionSuccess();
}

#undef ORRERY_CHECK

}  // namespace orrery::conformance

namespace orrery {

template <class Device>
class DeviceConformance : public ::testing::Test {
protected:
    Device device;
};
TYPED_TEST_SUITE_P(DeviceConformance);

TYPED_TEST_P(DeviceConformance, CreateUpdateDestroyOfEachKind) {
    EXPECT_TRUE(conformance::CheckCreateUpdateDestroy(this->device));
}
TYPED_TEST_P(DeviceConformance, StaleNeverIssuedAndForgedHandlesAnswerInvalid) {
    for (uint64_t seed : {1u, 42u, 0xDEADBEEFu})
        EXPECT_TRUE(conformance::CheckStaleHandles(this->device, seed));
}
TYPED_TEST_P(DeviceConformance, EachCallRefusesForgedHandles) {
    EXPECT_TRUE(conformance::CheckForgedHandlesOfEachCall(this->device));
}
TYPED_TEST_P(DeviceConformance, EachCallTakesZeroArgumentsSafely) {
    EXPECT_TRUE(conformance::CheckZeroArgumentsOfEachCall<TypeParam>());
}
TYPED_TEST_P(DeviceConformance, CallsOutOfOrderAreReportedByName) {
    EXPECT_TRUE(conformance::CheckCallOrder(this->device));
}
TYPED_TEST_P(DeviceConformance, ReadbackOfUploadedBytes) {
    EXPECT_TRUE(conformance::CheckReadbackOfUploads(this->device));
}
TYPED_TEST_P(DeviceConformance, EachMipLevelTakesUploadsOfItsOwnExtent) {
    EXPECT_TRUE(conformance::CheckMipLevelUploads(this->device));
}
TYPED_TEST_P(DeviceConformance, GeneratedMipsAndLevelCopiesReachEveryLevel) {
    EXPECT_TRUE(conformance::CheckMipGenerationAndLevelCopies(this->device));
}
TYPED_TEST_P(DeviceConformance, BlockCodedUploadsOfEachFamily) {
    EXPECT_TRUE(conformance::CheckBlockCodedUploads(this->device));
}
TYPED_TEST_P(DeviceConformance, CopiesClippedToTheirExtents) {
    EXPECT_TRUE(conformance::CheckClippedCopies(this->device));
}
TYPED_TEST_P(DeviceConformance, FencesPassInOrder) {
    EXPECT_TRUE(conformance::CheckFenceOrdering(this->device));
}
TYPED_TEST_P(DeviceConformance, SlotsRecycleOnlyAfterFrameEnd) {
    EXPECT_TRUE(conformance::CheckFrameEndRecycling(this->device));
}
TYPED_TEST_P(DeviceConformance, TextureDescriptionsJudgedAgainstTheMaximumSize) {
    EXPECT_TRUE(conformance::CheckTextureDescValidation(this->device));
}
TYPED_TEST_P(DeviceConformance, StencilViewsResolvesAndSurfaceQueries) {
    EXPECT_TRUE(conformance::CheckSurfaceServices(this->device));
}
TYPED_TEST_P(DeviceConformance, PassStateReadsBackAsSet) {
    EXPECT_TRUE(conformance::CheckPassStateRoundTrips(this->device));
}
TYPED_TEST_P(DeviceConformance, EnqueuedCallbacksRunInOrderWithTheirPayload) {
    EXPECT_TRUE(conformance::CheckEnqueuedCallbacks(this->device));
    EXPECT_TRUE(conformance::CheckQueuedRenderCallbacks(this->device));
}
TYPED_TEST_P(DeviceConformance, BufferDrawsNeedLiveBuffersAndRanges) {
    EXPECT_TRUE(conformance::CheckBufferDraws(this->device));
}
TYPED_TEST_P(DeviceConformance, OwnsOneBlockOfBuiltinValues) {
    EXPECT_TRUE(conformance::CheckGlobalConstantBlock(this->device));
}
TYPED_TEST_P(DeviceConformance, CurrentSurfacesAreTheBoundOnes) {
    EXPECT_TRUE(conformance::CheckCurrentSurfaces(this->device));
    EXPECT_TRUE(conformance::CheckTargetBytes(this->device));
}
TYPED_TEST_P(DeviceConformance, FrameCallbacksRunAsEachFrameEnds) {
    EXPECT_TRUE(conformance::CheckFrameCallbacks(this->device));
}
TYPED_TEST_P(DeviceConformance, PipelineWarmUpObjectsAndFences) {
    EXPECT_TRUE(conformance::CheckPipelineWarmUp(this->device));
}
TYPED_TEST_P(DeviceConformance, DynamicGeometryGrantsWhatItWasAskedFor) {
    EXPECT_TRUE(conformance::CheckDynamicGeometry(this->device));
}
TYPED_TEST_P(DeviceConformance, InstancedSubmissionsAreCheckedBeforeTheyDraw) {
    EXPECT_TRUE(conformance::CheckInstancedSubmissions(this->device));
}

TYPED_TEST_P(DeviceConformance, RenderJobsRunEachRecordWithItsDeviceContext) {
    EXPECT_TRUE(conformance::CheckRenderJobs(this->device));
}
TYPED_TEST_P(DeviceConformance, DirectScriptCallsKeepTheirData) {
    EXPECT_TRUE(conformance::CheckDirectScriptCalls(this->device));
}
REGISTER_TYPED_TEST_SUITE_P(DeviceConformance, CreateUpdateDestroyOfEachKind,
                            GeneratedMipsAndLevelCopiesReachEveryLevel,
                            RenderJobsRunEachRecordWithItsDeviceContext, StencilViewsResolvesAndSurfaceQueries,
                            PassStateReadsBackAsSet, EnqueuedCallbacksRunInOrderWithTheirPayload,
                            BufferDrawsNeedLiveBuffersAndRanges, OwnsOneBlockOfBuiltinValues,
                            DynamicGeometryGrantsWhatItWasAskedFor, InstancedSubmissionsAreCheckedBeforeTheyDraw,
                            CurrentSurfacesAreTheBoundOnes, FrameCallbacksRunAsEachFrameEnds,
                            TextureDescriptionsJudgedAgainstTheMaximumSize, PipelineWarmUpObjectsAndFences,
                            StaleNeverIssuedAndForgedHandlesAnswerInvalid, EachCallRefusesForgedHandles,
                            EachCallTakesZeroArgumentsSafely,
                            CallsOutOfOrderAreReportedByName, ReadbackOfUploadedBytes,
                            EachMipLevelTakesUploadsOfItsOwnExtent, CopiesClippedToTheirExtents, FencesPassInOrder, SlotsRecycleOnlyAfterFrameEnd,
                            BlockCodedUploadsOfEachFamily, DirectScriptCallsKeepTheirData);

}  // namespace orrery
