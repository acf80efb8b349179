/*
 * Checks the labelled allocator through the counters that the hub keeps per label. Tests that
 * measure a label read its counters first and compare differences, so blocks already held under
 * that label do not disturb the result. Blocks go back under the label they were taken with, and a
 * counter that returns to its starting value shows that the release was booked correctly.
 */
#include "core/memory/memory_label.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "services/memory/temp_allocator.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(OperatorNewTest, AllocatesUnderLabel12AndSizeZeroGivesFourBytes) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kMemoryLabelNewDelete);
    // Sizes through a volatile so the compiler does not judge the calls.
    volatile size_t zeroSize = 0;
    volatile size_t hugeSize = SIZE_MAX - 3;
    void* zero = ::operator new(zeroSize);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(AllocatorHub_BlockSize(zero), 4u);
    std::memset(zero, 0xEE, 4);
    auto* ints = new int[10];
    EXPECT_EQ(AllocatorHub_BlockSize(ints), 40u);
    const MemoryLabelStats during = AllocatorHub_LabelStats(kMemoryLabelNewDelete);
    EXPECT_EQ(during.blocks - before.blocks, 2);
    // 44 is the 4 bytes given for the request of zero plus 40 for the ten ints; the counter takes
    // in no overhead.
    EXPECT_EQ(during.bytes - before.bytes, 44);
    ::operator delete(zero);
    delete[] ints;
    EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelNewDelete).blocks, before.blocks);

    struct alignas(128) Wide {
        char bytes[128];
    };
    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    delete wide;
    LogCapture log;  // each refused size is also reported
    EXPECT_THROW((void)::operator new(hugeSize), std::bad_alloc);
    EXPECT_EQ(::operator new(hugeSize, std::nothrow), nullptr);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(StdAllocateTest, LargeBlocksAreOverAlignedWithTheAllocatorAddressBelow) {
    EXPECT_EQ(StdAllocate(0), nullptr);
    void* small = StdAllocate(4095);
    // 4095 is the last size on the plain path, and the block size equals the request, so nothing
    // was added for alignment.
    EXPECT_EQ(AllocatorHub_BlockSize(small), 4095u);  // plain operator new
    StdDeallocate(small, 4095);

    for (size_t size : {size_t{4096}, size_t{10000}}) {
        void* block = StdAllocate(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
        // The word directly below the aligned block holds the address the allocator returned,
        // which the release needs to find the real block.
        void* raw = static_cast<void**>(block)[-1];
        // 39 is 8 bytes for that stored address plus up to 31 to reach a multiple of 32, so a
        // request of 4096 takes 4135. If raw ends 24 past a multiple of 32, the block starts 8
        // bytes on, just leaving room for the address.
        EXPECT_EQ(AllocatorHub_BlockSize(raw), size + 39);
        EXPECT_GE(static_cast<char*>(block), static_cast<char*>(raw) + 8);
        EXPECT_LE(static_cast<char*>(block) + size, static_cast<char*>(raw) + size + 39);
        std::memset(block, 3, size);
        StdDeallocate(block, size);
    }
    LogCapture log;  // the size that overflows is also reported
    // Adding 39 wraps this size round to 18, so it must be refused before anything is allocated.
    // The next size stays below SIZE_MAX even with the 39 added and fails in the allocation
    // itself.
    EXPECT_THROW(StdAllocate(SIZE_MAX - 20), std::bad_array_new_length);
    EXPECT_THROW(StdAllocate(SIZE_MAX - 0x100), std::bad_alloc);
}

TEST(LabeledBlobTest, HolderIsTemporaryMemoryAndCopyCarriesTheLabel) {
    int payload = 5;
    LabeledBlob* blob = LabeledBlob_Create(&payload, 90);
    EXPECT_EQ(blob->data, &payload);
    EXPECT_EQ(blob->third, 0u);
    EXPECT_EQ(blob->label, 90);
    EXPECT_TRUE(TempAllocator_Contains(TempAllocator_ForCurrentThread(), blob));
    // The holder goes back under the temporary label, not under 90, which describes the payload.
    // The payload here is a local variable and must not be released.
    MemoryLabel_Release(blob, kMemoryLabelTemp, __FILE__, __LINE__);

    const MemoryLabelStats before = AllocatorHub_LabelStats(91);
    const char text[] = "labelled bytes";
    LabeledBlob* copy = LabeledBlob_CreateCopy(text, sizeof text, 91);
    EXPECT_EQ(std::memcmp(copy->data, text, sizeof text), 0);
    EXPECT_EQ(copy->label, 91);
    // Only the 15 payload bytes, terminator included, count under label 91.
    EXPECT_EQ(AllocatorHub_LabelStats(91).bytes - before.bytes, static_cast<int64_t>(sizeof text));
    // The payload goes first, because its address and label are read from the holder.
    MemoryLabel_Release(copy->data, copy->label, __FILE__, __LINE__);
    MemoryLabel_Release(copy, kMemoryLabelTemp, __FILE__, __LINE__);
    EXPECT_EQ(AllocatorHub_LabelStats(91).bytes, before.bytes);
}

TEST(MemoryLabelTest, ArrayByteSizesSaturateAndRefusedRequestsEndTheProcess) {
    EXPECT_EQ(MemoryLabel_ArrayBytes(10, 24), 240u);
    // The product is exactly 2^64 and would wrap to 0; saturating turns it into a size that cannot
    // be met instead of a tiny block.
    EXPECT_EQ(MemoryLabel_ArrayBytes(SIZE_MAX / 8 + 1, 8), SIZE_MAX);
    EXPECT_DEATH(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(SIZE_MAX / 4, 8), 8, 30, __FILE__, __LINE__),
                 "Out of memory: could not allocate [0-9]+ bytes under memory label 30");
}

// The try form answers what the heap refuses with null and takes nothing.
TEST(MemoryLabelTest, TheTryFormAnswersARefusedRequestWithNull) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(31);
    for (const size_t bytes :
         {MemoryLabel_ArrayBytes(SIZE_MAX / 4, 8), size_t{1} << 48, (size_t{1} << 47) - 64}) {
        EXPECT_EQ(MemoryLabel_TryAllocate(bytes, 16, 31, __FILE__, __LINE__), nullptr) << bytes;
    }
    EXPECT_EQ(AllocatorHub_LabelStats(31).bytes, before.bytes);
    void* block = MemoryLabel_TryAllocate(64, 16, 31, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    MemoryLabel_Release(block, 31, __FILE__, __LINE__);
}

}  // namespace
}  // namespace orrery
