/*
 * Exposes a native sprite's frame, flags, textures and mesh to scripts through one table of entry
 * points. Scalars are returned directly, rectangles and vectors go into a float buffer the caller
 * supplies, and mesh data is copied into a newly allocated managed array. The mesh getters hold a
 * reference on the shared vertex data while they copy, and the texture coordinate getter first
 * refreshes the sprite's draw data. One function hands out the table and another registers it, so
 * a new accessor needs an entry there to be part of either.
 */
#include "bindings/components/sprite_bindings.h"

#include <cstring>

#include "bindings/components/named_object_refs_script.h"
#include "gfx/device/shared_vertex_data.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {

int32_t Sprite_CopySecondaryTexturesToScript(const Sprite* sprite, ScriptObject* pairs) {
    ScriptObject* array = nullptr;
    // The array is held through a slot of its own for the whole loop, and its data address is
    // asked for again at each write instead of being kept in a pointer.
    ScriptSlot_Store(&array, pairs);
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ScriptNamedObjectPair));
    const LabeledArray<NamedObjectRef>& entries = sprite->renderData.namedReferences;
    // The shorter side wins: 5 entries into an array of 3 write 3, and 2 entries into an array of
    // 3 leave the last element as it was.
    const uint64_t n = entries.count < length ? entries.count : length;
    for (uint64_t i = 0; i < n; ++i) {
        // Each store may collect; the element is found again after it.
        ScriptObject* name = nullptr;
        ShortString_ToScriptString(&name, &entries[i].name);
        ScriptSlot_Store(&reinterpret_cast<ScriptNamedObjectPair*>(ScriptArray_Data(array))[i].name, name);
        // The entry stores an instance id, not a pointer, so the texture is looked up at the time
        // of the copy.
        ScriptObject* texture = ObjectResult(InstanceIdRef{entries[i].reference});
        ScriptSlot_Store(&reinterpret_cast<ScriptNamedObjectPair*>(ScriptArray_Data(array))[i].object, texture);
    }
    return static_cast<int32_t>(n);
}

namespace {

// Two packed floats, 8 bytes. It serves both as the size read from each vertex and as the element
// layout written into the managed Vector2 array, so the two must stay the same.
struct SpriteVector2 {
    float x;
    float y;
};

ScriptClass* RuntimeClass(const char* image, const char* nameSpace, const char* name) {
    // Looked up on each call: a runtime attached again has classes of its own.
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, image, nameSpace, name);
    return klass;
}

// Channel 0 or 4 of the shared mesh as a new managed array of two-float
// vectors: the first two floats of each vertex's channel data. A mesh
// without the channel or its vertex data gives that many zero vectors.
ScriptObject* VertexChannelArray(const Sprite* sprite, int channel) {
    SharedVertexData* mesh = sprite->renderData.meshBlock;
    // Keeps the mesh alive across the allocation below. The function has a single exit, so the
    // release at the end pairs with this; an early return added in between would leak the
    // reference.
    SharedVertexData_AddRef(mesh);
    const uint32_t n = mesh->vertexCount;
    const uint8_t* source = nullptr;
    uint32_t stride = 0;
    const VertexChannel& descriptor = mesh->channelTable.channels[channel];
    if (mesh->vertexBytes.data != nullptr && VertexChannel_IsPresent(descriptor) &&
        descriptor.stream < kVertexStreamCount) {
        // The channel's first element lies at the start of its stream plus the channel's offset
        // within a vertex; later ones follow at the stream's stride, not at 8 bytes.
        source = mesh->vertexBytes.data + mesh->channelTable.streamOffsets[descriptor.stream] + descriptor.offset;
        stride = mesh->channelTable.strides[descriptor.stream];
        // Never read past the vertex bytes, whatever the descriptors claim.
        const uint64_t last = uint64_t(source - mesh->vertexBytes.data) + uint64_t(stride) * (n ? n - 1 : 0) +
                              sizeof(SpriteVector2);
        // The last vertex needs just its 8 bytes, not a full stride. With 4 vertices, stride 20
        // and a channel starting at byte 12, last is 12 + 60 + 8 = 80, so 80 vertex bytes pass and
        // 79 drop the source.
        if (n != 0 && last > mesh->vertexBytes.count) source = nullptr;
    }
    ScriptObject* array = nullptr;
    // Allocated even when the source was dropped, so the array length matches the vertex count in
    // both cases.
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       RuntimeClass("Orrery", "Orrery", "Vector2"), n));
    if (array != nullptr && source != nullptr) {
        auto* out = reinterpret_cast<SpriteVector2*>(ScriptArray_Data(array));
        for (uint32_t i = 0; i < n; ++i, source += stride) std::memcpy(&out[i], source, sizeof(SpriteVector2));
    }
    SharedVertexData_Release(mesh);
    return array;
}

void CopyOut(float* out, const float* values, size_t count) { std::memcpy(out, values, count * sizeof(float)); }

void Sprite_GetRect(const Sprite* s, float* out) { CopyOut(out, s->rect, 4); }
void Sprite_GetBorder(const Sprite* s, float* out) { CopyOut(out, s->border, 4); }
void Sprite_GetPackedRect(const Sprite* s, float* out) { CopyOut(out, s->renderData.pixelRect, 4); }
void Sprite_GetPackedOffset(const Sprite* s, float* out) { CopyOut(out, s->renderData.rectOffset, 2); }
// Left, bottom, right, top: the space between the sprite's full rect and the packed part of it.
// With a rect 64 wide, an offset of 4 and a packed width of 50, the first value is 4 and the third
// is 64 - 4 - 50 = 10.
void Sprite_GetPadding(const Sprite* s, float* out) {
    const float* offset = s->renderData.rectOffset;
    const float* packed = s->renderData.pixelRect;
    out[0] = offset[0];
    out[1] = offset[1];
    out[2] = s->rect[2] - offset[0] - packed[2];
    out[3] = s->rect[3] - offset[1] - packed[3];
}
// The stored pivot is a fraction of the rect's size, so a pivot of 0.5 on a width of 64 gives 32.
// The rect's own position is not added.
void Sprite_GetPivotPixels(const Sprite* s, float* out) {
    out[0] = s->rect[2] * s->pivot[0];
    out[1] = s->rect[3] * s->pivot[1];
}
inline constexpr auto& Sprite_GetPixelsPerUnit = FieldGetter<&Sprite::pixelsToUnits>;
float Sprite_GetTextureScale(const Sprite* s) { return s->renderData.texCoordScale; }
inline constexpr auto& Sprite_GetIntegerValue = FieldGetter<&Sprite::extrude, int32_t>;
int32_t Sprite_GetFlagBit0(const Sprite* s) { return static_cast<int32_t>(s->renderData.renderFlags & 1); }
int32_t Sprite_GetFlagBit1(const Sprite* s) { return static_cast<int32_t>((s->renderData.renderFlags >> 1) & 1); }
int32_t Sprite_GetPackingValue(const Sprite* s) {
    // The mask is applied before the shift, so flag bits outside the field cannot leak into the
    // value.
    return static_cast<int32_t>((s->renderData.renderFlags & kSpriteMirrorModeMask) >> kSpriteMirrorModeShift);
}
ScriptObject* Sprite_GetTexture(const Sprite* s) { return ObjectReferenceProperty::Get(s->renderData.mainTexture); }
ScriptObject* Sprite_GetSecondTexture(const Sprite* s) {
    return ObjectReferenceProperty::Get(s->renderData.secondTexture);
}
int32_t Sprite_GetSecondaryTextureCount(const Sprite* s) {
    return static_cast<int32_t>(s->renderData.namedReferences.count);
}
ScriptObject* Sprite_GetSecondaryTexture(const Sprite* s, int32_t index) {
    const LabeledArray<NamedObjectRef>& entries = s->renderData.namedReferences;
    // Unsigned: -1 is past every count.
    const uint64_t i = static_cast<uint64_t>(static_cast<int64_t>(index));
    // An index outside the list becomes instance id 0 and takes the same path as a stored id, so
    // the entries are not touched for it.
    return ObjectResult(InstanceIdRef{i < entries.count ? entries[i].reference : 0});
}
inline constexpr auto& Sprite_CopySecondaryTextures = ::orrery::Sprite_CopySecondaryTexturesToScript;
void Sprite_GetOuterUV(const Sprite* s, float* out) { Sprite_GetOuterTexCoords(s, out); }
void Sprite_GetInnerUV(const Sprite* s, float* out) { Sprite_GetInnerTexCoords(s, out); }
void Sprite_GetLocalBounds(const Sprite* s, SpriteBounds* out) {
    SpriteBounds bounds{};
    // Computed into a zeroed local first; the caller's struct is written once, after the
    // computation has returned.
    Sprite_ComputeLocalBounds(s, &bounds, false, false, false);
    *out = bounds;
}
ScriptObject* Sprite_GetVertexPositions(const Sprite* s) { return VertexChannelArray(s, kVertexChannelPosition); }
// Takes a mutable sprite, unlike the other getters, because the refresh may rewrite the draw data.
// It has to come before the copy, or the array could hold stale coordinates.
ScriptObject* Sprite_GetTextureCoordinates(Sprite* s) {
    // A generated shape whose coordinates are stale is brought up to date.
    SpriteDrawData_UpdateTexCoords(&s->renderData, s->pivot, s->rect);
    return VertexChannelArray(s, kVertexChannelTexCoord0);
}
ScriptObject* Sprite_GetIndices(const Sprite* s) {
    SharedVertexData* mesh = s->renderData.meshBlock;
    SharedVertexData_AddRef(mesh);
    // 32-bit indices are not handed to scripts: their count reads as 0.
    const uint64_t bytes = mesh->indexBuffer.is32Bit == 1 ? 0 : mesh->indexBuffer.bytes.count;
    // Two bytes per index: 12 bytes give 6 indices, and an odd trailing byte is dropped by the
    // division.
    const uint32_t count = static_cast<uint32_t>(bytes / sizeof(uint16_t));
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       RuntimeClass("mscorlib", "System", "UInt16"), count));
    // A count of 0 skips the copy, which covers both an empty buffer and a 32-bit one; the script
    // then gets an empty array.
    if (array != nullptr && count != 0)
        std::memcpy(ScriptArray_Data(array), mesh->indexBuffer.bytes.data, count * sizeof(uint16_t));
    SharedVertexData_Release(mesh);
    return array;
}

// The functions above have internal linkage, so this table is how they leave the file.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Sprite_GetRect),
    ORRERY_ENTRY_POINT(Sprite_GetBorder),
    ORRERY_ENTRY_POINT(Sprite_GetPackedRect),
    ORRERY_ENTRY_POINT(Sprite_GetPackedOffset),
    ORRERY_ENTRY_POINT(Sprite_GetPadding),
    ORRERY_ENTRY_POINT(Sprite_GetPivotPixels),
    ORRERY_ENTRY_POINT(Sprite_GetPixelsPerUnit),
    ORRERY_ENTRY_POINT(Sprite_GetTextureScale),
    ORRERY_ENTRY_POINT(Sprite_GetIntegerValue),
    ORRERY_ENTRY_POINT(Sprite_GetFlagBit0),
    ORRERY_ENTRY_POINT(Sprite_GetFlagBit1),
    ORRERY_ENTRY_POINT(Sprite_GetPackingValue),
    ORRERY_ENTRY_POINT(Sprite_GetTexture),
    ORRERY_ENTRY_POINT(Sprite_GetSecondTexture),
    ORRERY_ENTRY_POINT(Sprite_GetSecondaryTextureCount),
    ORRERY_ENTRY_POINT(Sprite_GetSecondaryTexture),
    ORRERY_ENTRY_POINT(Sprite_CopySecondaryTextures),
    ORRERY_ENTRY_POINT(Sprite_GetOuterUV),
    ORRERY_ENTRY_POINT(Sprite_GetInnerUV),
    ORRERY_ENTRY_POINT(Sprite_GetLocalBounds),
    ORRERY_ENTRY_POINT(Sprite_GetVertexPositions),
    ORRERY_ENTRY_POINT(Sprite_GetTextureCoordinates),
    ORRERY_ENTRY_POINT(Sprite_GetIndices),
};

}  // namespace

BindingTable SpriteAccess_Bindings() { return kBindings; }

void SpriteAccess_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
