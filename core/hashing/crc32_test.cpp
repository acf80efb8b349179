/*
 * Compares Crc32_Hash with fixed check values, then with the system zlib's crc32 over 2000
 * generated names.
 */
#include "core/hashing/crc32.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace orrery {
namespace {

TEST(Crc32Test, PublishedCheckValues) {
    EXPECT_EQ(Crc32_Hash("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32_Hash("abc", 3), 0x352441C2u);
    EXPECT_EQ(Crc32_Hash("", 0), 0u);
}

// Against the system's zlib, loaded at run time so the build needs no header.
TEST(Crc32Test, MatchesZlibOnRandomNames) {
    void* zlib = dlopen("libz.so.1", RTLD_NOW);
    if (zlib == nullptr) GTEST_SKIP() << "libz.so.1 not available";
    using Crc32Fn = unsigned long (*)(unsigned long, const unsigned char*, unsigned int);
    // The cast must match zlib's C signature, whose result is an unsigned long; the comparison
    // below narrows it to 32 bits.
    auto crc32 = reinterpret_cast<Crc32Fn>(dlsym(zlib, "crc32"));
    ASSERT_NE(crc32, nullptr);
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 39, so both loops of the hash are reached: 39 bytes make four
        // 8-byte folds and seven single steps.
        std::string name(random() % 40, '\0');
        for (char& c : name) c = static_cast<char>(32 + random() % 95);
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
        EXPECT_EQ(Crc32_Hash(name.data(), name.size()),
                  static_cast<uint32_t>(crc32(0, bytes, static_cast<unsigned>(name.size()))))
            << name;
    }
    dlclose(zlib);
}

}  // namespace
}  // namespace orrery
