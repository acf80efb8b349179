/*
 * Checks the parameter table's statuses, then the engine services on that table and on a target of
 * another class. Parameters are added by name and addressed by hashed id or by the position in
 * which they were added, so the order of the Add calls matters to the indices below. The tests
 * call the hooks straight from the returned struct and install nothing.
 */
#include "animation/handle_parameters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/hashing/crc32.h"

namespace orrery {
namespace {

// Hashes the name's bytes just as ParameterController::Add does; with another hash the lookups
// would miss.
int32_t Id(const char* name) { return static_cast<int32_t>(Crc32_Hash(name, std::strlen(name))); }

// A target that is not the engine's table.
class Foreign : public HandleParameterTarget {
public:
    // The fixed 2 differs from kParameterUnavailable, so a service that passed on this target's
    // own answer would fail the check on the foreign target below.
    ParameterStatus GetFloat(int32_t, float*) override { return 2; }
    ParameterStatus SetFloat(int32_t, const float*) override { return 2; }
    ParameterStatus GetInteger(int32_t, int32_t*) override { return 2; }
    ParameterStatus SetInteger(int32_t, const int32_t*) override { return 2; }
    ParameterStatus GetBool(int32_t, uint8_t*) override { return 2; }
    ParameterStatus SetBool(int32_t, const uint8_t*) override { return 2; }
    ParameterStatus SignalB(int32_t) override { return 2; }
    ParameterStatus SignalA(int32_t) override { return 2; }
};

TEST(HandleParametersTest, TheTableAnswersEachOperationsStatus) {
    HandleParameterTable table(1);
    table.parameters.Add("Speed", ParameterType::Float);
    table.parameters.Add("Jump", ParameterType::Trigger);
    // The flag is set through the pointer Add returns, as the table's own operations offer no way
    // to mark a parameter driven.
    table.parameters.Add("Lean", ParameterType::Float)->driven = 1;
    const float f = 2.0f;
    const int32_t i = 3;
    const uint8_t b = 1;
    struct Case {
        const char* what;
        ParameterStatus got, expected;
    } cases[] = {
        {"float set", table.SetFloat(Id("Speed"), &f), kParameterOk},
        {"driven set", table.SetFloat(Id("Lean"), &f), kParameterDriven},
        {"wrong type", table.SetInteger(Id("Speed"), &i), kParameterWrongType},
        {"unknown", table.SetBool(Id("Missing"), &b), kParameterNotFound},
        {"trigger", table.SignalA(Id("Jump")), kParameterOk},
        {"signal on a float", table.SignalB(Id("Speed")), kParameterWrongType},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    float read = 0;
    EXPECT_EQ(table.GetFloat(Id("Speed"), &read), kParameterOk);
    EXPECT_EQ(read, 2.0f);
    EXPECT_EQ(table.parameters.slots.data[2].floatValue, 0.0f);  // the driven one kept its value
    // A trigger is read through GetBool, which accepts both bools and triggers.
    uint8_t jumped = 0;
    table.GetBool(Id("Jump"), &jumped);
    EXPECT_EQ(jumped, 1);
}

TEST(HandleParametersTest, TheEnginesServicesKnowOnlyItsTable) {
    const HandleParameterHooks engine = HandleParameter_EngineHooks();
    HandleParameterTable table(1);
    table.parameters.Add("Speed", ParameterType::Float);
    table.parameters.Add("Lean", ParameterType::Float)->driven = 1;
    table.parameters.Add("Steps", ParameterType::Integer);
    Foreign foreign;
    EXPECT_EQ(engine.drivenStatus(&table, Id("Lean")), kParameterDriven);
    EXPECT_EQ(engine.drivenStatus(&table, Id("Speed")), kParameterOk);
    EXPECT_EQ(engine.drivenStatus(&table, Id("Missing")), kParameterNotFound);
    EXPECT_EQ(engine.drivenStatus(&foreign, Id("Speed")), kParameterUnavailable);
    // Indices 0 and 1 are both floats, although one is driven; 2 is an integer and 3 lies past the
    // end.
    EXPECT_TRUE(engine.samePair(&table, 0, 1));
    EXPECT_FALSE(engine.samePair(&table, 0, 2));
    EXPECT_FALSE(engine.samePair(&table, 0, 3));
    EXPECT_FALSE(engine.hasParameterAt(&foreign, 0));

    HandleParameterInfo info{};
    ShortString_InitWithLabel(info.name, 1);
    // A marker value: if the call with an index out of range wrote to the info, 77 would be gone.
    info.id = 77;
    engine.parameterAt(&table, 3, &info);  // outside: untouched
    EXPECT_EQ(info.id, 77);
    engine.parameterAt(&table, 2, &info);
    EXPECT_TRUE(ShortString_EqualsCStr(info.name, "Steps"));
    EXPECT_EQ(info.type, static_cast<int32_t>(ParameterType::Integer));
    ShortString_Destroy(info.name);

    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, 1);
    engine.parameterIds(&foreign, &ids);
    // A foreign target appends nothing, so the same list can be used for the table next.
    EXPECT_EQ(ids.count, 0u);
    engine.parameterIds(&table, &ids);
    ASSERT_EQ(ids.count, 3u);
    // The ids follow the order of adding, so position 1 is the second parameter.
    EXPECT_EQ(ids.data[1], Id("Lean"));
    LabeledArray_FreeAndReset(ids);
}

}  // namespace
}  // namespace orrery
