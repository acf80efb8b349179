// Sprite atlases as the sprites see them: an atlas object holds, per sprite
// key, the render fields of the packed sprite; the registry finds the atlas
// that packs a key. Packing itself is elsewhere. Main thread.
//
//   SpriteAtlas* atlas = SpriteAtlasRegistry_Find(SpriteAtlasRegistry_Global(), sprite->renderKey);
//   if (const SpriteAtlasEntry* e = SpriteAtlas_FindEntry(atlas, sprite)) ...
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/sprite_key.h"
#include "serialize/transfer/transfer_array_helpers.h"

namespace orrery {

class Sprite;

// The leading render fields of a packed sprite, as in its draw data.
struct SpriteAtlasEntry {
    int32_t mainTexture;
    int32_t secondTexture;
    float pixelRect[4];
    float rectOffset[2];
    float secondaryOffset[2];
    float texCoordMapping[4];
    float texCoordScale;
    uint32_t renderFlags;
    LabeledArray<NamedObjectRef> namedReferences;
};

class SpriteAtlas : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SpriteAtlas(uint16_t label) : EngineObject(label) {}
    ~SpriteAtlas() override;

    std::vector<std::pair<SpriteKey, SpriteAtlasEntry>> entries;
};

ClassRecord* SpriteAtlas_Class();

// Adds or replaces the entry of the key; the named references are copied.
void SpriteAtlas_SetEntry(SpriteAtlas* atlas, const SpriteKey& key, const SpriteAtlasEntry& entry);
// The entry for the sprite's key, or null (also for a null atlas).
const SpriteAtlasEntry* SpriteAtlas_FindEntry(const SpriteAtlas* atlas, const Sprite* sprite);

struct SpriteAtlasRegistry {
    std::vector<std::pair<SpriteKey, SpriteAtlas*>> atlases;
};
SpriteAtlasRegistry* SpriteAtlasRegistry_Global();
void SpriteAtlasRegistry_Register(SpriteAtlasRegistry* registry, const SpriteKey& key, SpriteAtlas* atlas);
// Forgets every key of the atlas.
void SpriteAtlasRegistry_Unregister(SpriteAtlasRegistry* registry, const SpriteAtlas* atlas);
SpriteAtlas* SpriteAtlasRegistry_Find(const SpriteAtlasRegistry* registry, const SpriteKey& key);

bool SpriteKey_IsSet(const SpriteKey& key);

}  // namespace orrery
