// The wide-record module's wrappers as scripts call them on a started
// library: what the module receives, what comes back, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/render/wide_record_bindings.h"
#include "library/script_call_test_support.h"
#include "render/loop/wide_record_module.h"

namespace orrery {
namespace {

class WideRecordCallsTest : public ScriptCallTest {
protected:
    static WideRecordModule* Module() { return WideRecordModule_Get(); }
    static const WideRecordCall& Last() { return Module()->calls.back(); }
    ScriptObject* Array16(uint32_t length, uint8_t fill) {
        ScriptClass* klass = runtime->FindClass("Orrery", "Orrery", "WideElement16");
        if (klass == nullptr) klass = runtime->DefineValueType("Orrery", "Orrery", "WideElement16", 16, 4);
        ScriptObject* array = runtime->Keep(runtime->NewArray(klass, length));
        std::memset(ScriptArray_Data(array), fill, 16 * length);
        return array;
    }
    ScriptObject* Strings(const std::vector<std::u16string>& texts) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->stringClass(), uint32_t(texts.size())));
        for (size_t i = 0; i < texts.size(); ++i) {
            ScriptObject* text = runtime->NewString(texts[i]);
            *ScriptArray_ReferenceSlot(array, i) = text;
        }
        return array;
    }
};

TEST_F(WideRecordCallsTest, RecordsAreCopiedByTheirSizeBothWays) {
    const struct {
        const char* entry;
        size_t size;
        bool read;
    } kCases[] = {{"WideRecord_CopyOut1", 400, true},
                  {"WideRecord_CopyOut2", 472, true},
                  {"WideRecord_CopyOut3", 416, true},
                  {"WideRecord_CopyOut4", 488, true},
                  {"WideRecord_CopyOut5", 400, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        std::vector<uint8_t> record(c.size + 8, 3);
        const uint32_t version = Module()->version;
        Call<void>(c.entry, static_cast<void*>(record.data()));
        if (c.read) {
            EXPECT_EQ(Last().operation, WideRecordOp::Copy);
            EXPECT_EQ(Last().bytes, c.size);
            EXPECT_EQ(Last().checksum, 3 * c.size);
            uint32_t written = 0;
            std::memcpy(&written, record.data(), 4);
            EXPECT_EQ(written, version + 1);  // the module's change came back
            EXPECT_EQ(record[c.size - 1], 3);
        } else {
            EXPECT_EQ(Last().operation, WideRecordOp::Fill);
            EXPECT_EQ(record[0], uint8_t(version + 1));
            EXPECT_EQ(record[c.size - 1], uint8_t(version + 1));
        }
        EXPECT_EQ(record[c.size], 3);  // nothing past the record
    }
}

TEST_F(WideRecordCallsTest, ArraysAreLentForOneCallAndLongOnesRaise) {
    std::vector<uint32_t> four(10, 2);
    ScriptArraySpan span{four.data(), 10};
    Call<void>("WideRecord_ArrayViewCall1", &span);
    EXPECT_EQ(Last().operation, WideRecordOp::Array4);
    EXPECT_EQ(Last().bytes, 40u);
    EXPECT_EQ(Last().checksum, 20u);
    std::vector<uint64_t> eight(kWideRecordArrayLimit + 1, 1);
    ScriptArraySpan longSpan{eight.data(), int32_t(eight.size())};
    const size_t calls = Module()->calls.size();
    EXPECT_EQ(Raised("WideRecord_ArrayViewCall2", &longSpan), kWideRecordArrayTooLongMessage);
    EXPECT_EQ(Module()->calls.size(), calls);
    ScriptArraySpan negative{eight.data(), -1};
    EXPECT_EQ(RaisedClass("WideRecord_ArrayViewCall2", &negative), "System.ArgumentException");

    Call<void>("WideRecord_BindArrays", Array16(2, 1), Array16(1, 2), static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Last().operation, WideRecordOp::Arrays16);
    EXPECT_EQ(Last().bytes, 48u);
    EXPECT_EQ(Last().checksum, 32u + 2u * 16u);
    // An array of another element size is refused before the module is called.
    ScriptObject* ints = runtime->Keep(runtime->NewArray(runtime->int32Class(), 4));
    const size_t before = Module()->calls.size();
    EXPECT_EQ(RaisedClass("WideRecord_BindArrays", Array16(1, 1), ints, Array16(1, 1)), "System.ArgumentException");
    EXPECT_EQ(Module()->calls.size(), before);

    Call<void>("WideRecord_FromManagedStrings", Strings({u"ab", u"c"}), static_cast<ScriptObject*>(nullptr),
               Strings({}), Strings({u"\u00e9"}));
    EXPECT_EQ(Last().operation, WideRecordOp::Strings);
    EXPECT_EQ(Last().value, 3);  // strings
    EXPECT_EQ(Last().bytes, 5u);  // "ab", "c" and the two bytes of e-acute
}

TEST_F(WideRecordCallsTest, SpansMakeARecordOfACellAndHandlesStartZeroed) {
    const struct {
        const char* entry;
        uint64_t elementSize;
    } kCases[] = {{"WideRecord_CreateFromSpans1", 4},
                  {"WideRecord_CreateFromSpans2", 8},
                  {"WideRecord_CreateFromSpans3", 12},
                  {"WideRecord_CreateFromSpans4", 16}};
    uint8_t bytes[64];
    std::memset(bytes, 1, sizeof bytes);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        uint64_t out = 0;
        Call<void>(c.entry, &out, 77, ScriptArraySpan{bytes, 2}, ScriptArraySpan{bytes, 1});
        EXPECT_EQ(out, Module()->entries.size());
        EXPECT_EQ(*Module()->entries.back().cell, 77);
        EXPECT_EQ(Module()->entries.back().bytesA, 2 * c.elementSize);
        EXPECT_EQ(Module()->entries.back().bytesB, c.elementSize);
        EXPECT_EQ(Last().checksum, 3 * c.elementSize);
    }
    uint64_t out = 0;
    const size_t entries = Module()->entries.size();
    EXPECT_EQ(RaisedClass("WideRecord_CreateFromSpans1", &out, 1, ScriptArraySpan{bytes, -1},
                          ScriptArraySpan{bytes, 1}),
              "System.ArgumentException");
    EXPECT_EQ(Module()->entries.size(), entries);  // no cell was made

    auto* handle = Call<WideRecordHandle*>("WideRecord_NewHandle");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->type, kWideRecordHandleType);
    EXPECT_EQ(handle->value, 0u);
    EXPECT_EQ(handle->label, kWideRecordLabel);
    MemoryLabel_Release(handle, kWideRecordLabel, __FILE__, __LINE__);
}

TEST_F(WideRecordCallsTest, ArraysSettingsBoundsAndTheChecks) {
    int32_t count = -1;
    Call<const uint64_t*>("WideRecord_GetArrayB", &count);
    EXPECT_EQ(count, 0);
    for (uint64_t v = 1; v <= 5; ++v) Call<void>("WideRecord_AppendB", v * 10);
    const uint64_t* b = Call<const uint64_t*>("WideRecord_GetArrayB", &count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(b[4], 50u);
    Call<const uint64_t*>("WideRecord_GetArrayA", &count);
    EXPECT_EQ(count, 0);

    // Copy on write: a sharer keeps what it saw.
    WideSharedSettings settings{};
    settings.keyWord = 1;
    settings.values[0] = 9;
    Call<void>("WideRecord_SetShared", &settings);
    SharedBlock256* first = Module()->state.propertyBlock;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->values[0], 9);
    RefCounted_Retain(&first->refHeader);  // another holder shares it
    settings.values[0] = 10;
    Call<void>("WideRecord_SetShared", &settings);  // same key while shared: left as it is
    EXPECT_EQ(Module()->state.propertyBlock, first);
    EXPECT_EQ(first->values[0], 9);
    settings.keyWord = 2;
    Call<void>("WideRecord_SetShared", &settings);
    EXPECT_NE(Module()->state.propertyBlock, first);
    EXPECT_EQ(Module()->state.propertyBlock->values[0], 10);
    EXPECT_EQ(first->values[0], 9);
    RefCounted_Release(&first->refHeader);
    settings.values[0] = 11;
    Call<void>("WideRecord_SetShared", &settings);  // unshared: written in place
    EXPECT_EQ(Module()->state.propertyBlock->values[0], 11);

    const AABB box{{1, 2, 3}, {1, 1, 1}};
    Matrix4x4f translate{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}};
    AABB out{{0, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(Call<bool>("WideRecord_ComputeBounds", &box, &translate, &out));
    EXPECT_EQ(out.center.x, 11);
    EXPECT_EQ(out.extent.y, 1);
    const AABB infinite{{std::numeric_limits<float>::infinity(), 0, 0}, {1, 1, 1}};
    AABB untouched{{5, 5, 5}, {5, 5, 5}};
    EXPECT_FALSE(Call<bool>("WideRecord_ComputeBounds", &infinite, &translate, &untouched));
    EXPECT_EQ(untouched.center.x, 5);

    EXPECT_EQ(Raised("WideRecord_CheckedCall", static_cast<ScriptObject*>(nullptr)),
              kWideRecordMissingArgumentMessage);
    std::vector<EngineObject*> made;
    Call<void>("WideRecord_CheckedCall", NewWrappedObject(made, 58));  // its result is released (no leak)
    EXPECT_EQ(Last().operation, WideRecordOp::Check);
    for (EngineObject* object : made) Object_Destroy(object);
    Call<void>("WideRecord_Forward", -4);
    EXPECT_EQ(Last().value, -4);
}

}  // namespace
}  // namespace orrery
