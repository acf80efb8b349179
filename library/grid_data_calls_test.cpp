// The grid data object's height-grid entry points as scripts call them on a
// started library: size and spacing, values and cell-mask regions as managed
// 2-D arrays, the base and edited value lists, derived objects and queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bindings/components/grid/grid_data_bindings.h"
#include "bindings/components/grid/grid_record_list_bindings.h"
#include "components/grid/grid_data.h"
#include "components/grid/surface_layer.h"
#include "gfx/render_settings.h"
#include "library/grid_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Runs the grid data entry points on an object the base fixture has registered, then compares
// results, raised exception classes, log lines and native fields. A typical test sets the
// resolution first, then writes spacing or samples directly, and only then makes the call under
// test. Change flags accumulate, so tests that check them clear them beforehand. CountingUser
// records the mode of each change the heights send to a user. A later fixture adds components and
// surface layers and collects change notifications through file-level globals. Tests that replace
// global state put it back before they end.
class CountingUser : public GridDataUser {
public:
    void GridDataChanged(int32_t mode) override { calls.push_back(mode); }
    std::vector<int32_t> calls;
};

class GridDataCallsTest : public GridDataCallTest {
protected:
    // Sets the number of samples per side. It comes before any samples are filled, because the row
    // length and the sample count both follow from it.
    void Resolution(int32_t n) { Call<void>("GridData_HeightsOperation2", data, n); }
    GridVector3 Size() {
        GridVector3 out{};
        Call<void>("GridData_GetSize", data, &out);
        return out;
    }
    // Row-major samples 100 * y + x.
    void Ramp() {
        // Each sample names its own place, so 201 can only have come from row 2, column 1.
        for (int32_t y = 0; y < data->heights.resolution; ++y)
            for (int32_t x = 0; x < data->heights.resolution; ++x)
                data->heights.samples.data[y * data->heights.resolution + x] = static_cast<float>(100 * y + x);
    }
    // The managed 2-D array keeps its rows one after another, so the caller must pass the region's
    // width as the column count.
    static float At2D(ScriptObject* array, int32_t columns, int32_t row, int32_t column) {
        return reinterpret_cast<const float*>(ScriptArray_Data(array))[row * columns + column];
    }
};

TEST_F(GridDataCallsTest, SizeFollowsResolutionAndSpacing) {
    // There is one cell fewer than samples per side, so 257 samples at spacing 1 span 256. The y
    // size is the y spacing itself, with no multiplication.
    Resolution(257);
    data->heights.spacing = {1, 50, 1};
    GridVector3 size = Size();
    EXPECT_EQ(size.x, 256.0f);
    EXPECT_EQ(size.y, 50.0f);
    EXPECT_EQ(size.z, 256.0f);

    // 512 cells at spacing 2 give 1024.
    Resolution(513);
    data->heights.spacing = {2, 600, 2};
    size = Size();
    EXPECT_EQ(size.x, 1024.0f);
    EXPECT_EQ(size.z, 1024.0f);
    // Two users are linked so that the test shows the change reaching the whole list and not just
    // its first node.
    CountingUser first, second;
    GridUserNode a{}, b{};
    a.object = &first;
    b.object = &second;
    GridHeights_AddUser(&data->heights, &a);
    GridHeights_AddUser(&data->heights, &b);
    data->changeFlags = 0;
    const GridVector3 wanted = {512, 300, 512};
    // Setting the size works backwards to the spacing: 512 / (513 - 1) = 1 for x and z, while y
    // takes 300 as it is.
    Call<void>("GridData_SetSize", data, &wanted);
    GridVector3 spacing{};
    Call<void>("GridData_GetSpacing", data, &spacing);
    EXPECT_EQ(spacing.x, 1.0f);
    EXPECT_EQ(spacing.y, 300.0f);
    EXPECT_EQ(spacing.z, 1.0f);
    // Each user hears of the change exactly once, with mode 0.
    EXPECT_EQ(first.calls, std::vector<int32_t>{0});
    EXPECT_EQ(second.calls, std::vector<int32_t>{0});
    EXPECT_EQ(data->changeFlags, 1u);
    // The users and nodes live on the stack, while the heights last until TearDown, so the nodes
    // must be unlinked before this scope ends.
    GridHeights_RemoveUser(&a);
    GridHeights_RemoveUser(&b);

    // One sample per side has no cells: x and z keep their spacing.
    Resolution(1);
    Call<void>("GridData_SetSize", data, &wanted);
    Call<void>("GridData_GetSpacing", data, &spacing);
    EXPECT_EQ(spacing.x, 1.0f);
    EXPECT_EQ(spacing.y, 300.0f);
    EXPECT_EQ(Call<int32_t>("GridData_GetResolution", data), 1);
}

TEST_F(GridDataCallsTest, ValidResolutionsAreSixteenTimesAPowerOfTwoPlusOne) {
    // The table fits this rule: divide by 17 rounding down, go up to the next power of two,
    // multiply by 16, add one, and give at least 33. For 50 that is 2, then 33; for 51 it is 3,
    // then 4, then 65. At the top, 1140850705 would lead to 2^31 + 1, which does not fit in 32
    // bits, so the result stays at 1073741825.
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MIN, 33},  {-5, 33},     {0, 33},      {33, 33},     {34, 33},    {50, 33},
        {51, 65},         {84, 65},     {85, 129},    {100, 129},   {152, 129},  {153, 257},
        {288, 257},       {289, 513},   {300, 513},   {513, 513},   {560, 513},  {4096, 4097},
        {4097, 4097},     {1140850704, 1073741825}, {1140850705, 1073741825}, {INT32_MAX, 1073741825},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(Call<int32_t>("GridData_GetValidResolution", data, n), expected) << n;
}

TEST_F(GridDataCallsTest, ValueRegionsComeAndGoAsRowsOfTheGrid) {
    Resolution(5);
    Ramp();
    // The arguments are x, y, width and height, so this takes columns 1 to 3 of rows 2 and 3. The
    // first element is 100 * 2 + 1 = 201 and the last is 303.
    ScriptObject* region = runtime->Keep(
        Call<ScriptObject*>("GridData_GetValuesRegion", data, int32_t{1}, int32_t{2}, int32_t{3}, int32_t{2}));
    ASSERT_EQ(ScriptArray_RawLength(region), 6);
    EXPECT_EQ(At2D(region, 3, 0, 0), 201.0f);
    EXPECT_EQ(At2D(region, 3, 1, 2), 303.0f);

    std::vector<float> values = {-1, -2, -3, -4};
    // The region is the far corner of the 5 by 5 samples, so it ends exactly on the last one,
    // index 24. A bound that was off by one would reject it.
    Call<void>("GridData_SetValuesRegion", data, int32_t{3}, int32_t{3}, int32_t{2}, int32_t{2},
               ScriptArraySpan{values.data(), 4});
    EXPECT_EQ(data->heights.samples.data[4 * 5 + 4], -4.0f);
    EXPECT_EQ(data->heights.samples.data[3 * 5 + 3], -1.0f);

    // Regions that leave the samples, and spans too short for the region.
    struct Bad {
        int32_t x, y, width, height;
    };
    // Each row breaks one bound. In the last two, the start plus the extent exceeds the 32-bit
    // range, so a plain sum would wrap to a negative number and seem to fit.
    const Bad bad[] = {{0, 0, -1, 1}, {0, 0, 1, -1}, {-1, 0, 1, 1}, {4, 0, 2, 1},
                       {0, 5, 1, 1},  {INT32_MAX, 0, 2, 1}, {1, 1, INT32_MAX, 1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.x);
        EXPECT_EQ(RaisedClass<ScriptObject*>("GridData_GetValuesRegion", data, b.x, b.y, b.width, b.height),
                  "System.ArgumentException");
        // The setter has to refuse the same regions as the getter.
        EXPECT_EQ(RaisedClass("GridData_SetValuesRegion", data, b.x, b.y, b.width, b.height,
                              ScriptArraySpan{values.data(), 4}),
                  "System.ArgumentException");
    }
    // The region itself is valid, but it needs nine values and the span has four.
    EXPECT_EQ(RaisedClass("GridData_SetValuesRegion", data, int32_t{0}, int32_t{0}, int32_t{3}, int32_t{3},
                          ScriptArraySpan{values.data(), 4}),
              "System.ArgumentException");
    // The refused calls left the first sample as the ramp wrote it.
    EXPECT_EQ(data->heights.samples.data[0], 0.0f);

    // Set values: count values from element count * rowLength + column.
    std::vector<float> span = {9, 9, 9, 9, 5, 6, 7, 9};
    // The source starts at 3 * 1 + 1 = 4, so 5, 6 and 7 go to samples 10, 11 and 12, the last one
    // cut to 6.5. The nines around them would show up if the start or the count were wrong.
    Call<void>("GridData_SetValues", data, ScriptArraySpan{span.data(), 8}, int32_t{3}, int32_t{1}, int32_t{1},
               0.0f, 6.5f, int32_t{10}, int32_t{1}, 1.0f, 0.0f);
    EXPECT_EQ(data->heights.samples.data[10], 5.0f);
    EXPECT_EQ(data->heights.samples.data[11], 6.0f);
    EXPECT_EQ(data->heights.samples.data[12], 6.5f) << "clamped to the high bound";
    // Here the start is 3 * 2 + 2 = 8, just past the eight elements of the span.
    EXPECT_EQ(RaisedClass("GridData_SetValues", data, ScriptArraySpan{span.data(), 8}, int32_t{3}, int32_t{2},
                          int32_t{2}, 0.0f, 1.0f, int32_t{0}, int32_t{1}, 1.0f, 0.0f),
              "System.ArgumentException");
}

TEST_F(GridDataCallsTest, CellMaskRegionsHolesAndTheRefreshAfterAMaskChange) {
    Resolution(5);  // 4 x 4 cells
    ScriptObject* all = runtime->Keep(
        Call<ScriptObject*>("GridData_GetCellMaskRegion", data, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{4}));
    ASSERT_EQ(ScriptArray_RawLength(all), 16);
    // New cells hold 1, which means solid; a hole is stored as 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(reinterpret_cast<const uint8_t*>(ScriptArray_Data(all))[i], 1) << i;
    EXPECT_FALSE(Call<bool>("GridData_IsHole", data, int32_t{1}, int32_t{1}));

    // Zero makes a hole and any other byte is solid, so the 7 must not count as a hole and must
    // read back as 1.
    std::vector<uint8_t> holes = {0, 1, 7, 0};
    const uint32_t refreshes = data->instances.refreshes;
    // The region begins at cell (2, 1), so the bytes go to (2, 1), (3, 1), (2, 2) and (3, 2) in
    // that order. This variant refreshes the instances once for the whole region.
    Call<void>("GridData_SetCellMaskRegion", data, int32_t{2}, int32_t{1}, int32_t{2}, int32_t{2},
               ScriptArraySpan{holes.data(), 4});
    EXPECT_EQ(data->instances.refreshes, refreshes + 1);
    // The deferred variant writes the mask but leaves the refresh count alone. Its single byte is
    // the leading 0, which makes cell (0, 3) a hole.
    Call<void>("GridData_SetCellMaskRegionDeferred", data, int32_t{0}, int32_t{3}, int32_t{1}, int32_t{1},
               ScriptArraySpan{holes.data(), 1});
    EXPECT_EQ(data->instances.refreshes, refreshes + 1);
    EXPECT_TRUE(Call<bool>("GridData_IsHole", data, int32_t{2}, int32_t{1}));
    EXPECT_FALSE(Call<bool>("GridData_IsHole", data, int32_t{3}, int32_t{1}));
    EXPECT_FALSE(Call<bool>("GridData_IsHole", data, int32_t{2}, int32_t{2}));
    EXPECT_TRUE(Call<bool>("GridData_IsHole", data, int32_t{3}, int32_t{2}));
    EXPECT_TRUE(Call<bool>("GridData_IsHole", data, int32_t{0}, int32_t{3}));
    // Outside the cells nothing is read: no hole.
    for (const auto& [x, y] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {INT32_MAX, INT32_MAX}})
        EXPECT_FALSE(Call<bool>("GridData_IsHole", data, int32_t{x}, int32_t{y}));
    ScriptObject* part = runtime->Keep(
        Call<ScriptObject*>("GridData_GetCellMaskRegion", data, int32_t{2}, int32_t{1}, int32_t{2}, int32_t{2}));
    const uint8_t expected[] = {0, 1, 1, 0};
    EXPECT_EQ(std::memcmp(ScriptArray_Data(part), expected, 4), 0);

    // The mask has four cells per side, one fewer than the samples.
    EXPECT_EQ(RaisedClass<ScriptObject*>("GridData_GetCellMaskRegion", data, int32_t{1}, int32_t{0}, int32_t{4},
                                         int32_t{1}),
              "System.ArgumentException");
    // Nine cells are asked for, but only four bytes are given.
    EXPECT_EQ(RaisedClass("GridData_SetCellMaskRegion", data, int32_t{0}, int32_t{0}, int32_t{3}, int32_t{3},
                          ScriptArraySpan{holes.data(), 4}),
              "System.ArgumentException");
    // The product of -2 and -2 is 4, which equals the span's length, so comparing the areas alone
    // would accept this region. The signs need a check of their own.
    EXPECT_EQ(RaisedClass("GridData_SetCellMaskRegion", data, int32_t{0}, int32_t{0}, int32_t{-2}, int32_t{-2},
                          ScriptArraySpan{holes.data(), 4}),
              "System.ArgumentException");

    // Rows wider than one vector: any nonzero byte reads as 1.
    Resolution(33);
    // The 29 cells start at column 2 and end at 30, inside the 32 cells of a row. The odd length
    // leaves a remainder after any vector-sized steps.
    std::vector<uint8_t> row(29);
    // Keeping only the low byte never yields an accidental zero: 37 is odd and i stays below 256,
    // so i * 37 is no multiple of 256 for a nonzero i.
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i * 37);
    Call<void>("GridData_SetCellMaskRegionDeferred", data, int32_t{2}, int32_t{5}, int32_t{29}, int32_t{1},
               ScriptArraySpan{row.data(), 29});
    ScriptObject* wide = runtime->Keep(
        Call<ScriptObject*>("GridData_GetCellMaskRegion", data, int32_t{2}, int32_t{5}, int32_t{29}, int32_t{1}));
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(ScriptArray_Data(wide))[i], i % 3 == 0 ? 0 : 1) << i;
}

TEST_F(GridDataCallsTest, BaseListsAreLentAndEditedListsMustMatchThem) {
    // The base lists set the lengths that edited lists must match: three values, and four integers
    // that form two pairs.
    LabeledArray<int32_t>& base = data->heights.baseValues;
    for (int32_t v : {4, 5, 6}) LabeledArray_PushBack(base, v);
    for (int32_t v : {1, 2, 3, 4}) LabeledArray_PushBack(data->heights.basePairValues, v);

    struct Case {
        int32_t length;  // of the script's buffer
        int32_t status;
        bool native;     // the buffer points at the native storage afterwards
    };
    // The script's buffer is filled when it is long enough, with status 0 for an exact fit and 1
    // when it is longer than the three values. A buffer of two is too short, so the native storage
    // is lent with status 2, and the status in that row is not used.
    const Case cases[] = {{3, 0, false}, {5, 1, false}, {2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The -1 filling makes any element the call did not write stand out.
        std::span<int32_t> buffer = runtime->KeepElements<int32_t>(c.length, -1);
        BindingArrayOut out{buffer.data(), c.length, 0, -7};
        Call<void>("GridData_GetBaseValues", data, &out);
        EXPECT_EQ(out.length, 3);
        EXPECT_EQ(out.status, c.native ? 2 : c.status);
        EXPECT_EQ(out.size, -7) << "the count field is not written";
        const int32_t* seen = c.native ? static_cast<const int32_t*>(out.data) : buffer.data();
        EXPECT_EQ(seen[0], 4);
        EXPECT_EQ(seen[2], 6);
    }
    uint64_t pairs[2] = {};
    BindingArrayOut pairOut{pairs, 2, 0, 0};
    Call<void>("GridData_GetBasePairValues", data, &pairOut);
    // The pair list counts 64-bit elements, so four integers are reported as a length of 2. The
    // comparison below covers the same 16 bytes.
    EXPECT_EQ(pairOut.length, 2);
    EXPECT_EQ(std::memcmp(pairs, data->heights.basePairValues.data, 16), 0);

    std::vector<int32_t> shorter = {7, 8};
    {
        LogCapture log;
        // A list of the wrong length is logged against this object and dropped, with no exception,
        // and the stored list stays empty.
        Call<void>("GridData_SetEditedValues", data, ScriptArraySpan{shorter.data(), 2});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kGridEditedValuesLengthLine);
        EXPECT_EQ(log.Entries()[0].instanceId, data->instanceId);
        EXPECT_TRUE(log.Contains("2")) << log.Entries()[0].message;
    }
    EXPECT_EQ(data->heights.editedValues.count, 0u);
    data->changeFlags = 0;
    std::vector<int32_t> matching = {7, 8, 9};
    Call<void>("GridData_SetEditedValues", data, ScriptArraySpan{matching.data(), 3});
    ASSERT_EQ(data->heights.editedValues.count, 3u);
    EXPECT_EQ(data->heights.editedValues.data[2], 9);
    // An accepted list also raises the change flag, which was cleared just before.
    EXPECT_EQ(data->changeFlags, 1u);

    uint64_t onePair = 0x0000000200000001ull;
    {
        LogCapture log;
        // One pair against two in the base list: the length is compared in pairs, not in integers.
        Call<void>("GridData_SetEditedPairValues", data, ScriptArraySpan{&onePair, 1});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kGridEditedPairValuesLengthLine);
    }
    // Each pair packs its first value into the low half and its second into the high half, so the
    // two elements are stored as 1, 2, 3, 4.
    uint64_t twoPairs[2] = {0x0000000200000001ull, 0x0000000400000003ull};
    Call<void>("GridData_SetEditedPairValues", data, ScriptArraySpan{twoPairs, 2});
    ASSERT_EQ(data->heights.editedPairValues.count, 4u);
    EXPECT_EQ(data->heights.editedPairValues.data[3], 4);
}

TEST_F(GridDataCallsTest, DisablingTheOptionDestroysObjectCAtOnce) {
    Resolution(9);
    EXPECT_EQ(Call<ScriptObject*>("GridData_GetDerivedObjectC", data), nullptr) << "only while the option is on";
    ScriptObject* a = Call<ScriptObject*>("GridData_GetDerivedObjectA", data);
    ASSERT_NE(a, nullptr);
    // Asking again returns the same wrapper, so scripts can compare these objects by reference.
    EXPECT_EQ(Call<ScriptObject*>("GridData_GetDerivedObjectA", data), a) << "one wrapper for the object's life";
    EXPECT_NE(Call<ScriptObject*>("GridData_GetDerivedObjectB", data), nullptr);

    // Any nonzero byte turns the option on, and the getter reports a plain true.
    Call<void>("GridData_SetOptionEnabled", data, uint8_t{0x40});
    EXPECT_TRUE(Call<bool>("GridData_GetOptionEnabled", data));
    EXPECT_TRUE(Call<bool>("GridData_GetDerivedFlag", data));
    ASSERT_NE(Call<ScriptObject*>("GridData_GetDerivedObjectC", data), nullptr);
    // The id is saved now because the pointer is cleared along with the object. If the id no
    // longer resolves later, the object was destroyed and not merely forgotten.
    int32_t idC = data->heights.objectC->instanceId;
    ASSERT_NE(ResolveInstanceId(&idC), nullptr);

    Call<void>("GridData_SetOptionEnabled", data, uint8_t{0});
    EXPECT_FALSE(Call<bool>("GridData_GetOptionEnabled", data));
    EXPECT_FALSE(Call<bool>("GridData_GetDerivedFlag", data));
    EXPECT_EQ(data->heights.objectC, nullptr);
    EXPECT_EQ(ResolveInstanceId(&idC), nullptr);
}

TEST_F(GridDataCallsTest, SlopeNormalBlockQueryAndForwarders) {
    Resolution(9);
    // With equal spacing and samples that are still flat, the normal points straight up and the
    // slope is 0 degrees.
    data->heights.spacing = {1, 1, 1};
    GridVector3 normal{};
    Call<void>("GridData_GetNormalAt", data, 0.5f, 0.5f, &normal);
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_EQ(Call<float>("GridData_GetSlopeAt", data, 0.5f, 0.5f), 0.0f);
    // A 45-degree ramp along x: height rises one unit per sample.
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x) data->heights.samples.data[y * 9 + x] = static_cast<float>(x);
    // The position is a fraction of the grid from 0 to 1. A rise of 1 over a run of 1 is atan(1),
    // or 45 degrees, and the normal leans against the climb, which makes its x component
    // -sqrt(0.5).
    EXPECT_NEAR(Call<float>("GridData_GetSlopeAt", data, 0.5f, 0.5f), 45.0f, 1e-3f);
    Call<void>("GridData_GetNormalAt", data, 0.5f, 0.5f, &normal);
    EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(Call<float>("GridData_GetSlopeAt", data, std::nanf(""), 0.5f), 0.0f) << "no position: flat";

    // Nine samples have eight cells, so blocks of 4 give 8 / 4 = 2 per side. Halving that from 2
    // to 1 accounts for the two levels. The largest height, 8, is the last column of the ramp.
    data->heights.blockQueryParameter = 4;
    GridBlockInfo info{};
    Call<void>("GridData_GetBlockInfo", data, &info);
    EXPECT_EQ(info.blockSize, 4);
    EXPECT_EQ(info.blocksPerSide, 2);
    EXPECT_EQ(info.levels, 2);
    EXPECT_EQ(info.maxHeight, 8.0f);

    // The fraction 0.5 of eight cells is column 4, whose height is 4. The position 7 is clamped to
    // the far edge, where the height is 8.
    EXPECT_EQ(Call<float>("GridData_HeightsOperation3", data, 0.5f, 0.0f), 4.0f);
    EXPECT_EQ(Call<float>("GridData_HeightsOperation3", data, 7.0f, -3.0f), 8.0f) << "clamped to the grid";
    Call<void>("GridData_HeightsOperation7", data, int32_t{0}, int32_t{0}, -5.0f, uint8_t{0x80});
    EXPECT_EQ(Call<float>("GridData_HeightsOperation4", data, int32_t{0}, int32_t{0}), 0.0f) << "clamped at zero";
    // The 20 exceeds the ramp's maximum of 8, so the next read must return the new value and not
    // the earlier maximum.
    Call<void>("GridData_HeightsOperation5", data, int32_t{1}, int32_t{0}, 20.0f);
    EXPECT_EQ(Call<float>("GridData_HeightsOperation9", data), 20.0f);
    // The region covers all 9 by 9 samples. After it the maximum falls from 20 to 0, so the
    // operation also has to update that maximum.
    Call<void>("GridData_HeightsOperation8", data, int32_t{0}, int32_t{0}, int32_t{9}, int32_t{9}, uint8_t{2});
    EXPECT_EQ(Call<float>("GridData_HeightsOperation9", data), 0.0f);
}

TEST_F(GridDataCallsTest, ScriptsCreateGridDataForTheWrapperTheyConstruct) {
    ScriptObject* wrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GridData")));
    // The managed object exists before its native counterpart, and this call joins the two.
    Call<void>("GridData_Create", wrapper);
    auto* made = static_cast<GridData*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(made, nullptr);
    EXPECT_LT(made->instanceId, 0) << "a run-time instance id";
    EXPECT_EQ(InstanceId_ToManagedWrapper(made->instanceId), wrapper) << "the wrapper is the object's own";
    EXPECT_EQ(made->heights.samples.count, 33u * 33u);
    const GridVector3 size = {256, 50, 256};
    Call<void>("GridData_SetSize", made, &size);
    // The default of 33 samples per side gives 32 cells, so a size of 256 means a spacing of 8.
    EXPECT_EQ(made->heights.spacing.x, 8.0f);
    // This object is not the fixture's own data, so the test has to destroy it.
    Object_DestroyNow(made);
}

TEST_F(GridDataCallsTest, LimitsByKindAndTheConstants) {
    // Kinds 0 to 9 have a limit. The values on either side, -1 and 10, give 0 rather than an
    // exception.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 0}, {0, 4097}, {1, 8},  {2, 1000}, {3, 10000}, {4, 16},
                                                 {5, 16},  {6, 4096}, {7, 16}, {8, 4096}, {9, 255},    {10, 0}};
    for (const auto& [kind, value] : cases) EXPECT_EQ(Call<int32_t>("GridData_GetLimitByKind", kind), value) << kind;
    EXPECT_EQ(Call<int32_t>("GridData_GetConstantA"), 75);
    EXPECT_EQ(Call<int32_t>("GridData_GetConstantB"), 101);
}

TEST_F(GridDataCallsTest, PrototypeChecksGiveAVerdictAndATextForTheScript) {
    ScriptClass* instanceClass = runtime->DefineClass("Orrery", "Orrery", kInstancePrototypeClassName,
                                                      runtime->objectClass());
    // The test writes these objects through native structs laid over their first field, so the
    // fields must be declared in the order and with the sizes of those structs.
    runtime->AddField(instanceClass, "prototype", runtime->engineObjectClass());
    runtime->AddField(instanceClass, "weight", runtime->singleClass());
    runtime->AddField(instanceClass, "limit", runtime->int32Class());
    ScriptClass* scatterClass = runtime->DefineClass("Orrery", "Orrery", kScatterPrototypeClassName,
                                                     runtime->objectClass());
    runtime->AddField(scatterClass, "a", runtime->engineObjectClass());
    runtime->AddField(scatterClass, "b", runtime->engineObjectClass());
    // Twenty-three 32-bit fields fill the part of the record behind the two object references,
    // which gives the native struct room inside the managed object.
    for (int i = 0; i < 23; ++i) runtime->AddField(scatterClass, "w" + std::to_string(i), runtime->int32Class());

    ScriptObject* tree = runtime->Keep(NewEntity(u"tree"));
    ScriptObject* prototype = runtime->Keep(runtime->NewObject(instanceClass));
    auto* fields = static_cast<ScriptInstancePrototype*>(ScriptObject_FirstField(prototype));
    // A valid weight is set first so that the missing object is the only reason for the refusal
    // below.
    fields->floatParameter = 1.0f;
    ScriptStringView text{};
    EXPECT_FALSE(Call<bool>("GridData_CheckInstancePrototype", prototype, &text)) << "no object";
    EXPECT_NE(TakeText(&text).find("no object"), std::string::npos);
    ScriptSlot_Store(&fields->prototype, tree);
    EXPECT_TRUE(Call<bool>("GridData_CheckInstancePrototype", prototype, &text));
    EXPECT_EQ(TakeText(&text), "");
    // The object is valid now, so the refusal must name the weight instead.
    fields->floatParameter = -2.0f;
    EXPECT_FALSE(Call<bool>("GridData_CheckInstancePrototype", prototype, &text));
    EXPECT_NE(TakeText(&text).find("weight"), std::string::npos);
    ScriptObject* wrong = runtime->Keep(runtime->NewStringFromUtf8("tree"));
    // An object of the wrong class raises an exception instead of giving a verdict, yet the text
    // is still written, so the caller has something to take.
    EXPECT_EQ(RaisedClass<bool>("GridData_CheckInstancePrototype", wrong, &text), "System.ArgumentException");
    EXPECT_EQ(TakeText(&text), "") << "an empty text on the error path";

    // A null slot checks the default scatter prototype, which has no object.
    ScriptObject* scatter = nullptr;
    // The slot's address is passed, not the object, so the same variable can be filled in and
    // checked again below.
    EXPECT_FALSE(Call<bool>("GridData_CheckScatterPrototype", static_cast<ScriptObject* const*>(&scatter), &text));
    EXPECT_NE(TakeText(&text).find("no object"), std::string::npos);
    scatter = runtime->Keep(runtime->NewObject(scatterClass));
    auto* value = static_cast<ScriptScatterPrototype*>(ScriptObject_FirstField(scatter));
    ScriptSlot_Store(&value->objectA, tree);
    // The first pair runs from 2 down to 1, which is what the text calls backwards. Raising its
    // second value to 3 puts the pair in order and the check passes.
    const float backwards[4] = {2, 1, 0, 0};
    std::memcpy(value->vectorC, backwards, sizeof backwards);
    EXPECT_FALSE(Call<bool>("GridData_CheckScatterPrototype", static_cast<ScriptObject* const*>(&scatter), &text));
    EXPECT_NE(TakeText(&text).find("backwards"), std::string::npos);
    value->vectorC[1] = 3;
    EXPECT_TRUE(Call<bool>("GridData_CheckScatterPrototype", static_cast<ScriptObject* const*>(&scatter), &text));
    TakeText(&text);
}

// Works on plain records with no fixture. The copy must have list storage of its own, because each
// record is destroyed separately.
TEST(ScatterPrototypeRecordTest, ACopyOwnsItsListsUnderTheSourceLabels) {
    ScatterPrototype source;
    ScatterPrototype_InitDefault(&source);
    EXPECT_EQ(source.colourA[0], 67.0f / 255.0f);
    EXPECT_EQ(source.extentQ[1], -kScatterDefaultExtent[1]);
    LabeledArray_PushBack(source.list4, 7u);
    LabeledArray_PushBack(source.list5, uint16_t{9});
    ScatterPrototype copy;
    ScatterPrototype_CopyConstruct(&copy, source);
    EXPECT_EQ(copy.list4.label, kScatterListLabel);
    ASSERT_EQ(copy.list4.count, 1u);
    EXPECT_NE(copy.list4.data, source.list4.data);
    EXPECT_EQ(copy.list5.data[0], 9);
    // The copy goes first, and the source is read afterwards: if the two shared storage, the
    // source's list would be gone by then.
    ScatterPrototype_Destroy(&copy);
    EXPECT_EQ(source.list4.data[0], 7u) << "the source keeps its lists";
    ScatterPrototype_Destroy(&source);
}

TEST_F(GridDataCallsTest, TheCapabilityConstantNeedsEveryBitOfItsMask) {
    // The capability record is global, so its word is saved here and restored at the end.
    const uint32_t saved = g_capabilityRecord.capabilityWord;
    // The mask is 0x211, made of bits 0x200, 0x010 and 0x001. Each of 0x210, 0x011 and 0x201 lacks
    // one of them and gives 8, while extra bits do no harm.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0, 8}, {0x211, 5}, {0x210, 8}, {0x011, 8}, {0x201, 8}, {0xFFFFFFFFu, 5}};
    for (const auto& [word, value] : cases) {
        g_capabilityRecord.capabilityWord = word;
        EXPECT_EQ(Call<int32_t>("GridData_GetCapabilityConstant"), value) << std::hex << word;
    }
    g_capabilityRecord.capabilityWord = saved;
}

TEST_F(GridDataCallsTest, TheGlobalServiceGetsTheValueAndArgumentWhileItExists) {
    GridGlobalService* service = GridGlobalService_Get();
    ASSERT_NE(service, nullptr) << "start-up installs the service";
    const int32_t value = -7;
    const uint64_t argument = 0x123456789ABCull;
    Call<void>("GridData_GlobalServiceCall", &value, argument);
    EXPECT_EQ(service->lastValue, -7);
    EXPECT_EQ(service->lastArgument, argument);
    EXPECT_EQ(service->requests, 1u);
    // Without a service the call does nothing. The service is put back before the last check, and
    // its request count must still be 1.
    GridGlobalService_Set(nullptr);
    Call<void>("GridData_GlobalServiceCall", &value, uint64_t{1});
    GridGlobalService_Set(service);
    EXPECT_EQ(service->requests, 1u);
}

TEST_F(GridDataCallsTest, TheManagedValueOperationNeedsALiveObject) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"holder"));
    const float vector[3] = {1, 2, 3};
    Call<void>("GridData_ManagedValueOperation", entity, int32_t{4}, vector);
    // The operation keeps the object's id and not a pointer, together with the value and the
    // vector.
    EXPECT_EQ(g_gridManagedValue.objectId, ManagedToNativeObject(entity)->instanceId);
    EXPECT_EQ(g_gridManagedValue.value, 4);
    EXPECT_EQ(g_gridManagedValue.vector[2], 3.0f);
    // A copy of the stored value serves as the reference for the two failing calls, which both
    // pass 5 and must leave the 4 in place.
    const GridManagedValue before = g_gridManagedValue;
    EXPECT_EQ(RaisedClass("GridData_ManagedValueOperation", static_cast<ScriptObject*>(nullptr), int32_t{5}, vector),
              "System.NullReferenceException");
    // Only the native object goes away. The wrapper is still a valid managed object, so it needs a
    // different check from a null reference but raises the same exception.
    Object_DestroyNow(ManagedToNativeObject(entity));
    EXPECT_EQ(RaisedClass("GridData_ManagedValueOperation", entity, int32_t{5}, vector),
              "System.NullReferenceException")
        << "a wrapper whose object is gone";
    EXPECT_EQ(g_gridManagedValue.value, before.value);
}

// The hooks are lambdas without captures and cannot reach the fixture, so the flags and the list
// of notified objects are shared through these globals.
uint32_t g_trackedFlags = kChangeFlagTracked;
std::vector<EngineObject*>* g_notified = nullptr;

// Puts a registered-reference component and a grid data user on one entity, with two surface
// layers of different registry kinds to assign. Setters under test report their changes through
// the tracking hooks into notified.
class RegisteredRefCallsTest : public GridDataCallsTest {
protected:
    void SetUp() override {
        GridDataCallsTest::SetUp();
        ScriptObject* owner = runtime->Keep(NewEntity(u"owner"));
        component = Add<RegisteredRefComponent>(owner, "RegisteredRefComponent");
        user = Add<GridDataUserComponent>(owner, "GridDataUserComponent");
        for (ScriptObject*& layer : layers) {
            layer = runtime->Keep(static_cast<ScriptObject*>(host->newObject("SurfaceLayer")));
            Call<void>("SurfaceLayer_Create", layer);
        }
        // The second layer gets kind 1, so switching from the first layer to it must also change
        // the component's kind.
        static_cast<SurfaceLayer*>(ManagedToNativeObject(layers[1]))->registryKind = 1;
        g_notified = &notified;
        // The first hook returns the tracked flag word for any object, and the second records
        // which object was reported, in order.
        tracking.Edit() = {[](void*) { return &g_trackedFlags; },
                           [](void* object, uint32_t) { g_notified->push_back(static_cast<EngineObject*>(object)); },
                           nullptr, nullptr, nullptr};
        // Tracking is switched on last, so that creating the components and layers is not
        // recorded.
        ChangeTrackingEnabled = 1;
    }
    void TearDown() override {
        // Tracking goes off before the pointer is cleared and the layers are destroyed, since the
        // recording hook would otherwise follow a null pointer.
        ChangeTrackingEnabled = 0;
        g_notified = nullptr;
        for (ScriptObject* layer : layers) Object_DestroyNow(ManagedToNativeObject(layer));
        GridDataCallsTest::TearDown();
    }
    // The cast is unchecked, so T must be the native type that belongs to the given script type
    // name.
    template <class T>
    T* Add(ScriptObject* owner, const char* type) {
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type(type)));
        return static_cast<T*>(ManagedToNativeObject(wrapper));
    }
    static int32_t IdOf(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper)->instanceId; }

    RegisteredRefComponent* component = nullptr;
    GridDataUserComponent* user = nullptr;
    ScriptObject* layers[2] = {nullptr, nullptr};
    std::vector<EngineObject*> notified;
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
};

TEST_F(RegisteredRefCallsTest, ANewObjectDropsTheRegistrationAndTakesTheObjectKind) {
    EXPECT_FALSE(Call<bool>("RegisteredRefComponent_HasObject", component));
    Call<void>("RegisteredRefComponent_SetObject", component, layers[0]);
    EXPECT_TRUE(Call<bool>("RegisteredRefComponent_HasObject", component));
    EXPECT_EQ(component->kind, 0);
    ASSERT_EQ(notified, (std::vector<EngineObject*>{component}));

    // Registered in A: the same object again changes nothing.
    RegisteredRefRegistry* a = RegisteredRefRegistry_ForKind(0);
    // The test registers the layer by hand and gives the component the handle, so that there is a
    // live registration to drop.
    const int32_t handle = HandleRegistry_Register(a, IdOf(layers[0]));
    component->handle = handle;
    Call<void>("RegisteredRefComponent_SetObject", component, layers[0]);
    // Assigning the same object returns early: the handle survives and no second notification is
    // sent.
    EXPECT_EQ(component->handle, handle);
    EXPECT_EQ(notified.size(), 1u);

    // The handle belongs to the registry of the old kind, so it must be released there before the
    // component takes on kind 1. Otherwise the slot in A would stay occupied.
    Call<void>("RegisteredRefComponent_SetObject", component, layers[1]);
    EXPECT_EQ(component->handle, -1);
    EXPECT_FALSE(IdAllocator_IsLive(a->slots, static_cast<uint32_t>(handle))) << "the slot is free again";
    EXPECT_EQ(a->objectIds[handle], 0);
    EXPECT_EQ(component->object.instanceId, IdOf(layers[1]));
    EXPECT_EQ(component->kind, 1) << "the new object's kind";

    // Kind 1 registers in B; clearing the object frees that slot and keeps the kind.
    RegisteredRefRegistry* b = RegisteredRefRegistry_ForKind(1);
    component->handle = HandleRegistry_Register(b, IdOf(layers[1]));
    // The slot number is saved first because clearing the object drops the component's handle.
    const auto inB = static_cast<uint32_t>(component->handle);
    Call<void>("RegisteredRefComponent_SetObject", component, static_cast<ScriptObject*>(nullptr));
    EXPECT_FALSE(IdAllocator_IsLive(b->slots, inB));
    EXPECT_FALSE(Call<bool>("RegisteredRefComponent_HasObject", component));
    EXPECT_EQ(component->kind, 1);
    // The three notifications come from the first layer, the second layer and the null. The
    // repeated assignment added none.
    EXPECT_EQ(notified.size(), 3u);
}

TEST_F(RegisteredRefCallsTest, TheUserSettingNotifiesOnlyWhenItChanges) {
    // A new user already has the setting 0, so this call changes nothing and must stay silent.
    Call<void>("GridDataUserComponent_SetSetting", user, int32_t{0});
    EXPECT_TRUE(notified.empty());
    Call<void>("GridDataUserComponent_SetSetting", user, int32_t{-3});
    EXPECT_EQ(user->setting, -3);
    EXPECT_EQ(notified, (std::vector<EngineObject*>{user}));
}

}  // namespace
}  // namespace orrery
