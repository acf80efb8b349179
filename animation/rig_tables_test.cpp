/*
 * Checks the limit lookup, the engine's rows, the index guards and the names. The limit test puts
 * a canned row behind the hook, so it can try rows the engine never gives, while the row test
 * installs the engine's hook and walks all 95 degrees. The tests of indexes and names need no
 * hook, because those functions read the tables directly.
 */
#include "animation/rig_tables.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// The hook has no state of its own, so it returns this global whatever degree is asked for; a case
// stores its row here before reading the limits.
RigDegreeRow g_row{};
RigDegreeRow GivenRow(int32_t) { return g_row; }

TEST(RigTablesTest, DegreeLimitsReadTheRowOfTheMatchingAxis) {
    ScopedHooks<RigTableHooks> hooks(g_rigTableHooks, RigTableHooks{&GivenRow});
    // Hand rows are given with their shift still on: row 50 less 40 reads row 10 of the second
    // table, and row 30 less 25 reads row 5. Row 70 becomes 30 and row 10 becomes -15, both
    // outside its 20 rows.
    struct Case {
        const char* what;
        RigDegreeRow row;
        int32_t degree;
        float minimum;
        float maximum;
    } cases[] = {
        {"second hand, y axis", {50, {78, 80, 81}}, 80, kRigSecondLimits[10].minimum[1], kRigSecondLimits[10].maximum[1]},
        {"second hand, x axis", {50, {94, -1, -1}}, 94, kRigSecondLimits[10].minimum[0], kRigSecondLimits[10].maximum[0]},
        {"first hand, row b - 25", {30, {-1, -1, 60}}, 60, kRigSecondLimits[5].minimum[2], kRigSecondLimits[5].maximum[2]},
        {"body, row b", {12, {-1, 7, -1}}, 7, kRigFirstLimits[12].minimum[1], kRigFirstLimits[12].maximum[1]},
        {"no axis has the degree", {12, {1, 2, 3}}, 7, 0.0f, 0.0f},
        {"negative degree", {12, {-1, -1, -1}}, -1, 0.0f, 0.0f},
        {"degree 95", {50, {95, -1, -1}}, 95, 0.0f, 0.0f},
        // A row the engine gives outside the table reads as missing.
        {"row past the second table", {70, {80, -1, -1}}, 80, 0.0f, 0.0f},
        {"row before the second table", {10, {60, -1, -1}}, 60, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_row = c.row;
        EXPECT_EQ(RigTables_GetDegreeMin(c.degree), c.minimum);
        EXPECT_EQ(RigTables_GetDegreeMax(c.degree), c.maximum);
    }
    // Row 10 has maximum 25 on y and 10 on x. Were they equal, the cases above could not notice a
    // lookup on the wrong axis.
    EXPECT_NE(kRigSecondLimits[10].maximum[1], kRigSecondLimits[10].maximum[0]);
}

TEST(RigTablesTest, TheEngineRowsNameEveryDegreeOnce) {
    // Each degree lies on exactly one axis of its own row, the row its
    // table-A bone and table-B axis describe, and has a non-empty range.
    ScopedHooks<RigTableHooks> hooks(g_rigTableHooks, RigTables_EngineHooks());
    for (int32_t d = 0; d < kRigDegreeCount; ++d) {
        SCOPED_TRACE(d);
        const RigDegreeRow row = g_rigTableHooks->degreeRow(d);
        const int32_t axis = RigTables_GetValueB(d);
        // These are assertions and not expectations because the axis indexes an array right after.
        ASSERT_GE(axis, 0);
        ASSERT_LT(axis, 3);
        EXPECT_EQ(row.axisDegree[axis], d);
        // Holds for the body only. Hand rows are shifted local numbers, not bones: degree 55 has
        // row 25 but bone 24.
        if (d < kRigFirstHandDegree) {
            EXPECT_EQ(row.row, RigTables_GetValueA(d));
        }
        EXPECT_LT(RigTables_GetDegreeMin(d), RigTables_GetDegreeMax(d));
    }
}

TEST(RigTablesTest, IndexedTablesAnswerDefaultsOutsideThemselves) {
    EXPECT_EQ(RigTables_DegreeCount(), 95);
    EXPECT_EQ(RigTables_EntryCount(), 55);
    EXPECT_EQ(RigTables_GetEntry(0), -1);  // the root has no parent
    // Asks only that the parent is a real bone, not that it has a lower number, since Neck's
    // parent is 54.
    for (int32_t i = 1; i < kRigEntryCount; ++i) {
        EXPECT_GE(RigTables_GetEntry(i), 0) << i;
        EXPECT_LT(RigTables_GetEntry(i), kRigEntryCount) << i;
    }
    EXPECT_EQ(RigTables_GetEntry(55), -1);
    EXPECT_EQ(RigTables_GetEntry(-1), -1);
    EXPECT_EQ(RigTables_GetFlag(0), 1);
    EXPECT_EQ(RigTables_GetFlag(25), 0);
    EXPECT_EQ(RigTables_GetFlag(-1), 0);
    for (int32_t index : {-1, 95, 1 << 30}) {
        EXPECT_EQ(RigTables_GetValueA(index), 0);
        EXPECT_EQ(RigTables_GetValueB(index), 0);
        EXPECT_EQ(RigTables_GetFloat(index), 0.0f);
    }
}

TEST(RigTablesTest, NamesCoverTheBonesAndTheDegrees) {
    LabeledArray<ShortString> bones;
    LabeledArray_Init(bones, 1);
    RigTables_BoneNames(&bones, 1);
    LabeledArray<ShortString> degrees;
    LabeledArray_Init(degrees, 1);
    RigTables_DegreeNames(&degrees, 1);
    // The counts must hold before elements 0 and 94 are read.
    ASSERT_EQ(bones.count, 55u);
    ASSERT_EQ(degrees.count, 95u);
    EXPECT_STREQ(ShortString_CStr(bones.data[0]), "Pelvis");
    EXPECT_STREQ(ShortString_CStr(degrees.data[0]), "Waist X");
    // Degree 94 is local 19, so finger 4 and step 3: bone 39 + 12 + 2 = 53 on z.
    EXPECT_STREQ(ShortString_CStr(degrees.data[94]), "RightLittle3 Z");
    OwningArray_Destroy(degrees);
    OwningArray_Destroy(bones);
}

}  // namespace
}  // namespace orrery
