/*
 * Compares the encoder with the C library for every Unicode scalar value and decodes each result
 * back, then feeds the decoder stray and cut-off bytes. The first test needs a UTF-8 character
 * locale, which a scoped object switches on and later puts back; where that locale does not exist
 * the test is skipped. The second test works on fixed bytes and needs no locale.
 */
#include "core/strings/utf8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

namespace orrery {
namespace {

// The C library's own UTF-8 conversion is the independent reference.
class ScopedUtf8Locale {
public:
    ScopedUtf8Locale() {
        // A later setlocale call may overwrite the returned name, so it is copied into a string
        // before the switch.
        const char* previous = std::setlocale(LC_CTYPE, nullptr);
        previous_ = previous ? previous : "C";
        ok_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~ScopedUtf8Locale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_;
};

TEST(Utf8Test, EveryScalarValueRoundTripsAndMatchesTheCLibrary) {
    ScopedUtf8Locale locale;
    if (!locale.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // surrogates are not scalar values
        char ours[4];
        const char* end = Utf8EncodeCodePoint(cp, ours);
        char reference[MB_LEN_MAX];
        std::mbstate_t state{};
        // A value the library cannot convert gives (size_t)-1, which fails the length check before
        // any bytes are compared.
        const size_t referenceLength = std::wcrtomb(reference, static_cast<wchar_t>(cp), &state);
        ASSERT_EQ(static_cast<size_t>(end - ours), cp == 0 ? 1u : referenceLength) << std::hex << cp;
        ASSERT_EQ(std::memcmp(ours, reference, static_cast<size_t>(end - ours)), 0) << std::hex << cp;
        const char* cursor = ours;
        ASSERT_EQ(Utf8DecodeCodePoint(&cursor, end), cp);
        ASSERT_EQ(cursor, end);
    }
}

TEST(Utf8Test, StrayAndTruncatedBytesDecodeAsThemselvesOneByteAtATime) {
    struct Case {
        const char* name;
        std::string bytes;
        // Lets a row hold a whole sequence while the decoder sees only its start: E2 82 AC cut to
        // 2 bytes must give 0xE2 and advance by one.
        size_t limit;  // decode within the first `limit` bytes
        uint32_t expected;
        size_t advance;
    };
    const Case cases[] = {
        {"stray continuation", "\x80", 1, 0x80, 1},
        {"byte 248", "\xF8\x80\x80\x80", 4, 0xF8, 1},
        {"byte 255", "\xFF", 1, 0xFF, 1},
        {"two-byte lead at the end", "\xC3", 1, 0xC3, 1},
        {"three-byte lead, one byte short", std::string("\xE2\x82\xAC", 3), 2, 0xE2, 1},
        {"four-byte lead, two bytes short", std::string("\xF0\x9F\x98\x80", 4), 2, 0xF0, 1},
        {"continuation bytes are not tested", "\xC3\x41", 2, (0x03u << 6) | 0x01u, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* cursor = c.bytes.data();
        EXPECT_EQ(Utf8DecodeCodePoint(&cursor, c.bytes.data() + c.limit), c.expected);
        EXPECT_EQ(static_cast<size_t>(cursor - c.bytes.data()), c.advance);
    }
    // Zero-terminated text: the terminator ends a truncated sequence.
    const char terminated[] = "\xE2\x82";
    const char* cursor = terminated;
    // With no end given, E2 asks for two more bytes and the second is the terminator, so only the
    // lead is consumed.
    EXPECT_EQ(Utf8DecodeCodePoint(&cursor), 0xE2u);
    EXPECT_EQ(cursor, terminated + 1);
}

}  // namespace
}  // namespace orrery
