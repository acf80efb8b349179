/*
 * Checks that a new body description starts with its defaults and that an added bone is a deep
 * copy under the record's label.
 */
#include "animation/body_description.h"

#include <gtest/gtest.h>

#include <string>

namespace orrery {
namespace {

TEST(BodyDescriptionTest, ANewDescriptionHoldsTheDefaultsUnderItsLabel) {
    BodyDescription description;
    BodyDescription_Init(&description, 40);
    // The expected weights are written out instead of taken from kBodyDefaultWeights, so a change
    // to that constant shows up here.
    const float weights[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0.0f, 1.0f};
    for (int i = 0; i < kBodyWeightCount; ++i) EXPECT_EQ(description.weights[i], weights[i]) << i;
    EXPECT_EQ(description.flagA, 0);
    EXPECT_EQ(description.flagB, 0);
    EXPECT_EQ(description.flagC, 1);
    EXPECT_EQ(description.mappings.count, 0u);
    EXPECT_EQ(description.bones.label, 40);
    EXPECT_EQ(description.rootName.label, 40);
    BodyDescription_Destroy(&description);
}

TEST(BodyDescriptionTest, BonesAreCopiedWithTheirStringsUnderTheRecordsLabel) {
    BodyDescription description;
    BodyDescription_Init(&description, 40);
    BoneEntry bone{};
    // The source strings carry label 1 and the description 40, so the label check below can tell a
    // copy under the record's label from one that kept the source's.
    ShortString_InitWithLabel(bone.name, 1);
    ShortString_InitWithLabel(bone.parentName, 1);
    const std::string longName(60, 'x');  // past the inline buffer
    ShortString_Assign(bone.name, longName.data(), longName.size());
    ShortString_AssignCString(bone.parentName, "Hips");
    bone.position[1] = 2.0f;
    bone.rotation = {0, 0, 0, 1};
    bone.scale[2] = 3.0f;
    BodyDescription_AddBone(&description, &bone);
    // Destroying the source before the checks matters for the long name: had the entry shared its
    // buffer, the comparison below would read released text.
    ShortString_Destroy(bone.name);  // the copy owns its own text
    ShortString_Destroy(bone.parentName);

    ASSERT_EQ(description.bones.count, 1u);
    const BoneEntry& copy = description.bones.data[0];
    EXPECT_TRUE(ShortString_EqualsCStr(copy.name, longName.c_str()));
    EXPECT_TRUE(ShortString_EqualsCStr(copy.parentName, "Hips"));
    EXPECT_EQ(copy.name.label, 40);
    EXPECT_EQ(copy.position[1], 2.0f);
    EXPECT_EQ(copy.scale[2], 3.0f);
    BodyDescription_Destroy(&description);
}

}  // namespace
}  // namespace orrery
