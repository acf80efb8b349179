#include "gfx/pooled_buffer_pool.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(PooledBufferPool, HandlesGoStaleWhenTheirBufferIsGivenBack) {
    PooledBufferPool* pool = PooledBufferPool_Global();
    PooledBufferHandle a = PooledBuffer_Acquire(pool, 64);
    ASSERT_FALSE(PooledBuffer_IsNone(a));
    ASSERT_NE(PooledBuffer_Data(pool, a), nullptr);
    EXPECT_EQ(PooledBuffer_Size(pool, a), 64u);
    PooledBuffer_Data(pool, a)[63] = 7;

    const PooledBufferHandle kept = a;
    PooledBuffer_Release(pool, &a, 1);
    EXPECT_TRUE(PooledBuffer_IsNone(a));  // cleared
    EXPECT_FALSE(PooledBuffer_IsValid(pool, kept));
    EXPECT_EQ(PooledBuffer_Data(pool, kept), nullptr);

    // The slot is handed out again under a new generation, zeroed; the old
    // handle still names nothing and giving it back changes nothing.
    PooledBufferHandle b = PooledBuffer_Acquire(pool, 64);
    EXPECT_EQ(b.poolIndex, kept.poolIndex);
    EXPECT_NE(b.generation, kept.generation);
    EXPECT_EQ(PooledBuffer_Data(pool, b)[63], 0);
    PooledBufferHandle stale = kept;
    PooledBuffer_Release(pool, &stale, 1);
    EXPECT_TRUE(PooledBuffer_IsValid(pool, b));

    PooledBufferHandle none{};
    EXPECT_FALSE(PooledBuffer_IsValid(pool, none));
    PooledBuffer_Release(pool, &none, 1);
    PooledBufferHandle outside{1000000, 1, {}};
    EXPECT_EQ(PooledBuffer_Data(pool, outside), nullptr);

    PooledBufferPool_Clear(pool);
    EXPECT_FALSE(PooledBuffer_IsValid(pool, b));
}

}  // namespace
}  // namespace orrery
