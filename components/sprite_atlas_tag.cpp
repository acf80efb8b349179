/*
 * Keeps one counter for the whole process: the first tag is 1, and 0xFFFFFFFF is followed by 1.
 */
#include "components/sprite_atlas_tag.h"

namespace orrery {

SpriteAtlasTagService* SpriteAtlasTagService_Global() {
    static SpriteAtlasTagService service;
    return &service;
}

uint32_t SpriteAtlasTag_Next(SpriteAtlasTagService* service) {
    if (++service->lastTag == 0) service->lastTag = 1;
    return service->lastTag;
}

}  // namespace orrery
