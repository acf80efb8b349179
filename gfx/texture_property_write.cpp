/*
 * Resolves a textured object's texture by instance id and writes its handle, size vector and
 * alpha-split flag into a property sheet. The commit comes last, after all three values are in
 * place.
 */
#include "gfx/texture_property_write.h"

#include <cstring>

#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "core/graphics_settings.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {

int32_t NameId(const char* text) {
    int32_t id;
    InitGlobalFromLiteral(&id, text);
    return id;
}

}  // namespace

void TextureProperties_WriteToSheet(const TexturePropertySource* source, PropertySheet* sheet) {
    // The name ids are looked up on the first call and kept for later ones.
    static const int32_t textureId = NameId(kTexturePropertyName);
    static const int32_t texelSizeId = NameId(kTexturePropertyTexelSizeName);
    static const int32_t alphaSplitId = NameId(kTexturePropertyAlphaSplitName);

    int32_t id = source->texture;
    // Id 0, an id that resolves to nothing and an object that is no texture all end as null, and
    // so take the handle 0 and constant vector path.
    auto* texture = dynamic_cast<TextureBase*>(ResolveInstanceId(&id));
    uint32_t handle = 0;
    float vector[4];
    if (texture != nullptr) {
        handle = texture->textureHandle;
        vector[0] = texture->texelSize[0];
        vector[1] = texture->texelSize[1];
        vector[2] = static_cast<float>(texture->DataWidth());
        vector[3] = static_cast<float>(texture->DataHeight());
    } else {
        std::memcpy(vector, kTexturePropertyNoTextureVector, sizeof(vector));
    }

    PropertySheet_SetTexture(sheet, textureId, handle, kPropertyKindVector, 0);

    int64_t index = SortedIndexRange_Find(sheet, texelSizeId, kPropertyKindVector);
    if (index < 0) index = PropertySheet_AddProperty(sheet, texelSizeId, kPropertyKindVector, 1);
    const uint64_t descriptor = sheet->entries[index];
    if ((descriptor & kPropertyDescriptorSrgb) != 0 && GlobalColorSpace() == kColorSpaceLinear) {
        // Covers x, y and the width in the third place; the height in the fourth is written as it
        // is.
        for (int i = 0; i < 3; ++i) vector[i] = Srgb_ToLinear(vector[i]);
    }
    PropertyValuesView v;
    PropertySheet_ValuesAt(sheet, &v, index, kPropertyKindVector);
    std::memcpy(v.data, vector, sizeof(vector));

    // Any non-zero flag is written as exactly 1, so 7 and 1 give the same value.
    PropertySheet_SetFloat(sheet, alphaSplitId, source->alphaSplit != 0 ? kTexturePropertyAlphaSplitOn : 0.0f,
                           0);
    PropertySheet_Commit(sheet);
}

}  // namespace orrery
