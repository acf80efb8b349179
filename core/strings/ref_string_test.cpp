#include "core/strings/ref_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr MemoryLabel kLabel = 90;

int64_t Blocks() { return AllocatorHub_LabelStats(kLabel).blocks; }

class RefStringTest : public ::testing::Test {
protected:
    void SetUp() override { InternedStringTable_Create(); }
    void TearDown() override { InternedStringTable_Destroy(); }
};

// FNV-1a 32 test vectors as published with the function.
TEST(InternedStringHashTest, PublishedVectors) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x811C9DC5u}, {"a", 0xE40C292Cu}, {"foobar", 0xBF9CF968u}, {"abc", 0x1A47E90Bu}};
    for (const Case& c : cases) EXPECT_EQ(InternedString_Hash(c.text, std::strlen(c.text)), c.hash) << c.text;
    EXPECT_EQ(0x1A47E90Bu % kInternedStringBucketCount, 5u);
    EXPECT_EQ(0x811C9DC5u % kInternedStringBucketCount, 3u);
}

// The hash runs several bytes per step: every length (each remainder of the
// step) and bytes above 0x7F give what the byte-at-a-time definition gives.
TEST(InternedStringHashTest, EveryLengthMatchesTheByteAtATimeDefinition) {
    char text[40];
    for (size_t i = 0; i < sizeof text; ++i) text[i] = static_cast<char>(0x61 + 37 * i);  // wraps past 0x7F
    for (size_t length = 0; length <= sizeof text; ++length) {
        uint32_t expected = 0x811C9DC5u;
        for (size_t i = 0; i < length; ++i) expected = (expected ^ static_cast<unsigned char>(text[i])) * 0x01000193u;
        EXPECT_EQ(InternedString_Hash(text, length), expected) << length;
    }
}

TEST_F(RefStringTest, TheTableHoldsEveryBuiltinStringShrunkToFit) {
    size_t strings = 0;
    for (const char* p = BuiltinStringBlock; p < BuiltinStringBlock + kBuiltinStringBlockSize;
         p += std::strlen(p) + 1) {
        ++strings;
        const std::string copy(p);
        EXPECT_EQ(InternedString_Find(g_internedStringTable, copy.c_str(), copy.size()), p) << copy;
    }
    EXPECT_EQ(BuiltinStringBlock[kBuiltinStringBlockSize - 1], '\0');
    size_t entries = 0;
    for (const auto& bucket : g_internedStringTable->buckets) {
        entries += bucket.count;
        if (!bucket.IsBorrowed()) {
            EXPECT_EQ(bucket.Capacity(), bucket.count);
        }
    }
    EXPECT_EQ(entries, strings);
    // The empty built-in string is the block's last byte, in bucket 3.
    const char* empty = InternedString_Find(g_internedStringTable, "", 0);
    EXPECT_EQ(empty, BuiltinStringBlock + kBuiltinStringBlockSize - 1);
    bool inBucket3 = false;
    for (const auto& entry : g_internedStringTable->buckets[3]) inBucket3 |= entry.text == empty;
    EXPECT_TRUE(inBucket3);
    EXPECT_EQ(InternedString_Find(g_internedStringTable, "abc", 3), nullptr);
    EXPECT_EQ(InternedString_Find(g_internedStringTable, nullptr, 0), nullptr);
}

// A hit compares the texts as NUL-terminated strings: a query whose first
// length bytes spell a built-in text but run on past them is not that text.
// Lengths span the word-at-a-time compare's cases (under a word, a word and
// a tail, two words and a tail).
TEST_F(RefStringTest, FindComparesAsNulTerminatedTexts) {
    struct Case {
        const char* buffer;
        uint64_t length;
        const char* found;  // null: not found
    };
    const Case cases[] = {
        {"Mesh", 4, "Mesh"},
        {"MeshX", 4, nullptr},
        {"Transform", 9, "Transform"},
        {"TransformX", 9, nullptr},
        {"m_LocalPosition", 15, "m_LocalPosition"},
        {"m_LocalPositionX", 15, nullptr},
        {"SkinnedMeshRenderer", 19, "SkinnedMeshRenderer"},
        {"SkinnedMeshRendererX", 19, nullptr},
        {"SkinnedMeshRenderes", 19, nullptr},
        {"Skinned", 7, nullptr},
    };
    for (const Case& c : cases) {
        const std::string copy(c.buffer);  // outside the built-in block
        const char* result = InternedString_Find(g_internedStringTable, copy.c_str(), c.length);
        if (c.found == nullptr) {
            EXPECT_EQ(result, nullptr) << c.buffer;
        } else {
            ASSERT_NE(result, nullptr) << c.buffer;
            EXPECT_TRUE(BuiltinStringBlock_Contains(result)) << c.buffer;
            EXPECT_STREQ(result, c.found);
        }
    }
}

TEST_F(RefStringTest, BuiltinTextsCostNoAllocationAndNoCount) {
    const int64_t before = Blocks();
    RefString a{};
    RefString_Assign(&a, "Transform", 9, kLabel);
    EXPECT_TRUE(BuiltinStringBlock_Contains(a.chars));
    EXPECT_EQ(Blocks(), before);
    RefString b{};
    RefString_CopyAssign(&b, &a);
    EXPECT_EQ(b.chars, a.chars);
    EXPECT_EQ(RefString_Count(&b), 0);
    RefString_Release(&a);
    RefString_Release(&b);
    EXPECT_EQ(a.chars, nullptr);
    EXPECT_EQ(Blocks(), before);
}

TEST_F(RefStringTest, CountedStringsShareByCopyAndFreeOnTheLastRelease) {
    const int64_t before = Blocks();
    RefString a{};
    RefString_Assign(&a, "player-name", 6, kLabel);  // only the first six bytes
    EXPECT_STREQ(a.chars, "player");
    EXPECT_EQ(Blocks(), before + 1);
    EXPECT_EQ(AllocatorHub_BlockSize(a.chars - 8), 6u + 9u);
    EXPECT_EQ(RefString_Count(&a), 1);
    MemoryLabel stored;
    std::memcpy(&stored, a.chars - 4, sizeof stored);
    EXPECT_EQ(stored, kLabel);

    RefString b{};
    RefString_CopyAssign(&b, &a);
    EXPECT_EQ(RefString_Count(&a), 2);
    RefString_Release(&a);
    EXPECT_EQ(Blocks(), before + 1);  // count 2 -> 1 frees nothing
    EXPECT_EQ(RefString_Count(&b), 1);
    RefString_Release(&b);
    EXPECT_EQ(Blocks(), before);

    // The same text assigned twice allocates twice: only copies share.
    RefString c{};
    RefString d{};
    RefString_Assign(&c, "player", 6, kLabel);
    RefString_Assign(&d, "player", 6, kLabel);
    EXPECT_NE(c.chars, d.chars);
    EXPECT_EQ(Blocks(), before + 2);
    RefString_Release(&c);
    RefString_Release(&d);
    EXPECT_EQ(Blocks(), before);
}

TEST_F(RefStringTest, EmptyTextsAndSelfAssignment) {
    const int64_t before = Blocks();
    // A zero-length text that is not the empty built-in string as a C string.
    RefString e{};
    RefString_Assign(&e, "xyz", 0, kLabel);
    EXPECT_FALSE(BuiltinStringBlock_Contains(e.chars));
    EXPECT_STREQ(e.chars, "");
    EXPECT_EQ(AllocatorHub_BlockSize(e.chars - 8), 9u);

    // Assigning a string its own characters or copying it onto itself keeps it alive.
    RefString s{};
    RefString_Assign(&s, "scoreboard", 10, kLabel);
    RefString_Assign(&s, s.chars, 5, kLabel);
    EXPECT_STREQ(s.chars, "score");
    RefString_CopyAssign(&s, &s);
    EXPECT_EQ(RefString_Count(&s), 1);
    EXPECT_STREQ(s.chars, "score");
    RefString_Release(&s);
    RefString_Release(&e);
    EXPECT_EQ(Blocks(), before);
    RefString none{};
    RefString_Release(&none);
    RefString_CopyAssign(&none, &none);
    EXPECT_EQ(none.chars, nullptr);
}

}  // namespace
}  // namespace orrery
