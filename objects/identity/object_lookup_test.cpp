/*
 * Checks that ObjectPath_Normalize turns backslashes into slashes, except in a leading server
 * prefix, and leaves inputs under three characters alone.
 */
#include "objects/identity/object_lookup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

TEST(ObjectPathNormalize, BackslashesBecomeSlashesOutsideAServerPrefix) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"\\", "\\"},
        {"\\\\", "\\\\"},                              // two backslashes alone
        {"a\\b", "a/b"},                              // three characters
        {"ab", "ab"},                                 // shorter than 3: unchanged
        {"Assets\\Textures\\wood.png", "Assets/Textures/wood.png"},
        {"\\\\server\\share\\dir\\f", "\\\\server\\share/dir/f"},
        {"\\\\server", "\\\\server"},                 // no backslash after the server
        {"\\\\\\x\\y", "\\\\\\x/y"},                  // the third backslash ends the prefix
        {"\\a\\b", "/a/b"},
        {"already/fine", "already/fine"},
    };
    for (const auto& c : cases) EXPECT_EQ(ObjectPath_Normalize(c.in, std::strlen(c.in)), c.out) << c.in;
    // A null pointer yields an empty string even when the length passed is not zero.
    EXPECT_EQ(ObjectPath_Normalize(nullptr, 5), "");
    // The length bounds the input, not a terminator: the backslash after the zero byte is
    // converted too. The expected string needs its explicit 5, since a bare literal would end at
    // "a/".
    const char embedded[] = {'a', '\\', '\0', '\\', 'b'};
    EXPECT_EQ(ObjectPath_Normalize(embedded, sizeof embedded), std::string("a/\0/b", 5));
}

}  // namespace
}  // namespace orrery
