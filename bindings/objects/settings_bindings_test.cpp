#include "bindings/objects/settings_bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/global_settings_record.h"
#include "bindings/objects/objects_bindings.h"
#include "core/memory/memory_label.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

int g_shutdowns = 0;
std::string g_applied = "unset";
void CountShutdown(GlobalSettingsRecord*) { ++g_shutdowns; }
// Null is remembered as a visible marker, so a test can tell it from an empty text and from the
// initial "unset", which means the hook never ran.
void RecordApply(const char* text) { g_applied = text != nullptr ? text : "<null>"; }
void RefreshText(GlobalSettingsTextRecord* record) { ShortString_Assign(record->text, "refreshed", 9); }

class SettingsBindingsTest : public ::testing::Test {
protected:
    // Both registrations are needed: the first covers the eight settings entry points, the
    // folder's tables the further ones such as Apply and the module's Alloc and Free.
    void SetUp() override {
        Settings_RegisterBindings();
        ObjectsBindings_Folder().registerTables();
        GlobalSettingsRecord_Init(&record);
        GlobalSettingsRecord_Install(&record);
        g_shutdowns = 0;
    }
    // The record is uninstalled before it is destroyed, so the global access never leads to a
    // destroyed record. The text record is uninstalled too, for tests that put one in.
    void TearDown() override {
        GlobalSettingsRecord_Install(nullptr);
        GlobalSettingsTextRecord_Install(nullptr);
        GlobalSettingsRecord_Destroy(&record);
    }
    // Adds the class prefix, so this reaches GlobalSettings methods only; the NativeModule calls
    // go to the runtime directly.
    template <class R, class... Args>
    ScriptCallResult<R> Call(const char* method, Args... arguments) {
        return runtime.CallInternal<R>((std::string("Orrery.GlobalSettings::") + method).c_str(),
                                       arguments...);
    }
    // A null string comes back as "<null>", which keeps it distinct from an empty result.
    std::string TakeText(Utf16TextSpan* span) {
        ScriptObject* string = runtime.TakeStringResult(span);
        return string == nullptr ? std::string("<null>") : runtime.StringUtf8(string);
    }
    StandInRuntime runtime;
    GlobalSettingsRecord record;
    // The hooks are listed by position, shutdown first and apply second. As the last member this
    // is destroyed first, while the runtime and the record still exist.
    ScopedHooks<GlobalSettingsServices> services{g_globalSettingsServices, {&CountShutdown, &RecordApply}};
};

TEST_F(SettingsBindingsTest, TheEightEntryPointsAreRegisteredInOrder) {
    const char* expected[] = {"get_captureEnabled", "set_captureEnabled", "get_sizeValue", "set_sizeValue",
                              "get_text",           "set_text",           "GetMetadata",   "SetMetadata"};
    ASSERT_EQ(Settings_Bindings().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::string(Settings_Bindings()[i].name),
                  std::string("Orrery.GlobalSettings::") + expected[i]);
        // Looking the name up in the runtime shows that registration published the same function
        // the table lists.
        EXPECT_EQ(runtime.FindInternalCall(Settings_Bindings()[i].name), Settings_Bindings()[i].function);
    }
}

TEST_F(SettingsBindingsTest, CaptureShutdownRunsOnlyWhenTheFlagGoesFromSetToClear) {
    struct Step {
        uint32_t value;
        uint8_t stored;
        int shutdowns;
    };
    // The third column is the running total. 0x100 stores 0 and counts as the first shutdown, the
    // repeated 0 adds none, 2 and 7 are both stored as 1, and the final 0 brings the total to 2.
    const Step steps[] = {{0, 0, 0}, {1, 1, 0}, {0x100, 0, 1}, {0, 0, 1}, {2, 1, 1}, {7, 1, 1}, {0, 0, 2}};
    for (const Step& step : steps) {
        ASSERT_EQ(Call<void>("set_captureEnabled", step.value).exception, nullptr);
        EXPECT_EQ(Call<uint8_t>("get_captureEnabled").value, step.stored) << step.value;
        EXPECT_EQ(g_shutdowns, step.shutdowns) << step.value;
    }
}

TEST_F(SettingsBindingsTest, MetadataKeysOf255BytesAreLookedUpAnd256AreRefused) {
    // The two keys sit on either side of the limit: each ASCII letter takes one byte, so 255 is
    // the longest key accepted and 256 the shortest refused.
    const std::u16string key255(255, u'k'), key256(256, u'k');
    Utf16TextSpan key{key255.data(), 255};
    Utf16TextSpan value{u"v", 1};
    ASSERT_EQ(Call<void>("SetMetadata", &key, &value).exception, nullptr);
    Utf16TextSpan result{};
    ASSERT_EQ(Call<void>("GetMetadata", &key, &result).exception, nullptr);
    EXPECT_EQ(TakeText(&result), "v");

    Utf16TextSpan tooLong{key256.data(), 256};
    auto refused = Call<void>("GetMetadata", &tooLong, &result);
    ASSERT_NE(refused.exception, nullptr);
    // The message has to name the limit, 255, and not the length that was passed, 256.
    EXPECT_NE(StandInRuntime::ExceptionMessage(refused.exception).find("255"), std::string::npos);

    Utf16TextSpan absent{u"other", 5};
    result = {};
    ASSERT_EQ(Call<void>("GetMetadata", &absent, &result).exception, nullptr);
    EXPECT_EQ(result.data, nullptr);  // a null string
    Utf16TextSpan nullValue{nullptr, 0};
    ASSERT_EQ(Call<void>("SetMetadata", &key, &nullValue).exception, nullptr);
    // Setting a null value removed the only entry, so the whole map is empty again.
    EXPECT_TRUE(record.metadata.empty());
}

TEST_F(SettingsBindingsTest, TextSizeAndTheFurtherEntryPoints) {
    Utf16TextSpan text{u"hello", 5};
    ASSERT_EQ(Call<void>("set_text", &text).exception, nullptr);
    Utf16TextSpan result{};
    Call<void>("get_text", &result);
    EXPECT_EQ(TakeText(&result), "hello");
    // A null string clears the text without raising; the stored "hello" must be gone.
    Utf16TextSpan none{nullptr, 0};
    Call<void>("set_text", &none);
    EXPECT_EQ(ShortString_Size(record.text), 0u);

    ASSERT_EQ(Call<void>("set_sizeValue", int32_t{640}).exception, nullptr);
    EXPECT_EQ(Call<uint32_t>("get_sizeValue").value, 640u);
    EXPECT_NE(Call<void>("set_sizeValue", int32_t{-1}).exception, nullptr);
    // The refused -1 must leave the earlier 640 in place.
    EXPECT_EQ(record.sizeValue, 640u);

    Call<void>("GetRecordText", &result);
    EXPECT_EQ(TakeText(&result), "");  // no second record
    GlobalSettingsTextRecord second{};
    // The text is initialised before the record is installed, because the refresh hook assigns
    // into it on the next GetRecordText.
    ShortString_InitWithLabel(second.text, kGlobalSettingsTextLabel);
    second.refresh = &RefreshText;
    GlobalSettingsTextRecord_Install(&second);
    Call<void>("GetRecordText", &result);
    EXPECT_EQ(TakeText(&result), "refreshed");
    ShortString_Destroy(second.text);

    Call<void>("Apply", &text);
    EXPECT_EQ(g_applied, "hello");
    Call<void>("Apply", &none);
    EXPECT_EQ(g_applied, "<null>");

    auto block = runtime.CallInternal<void*>("Orrery.NativeModule::Alloc", int32_t{64}, int32_t{16});
    ASSERT_NE(block.value, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.value) % 16, 0u);
    EXPECT_EQ(runtime.CallInternal<void>("Orrery.NativeModule::Free", block.value).exception, nullptr);
    EXPECT_EQ(runtime.CallInternal<void>("Orrery.NativeModule::Free", static_cast<void*>(nullptr)).exception,
              nullptr);
    // Requests the allocator cannot serve answer null or raise; none ends the process.
    struct AllocCase {
        int32_t size;
        int32_t alignment;
        bool raises;
    };
    // Negative numbers raise. An alignment of 3 fails the power-of-two test and gives null, while
    // 0x40000000 and 65536 are powers of two and exercise the upper bound instead.
    for (const AllocCase& c : {AllocCase{-8, 8, true}, AllocCase{64, -16, true}, AllocCase{64, 3, false},
                               AllocCase{64, 0x40000000, false}, AllocCase{64, 65536, false}}) {
        auto refused = runtime.CallInternal<void*>("Orrery.NativeModule::Alloc", c.size, c.alignment);
        EXPECT_EQ(refused.exception != nullptr, c.raises) << c.size << ", " << c.alignment;
        EXPECT_EQ(refused.value, nullptr) << c.size << ", " << c.alignment;
    }

    // With no record installed, a getter must raise a script error instead of reading through
    // null. This stays last because the settings calls above need the record.
    GlobalSettingsRecord_Install(nullptr);
    EXPECT_NE(Call<uint8_t>("get_captureEnabled").exception, nullptr);
}

}  // namespace
}  // namespace orrery
