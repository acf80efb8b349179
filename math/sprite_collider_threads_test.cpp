#include <gtest/gtest.h>

#include <vector>

#include "math/sprite_collider.h"

namespace orrery {
namespace {

// Many collider builds in flight on one pool: every cell item runs in
// parallel with the others and with other builds; each completion alone
// writes its caller's list.
TEST(SpriteColliderThreads, ConcurrentBuildsGiveTheSameOutlines) {
    SpriteSliceParams params{};
    for (float& b : params.border) b = 0.1f;
    params.pivot[0] = params.pivot[1] = 0.5f;
    params.spriteSize[0] = params.spriteSize[1] = 1.0f;
    params.targetSize[0] = params.targetSize[1] = 4.2f;  // centre tiled 5 × 5
    params.drawMode = kSpriteDrawTiled;

    PathList outline;
    LabeledArrayOfArrays_Resize(outline, 1);
    const Vector2f square[4] = {{-0.45f, -0.45f}, {0.45f, -0.45f}, {0.45f, 0.45f}, {-0.45f, 0.45f}};
    LabeledArray_AssignRange(outline.data[0], square, square + 4);

    constexpr int kBuilds = 64;
    std::vector<PathList> outputs(kBuilds);
    JobSystem* jobs = JobSystem_Create(8);
    for (PathList& out : outputs) SpriteCollider_Build(jobs, params, 1e-4f, nullptr, outline, &out);
    JobSystem_Destroy(jobs);

    ASSERT_GT(outputs[0].count, 0u);
    for (PathList& out : outputs) {
        ASSERT_EQ(out.count, outputs[0].count);
        for (uint64_t p = 0; p < out.count; ++p) {
            ASSERT_EQ(out.data[p].count, outputs[0].data[p].count);
            for (uint64_t i = 0; i < out.data[p].count; ++i) {
                EXPECT_EQ(out.data[p].data[i].x, outputs[0].data[p].data[i].x);
                EXPECT_EQ(out.data[p].data[i].y, outputs[0].data[p].data[i].y);
            }
        }
    }
    for (PathList& out : outputs) PathList_Destroy(out);
    PathList_Destroy(outline);
}

}  // namespace
}  // namespace orrery
