// Module blocks 18 to 21 of the multi-module component as scripts call
// them: block 18's shared limits, block 19's plain object reference, block
// 20's argument-1 writes, and block 21's indexed settings with their index
// checks before anything else.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "bindings/components/multi_module/module_block21_bindings.h"
#include "bindings/components/multi_module/module_blocks_18_to_20_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

// Needs std::isnan in every check, as an equality test on it is false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The shared fixture under its own suite name. Most tests write through a binding and read the
// native block, since a clamp made only by the getter would look the same from a script.
class Modules18To21CallsTest : public MultiModuleCallTest {};

// Property11 of block 18 shows a range with both ends, 1 to 4: 0 is raised to 1 and 9 lowered to
// 4. The NaN written later passes its upper limit unchanged.
TEST_F(Modules18To21CallsTest, IntegersAndFloatsMeetTheirSharedLimits) {
    const StoredCase<int32_t> ints[] = {{"18", "property11", 0, 1},
                                        {"18", "property11", 9, 4},
                                        {"18", "property14", -5, 0},
                                        {"19", "property12", -1, 0},
                                        {"19", "property12", INT_MAX, INT_MAX},
                                        {"20", "property19", 0, 1},
                                        {"20", "property19", INT_MIN, 1},
                                        {"20", "property07", 5, 4},
                                        {"20", "property02", 2, 1}};
    ExpectStored(ints);
    // One constant can serve in two roles: kModule18Limit3 is the upper limit of property12 but
    // the lower limit of property13. Changing it moves both, and limits in blocks 19 and 20 too.
    const StoredCase<float> floats[] = {
        {"18", "property09", -1e9f, kModule18Limit1},
        {"18", "property09", 1e9f, kModule18Limit2},
        {"18", "property12", 1e9f, kModule18Limit3},
        {"18", "property13", -1e9f, kModule18Limit3},
        {"18", "property13", 1e9f, kModule18Limit4},
        {"19", "property02", -0.5f, 0.0f},
        {"19", "property02", 1e9f, kModule18Limit3},
        {"20", "property03", 1e9f, kModule18Limit3},
        {"20", "property06", -1.0f, 0.0f},
        {"20", "property20", 1e30f, 1e30f},
    };
    ExpectStored(floats);
    Call<void>(Set("18", "property12").c_str(), &accessor, kNaN);
    EXPECT_TRUE(std::isnan(Settings().block18.property12));
    // The flag read as an enumeration: 1 for any non-zero byte.
    Settings().block18.property10 = 7;
    EXPECT_EQ(Call<int32_t>(Get("18", "property10").c_str(), &accessor), 1);
    // 0x80 is non-zero with its lowest bit clear. It must be stored as 1, so the byte is tested as
    // a whole and not copied or masked to one bit.
    Call<void>(Set("18", "property10").c_str(), &accessor, uint32_t{0x80});
    EXPECT_EQ(Settings().block18.property10, 1);
}

TEST_F(Modules18To21CallsTest, ValuesAreHeldByTheirBlocksPairOrKeptAsGiven) {
    // A scalar write clamps constant A too.
    Settings().block18.property03 = {0, kModuleValueTwoConstants, 0, 1e9f, 0.0f, nullptr, nullptr};
    // Property04 is the scalar form of property03. The stored constant A of 1e9 is out of range
    // beforehand and has to come down together with the scalar.
    Call<void>(Set("18", "property04").c_str(), &accessor, 1e9f);
    EXPECT_EQ(Settings().block18.property03.second, kModule18Limit2);
    EXPECT_EQ(Settings().block18.property03.first, kModule18Limit2);
    // Minimum and maximum are both far too low, so a clamp that treated just one constant would be
    // noticed.
    const ManagedModuleValue low{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, -1e9f, -1e9f};
    for (const char* property :
         {"property05", "property07", "property15", "property18", "property20", "property22"}) {
        Call<void>(Set("18", property).c_str(), &accessor, &low);
        ManagedModuleValue back{};
        Call<void>(Get("18", property).c_str(), &accessor, &back);
        // Read through the getter, where the second constant appears as maximum and constant A as
        // minimum.
        EXPECT_EQ(back.maximum, kModule18Limit5) << property;
        EXPECT_EQ(back.minimum, kModule18Limit5) << property;
    }
    // Gets the same input as the six properties above but has no limits, so -1e9 must survive.
    Call<void>(Set("18", "property24").c_str(), &accessor, &low);
    EXPECT_EQ(Settings().block18.property24.first, -1e9f) << "unclamped";

    // From here on each scalar property is checked in the value it belongs to: property09 writes
    // into property08, and in block 20 property16 into property15 and property05 into property04.
    Call<void>(Set("19", "property09").c_str(), &accessor, -3.0f);
    EXPECT_EQ(Settings().block19.property08.second, 0.0f);
    Call<void>(Set("20", "property16").c_str(), &accessor, -1.0f);
    EXPECT_EQ(Settings().block20.property15.second, 0.0f);
    Call<void>(Set("20", "property05").c_str(), &accessor, 1e9f);
    EXPECT_EQ(Settings().block20.property04.second, kModule18Limit3);

    const float pair[2] = {-1.0f, -2.0f};
    Call<void>(Set("20", "property08").c_str(), &accessor, pair);
    EXPECT_EQ(Settings().block20.property08[0], -1.0f) << "this pair is stored as given";
    EXPECT_EQ(Settings().block20.property08[1], -2.0f);

    // Marker addresses that are only compared, never followed by the test.
    auto* curveA = reinterpret_cast<AnimationCurve*>(0x10);
    auto* curveB = reinterpret_cast<AnimationCurve*>(0x20);
    // Mode 2 brings back the quads and no curve. Mode 4 brings back the second curve and zeroed
    // quads, although the input has every member filled.
    for (const int32_t mode : {2, 4}) {
        const ManagedModuleValueQuad quad{mode, 0, curveA, curveB, {{1, 1, 1, 1}}, {{2, 2, 2, 2}}};
        Call<void>(Set("20", "property14").c_str(), &accessor, &quad);
        ManagedModuleValueQuad out{};
        Call<void>(Get("20", "property14").c_str(), &accessor, &out);
        EXPECT_EQ(out.curveA, nullptr) << mode;
        EXPECT_EQ(out.curveB, mode == 4 ? curveB : nullptr) << mode;
        EXPECT_EQ(out.quadB.v[0], mode == 2 ? 2.0f : 0.0f) << mode;
    }
}

// Block 20 opens with argument 1 in both shapes of write, once for a flag and twice for a scalar.
// The block 19 call is the counterpart that still uses argument 0.
TEST_F(Modules18To21CallsTest, BlockTwentyWritesSynchroniseWithArgumentOne) {
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(Set("20", "property09"), uint32_t{1}), (Events{"sync1", "dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Set("20", "property16"), 1.0f),
              (Events{"sync1", "dirty", "dispatch", "sync1", "dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Set("19", "property03"), uint32_t{1}), (Events{"sync0", "dirty", "dispatch", "live"}));
    // The eight flags lie in their own order.
    const char* const flags[] = {"property09", "property10", "property11", "property12",
                                 "property13", "property18", "property21", "property22"};
    // Even positions pass 0x100, whose lowest byte is zero, and must store 0; odd ones pass 1.
    // Only the low byte of the argument counts, and the alternation shows which flag a setter
    // really wrote.
    for (int i = 0; i < 8; ++i) {
        Call<void>(Set("20", flags[i]).c_str(), &accessor, uint32_t{i % 2 == 0 ? 0x100u : 1u});
        // Steps through memory from property09, so the eight flags must stay adjacent and in the
        // order of the array above, even though their property numbers are not consecutive.
        EXPECT_EQ((&Settings().block20.property09)[i], i % 2 == 0 ? 0 : 1) << flags[i];
    }
}

// The field holds just an id. The getter looks the object up at each read, which is why the answer
// turns to null after the destruction while the stored number stays.
TEST_F(Modules18To21CallsTest, PlainReferenceStoresTheIdWithoutResolvingIt) {
    ChangeTrackingEnabled = 1;
    ScriptObject* target = nullptr;
    // The slot holds the wrapper for the length of the test, past the destruction of its object;
    // the last line empties it.
    ScriptSlot_Store(&target, NewEntity(u"target"));
    // Taken while the object exists, to compare with the stored field both before and after the
    // destruction.
    const int32_t id = ManagedWrapper_ToInstanceId(target);
    EXPECT_EQ(EventsOf(Set("19", "property04"), target), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Settings().block19.property04, id);
    EXPECT_EQ(Call<ScriptObject*>(Get("19", "property04").c_str(), &accessor), target);
    Call<void>("Object_DestroyImmediate", target);
    EXPECT_EQ(Call<ScriptObject*>(Get("19", "property04").c_str(), &accessor), nullptr);
    EXPECT_EQ(Settings().block19.property04, id) << "the id stays";
    // Writing null is the way to clear the field, and it stores id 0.
    Call<void>(Set("19", "property04").c_str(), &accessor, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Settings().block19.property04, 0);
    ScriptSlot_Store(&target, nullptr);
}

// A bad index must raise the same message with and without a component, which proves that the
// index is checked before the component is looked for.
TEST_F(Modules18To21CallsTest, IndexedSettingsCheckEveryIndexFirst) {
    struct Case {
        const char* call;
        int32_t first;
        int32_t second;  // the column, for the table
        // The parameter name that the message has to quote, with the highest index allowed for it.
        const char* argument;
        int32_t highest;
        // The number the message must report; for the table it may be the row or the column.
        int32_t failing;
    };
    // In the row with 2 and 4 both indices are bad and the error names the row, so rows are
    // checked before columns. Valid rows are 0 and 1, valid columns 0 to 3.
    const Case cases[] = {
        {"GetFirstPairAt", 2, 0, "index", 1, 2},
        {"GetFirstPairAt", -1, 0, "index", 1, -1},
        {"SetSecondPairAt", INT_MIN, 0, "index", 1, INT_MIN},
        {"SetValueAt", 0, -1, "column", 3, -1},
        {"SetValueAt", 1, 4, "column", 3, 4},
        {"GetValueAt", 2, 4, "row", 1, 2},
        {"GetValueAt", 0, -1, "column", 3, -1},
        {"GetQuadAt", 2, 0, "index", 1, 2},
    };
    ModuleAccessor missing{};
    for (const Case& c : cases) {
        // The second pass uses an accessor without a component. Were that checked first, the
        // message would not name an index.
        for (ModuleAccessor* a : {&accessor, &missing}) {
            alignas(16) unsigned char buffer[64] = {};
            std::string message;
            const std::string call(c.call);
            // The calls take different arguments after the index, so each needs its own form:
            // nothing, an integer, a buffer, or a column and a buffer.
            if (call == "GetFirstPairAt") {
                message = Raised(ModuleEntry("21", c.call).c_str(), a, c.first);
            } else if (call == "SetSecondPairAt") {
                message = Raised(ModuleEntry("21", c.call).c_str(), a, c.first, int32_t{1});
            } else if (call == "GetQuadAt") {
                message = Raised(ModuleEntry("21", c.call).c_str(), a, c.first, buffer);
            } else {
                message = Raised(ModuleEntry("21", c.call).c_str(), a, c.first, c.second, buffer);
            }
            EXPECT_NE(message.find("Index " + std::to_string(c.failing) + " of '" + c.argument + "'"),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("highest valid index " + std::to_string(c.highest)), std::string::npos)
                << message;
        }
    }
}

// Indexed writes clamp the pairs but not the values, and must leave neighbouring elements alone.
// The first pair is held to 0 to 2 and the second to 1 to 4, as the numbers -9, 7, 6 and 0 show.
TEST_F(Modules18To21CallsTest, IndexedSettingsClampAndKeepTheirNeighbours) {
    ChangeTrackingEnabled = 1;
    EXPECT_EQ(EventsOf(ModuleEntry("21", "SetFirstPairAt"), int32_t{1}, int32_t{-9}),
              (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Settings().block21.firstPair[1], 0);
    Call<void>(ModuleEntry("21", "SetFirstPairAt").c_str(), &accessor, int32_t{0}, int32_t{7});
    EXPECT_EQ(Call<int32_t>(ModuleEntry("21", "GetFirstPairAt").c_str(), &accessor, int32_t{0}), 2);
    Call<void>(ModuleEntry("21", "SetSecondPairAt").c_str(), &accessor, int32_t{0}, int32_t{6});
    EXPECT_EQ(Call<int32_t>(ModuleEntry("21", "GetSecondPairAt").c_str(), &accessor, int32_t{0}), 4);
    Call<void>(ModuleEntry("21", "SetSecondPairAt").c_str(), &accessor, int32_t{1}, int32_t{0});
    EXPECT_EQ(Settings().block21.secondPair[1], 1);

    // The table is stored row by row with four columns, so (0, 3) is element 3 and (1, 0) is
    // element 4. Filling the element just before the target exposes an index computed one too low.
    Settings().block21.values[3] = {0, kModuleValueConstant, 0, 0.0f, 3.0f, nullptr, nullptr};
    const ManagedModuleValue value{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, -4.0f, -5.0f};
    // As with the plain value properties, a value write opens the block twice, even though nothing
    // is clamped here.
    EXPECT_EQ(EventsOf(ModuleEntry("21", "SetValueAt"), int32_t{1}, int32_t{0}, &value),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Settings().block21.values[4].first, -4.0f) << "unclamped";
    EXPECT_EQ(Settings().block21.values[3].second, 3.0f) << "element (0, 3) is another value";
    ManagedModuleValue back{};
    Call<void>(ModuleEntry("21", "GetValueAt").c_str(), &accessor, int32_t{1}, int32_t{0}, &back);
    EXPECT_EQ(back.maximum, -5.0f);

    const ManagedModuleValueQuad quad{kModuleQuadBoth, 0, nullptr, nullptr, {{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
    Call<void>(ModuleEntry("21", "SetQuadAt").c_str(), &accessor, int32_t{1}, &quad);
    ManagedModuleValueQuad out{};
    // No events are expected, and the checks after it show that the answer was still written.
    EXPECT_EQ(EventsOf(ModuleEntry("21", "GetQuadAt"), int32_t{1}, &out), Events{})
        << "getters do not open the block";
    EXPECT_EQ(out.quadA.v[3], 4.0f);
    EXPECT_EQ(out.quadB.v[0], 5.0f);
    // The quad went to index 1, so element 0 must still have its initial mode.
    EXPECT_EQ(Settings().block21.quads[0].mode, 0);
}

TEST_F(Modules18To21CallsTest, MissingComponentGettersAnswerDefaultsSettersRaise) {
    ExpectNullComponentAnswers(Modules18To20Bindings_Table(), {});
    // Block 21 writes through methods whose names begin with Set and take an index, so they are
    // named here as raising; its indexed getters should answer defaults.
    const char* const raising[] = {"::Set"};
    ExpectNullComponentAnswers(Module21Bindings_Table(), {}, raising);
    ModuleAccessor missing{};
    ManagedModuleValue value{};
    // Row 1 and column 3 are the highest valid indices. They pass the index check, so the call
    // gets as far as the absent component and answers the default value.
    Call<void>(ModuleEntry("21", "GetValueAt").c_str(), &missing, int32_t{1}, int32_t{3}, &value);
    EXPECT_EQ(value.multiplier, kNullModuleValue.multiplier);
}

}  // namespace
}  // namespace orrery
