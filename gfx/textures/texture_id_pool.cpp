#include "gfx/textures/texture_id_pool.h"

#include <mutex>
#include <vector>

namespace orrery {
namespace {

struct TextureIdPool {
    std::mutex lock;
    uint32_t next = 1;
    uint32_t live = 0;
    std::vector<uint32_t> returned;
};

TextureIdPool& Pool() {
    static TextureIdPool pool;
    return pool;
}

}  // namespace

uint32_t TextureIdPool_Take() {
    TextureIdPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    uint32_t value;
    if (!pool.returned.empty()) {
        value = pool.returned.back();
        pool.returned.pop_back();
    } else {
        value = pool.next++;
    }
    ++pool.live;
    return value + kTextureIdPoolBase;
}

void TextureIdPool_Return(uint32_t id) {
    if (id <= kTextureIdPoolBase) return;  // not one of the pool's
    TextureIdPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.live == 0) return;
    --pool.live;
    pool.returned.push_back(id - kTextureIdPoolBase);
}

uint32_t TextureIdPool_LiveCount() {
    TextureIdPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.live;
}

}  // namespace orrery
