// Atlas building: start size, placement, format reconciliation, halving,
// and the unique-source entry with its finishing.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "image/atlas/texture_atlas.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(TextureAtlas, StartSizeAndPlacement) {
    const AtlasSourceInfo two[] = {{64, 64, 4, true}, {64, 64, 4, true}};
    AtlasPlan plan;
    // Area 8192 leads to 128 x 64, which the pair fills exactly, so no growth round is needed.
    ASSERT_TRUE(TextureAtlas_Plan(two, 2048, 0, &plan));
    EXPECT_EQ(plan.width, 128);
    EXPECT_EQ(plan.height, 64);
    EXPECT_FLOAT_EQ(plan.rects[0].width, 0.5f);
    EXPECT_FLOAT_EQ(plan.rects[0].height, 1.0f);
    // One source starts at u 0 and the other at 0.5; the sum holds whichever comes first.
    EXPECT_FLOAT_EQ(plan.rects[0].u + plan.rects[1].u, 0.5f);

    const AtlasSourceInfo three[] = {{64, 64, 4, true}, {32, 32, 4, true}, {32, 32, 4, true}};
    // Area 6144 has root 78, so the width is 128 again, and 6144 / 128 = 48 is raised to the
    // tallest source, 64. The two small ones share the 64 x 64 left beside the large one.
    ASSERT_TRUE(TextureAtlas_Plan(three, 2048, 0, &plan));
    EXPECT_EQ(plan.width, 128);
    EXPECT_EQ(plan.height, 64);
    for (int i = 0; i < 3; ++i) EXPECT_LE(plan.rects[i].u + plan.rects[i].width, 1.0f + 1e-6f);
}

TEST(TextureAtlas, FormatsAndHalving) {
    // Each case expects one final format. In the first, 10 meets 12 and moves to 12; in the
    // second, 2 and 10 have no common format, which leaves the fallback 4.
    struct Case {
        std::vector<AtlasSourceInfo> sources;
        int32_t padding;
        int32_t want;
    } cases[] = {
        {{{16, 16, 10, false}, {16, 16, 12, false}}, 0, 12},
        {{{16, 16, 2, false}, {16, 16, 10, false}}, 0, 4},
        {{{16, 16, 10, true}, {16, 16, 10, true}}, 1, 4},   // padding with compressed sources
        {{{16, 16, 10, true}, {16, 16, 10, false}}, 0, 4},  // one unreadable among readable ones
        {{{4096, 16, 10, false}}, 0, 4},                    // halved: uncompressed
    };
    for (const Case& c : cases) {
        AtlasPlan plan;
        ASSERT_TRUE(TextureAtlas_Plan(c.sources, 2048, c.padding, &plan));
        EXPECT_EQ(plan.format, c.want) << c.sources[0].format << " " << c.padding;
    }
    AtlasPlan plan;
    // Only the side above the limit is halved, giving 2048 x 16. The root of that area is 181, so
    // the width comes from the source itself.
    const AtlasSourceInfo big[] = {{4096, 16, 4, true}};
    ASSERT_TRUE(TextureAtlas_Plan(big, 2048, 0, &plan));
    EXPECT_EQ(plan.w[0], 2048);
    EXPECT_EQ(plan.width, 2048);
    EXPECT_FALSE(TextureAtlas_Plan(big, 2048, -1, &plan));

    // Zero-size sources take no room; a negative maximum still allows 8 x 8.
    const AtlasSourceInfo empty[] = {{0, 0, 4, true}, {8, 8, 4, true}, {0, 5, 4, true}};
    // The limit comes out as 8 and the area as 64, so the middle source fills the whole 8 x 8
    // atlas. The other two fit only because sources without area never reach the packer.
    ASSERT_TRUE(TextureAtlas_Plan(empty, -5, 0, &plan));
    EXPECT_EQ(plan.width, 8);
    EXPECT_EQ(plan.height, 8);
    EXPECT_EQ(plan.rects[0].width, 0.0f);
    EXPECT_EQ(plan.rects[0].height, 0.0f);
    EXPECT_EQ(plan.rects[1].width, 1.0f);
    EXPECT_EQ(plan.rects[2].width, 0.0f);
}

// Records the latest copy request instead of copying. copies counts the calls, while copies_ is
// the result they return, so false plays a source that cannot be copied.
class FakeSource : public AtlasSource {
public:
    FakeSource(int32_t w, int32_t h, bool copies = true) : w_(w), h_(h), copies_(copies) {}
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    int32_t Format() const override { return 4; }
    bool IsReadable() const override { return true; }
    bool CopyInto(AtlasTexture* atlas, int32_t x, int32_t y, int32_t w, int32_t h, int32_t) override {
        ++copies;
        into = atlas;
        placed = {x, y, w, h};
        return copies_;
    }
    int copies = 0;
    AtlasTexture* into = nullptr;
    std::array<int32_t, 4> placed{};

private:
    int32_t w_, h_;
    bool copies_;
};

// Accepts any size and remembers it, and leaves traces of the finishing calls in applied and
// readable. Pixels can be null because FakeSource never asks for them.
class FakeAtlas : public AtlasTexture {
public:
    bool Recreate(int32_t w, int32_t h, int32_t f) override {
        width = w;
        height = h;
        format = f;
        return true;
    }
    AtlasPixels* Pixels() override { return nullptr; }
    void Apply() override { ++applied; }
    bool KeepsReadablePixels() const override { return readable; }
    void DropReadablePixels() override { readable = false; }
    int32_t width = 0, height = 0, format = 0, applied = 0;
    bool readable = true;
};

TEST(TextureAtlas, UniqueSourcesNullsAndFinishing) {
    FakeSource a(64, 64), b(64, 64);
    FakeAtlas atlas;
    AtlasSource* list[] = {&a, nullptr, &b, &a};
    // Filled with 9 so that a rectangle left unwritten would show.
    std::vector<AtlasRect> rects(4, AtlasRect{9, 9, 9, 9});
    ASSERT_TRUE(PackTexturesIntoAtlasUnique(&atlas, 4096, 2048, list, rects, 0, true, true));
    EXPECT_EQ(a.copies, 1);
    EXPECT_EQ(a.into, &atlas);  // each source copies itself into the atlas at its place
    // The x positions are 0 and 64 in either order, so the check does not depend on which source
    // is placed first.
    EXPECT_EQ(b.placed[0] + a.placed[0], 64);
    EXPECT_EQ(a.placed[2], 64);
    EXPECT_EQ(atlas.width, 128);
    EXPECT_EQ(rects[1].width, 0.0f);
    EXPECT_EQ(rects[3].u, rects[0].u);
    // The fakes report format 4, which ends as an uncompressed atlas, so Apply runs once.
    EXPECT_EQ(atlas.applied, 1);
    EXPECT_FALSE(atlas.readable);

    FakeSource broken(8, 8, false);
    AtlasSource* bad[] = {&broken};
    std::vector<AtlasRect> untouched(1, AtlasRect{9, 9, 9, 9});
    // The capture has to exist before the call that logs.
    LogCapture log;
    // Planning and Recreate succeed here, so the failure comes from the copy alone.
    EXPECT_FALSE(PackTexturesIntoAtlasUnique(&atlas, 64, 2048, bad, untouched, 0, false, false));
    EXPECT_TRUE(log.Contains("could not be copied into the atlas"));
    EXPECT_EQ(untouched[0].u, 9.0f);
}

}  // namespace
}  // namespace orrery
