/*
 * Answers index queries about the body rig from tables computed at compile time. Degrees 0 to 54
 * come from a written list, while the hands' degrees, 55 to 74 on the left and 75 to 94 on the
 * right, are worked out by arithmetic. A limit query first asks g_rigTableHooks for the degree's
 * row and axes, then picks the limit table by degree and the value by axis. An index out of range
 * gets a default and no error.
 */
#include "animation/rig_tables.h"

#include <array>
#include <cstring>
#include <string>

namespace orrery {

ORRERY_HOOK_SLOT(RigTableHooks, g_rigTableHooks, RigTables, ORRERY_HOOK_FIELD(RigTableHooks, degreeRow))

namespace {

// The position in this list is the bone number that the parents, flags and degrees refer to.
// UpperRibcage comes last, as 54, behind the fingers, so the numbers do not follow the body from
// the root outwards.
constexpr const char* kBoneNames[kRigEntryCount] = {
    "Pelvis", "LeftThigh", "RightThigh", "LeftShin", "RightShin", "LeftFoot", "RightFoot", "Waist", "Ribcage",
    "Neck", "Head", "LeftCollar", "RightCollar", "LeftUpperArm", "RightUpperArm", "LeftForearm", "RightForearm",
    "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    "LeftThumb1", "LeftThumb2", "LeftThumb3", "LeftIndex1", "LeftIndex2", "LeftIndex3", "LeftMiddle1",
    "LeftMiddle2", "LeftMiddle3", "LeftRing1", "LeftRing2", "LeftRing3", "LeftLittle1", "LeftLittle2",
    "LeftLittle3", "RightThumb1", "RightThumb2", "RightThumb3", "RightIndex1", "RightIndex2", "RightIndex3",
    "RightMiddle1", "RightMiddle2", "RightMiddle3", "RightRing1", "RightRing2", "RightRing3", "RightLittle1",
    "RightLittle2", "RightLittle3", "UpperRibcage"};
// Five fingers of three joints make 15 bones a hand: 24 to 38 on the left, 39 to 53 on the right.
constexpr int32_t kLeftFingers = 24;
constexpr int32_t kRightFingers = 39;
constexpr int32_t kHandDegrees = kRigSecondHandDegree - kRigFirstHandDegree;
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};

// The written values cover bones 0 to 23; the loop fills the fingers and the last line bone 54. A
// parent can have a higher number than its child, as with Neck (9) under bone 54, so a walk in
// index order does not always meet parents first.
constexpr std::array<int32_t, kRigEntryCount> MakeParents() {
    std::array<int32_t, kRigEntryCount> p{-1, 0, 0, 1, 2, 3, 4, 0, 7, 54, 9, 54, 54, 11, 12, 13, 14, 15, 16, 5, 6, 10,
                                          10, 10};
    for (int32_t f = 0; f < 5; ++f)
        for (int32_t j = 0; j < 3; ++j) {
            // A finger's first joint hangs from the hand, bone 17 or 18, and the others from the
            // joint before: for f = 1, j = 2 on the left, bone 29 gets parent 28.
            p[kLeftFingers + 3 * f + j] = j == 0 ? 17 : kLeftFingers + 3 * f + j - 1;
            p[kRightFingers + 3 * f + j] = j == 0 ? 18 : kRightFingers + 3 * f + j - 1;
        }
    p[54] = 8;
    return p;
}
constexpr std::array<int32_t, kRigEntryCount> kParents = MakeParents();

// Bones a body rig cannot do without, among the first 25.
constexpr uint8_t kRequired[kRigFlagCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0,
                                              1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

// The bone is an index into kBoneNames and the axis one into kAxisNames.
struct BodyDegree {
    int32_t bone;
    int32_t axis;
};
// The body's degrees in order; the hands' follow, four per finger.
constexpr BodyDegree kBodyDegrees[kRigFirstHandDegree] = {
    {7, 0},  {7, 1},  {7, 2},  {8, 0},  {8, 1},  {8, 2},  {54, 0}, {54, 1}, {54, 2}, {9, 0},  {9, 1},
    {9, 2},  {10, 0}, {10, 1}, {10, 2}, {21, 0}, {21, 1}, {22, 0}, {22, 1}, {23, 0}, {23, 1}, {1, 0},
    {1, 1},  {1, 2},  {3, 0},  {3, 2},  {5, 0},  {5, 1},  {19, 0}, {2, 0},  {2, 1},  {2, 2},  {4, 0},
    {4, 2},  {6, 0},  {6, 1},  {20, 0}, {11, 1}, {11, 2}, {13, 0}, {13, 1}, {13, 2}, {15, 0}, {15, 2},
    {17, 0}, {17, 2}, {12, 1}, {12, 2}, {14, 0}, {14, 1}, {14, 2}, {16, 0}, {16, 2}, {18, 0}, {18, 2}};

// A hand degree's finger bone and axis: per finger a spread (y) on the first
// joint, then a curl (z) on each joint.
BodyDegree HandDegree(int32_t degree) {
    // Degree 82 has local 7, so finger 1 and step 3, which gives bone 39 + 3 + 2 = 44 on z,
    // RightIndex3. Steps 0 and 1 share the first joint and differ only in axis. The degree must be
    // 55 or more.
    const int32_t local = (degree - kRigFirstHandDegree) % kHandDegrees;
    const int32_t base = degree < kRigSecondHandDegree ? kLeftFingers : kRightFingers;
    const int32_t finger = local / 4;
    const int32_t step = local % 4;
    return {base + 3 * finger + (step == 0 ? 0 : step - 1), step == 0 ? 1 : 2};
}

// Does not check its argument: callers test InTable first or loop over the valid degrees.
BodyDegree Degree(int32_t degree) {
    return degree < kRigFirstHandDegree ? kBodyDegrees[degree] : HandDegree(degree);
}

bool InTable(int32_t index) { return index >= 0 && index < kRigDegreeCount; }

// Body rows are the bone's, with every degree of the bone on its axis; each
// hand degree has a row of its own, the two hands sharing the second table.
RigDegreeRow EngineDegreeRow(int32_t degree) {
    // For an unknown degree this goes back as it is; with no degree on any axis, a limit lookup
    // finds no match and answers 0.
    RigDegreeRow row{0, {-1, -1, -1}};
    if (!InTable(degree)) return row;
    if (degree >= kRigFirstHandDegree) {
        const int32_t local = (degree - kRigFirstHandDegree) % kHandDegrees;
        // LimitRow takes the same shifts off again, so the two must agree. Degree 60 gets row 30
        // and degree 80 row 45, and both end at row 5 of the second table.
        row.row = local + (degree < kRigSecondHandDegree ? kRigFirstHandRowShift : kRigSecondHandRowShift);
        row.axisDegree[HandDegree(degree).axis] = degree;
        return row;
    }
    row.row = kBodyDegrees[degree].bone;
    // Scans the whole body list, because the row also has to name the bone's other degrees: degree
    // 24 gives row 3 with {24, -1, 25}.
    for (int32_t d = 0; d < kRigFirstHandDegree; ++d)
        if (kBodyDegrees[d].bone == row.row) row.axisDegree[kBodyDegrees[d].axis] = d;
    return row;
}

// Minimums run from -50 to -20 and maximums from 20 to 60, so no range is empty and 0 lies inside
// them all. Row 3 on y gets -40 and 20.
constexpr std::array<RigLimitRow, kRigFirstLimitRows> MakeFirstLimits() {
    std::array<RigLimitRow, kRigFirstLimitRows> rows{};
    for (int32_t r = 0; r < kRigFirstLimitRows; ++r)
        for (int32_t a = 0; a < 3; ++a) {
            rows[r].minimum[a] = -20.0f - 5.0f * static_cast<float>((r + a) % 7);
            rows[r].maximum[a] = 20.0f + 10.0f * static_cast<float>((r + 2 * a) % 5);
        }
    return rows;
}
constexpr std::array<RigLimitRow, kRigSecondLimitRows> MakeSecondLimits() {
    std::array<RigLimitRow, kRigSecondLimitRows> rows{};
    for (int32_t r = 0; r < kRigSecondLimitRows; ++r) {
        // Rows here are a hand's local degrees, four to a finger, so the remainder is the step
        // within the finger. At step 3 the z range has grown from -45..35 to -60..50.
        const float joint = static_cast<float>(r % 4);
        rows[r].minimum[0] = -10.0f;
        rows[r].maximum[0] = 10.0f;
        rows[r].minimum[1] = -20.0f - 2.5f * joint;
        rows[r].maximum[1] = 20.0f + 2.5f * joint;
        rows[r].minimum[2] = -45.0f - 5.0f * joint;
        rows[r].maximum[2] = 35.0f + 5.0f * joint;
    }
    return rows;
}
}  // namespace

// constinit has the compiler reject the table unless it is ready before any code runs, so other
// static initialisers can read it.
constinit const std::array<RigLimitRow, kRigFirstLimitRows> kRigFirstLimits = MakeFirstLimits();
constinit const std::array<RigLimitRow, kRigSecondLimitRows> kRigSecondLimits = MakeSecondLimits();

namespace {

// The row comes from a hook and is checked here before it is used. The degree, not the row,
// selects the table: a left hand degree with row 10 becomes -15 and gives null.
const RigLimitRow* LimitRow(int32_t degree, int32_t row) {
    if (degree < kRigFirstHandDegree)
        return row >= 0 && row < kRigFirstLimitRows ? &kRigFirstLimits[row] : nullptr;
    const int32_t shifted = row - (degree < kRigSecondHandDegree ? kRigFirstHandRowShift : kRigSecondHandRowShift);
    return shifted >= 0 && shifted < kRigSecondLimitRows ? &kRigSecondLimits[shifted] : nullptr;
}

float DegreeLimit(int32_t degree, bool maximum) {
    // Tested before the hook is called, as the hook is defined for 0 to 94 only.
    if (degree < 0 || degree >= kRigDegreeCount) return 0.0f;
    const RigDegreeRow row = g_rigTableHooks->degreeRow(degree);
    const RigLimitRow* limits = LimitRow(degree, row.row);
    if (limits == nullptr) return 0.0f;
    for (int32_t axis = 0; axis < 3; ++axis)
        if (row.axisDegree[axis] == degree) return maximum ? limits->maximum[axis] : limits->minimum[axis];
    return 0.0f;
}

void AppendName(LabeledArray<ShortString>* out, MemoryLabel label, const std::string& text) {
    // The new element is constructed in place before it is labelled and given its text.
    ShortString* name = LabeledArray_EmplaceBack(*out);
    new (name) ShortString();
    ShortString_InitWithLabel(*name, label);
    ShortString_Assign(*name, text.data(), text.size());
}

}  // namespace

RigTableHooks RigTables_EngineHooks() { return {&EngineDegreeRow}; }

int32_t RigTables_DegreeCount() { return kRigDegreeCount; }
int32_t RigTables_EntryCount() { return kRigEntryCount; }

int32_t RigTables_GetValueA(int32_t index) { return InTable(index) ? Degree(index).bone : 0; }
int32_t RigTables_GetValueB(int32_t index) { return InTable(index) ? Degree(index).axis : 0; }
// The default pose sits at the middle of each degree's range, the hands
// slightly curled.
float RigTables_GetFloat(int32_t index) {
    if (!InTable(index)) return 0.0f;
    return index < kRigFirstHandDegree ? 0.0f : 0.25f;
}

// Bones from 25 on have no flag and answer 0, the same as a bone that is not required.
uint8_t RigTables_GetFlag(int32_t pos) { return pos >= 0 && pos < kRigFlagCount ? kRequired[pos] : 0; }

int32_t RigTables_GetEntry(int32_t index) {
    // The unsigned cast turns -1 into 4294967295, so one comparison rejects both ends. The root's
    // own entry is -1 too, so the result cannot tell the root from a bad index.
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kRigEntryCount) ? kParents[index] : -1;
}

float RigTables_GetDegreeMin(int32_t degree) { return DegreeLimit(degree, false); }
float RigTables_GetDegreeMax(int32_t degree) { return DegreeLimit(degree, true); }

// Appends without clearing, so list positions equal bone numbers only when the list starts empty.
void RigTables_BoneNames(LabeledArray<ShortString>* out, MemoryLabel label) {
    for (const char* name : kBoneNames) AppendName(out, label, name);
}

void RigTables_DegreeNames(LabeledArray<ShortString>* out, MemoryLabel label) {
    for (int32_t d = 0; d < kRigDegreeCount; ++d) {
        const BodyDegree degree = Degree(d);
        // Degree 0 is bone 7 on axis 0 and becomes "Waist X".
        AppendName(out, label, std::string(kBoneNames[degree.bone]) + " " + kAxisNames[degree.axis]);
    }
}

}  // namespace orrery
