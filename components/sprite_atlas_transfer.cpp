/*
 * Describes the atlas's stored fields once, as templates shared by reading and writing, so the two
 * cannot drift apart. SpriteAtlas_Transfer hands the entry vector over through AtlasEntries, which
 * sizes it, and AtlasEntry_Transfer handles one entry at a time. Field names and their order make
 * up the stored form.
 */
#include "components/sprite_atlas_transfer.h"

#include "components/named_reference_transfer.h"
#include "serialize/classes/sprite_key_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// The atlas's entries as an array destination: entries dropped by a
// shorter stored count free their references, new ones take the atlas's
// label for theirs.
struct AtlasEntries {
    SpriteAtlas& atlas;
    using Entry = std::pair<SpriteKey, SpriteAtlasEntry>;
    size_t Count() const { return atlas.entries.size(); }
    void Resize(size_t n) {
        // Going from 3 entries to 1 frees the lists of entries 1 and 2 here; the last loop then
        // starts at 3 and does nothing.
        for (size_t i = n; i < atlas.entries.size(); ++i) OwningArray_Destroy(atlas.entries[i].second.namedReferences);
        // Taken before the resize changes size(). Entries below this count still own their lists,
        // which must not be initialised again.
        const size_t held = atlas.entries.size();
        atlas.entries.resize(n);
        for (size_t i = held; i < n; ++i) LabeledArray_Init(atlas.entries[i].second.namedReferences, Object_Label(&atlas));
    }
    Entry& At(size_t i) { return atlas.entries[i]; }
    Entry* Data() { return atlas.entries.data(); }
};

template <class T>
void AtlasEntry_Transfer(AtlasEntries::Entry& entry, T& t) {
    t.template With<SpriteKeyCodec>("key", entry.first);
    SpriteAtlasEntry& e = entry.second;
    // The ids are plain int32_t, so their kind has to be named for them to be treated as
    // references.
    t.template FieldOf<ValueKind::ObjectRef>("mainTexture", e.mainTexture);
    t.template FieldOf<ValueKind::ObjectRef>("secondTexture", e.secondTexture);
    t.Field("pixelRect", e.pixelRect);
    t.Field("rectOffset", e.rectOffset);
    t.Field("secondaryOffset", e.secondaryOffset);
    t.Field("texCoordMapping", e.texCoordMapping);
    t.Field("texCoordScale", e.texCoordScale);
    t.Field("renderFlags", e.renderFlags);
    NamedReferences_Field(t, "namedReferences", e.namedReferences);
}

}  // namespace

template <class T>
void SpriteAtlas_Transfer(SpriteAtlas& c, T& t) {
    t.Version(kSpriteAtlasVersion);
    // A key, two references, the floats and flags and an empty list.
    constexpr uint64_t kEntryMinimumBytes = 24 + 8 + 4 * 13 + 4 + 4;
    // The minimum comes to 92 bytes, its 13 floats being 4 + 2 + 2 + 4 + 1; a field added to
    // AtlasEntry_Transfer changes the sum.
    t.Array("entries", "vector", AtlasEntries{c},
            MakeRecordElement<AtlasEntries::Entry>("SpriteAtlasEntry", kEntryMinimumBytes,
                                                   [](AtlasEntries::Entry& e, auto& r) { AtlasEntry_Transfer(e, r); }));
}

ORRERY_INSTANTIATE_TRANSFER(SpriteAtlas, SpriteAtlas_Transfer);

}  // namespace orrery
