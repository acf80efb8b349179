// Validation kinds and their messages, and the buffer-range check of draw
// arguments with its four checks in order.
#include "gfx/textures/validation.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The fixed name gives the tests a text to look for in each message.
struct NamedObject : EngineObject {
    NamedObject() : EngineObject(1) {}
    const char* GetName() const override { return "Bricks"; }
};

TEST(FormatValidationError, KindsOneToFifteenEachHaveTheirOwnMessage) {
    NamedObject object;
    std::set<std::string> texts;
    for (int32_t kind = 1; kind <= 15; ++kind) {
        ValidationError error;
        EXPECT_FALSE(FormatValidationError(kind, &object, "SetPixels", &error));
        EXPECT_TRUE(error.pending);
        EXPECT_NE(error.message.find("SetPixels"), std::string::npos) << kind;
        EXPECT_NE(error.message.find("Bricks"), std::string::npos) << kind;
        texts.insert(error.message);
    }
    // Operation and object are the same for each kind and a set drops duplicates, so 15 entries
    // mean that the 15 texts differ by kind.
    EXPECT_EQ(texts.size(), 15u);
}

TEST(FormatValidationError, ValidAndUnknownKindsLeaveTheErrorAlone) {
    NamedObject object;
    // 16 is the first value past the kinds and -1 lies below them. 0 leaves the error untouched as
    // they do, but answers true.
    for (const int32_t kind : {0, 16, -1}) {
        ValidationError error;
        error.message = "before";
        EXPECT_EQ(FormatValidationError(kind, &object, "Op", &error), kind == 0);
        EXPECT_FALSE(error.pending);
        EXPECT_EQ(error.message, "before");
    }
}

TEST(CheckDataRange, ChecksRunInOrderAndTheRangeCannotWrap) {
    GpuBuffer four{4, 12, {1, 1}, kGpuBufferUsageIndirectArgs};  // 48 bytes
    GpuBuffer two{2, 16, {2, 1}, kGpuBufferUsageIndirectArgs};   // 32 bytes
    GpuBuffer odd{2, 6, {3, 1}, kGpuBufferUsageIndirectArgs};
    GpuBuffer plain{4, 12, {4, 1}, 0};
    struct Case {
        const GpuBuffer* buffer;
        uint32_t offset, count, size;
        const char* fragment;  // null: passes
    };
    // Offset plus range may reach the buffer's size but not pass it: 32 + 16 = 48 passes, 36 + 16
    // = 52 fails. In 32 bits 0xFFFFFFF0 + 16 would wrap to 0 and 0xFFFFFFFF x 0xFFFFFFFF to 1, so
    // those two rows fail only if the arithmetic is done in 64 bits.
    const Case cases[] = {
        {&four, 32, 16, 1, nullptr},
        {nullptr, 0, 16, 1, "buffer is null"},
        {&four, 36, 16, 1, "offset 36"},
        {&four, 0xFFFFFFF0u, 16, 1, "offset 4294967280"},
        {&four, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, "offset 0"},
        {&plain, 3, 1, 1, "not created for indirect"},  // usage first, before the bad offset
        {&odd, 2, 1, 1, "stride 6"},                    // stride before the offset
        {&four, 6, 1, 1, "offset 6 is not"},
        {&two, 8, 20, 1, nullptr},
        {&two, 16, 20, 1, "offset 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A capture per case keeps the counts apart, so exactly one entry shows that checking
        // stopped at the first failure.
        LogCapture log;
        EXPECT_EQ(CheckDataRange(c.buffer, c.offset, c.count, c.size, "DrawIndirect"),
                  c.fragment == nullptr);
        if (c.fragment == nullptr) {
            EXPECT_EQ(log.Count(), 0u);
        } else {
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(c.fragment));
            EXPECT_TRUE(log.Contains("DrawIndirect"));
        }
    }
}

}  // namespace
}  // namespace orrery
