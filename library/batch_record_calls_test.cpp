// The batch record and text-target entry points as scripts call them on a
// started library: the pointer checks in order, the stop at the first error
// and the raise after the loop, and texts handed to text targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/components/batch_record_bindings.h"
#include "library/script_call_test_support.h"

namespace orrery {
namespace {

// Calls the RunA, RunB and RunC batch entry points and the two text setters by name and checks
// what they leave in native state. Each record that Records builds points at the fixture's single
// target, so counts and totals from successive calls add up there until a test assigns target =
// {}. The tests use that to tell how far a batch got before an error was raised.
class BatchRecordCallsTest : public ScriptCallTest {
protected:
    std::vector<BatchRecord> Records(std::initializer_list<int64_t> amounts) {
        std::vector<BatchRecord> records;
        for (int64_t amount : amounts) records.push_back({amount, &target});
        return records;
    }
    BatchRecordTarget target{};
};

TEST_F(BatchRecordCallsTest, ChecksRunInOrderBeforeAnyRecord) {
    std::vector<BatchRecord> records = Records({5});
    int64_t sum = 0;
    const int32_t values[1] = {2};
    struct Case {
        const char* what;
        std::string raised;
    };
    // The calls run while this array is initialised, so the target.records check after the class
    // checks covers all three refusals.
    const Case cases[] = {
        {"null records, null sum",
         RaisedClass("BatchRecord_RunA", static_cast<BatchRecord*>(nullptr), static_cast<int64_t*>(nullptr), 1)},
        {"null values",
         RaisedClass("BatchRecord_RunB", records.data(), static_cast<const int32_t*>(nullptr), 1)},
        {"count 0", RaisedClass("BatchRecord_RunC", records.data(), values, 0, int64_t{1})},
    };
    EXPECT_EQ(cases[0].raised, "System.NullReferenceException");
    // Both pointers are null in this call, so only the message shows which check came first.
    EXPECT_NE(Raised("BatchRecord_RunA", static_cast<BatchRecord*>(nullptr), static_cast<int64_t*>(nullptr), 1)
                  .find("records"),
              std::string::npos)
        << "the records are checked first";
    EXPECT_EQ(cases[1].raised, "System.NullReferenceException");
    EXPECT_EQ(cases[2].raised, "System.ArgumentException");
    EXPECT_EQ(target.records, 0);
    // RunA takes a negative count as an empty batch, whereas RunC above raises ArgumentException
    // for a count of 0.
    Call<void>("BatchRecord_RunA", records.data(), &sum, int32_t{-1});
    EXPECT_EQ(target.records, 0) << "a negative count runs nothing and raises nothing";
}

TEST_F(BatchRecordCallsTest, TheFirstFailingRecordEndsTheBatch) {
    std::vector<BatchRecord> records = Records({3, 4, 5});
    // Only the middle record is broken: record 0 adds its 3 to sum, record 1 raises and record 2
    // is never reached.
    records[1].object = nullptr;
    int64_t sum = 0;
    const std::string message = Raised("BatchRecord_RunA", records.data(), &sum, int32_t{3});
    EXPECT_NE(message.find("1"), std::string::npos) << message;
    EXPECT_EQ(target.records, 1) << "the first record stays processed";
    EXPECT_EQ(sum, 3);

    // An error the operation fills for record 0 stops before record 1.
    target = {};
    // Both records have a valid object here, so the stop comes from the amount -1 and not from a
    // null pointer.
    records = Records({-1, 4});
    EXPECT_EQ(RaisedClass("BatchRecord_RunA", records.data(), &sum, int32_t{2}), "System.ArgumentException");
    EXPECT_EQ(target.records, 0);

    target = {};
    records = Records({3, 4});
    const int32_t values[2] = {2, 10};
    Call<void>("BatchRecord_RunB", records.data(), values, int32_t{2});
    EXPECT_EQ(target.total, 3 * 2 + 4 * 10);
    Call<void>("BatchRecord_RunC", records.data(), values, int32_t{2}, int64_t{100});
    // target was not reset after RunB: its 46 stays, RunC adds 46 again and then 100 for each of
    // two records, 292 in all over four processed records.
    EXPECT_EQ(target.total, 46 + 46 + 200);
    EXPECT_EQ(target.records, 4);
}

TEST_F(BatchRecordCallsTest, TextsReachTheirTargetAsUtf8) {
    TextTarget text{};
    // The 37 UTF-16 units become 39 UTF-8 bytes, because the dash alone takes three.
    const std::u16string caption(u"Stage 2 \u2014 caves and more caves beyond");
    ScriptStringView view = View(caption);
    Call<void>("TextTarget_SetText", uint64_t{1}, &text, &view);
    EXPECT_TRUE(ShortString_EqualsCStr(text.text, "Stage 2 \xE2\x80\x94 caves and more caves beyond"));
    for (ScriptStringView empty : {ScriptStringView{nullptr, 0}, View(u"")}) {
        Call<void>("TextTarget_SetText", uint64_t{1}, &text, &empty);
        EXPECT_EQ(ShortString_Size(text.text), 0u);
    }
    // The text target lives on this test's stack, so the test has to release its string itself.
    ShortString_Destroy(text.text);

    Material* material = MaterialLike_GetSingleton();
    ASSERT_NE(material, nullptr);
    view = View(caption);
    // A text set through the material is read back from the text target in its block 3.
    Call<void>("TextTarget_SetMaterialText", uint64_t{1}, material, &view);
    EXPECT_TRUE(ShortString_EqualsCStr(MaterialLike_GetBlock(material, 3)->textTarget.text,
                                       "Stage 2 \xE2\x80\x94 caves and more caves beyond"));
}

}  // namespace
}  // namespace orrery
