/*
 * Checks the JSON text of engine objects through a sample class whose transfer body writes one
 * field of each of five kinds. The fixture registers that body before a test and removes it
 * afterwards, because the registrations are shared by the whole process. A test registers an
 * instance, has a managed wrapper made for it, asks for the text and takes the instance out again
 * before it leaves scope. Exact strings, the raised error and Python's own parser serve as the
 * checks.
 */
#include "bindings/serialize/script_object_json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

const ClassRecord kSampleClass{
    RootClassDescriptor_Get(), nullptr, "JsonSample", "", "", 0, 0, 0, 0, {}, {}, nullptr, 0};
// Its parent is the sample class and it is never registered itself, so a lookup has to climb one
// step.
const ClassRecord kDerivedClass{&kSampleClass, nullptr, "JsonSampleDerived", "", "", 0, 0, 0, 0, {}, {},
                                nullptr,       0};

// The class record is passed in, so one C++ type can stand for either the base or the derived
// class.
class JsonSample : public EngineObject {
public:
    explicit JsonSample(const ClassRecord* record) : EngineObject(kMemoryLabelTemp), record_(record) {}
    const ClassRecord* ClassDescriptor() const override { return record_; }
    int32_t count = 5;
    // One above the largest int32_t, so it would come out negative if it were written as signed:
    // 2147483648 is expected.
    uint32_t mask = 0x80000000u;
    // Eight different bytes make the order visible: the expected text starts with the lowest byte,
    // 88, and ends with 11.
    uint64_t id = 0x1122334455667788ull;
    // Exactly representable in binary, so the text is 0.25 with no rounding digits.
    double scale = 0.25;
    uint8_t visible = 1;
    StreamFlags seenFlags = 0;

private:
    const ClassRecord* record_;
};

void JsonSample_JsonTransfer(JsonSample* sample, ValueWriter* writer) {
    // Kept so that a test can see which flags the entry point gave the writer.
    sample->seenFlags = writer->flags;
    // The number beside each name is its length in characters.
    const FieldName count{"count", 5}, mask{"mask", 4}, id{"id", 2}, scale{"scale", 5}, visible{"visible", 7};
    ValueWriter_WriteInt(*writer, &sample->count, &count, 0);
    ValueWriter_WriteUInt(*writer, &sample->mask, &mask, 0);
    // The flag makes this a quoted string of hex digits instead of a JSON number.
    ValueWriter_WriteUInt64(*writer, &sample->id, &id, kTransferFlagHex64);
    ValueWriter_WriteDouble(*writer, &sample->scale, &scale, 0);
    ValueWriter_WriteBool(*writer, &sample->visible, &visible);
}

class ScriptObjectJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        JsonTransfer_Register<JsonSample, JsonSample_JsonTransfer>(&kSampleClass);
    }
    // Removing a body that a test has already removed is harmless: erasing an absent key does
    // nothing.
    void TearDown() override {
        JsonTransfer_RegisterFn(&kSampleClass, nullptr);
        IdentityTables_Shutdown();
    }
    std::string ToJson(EngineObject* object, bool pretty) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        ScriptObject* text = ScriptObject_ToJsonText(wrapper, pretty);
        EXPECT_NE(text, nullptr);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }
    StandInRuntime runtime;
};

TEST_F(ScriptObjectJsonTest, FieldsBecomeMembersCompactOrIndented) {
    JsonSample sample(&kSampleClass);
    Object_RegisterNewInstance(&sample);
    EXPECT_EQ(ToJson(&sample, false),
              R"({"count":5,"mask":2147483648,"id":"8877665544332211","scale":0.25,"visible":true})");
    EXPECT_EQ(sample.seenFlags, kScriptObjectJsonFlags);
    EXPECT_EQ(ToJson(&sample, true),
              "{\n    \"count\": 5,\n    \"mask\": 2147483648,\n    \"id\": \"8877665544332211\",\n"
              "    \"scale\": 0.25,\n    \"visible\": true\n}");
    // The sample is on the stack, so its registration has to end before the object does.
    Object_UnregisterInstance(&sample);
    sample.managedHandle = 0;
}

TEST_F(ScriptObjectJsonTest, DerivedClassesUseTheNearestTransfer) {
    JsonSample derived(&kDerivedClass);
    Object_RegisterNewInstance(&derived);
    // The first 11 characters run up to the comma after the count, enough to show that the
    // parent's body ran.
    EXPECT_EQ(ToJson(&derived, false).substr(0, 11), R"({"count":5,)");
    // With the parent's body gone too, the climb finds nothing and the object stays empty.
    JsonTransfer_RegisterFn(&kSampleClass, nullptr);
    EXPECT_EQ(ToJson(&derived, false), "{}");  // nothing to transfer
    Object_UnregisterInstance(&derived);
    derived.managedHandle = 0;
    // A null wrapper gives the same empty object, and indenting adds nothing to it.
    EXPECT_EQ(StandInRuntime::StringUtf8(ScriptObject_ToJsonText(nullptr, true)), "{}");
}

// A field that is NaN or infinite has no JSON text: the call raises an error
// naming the field instead of handing back empty text.
TEST_F(ScriptObjectJsonTest, NonFiniteFieldRaisesAnErrorNamingIt) {
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        JsonSample sample(&kSampleClass);
        sample.scale = bad;
        Object_RegisterNewInstance(&sample);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, &sample);
        // Must exist before the call, since the message is logged while the text is being written.
        LogCapture log;  // the writer logs the field too
        try {
            ScriptObject_ToJsonText(wrapper, false);
            // Reached only if the call returns; a raised script error arrives as a C++ exception
            // and skips it.
            ADD_FAILURE() << "no error raised for " << bad;
        } catch (const ScriptUnwind& unwind) {
            // The quotes are part of the search, so it finds the field name as the error formats
            // it.
            EXPECT_NE(StandInRuntime::ExceptionMessage(unwind.exception).find("'scale'"), std::string::npos);
        }
        EXPECT_TRUE(log.Contains("scale"));
        Object_UnregisterInstance(&sample);
        sample.managedHandle = 0;
    }
}

// The text is ordinary JSON: Python's parser reads the members back.
TEST_F(ScriptObjectJsonTest, PythonReadsTheText) {
    // Without a working interpreter the test is skipped, not failed.
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    JsonSample sample(&kSampleClass);
    Object_RegisterNewInstance(&sample);
    const std::string text = ToJson(&sample, true);
    Object_UnregisterInstance(&sample);
    sample.managedHandle = 0;
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_script_object_json.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    // Comparing dictionaries ignores order, so the list of keys is compared as well to hold the
    // fields to the order in which they were written.
    const std::string check =
        "python3 -c \"import json,sys; d=json.load(open(sys.argv[1])); "
        "sys.exit(0 if d=={'count':5,'mask':2147483648,'id':'8877665544332211','scale':0.25,'visible':True} "
        "and list(d)==['count','mask','id','scale','visible'] else 1)\" " +
        path;
    EXPECT_EQ(std::system(check.c_str()), 0);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace orrery
