/*
 * Drives the string through its free functions and checks the text, the mode bits, the label and
 * the allocator's counters. Most tests build strings with the Str guard and read them back with
 * Text. Those that use a bare ShortString must call ShortString_Destroy once it owns heap storage.
 * Allocation checks read a label's counters before and after a step and compare the difference, so
 * earlier allocations under that label do not matter.
 */
#include "core/strings/short_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace orrery {
namespace {

// Built from pointer and size, not as a C string, so text after an embedded zero byte still takes
// part in comparisons.
std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

// Owns a ShortString for the length of a test.
struct Str {
    ShortString s;
    // The label must be set before the assignment, since heap storage for a long text is allocated
    // under it.
    explicit Str(MemoryLabel label = kMemoryLabelString, const std::string& text = "") {
        ShortString_InitWithLabel(s, label);
        ShortString_Assign(s, text.data(), text.size());
    }
    // Releases whatever the string owns at that point. Pass a Str by reference: a copy would hold
    // the same heap pointer and release it a second time.
    ~Str() { ShortString_Destroy(s); }
};

// Uses the member initialisers alone at first: a ShortString declared without any Init call is
// already a valid empty string.
TEST(ShortStringTest, EmptyStringLayout) {
    ShortString s;
    unsigned char bytes[40];
    std::memcpy(bytes, &s, sizeof bytes);
    EXPECT_EQ(bytes[0], 0);
    // The last byte holds 31 - length, so an empty string has 31 there, not 0.
    EXPECT_EQ(bytes[31], 31);
    EXPECT_EQ(s.label, 75);
    EXPECT_EQ(ShortString_Size(s), 0u);
    EXPECT_TRUE(ShortString_IsEmpty(s));
    ShortString_InitWithLabel(s, 9);
    EXPECT_EQ(s.label, 9);
    EXPECT_EQ(s.Mode(), ShortStringMode::Inline);
}

TEST(ShortStringTest, InlineUpTo31CharactersThenHeapStorage) {
    // 31 and 32 sit on either side of the inline limit; 62 and 63 sit around twice that limit.
    for (size_t length : {0, 1, 30, 31, 32, 62, 63, 200}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'q');
        const MemoryLabelStats before = AllocatorHub_LabelStats(60);
        Str str(60, text);
        EXPECT_EQ(Text(str.s), text);
        EXPECT_EQ(ShortString_CStr(str.s)[length], 0);
        if (length <= 31) {
            EXPECT_EQ(str.s.Mode(), ShortStringMode::Inline);
            // At length 31 this byte is 31 - 31 = 0 and also serves as the terminator read above.
            EXPECT_EQ(str.s.LastByte(), 31 - length);
            EXPECT_EQ(AllocatorHub_LabelStats(60).blocks, before.blocks);
        } else {
            EXPECT_EQ(str.s.Mode(), ShortStringMode::Heap);
            EXPECT_EQ(str.s.LastByte() >> 6, 1);
            // Assigning to a fresh string reserves exactly the length; the doubling seen in the
            // append tests does not apply here.
            EXPECT_EQ(str.s.heap.capacity, length);
            EXPECT_EQ(str.s.heap.length, length);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(str.s.heap.pointer) % 16, 0u);
            const MemoryLabelStats during = AllocatorHub_LabelStats(60);
            EXPECT_EQ(during.blocks - before.blocks, 1);
            // Storage is capacity + 1 bytes because of the terminator, so 32 characters count as
            // 33 bytes.
            EXPECT_EQ(during.bytes - before.bytes, static_cast<int64_t>(length + 1));
        }
    }
}

TEST(ShortStringTest, AppendingTo31CharactersMovesToCapacity62) {
    Str str(75, std::string(31, 'a'));
    EXPECT_EQ(str.s.LastByte(), 0);
    // The text needs room for 32 characters, but the capacity becomes twice the old one: 2 * 31 =
    // 62.
    ShortString_Append(str.s, "b", 1);
    EXPECT_EQ(str.s.Mode(), ShortStringMode::Heap);
    EXPECT_EQ(ShortString_Capacity(str.s), 62u);
    EXPECT_EQ(Text(str.s), std::string(31, 'a') + "b");
    // The mode byte kept the low six bits of the inline length byte (0).
    EXPECT_EQ(str.s.LastByte(), 64);

    Str pushed(75, std::string(31, 'a'));
    ShortString_PushBackChar(pushed.s, 'c');
    EXPECT_EQ(ShortString_Capacity(pushed.s), 64u);  // twice the new length
    // U+20AC takes three UTF-8 bytes, which brings the length from 32 to 35, still within the
    // capacity of 64.
    ShortString_AppendCodePoint(pushed.s, 0x20AC);
    EXPECT_EQ(Text(pushed.s), std::string(31, 'a') + "c\xE2\x82\xAC");
}

TEST(ShortStringTest, OwnTextIsAssignedAndAppendedWithoutACopy) {
    // 20 characters start inline and 40 start on the heap, so both kinds of storage are read and
    // written at once.
    for (size_t length : {20, 40}) {
        SCOPED_TRACE(length);
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        Str str(61, text);
        const char* before = ShortString_CStr(str.s);
        const MemoryLabelStats stats = AllocatorHub_LabelStats(61);
        // The source lies inside the destination. Ten characters fit the present storage, so the
        // pointer must stay the same, even for the heap string, which does not go back to inline.
        ShortString_Assign(str.s, ShortString_CStr(str.s) + 3, 10);
        EXPECT_EQ(Text(str.s), text.substr(3, 10));
        EXPECT_EQ(ShortString_CStr(str.s), before);
        EXPECT_EQ(AllocatorHub_LabelStats(61).bytes, stats.bytes);

        ShortString_Assign(str.s, text.data(), text.size());
        // The source is the string's own text while its storage has to grow, so the old characters
        // must stay readable until they are copied. From 20 characters, 40 exceed 31 and the
        // capacity becomes 62; from 40, 80 exceed 40 and it becomes 80.
        ShortString_Append(str.s, ShortString_CStr(str.s), ShortString_Size(str.s));
        EXPECT_EQ(Text(str.s), text + text);
        EXPECT_EQ(ShortString_Capacity(str.s), length == 20 ? 62u : 80u);
        // Grows again in both rounds: 80 characters do not fit 62, and 160 do not fit 80.
        ShortString_AppendString(str.s, str.s);
        EXPECT_EQ(Text(str.s), text + text + text + text);
    }
}

// Every inline length, from outside and from the string's own text shifted
// either way (the inline copy moves fixed-size pieces that may overlap).
TEST(ShortStringTest, InlineAssignOfEveryLengthFromOutsideAndFromItself) {
    // Distinct bytes make a copy that is off by one position, or that reads bytes already
    // overwritten, show up in the result.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 distinct bytes
    for (size_t length = 0; length <= kShortStringInlineCapacity; ++length) {
        SCOPED_TRACE(length);
        Str outside(kMemoryLabelString, "previous");
        ShortString_Assign(outside.s, alphabet.data(), length);
        EXPECT_EQ(Text(outside.s), alphabet.substr(0, length));

        for (size_t from : {size_t{0}, size_t{1}, size_t{5}}) {
            // The source must stay within the 31 characters of the string: from 5, the longest
            // length tried is 26.
            if (from + length > kShortStringInlineCapacity) continue;
            Str own(kMemoryLabelString, alphabet.substr(0, kShortStringInlineCapacity));
            ShortString_Assign(own.s, ShortString_CStr(own.s) + from, length);  // shifted down
            EXPECT_EQ(Text(own.s), alphabet.substr(from, length)) << "from " << from;
        }
    }
}

TEST(ShortStringTest, ExternalCharactersAreNeverWrittenOrFreed) {
    // A writable local array, so a stray write would show in the final comparison.
    char external[] = "external characters that are longer than thirty-one";
    const std::string original = external;
    const size_t length = original.size();
    auto makeExternal = [&](Str& str) { ShortString_SetExternal(str.s, external, length); };

    Str assigned;
    makeExternal(assigned);
    EXPECT_EQ(assigned.s.Mode(), ShortStringMode::External);
    EXPECT_EQ(Text(assigned.s), original);
    // Three characters fit inline, so the string leaves external mode without needing heap
    // storage.
    ShortString_Assign(assigned.s, "new", 3);
    EXPECT_EQ(assigned.s.Mode(), ShortStringMode::Inline);
    EXPECT_EQ(Text(assigned.s), "new");

    Str appended;
    makeExternal(appended);
    ShortString_Append(appended.s, "!", 1);
    EXPECT_EQ(Text(appended.s), original + "!");
    EXPECT_NE(ShortString_CStr(appended.s), external);

    Str resized;
    makeExternal(resized);
    // Shortening also has to leave the lender's text alone: writing a terminator at offset 5 in
    // place would cut the original, so the first five characters are copied.
    ShortString_Resize(resized.s, 5);
    EXPECT_EQ(Text(resized.s), original.substr(0, 5));

    Str shortExternal;
    // Eight characters would fit inline, yet the string only refers to them until a change. The
    // push then copies them and adds the ninth character inline.
    ShortString_SetExternal(shortExternal.s, external, 8);
    ShortString_PushBackChar(shortExternal.s, '#');
    EXPECT_EQ(shortExternal.s.Mode(), ShortStringMode::Inline);
    EXPECT_EQ(Text(shortExternal.s), original.substr(0, 8) + "#");

    Str inserted;
    makeExternal(inserted);
    ShortString_InsertText(inserted.s, 0, ">", 1);
    EXPECT_EQ(Text(inserted.s), ">" + original);

    EXPECT_EQ(std::string(external), original);  // and ~Str frees none of it
}

TEST(ShortStringTest, EqualityAndOrderByBytes) {
    struct Case {
        std::string a, b;
        bool equal, less;
    };
    // The strings with zero bytes are built with an explicit length of 3 and differ only after the
    // zero, so a comparison that stops there would call them equal. Byte 0xC3 is 195 unsigned and
    // sorts after 'z' (122); as a signed char it would be -61 and sort before it.
    for (const Case& c :
         {Case{"ab", "abc", false, true}, Case{"abc", "ab", false, false}, Case{"ab", "ab", true, false},
          Case{"", "a", false, true}, Case{std::string("a\0b", 3), std::string("a\0c", 3), false, true},
          Case{"\xC3", "z", false, false}}) {
        SCOPED_TRACE(c.a + " / " + c.b);
        Str a(kMemoryLabelString, c.a), b(kMemoryLabelString, c.b);
        EXPECT_EQ(ShortString_Equals(a.s, b.s), c.equal);
        EXPECT_EQ(ShortString_Less(a.s, b.s), c.less);
    }
}

TEST(ShortStringTest, WritablePointersNeverReachBorrowedText) {
    char external[] = "borrowed characters that are longer than thirty-one";
    const std::string original = external;
    // The short length ends up in inline storage and the full one on the heap, covering both
    // places a borrowed text can be copied to.
    for (size_t length : {size_t{8}, original.size()}) {
        SCOPED_TRACE(length);
        Str str;
        ShortString_SetExternal(str.s, external, length);
        // This call moves the text into the string's own storage; the call for the end must then
        // find it there and not move it again, or the two pointers would not form a range.
        char* begin = ShortString_WritableBegin(str.s);
        char* end = ShortString_WritableEnd(str.s);
        EXPECT_NE(str.s.Mode(), ShortStringMode::External);
        // An ASSERT, because the next check walks from begin to end and needs a valid range.
        ASSERT_EQ(static_cast<size_t>(end - begin), length);
        EXPECT_EQ(std::string(begin, end), original.substr(0, length));
        *begin = '#';
        EXPECT_EQ(Text(str.s)[0], '#');
        EXPECT_EQ(std::string(external), original);
    }
    Str owned(kMemoryLabelString, "own");
    // A string that already owns its characters keeps its storage, so the writable pointer equals
    // the readable one.
    EXPECT_EQ(ShortString_WritableBegin(owned.s), ShortString_CStr(owned.s));
    EXPECT_EQ(ShortString_WritableEnd(owned.s), ShortString_CStr(owned.s) + 3);
}

TEST(ShortStringTest, FormatCutsAt10240CharactersAndCarriesLabel1) {
    // Starts with heap storage under label 80, which has to be released under that label before
    // the string takes label 1.
    Str str(80, std::string(40, 'x'));
    const std::string longText(20000, 'z');
    ShortString_Format(str.s, "%s", longText.c_str());
    EXPECT_EQ(ShortString_Size(str.s), 10240u);
    EXPECT_EQ(Text(str.s), longText.substr(0, 10240));
    EXPECT_EQ(str.s.label, kMemoryLabelTemp);

    // The string now holds the long text under label 1, so this also covers formatting over an
    // earlier result.
    ShortString_Format(str.s, "%d-%s", 42, "x");
    EXPECT_EQ(Text(str.s), "42-x");
    ShortString_Format(str.s, "%s", "");
    EXPECT_TRUE(ShortString_IsEmpty(str.s));

    // A wide character the C locale cannot convert is an output error.
    Str failed(80, "previous");
    const wchar_t unconvertible[] = {0x100, 0};
    ShortString_Format(failed.s, "%ls", unconvertible);
    // The earlier text must not survive a failed call, and the label changes on this path too.
    EXPECT_TRUE(ShortString_IsEmpty(failed.s));
    EXPECT_EQ(failed.s.label, kMemoryLabelTemp);
}

TEST(ShortStringTest, MoveAssignStealsOnlyUnderTheSameLabel) {
    const std::string longText(50, 'm');
    {
        // Equal labels: the heap pointer itself changes hands. The source must then become inline,
        // or both destructors would release the same block.
        Str source(70, longText);
        Str destination(70, "old");
        const char* storage = ShortString_CStr(source.s);
        ShortString_MoveAssign(destination.s, source.s);
        EXPECT_EQ(ShortString_CStr(destination.s), storage);
        EXPECT_TRUE(ShortString_IsEmpty(source.s));
        EXPECT_EQ(source.s.Mode(), ShortStringMode::Inline);
    }
    {
        // Different labels: the block cannot be handed over, because it would later be released
        // under the wrong label. The text is copied into a block under 72 and the block under 71
        // is released, hence one less and one more.
        Str source(71, longText);
        Str destination(72, "old");
        const MemoryLabelStats sourceBefore = AllocatorHub_LabelStats(71);
        const MemoryLabelStats destinationBefore = AllocatorHub_LabelStats(72);
        ShortString_MoveAssign(destination.s, source.s);
        EXPECT_EQ(Text(destination.s), longText);
        EXPECT_EQ(destination.s.label, 72);
        EXPECT_EQ(AllocatorHub_LabelStats(71).blocks, sourceBefore.blocks - 1);
        EXPECT_EQ(AllocatorHub_LabelStats(72).blocks, destinationBefore.blocks + 1);
        EXPECT_TRUE(ShortString_IsEmpty(source.s));
    }
    {
        // An inline source has no block to hand over. The destination gives up its heap block
        // instead of keeping it for the short text, so its label counts one block less.
        Str source(73, "inline text");
        Str destination(74, longText);
        const MemoryLabelStats destinationBefore = AllocatorHub_LabelStats(74);
        ShortString_MoveAssign(destination.s, source.s);
        EXPECT_EQ(Text(destination.s), "inline text");
        EXPECT_EQ(AllocatorHub_LabelStats(74).blocks, destinationBefore.blocks - 1);
        // A move onto itself must keep the text; emptying the source as usual would lose it.
        ShortString_MoveAssign(destination.s, destination.s);
        EXPECT_EQ(Text(destination.s), "inline text");
    }
}

TEST(ShortStringTest, ComparisonModes) {
    struct Case {
        std::string s;
        const char* text;
        int mode;
        int expected;
    };
    // The result is the difference of the first unequal bytes. When s ends first, its end counts
    // as 0, so "ab" against "abc" gives 0 - 'c' = -99; when the text ends first, the result is 1.
    // '[' and '{' differ by 32, as a capital and its small letter do, so they show that folding is
    // limited to A-Z. 0xE9 counts as 233, giving 233 - 101 = 132.
    const Case cases[] = {
        {"abc", "abc", 0, 0},     {"abc", "abd", 0, 'c' - 'd'},
        {"abc", "ab", 0, 1},      {"ab", "abc", 0, -'c'},
        {"", "", 0, 0},           {"ABC", "abc", 0, 'A' - 'a'},
        {"ABC", "abc", 1, 0},     {"Mesh[0]", "mesh[0]", 1, 0},
        {"[", "{", 1, '[' - '{'},                                // brackets are not folded
        {"@", "`", 1, '@' - '`'}, {"\xE9", "e", 0, 0xE9 - 'e'},  // unsigned bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s + " vs " + c.text);
        Str str(75, c.s);
        EXPECT_EQ(ShortString_Compare(str.s, c.text, c.mode), c.expected);
    }
    // As a C string this would read "ab", so equality has to take the stored size of 4 into
    // account.
    Str withZero(75, std::string("ab\0c", 4));
    EXPECT_FALSE(ShortString_EqualsCStr(withZero.s, "ab"));
    Str plain(75, "abc");
    EXPECT_TRUE(ShortString_EqualsCStr(plain.s, "abc"));
    EXPECT_FALSE(ShortString_EqualsCStr(plain.s, "abcd"));
    EXPECT_FALSE(ShortString_EqualsCStr(plain.s, "ab"));
}

TEST(ShortStringTest, SearchHelpers) {
    Str str(75, "one two one two");
    struct Find {
        const char* text;
        size_t position;
        size_t length;
        int64_t expected;
    };
    // The string has 15 characters, with "two" at 4 and 12. A search at 13 for 3 characters would
    // need 16, so it gives -1. An empty text is found at 15, the very end, but not at 16.
    for (Find f : {Find{"two", 0, 3, 4}, Find{"two", 5, 3, 12}, Find{"one", 9, 3, -1}, Find{"", 7, 0, 7},
                   Find{"two", 13, 3, -1}, Find{"x", 0, 1, -1}, Find{"", 16, 0, -1}, Find{"", 15, 0, 15}}) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(ShortString_FindText(str.s, f.text, f.position, f.length), f.expected);
    }
    // SIZE_MAX + 1 wraps to 0, so a bounds check that simply adds the two would let this position
    // through.
    EXPECT_EQ(ShortString_FindText(str.s, "o", SIZE_MAX, 1), -1);

    EXPECT_TRUE(Text_HasPrefix("Assets/x", 8, "Assets/", 0));
    EXPECT_FALSE(Text_HasPrefix("assets/x", 8, "Assets/", 0));
    // The capital is in the prefix here, so folding only the data would not be enough for a match.
    EXPECT_TRUE(Text_HasPrefix("assets/x", 8, "Assets/", 1));
    EXPECT_FALSE(Text_HasPrefix("Asset", 5, "Assets", 0));
    EXPECT_TRUE(Text_HasPrefix("", 0, "", 0));
    EXPECT_FALSE(Text_HasPrefix("", 0, "a", 0));
}

TEST(ShortStringTest, InsertTextFromOutsideAndFromItself) {
    Str str(75, "hello world");
    ShortString_InsertText(str.s, 5, ",", 1);
    EXPECT_EQ(Text(str.s), "hello, world");
    // The source lies behind the insertion point. Opening a gap of 5 shifts "world" from offset 7
    // to 12, so its bytes must be saved before the text moves.
    ShortString_InsertText(str.s, 0, ShortString_CStr(str.s) + 7, 5);  // "world" from itself
    EXPECT_EQ(Text(str.s), "worldhello, world");
    ShortString_InsertText(str.s, 100, "!", 1);  // past the end appends
    EXPECT_EQ(Text(str.s), "worldhello, world!");
    // 18 + 18 = 36 characters no longer fit inline, so the string moves to the heap while the
    // inserted text comes from its old inline buffer.
    ShortString_InsertText(str.s, 5, ShortString_CStr(str.s), ShortString_Size(str.s));  // grows, from itself
    EXPECT_EQ(Text(str.s), "worldworldhello, world!hello, world!");

    const std::string big(3000, 'b');
    Str large(75, big);
    ShortString_InsertText(large.s, 1, ShortString_CStr(large.s), 2500);  // heap temporary for the bytes
    EXPECT_EQ(Text(large.s), big + std::string(2500, 'b'));
    // The text needs 5500 characters; the capacity is twice the old 3000.
    EXPECT_EQ(ShortString_Capacity(large.s), 6000u);
}

TEST(ShortStringTest, TextBuilders) {
    LabeledArray<uint32_t> numbers;
    LabeledArray_Init(numbers, 20);
    // Starts with label 1 and some text, so the checks show that the builder replaces both.
    Str joined(1, "old");
    ShortString_JoinU32List(joined.s, numbers);
    EXPECT_EQ(Text(joined.s), "[]");
    // 4000000000 is above the largest signed 32-bit value and would print as negative if treated
    // as signed.
    for (uint32_t v : {1u, 22u, 4000000000u}) LabeledArray_PushBack(numbers, v);
    ShortString_JoinU32List(joined.s, numbers);
    EXPECT_EQ(Text(joined.s), "[1, 22, 4000000000]");
    EXPECT_EQ(joined.s.label, kMemoryLabelString);
    LabeledArray_FreeAndReset(numbers);

    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, 20);
    // Elements are written as characters, not numbers: the byte 120 appears as x.
    for (char c : std::string("xyz")) LabeledArray_PushBack(bytes, static_cast<uint8_t>(c));
    ShortString_JoinByteList(joined.s, bytes);
    EXPECT_EQ(Text(joined.s), "[x, y, z]");
    LabeledArray_FreeAndReset(bytes);

    Str concat(75, "Assets/texture");
    ShortStringView view;
    ShortString_AsView(concat.s, &view);
    // The view points into the string being rebuilt, so its characters must be kept until they are
    // copied. Only ".imported", the first 9 characters of the suffix, is added.
    ShortString_ConcatViewAndSuffix(concat.s, view, ".imported-file");
    EXPECT_EQ(Text(concat.s), "Assets/texture.imported");
    EXPECT_EQ(concat.s.label, kMemoryLabelTemp);

    Str a(75, "Camera"), c(75, "missing");
    Str out(75, "x");
    ShortString_Concat3(out.s, a.s, c.s);
    EXPECT_EQ(Text(out.s), "Camera (missing)");
    EXPECT_EQ(out.s.label, kMemoryLabelTemp);
}

TEST(ShortStringTest, ConstructionForms) {
    Str source(66, std::string(45, 's'));
    // A bare string: the construct calls overwrite it without releasing anything, so each heap
    // text needs a Destroy before the next construction.
    ShortString copy;
    ShortString_CopyConstruct(copy, source.s);
    EXPECT_EQ(copy.label, 66);
    EXPECT_EQ(Text(copy), Text(source.s));
    EXPECT_NE(ShortString_CStr(copy), ShortString_CStr(source.s));
    ShortString_Destroy(copy);
    ShortString_CopyConstructWithLabel(copy, source.s, 67);
    EXPECT_EQ(copy.label, 67);
    ShortString_CopyFrom(copy, copy);
    EXPECT_EQ(Text(copy), Text(source.s));
    ShortString_Destroy(copy);

    // Five characters stay inline and own nothing, so constructing over them below needs no
    // Destroy first.
    ShortString_ConstructFromBuffer(copy, "ab\0cd", 5, 68);
    EXPECT_EQ(Text(copy), std::string("ab\0cd", 5));
    const char* text = "from a pointer";
    EXPECT_EQ(ShortString_ConstructFromCStrRef(nullptr, 68, &text), nullptr);
    EXPECT_EQ(ShortString_ConstructFromCStrRef(&copy, 69, &text), &copy);
    EXPECT_EQ(Text(copy), text);
    EXPECT_EQ(copy.label, 69);
    ShortString_Destroy(copy);
}

TEST(ShortStringTest, ArraysOfStrings) {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, 21);
    const std::string longName(40, 'n');
    // Only the middle name is too long for inline storage, so the array holds exactly one string
    // with a heap block.
    for (const char* text : {"first", longName.c_str(), "third"})
        ShortStringArray_EmplaceBackCStr(names, &text);
    EXPECT_EQ(names.count, 3u);
    EXPECT_EQ(names[1].label, 21);
    EXPECT_EQ(Text(names[1]), longName);

    // A view destroys none of the lender's strings.
    LabeledArray<ShortString> view;
    LabeledArray_AssignView(view, names.data, names.data + names.count);
    // Resetting the view must neither destroy the strings nor release the storage, which still
    // belong to names.
    OwningArray_Reset(view);
    EXPECT_EQ(Text(names[1]), longName);

    // Moving to a label of another allocator copies each string under it.
    LabeledArray<ShortString> other;
    LabeledArray_Init(other, 3);
    const MemoryLabelStats before = AllocatorHub_LabelStats(21);
    // The strings carry label 21 themselves, so handing over the array's storage would not be
    // enough: each element has to end up under label 3.
    OwningArray_MoveAssign(other, names);
    EXPECT_EQ(Text(other[1]), longName);
    EXPECT_EQ(other[1].label, 3);
    EXPECT_EQ(AllocatorHub_LabelStats(21).blocks, before.blocks - 2);  // the long name and the storage
    // Destroys "first" and the long name, then closes the gap, which brings "third" to index 0.
    OwningArray_EraseRange(other, other.begin(), other.begin() + 2);
    EXPECT_EQ(Text(other[0]), "third");
    OwningArray_Reset(other);
}

TEST(ShortStringTest, CapacitiesPastTheAddressSpaceEndTheProcess) {
    // The statement runs in a child process, so the test itself goes on. A capacity of SIZE_MAX
    // plus the terminator wraps to 0 bytes, which must not pass as a small request.
    EXPECT_DEATH(
        {
            ShortString s;
            ShortString_Reserve(s, SIZE_MAX);
        },
        "Out of memory.*memory label 75");
    // Half of SIZE_MAX does not wrap when the terminator is added, so this covers a size that is
    // valid as a number but cannot be allocated.
    EXPECT_DEATH(
        {
            ShortString s;
            ShortString_Resize(s, SIZE_MAX / 2);
        },
        "Out of memory");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(ShortStringClear, EachModeAndArrayAppend) {
    ShortString inlineText;
    ShortString_Assign(inlineText, "abc", 3);
    ShortString_Clear(inlineText);
    EXPECT_EQ(ShortString_Size(inlineText), 0u);
    EXPECT_EQ(inlineText.LastByte(), 31);

    ShortString heap;
    const std::string longText(40, 'x');
    ShortString_Assign(heap, longText.data(), longText.size());
    char* buffer = heap.heap.pointer;
    ShortString_Clear(heap);
    EXPECT_EQ(heap.Mode(), ShortStringMode::Heap);
    EXPECT_EQ(heap.heap.pointer, buffer);
    EXPECT_STREQ(ShortString_CStr(heap), "");
    // Clearing keeps the heap buffer for reuse, so the string still has to be destroyed. The
    // inline and external strings in this test own nothing and need no such call.
    ShortString_Destroy(heap);

    ShortString external;
    ShortString_SetExternal(external, "outside", 7);
    ShortString_Clear(external);
    EXPECT_EQ(external.Mode(), ShortStringMode::Inline);
    EXPECT_EQ(ShortString_Size(external), 0u);

    LabeledArray<ShortString> array;
    LabeledArray_Init(array, 40);
    ShortString first;
    ShortString_Assign(first, longText.data(), longText.size());
    ShortStringArray_Append(array, first);
    // The argument refers into the array's own storage, so when growth moves that storage the
    // source has to be found again at its new place.
    for (int i = 0; i < 8; ++i) ShortStringArray_Append(array, array[0]);  // source moves as the array grows
    EXPECT_EQ(array.count, 9u);
    EXPECT_EQ(std::string(ShortString_CStr(array[8])), longText);
    // The copy takes the array's label, not the 75 of the string it came from.
    EXPECT_EQ(array[8].label, 40);
    OwningArray_Destroy(array);
    ShortString_Destroy(first);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(ShortStringTest, CopyConstructFromItselfKeepsTheText) {
    ShortString s;
    ShortString_InitEmptyLabel75(s);
    EXPECT_EQ(s.label, 75);
    const char text[] = "a string longer than the inline thirty-one bytes";
    ShortString_Assign(s, text, sizeof(text) - 1);
    // Construction normally treats the destination as raw memory. Here it is also the source, so
    // resetting it first would lose the pointer to the text.
    ShortString_CopyConstruct(s, s);
    EXPECT_STREQ(ShortString_CStr(s), text);
    ShortString_Destroy(s);
}

}  // namespace
}  // namespace orrery
