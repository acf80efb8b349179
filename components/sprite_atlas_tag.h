// Tags that tell sprites apart for atlas packing: each sprite takes one the
// first time it is refreshed and keeps it. Main thread.
//
//   sprite->atlasTag = SpriteAtlasTag_Next(SpriteAtlasTagService_Global());
#pragma once

#include <cstdint>

namespace orrery {

struct SpriteAtlasTagService {
    uint32_t lastTag = 0;
};

SpriteAtlasTagService* SpriteAtlasTagService_Global();
// The next tag, never 0 (0 means none; the count skips it when it wraps).
uint32_t SpriteAtlasTag_Next(SpriteAtlasTagService* service);

}  // namespace orrery
