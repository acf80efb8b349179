#include "gfx/pooled_buffer_pool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/gfx_module.h"
#include "objects/async/async_worker.h"
#include "objects/identity/engine_object.h"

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

// An asynchronous worker's buffer goes back to the pool once the graphics
// module is installed; the handle is cleared either way.
TEST(PooledBufferPool, WorkerBufferReturnsThroughTheGlobalPoolRelease) {
    IdentityTables_Init();
    ASSERT_TRUE(Gfx_Install());
    PooledBufferPool* pool = PooledBufferPool_Global();
    const PooledBufferHandle buffer = PooledBuffer_Acquire(pool, 32);
    GlobalPoolHandle held{};
    std::memcpy(&held, &buffer, sizeof(held));
    GlobalPoolHandle_Release(&held);
    EXPECT_FALSE(PooledBuffer_IsValid(pool, buffer));
    EXPECT_EQ(held.generation, 0u);
    GlobalPoolHandle_Release(&held);  // none held: nothing happens
    Gfx_Uninstall();

    const PooledBufferHandle kept = PooledBuffer_Acquire(pool, 32);
    std::memcpy(&held, &kept, sizeof(held));
    GlobalPoolHandle_Release(&held);  // no pool installed: only the handle is cleared
    EXPECT_EQ(held.generation, 0u);
    EXPECT_TRUE(PooledBuffer_IsValid(pool, kept));
    PooledBufferPool_Clear(pool);
}

}  // namespace
}  // namespace orrery
