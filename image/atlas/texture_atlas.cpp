/*
 * Builds one texture out of many: planning turns source sizes and formats into an atlas size,
 * format and placements without touching a texture, then packing recreates the atlas and has each
 * source copy itself in. The plan halves oversized sources, estimates a power-of-two size from the
 * total area, then tries to place everything, growing the atlas and finally shrinking sources
 * until it fits. The outer entry removes nulls and repeats first, maps the results back to the
 * caller's list and finishes the atlas.
 */
#include "image/atlas/texture_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "image/atlas/rect_pack.h"
#include "image/format_queries.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Smallest power of two not below v: 90 gives 128, zero or less gives 1. The cap of 2^30 is the
// largest one that fits the int32_t result.
int32_t NextPowerOfTwo(int64_t v) {
    int64_t p = 1;
    while (p < v && p < (int64_t{1} << 30)) p <<= 1;
    return static_cast<int32_t>(p);
}

// Floor of the square root for v >= 0. The double result can be off by rounding for large values,
// so the loops correct it in whole numbers; 8192 gives 90, as 90 * 90 = 8100 and 91 * 91 = 8281.
int64_t IntegerSqrt(int64_t v) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

bool IsBlockCompressed(int32_t format) { return FormatCode_InRangeA(format); }

// These are exactly the codes with their own case in Reconcile. A code added to only one of the
// two still ends as the fallback.
bool IsCandidate(int32_t f) {
    return f == 2 || f == 10 || f == 12 || f == 13 || f == 25 || f == 34 || f == 45 || f == 47 || f == 48;
}

// The candidate after meeting a source of format c.
int32_t Reconcile(int32_t candidate, int32_t c) {
    // 10 can become 12, and 34 can become 45 or 47, but never back, so 45 followed by 34 stays 45.
    // The fallback has no case of its own, so once reached it stays.
    switch (candidate) {
        case 2:
        case 13:
            return (c == 2 || c == 13) ? candidate : kAtlasFallbackFormat;
        case 10:
            return c == 10 ? 10 : (c == 12 ? 12 : kAtlasFallbackFormat);
        case 12:
            return (c == 10 || c == 12) ? 12 : kAtlasFallbackFormat;
        case 25:
            return c == 25 ? 25 : kAtlasFallbackFormat;
        case 34:
            return c == 34 ? 34 : ((c == 45 || c == 47) ? c : kAtlasFallbackFormat);
        case 45:
            return (c == 45 || c == 34) ? 45 : (c == 47 ? 47 : kAtlasFallbackFormat);
        case 47:
            return (c == 34 || c == 45 || c == 47) ? 47 : kAtlasFallbackFormat;
        case 48:
            return c == 48 ? 48 : kAtlasFallbackFormat;
        default:
            return kAtlasFallbackFormat;
    }
}

// Tries one order; fills x, y on success.
bool TryOrder(const std::vector<size_t>& order, const AtlasPlan& plan, int32_t padding, bool round,
              std::vector<int32_t>& x, std::vector<int32_t>& y) {
    // Each try starts from an empty page. A successful one overwrites every position a failed one
    // left, because an order lists each source once.
    RectPackNode* root =
        RectPackNode_CreateRoot(static_cast<float>(plan.width), static_cast<float>(plan.height));
    bool ok = root != nullptr;
    for (size_t i : order) {
        if (!ok) break;
        // A source without area takes no room: it would otherwise need a free
        // leaf of its other side and could force real sources to shrink.
        if (plan.w[i] <= 0 || plan.h[i] <= 0) {
            x[i] = 0;
            y[i] = 0;
            continue;
        }
        float w = static_cast<float>(plan.w[i]), h = static_cast<float>(plan.h[i]);
        // Shrinking is off: the caller answers a failed fit by growing the atlas or reducing the
        // sources.
        RectPackNode* leaf = RectPackNode_Insert(root, &w, &h, static_cast<float>(padding),
                                                 static_cast<float>(padding), round, false);
        if (leaf == nullptr) {
            ok = false;
        } else {
            // Cuts are sums of whole sizes and padding, so the cast loses no fraction.
            x[i] = static_cast<int32_t>(leaf->x);
            y[i] = static_cast<int32_t>(leaf->y);
        }
    }
    RectPackNode_Release(root);
    return ok;
}

}  // namespace

bool TextureAtlas_Plan(std::span<const AtlasSourceInfo> sources, int32_t maximumSize, int32_t padding,
                       AtlasPlan* plan) {
    *plan = AtlasPlan{};
    if (padding < 0) return false;
    const size_t n = sources.size();
    // The limit is a power of two and at least 8, so doubling a smaller power of two can never
    // step over it. -5 is first raised to 1 and then to 8.
    const int32_t limit = std::max(8, NextPowerOfTwo(std::max(maximumSize, 1)));
    int32_t format = n > 0 && IsCandidate(sources[0].format) ? sources[0].format : kAtlasFallbackFormat;
    plan->w.resize(n);
    plan->h.resize(n);
    plan->x.assign(n, 0);
    plan->y.assign(n, 0);
    bool anyReadable = false, anyUnreadable = false;
    for (size_t i = 0; i < n; ++i) {
        int32_t w = std::max(sources[i].width, 0), h = std::max(sources[i].height, 0);
        // Each side is halved on its own, so 4096 x 16 under a limit of 2048 becomes 2048 x 16 and
        // proportions can change.
        while ((w > limit && w >= 5) || (h > limit && h >= 5)) {
            if (w > limit && w >= 5) w /= 2;
            if (h > limit && h >= 5) h /= 2;
            format = kAtlasFallbackFormat;
        }
        plan->w[i] = w;
        plan->h[i] = h;
        format = Reconcile(format, sources[i].format);
        (sources[i].readable ? anyReadable : anyUnreadable) = true;
    }
    // When a readable source is present, a compressed format survives only if all are readable and
    // there is no padding. Sources that are all unreadable keep it with any padding.
    if (anyReadable && IsBlockCompressed(format) && (anyUnreadable || padding >= 1))
        format = kAtlasFallbackFormat;

    int32_t largestW = 0, largestH = 0;
    int64_t area = 0;
    for (size_t i = 0; i < n; ++i) {
        largestW = std::max(largestW, plan->w[i]);
        largestH = std::max(largestH, plan->h[i]);
        area += int64_t{plan->w[i]} * plan->h[i];
    }
    // The start is roughly a square of the total area, widened to the largest source. Two 64 x 64
    // sources have area 8192, so the root 90 gives width 128, and 8192 / 128 gives height 64. An
    // empty list gives 1 x 1.
    plan->width = std::min(limit, NextPowerOfTwo(std::max<int64_t>(largestW, IntegerSqrt(area))));
    plan->height =
        std::min(limit, NextPowerOfTwo(std::max<int64_t>(largestH, area / std::max(plan->width, 1))));

    std::vector<size_t> byArea(n), byWidth(n), byHeight(n);
    int32_t shrinkRounds = 0;
    for (;;) {
        // The orders are rebuilt every round because shrinking changes the sizes. Starting from
        // index order with stable sorts keeps equal sources in list order, so the layout is
        // repeatable.
        std::iota(byArea.begin(), byArea.end(), size_t{0});
        byWidth = byHeight = byArea;
        auto& w = plan->w;
        auto& h = plan->h;
        std::stable_sort(byArea.begin(), byArea.end(),
                         [&](size_t a, size_t b) { return int64_t{w[a]} * h[a] > int64_t{w[b]} * h[b]; });
        std::stable_sort(byWidth.begin(), byWidth.end(),
                         [&](size_t a, size_t b) { return w[a] != w[b] ? w[a] > w[b] : h[a] > h[b]; });
        std::stable_sort(byHeight.begin(), byHeight.end(),
                         [&](size_t a, size_t b) { return h[a] != h[b] ? h[a] > h[b] : w[a] > w[b]; });
        // Read again each round, as the shrink step can change the format. Rounding puts
        // compressed placements on multiples of 4.
        const bool round = IsBlockCompressed(format);
        bool placed = false;
        for (const std::vector<size_t>* order : {&byArea, &byWidth, &byHeight})
            if (TryOrder(*order, *plan, padding, round, plan->x, plan->y)) {
                placed = true;
                break;
            }
        if (placed) break;
        // One side doubles per failed round, keeping the atlas near square: 128 x 64 goes to 128 x
        // 128, then 128 x 256, then 256 x 256. Once one side is at the limit, only the other
        // grows.
        if (plan->width < limit) {
            if (plan->height == limit)
                plan->width *= 2;
            else if (plan->width >= plan->height)
                plan->height *= 2;
            else
                plan->width *= 2;
        } else if (plan->height < limit) {
            plan->height *= 2;
        } else {
            // At full size the sources give way instead: 100 x 40 becomes 75 x 30. A source with a
            // side below 5 is left alone, so shrinking takes no side below 3.
            if (++shrinkRounds > kAtlasMaxShrinkRounds) return false;
            for (size_t i = 0; i < n; ++i)
                if (w[i] >= 5 && h[i] >= 5) {
                    w[i] = w[i] * 3 / 4;
                    h[i] = h[i] * 3 / 4;
                }
            if (IsBlockCompressed(format)) format = kAtlasFallbackFormat;
        }
    }
    plan->format = format;
    plan->rects.resize(n);
    const float fw = static_cast<float>(plan->width), fh = static_cast<float>(plan->height);
    for (size_t i = 0; i < n; ++i) {
        // A source 64 wide at x = 64 in an atlas of 128 gets u 0.5 and width 0.5. A source without
        // area sits at the origin and keeps the extent of its nonzero side.
        const float u = static_cast<float>(plan->x[i]) / fw, v = static_cast<float>(plan->y[i]) / fh;
        plan->rects[i] = AtlasRect{u, v, static_cast<float>(plan->x[i] + plan->w[i]) / fw - u,
                                   static_cast<float>(plan->y[i] + plan->h[i]) / fh - v};
    }
    return true;
}

bool PackTexturesIntoAtlas(AtlasTexture* atlas, int32_t maximumSize, std::span<AtlasSource* const> sources,
                           int32_t padding, std::span<AtlasRect> rects, int32_t* atlasFormat) {
    if (atlas == nullptr || rects.size() < sources.size()) return false;
    std::vector<AtlasSourceInfo> infos;
    for (AtlasSource* s : sources) {
        if (s == nullptr) return false;
        infos.push_back(AtlasSourceInfo{s->Width(), s->Height(), s->Format(), s->IsReadable()});
    }
    AtlasPlan plan;
    if (!TextureAtlas_Plan(infos, maximumSize, padding, &plan)) return false;
    // Recreation waits for a successful plan, so a failed plan leaves the atlas as it was. A
    // failed copy below can leave it recreated and partly filled.
    if (!atlas->Recreate(plan.width, plan.height, plan.format)) return false;
    for (size_t i = 0; i < sources.size(); ++i) {
        // Sources without area are asked to copy too, with a zero width or height.
        if (!sources[i]->CopyInto(atlas, plan.x[i], plan.y[i], plan.w[i], plan.h[i], plan.format)) {
            LogReport_Simple(
                "A texture could not be copied into the atlas (its pixels cannot be read or converted)",
                __FILE__, __LINE__);
            return false;
        }
    }
    // Written only after every copy succeeded, which is what keeps the caller's rectangles
    // unchanged on failure.
    std::copy(plan.rects.begin(), plan.rects.end(), rects.begin());
    if (atlasFormat != nullptr) *atlasFormat = plan.format;
    return true;
}

bool PackTexturesIntoAtlasUnique(AtlasTexture* atlas, int32_t maximumSize, int32_t deviceMaximumSize,
                                 std::span<AtlasSource* const> sources, std::span<AtlasRect> rects,
                                 int32_t padding, bool apply, bool dropReadable) {
    if (rects.size() < sources.size()) return false;
    // A device maximum of 0 or less means no clamp.
    const int32_t limit = deviceMaximumSize > 0 ? std::min(maximumSize, deviceMaximumSize) : maximumSize;
    std::vector<AtlasSource*> unique;
    // Index of each source in the unique list, -1 for null: a, null, b, a gives 0, -1, 1, 0.
    // Repeats are found by pointer, so two objects with equal pixels are packed separately.
    std::vector<int32_t> slot(sources.size(), -1);
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] == nullptr) continue;
        const auto it = std::find(unique.begin(), unique.end(), sources[i]);
        if (it != unique.end()) {
            slot[i] = static_cast<int32_t>(it - unique.begin());
        } else {
            slot[i] = static_cast<int32_t>(unique.size());
            unique.push_back(sources[i]);
        }
    }
    std::vector<AtlasRect> packed(unique.size());
    int32_t format = kAtlasFallbackFormat;
    if (!PackTexturesIntoAtlas(atlas, limit, unique, padding, packed, &format)) return false;
    for (size_t i = 0; i < sources.size(); ++i)
        rects[i] = slot[i] < 0 ? AtlasRect{0, 0, 0, 0} : packed[static_cast<size_t>(slot[i])];
    // Apply runs while the readable pixels still exist, then they may be dropped. Without apply,
    // dropReadable has no effect.
    if (apply) {
        if (!FormatCode_InRangeA(format)) atlas->Apply();  // uncompressed pixels still need their upload
        if (dropReadable && atlas->KeepsReadablePixels()) atlas->DropReadablePixels();
    }
    return true;
}

}  // namespace orrery
