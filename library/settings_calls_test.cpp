// The settings entry points as scripts call them on a started library: the
// engine's record is there without anyone installing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/script_call_test_support.h"

namespace orrery {
namespace {

class SettingsCallsTest : public ScriptCallTest {
protected:
    // Builds the full name, for example "Orrery.GlobalSettings::set_text". The callers pass
    // c_str() of the temporary, which lives until the end of the whole call expression.
    static std::string Settings(const char* method) { return std::string("Orrery.GlobalSettings::") + method; }
};

TEST_F(SettingsCallsTest, TextAndCaptureFlagReadBackWhatWasSet) {
    const std::u16string hello = u"hello";
    ScriptStringView text = View(hello);
    Call<void>(Settings("set_text").c_str(), &text);
    ScriptStringView result{};
    Call<void>(Settings("get_text").c_str(), &result);
    EXPECT_EQ(TakeText(&result), "hello");

    Call<void>(Settings("set_captureEnabled").c_str(), uint32_t{1});
    EXPECT_EQ(Call<uint8_t>(Settings("get_captureEnabled").c_str()), 1);

    const std::u16string negative = u"x";
    // A length of -1 is refused with an exception even though the data pointer is valid; Raised
    // answers its message, which must not be empty.
    ScriptStringView refused{negative.data(), -1};
    EXPECT_FALSE(Raised(Settings("set_text").c_str(), &refused).empty());
}

TEST_F(SettingsCallsTest, MetadataKeysUpTo255BytesAreLookedUp) {
    // The letter k takes one byte in UTF-8, so 255 and 256 characters are also 255 and 256 bytes,
    // one on each side of the limit.
    const std::u16string key255(255, u'k');
    const std::u16string key256(256, u'k');
    const std::u16string v = u"v";
    ScriptStringView key = View(key255);
    ScriptStringView value = View(v);
    Call<void>(Settings("SetMetadata").c_str(), &key, &value);
    ScriptStringView result{};
    Call<void>(Settings("GetMetadata").c_str(), &key, &result);
    EXPECT_EQ(TakeText(&result), "v");

    ScriptStringView tooLong = View(key256);
    const std::string message = Raised(Settings("GetMetadata").c_str(), &tooLong, &result);
    // The message tells the script the limit itself.
    EXPECT_NE(message.find("255"), std::string::npos) << message;
    EXPECT_EQ(RaisedClass(Settings("GetMetadata").c_str(), &tooLong, &result), "System.ArgumentException");

    const std::u16string other = u"absent";
    ScriptStringView absent = View(other);
    // Emptied so that the "v" read earlier cannot pass for the answer. An absent key gives a null
    // text, which TakeText shows as "<null>", not as an empty one.
    result = {};
    Call<void>(Settings("GetMetadata").c_str(), &absent, &result);
    EXPECT_EQ(TakeText(&result), "<null>");
}

TEST_F(SettingsCallsTest, ModuleBlocksAreAlignedAndBadAlignmentsAnswerNull) {
    void* block = Call<void*>("Orrery.NativeModule::Alloc", int32_t{64}, int32_t{16});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    Call<void>("Orrery.NativeModule::Free", block);
    // 3 is not a power of two. 0x40000000 is one, 2^30, and is refused all the same, so being a
    // power of two is not enough.
    for (int32_t alignment : {3, 0x40000000})
        EXPECT_EQ(Call<void*>("Orrery.NativeModule::Alloc", int32_t{64}, alignment), nullptr) << alignment;
}

}  // namespace
}  // namespace orrery
