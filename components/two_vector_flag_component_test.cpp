/*
 * Checks the component's defaults, its type descriptor and its exact binary form. Each test builds
 * components through the factory function, and the binary test writes a filled one, compares the
 * bytes, then feeds the part after the owner to a second component. That second one starts from
 * the defaults, so matching values must have come from the stream.
 */
#include "components/two_vector_flag_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Owns one component for a test's scope and, inside this namespace, hides the engine class of the
// same name. The destructor runs before the block is released, under the label 42 it was allocated
// with.
struct Component {
    Component() : c(static_cast<TwoVectorFlagComponent*>(TwoVectorFlagComponent_Create(42, 0))) {}
    ~Component() {
        c->~TwoVectorFlagComponent();
        MemoryLabel_Release(c, 42, __FILE__, __LINE__);
    }
    TwoVectorFlagComponent* c;
};

// The values differ from the defaults and from each other, and the flag becomes 0 where a reset
// gives 1, so a skipped or swapped field shows up.
void Fill(TwoVectorFlagComponent* c) {
    const float a[3] = {1.5f, -2.0f, 3.0f}, b[3] = {4.0f, 5.0f, 6.0f};
    std::memcpy(c->vector1, a, sizeof(a));
    std::memcpy(c->vector2, b, sizeof(b));
    c->flag = 0;
}

TEST(TwoVectorFlagComponent, DefaultsAndTypeDescriptor) {
    Component x;
    EXPECT_EQ(x.c->flag, 1);
    EXPECT_EQ(x.c->vector1[2], kTwoVectorFlagVector1Default[2]);
    EXPECT_EQ(x.c->vector2[0], kTwoVectorFlagVector2Default[0]);
    EXPECT_EQ(x.c->ClassDescriptor(), TwoVectorFlagComponent_GetTypeDescriptor());
    EXPECT_STREQ(TwoVectorFlagComponent_GetTypeDescriptor()->name, kTwoVectorFlagComponentTypeName);
}

// The bytes as Python's struct.pack('<iq3f3f?3x', 0, 0, 1.5, -2, 3, 4, 5, 6, False) gives them.
TEST(TwoVectorFlagComponent, BinaryFormIsFortyBytesWithThreeZeroBytesAfterTheFlag) {
    Component x;
    Fill(x.c);
    WriterFixture w;
    TwoVectorFlagComponent_TransferWrite(x.c, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    const std::vector<uint8_t> expected = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                           0,    0,    0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x00, 0xc0,
                                           0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00,
                                           0xa0, 0x40, 0x00, 0x00, 0xc0, 0x40, 0,    0,    0,    0};
    EXPECT_EQ(bytes, expected);

    // Without the owner: the same fields from offset 0, the owner untouched.
    GameEntity* marker = reinterpret_cast<GameEntity*>(uintptr_t{0x10});
    Component copy;
    copy.c->owner = marker;
    // The owner takes the first 12 bytes, leaving 40 - 12 = 28 for the vectors, flag and padding.
    const std::vector<uint8_t> body(bytes.begin() + 12, bytes.end());
    ReaderFixture r(body, 0, kStreamFlagSkipOwner);
    TwoVectorFlagComponent_TransferRead(copy.c, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.c->owner, marker);
    EXPECT_EQ(copy.c->vector1[1], -2.0f);
    EXPECT_EQ(copy.c->vector2[2], 6.0f);
    EXPECT_EQ(copy.c->flag, 0);
    // The marker is not a real entity, so it is cleared before the component is destroyed.
    copy.c->owner = nullptr;
}

}  // namespace
}  // namespace orrery
