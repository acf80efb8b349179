#include "scripting/managed_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "scripting/script_errors.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

std::u16string Units(const ScriptStringView& view) {
    return std::u16string(view.data, view.data + view.length);
}

// The receiver of a view frees its buffer; the tests play that part.
void ReleaseView(ScriptStringView& view) {
    if (view.data != EmptyUtf16Text && view.data != nullptr) {
        MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
    }
    view = {nullptr, 0};
}

std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

class ManagedStringTest : public ::testing::Test {
protected:
    ScriptObject* Managed(const char16_t* text) { return runtime.NewString(text); }
    StandInRuntime runtime;
};

TEST_F(ManagedStringTest, Utf8ToUtf16FollowsTheEngineDecoder) {
    struct Case {
        std::string utf8;
        std::u16string units;
    };
    const Case cases[] = {
        {"abc", u"abc"},
        {"\xF0\x9F\x98\x80", std::u16string{char16_t{0xD83D}, char16_t{0xDE00}}},
        {"\xE9", std::u16string{char16_t{0x00E9}}},                        // Latin-1 fallback
        {"\x80", std::u16string{char16_t{0x0080}}},                        // stray continuation
        {"h\xC3\xA9", u"h\u00E9"},                                         // two-byte form
        {"\xF0\x9F", std::u16string{char16_t{0x00F0}, char16_t{0x009F}}},  // cut off at the end
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        ScriptStringView view{};
        Utf16Buffer_FromUtf8(&view, c.utf8.data(), c.utf8.size());
        EXPECT_EQ(Units(view), c.units) << c.utf8;
        ReleaseView(view);
    }
    ScriptStringView empty{};
    Utf16Buffer_FromUtf8(&empty, "ignored", 0);
    EXPECT_EQ(empty.data, EmptyUtf16Text);
    EXPECT_EQ(empty.length, 0);
}

TEST_F(ManagedStringTest, Utf8ToUtf16AllocatesOnceForTheWorstCase) {
    std::string mixed;
    for (int i = 0; i < 200; ++i) mixed += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const int64_t before = AllocatorHub_LabelStats(kMemoryLabelTemp).blocks;
    ScriptStringView view{};
    Utf16Buffer_FromUtf8(&view, mixed.data(), mixed.size());
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelTemp).blocks, before + 1);
    EXPECT_EQ(view.length, 200 * 5);
    ReleaseView(view);
}

TEST_F(ManagedStringTest, MarshalledArgumentsKeepTheirLabelAndConvertToUtf8) {
    const std::u16string lone(1, char16_t{0xDC00});
    const std::u16string pair = u"\U0001F600";
    struct Case {
        ScriptStringView view;
        std::string utf8;
    };
    const Case cases[] = {
        {{nullptr, 5}, ""},
        {{u"xyz", 0}, ""},
        {{u"h\u00E9llo", 5}, "h\xC3\xA9llo"},
        {{pair.data(), 2}, "\xF0\x9F\x98\x80"},
        {{lone.data(), 1}, "\xEF\xBF\xBD"},
        {{u"a long argument that leaves the inline buffer", 45},
         "a long argument that leaves the inline buffer"},
    };
    for (const Case& c : cases) {
        ScriptStringView view = c.view;
        ScriptStringArg arg;
        ScriptStringArg_Init(&arg, &view);
        ScriptStringArg_Marshal(&arg);
        EXPECT_EQ(Text(arg.text), c.utf8);
        EXPECT_EQ(arg.text.label, kMemoryLabelTemp);
        ShortString_Destroy(arg.text);
    }
    ScriptStringView negative = {u"x", -1};
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, &negative);
    EXPECT_THROW(ScriptStringArg_Marshal(&arg), ScriptUnwind);
}

// An argument assigned straight into an engine string leaves what
// marshalling it and copying its text in leaves: the same text, the target's
// label, mode and capacity, for every start the target may be in (short,
// long, borrowed) and text of every kind around the inline size.
TEST_F(ManagedStringTest, ArgumentAssignedIntoAStringLeavesWhatMarshalAndCopyLeave) {
    const std::string longText(50, 'q');
    const char* const starts[] = {"", "old", "an old name that is longer than the inline buffer", nullptr};
    std::vector<std::u16string> texts = {u"",
                                         u"h\u00E9llo",
                                         u"\U0001F600",
                                         std::u16string(1, char16_t{0xDC00}),
                                         u"ends in \u00E9",
                                         u"a long argument that leaves the inline buffer"};
    for (size_t n : {1, 7, 8, 9, 16, 30, 31, 32, 40}) texts.push_back(std::u16string(n, u'x'));
    texts.push_back(std::u16string(30, u'x') + u"\u00E9");  // ASCII to the edge, then two bytes more
    texts.push_back(std::u16string(10, u'\u20AC'));         // 30 bytes from ten units
    constexpr MemoryLabel kNameLabel = 75;
    const auto prepare = [&](ShortString& s, const char* start) {
        ShortString_InitWithLabel(s, kNameLabel);
        if (start != nullptr)
            ShortString_Assign(s, start, std::strlen(start));
        else
            ShortString_SetExternal(s, longText.data(), longText.size());
    };
    for (const char* start : starts) {
        for (const std::u16string& text : texts) {
            for (const bool nullData : {false, true}) {
                if (nullData && !text.empty()) continue;
                ScriptStringView view{nullData ? nullptr : text.data(), static_cast<int32_t>(text.size())};
                ShortString expected, actual;
                prepare(expected, start);
                prepare(actual, start);
                ScriptStringArg arg;
                ScriptStringArg_Init(&arg, &view);
                ScriptStringArg_Marshal(&arg);
                ShortString_CopyFrom(expected, arg.text);
                ShortString_Destroy(arg.text);
                const int64_t blocks = AllocatorHub_LabelStats(kMemoryLabelTemp).blocks;
                ScriptString_AssignArgument(&actual, &view);
                const std::string where = std::string(start != nullptr ? start : "(borrowed)") + " <- " +
                                          std::to_string(text.size()) + " units";
                EXPECT_EQ(Text(actual), Text(expected)) << where;
                EXPECT_EQ(actual.label, kNameLabel) << where;
                EXPECT_EQ(actual.Mode(), expected.Mode()) << where;
                EXPECT_EQ(ShortString_Capacity(actual), ShortString_Capacity(expected)) << where;
                if (Text(actual).size() <= kShortStringInlineCapacity &&
                    actual.Mode() == ShortStringMode::Inline) {
                    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelTemp).blocks, blocks) << where;
                }
                ShortString_Destroy(expected);
                ShortString_Destroy(actual);
            }
        }
    }
    // No view is an empty text; a negative length raises before the target changes.
    ShortString target;
    prepare(target, "kept");
    ScriptString_AssignArgument(&target, nullptr);
    EXPECT_EQ(Text(target), "");
    ShortString_Assign(target, "kept", 4);
    const ScriptStringView negative{u"x", -1};
    EXPECT_THROW(ScriptString_AssignArgument(&target, &negative), ScriptUnwind);
    EXPECT_EQ(Text(target), "kept");
    ShortString_Destroy(target);
}

// Every placement of a non-ASCII unit among ASCII runs of every length (the
// runs are converted several units at a time): the bytes are the per-code-
// point encoding, and text that fits the string's own storage allocates
// nothing.
TEST_F(ManagedStringTest, MarshalledAsciiRunsAroundOtherUnitsKeepEveryByte) {
    struct Unit {
        std::u16string units;
        std::string utf8;
    };
    const Unit others[] = {
        {u"\u00E9", "\xC3\xA9"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD"},  // lone high surrogate
        {std::u16string(1, char16_t{0x0100}), "\xC4\x80"},      // low byte zero, high byte set
    };
    for (const Unit& other : others) {
        for (size_t before = 0; before <= 9; ++before) {
            for (size_t after = 0; after <= 9; ++after) {
                std::u16string units;
                std::string expected;
                for (size_t i = 0; i < before; ++i) {
                    units += static_cast<char16_t>('a' + i);
                    expected += static_cast<char>('a' + i);
                }
                units += other.units;
                expected += other.utf8;
                for (size_t i = 0; i < after; ++i) {
                    units += static_cast<char16_t>('A' + i);
                    expected += static_cast<char>('A' + i);
                }
                ScriptStringView view{units.data(), static_cast<int32_t>(units.size())};
                const int64_t blocks = AllocatorHub_LabelStats(kMemoryLabelTemp).blocks;
                ScriptStringArg arg;
                ScriptStringArg_Init(&arg, &view);
                ScriptStringArg_Marshal(&arg);
                EXPECT_EQ(Text(arg.text), expected) << before << " + " << after;
                if (expected.size() <= kShortStringInlineCapacity) {
                    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelTemp).blocks, blocks) << expected;
                }
                ShortString_Destroy(arg.text);
            }
        }
    }
}

// Text of every length around the inline size, each unit different, with
// the edge units 0x7F (still ASCII) and 0x80 (two bytes) at every place:
// both the direct assignment and marshalling give the per-unit encoding, so
// no unit is dropped, moved or narrowed when it should not be.
TEST_F(ManagedStringTest, ShortTextOfEveryLengthKeepsEveryUnitInPlace) {
    for (size_t length = 0; length <= 34; ++length) {
        std::u16string ascii;
        for (size_t i = 0; i < length; ++i) ascii += static_cast<char16_t>(i < 26 ? 'a' + i : 'A' + i - 26);
        std::vector<std::pair<std::u16string, std::string>> cases = {
            {ascii, std::string(ascii.begin(), ascii.end())}};
        for (size_t at = 0; at < length; ++at) {
            for (const char16_t edge : {char16_t{0x7F}, char16_t{0x80}}) {
                std::u16string units = ascii;
                units[at] = edge;
                std::string utf8(ascii.begin(), ascii.end());
                utf8.replace(at, 1, edge == 0x7F ? std::string("\x7F") : std::string("\xC2\x80"));
                cases.emplace_back(units, utf8);
            }
        }
        for (const auto& [units, expected] : cases) {
            ScriptStringView view{units.data(), static_cast<int32_t>(units.size())};
            ShortString assigned;
            ShortString_InitWithLabel(assigned, 75);
            ShortString_Assign(assigned, "old", 3);
            ScriptString_AssignArgument(&assigned, &view);
            EXPECT_EQ(Text(assigned), expected) << length;
            ShortString_Destroy(assigned);
            ScriptStringArg arg;
            ScriptStringArg_Init(&arg, &view);
            ScriptStringArg_Marshal(&arg);
            EXPECT_EQ(Text(arg.text), expected) << length;
            ShortString_Destroy(arg.text);
        }
    }
}

// A binding entry point with a string in and a string out: the output is
// written back on the error path too, before the raise.
void GreetEntryPoint(ScriptStringView* name, ScriptStringView* result) {
    ScriptStringArg in;
    ScriptStringArg_Init(&in, name);
    ScriptStringArg_Marshal(&in);
    ScriptStringArg out;
    ScriptStringArg_Init(&out, result);
    ScriptError error{};
    if (ShortString_IsEmpty(in.text)) {
        ShortString_Assign(out.text, "nobody", 6);
        Script_MakeArgumentError(&error, "Argument '%s' must not be empty", "name");
    } else {
        ShortString_Assign(out.text, "Hello, ", 7);
        ShortString_AppendString(out.text, in.text);
    }
    ShortString_Destroy(in.text);
    ScriptStringArg_WriteBack(&out);
    if (ScriptError_IsPending(error)) FatalError(&error);
}

TEST_F(ManagedStringTest, EntryPointsRoundTripTextThroughTheRuntime) {
    ScriptRuntimeApi_RegisterInternalCall("Orrery.Text::Greet", reinterpret_cast<void*>(&GreetEntryPoint));
    ScriptStringView name = {u"W\u00F6rld", 5};
    ScriptStringView result{};
    auto call = runtime.CallInternal<void>("Orrery.Text::Greet", &name, &result);
    EXPECT_EQ(call.exception, nullptr);
    ScriptObject* greeting = runtime.TakeStringResult(&result);
    EXPECT_EQ(StandInRuntime::StringView(greeting), std::u16string_view(u"Hello, W\u00F6rld"));

    ScriptStringView none = {nullptr, 0};
    auto raised = runtime.CallInternal<void>("Orrery.Text::Greet", &none, &result);
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "Argument 'name' must not be empty");
    EXPECT_EQ(Units(result), u"nobody");
    ReleaseView(result);
}

TEST_F(ManagedStringTest, EngineStringsBecomeManagedStrings) {
    ShortString s;
    ScriptObject* slot = nullptr;
    EXPECT_EQ(ShortString_ToScriptString(&slot, &s), &slot);
    EXPECT_EQ(slot, runtime.EmptyString());

    ShortString_Assign(s, "caf\xC3\xA9", 5);
    ShortString_ToScriptString(&slot, &s);
    EXPECT_EQ(StandInRuntime::StringView(slot), std::u16string_view(u"caf\u00E9"));
    ASSERT_FALSE(runtime.BarrierLog().empty());
    EXPECT_EQ(runtime.BarrierLog().back().slot, &slot);

    // The runtime refuses Latin-1 bytes; the fallback text is used instead.
    ShortString_Assign(s, "caf\xE9", 4);
    ShortString_ToScriptString(&slot, &s);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(StandInRuntime::StringView(slot), std::u16string_view(u""));
    ShortString_Destroy(s);
}

TEST_F(ManagedStringTest, AssignFromManagedLeavesTheTargetOnNull) {
    ShortString target;
    ShortString_Assign(target, "kept", 4);
    ScriptObject* slot = nullptr;
    ShortString_AssignFromScriptString(&target, &slot);
    EXPECT_EQ(Text(target), "kept");
    slot = Managed(u"replaced by a managed text longer than thirty-one");
    ShortString_AssignFromScriptString(&target, &slot);
    EXPECT_EQ(Text(target), "replaced by a managed text longer than thirty-one");
    EXPECT_EQ(target.label, kMemoryLabelString);
    ShortString_Destroy(target);
}

TEST_F(ManagedStringTest, StringArraysFromManaged) {
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.stringClass(), 3));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 0), Managed(u"a"));
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 2), Managed(u"b"));
    LabeledArray<ShortString> strings;
    LabeledArray_Init(strings, 40);
    ShortStringArray_EmplaceBackCStr(strings, std::vector<const char*>{"old"}.data());
    StringArrayFromManaged(&strings, &array);
    ASSERT_EQ(strings.count, 3u);
    EXPECT_EQ(Text(strings[0]), "a");
    EXPECT_EQ(Text(strings[1]), "");
    EXPECT_EQ(Text(strings[2]), "b");

    ScriptObject* none = nullptr;
    StringArrayFromManaged(&strings, &none);
    EXPECT_EQ(strings.count, 0u);
    OwningArray_Destroy(strings);
}

TEST_F(ManagedStringTest, MalformedStringArraysRaise) {
    LabeledArray<ShortString> strings;
    ScriptObject* ints = runtime.NewArray(runtime.int64Class(), 2);  // 8-byte elements, not references
    EXPECT_THROW(StringArrayFromManaged(&strings, &ints), ScriptUnwind);
    ScriptObject* lying = runtime.NewArray(runtime.stringClass(), 2);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(lying) + kScriptArrayLengthOffset) = 1000;
    EXPECT_THROW(StringArrayFromManaged(&strings, &lying), ScriptUnwind);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(lying) + kScriptArrayLengthOffset) = -1;
    EXPECT_THROW(StringArrayFromManaged(&strings, &lying), ScriptUnwind);
    EXPECT_EQ(strings.count, 0u);
    OwningArray_Destroy(strings);
}

TEST_F(ManagedStringTest, StringArraysToManagedAndBack) {
    LabeledArray<ShortString> strings;
    LabeledArray_Init(strings, 40);
    ScriptObject* slot = nullptr;
    StringArrayToManaged(&slot, &strings);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(slot), 0);

    for (const char* text : {"x", "", "\xC3\xA9t\xC3\xA9"}) ShortStringArray_EmplaceBackCStr(strings, &text);
    StringArrayToManaged(&slot, &strings);
    ASSERT_EQ(ScriptArray_RawLength(slot), 3);
    EXPECT_EQ(g_scriptRuntime.ScriptRuntime_ArrayElementClass(slot), runtime.stringClass());
    EXPECT_EQ(StandInRuntime::StringView(*ScriptArray_ReferenceSlot(slot, 0)), std::u16string_view(u"x"));
    EXPECT_EQ(*ScriptArray_ReferenceSlot(slot, 1), runtime.EmptyString());
    EXPECT_EQ(StandInRuntime::StringView(*ScriptArray_ReferenceSlot(slot, 2)),
              std::u16string_view(u"\u00E9t\u00E9"));

    // Bound, changed by the engine, written back into the same managed array.
    StringArrayBinding binding{};
    LabeledArray_Init(binding.strings, kMemoryLabelTemp);
    LabeledArray_Init(binding.secondStrings, kMemoryLabelTemp);
    binding.managedArray = slot;
    StringArrayFromManaged(&binding.strings, &slot);
    ShortString_Assign(binding.strings[1], "filled", 6);
    StringArrayBinding_Finish(&binding);
    EXPECT_EQ(StandInRuntime::StringView(*ScriptArray_ReferenceSlot(slot, 1)),
              std::u16string_view(u"filled"));
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
    OwningArray_Destroy(strings);
}

}  // namespace
}  // namespace orrery
