/*
 * Checks the rig accessors against small blobs built in memory. The fixture fills a spec with two
 * bones, builds a blob from it, hands that to the asset, and swaps the engine hooks for a canned
 * bone lookup and a reset counter. A test then sets the global the lookup answers with, or alters
 * the asset's blob through Put, and reads the values back. A spec changed after construction takes
 * effect only after Attach runs again. The last test stands outside the fixture and runs the reset
 * with the engine's own hooks.
 */
#include "animation/rig_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "animation/rig_blob_test_builder.h"

namespace orrery {
namespace {

::testing::AssertionResult Same(const Quaternionf& a, const Quaternionf& b) {
    // The comparison is exact, with no tolerance, so expected values must be ones the accessors
    // reach without rounding. The failure text shows both sides, since EXPECT_TRUE alone would
    // print only false.
    if (a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
::testing::AssertionResult Same(const Vector3f& a, const Vector3f& b) {
    if (a.x == b.x && a.y == b.y && a.z == b.z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The hooks are plain function pointers and cannot capture the fixture, so the bone to answer with
// and the reset count live in globals. Their values carry over from one test to the next, so a
// test that depends on one sets it first.
int32_t g_lookedUpBone = 0;
int32_t LookUp(const RigAsset*) { return g_lookedUpBone; }
int g_resets = 0;
void CountReset(StreamContext*) { ++g_resets; }

// Bone id 3 is record 0 and bone id 7 record 1; id 5 is not in the rig.
class RigDescriptionTest : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse. With hooks_ declared last,
    // the test hooks are removed before the asset and the blob go away.
    RigDescriptionTest() : asset(1), hooks_(g_rigAssetHooks, RigAssetHooks{&LookUp, &CountReset}) {
        // The rotations are not unit length, so the getters have to normalise: (0, 0, 0, 2) must
        // read as (0, 0, 0, 1) and (0, 0, 3, 0) as (0, 0, 1, 0). Bone 7's first rotation has
        // length zero and cannot be normalised.
        spec.bones = {{3, RigBone({0, 0, 0, 2}, {0, 0, 3, 0}, {1, 2, 3}, 0.25f)},
                      {7, RigBone({0, 0, 0, 0}, {0, 4, 0, 0}, {4, 5, 6}, 0.75f)}};
        spec.sideIndexA = 7;
        spec.sideIndexB = 3;
        spec.rigScale = 1.5f;
        Attach();
    }
    void Attach() {
        // Building also refreshes the layout, whose positions the tests use to find words in the
        // blob, so blob and layout must come from the same call.
        blob = RigBlob_Build(spec, &layout);
        RigAsset_AssignBlob(&asset, blob.data(), blob.size());
    }
    // Damages the asset's own copy of the blob.
    template <class T>
    void Put(uint64_t position, T value) {
        // The type of the value sets how many bytes are overwritten, which is why callers spell
        // out int32_t, uint32_t or int64_t. Copying bytes also works at a position not aligned for
        // T.
        std::memcpy(asset.rigBlob + position, &value, sizeof value);
    }

    RigBlobSpec spec;
    RigBlobLayout layout;
    std::vector<uint8_t> blob;
    RigAsset asset;
    ScopedHooks<RigAssetHooks> hooks_;
};

TEST_F(RigDescriptionTest, BoneValuesFollowTheIndexArrayToTheRecord) {
    struct Case {
        int32_t bone;
        float value;
        Quaternionf a;
        Quaternionf b;
        Vector3f c;
    } cases[] = {
        {3, 0.25f, {0, 0, 0, 1}, {0, 0, 1, 0}, {1, 2, 3}},
        // A zero-length rotation reads as the default.
        {7, 0.75f, kRigDefaultRotation, {0, 1, 0, 0}, {4, 5, 6}},
        // No such bone in the rig, and ids outside the index array.
        {5, 0.0f, kRigDefaultRotation, kRigDefaultRotation, kRigDefaultVector},
        {-1, 0.0f, kRigDefaultRotation, kRigDefaultRotation, kRigDefaultVector},
        {kRigBoneIdCount, 0.0f, kRigDefaultRotation, kRigDefaultRotation, kRigDefaultVector},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        g_lookedUpBone = c.bone;
        EXPECT_EQ(RigAsset_GetBoneValue(&asset), c.value);
        Quaternionf q{};
        RigAsset_GetRotationA(&asset, &q);
        EXPECT_TRUE(Same(q, c.a));
        RigAsset_GetRotationB(&asset, &q);
        EXPECT_TRUE(Same(q, c.b));
        Vector3f v{};
        RigAsset_GetVectorC(&asset, &v);
        EXPECT_TRUE(Same(v, c.c));
    }
}

TEST_F(RigDescriptionTest, SettingsStoreKindsZeroToSixOnly) {
    // Runs one kind past the last setting on purpose; the loop below then shows that the extra
    // call left the seven real settings alone.
    for (uint32_t kind = 0; kind < 8; ++kind) RigAsset_SetSetting(&asset, kind, 10.0f + kind);
    for (uint32_t kind = 0; kind < kRigSettingCount; ++kind) {
        float stored;
        // Settings are consecutive four-byte floats, so kind 3 sits 12 bytes into them and must
        // hold 13.
        std::memcpy(&stored, asset.rigBlob + layout.description + kRigDescriptionSettings + 4 * kind,
                    sizeof stored);
        EXPECT_EQ(stored, 10.0f + kind);
    }
    // Kind 7 would be the word after the settings: the blob is unchanged there.
    const std::vector<uint8_t> before(asset.rigBlob, asset.rigBlob + asset.rigBlobSize);
    // 99 differs from the 17 that kind 7 was given in the first loop, so a store now would show up
    // against the snapshot.
    RigAsset_SetSetting(&asset, 7, 99.0f);
    RigAsset_SetSetting(&asset, 0xFFFFFFFFu, 99.0f);
    EXPECT_EQ(std::vector<uint8_t>(asset.rigBlob, asset.rigBlob + asset.rigBlobSize), before);
    RigAsset none(1);
    RigAsset_SetSetting(&none, 0, 1.0f);
    EXPECT_FALSE(RigAsset_HasData(&none));
    EXPECT_FALSE(RigAsset_HasBones(&none));
}

TEST_F(RigDescriptionTest, DamagedBlobsReadAsMissingData) {
    g_lookedUpBone = 3;
    // The intact blob has to give 0.25 first. Otherwise the zeros expected below could come from a
    // broken setup instead of from the damage.
    ASSERT_TRUE(RigAsset_HasBones(&asset));
    ASSERT_EQ(RigAsset_GetBoneValue(&asset), 0.25f);
    const std::vector<uint8_t> good = blob;
    // Each case overwrites one 64-bit offset word. Offsets count from the word's own position, so
    // size - 8 - position makes a table start eight bytes before the end of the blob: inside it,
    // but with too little room behind.
    struct Damage {
        const char* what;
        uint64_t position;
        int64_t value;
    } damages[] = {
        {"description absent", kRigBlobDescriptionWord, 0},
        {"description past the end", kRigBlobDescriptionWord, 1 << 20},
        {"description before the start", kRigBlobDescriptionWord, -48},
        {"description at the lowest offset", kRigBlobDescriptionWord, std::numeric_limits<int64_t>::min()},
        {"description at the highest offset", kRigBlobDescriptionWord, std::numeric_limits<int64_t>::max()},
        {"bone table absent", layout.description + kRigDescriptionBoneTableWord, 0},
        {"bone table cut short", layout.description + kRigDescriptionBoneTableWord,
         static_cast<int64_t>(good.size() - 8 - layout.description - kRigDescriptionBoneTableWord)},
        {"index array past the end", layout.boneTable + kRigBoneTableIndexWord, 1 << 20},
        {"records absent", layout.boneTable + kRigBoneTableRecordsWord, 0},
        {"records past the end", layout.boneTable + kRigBoneTableRecordsWord,
         static_cast<int64_t>(good.size() - layout.boneTable - kRigBoneTableRecordsWord - 8)},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Starts again from the intact blob, so that a case shows its own damage and not that of
        // the case before.
        RigAsset_AssignBlob(&asset, good.data(), good.size());
        Put(d.position, d.value);
        EXPECT_EQ(RigAsset_GetBoneValue(&asset), 0.0f);
        Quaternionf q{};
        RigAsset_GetRotationA(&asset, &q);
        EXPECT_TRUE(Same(q, kRigDefaultRotation));
    }
    // A record number beyond the bone count, and a bone count larger than
    // the records the blob holds.
    RigAsset_AssignBlob(&asset, good.data(), good.size());
    // Index entries are eight bytes with the record number in the second half, so bone 3's number
    // is at byte 28 of the array. With two bones the valid records are 0 and 1, which makes 2 the
    // first one out of range.
    Put(layout.indexArray + 8 * 3 + 4, int32_t{2});
    EXPECT_EQ(RigAsset_GetBoneValue(&asset), 0.0f);
    // The record number 2 from the step above is still in place. A count of 1000 now admits it, so
    // the zero has to come from the size of the blob.
    Put(layout.boneTable, uint32_t{1000});
    EXPECT_EQ(RigAsset_GetBoneValue(&asset), 0.0f);
    // A blob cut anywhere never reads past its size.
    for (uint64_t size = 0; size < good.size(); size += 7) {
        asset.rigBlobSize = size;  // the asset's own blob, told it is shorter
        EXPECT_EQ(RigAsset_GetBoneValue(&asset), 0.0f) << size;
    }
}

TEST_F(RigDescriptionTest, StreamsReadTheirSkeletonsBlob) {
    spec.bones = {{3, RigBone({}, {}, {}, 0.25f)}};
    spec.sideIndexA = 5;  // not in the rig
    Attach();
    // The description borrows the fixture's bytes, so it is made after Attach, which replaces the
    // vector's contents.
    const SkeletonDescription skeleton{blob.data(), blob.size(), 0, 1, 0};
    StreamContext context{};
    EXPECT_EQ(Stream_GetRigScale(&context), 0.0f);
    EXPECT_EQ(Stream_GetSideValue(&context, true), 0.0f);
    context.skeleton = &skeleton;
    EXPECT_EQ(Stream_GetRigScale(&context), 1.5f);
    EXPECT_EQ(Stream_GetSideValue(&context, true), 0.0f);
    // The flag picks the side: true reads sideIndexA, which names no bone here, and false reads
    // sideIndexB, still 3 from the constructor.
    EXPECT_EQ(Stream_GetSideValue(&context, false), 0.25f);
}

TEST_F(RigDescriptionTest, ResetPoseMarksThePoseAfterTheEngineReset) {
    StreamOutput output{};
    // The context holds a pointer to a pointer to the output, hence the extra local.
    StreamOutput* outputSlot = &output;
    LocalPoseState pose{};
    // Starts at 1 so that the clearing can be seen.
    pose.rigPrepared = 1;
    StreamContext context{};
    context.output = &outputSlot;
    context.localPose = &pose;
    g_resets = 0;
    Rig_ResetPose(&context);
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigClean, 1);
    EXPECT_EQ(pose.rigPrepared, 0);
}

TEST(RigDescriptionEngineTest, ResetCopiesTheDefaultPoseAndClearsOverrides) {
    ScopedHooks<RigAssetHooks> hooks(g_rigAssetHooks, RigAsset_EngineHooks());
    RigDefaultPose defaults{};
    for (int g = 0; g < 4; ++g) {
        // Goal g gets x = g + 1, so the goals differ and the 4 expected for goal 3 proves that the
        // indexes line up.
        defaults.goalPosition[g][0] = static_cast<float>(g + 1);
        defaults.goalRotation[g] = {0, 0, 0, 1};
    }
    RigBlobSpec spec;
    spec.defaultPose = &defaults;
    const std::vector<uint8_t> blob = RigBlob_Build(spec);
    const SkeletonDescription skeleton{blob.data(), blob.size(), 0, 1, 0};
    GoalTable goals{};
    // One override and one hint start set, at different indexes, so their clearing is visible.
    goals.goalOverridden[2] = 1;
    goals.hintSet[1] = 1;
    LocalPoseState pose{};
    pose.goals = &goals;
    StreamContext context{};
    context.skeleton = &skeleton;
    context.localPose = &pose;
    Rig_ResetPose(&context);  // no output state: nothing else is touched
    EXPECT_EQ(goals.goalOverridden[2], 0);
    EXPECT_EQ(goals.hintSet[1], 0);
    EXPECT_EQ(goals.goalPosition[3][0], 4.0f);
    EXPECT_TRUE(Same(goals.goalRotation[0], Quaternionf{0, 0, 0, 1}));
    EXPECT_EQ(pose.rigClean, 1);
}

}  // namespace
}  // namespace orrery
