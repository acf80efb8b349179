/*
 * Checks the flat transform tree against values worked out by hand and against a separate
 * double-precision matrix product. Most tests build a small tree over plain vectors, set local
 * values directly, then call a world query or a setter and read back the results, change bits or
 * scale kinds. Random three-level chains tie the matrix, position, rotation and world-to-local
 * walks to one another. Tests that touch global state, the change masks or the job scheduler, put
 * it back before they end. Growth is tested on a tree from TransformTree_Create, because appending
 * needs its bookkeeping.
 */
#include "math/transform_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orrery {
namespace {

// A tree laid out in depth-first order from a parent list (parents[0] = -1).
class Tree {
public:
    // Expects parents before their children, in depth-first order. parents_ is declared first
    // among the members, so it is already filled when the other initialisers ask for its size.
    // Interest starts as all ones, so a test sees each bit a setter applies unless it narrows the
    // mask.
    explicit Tree(std::vector<int32_t> parents)
        : parents_(std::move(parents)),
          locals_(parents_.size()),
          sizes_(parents_.size(), 1),
          changed_(parents_.size(), 0),
          interest_(parents_.size(), ~0ull),
          system_(parents_.size(), 0),
          kinds_(parents_.size(), 0),
          next_(parents_.size()) {
        // Going from the last node back, a node's size is complete before it is added to its
        // parent. For parents {-1, 0, 1} the sizes become 3, 2, 1. The loop stops before node 0,
        // whose parent index of -1 must not be used as a subscript.
        for (size_t i = parents_.size(); i-- > 1;) sizes_[parents_[i]] += sizes_[i];
        // The last node's successor becomes the node count, one past the end, not -1 as in a tree
        // from TransformTree_Create.
        for (size_t i = 0; i < next_.size(); ++i) next_[i] = static_cast<int32_t>(i + 1);
        for (LocalTransform& lt : locals_) lt = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
        // Positional, so the values must follow the member order of TransformTree. The three
        // bookkeeping members are left to their defaults, and nodeCount stays 0 here.
        tree_ = {JobFence{},      locals_.data(),   parents_.data(), sizes_.data(), 0,
                 changed_.data(), interest_.data(), system_.data(),  kinds_.data(), next_.data()};
    }
    TransformHandle operator[](uint32_t i) { return {&tree_, i}; }
    LocalTransform& local(uint32_t i) { return locals_[i]; }
    TransformTree& tree() { return tree_; }
    uint64_t& changed(uint32_t i) { return changed_[i]; }
    uint64_t& interest(uint32_t i) { return interest_[i]; }
    uint8_t kind(uint32_t i) const { return kinds_[i]; }

private:
    std::vector<int32_t> parents_;
    std::vector<LocalTransform> locals_;
    std::vector<uint32_t> sizes_;
    std::vector<uint64_t> changed_;
    std::vector<uint64_t> interest_;
    std::vector<uint32_t> system_;
    std::vector<uint8_t> kinds_;
    std::vector<int32_t> next_;
    // Holds raw pointers into the vectors above, so they must keep their size and a copied Tree
    // would still point at the first one's arrays.
    TransformTree tree_{};
};

// Needs a quaternion of non-zero length; the division has no fallback, unlike the setters under
// test.
Float4 Normalised(Float4 q) {
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

// Independent reference: T·R·S per level in double precision, multiplied as
// full 4x4 matrices (row-major here, r*4 + c).
struct Mat4d {
    double a[16];
};
// Expects a unit quaternion. Scaling column j of the rotation by s[j] applies the scale before the
// rotation, and the translation goes into the fourth column.
Mat4d Trs(const LocalTransform& lt) {
    const double x = lt.rotation.x, y = lt.rotation.y, z = lt.rotation.z, w = lt.rotation.w;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const double s[3] = {lt.scale.x, lt.scale.y, lt.scale.z};
    const double t[3] = {lt.position.x, lt.position.y, lt.position.z};
    Mat4d m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.a[i * 4 + j] = r[i][j] * s[j];
        m.a[i * 4 + 3] = t[i];
    }
    m.a[15] = 1;
    return m;
}
// Applies q first, then p, so a chain is multiplied root first. The result must start at zero
// because the terms are accumulated.
Mat4d Mul(const Mat4d& p, const Mat4d& q) {
    Mat4d m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) m.a[i * 4 + j] += p.a[i * 4 + k] * q.a[k * 4 + j];
    return m;
}

// The same product for the engine's matrices, which are column-major: element (r, c) is at 4 * c +
// r.
Matrix4x4f Product(const Matrix4x4f& p, const Matrix4x4f& q) {
    Matrix4x4f m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m.m[4 * c + r] += p.m[4 * k + r] * q.m[4 * c + k];
    return m;
}

// Leaves the fourth lane unchecked. A tolerance of 0 asks for equal values.
void ExpectXyz(const Float4& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST(TransformTreeWorld, ScaledParentMovesChild) {
    Tree t({-1, 0});
    t.local(0) = {{5, 6, 7, 0}, {0, 0, 0, 1}, {2, 2, 2, 0}};
    t.local(1).position = {1, 0, 0, 0};
    Float4 p{};
    TransformTree_WorldPosition(t[1], &p);
    // The child's offset is scaled by the parent and then moved: 5 + 2 * 1 = 7, while y and z stay
    // at the parent's 6 and 7.
    ExpectXyz(p, 7, 6, 7);
    // Node 0 answers its own local values.
    TransformTree_WorldPosition(t[0], &p);
    ExpectXyz(p, 5, 6, 7, 0);
}

TEST(TransformTreeWorld, MirroredParentReflectsChildRotation) {
    Tree t({-1, 0});
    const Float4 parent = Normalised({0.1f, 0.7f, -0.2f, 0.6f});
    const Float4 child = Normalised({0.3f, -0.4f, 0.5f, 0.7f});
    t.local(0).rotation = parent;
    t.local(0).scale = {-1, 1, 1, 0};
    t.local(1).rotation = child;
    Float4 r{};
    TransformTree_WorldRotation(t[1], &r);
    // Mirroring x keeps the x and w parts of a rotation and negates y and z. The expected value is
    // then the quaternion product of parent and reflected child, in that order.
    const Float4 reflected{child.x, -child.y, -child.z, child.w};
    const Float4 expected{
        parent.w * reflected.x + parent.x * reflected.w + parent.y * reflected.z - parent.z * reflected.y,
        parent.w * reflected.y - parent.x * reflected.z + parent.y * reflected.w + parent.z * reflected.x,
        parent.w * reflected.z + parent.x * reflected.y - parent.y * reflected.x + parent.z * reflected.w,
        parent.w * reflected.w - parent.x * reflected.x - parent.y * reflected.y - parent.z * reflected.z};
    ExpectXyz(r, expected.x, expected.y, expected.z);
    EXPECT_NEAR(r.w, expected.w, 1e-6f);

    // -0 counts as negative.
    t.local(0) = {{0, 0, 0, 0}, {0, 0, 0, 1}, {-0.0f, 1, 1, 0}};
    TransformTree_WorldRotation(t[1], &r);
    // With an identity parent rotation the answer is the reflected child itself, so it can be
    // compared with no tolerance.
    ExpectXyz(r, child.x, -child.y, -child.z, 0);
}

TEST(TransformTreeWorld, WorldRotation2MirrorsThenNormalises) {
    const float h = std::sin(std::acos(-1.0f) / 4);
    Tree t({-1, 0});
    t.local(0).scale = {1, -1, 1, 0};
    // A quarter turn about z, since a quaternion holds the sine and cosine of half the angle. The
    // mirror on y turns it into a quarter turn the other way.
    t.local(1).rotation = {0, 0, h, std::cos(std::acos(-1.0f) / 4)};
    TransformTree* tree = &t.tree();
    const uint32_t child = 1;
    Quaternionf r{};
    TransformTree_WorldRotation2(&r, &child, &tree);
    // sy·sz < 0 and sx·sy < 0: x and z flip, y keeps its sign.
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r.z, -0.70711f, 1e-5f);
    EXPECT_NEAR(r.w, 0.70711f, 1e-5f);

    // A root answers its own rotation, normalised; a zero one falls back.
    t.local(0).rotation = {0, 0, 0, 2};
    const uint32_t root = 0;
    TransformTree_WorldRotation2(&r, &root, &tree);
    EXPECT_EQ(r.w, 1.0f);
    t.local(0).rotation = {0, 0, 0, 0};
    // Filled with a value no normalised rotation can have, so the checks below fail if the
    // fallback is not written.
    r = {5, 5, 5, 5};
    TransformTree_WorldRotation2(&r, &root, &tree);
    EXPECT_EQ(r.x, QuaternionFallback.x);
    EXPECT_EQ(r.w, QuaternionFallback.w);
}

class RandomChain : public ::testing::Test {
protected:
    // Root, child, grandchild with random rotations, non-uniform scales (some
    // negative) and translations.
    void Fill(Tree& t, uint32_t seed) {
        // Seeding per call makes a failing chain repeatable from the seed printed with the
        // failure.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> v(-1, 1);
        std::uniform_real_distribution<float> s(0.3f, 2.5f);
        for (uint32_t i = 0; i < 3; ++i) {
            t.local(i).position = {3 * v(rng), 3 * v(rng), 3 * v(rng), 0};
            t.local(i).rotation = Normalised({v(rng), v(rng), v(rng), v(rng)});
            // Only x can turn negative, for about one draw in five, which makes that level
            // mirrored. Magnitudes from 0.3 to 2.5 stay clear of zero, so each level can be
            // inverted.
            t.local(i).scale = {s(rng) * (v(rng) < -0.6f ? -1.0f : 1.0f), s(rng), s(rng), 0};
        }
    }
};

TEST_F(RandomChain, WorldMatrixMatchesDoubleReferenceAndInverts) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        Tree t({-1, 0, 1});
        Fill(t, seed);
        Matrix4x4f world{}, inverse{};
        TransformTree_WorldMatrix(t[2], &world);
        TransformTree_WorldToLocalMatrix(t[2], &inverse);
        const Mat4d ref = Mul(Mul(Trs(t.local(0)), Trs(t.local(1))), Trs(t.local(2)));
        // Only three rows are compared, as the query does not maintain the fourth.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[4 * c + r], ref.a[r * 4 + c], 1e-4) << seed;

        // The full 4x4 product below reads the fourth rows, so both matrices must be completed
        // first.
        Matrix4x4_CompleteAffine(world, &world);
        Matrix4x4_CompleteAffine(inverse, &inverse);
        const Matrix4x4f identity = Product(inverse, world);
        // Indices 0, 5, 10 and 15 are the diagonal.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(identity.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f) << seed << " " << i;

        // The position and rotation walks agree with the matrix.
        Float4 p{}, q{}, p2{};
        TransformTree_WorldPositionRotation(t[2], &p, &q);
        TransformTree_WorldPosition(t[2], &p2);
        ExpectXyz(p, world.m[12], world.m[13], world.m[14], 1e-4f);
        // Zero tolerance: the combined walk and the position-only walk must give the same floats,
        // not just close ones.
        ExpectXyz(p2, p.x, p.y, p.z, 0);

        // World-to-local conversions undo the world walk.
        Float4 back = p;
        Float4 rotation = q;
        // Node 1 is the parent of node 2, so converting node 2's world values into node 1's frame
        // must return node 2's local values. The rotation has to come back with the same sign as
        // well, since q and -q would not compare equal.
        TransformTree_WorldToLocalPositionRotation(t[1], &back, &rotation);
        ExpectXyz(back, t.local(2).position.x, t.local(2).position.y, t.local(2).position.z, 1e-4f);
        ExpectXyz(rotation, t.local(2).rotation.x, t.local(2).rotation.y, t.local(2).rotation.z, 1e-4f);
        Float4 back2 = p;
        TransformTree_WorldToLocalPosition(t[1], &back2);
        ExpectXyz(back2, back.x, back.y, back.z, 0);
        Float4 rotation2 = q;
        TransformTree_WorldToLocalRotation(t[1], &rotation2);
        ExpectXyz(rotation2, rotation.x, rotation.y, rotation.z, 0);
    }
}

TEST(TransformTreeWorld, ZeroScaleCollapsesTheInverseAxis) {
    Tree t({-1, 0});
    t.local(0).scale = {0, 2, 1, 0};
    t.local(1).position = {1, 1, 1, 0};
    Matrix4x4f inverse{};
    TransformTree_WorldToLocalMatrix(t[1], &inverse);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) EXPECT_TRUE(std::isfinite(inverse.m[4 * c + r])) << c << r;
    }
    // Elements 0, 4 and 8 form the first row, the collapsed x axis. Its reciprocal is taken as 0
    // rather than infinity, while y still gets 1 / 2.
    EXPECT_EQ(inverse.m[0], 0.0f);
    EXPECT_EQ(inverse.m[4], 0.0f);
    EXPECT_EQ(inverse.m[8], 0.0f);
    EXPECT_NEAR(inverse.m[5], 0.5f, 1e-7f);
    Float4 p{4, 4, 4, 9};
    TransformTree_WorldToLocalPosition(t[0], &p);
    // From (4, 4, 4), x collapses to 0, y halves to 2 and z stays 4; the fourth lane passes
    // through untouched.
    ExpectXyz(p, 0, 2, 4);
    EXPECT_EQ(p.w, 9.0f);
}

// Gives each kind of change its own bit, so a mask shows exactly which kinds were applied. The
// masks are global; the destructor restores them even when a failed ASSERT leaves the test early.
struct MaskBits {
    MaskBits() {
        saved = g_transformChangeMasks;
        g_transformChangeMasks = {0x1, 0x2, 0x4, 0x10, 0x20, 0x40};
    }
    ~MaskBits() { g_transformChangeMasks = saved; }
    TransformChangeMasks saved;
};

TEST(TransformTreeSetters, RotationMarksNodeAndDescendants) {
    MaskBits bits;
    // 0 -> 1 -> {2, 3}, and 4 under the root outside node 1's subtree.
    Tree t({-1, 0, 1, 1, 0});
    t.interest(3) = 0x10;  // watches world positions only
    ASSERT_TRUE(TransformTree_SetLocalRotation(t[1], Normalised({0, 0, 1, 1}), 0));
    // The node gets its local and world rotation bits. Descendants get world rotation and world
    // position, because turning a parent also moves its children. Node 3 keeps only the 0x10 it
    // watches, and node 4 lies just past the three-node subtree.
    EXPECT_EQ(t.changed(1), 0x20u | 0x2u);
    EXPECT_EQ(t.changed(2), 0x20u | 0x10u);
    EXPECT_EQ(t.changed(3), 0x10u);
    EXPECT_EQ(t.changed(0), 0u);
    EXPECT_EQ(t.changed(4), 0u);
    EXPECT_EQ(t.tree().changedSummary, 0x32u | 0x2u);
    // Unchanged value: no bits, false.
    t.changed(1) = 0;
    EXPECT_FALSE(TransformTree_SetLocalRotation(t[1], Normalised({0, 0, 1, 1}), 0));
    EXPECT_EQ(t.changed(1), 0u);
}

// Each case lists the bits expected on the node set and on its child. Scale shows the difference
// best: the node's own world position and rotation do not depend on its scale, but its child's do.
// The world setters take no extra bits, so 0x100 is absent there.
TEST(TransformTreeSetters, MaskTableOfEverySetter) {
    MaskBits bits;
    struct Case {
        const char* name;
        bool (*set)(TransformHandle);
        uint64_t self, sub;
    } cases[] = {
        {"position",
         [](TransformHandle h) {
             return TransformTree_SetLocalPosition(h, {1, 2, 3, 0}, 0x100);
         },
         0x100 | 0x10 | 0x1, 0x100 | 0x10},
        {"scale",
         [](TransformHandle h) {
             return TransformTree_SetLocalScale(h, {2, 2, 2, 0}, 0x100);
         },
         0x100 | 0x40 | 0x4, 0x100 | 0x40 | 0x10 | 0x20},
        {"position+rotation",
         [](TransformHandle h) {
             return TransformTree_SetPositionRotation(h, {1, 0, 0, 0}, {1, 0, 0, 0}, 0x100);
         },
         0x100 | 0x1 | 0x10 | 0x2 | 0x20, 0x100 | 0x10 | 0x20},
        {"position of pair only",
         [](TransformHandle h) {
             // The rotation passed equals the stored identity, so only the position bits may
             // appear.
             return TransformTree_SetPositionRotation(h, {1, 0, 0, 0}, {0, 0, 0, 1}, 0);
         },
         0x1 | 0x10, 0x10},
        {"world position",
         [](TransformHandle h) {
             return TransformTree_SetWorldPosition(h, {1, 0, 0, 0});
         },
         0x10 | 0x1, 0x10},
        {"world rotation",
         [](TransformHandle h) {
             return TransformTree_SetWorldRotation(h, {1, 0, 0, 0});
         },
         0x20 | 0x2, 0x20 | 0x10},
    };
    for (const Case& c : cases) {
        // A fresh tree per case, since change bits accumulate.
        Tree t({-1, 0, 1});
        ASSERT_TRUE(c.set(t[1])) << c.name;
        EXPECT_EQ(t.changed(1), c.self) << c.name;
        EXPECT_EQ(t.changed(2), c.sub) << c.name;
        EXPECT_EQ(t.changed(0), 0u) << c.name;
    }
    Tree t({-1, 0, 1});
    TransformTree_MarkChanged(t[1], 0x1000, 0x2000, 0x4000);
    // The node gets the first two masks, 0x1000 | 0x2000, and its descendant the last two, 0x2000
    // | 0x4000.
    EXPECT_EQ(t.changed(1), 0x3000u);
    EXPECT_EQ(t.changed(2), 0x6000u);
}

TEST(TransformTreeSetters, PositionComparesXyzOnly) {
    MaskBits bits;
    Tree t({-1, 0});
    t.interest(1) = 0;  // a node nobody watches still reports the change
    EXPECT_TRUE(TransformTree_SetLocalPosition(t[1], {1, 2, 3, 4}, 0));
    EXPECT_EQ(t.changed(1), 0u);
    t.interest(1) = ~0ull;
    // Only the fourth lane differs: it is stored, but counts as no change and marks nothing.
    EXPECT_FALSE(TransformTree_SetLocalPosition(t[1], {1, 2, 3, 8}, 0));
    EXPECT_EQ(t.local(1).position.w, 8.0f);
    EXPECT_EQ(t.changed(1), 0u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(TransformTree_SetLocalPosition(t[1], {nan, 2, 3, 0}, 0));
    // NaN compares unequal to itself, so setting the same NaN again still reports a change.
    EXPECT_TRUE(TransformTree_SetLocalPosition(t[1], {nan, 2, 3, 0}, 0));
    // Leaf: only the node itself is marked.
    EXPECT_EQ(t.changed(0), 0u);
}

TEST(TransformTreeSetters, RotationIsNormalisedOrFallsBack) {
    Tree t({-1});
    t.local(0).rotation = {0, 1, 0, 0};
    ASSERT_TRUE(TransformTree_SetLocalRotation(t[0], {0, 0, 0, 2}, 0));
    const Float4 q = t.local(0).rotation;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    t.local(0).rotation = {1, 0, 0, 0};
    EXPECT_TRUE(TransformTree_SetLocalRotation(t[0], {0, 0, 0, 0}, 0));
    EXPECT_EQ(t.local(0).rotation.w, kFallbackQuaternion.w);
    EXPECT_EQ(t.local(0).rotation.x, kFallbackQuaternion.x);
    // The fallback is already stored, so a second zero quaternion changes nothing. The NaN input
    // below ends at the same fallback and also returns false.
    EXPECT_FALSE(TransformTree_SetLocalRotation(t[0], {0, 0, 0, 0}, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(TransformTree_SetLocalRotation(t[0], {nan, 0, 0, 1}, 0));
    EXPECT_EQ(t.local(0).rotation.w, kFallbackQuaternion.w);
}

TEST(TransformTreeSetters, ScaleKinds) {
    struct Case {
        Float4 scale;
        uint8_t kind;
    } cases[] = {{{1, 1, 1, 0}, 0},    {{2, 2, 2, 0}, 1},    {{0, 0, 0, 0}, 1},    {{1, 2, 3, 0}, 2},
                 {{-1, -1, 1, 0}, 2},  {{-1, 1, 1, 0}, 6},   {{-1, -1, -1, 0}, 6}, {{-2, -2, -2, 0}, 6},
                 {{1, 1, 1.5f, 0}, 2}, {{-0.0f, 1, 1, 0}, 6}};
    for (const Case& c : cases) {
        Tree t({-1});
        // Differs from every case, so each call is a real change and the kind is rewritten; {1, 1,
        // 1} would otherwise match the fixture's default scale.
        t.local(0).scale = {7, 7, 7, 0};
        ASSERT_TRUE(TransformTree_SetLocalScale(t[0], c.scale, 0));
        EXPECT_EQ(t.kind(0), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
    // An unchanged scale leaves the stored kind alone.
    Tree t({-1});
    EXPECT_FALSE(TransformTree_SetLocalScale(t[0], {1, 1, 1, 5}, 0));
}

TEST(TransformTreeSetters, WorldSettersConvertThroughTheParent) {
    Tree t({-1, 0});
    t.local(0) = {{10, 0, 0, 0}, Normalised({0, 0, 1, 1}), {2, 2, 2, 0}};
    ASSERT_TRUE(TransformTree_SetWorldPosition(t[1], {10, 4, 0, 0}));
    // Undoing the parent in reverse: (10, 4, 0) less its position is (0, 4, 0), turning back a
    // quarter about z gives (4, 0, 0), and halving gives (2, 0, 0).
    ExpectXyz(t.local(1).position, 2, 0, 0);
    Float4 p{};
    TransformTree_WorldPosition(t[1], &p);
    ExpectXyz(p, 10, 4, 0);
    // Node 0 stores the value unchanged.
    ASSERT_TRUE(TransformTree_SetWorldPosition(t[0], {1, 2, 3, 4}));
    ExpectXyz(t.local(0).position, 1, 2, 3, 0);

    const Float4 world = Normalised({0.2f, 0.3f, 0.1f, 0.9f});
    ASSERT_TRUE(TransformTree_SetWorldRotation(t[1], world));
    Float4 r{};
    TransformTree_WorldRotation(t[1], &r);
    ExpectXyz(r, world.x, world.y, world.z);
}

TEST(TransformTreeHandles, ParentRecordAndFence) {
    Tree t({-1, 0, 1});
    EXPECT_EQ(TransformHandle_Parent(t[2]).index, 1u);
    EXPECT_EQ(static_cast<int32_t>(TransformHandle_Parent(t[0]).index), -1);
    EXPECT_EQ(TransformHandle_LocalRecord(t[2]), &t.local(2));

    // Static because a lambda without captures, as a plain function pointer needs, can still reach
    // it. It is reset by hand so that repeated runs start from 0.
    static int completed;
    completed = 0;
    JobScheduler* scheduler = JobScheduler_Global();
    // The scheduler is shared by the whole process, so it is copied whole and put back at the end.
    // The checks between are EXPECTs, which do not return early and skip that.
    const JobScheduler saved = *scheduler;
    scheduler->complete = [](JobScheduler*, JobFence fence, int32_t mode) {
        if (fence.id == 42 && mode == 1) ++completed;
    };
    int job = 0;
    t.tree().pendingFence = {&job, 42, 0};
    TransformTree_CompletePendingFence(&t.tree());
    TransformTree_CompletePendingFence(&t.tree());
    // Two calls, one completion: the first clears the fence, so the second finds no job to wait
    // for.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.tree().pendingFence.job, nullptr);
    *scheduler = saved;
}

TEST(TransformTreeGrowth, AppendKeepsNodesAndHandles) {
    TransformTree* tree = TransformTree_Create(2, 58);
    // Created nodes have no links, so parent, subtree size and successor are set by hand to make
    // node 1 a child of node 0.
    tree->parentIndices[1] = 0;
    tree->subtreeSizes[0] = 2;
    tree->nextInOrder[0] = 1;
    tree->localTransforms[0].position = {1, 0, 0, 0};
    tree->localTransforms[1].position = {0, 2, 0, 0};
    tree->interestMasks[1] = 0x30;
    const TransformHandle child{tree, 1};

    // Beyond the first block: the arrays move, the record and indices stay.
    EXPECT_EQ(TransformTree_AppendNodes(tree, 3), 2u);
    EXPECT_EQ(tree->nodeCount, 5u);
    EXPECT_GE(tree->nodeCapacity, 5u);
    Float4 position;
    // Uses the handle taken before the growth; (1, 0) plus (0, 2) shows that both local values and
    // the parent link were carried over.
    TransformTree_WorldPosition(child, &position);
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(tree->interestMasks[1], 0x30u);
    EXPECT_EQ(tree->nextInOrder[0], 1);
    for (uint32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(tree->parentIndices[i], -1);
        EXPECT_EQ(tree->subtreeSizes[i], 1u);
        EXPECT_EQ(tree->nextInOrder[i], -1);
        EXPECT_EQ(tree->changedMasks[i] | tree->interestMasks[i], 0u);
        EXPECT_EQ(tree->localTransforms[i].rotation.w, 1.0f);
        EXPECT_EQ(tree->localTransforms[i].scale.x, 1.0f);
    }
    // A second growth doubles the room (and frees the first grown block,
    // which the labelled allocator checks); within that room nothing moves.
    EXPECT_EQ(TransformTree_AppendNodes(tree, 1), 5u);
    // Doubling room for five gives ten, more than the six needed. The next four nodes take indices
    // 6 to 9 and fill it exactly, so the arrays must stay put.
    EXPECT_EQ(tree->nodeCapacity, 10u);
    EXPECT_EQ(tree->localTransforms[0].position.x, 1.0f);
    const LocalTransform* before = tree->localTransforms;
    EXPECT_EQ(TransformTree_AppendNodes(tree, 4), 6u);
    EXPECT_EQ(tree->localTransforms, before);
    EXPECT_EQ(tree->nodeCount, 10u);
    TransformTree_Destroy(tree);
}

TEST(Matrix4x4CompleteAffine, SetsTheFourthRow) {
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i) m.m[i] = float(i + 1);
    // Source and destination are the same matrix. Elements 3, 7, 11 and 15 make up the fourth row
    // and become 0, 0, 0, 1.
    Matrix4x4_CompleteAffine(m, &m);
    const float expected[16] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected[i]);
}

}  // namespace
}  // namespace orrery
