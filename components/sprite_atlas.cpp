/*
 * Keeps render fields per sprite key and finds, through one process-wide registry, the atlas for a
 * key. A lookup takes two steps: the registry maps the key to an atlas, then the atlas maps the
 * sprite's renderKey to its entry. Both are vectors scanned from the front, with keys compared
 * byte by byte. Filling an atlas does not register it, so the two are separate calls, while
 * destruction does unregister it.
 */
#include "components/sprite_atlas.h"

#include <cstring>

#include "components/sprite.h"
#include "objects/types/class_declaration.h"

namespace orrery {
namespace {

bool SameKey(const SpriteKey& a, const SpriteKey& b) { return std::memcmp(&a, &b, sizeof(SpriteKey)) == 0; }

}  // namespace

SpriteAtlas::~SpriteAtlas() {
    // The registry holds bare pointers, so the atlas has to leave it before its memory goes.
    SpriteAtlasRegistry_Unregister(SpriteAtlasRegistry_Global(), this);
    for (auto& [key, entry] : entries) OwningArray_Destroy(entry.namedReferences);
}

void SpriteAtlas_SetEntry(SpriteAtlas* atlas, const SpriteKey& key, const SpriteAtlasEntry& entry) {
    SpriteAtlasEntry* target = nullptr;
    for (auto& [k, e] : atlas->entries)
        if (SameKey(k, key)) target = &e;
    if (target == nullptr) {
        SpriteAtlasEntry fresh{};
        LabeledArray_Init(fresh.namedReferences, Object_Label(atlas));
        atlas->entries.emplace_back(key, fresh);
        target = &atlas->entries.back().second;
    }
    // The target's own list header is set aside because the whole-struct assignment overwrites it
    // with the caller's. Keeping the caller's would leave two owners of one buffer and lose the
    // old one.
    LabeledArray<NamedObjectRef> references = target->namedReferences;
    *target = entry;
    target->namedReferences = references;
    OwningArray_AssignRange(target->namedReferences, entry.namedReferences.data,
                            entry.namedReferences.data + entry.namedReferences.count);
}

const SpriteAtlasEntry* SpriteAtlas_FindEntry(const SpriteAtlas* atlas, const Sprite* sprite) {
    if (atlas == nullptr) return nullptr;
    // The result points into the vector, so adding a key later can invalidate it.
    for (const auto& [key, entry] : atlas->entries)
        if (SameKey(key, sprite->renderKey)) return &entry;
    return nullptr;
}

SpriteAtlasRegistry* SpriteAtlasRegistry_Global() {
    static SpriteAtlasRegistry registry;
    return &registry;
}

void SpriteAtlasRegistry_Register(SpriteAtlasRegistry* registry, const SpriteKey& key, SpriteAtlas* atlas) {
    for (auto& [k, a] : registry->atlases)
        if (SameKey(k, key)) {
            // A key has one atlas at a time: the latest registration wins.
            a = atlas;
            return;
        }
    registry->atlases.emplace_back(key, atlas);
}

void SpriteAtlasRegistry_Unregister(SpriteAtlasRegistry* registry, const SpriteAtlas* atlas) {
    std::erase_if(registry->atlases, [atlas](const auto& pair) { return pair.second == atlas; });
}

SpriteAtlas* SpriteAtlasRegistry_Find(const SpriteAtlasRegistry* registry, const SpriteKey& key) {
    for (const auto& [k, a] : registry->atlases)
        if (SameKey(k, key)) return a;
    return nullptr;
}

bool SpriteKey_IsSet(const SpriteKey& key) {
    static constexpr SpriteKey kNone{};
    return !SameKey(key, kNone);
}

ORRERY_ENGINE_CLASS(SpriteAtlas, ::orrery::RootClassDescriptor_Get(), 3505, kClassStored)

}  // namespace orrery
